#pragma once

// The fixture of an operation table whose operations need a project saved in
// a folder (an import reads files beside it, a library mount a folder): the
// runner compares what a save of the workspace writes to the folder, byte
// for byte, hidden files included.

#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "support/mcpproject.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace iw::test {

struct SavedFolderProject
{
    // A folder project holding what prepare adds, saved and opened again;
    // files (relative path -> bytes) are written into the folder before it
    // is opened.
    explicit SavedFolderProject(
        const std::function<void(core::project::Project &)> &prepare, const std::map<QString, QByteArray> &files = {})
        : saved(prepare, files)
    { }

    // Saves the workspace and reads its folder.
    QMap<QString, QByteArray> storedFiles()
    {
        const core::foundation::Result<void> stored = workspace.save();
        EXPECT_TRUE(stored.ok()) << stored.message().toStdString();
        return QMap<QString, QByteArray>(readFolder(saved.folder()));
    }

    McpProject saved;
    app::workspace::Workspace &workspace = saved.workspace();
    core::project::Project &project = workspace.project();
    core::undo::UndoStack &stack = workspace.undoStack();
};

// The maker runOperationTable takes, for rows that all start from the same
// project and files.
inline std::function<std::unique_ptr<SavedFolderProject>()> savedFolderProject(
    const std::function<void(core::project::Project &)> &prepare = {}, const std::map<QString, QByteArray> &files = {})
{
    return [prepare, files] { return std::make_unique<SavedFolderProject>(prepare, files); };
}

} // namespace iw::test
