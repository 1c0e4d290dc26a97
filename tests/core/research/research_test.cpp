/*
 * Checks the fixed names and labels of source types, the field store of a source and the starting
 * state of a comment. The three tests are independent and build their objects on the spot.
 */
#include "core/research/comment.h"
#include "core/research/source.h"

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
    // Names have to match exactly: upper case, a shortened name, a leading space or an empty
    // string give no type.
    for (const char16_t *bad : { u"Article-Journal", u"article", u"", u" book" })
        EXPECT_FALSE(research::sourceTypeFromName(QStringView(bad)));
    EXPECT_EQ(research::sourceTypeLabel(SourceType::other), u"Other");
    EXPECT_EQ(research::sourceTypeLabel(SourceType::chapter), u"Book Chapter");
    EXPECT_TRUE(research::sourceTypeLabel(static_cast<SourceType>(11)).isEmpty());
    EXPECT_TRUE(research::sourceTypeName(static_cast<SourceType>(11)).isEmpty());
    // Relies on the types being numbered 0 to 10 without gaps, with 11 above as the first invalid
    // value. A new type moves both numbers.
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
    // Field names are case-sensitive, so the value set under author is not found here.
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
