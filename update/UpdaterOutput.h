#pragma once

#include "texts/TextId.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class LanguageTable;

// One progress line of the updater (docs/update-protocol.md): "progress: STEP N%", N from 0 to 100.
struct UpdaterProgress {
    QString step;
    int percent = 0;
    bool operator==(const UpdaterProgress &) const = default;
};

// The progress a line carries, or nothing when it is any other line (shown as text).
[[nodiscard]] std::optional<UpdaterProgress> parseProgressLine(const QString &line);
// The configurator's own words for a step the updater names (docs/update-protocol.md: "firmware
// write", "firmware read back", "configuration write", "configuration read back"); nothing for any
// other step, which is shown as the updater names it.
[[nodiscard]] std::optional<TextId> progressStepTextId(const QString &step);
// The label of `step` in the language of `texts`, or the step as printed when it is none of those.
[[nodiscard]] QString progressStepText(const LanguageTable &texts, const QString &step);


// Cuts what a program writes on its two channels into lines as the bytes come in. A line ends at
// "\n", "\r\n" or a lone "\r"; one longer than MaxLineBytes is cut there. Lines are read as
// UTF-8, with control characters escaped.
class UpdaterOutput {
public:
    enum Channel { StandardOutput = 0, StandardError = 1 };
    static constexpr int MaxLineBytes = 4096;
    // How many of the latest text lines lastLines() keeps.
    static constexpr int KeptLines = 5;

    struct Line {
        Channel channel = StandardOutput;
        QString text; // escaped
        std::optional<UpdaterProgress> progress;
    };

    // The lines that `bytes` complete on `channel`.
    [[nodiscard]] QList<Line> add(const QByteArray &bytes, Channel channel);
    // The unfinished lines of both channels, once the program has ended.
    [[nodiscard]] QList<Line> finish();

    // The latest lines that were not progress lines, oldest first.
    [[nodiscard]] const QStringList &lastLines() const { return m_lastLines; }
    // The latest progress seen, if any.
    [[nodiscard]] const std::optional<UpdaterProgress> &progress() const { return m_progress; }

private:
    Line take(Channel channel);

    QByteArray m_pending[2];
    bool m_afterCarriageReturn[2] = {false, false};
    QStringList m_lastLines;
    std::optional<UpdaterProgress> m_progress;
};

// What became of an updater run, in the progress window's words.
struct UpdaterVerdict {
    enum Kind { Success, Failure, StillRunning };
    Kind kind = Success;
    QString text;
};

// The verdict of a run that `finished` (with `exitCode`, -1 for a crash) or was left running after
// `limitSeconds`, in the language of `texts`; a failure gives the advice for its code and lists
// `lastLines`. One left running names the `logFile` its further output goes to, or why that is lost
// (`logProblem`).
[[nodiscard]] UpdaterVerdict updaterVerdict(const LanguageTable &texts, bool finished, int exitCode,
                                            qint64 limitSeconds, const QStringList &lastLines,
                                            const QString &logFile = {}, const QString &logProblem = {});
// What the installer can do about the updater's exit code (docs/update-protocol.md: 2 its command
// line, 3 a file, 4 no answer, 5 the device refused, 6 a read-back differs); nothing for other codes.
[[nodiscard]] std::optional<TextId> updaterExitAdvice(int exitCode);
