#pragma once

// A table runner for undo commands: each row builds a fresh fixture, pushes
// one command and checks the whole serialised state before the push, after
// it, after undo and after redo. Comparing whole serialisations rather than
// chosen fields means a field added later is checked without anyone
// remembering to add it here.

#include "core/undo/command.h"
#include "core/undo/undostack.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace iw::test {

// One command of a table: make builds it for the fixture (given a pointer,
// as commands keep one to their target) and label is the undo text it must
// give. check looks at the fixture after the push, for the change the row is
// about; the runner itself checks that nothing else moves on undo and redo. A
// row that leaves the state as it was sets unchanged; one whose command
// refuses sets refused as well, and the stack must then keep no step for it
// and not call the project modified (any other push is one step).
template <typename Fixture> struct CommandRow
{
    const char *name;
    std::function<std::unique_ptr<core::undo::Command>(Fixture *)> make;
    QStringView label;
    std::function<void(const Fixture &)> check;
    bool unchanged = false;
    bool refused = false;
};

// Runs every row on a fixture of its own, from makeFixture (returning a
// std::unique_ptr, so fixtures that cannot be copied or moved work too); the
// fixture is often the very object the commands edit. serialise gives
// the state to compare (any value with == and a printer, such as the JSON a
// save would write); it is called before the push, after it, after undo,
// after redo and after a second undo.
template <typename Fixture, typename MakeFixture, typename Serialise>
void runCommandTable(const std::vector<CommandRow<Fixture>> &rows, MakeFixture makeFixture, Serialise serialise)
{
    for (const CommandRow<Fixture> &row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<Fixture> fixture = makeFixture();
        ASSERT_TRUE(fixture);
        const auto before = serialise(*fixture);

        std::unique_ptr<core::undo::Command> command = row.make(fixture.get());
        ASSERT_TRUE(command);
        EXPECT_EQ(command->text(), row.label);
        core::undo::UndoStack stack;
        stack.push(std::move(command));
        const auto done = serialise(*fixture);
        if (row.check)
            row.check(*fixture);
        if (row.unchanged || row.refused)
            EXPECT_EQ(done, before) << "the row should change nothing";
        else
            EXPECT_NE(done, before) << "the command changed nothing";
        EXPECT_EQ(stack.undoCount(), row.refused ? 0 : 1) << "a refused command is no step, any other one is";
        EXPECT_EQ(stack.isModified(), !row.refused);

        stack.undo();
        EXPECT_EQ(serialise(*fixture), before) << "undo did not restore the whole state";
        stack.redo();
        EXPECT_EQ(serialise(*fixture), done) << "redo did not give the state of the first push";
        stack.undo();
        EXPECT_EQ(serialise(*fixture), before) << "a second undo did not restore the whole state";
    }
}

} // namespace iw::test
