#pragma once

// The window's watch on other programs' saves, which its project module
// holds.

#include "desktop/project/externalchanges.h"
#include "desktop/project/projectmodule.h"
#include "desktop/shell/mainwindow.h"

namespace iw::test {

inline desktop::project::ExternalChanges &externalChanges(const desktop::shell::MainWindow &window)
{
    return window.module<desktop::project::ProjectModule>()->externalChanges();
}

} // namespace iw::test
