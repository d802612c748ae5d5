#pragma once

#include "widgets/Messages.h"

#include <QList>

// For tests: while it lives, message boxes are not shown but recorded, questions get `answer`
// and a choice of buttons (Kind::Choice) gets the button `choice`. Restores the previous handler when it
// goes.
class MessageRecorder {
public:
    struct Box {
        Messages::Kind kind;
        QString text;
    };

    explicit MessageRecorder(bool answer = true);
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    bool answer;
    int choice = 0;
    QStringList lastButtons; // the buttons of the last choice
    int lastDefault = -1;    // the index of the one Enter presses there
    int lastEscape = -1;     // and of the one Escape presses
    QList<Box> boxes;

    // The text of the last box of `kind`, empty when there was none.
    QString last(Messages::Kind kind = Messages::Kind::Error) const;
    void clear() { boxes.clear(); }

private:
    Messages::Handler m_previous;
    Messages::ChoiceHandler m_previousChoice;
};
