#include "desktop/timeline/continuitycheckrun.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>

#include <memory>
#include <utility>

namespace iw::desktop::timeline {

void runContinuityChecks(QObject *receiver, app::timeline::ContinuityInput input,
    std::function<void(std::vector<app::timeline::TimelineConflict>)> done)
{
    // Read only on the receiver's thread.
    QPointer<QObject> guarded(receiver);
    // Made on the receiver's thread; whichever thread lets go of it last,
    // it is deleted there by that thread's event loop.
    std::shared_ptr<QObject> relay(new QObject, [](QObject *object) { object->deleteLater(); });
    QThreadPool::globalInstance()->start([input = std::move(input), guarded, relay, done = std::move(done)]() mutable {
        std::vector<app::timeline::TimelineConflict> found = app::timeline::findTimelineConflicts(input);
        QMetaObject::invokeMethod(
            relay.get(),
            [guarded, relay, done = std::move(done), found = std::move(found)]() mutable {
                if (guarded)
                    done(std::move(found));
            },
            Qt::QueuedConnection);
    });
}

} // namespace iw::desktop::timeline
