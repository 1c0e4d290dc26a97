// The command table runner must notice a command that leaves any part of the
// state behind, not only the part a row looks at.

#include "support/commandtable.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The defaults matter to the rows below: pushing 5 and 6 changes both fields, while pushing 1 and
// 2 changes nothing.
struct Pair
{
    int first = 1;
    int second = 2;
};

// Pair has no equality operator, so this text is the runner's view of the whole state. A field
// left out here could change without a test noticing.
QString pairText(const Pair &pair)
{
    return QStringLiteral("%1,%2").arg(pair.first).arg(pair.second);
}

// Sets both fields; a faulty version forgets to give back the second on undo
// or to set it again on redo.
class SetPairCommand : public iw::core::undo::Command
{
public:
    // Both faults concern the second field because the row in pairRows checks the first one only.
    enum class Fault { none, undoForgetsSecond, redoForgetsSecond };
    SetPairCommand(Pair *pair, int first, int second, Fault fault = Fault::none)
        : m_pair(pair), m_new { first, second }, m_fault(fault)
    { }
    void redo() override
    {
        // m_redone is still false on the first push, which therefore sets both fields. The fault
        // shows on the next redo: 5,6 is undone to 1,2 and then becomes 5,2.
        if (m_redone && m_fault == Fault::redoForgetsSecond) {
            m_pair->first = m_new.first;
            return;
        }
        // The old pair is taken here and not in the constructor, so undo returns to the state
        // right before the latest redo.
        m_old = *m_pair;
        *m_pair = m_new;
        m_redone = true;
    }
    void undo() override
    {
        m_pair->first = m_old.first;
        // With undoForgetsSecond, 5,6 goes back to 1,6 instead of 1,2.
        if (m_fault != Fault::undoForgetsSecond)
            m_pair->second = m_old.second;
    }
    QString text() const override { return QStringLiteral("Set pair"); }

private:
    // Not owned; the pair must outlive the command.
    Pair *m_pair;
    Pair m_new;
    Pair m_old;
    Fault m_fault;
    bool m_redone = false;
};

// Changes nothing and says so, as a command that refuses; a faulty version
// says so without having refused.
class RefusingPairCommand : public iw::core::undo::Command
{
public:
    RefusingPairCommand(Pair *pair, bool claimsWithoutRefusing) : m_pair(pair), m_claims(claimsWithoutRefusing) { }
    void redo() override
    {
        // Turns 1,2 into 9,2 although wasRefused still answers true.
        if (m_claims)
            m_pair->first = 9;
    }
    void undo() override { }
    QString text() const override { return QStringLiteral("Set pair"); }
    bool wasRefused() const override { return true; }

private:
    Pair *m_pair;
    bool m_claims;
};

using Row = iw::test::CommandRow<Pair>;

// The failures a run reports, caught instead of failing this test.
std::vector<std::string> failuresOf(const std::vector<Row> &rows)
{
    testing::TestPartResultArray results;
    {
        // The reporter catches failures only while it lives, so the inner block ends the
        // interception before the results are read.
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        iw::test::runCommandTable(
            rows, [] { return std::make_unique<Pair>(); }, pairText);
    }
    std::vector<std::string> messages;
    // The messages are copied into strings because the results that hold them end with this
    // function.
    for (int i = 0; i < results.size(); ++i)
        messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

bool anyMentions(const std::vector<std::string> &messages, const std::string &text)
{
    return std::any_of(messages.begin(), messages.end(),
        [&](const std::string &message) { return message.find(text) != std::string::npos; });
}

std::vector<Row> pairRows(SetPairCommand::Fault fault)
{
    // The check leaves out the second field on purpose: only a comparison of the whole state can
    // find the two faults.
    return { { "set both", [fault](Pair *p) { return std::make_unique<SetPairCommand>(p, 5, 6, fault); }, u"Set pair",
        [](const Pair &p) { EXPECT_EQ(p.first, 5); } } };
}

TEST(CommandTable, PassesACommandThatRestoresEverything)
{
    EXPECT_TRUE(failuresOf(pairRows(SetPairCommand::Fault::none)).empty());
}

TEST(CommandTable, CatchesAFieldTheRowDoesNotLookAt)
{
    EXPECT_TRUE(anyMentions(
        failuresOf(pairRows(SetPairCommand::Fault::undoForgetsSecond)), "undo did not restore the whole state"));
    EXPECT_TRUE(anyMentions(failuresOf(pairRows(SetPairCommand::Fault::redoForgetsSecond)),
        "redo did not give the state of the first push"));
}

TEST(CommandTable, CatchesAWrongLabelAndAChangeThatDidNotHappen)
{
    std::vector<Row> rows = pairRows(SetPairCommand::Fault::none);
    // The command still calls itself "Set pair", so the failure must show the label the row
    // expected.
    rows[0].label = u"Set both";
    EXPECT_TRUE(anyMentions(failuresOf(rows), "Set both"));

    // 1 and 2 are the defaults of Pair, so the push writes what is already there.
    rows = { { "set to the same values", [](Pair *p) { return std::make_unique<SetPairCommand>(p, 1, 2); }, u"Set pair",
        nullptr } };
    EXPECT_TRUE(anyMentions(failuresOf(rows), "the command changed nothing"));
    // The same row passes once it states that nothing changes.
    rows[0].unchanged = true;
    EXPECT_TRUE(failuresOf(rows).empty());
}

TEST(CommandTable, RefusedRowsMustLeaveNoStepAndOthersOne)
{
    Row refusing { "refuse", [](Pair *p) { return std::make_unique<RefusingPairCommand>(p, false); }, u"Set pair",
        nullptr, true, true };
    EXPECT_TRUE(failuresOf({ refusing }).empty());
    // The command still reports a refusal, but the row no longer expects one.
    refusing.refused = false;
    EXPECT_TRUE(anyMentions(failuresOf({ refusing }), "a refused command is no step"));

    std::vector<Row> rows = pairRows(SetPairCommand::Fault::none);
    // The opposite mismatch: the row expects a refusal from a command that does its work.
    rows[0].refused = true;
    EXPECT_TRUE(anyMentions(failuresOf(rows), "a refused command is no step"));

    Row changing { "refuse after changing", [](Pair *p) { return std::make_unique<RefusingPairCommand>(p, true); },
        u"Set pair", nullptr, true, true };
    EXPECT_TRUE(anyMentions(failuresOf({ changing }), "the row should change nothing"));
}

} // namespace
