#pragma once

#include "desktop/frame/librarymodule.h"

namespace iw::desktop::scripting {

// The script console's dock. The console and the script host it drives (Qt
// QML) load with the console's library when the dock is first built
// (ScriptingPanels does the work).
class ScriptingModule final : public frame::LibraryModule
{
public:
    explicit ScriptingModule(frame::ModuleContext &context);
};

} // namespace iw::desktop::scripting
