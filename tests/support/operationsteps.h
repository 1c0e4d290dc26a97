#pragma once

// A table runner for the app/ operations: each row runs one operation on a
// saved folder project of its own and checks what the writer would find on
// disk. An operation that acts is exactly one undo step with the row's
// label, a save writes its change, and after undo a save gives back every
// stored file byte for byte (but for copies the operation imported); redo
// gives the first result again. A refused operation leaves no step, no
// modified mark and no byte changed.

#include "app/content/displayname.h"
#include "app/workspace/workspace.h"
#include "core/content/contentobject.h"
#include "core/foundation/result.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "support/mcpproject.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace iw::test {

struct OperationRow
{
    const char *name;
    std::function<void(core::project::Project &)> prepare;
    std::function<core::foundation::Result<void>(app::workspace::Workspace &)> run;
    // The undo label of the step; empty for a row the operation refuses.
    QString label = {};
    // Looks at the project after the operation, for the change the row is about.
    std::function<void(const core::project::Project &)> check = {};
    // Files the operation copies into the project and its undo leaves.
    QStringList leftBehind = {};
    // Files written into the project folder before it is opened.
    std::map<QString, QByteArray> files = {};
};

// The id of the first object of the type whose shown name is `name`; null
// when there is none.
template <typename T> core::foundation::ContentId named(const core::project::Project &project, const QString &name)
{
    for (const core::foundation::ContentId &id : project.objectIds()) {
        if (const auto *object = project.objectAs<T>(id); object && app::content::displayName(object) == name)
            return id;
    }
    return {};
}

// An operation's result without its value, for the rows.
template <typename T> core::foundation::Result<void> withoutValue(const core::foundation::Result<T> &result)
{
    if (!result)
        return result.error();
    return {};
}

inline void runOperationRows(const std::vector<OperationRow> &rows)
{
    for (const OperationRow &row : rows) {
        SCOPED_TRACE(row.name);
        McpProject p(row.prepare, row.files);
        app::workspace::Workspace &workspace = p.workspace();
        core::undo::UndoStack &stack = workspace.undoStack();
        const FolderBytes before = readFolder(p.folder());
        const core::foundation::Result<void> result = row.run(workspace);
        EXPECT_FALSE(stack.isMacroOpen());
        if (row.label.isEmpty()) {
            EXPECT_FALSE(result.ok()) << "the operation should refuse";
            EXPECT_FALSE(result.message().isEmpty());
            EXPECT_EQ(stack.undoCount(), 0);
            EXPECT_FALSE(workspace.isModified());
            EXPECT_EQ(changedPaths(before, readFolder(p.folder())), QStringList());
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.message().toStdString();
        EXPECT_EQ(stack.undoCount(), 1);
        EXPECT_EQ(stack.undoText(), row.label);
        if (row.check)
            row.check(workspace.project());
        ASSERT_TRUE(workspace.save().ok());
        const FolderBytes done = readFolder(p.folder());
        EXPECT_FALSE(changedPaths(before, done).isEmpty()) << "a step that stored nothing";

        stack.undo();
        ASSERT_TRUE(workspace.save().ok());
        EXPECT_EQ(changedPaths(before, readFolder(p.folder())), row.leftBehind)
            << "undo did not give back the stored files";
        stack.redo();
        ASSERT_TRUE(workspace.save().ok());
        EXPECT_EQ(changedPaths(done, readFolder(p.folder())), QStringList())
            << "redo did not store what the operation stored";
    }
}

// Runs an operation that has nothing to do: it succeeds and pushes nothing.
inline void expectNoStep(const std::function<void(core::project::Project &)> &prepare,
    const std::function<core::foundation::Result<void>(app::workspace::Workspace &)> &run)
{
    McpProject p(prepare);
    const FolderBytes before = readFolder(p.folder());
    const core::foundation::Result<void> result = run(p.workspace());
    EXPECT_TRUE(result.ok()) << result.message().toStdString();
    EXPECT_EQ(p.workspace().undoStack().undoCount(), 0);
    EXPECT_FALSE(p.workspace().isModified());
    EXPECT_EQ(changedPaths(before, readFolder(p.folder())), QStringList());
}

} // namespace iw::test
