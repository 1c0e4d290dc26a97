#pragma once

#include "desktop/frame/windowmodule.h"

#include <functional>
#include <memory>
#include <vector>

// The window's built-in feature modules: the one place that names them.
namespace iw::desktop::shell {

using ModuleFactory = std::function<std::unique_ptr<frame::WindowModule>(frame::ModuleContext &)>;

// Every built-in module, made for that context, in dock-creation order.
std::vector<std::unique_ptr<frame::WindowModule>> makeBuiltInModules(frame::ModuleContext &context);
// The docks of the built-in modules without their factories, for the dock
// catalogue that lists the window's docks before there is a window.
const std::vector<frame::DockContribution> &builtInModuleDocks();

} // namespace iw::desktop::shell
