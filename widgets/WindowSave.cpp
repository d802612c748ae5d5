#include "widgets/WindowSave.h"

#include "texts/LanguageTable.h"
#include "widgets/Messages.h"

#include <QDir>

namespace WindowSave {

bool save(QWidget *parent, const LanguageTable &texts, const QString &configDir, const QString &path,
          const FileStamp &loaded, const QByteArray &data, AtomicFileOptions options,
          const std::function<void()> &reload) {
    enum Choice { Reload, Overwrite, Cancel };
    bool overwrite = false;
    for (;;) {
        QString reason;
        switch (saveIfUnchanged(configDir, path, loaded, overwrite, data, options, &reason, texts)) {
        case GuardedSave::Saved:
            return true;
        case GuardedSave::Busy:
            Messages::error(parent,
                            texts[TextId::ConfigBusy].arg(reason.isEmpty() ? QStringLiteral("?") : reason));
            return false;
        case GuardedSave::Failed:
            Messages::error(parent, reason);
            return false;
        case GuardedSave::Changed:
            break;
        }
        // Cancel is the default: Enter keeps both the file and the window's values.
        const int choice =
            Messages::choose(parent, texts[TextId::ConfigFileChanged].arg(QDir::toNativeSeparators(path)),
                             {texts[TextId::ConfigFileReload], texts[TextId::ConfigFileOverwrite],
                              texts[TextId::ConfigFileCancel]},
                             Cancel, Cancel);
        if (choice == Reload) {
            reload();
            return false;
        }
        if (choice != Overwrite)
            return false;
        overwrite = true;
    }
}

} // namespace WindowSave
