/*
 * Exercises the undo history with small commands whose effect on a list or an int can be read off
 * directly. A push runs the command and records it as a step; undo and redo move along those
 * steps, and macros gather several commands into one. Alongside the values, the tests follow the
 * saved ("clean") state, which can become unreachable when steps are dropped or a save falls
 * inside a macro. Later tests cover merging, refused commands, observer calls, rolling back part
 * of a macro, and the hook that runs before a step.
 */
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using iw::core::undo::Command;
using iw::core::undo::CompositeCommand;
using iw::core::undo::UndoStack;

namespace {

// Appends / removes a value on a shared list, so the whole state is visible.
class AppendCommand : public Command
{
public:
    // The list is borrowed and must outlive the command, and with it any stack that holds the
    // command.
    AppendCommand(std::vector<int> *list, int value, QString label = QStringLiteral("Append"))
        : m_list(list), m_value(value), m_label(std::move(label))
    { }
    void redo() override { m_list->push_back(m_value); }
    // Removes whatever is last, so it is right only if commands are undone in the exact reverse of
    // the order they ran in. A stack that got the order wrong would leave the wrong numbers.
    void undo() override { m_list->pop_back(); }
    QString text() const override { return m_label; }

private:
    std::vector<int> *m_list;
    int m_value;
    QString m_label;
};

// Throws before changing anything, so there is nothing for undo to take back.
class ThrowingCommand : public Command
{
public:
    void redo() override { throw std::runtime_error("boom"); }
    void undo() override { }
    QString text() const override { return QStringLiteral("Throw"); }
};

// The list is declared before the stack and so is destroyed after it, which keeps the commands'
// pointers valid for as long as the stack exists.
struct Fixture
{
    std::vector<int> list;
    UndoStack stack;
    int observerCalls = 0;

    Fixture()
    {
        // The callback captures this, so a Fixture must stay where it was built; a copy would
        // still count in the original.
        stack.setModifiedObserver([this] { ++observerCalls; });
    }
    void push(int value) { stack.push(std::make_unique<AppendCommand>(&list, value)); }
};

} // namespace

TEST(CompositeCommand, RedoInOrderUndoInReverse)
{
    std::vector<QString> log;
    // Writes down each call, which makes the order visible that a final value alone would not
    // reveal.
    class LogCommand : public Command
    {
    public:
        LogCommand(std::vector<QString> *log, QString name) : m_log(log), m_name(std::move(name)) { }
        void redo() override { m_log->push_back(QStringLiteral("redo ") + m_name); }
        void undo() override { m_log->push_back(QStringLiteral("undo ") + m_name); }
        QString text() const override { return m_name; }

    private:
        std::vector<QString> *m_log;
        QString m_name;
    };
    CompositeCommand composite(QStringLiteral("Both"));
    composite.addChild(std::make_unique<LogCommand>(&log, QStringLiteral("a")));
    // A null child is dropped, not stored: the count below stays at 2 and redo has nothing to trip
    // over.
    composite.addChild(nullptr);
    composite.addChild(std::make_unique<LogCommand>(&log, QStringLiteral("b")));
    EXPECT_EQ(composite.childCount(), 2);
    // Runs the composite directly, without a stack, so the order seen here comes from the
    // composite alone.
    composite.redo();
    composite.undo();
    const std::vector<QString> expected { QStringLiteral("redo a"), QStringLiteral("redo b"), QStringLiteral("undo b"),
        QStringLiteral("undo a") };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(composite.text(), QStringLiteral("Both"));
}

TEST(UndoStack, PushUndoRedoRestoreExactState)
{
    Fixture f;
    f.push(1);
    f.push(2);
    EXPECT_EQ(f.list, (std::vector<int> { 1, 2 }));
    f.stack.undo();
    EXPECT_EQ(f.list, (std::vector<int> { 1 }));
    f.stack.redo();
    EXPECT_EQ(f.list, (std::vector<int> { 1, 2 }));
    f.stack.redo(); // nothing to redo
    EXPECT_EQ(f.list, (std::vector<int> { 1, 2 }));
    f.stack.undo();
    f.stack.undo();
    f.stack.undo(); // nothing to undo
    EXPECT_TRUE(f.list.empty());
    // The surplus undo above must not disturb the position: both steps can still be redone.
    EXPECT_EQ(f.stack.redoCount(), 2);
}

