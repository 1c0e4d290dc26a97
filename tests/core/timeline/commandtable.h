#pragma once

#include "core/timeline/timelinefixture.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace iw::testing {

// One row: the command to push on a populated project, its label, and the
// change it must make to the whole snapshot (and nothing else).
struct CommandRow
{
    const char *name;
    const char *label;
    std::function<std::unique_ptr<core::undo::Command>(core::project::Project &)> make;
    std::function<void(TimelineSnapshot &)> expect;
};

// Do, undo, redo and undo again, comparing the whole snapshot each time.
inline void runCommandTable(const std::vector<CommandRow> &rows)
{
    for (const CommandRow &row : rows) {
        SCOPED_TRACE(row.name);
        core::project::Project project;
        populateTimelineProject(project);
        core::undo::UndoStack stack;
        const TimelineSnapshot before = TimelineSnapshot::of(project);
        TimelineSnapshot expected = before;
        row.expect(expected);

        stack.push(row.make(project));
        EXPECT_EQ(stack.undoText(), QString::fromUtf8(row.label));
        const TimelineSnapshot after = TimelineSnapshot::of(project);
        EXPECT_TRUE(after == expected) << "redo did not make exactly the expected change";
        EXPECT_FALSE(after == before) << "the row changes nothing";

        stack.undo();
        EXPECT_TRUE(TimelineSnapshot::of(project) == before) << "undo did not restore the whole state";
        stack.redo();
        EXPECT_TRUE(TimelineSnapshot::of(project) == expected) << "redo after undo differs";
        stack.undo();
        EXPECT_TRUE(TimelineSnapshot::of(project) == before) << "second undo differs";
    }
}

} // namespace iw::testing
