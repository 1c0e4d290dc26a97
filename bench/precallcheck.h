#pragma once

// The check the server runs before every tool call, timed while nothing
// changes, for the MCP benchmarks whose goals add it to each call. Programs
// including this link the server's library (bench/CMakeLists.txt).

#include "bench/toolcalltiming.h"

#include "app/workspace/projectwatch.h"
#include "app/workspace/workspace.h"
#include "server/externalchanges.h"

#include <QtCore/QString>

namespace iw::bench {

inline Percentiles timePreCallCheck(app::workspace::Workspace &workspace, int calls)
{
    app::workspace::ProjectWatch watch;
    watch.watch(&workspace);
    // As the server runs it: under the project's lock.
    const auto check = [&] {
        const auto lock = workspace.lockProject();
        if (!lock.ok() || !server::adoptExternalChanges(workspace, &watch).ok())
            qFatal("the pre-call check failed");
    };
    // The watch's first answer walks the folder once; the server pays that on
    // its first call only.
    check();
    return timeCalls(calls, check);
}

} // namespace iw::bench
