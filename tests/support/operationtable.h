#pragma once

// A table runner for app operations: each row runs one operation on a fresh
// fixture (anything with a project and an undo stack) and checks what the
// writer would see: a refusal with its message and nothing pushed, an
// unchanged answer with nothing pushed, or exactly one step with its label
// whose undo gives back the very files a save would have written before and
// whose redo gives the files of the first run again.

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

// What an operation answered: the refusal's message, or empty when it did
// not refuse.
template <typename T> QString refusalOf(const core::foundation::Result<T> &result)
{
    return result ? QString() : result.message();
}

// run performs the operation and answers refusalOf its result. label is the
// step it must push; an empty label means no step (a refusal when refusal is
// set, else an answer that nothing changes). check looks at the fixture
// after a step.
template <typename Fixture> struct OperationRow
{
    const char *name;
    std::function<QString(Fixture &)> run;
    QString label;
    void (*check)(const Fixture &) = nullptr;
    QString refusal = QString();
};

template <typename Fixture>
void runOperationTable(
    const std::vector<OperationRow<Fixture>> &rows, const std::function<std::unique_ptr<Fixture>()> &makeFixture)
{
    for (const OperationRow<Fixture> &row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<Fixture> fixture = makeFixture();
        core::project::Project &project = fixture->project;
        core::undo::UndoStack &stack = fixture->stack;
        const auto before = app::persistence::projectFiles(project);

        EXPECT_EQ(row.run(*fixture), row.refusal);
        if (row.label.isEmpty()) {
            EXPECT_EQ(stack.undoCount(), 0) << "no step was expected";
            EXPECT_EQ(app::persistence::projectFiles(project), before) << "the project changed";
            continue;
        }
        ASSERT_EQ(stack.undoCount(), 1) << "one step was expected";
        EXPECT_EQ(stack.undoText(), row.label);
        const auto done = app::persistence::projectFiles(project);
        EXPECT_NE(done, before) << "the step changed nothing";
        if (row.check)
            row.check(*fixture);
        stack.undo();
        EXPECT_EQ(app::persistence::projectFiles(project), before) << "undo did not give back the files";
        stack.redo();
        EXPECT_EQ(app::persistence::projectFiles(project), done) << "redo did not repeat the step";
    }
}

} // namespace iw::test
