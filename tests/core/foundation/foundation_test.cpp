/*
 * Pins down the contracts of several small core types: ids, results with errors, object kinds,
 * object visibility, object links and the version string. Ids recur throughout, since objects are
 * built with them and links wrap their text form. Malformed input is expected to come back as a
 * null id, an empty optional or an empty string, while reading the wrong side of a result throws.
 */
#include "core/content/contentobject.h"
#include "core/content/objectkind.h"
#include "core/content/objectlink.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/foundation/version.h"

#include <gtest/gtest.h>

using namespace iw::core;
using foundation::CategoryId;
using foundation::ContentId;

TEST(Id, NullCreateAndTextForm)
{
    EXPECT_TRUE(ContentId().isNull());
    const ContentId id = ContentId::create();
    EXPECT_FALSE(id.isNull());
    const QString text = id.toString();
    // 32 hex digits plus 4 hyphens make 36; with braces it would be 38.
    EXPECT_EQ(text.size(), 36);
    EXPECT_EQ(text, text.toLower());
    EXPECT_FALSE(text.startsWith(u'{'));
    EXPECT_EQ(ContentId::fromString(text), id);
    // Parsing accepts the braced form even though printing leaves the braces out.
    EXPECT_EQ(ContentId::fromString(QString(u'{' + text + u'}')), id);
}

TEST(Id, MalformedTextGivesNull)
{
    const QString good = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    // After the empty and plain wrong texts come one digit too few, a final g that is not a hex
    // digit, and a leading space, which is not trimmed.
    const char *cases[] = { "", "not-a-uuid", "0f8fad5b-d9cb-469f-a165-70867728950",
        "0f8fad5b-d9cb-469f-a165-70867728950g", " 0f8fad5b-d9cb-469f-a165-70867728950e" };
    for (const char *text : cases)
        EXPECT_TRUE(ContentId::fromString(QString::fromLatin1(text)).isNull()) << text;
    EXPECT_FALSE(ContentId::fromString(good).isNull());
    // Upper case parses, but printing goes back to lower case, so text does not always round-trip
    // unchanged.
    EXPECT_EQ(ContentId::fromString(good.toUpper()).toString(), good);
}

// Sorts the same 200 ids once with their own operator and once by text. Both lists must match, so
// the comparison has to rank the parts of an id in the order the text prints them.
TEST(Id, OrderFollowsTextForm)
{
    std::vector<ContentId> ids;
    for (int i = 0; i < 200; ++i)
        ids.push_back(ContentId::create());
    std::vector<ContentId> byId = ids;
    std::sort(byId.begin(), byId.end());
    std::vector<ContentId> byText = ids;
    std::sort(byText.begin(), byText.end(),
        [](const ContentId &a, const ContentId &b) { return a.toString() < b.toString(); });
    EXPECT_EQ(byId, byText);
}

TEST(Id, FamiliesAreDistinctTypes)
{
    // Checked at compile time: an implicit conversion between the families stops the build instead
    // of failing a test at run time.
    static_assert(!std::is_convertible_v<ContentId, CategoryId>);
    static_assert(!std::is_convertible_v<CategoryId, ContentId>);
}

TEST(Result, ValueAndError)
{
    foundation::Result<int> good = 7;
    // ASSERT ends the test here, because the dereference below needs a result that holds a value.
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 7);
    EXPECT_THROW(good.error(), std::bad_variant_access);

    foundation::Result<int> bad = foundation::Error(QStringLiteral("It failed."));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.message(), QStringLiteral("It failed."));
    EXPECT_THROW(bad.value(), std::bad_variant_access);

    foundation::Result<void> none;
    EXPECT_TRUE(none.ok());
    foundation::Result<void> failed = foundation::Error(QStringLiteral("No."));
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.message(), QStringLiteral("No."));
}

