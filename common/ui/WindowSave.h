#pragma once

#include "common/AtomicFile.h"
#include "common/FileStamp.h"

#include <QByteArray>
#include <QString>

class LanguageTable;
class QWidget;

// A window's OK for one file of a configuration (saveIfUnchanged()), with the questions it asks:
// a configuration another program is writing is refused with a message; a file another program
// changed since the window loaded it is only replaced when the user says Overwrite.
namespace WindowSave {

enum class Outcome {
    Saved,  // written: the window may close
    Reload, // the user chose to see the file's values: the window loads them again
    Stay,   // nothing written (refused, failed or cancelled): the window stays as it is
};

[[nodiscard]] Outcome save(QWidget *parent, const LanguageTable &texts, const QString &configDir,
                           const QString &path, const FileStamp &loaded, const QByteArray &data,
                           AtomicFileOptions options);

} // namespace WindowSave
