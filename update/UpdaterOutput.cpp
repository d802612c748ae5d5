#include "update/UpdaterOutput.h"

#include "base/ControlText.h"
#include "texts/LanguageTable.h"

#include <QDir>
#include <QRegularExpression>

std::optional<UpdaterProgress> parseProgressLine(const QString &line) {
    static const QRegularExpression pattern(QStringLiteral("^progress: (\\S(?:.*\\S)?) ([0-9]{1,3})%$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const int percent = match.captured(2).toInt();
    if (percent > 100)
        return std::nullopt;
    return UpdaterProgress{match.captured(1), percent};
}

std::optional<TextId> progressStepTextId(const QString &step) {
    static const struct {
        const char *step;
        TextId text;
    } steps[] = {
        {"firmware write", TextId::ProgressStepFirmwareWrite},
        {"firmware read back", TextId::ProgressStepFirmwareReadBack},
        {"configuration write", TextId::ProgressStepConfigurationWrite},
        {"configuration read back", TextId::ProgressStepConfigurationReadBack},
    };
    for (const auto &[name, text] : steps)
        if (step == QLatin1String(name))
            return text;
    return std::nullopt;
}

QString progressStepText(const LanguageTable &texts, const QString &step) {
    const std::optional<TextId> id = progressStepTextId(step);
    return id ? texts[*id] : step;
}

UpdaterOutput::Line UpdaterOutput::take(Channel channel) {
    Line line;
    line.channel = channel;
    line.text = ControlText::escapeControlCharacters(QString::fromUtf8(m_pending[channel]));
    m_pending[channel].clear();
    line.progress = parseProgressLine(line.text);
    if (line.progress) {
        m_progress = line.progress;
    } else {
        m_lastLines << line.text;
        while (m_lastLines.size() > KeptLines)
            m_lastLines.removeFirst();
    }
    return line;
}

QList<UpdaterOutput::Line> UpdaterOutput::add(const QByteArray &bytes, Channel channel) {
    QList<Line> lines;
    for (const char c : bytes) {
        const bool afterCr = m_afterCarriageReturn[channel];
        m_afterCarriageReturn[channel] = c == '\r';
        if (c == '\n' && afterCr)
            continue; // the second half of "\r\n": that line has ended already
        if (c == '\n' || c == '\r') {
            lines << take(channel);
            continue;
        }
        m_pending[channel] += c;
        if (m_pending[channel].size() >= MaxLineBytes)
            lines << take(channel);
    }
    return lines;
}

QList<UpdaterOutput::Line> UpdaterOutput::finish() {
    QList<Line> lines;
    for (const Channel channel : {StandardOutput, StandardError}) {
        m_afterCarriageReturn[channel] = false;
        if (!m_pending[channel].isEmpty())
            lines << take(channel);
    }
    return lines;
}

std::optional<TextId> updaterExitAdvice(int exitCode) {
    switch (exitCode) {
    case 2:
        return TextId::ProgressAdviceArguments;
    case 3:
        return TextId::ProgressAdviceFile;
    case 4:
        return TextId::ProgressAdviceNoAnswer;
    case 5:
        return TextId::ProgressAdviceRefused;
    case 6:
        return TextId::ProgressAdviceMismatch;
    default:
        return std::nullopt;
    }
}

UpdaterVerdict updaterVerdict(const LanguageTable &texts, bool finished, int exitCode, qint64 limitSeconds,
                              const QStringList &lastLines, const QString &logFile, const QString &logProblem) {
    if (!finished) {
        QString text = texts[TextId::ProgressStillRunning].arg(limitSeconds);
        if (!logProblem.isEmpty())
            text += QLatin1Char(' ') + texts[TextId::ProgressLogLost].arg(logProblem);
        else if (!logFile.isEmpty())
            text += QLatin1Char(' ') + texts[TextId::ProgressLogFile].arg(QDir::toNativeSeparators(logFile));
        return {UpdaterVerdict::StillRunning, text};
    }
    if (exitCode == 0)
        return {UpdaterVerdict::Success, texts[TextId::ProgressSuccess]};
    QString text = exitCode < 0 ? texts[TextId::ProgressAbnormal] : texts[TextId::ProgressEndedWithCode].arg(exitCode);
    if (const std::optional<TextId> advice = updaterExitAdvice(exitCode))
        text += u'\n' + texts[*advice];
    if (!lastLines.isEmpty())
        text += QStringLiteral("\n\n") + texts[TextId::ProgressLastLines] + u'\n' + lastLines.join(u'\n');
    return {UpdaterVerdict::Failure, text};
}
