#pragma once

#include "desktop/frame/librarymodule.h"

namespace iw::desktop::chart {

// The charts dock: charts drawn from the project's spreadsheets. Its code
// (Qt Charts) loads with the charts library when the dock is first built
// (ChartPanels does the work).
class ChartModule final : public frame::LibraryModule
{
public:
    explicit ChartModule(frame::ModuleContext &context);
};

} // namespace iw::desktop::chart
