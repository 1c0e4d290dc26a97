/*
 * Checks the defaults of the timeline records and the tables that turn their enumerations into
 * names and back. The tests are driven by rows that spell out the expected names, so renaming or
 * reordering an enumerator shows up as a failure. View enumerations are parsed exactly, while
 * continuity comparisons also accept looser spellings; in both cases naming an unknown number
 * falls back to the first entry and parsing an unknown text gives no value.
 */
#include "core/timeline/timelinerecords.h"

#include <gtest/gtest.h>

#include <functional>

using namespace iw::core::timeline;

TEST(TimelineRecords, DefaultViewSettings)
{
    const TimelineViewSettings v;
    EXPECT_EQ(v.groupBy, TimelineGroupBy::timeline);
    EXPECT_EQ(v.colorBy, TimelineColorBy::none);
    EXPECT_EQ(v.density, TimelineDensity::comfortable);
    EXPECT_EQ(v.rowHeight, 0);
    EXPECT_EQ(v.eventSize, 0);
    EXPECT_TRUE(v.showLabels);
    EXPECT_EQ(v.labelPlacement, TimelineLabelPlacement::automatic);
    EXPECT_EQ(v.labelFormat, TimelineLabelFormat::titleOnly);
    EXPECT_TRUE(v.showGridlines);
    EXPECT_TRUE(v.showDensityStrip);
    EXPECT_TRUE(v.showConflictMarks);
    EXPECT_FALSE(v.ordinalMode);
    EXPECT_EQ(v.seriesShape, TimelineSeriesShape::line);
    EXPECT_TRUE(v.laneArrangements.empty());
    EXPECT_TRUE(v.seriesArrangements.empty());
    EXPECT_FALSE(TimelineMarker().isNow);
    // The instant is optional because minute 0 is a valid instant and cannot double as "not set".
    EXPECT_FALSE(ContinuityRule().instant.has_value());
    EXPECT_EQ(ContinuityRule().comparison, ContinuityComparison::equals);
}

