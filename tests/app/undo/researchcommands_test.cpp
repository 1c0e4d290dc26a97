/*
 * Tests the commands that edit a research source and a comment, each with its own starting object
 * and table. The source command replaces every field at once, and the comment command takes body,
 * anchor, resolved state and update time together, so a row that alters one of these passes the
 * others on. A separate command changes the comment's target.
 */
#include "core/research/comment.h"
#include "core/research/researchcommands.h"
#include "core/research/source.h"
#include "support/commandtable.h"
#include "undo/objectbytes.h"

#include <gtest/gtest.h>

using namespace iw::core;
using namespace Qt::StringLiterals;
using foundation::ContentId;
using research::Comment;
using research::Source;
using research::SourceType;

namespace {

std::unique_ptr<Source> atlas()
{
    auto s = std::make_unique<Source>(ContentId::create(), SourceType::book, u"Atlas"_s);
    s->setCitationKey(u"ortelius1570"_s);
    // Two fields, so that a new map holding just year shows whether author is dropped or merged
    // in.
    s->setFields({ { u"author"_s, u"Ortelius"_s }, { u"year"_s, u"1570"_s } });
    return s;
}

// A fixed moment with milliseconds, shared by the fixture and the checks, so the expected times
// don't hang on the clock: a resolve 60 seconds later gives 14:06:09.120 UTC.
const QDateTime kCommentCreated(QDate(2025, 3, 1), QTime(14, 5, 9, 120), Qt::UTC);

std::unique_ptr<Comment> editorsNote()
{
    return std::make_unique<Comment>(
        ContentId::create(), ContentId::create(), u"ed"_s, u"Tighten this."_s, kCommentCreated);
}

} // namespace

TEST(ResearchCommands, EditSourceReplacesTheWholeFieldsMap)
{
    const std::vector<iw::test::CommandRow<Source>> rows = {
        { "every field",
            [](Source *s) {
                return std::make_unique<research::SetSourceCommand>(s, SourceType::report, u"Theatrum"_s, u"key"_s,
                    std::map<QString, QString> { { u"year"_s, u"1571"_s } });
            },
            u"Edit source",
            [](const Source &s) {
                EXPECT_FALSE(s.hasField(u"author"));
                EXPECT_EQ(s.sourceType(), SourceType::report);
                EXPECT_EQ(s.citationKey(), u"key");
            } },
    };
    iw::test::runCommandTable(rows, atlas, iw::test::objectFileBytes);
}

TEST(ResearchCommands, ResolveAndReopenComment)
{
    // The move row has no check: its target id is drawn inside the lambda, so there is no known
    // value to compare with.
    const std::vector<iw::test::CommandRow<Comment>> rows = {
        { "resolve",
            [](Comment *c) {
                return std::make_unique<research::SetCommentCommand>(
                    c, c->body(), c->anchor(), true, kCommentCreated.addSecs(60));
            },
            u"Edit comment",
            [](const Comment &c) {
                EXPECT_TRUE(c.isResolved());
                EXPECT_EQ(c.updatedAt(), kCommentCreated.addSecs(60));
            } },
        { "body and anchor",
            [](Comment *c) {
                return std::make_unique<research::SetCommentCommand>(c, u"New"_s, u"passage"_s, false, kCommentCreated);
            },
            u"Edit comment",
            [](const Comment &c) {
                EXPECT_EQ(c.body(), u"New");
                EXPECT_EQ(c.anchor(), u"passage");
            } },
        { "move",
            [](Comment *c) { return std::make_unique<research::SetCommentTargetCommand>(c, ContentId::create()); },
            u"Move comment", nullptr },
    };
    iw::test::runCommandTable(rows, editorsNote, iw::test::objectFileBytes);
}
