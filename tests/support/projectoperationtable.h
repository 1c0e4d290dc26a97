#pragma once

// Table runners for app/ operations: each row acts on a fresh project and the
// whole set of files a save would write is compared before, after, after undo
// and after redo, so that a field the operation forgets to restore shows up
// without anyone naming it here.

#include "app/persistence/projectfolder.h"
#include "core/foundation/result.h"
#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <QtCore/QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace iw::test {

// One operation call that must succeed as one undo step labelled `label`;
// check looks at the project after it, for the change the row is about.
struct ProjectOperationRow
{
    const char *name;
    std::function<core::foundation::Result<void>(core::undo::UndoStack &, core::project::Project &)> run;
    QString label;
    std::function<void(const core::project::Project &)> check = {};
};

// One call the operation must refuse with `message`, pushing nothing.
struct RefusedProjectOperationRow
{
    const char *name;
    std::function<core::foundation::Result<void>(core::undo::UndoStack &, core::project::Project &)> run;
    QString message;
};

// Drops an operation's answer, keeping whether it was refused and why.
template <typename T> core::foundation::Result<void> asVoid(const core::foundation::Result<T> &result)
{
    if (!result)
        return result.error();
    return {};
}

inline void runProjectOperationTable(
    const std::vector<ProjectOperationRow> &rows, const std::function<std::unique_ptr<core::project::Project>()> &make)
{
    for (const ProjectOperationRow &row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<core::project::Project> project = make();
        core::undo::UndoStack stack;
        const auto before = app::persistence::projectFiles(*project);
        const core::foundation::Result<void> done = row.run(stack, *project);
        ASSERT_TRUE(done) << done.message().toStdString();
        EXPECT_EQ(stack.undoCount(), 1) << "one action, one step";
        EXPECT_EQ(stack.undoText(), row.label);
        const auto after = app::persistence::projectFiles(*project);
        EXPECT_NE(after, before) << "the operation changed nothing";
        if (row.check)
            row.check(*project);
        stack.undo();
        EXPECT_EQ(app::persistence::projectFiles(*project), before) << "undo did not restore the stored files";
        stack.redo();
        EXPECT_EQ(app::persistence::projectFiles(*project), after) << "redo did not repeat the operation";
    }
}

inline void runRefusedProjectOperationTable(const std::vector<RefusedProjectOperationRow> &rows,
    const std::function<std::unique_ptr<core::project::Project>()> &make)
{
    for (const RefusedProjectOperationRow &row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<core::project::Project> project = make();
        core::undo::UndoStack stack;
        const auto before = app::persistence::projectFiles(*project);
        const core::foundation::Result<void> done = row.run(stack, *project);
        ASSERT_FALSE(done);
        EXPECT_EQ(done.message(), row.message);
        EXPECT_EQ(stack.undoCount(), 0);
        EXPECT_FALSE(stack.isModified());
        EXPECT_EQ(app::persistence::projectFiles(*project), before);
    }
}

} // namespace iw::test
