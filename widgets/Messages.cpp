#include "widgets/Messages.h"

#include "texts/LanguageTable.h"

#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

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

static const LanguageTable *&currentTexts() {
    static const LanguageTable *texts = nullptr;
    return texts;
}

void setTexts(const LanguageTable *texts) {
    currentTexts() = texts;
}

static QString entry(TextId id) {
    if (const LanguageTable *texts = currentTexts(); texts && texts->size() > int(id))
        return texts->text(id);
    return LanguageTable::defaults().at(int(id));
}

std::unique_ptr<QMessageBox> messageBox(Kind kind, QWidget *parent, const QString &message,
                                        DefaultAnswer defaultAnswer) {
    // The box's own buttons, texted from the table rather than by Qt's translations, which the
    // program does not ship: the boxes speak the language of the windows even without them.
    std::unique_ptr<QMessageBox> box;
    switch (kind) {
    case Kind::Error:
    case Kind::Information:
        box = std::make_unique<QMessageBox>(
            kind == Kind::Error ? QMessageBox::Critical : QMessageBox::Information,
            entry(kind == Kind::Error ? TextId::MessageError : TextId::MessageInformation), message,
            QMessageBox::Ok, parent);
        box->button(QMessageBox::Ok)->setText(entry(TextId::MessageOk));
        break;
    case Kind::Question:
    case Kind::Choice:
        box = std::make_unique<QMessageBox>(
            QMessageBox::Question, entry(TextId::MessageConfirm), message,
            kind == Kind::Question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::NoButton, parent);
        if (kind == Kind::Question) {
            box->button(QMessageBox::Yes)->setText(entry(TextId::MessageYes));
            box->button(QMessageBox::No)->setText(entry(TextId::MessageNo));
            box->setDefaultButton(defaultAnswer == DefaultAnswer::No ? QMessageBox::No : QMessageBox::Yes);
            box->setEscapeButton(QMessageBox::No);
        }
        break;
    }
    for (QAbstractButton *button : box->buttons())
        button->setAccessibleName(button->text());
    return box;
}

static bool show(Kind kind, QWidget *parent, const QString &message,
                 DefaultAnswer defaultAnswer = DefaultAnswer::Yes) {
    if (currentHandler())
        return currentHandler()(kind, message);
    if (kind == Kind::Choice)
        return false; // choose() has its own box
    const std::unique_ptr<QMessageBox> box = messageBox(kind, parent, message, defaultAnswer);
    return box->exec() == QMessageBox::Yes;
}

void error(QWidget *parent, const QString &text) {
    show(Kind::Error, parent, text);
}
void information(QWidget *parent, const QString &text) {
    show(Kind::Information, parent, text);
}
bool question(QWidget *parent, const QString &text, DefaultAnswer defaultAnswer) {
    return show(Kind::Question, parent, text, defaultAnswer);
}

namespace {
// Keeps the box's details button in the table's words: Qt's own labels ("Show Details...") come
// from translations the program does not ship. It follows the details showing and hiding.
class DetailsLabel : public QObject {
public:
    DetailsLabel(QAbstractButton *button, QWidget *details, QString show, QString hide)
        : QObject(button), m_button(button), m_show(std::move(show)), m_hide(std::move(hide)) {
        details->installEventFilter(this);
        label(false);
    }
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            label(event->type() == QEvent::ShowToParent);
        return false;
    }

private:
    void label(bool shown) {
        m_button->setText(shown ? m_hide : m_show);
        m_button->setAccessibleName(m_button->text());
    }
    QAbstractButton *m_button;
    QString m_show, m_hide;
};
} // namespace

std::unique_ptr<QMessageBox> detailsBox(QWidget *parent, const QString &text, const QString &details,
                                        const QString &showDetails, const QString &hideDetails) {
    std::unique_ptr<QMessageBox> box = messageBox(Kind::Information, parent, text);
    box->setDetailedText(details);
    auto *edit = box->findChild<QTextEdit *>();
    for (QAbstractButton *button : box->buttons()) {
        if (edit && box->buttonRole(button) == QMessageBox::ActionRole)
            new DetailsLabel(button, edit->parentWidget() == box.get() ? edit : edit->parentWidget(),
                             showDetails, hideDetails);
    }
    return box;
}

void information(QWidget *parent, const QString &text, const QString &details, const QString &showDetails,
                 const QString &hideDetails) {
    if (details.isEmpty()) {
        information(parent, text);
        return;
    }
    if (currentHandler()) {
        currentHandler()(Kind::Information, text + QStringLiteral("\n\n") + details);
        return;
    }
    detailsBox(parent, text, details, showDetails, hideDetails)->exec();
}

std::unique_ptr<QMessageBox> choiceBox(QWidget *parent, const QString &text, const QStringList &buttons,
                                       int defaultIndex, int escapeIndex) {
    std::unique_ptr<QMessageBox> box = messageBox(Kind::Choice, parent, text);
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
        return currentChoiceHandler()(text, buttons, defaultIndex, escapeIndex);
    const std::unique_ptr<QMessageBox> box = choiceBox(parent, text, buttons, defaultIndex, escapeIndex);
    box->exec();
    const QAbstractButton *pressed = box->clickedButton();
    return pressed ? pressed->property(ChoiceIndex).toInt() : escapeIndex;
}

} // namespace Messages
