#pragma once

#include "core/foundation/result.h"

#include <chrono>
#include <functional>

namespace iw::app::filestore {

// How often and how patiently an operation is retried.
struct RetryPolicy
{
    int attempts = 1; // values below 1 count as 1
    std::chrono::milliseconds initialDelay { 0 };
    std::chrono::milliseconds maxDelay { 0 };
};

// Runs the operation until it succeeds or the attempts run out. Between two
// attempts it calls sleep with the pause, which starts at initialDelay and
// doubles after each further failure up to maxDelay. Returns the first success,
// or the last attempt's failure with its message unchanged; earlier messages
// are dropped. Runs on the caller's thread.
core::foundation::Result<void> retryWithBackoff(const std::function<core::foundation::Result<void>()> &operation,
    RetryPolicy policy, const std::function<void(std::chrono::milliseconds)> &sleep);

// Writes of project files can fail for a moment while another program (the
// other Inkwarden program, a sync client, a virus scanner) holds the file.
// Runs the write up to five times, blocking the calling thread for 40, 80, 160
// and 320 ms between attempts (600 ms at most), and returns the first success
// or the last failure. The write reports its own message on failure.
core::foundation::Result<void> retryFileWrite(const std::function<core::foundation::Result<void>()> &write);

} // namespace iw::app::filestore
