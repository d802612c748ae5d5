#include "listen/ui/ListenWorker.h"

void ListenWorker::run(const ListenOptions &options) {
    m_stop.store(false);
    Listener listener(m_session, m_texts);
    QString error;
    if (!listener.start(options, &error)) {
        emit opened(false, error);
        return;
    }
    emit opened(true, QString());
    Listener::Step step = Listener::Step::Going;
    while (step == Listener::Step::Going && !m_stop.load())
        step = listener.step(StepMs, nullptr, &error);
    const QString reason = step == Listener::Step::Failed ? error : QString();
    listener.finish(reason);
    emit ended(reason);
}
