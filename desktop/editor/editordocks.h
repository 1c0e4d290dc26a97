#pragma once

#include "desktop/frame/writingdocks.h"

// The editor module's docks, named where the window places them.
namespace iw::desktop::editor {

using frame::documentInfoDockName;
using frame::editorDockName;
using frame::footnotesDockName;
using frame::markdownPreviewDockName;
using frame::styleDockName;

} // namespace iw::desktop::editor
