/*
 * Moves the input into the closure that the pool runs, so the check reads what the closure owns
 * while the caller carries on.
 */
#include "desktop/timeline/continuitycheckrun.h"

#include "desktop/frame/poolrun.h"

#include <utility>

namespace iw::desktop::timeline {

void runContinuityChecks(QObject *receiver, app::timeline::ContinuityInput input,
    std::function<void(std::vector<app::timeline::TimelineConflict>)> done)
{
    frame::runOnPool<std::vector<app::timeline::TimelineConflict>>(
        receiver, [input = std::move(input)] { return app::timeline::findTimelineConflicts(input); }, std::move(done));
}

} // namespace iw::desktop::timeline
