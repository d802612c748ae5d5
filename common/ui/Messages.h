#pragma once

#include <QString>

#include <functional>

class QWidget;

// The program's modal message boxes: input errors with one OK button, Yes/No questions and
// plain information. Every window shows its boxes through these functions, so that a test can
// put a handler in place of the real boxes (see MessageRecorder).
namespace Messages {

enum class Kind { Error, Information, Question };

void error(QWidget *parent, const QString &text);
void information(QWidget *parent, const QString &text);
// Which button Enter presses in a question.
enum class DefaultAnswer { Yes, No };
// True for Yes.
bool question(QWidget *parent, const QString &text, DefaultAnswer defaultAnswer = DefaultAnswer::Yes);

// Called instead of a real box while installed; its result is the answer to a question.
using Handler = std::function<bool(Kind kind, const QString &text)>;
// Installs `handler` (an empty one restores the real boxes) and returns the one it replaces.
Handler setHandler(Handler handler);

} // namespace Messages