TEST(UndoStack, CleanStateLostWhenPushDiscardsIt)
{
    Fixture f;
    f.push(1);
    f.push(2);
    f.stack.setClean();
    EXPECT_FALSE(f.stack.isModified());
    f.stack.undo();
    EXPECT_TRUE(f.stack.isModified());
    // Drops the undone step 2, and with it the saved state {1, 2}. The list is now {1, 3}, again
    // two steps deep, so a stack that compared depth only would wrongly call it clean.
    f.push(3);
    EXPECT_TRUE(f.stack.isModified());
    f.stack.undo();
    EXPECT_TRUE(f.stack.isModified());
    f.stack.undo();
    EXPECT_TRUE(f.stack.isModified());
    // Saving again gives the stack a new clean state, here the empty list.
    f.stack.setClean();
    EXPECT_FALSE(f.stack.isModified());
}

TEST(UndoStack, DiscardRedoForgetsUndoneStepsLikeAPush)
{
    Fixture f;
    f.push(1);
    f.stack.setClean();
    f.push(2);
    f.stack.undo();
    EXPECT_FALSE(f.stack.isModified());
    // A step undone after the save: forgetting it keeps the clean state.
    f.stack.discardRedo();
    EXPECT_EQ(f.stack.redoCount(), 0);
    EXPECT_FALSE(f.stack.isModified());
    // There is nothing left to redo, so the list must stay at {1}.
    f.stack.redo();
    EXPECT_EQ(f.list, std::vector<int> { 1 });

    // The saved state itself among the forgotten steps: it is out of reach.
    f.push(3);
    // The saved state is now {1, 3}. The undo leads away from it, and discarding the redo step
    // removes the only way back.
    f.stack.setClean();
    f.stack.undo();
    f.stack.discardRedo();
    EXPECT_TRUE(f.stack.isModified());
    EXPECT_EQ(f.list, std::vector<int> { 1 });
}

TEST(UndoStack, ObserverCalledOncePerChange)
{
    Fixture f;
    f.push(1);
    EXPECT_EQ(f.observerCalls, 1);
    f.stack.setClean();
    EXPECT_EQ(f.observerCalls, 2);
    f.observerCalls = 0;
    f.stack.undo();
    EXPECT_TRUE(f.stack.isModified());
    f.stack.redo();
    EXPECT_FALSE(f.stack.isModified());
    // Undo and redo each flip the modified state once, from clean to modified and back, giving one
    // call apiece.
    EXPECT_EQ(f.observerCalls, 2);
}

TEST(UndoStack, NestedMacroIsOneStepWithOuterLabel)
{
    Fixture f;
    f.stack.beginMacro(QStringLiteral("Outer"));
    f.stack.beginMacro(QStringLiteral("Inner"));
    f.push(1);
    f.push(2);
    f.stack.endMacro();
    // Ending the inner macro closes one level only. The step is recorded when the outermost macro
    // ends, under that macro's label.
    EXPECT_TRUE(f.stack.isMacroOpen());
    f.stack.endMacro();
    EXPECT_FALSE(f.stack.isMacroOpen());
    EXPECT_EQ(f.stack.undoCount(), 1);
    EXPECT_EQ(f.stack.undoText(), QStringLiteral("Outer"));
    f.stack.undo();
    EXPECT_TRUE(f.list.empty());
    f.stack.redo();
    EXPECT_EQ(f.list, (std::vector<int> { 1, 2 }));
}

TEST(UndoStack, EmptyMacroLeavesNoStepAndKeepsRedo)
{
    Fixture f;
    f.push(1);
    f.stack.undo();
    // Opening a macro does not yet discard the redo steps, since it may turn out empty. Only a
    // command pushed into it does that.
    f.stack.beginMacro(QStringLiteral("Nothing"));
    f.stack.endMacro();
    EXPECT_EQ(f.stack.undoCount(), 0);
    EXPECT_EQ(f.stack.redoCount(), 1);
    f.stack.beginMacro(QStringLiteral("One"));
    f.push(2);
    EXPECT_EQ(f.stack.redoCount(), 0); // the push inside the macro empties redo
    f.stack.endMacro();
    EXPECT_EQ(f.stack.undoCount(), 1);
}