TEST(TimelineRecords, ViewEnumerationNames)
{
    // Describes one enumeration through plain ints, so that six unrelated enumeration types can go
    // through the same loop.
    struct Row
    {
        const char *name;
        int count;
        std::function<QString(int)> nameOf;
        std::function<std::optional<int>(QStringView)> parse;
        std::vector<const char *> names;
    };
    // Hides the enumeration type behind int. The type is taken from the optional that the parse
    // function returns; the call inside decltype is never run.
    const auto wrap = [](auto nameFn, auto parseFn) {
        using Enum = typename decltype(parseFn(QStringView()))::value_type;
        return std::pair<std::function<QString(int)>, std::function<std::optional<int>(QStringView)>>(
            [nameFn](int v) { return nameFn(static_cast<Enum>(v)); },
            [parseFn](QStringView t) -> std::optional<int> {
                // An empty result has to stay empty. Turning it into 0 would make a failed parse
                // look like the first enumerator.
                auto r = parseFn(t);
                return r ? std::optional<int>(static_cast<int>(*r)) : std::nullopt;
            });
    };
    const auto colorBy = wrap(timelineColorByName, timelineColorByFromName);
    const auto groupBy = wrap(timelineGroupByName, timelineGroupByFromName);
    const auto density = wrap(timelineDensityName, timelineDensityFromName);
    const auto placement = wrap(timelineLabelPlacementName, timelineLabelPlacementFromName);
    const auto format = wrap(timelineLabelFormatName, timelineLabelFormatFromName);
    const auto shape = wrap(timelineSeriesShapeName, timelineSeriesShapeFromName);
    // Each list is in enumerator order, since the position in it is used as the value: "thread" at
    // index 3 of colorBy must be number 3. The names "auto" and "inline" are C++ keywords, which
    // is why their enumerators are spelled automatic and inlined.
    const Row rows[] = {
        { "colorBy", 7, colorBy.first, colorBy.second,
            { "none", "character", "location", "thread", "tag", "status", "goodBad" } },
        { "groupBy", 7, groupBy.first, groupBy.second,
            { "none", "timeline", "character", "location", "thread", "pov", "tag" } },
        { "density", 2, density.first, density.second, { "comfortable", "compact" } },
        { "labelPlacement", 5, placement.first, placement.second, { "auto", "above", "below", "inline", "hidden" } },
        { "labelFormat", 3, format.first, format.second, { "titleOnly", "titleAndYear", "titleAndFullDate" } },
        { "seriesShape", 3, shape.first, shape.second, { "line", "area", "stepped" } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // An assertion rather than an expectation, because the loop below indexes the list up to
        // count and would read past the end of a shorter one.
        ASSERT_EQ(int(row.names.size()), row.count);
        for (int v = 0; v < row.count; ++v) {
            EXPECT_EQ(row.nameOf(v), QString::fromUtf8(row.names[std::size_t(v)]));
            // Compares an optional with an int. An empty optional equals no int, so a failed parse
            // cannot pass for value 0.
            EXPECT_EQ(row.parse(QString::fromUtf8(row.names[std::size_t(v)])), v);
        }
        // Out of the table: written as the name of value 0; parsing is exact.
        EXPECT_EQ(row.nameOf(row.count), QString::fromUtf8(row.names[0]));
        EXPECT_EQ(row.nameOf(-1), QString::fromUtf8(row.names[0]));
        // Uses the second name, "character" for colorBy, in capitals. It must be refused, not
        // folded to lower case.
        EXPECT_EQ(row.parse(QString::fromUtf8(row.names[1]).toUpper()), std::nullopt);
        EXPECT_EQ(row.parse(u""), std::nullopt);
    }
}

TEST(TimelineRecords, ContinuityComparisonTables)
{
    struct Row
    {
        ContinuityComparison value;
        const char *name;
        const char *phrase;
        bool needsValue;
    };
    // Only isEmpty and isNonEmpty do without a value, as they look at the field alone. Their
    // phrases are complete, while the others expect the value to follow, as in "must be at most"
    // and then a number.
    const Row rows[] = {
        { ContinuityComparison::equals, "equals", "must be", true },
        { ContinuityComparison::notEquals, "notEquals", "must not be", true },
        { ContinuityComparison::contains, "contains", "must contain", true },
        { ContinuityComparison::notContains, "notContains", "must not contain", true },
        { ContinuityComparison::lessThan, "lessThan", "must be less than", true },
        { ContinuityComparison::lessOrEqual, "lessOrEqual", "must be at most", true },
        { ContinuityComparison::greaterThan, "greaterThan", "must be greater than", true },
        { ContinuityComparison::greaterOrEqual, "greaterOrEqual", "must be at least", true },
        { ContinuityComparison::isEmpty, "isEmpty", "must be empty", false },
        { ContinuityComparison::isNonEmpty, "isNonEmpty", "must be non-empty", false },
        { ContinuityComparison::oneOf, "oneOf", "must be one of", true },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(continuityComparisonName(row.value), QString::fromUtf8(row.name));
        EXPECT_EQ(continuityComparisonPhrase(row.value), QString::fromUtf8(row.phrase));
        EXPECT_EQ(continuityComparisonNeedsValue(row.value), row.needsValue);
        EXPECT_EQ(continuityComparisonFromName(QString::fromUtf8(row.name)), row.value);
    }
    // The table has eleven rows, and 11 and -3 match none of them. Name, phrase and need for a
    // value all fall back to those of equals, so the three stay consistent with each other.
    const auto outside = static_cast<ContinuityComparison>(11);
    EXPECT_EQ(continuityComparisonName(outside), QStringLiteral("equals"));
    EXPECT_EQ(continuityComparisonPhrase(outside), QStringLiteral("must be"));
    EXPECT_TRUE(continuityComparisonNeedsValue(outside));
    EXPECT_EQ(continuityComparisonName(static_cast<ContinuityComparison>(-3)), QStringLiteral("equals"));
}

// Upper and lower case, underscores, hyphens and spaces make no difference here, so "Not-Equals"
// and "not_equals" both match notEquals. Apart from these the whole name must be there.
TEST(TimelineRecords, ContinuityComparisonFromLooseNames)
{
    struct Row
    {
        const char *text;
        std::optional<ContinuityComparison> result;
    };
    // The last four rows mark the limits: "equal" lacks its final letter, "!" is not an ignored
    // separator, "below" is no synonym for lessThan, and an empty text matches nothing.
    const Row rows[] = {
        { "not_equals", ContinuityComparison::notEquals },
        { "Not-Equals", ContinuityComparison::notEquals },
        { "less than", ContinuityComparison::lessThan },
        { "LESS-than", ContinuityComparison::lessThan },
        { "ONEOF", ContinuityComparison::oneOf },
        { "greater_or_equal", ContinuityComparison::greaterOrEqual },
        { "is empty", ContinuityComparison::isEmpty },
        { "equal", std::nullopt },
        { "not equals!", std::nullopt },
        { "below", std::nullopt },
        { "", std::nullopt },
    };
    for (const Row &row : rows)
        EXPECT_EQ(continuityComparisonFromName(QString::fromUtf8(row.text)), row.result) << row.text;
}
