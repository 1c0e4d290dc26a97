#include "desktop/timeline/continuitycheckrun.h"

#include "desktop/frame/workercallbacks.h"

#include <QtCore/QThreadPool>

#include <utility>

namespace iw::desktop::timeline {

void runContinuityChecks(QObject *receiver, app::timeline::ContinuityInput input,
    std::function<void(std::vector<app::timeline::TimelineConflict>)> done)
{
    using Found = std::vector<app::timeline::TimelineConflict>;
    std::function<void(Found)> deliver = frame::postedTo<Found>(receiver, std::move(done));
    QThreadPool::globalInstance()->start([input = std::move(input), deliver = std::move(deliver)] {
        deliver(app::timeline::findTimelineConflicts(input));
    });
}

} // namespace iw::desktop::timeline
