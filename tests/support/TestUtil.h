#pragma once

#include "common/AppContext.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Helpers shared by the tests: a temporary program folder, file I/O, running the command-line tool.
namespace TestUtil {

// A fresh program folder (empty) that lives as long as the object.
class ProgramFolder {
public:
    ProgramFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const;
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

// A program folder, started up, whose configuration `name` exists and is current.
struct CurrentConfiguration {
    ProgramFolder folder;
    AppContext ctx;
    explicit CurrentConfiguration(const QString &name = QStringLiteral("Plant"));
};

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

struct RunResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
RunResult runCli(const QStringList &arguments);
// The same with `input` on the program's standard input.
RunResult runCli(const QStringList &arguments, const QByteArray &input);

} // namespace TestUtil
