/*
 * Checks the JSON form of sources and comments in two ways. Objects are written, passed through
 * throughJsonText and read back to compare, with the exact key set pinned down; hand-written JSON
 * with missing or mistyped values must still yield an object with fallbacks. Ids are given to the
 * readers separately, since they are not among the written keys.
 */
#include "app/persistence/researchformat.h"

#include "support/json.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

using namespace iw::app::persistence;
using namespace iw::core;
using namespace Qt::StringLiterals;
using foundation::ContentId;
using research::Comment;
using research::Source;
using research::SourceType;

namespace {

using iw::test::throughJsonText;

// The writer fills an object passed to it, so this wrapper lets a test get the result as a value.
template <typename T, typename Writer> QJsonObject writtenResearch(const T &object, Writer write)
{
    QJsonObject json;
    write(object, json);
    return throughJsonText(json);
}

using iw::test::parseJsonObject;

// Leaves out the comment's own id, which the caller hands to readComment itself.
void expectSameComment(const Comment &a, const Comment &b)
{
    EXPECT_EQ(a.targetId(), b.targetId());
    EXPECT_EQ(a.parentId(), b.parentId());
    EXPECT_EQ(a.anchor(), b.anchor());
    EXPECT_EQ(a.author(), b.author());
    EXPECT_EQ(a.body(), b.body());
    EXPECT_EQ(a.createdAt(), b.createdAt());
    EXPECT_EQ(a.updatedAt(), b.updatedAt());
    EXPECT_EQ(a.isResolved(), b.isResolved());
}

} // namespace

TEST(SourceFormat, RoundTrip)
{
    Source s(ContentId::create(), SourceType::paperConference, u"On Maps"_s);
    QJsonObject json = writtenResearch(s, writeSource);
    // keys() comes back sorted, so the list is alphabetical, and any key added to or dropped from
    // the format fails here.
    EXPECT_EQ(json.keys(), (QStringList { u"citationKey"_s, u"fields"_s, u"sourceType"_s, u"title"_s }));
    EXPECT_EQ(json.value(u"sourceType").toString(), u"paper-conference");
    EXPECT_TRUE(json.value(u"fields").toObject().isEmpty());
    auto back = readSource(s.id(), json);
    EXPECT_EQ(back->sourceType(), s.sourceType());
    EXPECT_EQ(back->title(), s.title());

    s.setCitationKey(u"kim2020"_s);
    s.setFields({ { u"author"_s, u"Kim"_s }, { u"year"_s, u"2020"_s } });
    back = readSource(s.id(), writtenResearch(s, writeSource));
    EXPECT_EQ(back->citationKey(), u"kim2020");
    EXPECT_EQ(back->fields(), s.fields());
}

TEST(SourceFormat, LenientReading)
{
    // A type name in the wrong case, a missing one and a number all fall back to other.
    for (const char *json : { R"({"sourceType": "Book"})", R"({})", R"({"sourceType": 3})" })
        EXPECT_EQ(readSource(ContentId::create(), parseJsonObject(json))->sourceType(), SourceType::other) << json;
    auto s = readSource(
        ContentId::create(), parseJsonObject(R"({"fields": {"year": 1999, "place": "Oslo"}, "title": 4})"));
    // The numeric year reads as empty, while the valid field beside it is kept.
    EXPECT_EQ(s->field(u"year"), QString());
    EXPECT_EQ(s->field(u"place"), u"Oslo"_s);
    EXPECT_TRUE(s->title().isEmpty());
}

TEST(CommentFormat, ThreadRoundTrip)
{
    // The 120 milliseconds are there so that a format dropping fractions of a second would fail.
    const QDateTime created(QDate(2025, 3, 1), QTime(14, 5, 9, 120), Qt::UTC);
    Comment first(ContentId::create(), ContentId::create(), u"ed"_s, u"Tighten *this*."_s, created);
    QJsonObject json = writtenResearch(first, writeComment);
    EXPECT_EQ(json.keys(),
        (QStringList { u"anchor"_s, u"author"_s, u"body"_s, u"createdAt"_s, u"parentId"_s, u"resolved"_s, u"targetId"_s,
            u"updatedAt"_s }));
    EXPECT_EQ(json.value(u"parentId").toString(), QString());
    EXPECT_EQ(json.value(u"createdAt").toString(), u"2025-03-01T14:05:09.120Z");
    expectSameComment(*readComment(first.id(), json), first);

    // The reply sets what the first comment left at its default. Its two times, one and two hours
    // after created, differ so that swapping them would show.
    Comment reply(ContentId::create(), first.targetId(), u"me"_s, u"Done."_s, created.addSecs(3600));
    reply.setParentId(first.id());
    reply.setAnchor(u"the passage"_s);
    reply.setResolved(true);
    reply.setUpdatedAt(created.addSecs(7200));
    json = writtenResearch(reply, writeComment);
    EXPECT_EQ(json.value(u"parentId").toString(), first.id().toString());
    expectSameComment(*readComment(reply.id(), json), reply);
}

TEST(CommentFormat, LenientReading)
{
    // 15:05 at +01:00 is 14:05 UTC. The other values are an unreadable date, a string in place of
    // a boolean and a malformed id.
    auto c = readComment(
        ContentId::create(), parseJsonObject(R"({"createdAt": "2025-03-01T15:05:09.120+01:00", "updatedAt": "yesterday",
                                   "resolved": "true", "targetId": "junk"})"));
    EXPECT_EQ(c->createdAt(), QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 120), Qt::UTC)); // same moment
    // An unreadable update time takes the creation time.
    EXPECT_EQ(c->updatedAt(), c->createdAt());
    EXPECT_FALSE(c->isResolved());
    EXPECT_TRUE(c->targetId().isNull());

    c = readComment(ContentId::create(), parseJsonObject(R"({"body": "no dates"})"));
    EXPECT_FALSE(c->createdAt().isValid());
    // With neither date given, the fallback copies an invalid time, so both stay invalid.
    EXPECT_EQ(c->updatedAt(), c->createdAt());
    const QJsonObject json = writtenResearch(*c, writeComment);
    EXPECT_EQ(json.value(u"createdAt").toString(), QString());
    EXPECT_EQ(json.value(u"updatedAt").toString(), QString());
    // toString() also gives an empty string for a null or missing value, so the type check is what
    // proves an invalid date is written as a string.
    EXPECT_EQ(json.value(u"createdAt").type(), QJsonValue::String);
}
