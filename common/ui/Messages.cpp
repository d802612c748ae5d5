#include "common/ui/Messages.h"

#include <QMessageBox>

namespace Messages {

static Handler &currentHandler() {
    static Handler handler;
    return handler;
}

Handler setHandler(Handler handler) {
    Handler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

static bool show(Kind kind, QWidget *parent, const QString &text) {
    if (currentHandler())
        return currentHandler()(kind, text);
    switch (kind) {
    case Kind::Error:
        QMessageBox::critical(parent, QStringLiteral("Error"), text);
        return false;
    case Kind::Information:
        QMessageBox::information(parent, QStringLiteral("Information"), text);
        return false;
    case Kind::Question:
        return QMessageBox::question(parent, QStringLiteral("Confirm"), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
    return false;
}

void error(QWidget *parent, const QString &text) {
    show(Kind::Error, parent, text);
}
void information(QWidget *parent, const QString &text) {
    show(Kind::Information, parent, text);
}
bool question(QWidget *parent, const QString &text) {
    return show(Kind::Question, parent, text);
}

} // namespace Messages
