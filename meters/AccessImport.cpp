#include "meters/AccessImport.h"

#include "base/Error.h"
#include "files/BoundedFile.h"

#include <QFileInfo>

namespace AccessImport {

QList<AccessRow> listedMeters(const QList<AccessRow> &rows) {
    QList<AccessRow> listed;
    for (const AccessRow &row : rows) {
        if (endsAccessList(row))
            break;
        listed << row;
    }
    return listed;
}

bool readFile(const QString &path, QByteArray *bytes, QString *error, const LanguageTable &texts) {
    bytes->clear();
    BoundedFile::Failure failure{};
    QString reason;
    if (BoundedFile::readFile(path, AccessCsv::MaxFileSize, bytes, &reason, &failure))
        return true;
    switch (failure) {
    case BoundedFile::Failure::Missing:
        // A dangling link is missing too: the system's words say which.
        return failWith(error, QFileInfo(path).isSymLink() ? reason : texts[TextId::AccessCsvMissing]);
    case BoundedFile::Failure::NotRegular:
        return failWith(error, QFileInfo(path).isDir() ? texts[TextId::AccessCsvFolder]
                                                       : texts[TextId::ReadNotRegular]);
    case BoundedFile::Failure::TooLarge:
        return failWith(error,
                        texts[TextId::AccessCsvTooLarge].arg(BoundedFile::sizeText(AccessCsv::MaxFileSize)));
    case BoundedFile::Failure::System:
        break;
    }
    return failWith(error, reason);
}

Preview preview(const QByteArray &bytes, const QList<AccessRow> &listed, Mode mode,
                const LanguageTable &texts) {
    Preview result;
    if (AccessCsv::readMeters(bytes, &result.meters, &result.problems, texts))
        (void)AccessCsv::combine(mode == Mode::Append ? listed : QList<AccessRow>(), result.meters, texts,
                                 &result.rows, &result.problems);
    if (!result.problems.isEmpty())
        result.rows.clear();
    return result;
}

bool exportBytes(const QList<AccessRow> &rows, bool withKeys, QByteArray *bytes, QString *error,
                 const LanguageTable &texts) {
    return AccessCsv::toCsv(listedMeters(rows), withKeys, bytes, error, texts);
}

} // namespace AccessImport
