#include "tests/support/gui/MessageRecorder.h"

MessageRecorder::MessageRecorder(bool answer) : answer(answer) {
    m_previous = Messages::setHandler([this](Messages::Kind kind, const QString &text) {
        boxes.append({kind, text});
        return this->answer;
    });
    m_previousChoice = Messages::setChoiceHandler(
        [this](const QString &text, const QStringList &buttons, int defaultIndex, int escapeIndex) {
            boxes.append({Messages::Kind::Choice, text});
            lastButtons = buttons;
            lastDefault = defaultIndex;
            lastEscape = escapeIndex;
            return choice;
        });
}

MessageRecorder::~MessageRecorder() {
    Messages::setHandler(std::move(m_previous));
    Messages::setChoiceHandler(std::move(m_previousChoice));
}

QString MessageRecorder::last(Messages::Kind kind) const {
    for (auto it = boxes.crbegin(); it != boxes.crend(); ++it) {
        if (it->kind == kind)
            return it->text;
    }
    return {};
}
