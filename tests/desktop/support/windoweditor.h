#pragma once

// The document editor of a main window, as its tests reach it: through the
// editor module that holds it.

#include "desktop/editor/documenteditor.h"
#include "desktop/editor/editormodule.h"
#include "desktop/shell/mainwindow.h"

namespace iw::test {

// Null before the window made its docks.
inline desktop::editor::DocumentEditor *documentEditor(const desktop::shell::MainWindow &window)
{
    const auto *editing = window.module<desktop::editor::EditorModule>();
    return editing ? editing->editor() : nullptr;
}

} // namespace iw::test
