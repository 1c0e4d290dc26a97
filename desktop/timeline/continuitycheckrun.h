#pragma once

#include "app/timeline/continuitychecker.h"

#include <functional>
#include <vector>

class QObject;

namespace iw::desktop::timeline {

// Runs the timeline checks on a copy of what they read, on Qt's global
// thread pool, and hands the findings to `done` on the receiver's thread
// (the GUI thread). The worker never touches the receiver: the result is
// posted to a relay object on the receiver's thread, which asks there
// whether the receiver is still alive, and drops the result when it is not.
// Call on the receiver's thread.
void runContinuityChecks(QObject *receiver, app::timeline::ContinuityInput input,
    std::function<void(std::vector<app::timeline::TimelineConflict>)> done);

} // namespace iw::desktop::timeline
