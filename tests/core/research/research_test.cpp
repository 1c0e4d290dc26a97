#include "core/research/comment.h"
#include "core/research/researchcommands.h"
#include "core/research/source.h"
#include "core/undo/undostack.h"

#include <gtest/gtest.h>

using namespace iw::core;
using namespace Qt::StringLiterals;
using foundation::ContentId;
using research::Comment;
using research::Source;
using research::SourceType;

TEST(SourceType, NamesAndLabels)
{
    EXPECT_EQ(research::sourceTypeFromName(u"article-journal"), SourceType::articleJournal);
    EXPECT_EQ(research::sourceTypeFromName(u"paper-conference"), SourceType::paperConference);
    for (const char16_t *bad : { u"Article-Journal", u"article", u"", u" book" })
        EXPECT_FALSE(research::sourceTypeFromName(QStringView(bad)));
    EXPECT_EQ(research::sourceTypeLabel(SourceType::other), u"Other");
    EXPECT_EQ(research::sourceTypeLabel(SourceType::chapter), u"Book Chapter");
    EXPECT_TRUE(research::sourceTypeLabel(static_cast<SourceType>(11)).isEmpty());
    EXPECT_TRUE(research::sourceTypeName(static_cast<SourceType>(11)).isEmpty());
    for (int i = 0; i <= 10; ++i) {
        const auto type = static_cast<SourceType>(i);
        EXPECT_EQ(research::sourceTypeFromName(research::sourceTypeName(type)), type);
    }
}

TEST(Source, Fields)
{
    Source s(ContentId::create(), SourceType::book, u"Atlas"_s);
    EXPECT_EQ(s.kind(), content::ObjectKind::source);
    EXPECT_TRUE(s.citationKey().isEmpty());
    EXPECT_FALSE(s.hasField(u"author"));
    s.setField(u"author"_s, u"Ortelius"_s);
    s.setField(u"author"_s, u"A. Ortelius"_s);
    EXPECT_EQ(s.field(u"author"), u"A. Ortelius"_s);
    EXPECT_FALSE(s.field(u"Author"));
}

TEST(Comment, NewCommentDefaults)
{
    const QDateTime created = QDateTime::currentDateTimeUtc();
    const ContentId target = ContentId::create();
    Comment c(ContentId::create(), target, u"ed"_s, u"Tighten this."_s, created);
    EXPECT_EQ(c.kind(), content::ObjectKind::comment);
    EXPECT_EQ(c.targetId(), target);
    EXPECT_EQ(c.updatedAt(), created);
    EXPECT_TRUE(c.parentId().isNull());
    EXPECT_TRUE(c.anchor().isEmpty());
    EXPECT_FALSE(c.isResolved());
}

namespace {

struct SourceState
{
    SourceType type;
    QString title;
    QString key;
    std::map<QString, QString> fields;
    friend bool operator==(const SourceState &, const SourceState &) = default;
};

SourceState stateOf(const Source &s)
{
    return { s.sourceType(), s.title(), s.citationKey(), s.fields() };
}

struct CommentState
{
    ContentId target;
    QString body;
    QString anchor;
    bool resolved;
    QDateTime updated;
    friend bool operator==(const CommentState &, const CommentState &) = default;
};

CommentState stateOf(const Comment &c)
{
    return { c.targetId(), c.body(), c.anchor(), c.isResolved(), c.updatedAt() };
}

// Push, undo, redo, undo: compare the whole object each time.
template <typename Object> void roundTrip(Object &object, std::unique_ptr<undo::Command> command, const char *label)
{
    const auto before = stateOf(object);
    EXPECT_EQ(command->text(), QString::fromLatin1(label));
    undo::UndoStack stack;
    stack.push(std::move(command));
    const auto done = stateOf(object);
    EXPECT_NE(done, before) << label;
    stack.undo();
    EXPECT_EQ(stateOf(object), before) << label;
    stack.redo();
    EXPECT_EQ(stateOf(object), done) << label;
    stack.undo();
    EXPECT_EQ(stateOf(object), before) << label;
}

} // namespace

TEST(ResearchCommands, EditSourceReplacesTheWholeFieldsMap)
{
    Source s(ContentId::create(), SourceType::book, u"Atlas"_s);
    s.setCitationKey(u"ortelius1570"_s);
    s.setFields({ { u"author"_s, u"Ortelius"_s }, { u"year"_s, u"1570"_s } });
    auto edit = [&s] {
        return std::make_unique<research::SetSourceCommand>(
            &s, SourceType::report, u"Theatrum"_s, u"key"_s, std::map<QString, QString> { { u"year"_s, u"1571"_s } });
    };
    roundTrip(s, edit(), "Edit source");
    EXPECT_TRUE(s.hasField(u"author"));
    edit()->redo();
    EXPECT_FALSE(s.hasField(u"author"));
    EXPECT_EQ(s.sourceType(), SourceType::report);
}

TEST(ResearchCommands, ResolveAndReopenComment)
{
    const QDateTime created(QDate(2025, 3, 1), QTime(14, 5, 9, 120), Qt::UTC);
    Comment c(ContentId::create(), ContentId::create(), u"ed"_s, u"Tighten this."_s, created);
    roundTrip(c, std::make_unique<research::SetCommentCommand>(&c, c.body(), c.anchor(), true, created.addSecs(60)),
        "Edit comment");
    EXPECT_FALSE(c.isResolved());
    EXPECT_EQ(c.updatedAt(), created);
    roundTrip(
        c, std::make_unique<research::SetCommentCommand>(&c, u"New"_s, u"passage"_s, false, created), "Edit comment");
    roundTrip(c, std::make_unique<research::SetCommentTargetCommand>(&c, ContentId::create()), "Move comment");
}
