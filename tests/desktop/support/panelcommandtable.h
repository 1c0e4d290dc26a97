#pragma once

// A table runner for the commands of a desktop panel: each row drives the
// real panel on a fresh saved project and must leave exactly one undo step
// with its label, whose undo gives back the very files a save would have
// written before and whose redo gives the files of the change again; where a
// tool does the same action, the same call on a second such project must
// store the same objects.

#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "core/undo/undostack.h"

#include "support/mcpproject.h"
#include "support/modalanswers.h"

#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace iw::test {

struct PanelCommandRow
{
    const char *name;
    std::function<void(app::workspace::Workspace &)> run;
    QString label;
    // The tool that does the same, with its arguments; none when no tool does.
    QString tool = {};
    QJsonObject arguments = {};
};

// prepare fills both projects before they are first saved; stored reads the
// objects the command and the tool must agree on.
inline void runPanelCommandTable(const std::vector<PanelCommandRow> &rows,
    const std::function<void(core::project::Project &)> &prepare,
    const std::function<QStringList(const core::project::Project &)> &stored)
{
    for (const PanelCommandRow &row : rows) {
        SCOPED_TRACE(row.name);
        McpProject desk(prepare);
        core::project::Project &project = desk.project();
        core::undo::UndoStack &stack = desk.workspace().undoStack();
        const auto before = app::persistence::projectFiles(project);
        row.run(desk.workspace());
        stopModalAnswers();
        ASSERT_EQ(stack.undoCount(), 1) << "one step was expected";
        EXPECT_EQ(stack.undoText(), row.label);
        const auto done = app::persistence::projectFiles(project);
        EXPECT_NE(done, before) << "the step changed nothing";
        stack.undo();
        EXPECT_EQ(app::persistence::projectFiles(project), before) << "undo did not give back the files";
        stack.redo();
        EXPECT_EQ(app::persistence::projectFiles(project), done) << "redo did not give the change again";
        if (row.tool.isEmpty())
            continue;
        McpProject byTool(prepare);
        const auto result = byTool.call(row.tool, row.arguments);
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        EXPECT_EQ(stored(project), stored(byTool.project()));
    }
}

} // namespace iw::test
