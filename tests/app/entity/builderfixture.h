#pragma once

// Table rows for the codex maintenance builders: each row builds (or fails to
// build) a command against a fresh small codex, and the runner pushes it,
// undoes and redoes it, comparing the whole codex and the recorded migration
// answer after every step.

#include "core/taxonomy/codexfixture.h"

#include "core/project/project.h"
#include "core/undo/undostack.h"

#include <functional>
#include <memory>

namespace iw::test {

struct CodexBuildState
{
    CodexState codex;
    QString migrationAnswer;

    friend bool operator==(const CodexBuildState &, const CodexBuildState &) = default;
};

inline CodexBuildState codexBuildState(const core::project::Project &project)
{
    return { snapshot(project), project.propertyMigrationAnswer() };
}

struct BuilderCase
{
    const char *name;
    std::function<void(Codex &)> setup; // may be null: the plain fixture
    std::function<std::unique_ptr<core::undo::Command>(Codex &)> build;
    const char *label; // null: the builder must return no command
    std::function<void(Codex &)> checkDone; // after the push and again after redo
};

inline void runBuilderCase(const BuilderCase &row)
{
    SCOPED_TRACE(row.name);
    Codex codex;
    if (row.setup)
        row.setup(codex);
    const CodexBuildState before = codexBuildState(codex.project);
    auto command = row.build(codex);
    EXPECT_EQ(codexBuildState(codex.project), before) << "building must not change the project";
    if (!row.label) {
        EXPECT_EQ(command, nullptr);
        return;
    }
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QString::fromUtf8(row.label));
    core::undo::UndoStack stack;
    stack.push(std::move(command));
    const CodexBuildState done = codexBuildState(codex.project);
    EXPECT_NE(done, before);
    if (row.checkDone)
        row.checkDone(codex);
    stack.undo();
    EXPECT_EQ(codexBuildState(codex.project), before);
    stack.redo();
    EXPECT_EQ(codexBuildState(codex.project), done);
    if (row.checkDone)
        row.checkDone(codex);
    stack.undo();
    EXPECT_EQ(codexBuildState(codex.project), before);
}

} // namespace iw::test