TEST(UndoStack, UndoAndRedoRefusedWhileMacroOpen)
{
    Fixture f;
    f.push(1);
    f.push(2);
    f.stack.undo();
    f.stack.beginMacro(QStringLiteral("M"));
    // There is a step that could be undone, but undoing it while the macro is being filled would
    // break the order of the history.
    EXPECT_FALSE(f.stack.canUndo());
    f.stack.undo();
    f.stack.redo();
    EXPECT_EQ(f.list, (std::vector<int> { 1 }));
    f.stack.endMacro();
    // The macro ended empty and left no step, so this refers to the push of 1 from before.
    EXPECT_TRUE(f.stack.canUndo());
}

TEST(UndoStack, SetCleanAtMacroEndIsClean)
{
    Fixture f;
    f.stack.beginMacro(QStringLiteral("M"));
    f.push(1);
    f.push(2);
    // The save comes after the macro's last command, so the saved state is the same as the one the
    // finished step leads to. The clean mark has to move from inside the macro to that step.
    f.stack.setClean();
    EXPECT_FALSE(f.stack.isModified());
    f.stack.endMacro();
    EXPECT_FALSE(f.stack.isModified());
    f.stack.undo();
    EXPECT_TRUE(f.stack.isModified());
    f.stack.redo();
    EXPECT_FALSE(f.stack.isModified());
}

// A save in the middle of a macro marks a state that no step boundary
// reaches once more commands follow: the stack must never call any later
// state clean, or the writer would not be asked to save.
TEST(UndoStack, CleanMarkedMidMacroBecomesUnreachable)
{
    Fixture f;
    f.push(1);
    f.stack.beginMacro(QStringLiteral("M"));
    f.push(2);
    f.stack.setClean(); // saved state: {1, 2}
    f.push(3);
    EXPECT_TRUE(f.stack.isModified());
    f.stack.endMacro();
    EXPECT_TRUE(f.stack.isModified());
    f.stack.undo(); // back to {1}: never saved
    EXPECT_EQ(f.list, (std::vector<int> { 1 }));
    EXPECT_TRUE(f.stack.isModified());
    f.stack.undo();
    EXPECT_TRUE(f.stack.isModified());
    f.stack.redo();
    f.stack.redo();
    // The two redo calls go from {} to {1} and then straight to {1, 2, 3}. The saved {1, 2} lies
    // in the middle of the second step and is never stopped at.
    EXPECT_TRUE(f.stack.isModified());
}

TEST(UndoStack, CleanMarkedAtMacroStartStaysReachable)
{
    Fixture f;
    f.push(1);
    f.stack.beginMacro(QStringLiteral("M"));
    f.stack.setClean(); // saved state: {1}, before the macro's first command
    f.push(2);
    f.stack.endMacro();
    EXPECT_TRUE(f.stack.isModified());
    // Going back over the macro lands on {1}, the state that was saved. A save before the first
    // command coincides with a step boundary, unlike one between two commands.
    f.stack.undo();
    EXPECT_FALSE(f.stack.isModified());
}

TEST(UndoStack, ClearAndObserverInstallation)
{
    Fixture f;
    f.push(1);
    f.observerCalls = 0;
    f.stack.clear();
    EXPECT_EQ(f.observerCalls, 1);
    EXPECT_FALSE(f.stack.isModified());
    EXPECT_EQ(f.stack.undoCount(), 0);

    f.push(2);
    int other = 0;
    // Installing an observer does not call it at once; the first call comes with the next change.
    f.stack.setModifiedObserver([&other] { ++other; });
    EXPECT_EQ(other, 0);
    f.stack.setClean();
    EXPECT_EQ(other, 1);
}

TEST(UndoStack, MarkModifiedAndNullPush)
{
    Fixture f;
    f.push(1);
    f.stack.undo();
    f.stack.setClean();
    // A null command is ignored completely: unlike a real push it neither discards the redo step
    // nor touches the clean state.
    f.stack.push(nullptr);
    EXPECT_EQ(f.stack.redoCount(), 1);
    EXPECT_FALSE(f.stack.isModified());
    // Marks the stack modified without any step being pushed, undone or redone.
    f.stack.markModified();
    EXPECT_TRUE(f.stack.isModified());
}

