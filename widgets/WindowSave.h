#pragma once

#include "files/AtomicFile.h"
#include "config/FileStamp.h"

#include <QByteArray>
#include <QString>

#include <functional>

class LanguageTable;
class QWidget;

// A window's OK for one file of a configuration (saveIfUnchanged()), with the questions it asks:
// a configuration another program is writing is refused with a message; a file another program
// changed since the window loaded it is only replaced when the user says Overwrite.
namespace WindowSave {

// True when written: the window may close. False when nothing was written (refused, failed or
// cancelled: the window stays as it is), after calling `reload` when the user chose to see the
// file's values.
[[nodiscard]] bool save(QWidget *parent, const LanguageTable &texts, const QString &configDir,
                        const QString &path, const FileStamp &loaded, const QByteArray &data,
                        AtomicFileOptions options, const std::function<void()> &reload);

} // namespace WindowSave
