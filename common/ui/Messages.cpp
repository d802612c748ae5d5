#include "common/ui/Messages.h"

#include <QMessageBox>
#include <QPushButton>

namespace Messages {

// Puts `handler` in `slot` and gives back what was there.
template <typename H> static H exchange(H &slot, H handler) {
    H previous = std::move(slot);
    slot = std::move(handler);
    return previous;
}

static Handler &currentHandler() {
    static Handler handler;
    return handler;
}

Handler setHandler(Handler handler) {
    return exchange(currentHandler(), std::move(handler));
}

static constexpr char ChoiceIndex[] = "choiceIndex";

static ChoiceHandler &currentChoiceHandler() {
    static ChoiceHandler handler;
    return handler;
}

ChoiceHandler setChoiceHandler(ChoiceHandler handler) {
    return exchange(currentChoiceHandler(), std::move(handler));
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
    case Kind::Choice:
        break; // choose() has its own box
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

std::unique_ptr<QMessageBox> choiceBox(QWidget *parent, const QString &text, const QStringList &buttons,
                                       int defaultIndex, int escapeIndex) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Confirm"), text,
                                             QMessageBox::NoButton, parent);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // The roles only place the buttons; which one was pressed is told by its index.
        QPushButton *button = box->addButton(buttons.at(i), i == escapeIndex ? QMessageBox::RejectRole
                                                                             : QMessageBox::AcceptRole);
        button->setAccessibleName(buttons.at(i));
        button->setProperty(ChoiceIndex, int(i));
        if (i == defaultIndex)
            box->setDefaultButton(button);
        if (i == escapeIndex)
            box->setEscapeButton(button);
    }
    return box;
}

int choose(QWidget *parent, const QString &text, const QStringList &buttons, int defaultIndex,
           int escapeIndex) {
    if (currentChoiceHandler())
        return currentChoiceHandler()(text, buttons);
    const std::unique_ptr<QMessageBox> box = choiceBox(parent, text, buttons, defaultIndex, escapeIndex);
    box->exec();
    const QAbstractButton *pressed = box->clickedButton();
    return pressed ? pressed->property(ChoiceIndex).toInt() : escapeIndex;
}

} // namespace Messages
