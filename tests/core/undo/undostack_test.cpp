#include "core/undo/undostack.h"

#include <gtest/gtest.h>

#include <vector>

using iw::core::undo::Command;
using iw::core::undo::CompositeCommand;
using iw::core::undo::UndoStack;

namespace {

// Appends / removes a value on a shared list, so the whole state is visible.
class AppendCommand : public Command
{
public:
    AppendCommand(std::vector<int> *list, int value, QString label = QStringLiteral("Append"))
        : m_list(list), m_value(value), m_label(std::move(label))
    { }
    void redo() override { m_list->push_back(m_value); }
    void undo() override { m_list->pop_back(); }
    QString text() const override { return m_label; }

private:
    std::vector<int> *m_list;
    int m_value;
    QString m_label;
};

class ThrowingCommand : public Command
{
public:
    void redo() override { throw std::runtime_error("boom"); }
    void undo() override { }
    QString text() const override { return QStringLiteral("Throw"); }
};

struct Fixture
{
    std::vector<int> list;
    UndoStack stack;
    int observerCalls = 0;

    Fixture()
    {
        stack.setModifiedObserver([this] { ++observerCalls; });
    }
    void push(int value) { stack.push(std::make_unique<AppendCommand>(&list, value)); }
};

} // namespace

TEST(CompositeCommand, RedoInOrderUndoInReverse)
{
    std::vector<QString> log;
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
    composite.addChild(nullptr);
    composite.addChild(std::make_unique<LogCommand>(&log, QStringLiteral("b")));
    EXPECT_EQ(composite.childCount(), 2);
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
    f.push(3);
    EXPECT_TRUE(f.stack.isModified());
    f.stack.undo();
    EXPECT_TRUE(f.stack.isModified());
    f.stack.undo();
    EXPECT_TRUE(f.stack.isModified());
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
    f.stack.redo();
    EXPECT_EQ(f.list, std::vector<int> { 1 });

    // The saved state itself among the forgotten steps: it is out of reach.
    f.push(3);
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
    EXPECT_FALSE(f.stack.canUndo());
    f.stack.undo();
    f.stack.redo();
    EXPECT_EQ(f.list, (std::vector<int> { 1 }));
    f.stack.endMacro();
    EXPECT_TRUE(f.stack.canUndo());
}

TEST(UndoStack, SetCleanAtMacroEndIsClean)
{
    Fixture f;
    f.stack.beginMacro(QStringLiteral("M"));
    f.push(1);
    f.push(2);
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
    f.stack.push(nullptr);
    EXPECT_EQ(f.stack.redoCount(), 1);
    EXPECT_FALSE(f.stack.isModified());
    f.stack.markModified();
    EXPECT_TRUE(f.stack.isModified());
}

TEST(UndoStack, ThrowingCommandIsNotRecorded)
{
    Fixture f;
    f.push(1);
    EXPECT_THROW(f.stack.push(std::make_unique<ThrowingCommand>()), std::runtime_error);
    EXPECT_EQ(f.stack.undoCount(), 1);
    EXPECT_EQ(f.stack.undoText(), QStringLiteral("Append"));
}
