/*
 * Looks for an active modal window every 20 milliseconds, reports it and asks it to close,
 * handling at most one window per tick.
 */
#include "desktop/shell/unattendedmodals.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

namespace iw::desktop::shell {

std::unique_ptr<QTimer> closeModalsUnattended(std::function<void(const QString &)> report)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(20);
    // The handler remembers the last reported window between ticks. The QPointer turns null when
    // that window is destroyed, so a new one at the same address is still reported.
    QObject::connect(
        timer.get(), &QTimer::timeout, timer.get(), [report = std::move(report), told = QPointer<QWidget>()]() mutable {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // A window that will not close is reported once, not at every tick.
            if (modal != told) {
                told = modal;
                // A window without a text property yields an empty string here, which selects its
                // title.
                const QString text = modal->property("text").toString();
                report(text.isEmpty() ? modal->windowTitle() : text);
            }
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
    timer->start();
    return timer;
}

} // namespace iw::desktop::shell
