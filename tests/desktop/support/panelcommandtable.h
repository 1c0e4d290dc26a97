#pragma once

// A table of the window's panel commands: each row drives a panel on a saved
// folder project of its own and must leave exactly one step with its label,
// whose undo gives back the very files a save would have written before and
// whose redo gives the change again. A row that names the MCP tool doing the
// same runs it on a second, fresh project, and the two projects must store
// the same objects.

#include "app/persistence/projectfolder.h"
#include "app/workspace/workspace.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"
#include "support/mcpproject.h"
#include "support/modalanswers.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace iw::test {

struct PanelCommandRow
{
    const char *name;
    std::function<void(app::workspace::Workspace &)> run;
    QString label;
    // The tool that does the same, with its arguments (a "path" relative to
    // the project folder is made absolute); none when no tool does.
    QString tool = {};
    QJsonObject arguments = {};
};

// prepare and files make each project (as McpProject does); stored gives
// what a panel command and its tool must agree on, for example the objects
// they act on as stored, without their ids.
inline void runPanelCommandTable(const std::vector<PanelCommandRow> &rows,
    const std::function<void(core::project::Project &)> &prepare, const std::map<QString, QByteArray> &files,
    const std::function<QStringList(const core::project::Project &)> &stored)
{
    for (const PanelCommandRow &row : rows) {
        SCOPED_TRACE(row.name);
        McpProject desk(prepare, files);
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
        McpProject byTool(prepare, files);
        QJsonObject arguments = row.arguments;
        if (arguments.contains(QStringLiteral("path"))) {
            arguments.insert(QStringLiteral("path"),
                QDir(byTool.folder()).filePath(arguments.value(QStringLiteral("path")).toString()));
        }
        const auto result = byTool.call(row.tool, arguments);
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        EXPECT_EQ(stored(project), stored(byTool.project()));
    }
}

// The same for projects that need no files beside their objects.
inline void runPanelCommandTable(const std::vector<PanelCommandRow> &rows,
    const std::function<void(core::project::Project &)> &prepare,
    const std::function<QStringList(const core::project::Project &)> &stored)
{
    runPanelCommandTable(rows, prepare, {}, stored);
}

} // namespace iw::test
