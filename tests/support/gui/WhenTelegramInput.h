#pragma once

#include <QDialog>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace TestUtil {

// Runs `use` on the telegram input box of `dialog` once it shows. The box is opened from a context
// menu inside a modal loop, so a short timer looks for it rather than one queued call.
inline void whenTelegramInput(QWidget &dialog, std::function<void(QDialog *)> use) {
    auto *timer = new QTimer(&dialog);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, &dialog, [&dialog, timer, use] {
        auto *input = dialog.findChild<QDialog *>(QStringLiteral("TelegramInput"));
        if (!input || !input->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        use(input);
    });
    timer->start();
}

} // namespace TestUtil
