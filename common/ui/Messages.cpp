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

static bool show(Kind kind, QWidget *parent, const QString &text,
                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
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
                                     QMessageBox::Yes | QMessageBox::No, defaultButton) == QMessageBox::Yes;
    }
    return false;
}

void error(QWidget *parent, const QString &text) {
    show(Kind::Error, parent, text);
}
void information(QWidget *parent, const QString &text) {
    show(Kind::Information, parent, text);
}
bool question(QWidget *parent, const QString &text, DefaultAnswer defaultAnswer) {
    return show(Kind::Question, parent, text,
                defaultAnswer == DefaultAnswer::No ? QMessageBox::No : QMessageBox::NoButton);
}

} // namespace Messages