TEST(UndoStack, ThrowingCommandIsNotRecorded)
{
    Fixture f;
    f.push(1);
    // The exception reaches the caller, and the history still ends with the earlier step, as the
    // count and label below show.
    EXPECT_THROW(f.stack.push(std::make_unique<ThrowingCommand>()), std::runtime_error);
    EXPECT_EQ(f.stack.undoCount(), 1);
    EXPECT_EQ(f.stack.undoText(), QStringLiteral("Append"));
}

namespace {

// Sets a shared value; a negative value refuses, changing nothing. Edits of
// one target merge when made with a merge id.
class SetValueCommand : public Command
{
public:
    SetValueCommand(int *target, int value, int mergeId = iw::core::undo::mergeid::none)
        : m_target(target), m_value(value), m_mergeId(mergeId)
    { }
    void redo() override
    {
        // Decided anew on each redo, before the target is touched, so the answer of wasRefused
        // belongs to the latest run.
        m_refused = m_value < 0;
        if (m_refused)
            return;
        // The old value is read when the command runs, not when it is built, so undo goes back to
        // what was really there.
        m_old = *m_target;
        *m_target = m_value;
    }
    void undo() override
    {
        // After a refusal the old value was never read; writing it back would overwrite the target
        // with 0 or a stale number.
        if (!m_refused)
            *m_target = m_old;
    }
    QString text() const override { return QStringLiteral("Set value"); }
    bool wasRefused() const override { return m_refused; }
    int mergeId() const override { return m_mergeId; }
    // Takes over the later value but keeps its own old one, so a single undo goes back to before
    // the first edit: 0 to 1, 2 and 3 becomes one step from 0 to 3. The target is not written
    // here, as the later command has already set it.
    bool mergeWith(const Command &other) override
    {
        const auto *later = dynamic_cast<const SetValueCommand *>(&other);
        if (!later || later->m_target != m_target)
            return false;
        m_value = later->m_value;
        return true;
    }

private:
    int *m_target;
    int m_value;
    int m_mergeId;
    int m_old = 0;
    bool m_refused = false;
};

// Shared by edits that may merge. Adding 1 gives a different id, which must keep them apart.
constexpr int kValueMergeId = 1000;

// Counts changes to the project and changes to the list of steps separately, because some actions
// cause just one of them.
struct StepCounter : iw::core::undo::UndoStackObserver
{
    int project = 0;
    int history = 0;
    void projectChanged() override { ++project; }
    void historyChanged() override { ++history; }
};

struct ValueStack
{
    int a = 0;
    int b = 0;
    UndoStack stack;
    StepCounter counter;
    int modifiedCalls = 0;

    // The stack keeps the counter's address and the lambda keeps this, so a ValueStack must not be
    // copied or moved.
    ValueStack()
    {
        stack.setObserver(&counter);
        stack.setModifiedObserver([this] { ++modifiedCalls; });
    }
    // Edits can merge by default. Tests that need separate steps pass mergeid::none.
    void set(int *target, int value, int mergeId = kValueMergeId)
    {
        stack.push(std::make_unique<SetValueCommand>(target, value, mergeId));
    }
};

} // namespace

