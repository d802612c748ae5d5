#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class LanguageTable;
class QMessageBox;
class QWidget;

// The program's modal message boxes: input errors with one OK button, Yes/No questions and
// plain information. Every window shows its boxes through these functions, so that a test can
// put a handler in place of the real boxes (see MessageRecorder).
namespace Messages {

enum class Kind { Error, Information, Question, Choice };

// The table the boxes take their titles (Error, Information, Confirm) and standard buttons (Yes, No,
// OK) from; the main window's, so that they follow the chosen language. Until one is set, and after
// `nullptr`, the English defaults.
void setTexts(const LanguageTable *texts);

void error(QWidget *parent, const QString &text);
void information(QWidget *parent, const QString &text);
// Which button Enter presses in a question.
enum class DefaultAnswer { Yes, No };
// True for Yes.
bool question(QWidget *parent, const QString &text, DefaultAnswer defaultAnswer = DefaultAnswer::Yes);
// information() with a longer text folded under it, which its button `showDetails` opens (the
// button then says `hideDetails`). A handler sees Information with `text`, a blank line, `details`.
void information(QWidget *parent, const QString &text, const QString &details, const QString &showDetails,
                 const QString &hideDetails);

// A question with a button for each of `buttons` (in that order): the index of the one pressed.
// Enter presses `defaultIndex`; Escape or closing the box gives `escapeIndex`.
int choose(QWidget *parent, const QString &text, const QStringList &buttons, int defaultIndex,
           int escapeIndex);
// The box error(), information() or question() shows, not yet shown (for pictures and tests of it).
std::unique_ptr<QMessageBox> messageBox(Kind kind, QWidget *parent, const QString &text,
                                        DefaultAnswer defaultAnswer = DefaultAnswer::Yes);
// The box information() with details shows, not yet shown (for pictures and tests of it).
std::unique_ptr<QMessageBox> detailsBox(QWidget *parent, const QString &text, const QString &details,
                                        const QString &showDetails, const QString &hideDetails);
// The box choose() shows, not yet shown (for pictures of it).
std::unique_ptr<QMessageBox> choiceBox(QWidget *parent, const QString &text, const QStringList &buttons,
                                       int defaultIndex, int escapeIndex);

// Called instead of a real box while installed; its result is the answer to a question.
using Handler = std::function<bool(Kind kind, const QString &text)>;
// Installs `handler` (an empty one restores the real boxes) and returns the one it replaces.
Handler setHandler(Handler handler);
// The same for choose(): it gets the indices of the buttons Enter and Escape press, and its
// result is the index of the button pressed.
using ChoiceHandler =
    std::function<int(const QString &text, const QStringList &buttons, int defaultIndex, int escapeIndex)>;
ChoiceHandler setChoiceHandler(ChoiceHandler handler);

} // namespace Messages