// Callers tell failures apart by code, never by message text: the code has to
// survive the trip through a Result and take part in comparisons.
TEST(Result, ErrorCodeTravelsWithTheMessage)
{
    const QString message = QStringLiteral("The file changed on disk.");
    EXPECT_EQ(foundation::Error(message).code(), foundation::ErrorCode::unspecified);

    foundation::Result<int> value = foundation::Error(foundation::ErrorCode::conflict, message);
    ASSERT_FALSE(value.ok());
    EXPECT_EQ(value.code(), foundation::ErrorCode::conflict);
    EXPECT_EQ(value.message(), message);

    foundation::Result<void> none = foundation::Error(foundation::ErrorCode::notFound, message);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.code(), foundation::ErrorCode::notFound);

    EXPECT_EQ(value.error(), foundation::Error(foundation::ErrorCode::conflict, message));
    // Equality takes both parts. Here the messages match but the codes are conflict and
    // unspecified; on the next line the codes match and the messages differ.
    EXPECT_FALSE(value.error() == foundation::Error(message));
    EXPECT_FALSE(value.error() == foundation::Error(foundation::ErrorCode::conflict, QStringLiteral("Other.")));
}

TEST(ObjectKind, NamesRoundTrip)
{
    // The position in this list is the kind's numeric value, document being 0 and stat_block 14,
    // so reordering or inserting a kind in the middle breaks the test.
    const char *names[] = { "document", "entity", "spreadsheet", "chart", "map", "timeline", "timeline_event", "media",
        "source", "task", "canvas", "comment", "language", "random_table", "stat_block" };
    for (uint32_t value = 0; value < 15; ++value) {
        const auto kind = static_cast<content::ObjectKind>(value);
        EXPECT_EQ(content::objectKindName(kind), QString::fromLatin1(names[value]));
        EXPECT_EQ(content::objectKindFromName(QString::fromLatin1(names[value])), kind);
    }
    // 15 is the first value past the list. A new kind with that value fails here until the list
    // and the loop bound grow with it.
    EXPECT_EQ(content::objectKindName(static_cast<content::ObjectKind>(15)), QString());
    // Read as a signed int this is -1, which would slip past a check against the upper bound
    // alone.
    EXPECT_EQ(content::objectKindName(static_cast<content::ObjectKind>(0xFFFFFFFFu)), QString());
    EXPECT_EQ(content::objectKindFromName(u"stat_block"), content::ObjectKind::stat_block);
    for (const char *bad : { "Stat_Block", " document", "", "Document" })
        EXPECT_FALSE(content::objectKindFromName(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(ContentObject, VisibilityIsExactAndEmptyMeansAll)
{
    content::ContentObject object(ContentId::create(), content::ObjectKind::entity);
    // Without audiences the object is visible to every viewer asked about here, the empty name
    // included.
    EXPECT_TRUE(object.isVisibleTo(QString()));
    EXPECT_TRUE(object.isVisibleTo(QStringLiteral("Players")));
    object.setAudiences({ QStringLiteral("Players") });
    EXPECT_TRUE(object.isVisibleTo(QStringLiteral("Players")));
    EXPECT_FALSE(object.isVisibleTo(QStringLiteral("players")));
    // Once an audience is set, the empty name is no wildcard and matches nothing in the list.
    EXPECT_FALSE(object.isVisibleTo(QString()));
}

TEST(ObjectLink, PrintAndParse)
{
    const ContentId id = ContentId::fromString(u"0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(content::objectLink(id), QStringLiteral("inkwell://object/0f8fad5b-d9cb-469f-a165-70867728950e"));
    // A null id prints as no link at all, not as a link to an all-zero id.
    EXPECT_EQ(content::objectLink(ContentId()), QString());

    struct Case
    {
        const char *text;
        bool valid;
    } cases[] = {
        { "inkwell://object/0f8fad5b-d9cb-469f-a165-70867728950e", true },
        { "inkwell://object/{0f8fad5b-d9cb-469f-a165-70867728950e}", true },
        { "INKWELL://OBJECT/0f8fad5b-d9cb-469f-a165-70867728950e", false },
        { " inkwell://object/0f8fad5b-d9cb-469f-a165-70867728950e", false },
        { "inkwell://object/", false },
        { "inkwell://object/0f8fad5b", false },
        { "", false },
    };
    for (const Case &c : cases) {
        // A null id is the only sign of failure, so callers must test for it. Braces around the id
        // are accepted, but the prefix must match in exact case with nothing before it.
        const ContentId parsed = content::parseObjectLink(QString::fromLatin1(c.text));
        if (c.valid)
            EXPECT_EQ(parsed, id) << c.text;
        else
            EXPECT_TRUE(parsed.isNull()) << c.text;
    }
}

TEST(Version, ApplicationVersion)
{
    EXPECT_EQ(foundation::applicationVersion(), QStringLiteral("0.2.0"));
}
