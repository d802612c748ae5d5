#include "widgets/AccessibleNames.h"

#include <QTextDocumentFragment>

namespace AccessibleNames {

QString fromLabelText(const QString &text) {
    QString plain = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    // "&&" is a shown ampersand, a single "&" marks the mnemonic.
    QString name;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (plain[i] == u'&' && i + 1 < plain.size())
            ++i;
        name += plain[i];
    }
    name = name.simplified();
    while (name.endsWith(u':'))
        name = name.chopped(1).trimmed();
    return name;
}

} // namespace AccessibleNames
