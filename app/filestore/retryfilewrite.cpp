/*
 * Repeats a failing operation with growing pauses; the general loop takes its sleep as a function,
 * and the file-write variant supplies fixed limits and a real thread sleep.
 */
#include "app/filestore/retryfilewrite.h"

#include <QtCore/QThread>

#include <algorithm>

namespace iw::app::filestore {

using core::foundation::Result;

Result<void> retryWithBackoff(const std::function<Result<void>()> &operation, RetryPolicy policy,
    const std::function<void(std::chrono::milliseconds)> &sleep)
{
    // Zero or negative attempts still run the operation once.
    const int attempts = std::max(policy.attempts, 1);
    Result<void> result = operation();
    if (result.ok())
        return result;
    std::chrono::milliseconds delay = policy.initialDelay;
    for (int attempt = 2; attempt <= attempts; ++attempt) {
        sleep(delay);
        result = operation();
        if (result.ok())
            return result;
        // Doubling comes after the sleep, so 40 ms gives 40, 80, 160, 320; a sixth attempt would
        // wait 500, not 640.
        delay = std::min(delay * 2, policy.maxDelay);
    }
    return result;
}

Result<void> retryFileWrite(const std::function<Result<void>()> &write)
{
    const RetryPolicy policy { 5, std::chrono::milliseconds(40), std::chrono::milliseconds(500) };
    return retryWithBackoff(write, policy,
        [](std::chrono::milliseconds pause) { QThread::msleep(static_cast<unsigned long>(pause.count())); });
}

} // namespace iw::app::filestore