TEST(UndoStack, TellsTheObserverOncePerWholeStep)
{
    // The setup brings the stack into position uncounted; only the calls made during act are
    // compared with the expected numbers.
    struct Row
    {
        const char *name;
        std::function<void(ValueStack &)> setup;
        std::function<void(ValueStack &)> act;
        int projectCalls;
        int historyCalls;
    };
    const auto none = [](ValueStack &) {};
    const auto pushA = [](ValueStack &s) { s.set(&s.a, 1, iw::core::undo::mergeid::none); };
    // The two counts part ways in several rows. A merged push changes the project but adds no step
    // (1, 0), while a save, a discarded redo or a clear changes the history and leaves the project
    // alone (0, 1).
    const Row rows[] = {
        { "push", none, pushA, 1, 1 },
        { "merged push", [](ValueStack &s) { s.set(&s.a, 1); }, [](ValueStack &s) { s.set(&s.a, 2); }, 1, 0 },
        { "refused push", none, [](ValueStack &s) { s.set(&s.a, -1); }, 0, 0 },
        { "pushes inside a macro", [](ValueStack &s) { s.stack.beginMacro(QStringLiteral("M")); },
            [](ValueStack &s) {
                // Pushes inside a macro stay silent, since the step is not complete yet.
                s.set(&s.a, 1);
                s.set(&s.b, 2);
            },
            0, 0 },
        { "end of an inner macro",
            [](ValueStack &s) {
                s.stack.beginMacro(QStringLiteral("Outer"));
                s.stack.beginMacro(QStringLiteral("Inner"));
            },
            [](ValueStack &s) {
                s.set(&s.a, 1);
                // An inner end reports nothing either; that is left to the outermost one.
                s.stack.endMacro();
            },
            0, 0 },
        { "a whole nested macro", none,
            [](ValueStack &s) {
                // Two commands and two macros still make a single step, so each callback is
                // expected once, when the last endMacro runs.
                s.stack.beginMacro(QStringLiteral("Outer"));
                s.set(&s.a, 1);
                s.stack.beginMacro(QStringLiteral("Inner"));
                s.set(&s.b, 2);
                s.stack.endMacro();
                s.stack.endMacro();
            },
            1, 1 },
        { "undo", pushA, [](ValueStack &s) { s.stack.undo(); }, 1, 1 },
        { "redo",
            [&](ValueStack &s) {
                pushA(s);
                s.stack.undo();
            },
            [](ValueStack &s) { s.stack.redo(); }, 1, 1 },
        { "undo with nothing to undo", none, [](ValueStack &s) { s.stack.undo(); }, 0, 0 },
        { "save", pushA, [](ValueStack &s) { s.stack.setClean(); }, 0, 1 },
        { "forgetting what could be redone",
            [&](ValueStack &s) {
                pushA(s);
                s.stack.undo();
            },
            [](ValueStack &s) { s.stack.discardRedo(); }, 0, 1 },
        { "clear", pushA, [](ValueStack &s) { s.stack.clear(); }, 0, 1 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ValueStack s;
        row.setup(s);
        // Clears what the setup counted. The assignment changes the values in place, so the
        // address the stack holds stays valid.
        s.counter = {};
        row.act(s);
        EXPECT_EQ(s.counter.project, row.projectCalls);
        EXPECT_EQ(s.counter.history, row.historyCalls);
    }
}

TEST(UndoStack, RefusedPushLeavesNoStepAndKeepsRedoAndTheSavedState)
{
    ValueStack s;
    s.set(&s.a, 1, iw::core::undo::mergeid::none);
    s.set(&s.a, 2, iw::core::undo::mergeid::none);
    s.stack.setClean();
    // The saved state a = 2 can now be reached only through the redo step. An ordinary push would
    // discard it, and a refused one must not.
    s.stack.undo();
    EXPECT_TRUE(s.stack.isModified());
    const int modifiedCalls = s.modifiedCalls;

    s.set(&s.b, -1);
    EXPECT_EQ(s.stack.undoCount(), 1);
    EXPECT_EQ(s.stack.redoCount(), 1);
    EXPECT_EQ(s.modifiedCalls, modifiedCalls);
    s.stack.redo();
    EXPECT_FALSE(s.stack.isModified()) << "the saved state must still be reachable";
    EXPECT_EQ(s.a, 2);

    // A macro of refused commands is no step and no change.
    s.stack.beginMacro(QStringLiteral("Nothing"));
    s.set(&s.a, -1);
    s.set(&s.b, -2);
    s.stack.endMacro();
    // Still the two steps from the start, and still clean: refused commands are left out of the
    // macro, so it ends empty.
    EXPECT_EQ(s.stack.undoCount(), 2);
    EXPECT_FALSE(s.stack.isModified());
}

TEST(UndoStack, MergesConsecutiveEditsOfOneTarget)
{
    // The value of a after one undo tells whether edits merged: 0 means the undo took them back
    // together, 1 means it took back only the last.
    struct Row
    {
        const char *name;
        std::function<void(ValueStack &)> edits;
        int steps;
        int aAfterOneUndo;
    };
    const Row rows[] = {
        { "three edits",
            [](ValueStack &s) {
                s.set(&s.a, 1);
                s.set(&s.a, 2);
                s.set(&s.a, 3);
            },
            1, 0 },
        { "another target",
            [](ValueStack &s) {
                // The merge ids match here, but the targets differ, so mergeWith declines and the
                // undo takes back b alone.
                s.set(&s.a, 1);
                s.set(&s.b, 1);
            },
            2, 1 },
        { "without a merge id",
            [](ValueStack &s) {
                s.set(&s.a, 1, iw::core::undo::mergeid::none);
                s.set(&s.a, 2, iw::core::undo::mergeid::none);
            },
            2, 1 },
        { "another merge id",
            [](ValueStack &s) {
                s.set(&s.a, 1);
                // The command itself would agree to merge, as the target is the same. It is the
                // stack that has to compare the ids first.
                s.set(&s.a, 2, kValueMergeId + 1);
            },
            2, 1 },
        { "after a macro",
            [](ValueStack &s) {
                // The step before the last edit is the macro as a whole, and a single edit must
                // not be absorbed into it.
                s.stack.beginMacro(QStringLiteral("M"));
                s.set(&s.a, 1);
                s.stack.endMacro();
                s.set(&s.a, 2);
            },
            2, 1 },
        { "after an undo",
            [](ValueStack &s) {
                s.set(&s.a, 1);
                s.set(&s.b, 1, iw::core::undo::mergeid::none);
                // Leaves the edit a = 1 on top again. Without the rule that an undo ends a run of
                // merging, the next edit would join it.
                s.stack.undo();
                s.set(&s.a, 2);
            },
            2, 1 },
        { "after a redo",
            [](ValueStack &s) {
                s.set(&s.a, 1);
                s.stack.undo();
                s.stack.redo();
                s.set(&s.a, 2);
            },
            2, 1 },
        { "across the saved state",
            [](ValueStack &s) {
                s.set(&s.a, 1);
                // Merging across the save would change the very step that leads to the saved
                // state, and undo could no longer return to it.
                s.stack.setClean();
                s.set(&s.a, 2);
            },
            2, 1 },
        { "a refused edit between",
            [](ValueStack &s) {
                s.set(&s.a, 1);
                // The refused edit leaves no trace, so the edits to 1 and 2 count as consecutive
                // and merge.
                s.set(&s.a, -1);
                s.set(&s.a, 2);
            },
            1, 0 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ValueStack s;
        row.edits(s);
        EXPECT_EQ(s.stack.undoCount(), row.steps);
        EXPECT_EQ(s.stack.undoText(), QStringLiteral("Set value"));
        // Remembers the final value. Redoing the top step must give it back, which for a merged
        // step shows that it carries the last value and not the first.
        const int a = s.a;
        s.stack.undo();
        EXPECT_EQ(s.a, row.aAfterOneUndo);
        s.stack.redo();
        EXPECT_EQ(s.a, a);
    }
}

TEST(CompositeCommand, RefusedOnlyWhenEveryChildRefused)
{
    int value = 0;
    const auto composite = [&](std::vector<int> values) {
        CompositeCommand command(QStringLiteral("All"));
        for (int v : values)
            command.addChild(std::make_unique<SetValueCommand>(&value, v));
        // Refusal is known only after the children have run, so redo has to come before the
        // question.
        command.redo();
        return command.wasRefused();
    };
    EXPECT_TRUE(composite({ -1, -2 }));
    EXPECT_FALSE(composite({ -1, 2 }));
    // A composite without children has nothing that refused, so it is not reported as refused.
    EXPECT_FALSE(composite({}));
}

// A part of an open macro that fails takes back what it pushed, and only
// that: the commands before the checkpoint stay and become the step.
TEST(UndoStack, RollsAnOpenMacroBackToACheckpoint)
{
    struct Row
    {
        const char *name;
        // Runs inside the macro "Turn" after a = 1 was pushed and the
        // checkpoint taken; the rollback follows.
        std::function<void(ValueStack &)> afterCheckpoint;
        // Whether the state before the macro is still the saved one.
        bool cleanBeforeTheMacro;
    };
    const Row rows[] = {
        { "nothing pushed since", [](ValueStack &) {}, true },
        { "two commands",
            [](ValueStack &s) {
                // Leaves b = 1 and a = 5. The rollback has to undo both, newest first, to return
                // to a = 1 and b = 0.
                s.set(&s.b, 1);
                s.set(&s.a, 5);
            },
            true },
        { "a nested macro, closed",
            [](ValueStack &s) {
                s.stack.beginMacro(QStringLiteral("Inner"));
                s.set(&s.b, 2);
                // Once closed, the inner macro is taken back as a whole, together with its edit of
                // b.
                s.stack.endMacro();
            },
            true },
        { "saved since, a state no step leads to any more",
            [](ValueStack &s) {
                s.set(&s.b, 3);
                // Moves the saved state to a = 1, b = 3. The rollback removes that state, and the
                // one before the macro has stopped being the saved one, so nothing that can be
                // reached is clean.
                s.stack.setClean();
            },
            false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ValueStack s;
        s.stack.beginMacro(QStringLiteral("Turn"));
        s.set(&s.a, 1);
        // Remembers how far the open macro has got, here just after a = 1.
        const UndoStack::MacroCheckpoint checkpoint = s.stack.macroCheckpoint();
        row.afterCheckpoint(s);
        s.counter = {};
        EXPECT_TRUE(s.stack.rollBackMacro(checkpoint));
        EXPECT_EQ(s.a, 1);
        EXPECT_EQ(s.b, 0);
        // In every row a = 1 differs from what was saved, even where the rollback took nothing
        // back.
        EXPECT_TRUE(s.stack.isModified());
        EXPECT_EQ(s.counter.project + s.counter.history, 0) << "the end of the macro tells the step";
        s.stack.endMacro();
        EXPECT_EQ(s.stack.undoCount(), 1);
        EXPECT_EQ(s.stack.undoText(), QStringLiteral("Turn"));
        s.stack.undo();
        EXPECT_EQ(s.a, 0);
        // A new stack is clean, so undoing the macro returns to a clean state unless a save inside
        // it moved the mark.
        EXPECT_EQ(s.stack.isModified(), !row.cleanBeforeTheMacro);
        s.stack.redo();
        EXPECT_EQ(s.a, 1);
        EXPECT_EQ(s.b, 0) << "redo replayed a rolled-back command";
        EXPECT_TRUE(s.stack.isModified());
    }
}

TEST(UndoStack, RollBackKeepsASavedStateBeforeTheCheckpoint)
{
    ValueStack s;
    s.set(&s.a, 1, iw::core::undo::mergeid::none);
    s.stack.setClean();
    s.stack.beginMacro(QStringLiteral("Turn"));
    // Taken before the macro holds any command, so rolling back to it empties the macro and
    // returns to the saved a = 1.
    const UndoStack::MacroCheckpoint checkpoint = s.stack.macroCheckpoint();
    s.set(&s.b, 1);
    EXPECT_TRUE(s.stack.isModified());
    const int modifiedCalls = s.modifiedCalls;
    EXPECT_TRUE(s.stack.rollBackMacro(checkpoint));
    EXPECT_FALSE(s.stack.isModified());
    // The rollback turns modified into clean and must tell this once, although it reports no step
    // to the other observer.
    EXPECT_EQ(s.modifiedCalls, modifiedCalls + 1);
    s.stack.endMacro();
    EXPECT_EQ(s.stack.undoCount(), 1) << "an emptied macro is no step";
    EXPECT_FALSE(s.stack.isModified());
}

TEST(UndoStack, RollBackRefusesACheckpointOfAnotherMacro)
{
    struct Row
    {
        const char *name;
        // Returns the checkpoint to roll back to, with the macro "Now" open
        // and b = 1 pushed in it.
        std::function<UndoStack::MacroCheckpoint(ValueStack &)> take;
    };
    const Row rows[] = {
        { "taken with no macro open",
            [](ValueStack &s) {
                // Taken outside any macro, so it marks no position inside the one opened
                // afterwards.
                const UndoStack::MacroCheckpoint checkpoint = s.stack.macroCheckpoint();
                s.stack.beginMacro(QStringLiteral("Now"));
                s.set(&s.b, 1);
                return checkpoint;
            } },
        { "taken in a macro closed since",
            [](ValueStack &s) {
                s.stack.beginMacro(QStringLiteral("Before"));
                // Taken in an empty macro at the same nesting depth as the next one. Depth and
                // command count alone would make it look valid for "Now", and rolling back would
                // wrongly undo b = 1.
                const UndoStack::MacroCheckpoint checkpoint = s.stack.macroCheckpoint();
                s.stack.endMacro();
                s.stack.beginMacro(QStringLiteral("Now"));
                s.set(&s.b, 1);
                return checkpoint;
            } },
        { "taken past what the macro holds",
            [](ValueStack &s) {
                s.stack.beginMacro(QStringLiteral("Now"));
                s.set(&s.b, 1);
                UndoStack::MacroCheckpoint checkpoint = s.stack.macroCheckpoint();
                // Claims two commands while the macro holds one, a position that cannot be rolled
                // back to.
                ++checkpoint.commands;
                return checkpoint;
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ValueStack s;
        const UndoStack::MacroCheckpoint checkpoint = row.take(s);
        EXPECT_FALSE(s.stack.rollBackMacro(checkpoint));
        // A refused rollback must leave the pushed command both in effect and in the macro, which
        // then still becomes a step.
        EXPECT_EQ(s.b, 1);
        s.stack.endMacro();
        EXPECT_EQ(s.stack.undoCount(), 1);
    }
    ValueStack closed;
    EXPECT_FALSE(closed.stack.rollBackMacro(closed.stack.macroCheckpoint())) << "no macro is open";
}

// An edit held outside the stack (text typed in an editor) is pushed by the
// hook before any other step starts, so it keeps its place in the history:
// before a push, a macro and an undo or redo; not inside a macro, and not
// again for the hook's own push.
TEST(UndoStack, TheBeforeStepHookPushesAHeldEditFirst)
{
    Fixture f;
    int held = 0; // the value waiting outside the stack, 0 for none
    int calls = 0;
    f.stack.setBeforeStep([&] {
        // Counts each time the hook is asked, whether or not something is held.
        ++calls;
        // The exchange sets held to 0 while the argument is built, before push runs, so the same
        // edit cannot be pushed twice.
        if (held != 0)
            f.stack.push(std::make_unique<AppendCommand>(&f.list, std::exchange(held, 0), QStringLiteral("Typing")));
    });

    held = 10;
    f.push(1);
    EXPECT_EQ(f.list, (std::vector<int> { 10, 1 }));
    EXPECT_EQ(f.stack.undoCount(), 2);
    // One call only: the push made by the hook does not ask the hook again.
    EXPECT_EQ(calls, 1);

    // Inside a macro only its opening asks.
    held = 20;
    // The 20 becomes a step of its own ahead of the macro, not a part of it.
    f.stack.beginMacro(QStringLiteral("Macro"));
    f.push(2);
    held = 30;
    f.push(3);
    f.stack.endMacro();
    EXPECT_EQ(f.list, (std::vector<int> { 10, 1, 20, 2, 3 }));
    EXPECT_EQ(calls, 2);
    // Neither the push nor the end of the macro asked for the held edit, so it still waits for the
    // next step.
    EXPECT_EQ(held, 30);
    f.stack.push(nullptr);
    EXPECT_EQ(calls, 2);

    // An undo takes back the held edit first: it is the newest change.
    f.stack.undo();
    EXPECT_EQ(f.list, (std::vector<int> { 10, 1, 20, 2, 3 }));
    EXPECT_EQ(f.stack.redoText(), QStringLiteral("Typing"));
    // Nothing is held now, so this undoes the macro and removes 2 and 3 together.
    f.stack.undo();
    EXPECT_EQ(f.list, (std::vector<int> { 10, 1, 20 }));
    // A redo after a held edit finds nothing left to redo: the edit's push
    // discarded it.
    held = 40;
    f.stack.redo();
    EXPECT_EQ(f.list, (std::vector<int> { 10, 1, 20, 40 }));
    EXPECT_EQ(f.stack.redoCount(), 0);
    // Nothing held: undo and redo go straight on.
    f.stack.undo();
    EXPECT_EQ(f.list, (std::vector<int> { 10, 1, 20 }));
    f.stack.redo();
    EXPECT_EQ(f.list, (std::vector<int> { 10, 1, 20, 40 }));
}
