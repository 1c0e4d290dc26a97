#include "app/timeline/timelineviewutils.h"
#include "timelinetestvalues.h"

#include <gtest/gtest.h>

#include <limits>

using namespace iw::app::timeline;
using iw::core::timeline::DateQualifier;

namespace {

constexpr int maxInt = std::numeric_limits<int>::max();
constexpr int minInt = std::numeric_limits<int>::min();

} // namespace

TEST(TimelineViewUtils, ColorSlots)
{
    const ColorSlots slots = buildColorSlots({ "A", "", "B", "A" }, 6, 5);
    EXPECT_EQ(slots.cells, (std::vector<ColorSlot> { { "A", 0, 0 }, { "B", 1, 0 } }));
    EXPECT_EQ(colorSlotForKey(slots, "B"), (ColorCell { 1, 0 }));
    EXPECT_EQ(colorSlotForKey(slots, ""), std::nullopt);
    EXPECT_EQ(colorSlotForKey(slots, "Z"), std::nullopt);

    QStringList many;
    for (int i = 0; i < 31; ++i)
        many.append(QStringLiteral("key %1").arg(i));
    const ColorSlots wrapped = buildColorSlots(many, 6, 5);
    EXPECT_EQ(colorSlotForKey(wrapped, "key 6"), (ColorCell { 0, 1 }));
    EXPECT_EQ(colorSlotForKey(wrapped, "key 29"), (ColorCell { 5, 4 }));
    EXPECT_EQ(colorSlotForKey(wrapped, "key 30"), (ColorCell { 0, 0 }));

    // Grid sizes below 1 count as 1: every key shares the one cell.
    const ColorSlots single = buildColorSlots({ "x", "y" }, 0, -2);
    EXPECT_EQ(single.cells, (std::vector<ColorSlot> { { "x", 0, 0 }, { "y", 0, 0 } }));
}

TEST(TimelineViewUtils, EventCaption)
{
    struct Case
    {
        const char *name;
        QString title;
        QString start;
        QString end;
        QString expected;
    };
    const Case cases[] = {
        { "name, start and end", " Siege ", " 1 May ", "3 May", QStringLiteral("Siege, 1 May \u2013 3 May") },
        { "blank title uses the fallback", "   ", "1 May", "", "(untitled) , 1 May" },
        { "equal start and end give two parts", "Siege", "1 May", " 1 May ", "Siege, 1 May" },
        { "empty start gives the name alone", "Siege", "  ", "3 May", "Siege" },
        { "case matters when comparing", "Siege", "may", "May", QStringLiteral("Siege, may \u2013 May") },
        { "placeholders in texts are not expanded", "%2", "%3", "%1", QStringLiteral("%2, %3 \u2013 %1") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(eventCaption(c.title, c.start, c.end, QStringLiteral("(untitled) ")), c.expected) << c.name;
}

TEST(TimelineViewUtils, QualifierExtent)
{
    struct Case
    {
        const char *name;
        DateQualifier qualifier;
        qint64 a;
        qint64 b;
        qint64 margin;
        QualifierExtent expected;
    };
    const Case cases[] = {
        { "circa", DateQualifier::circa, 200, 100, 10, { 90, 210, true, false, false } },
        { "before", DateQualifier::before, 200, 100, 10, { 90, 100, true, true, false } },
        { "after", DateQualifier::after, 200, 100, 10, { 200, 210, true, false, true } },
        { "during a span", DateQualifier::during, 100, 200, 10, { 100, 200, true, false, false } },
        { "during an instant spans the margin after it", DateQualifier::during, 100, 100, 10,
            { 100, 110, true, false, false } },
        { "exact", DateQualifier::exact, 200, 100, 10, { 100, 200, false, false, false } },
        { "negative margin counts as 0", DateQualifier::circa, 100, 200, -10, { 100, 200, true, false, false } },
        { "unknown qualifier counts as exact", DateQualifier(17), 100, 200, 10, { 100, 200, false, false, false } },
        { "widening saturates at the edges", DateQualifier::circa, minMinute + 1, maxMinute - 1, 10,
            { minMinute, maxMinute, true, false, false } },
        { "after saturates at the top", DateQualifier::after, 0, maxMinute - 1, 10,
            { maxMinute - 1, maxMinute, true, false, true } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(qualifierExtent(c.qualifier, c.a, c.b, c.margin), c.expected) << c.name;
}

TEST(TimelineViewUtils, AdjacentEvent)
{
    // Sorted by start, ties by id: 1 (start 5), 2 (start 10), 3 (start 10).
    const std::vector<EventSpan> spans = { { idOf(3), 10, 20 }, { idOf(1), 5, 6 }, { idOf(2), 10, 11 } };
    struct Case
    {
        const char *name;
        ContentId current;
        int direction;
        ContentId expected;
    };
    const Case cases[] = {
        { "forward", idOf(1), 1, idOf(2) },
        { "forward through a tie", idOf(2), 5, idOf(3) },
        { "backward", idOf(3), -1, idOf(2) },
        { "the last event stays", idOf(3), 1, idOf(3) },
        { "the first event stays", idOf(1), -1, idOf(1) },
        { "no selection forward goes to the first", ContentId(), 1, idOf(1) },
        { "no selection backward goes to the last", ContentId(), -1, idOf(3) },
        { "unknown selection counts as none", idOf(9), -2, idOf(3) },
        { "direction 0 gives null", idOf(1), 0, ContentId() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(adjacentEvent(spans, c.current, c.direction), c.expected) << c.name;
    EXPECT_TRUE(adjacentEvent({}, idOf(1), 1).isNull());
}

TEST(TimelineViewUtils, EventsOutsideRange)
{
    struct Case
    {
        const char *name;
        std::vector<EventSpan> spans;
        std::optional<int> expected;
    };
    // The range is [100, 200].
    const Case cases[] = {
        { "no events", {}, std::nullopt },
        { "all outside on both sides", { { idOf(1), 0, 99 }, { idOf(2), 201, 300 }, { idOf(3), 99, 50 } }, 3 },
        { "one touching the range", { { idOf(1), 0, 100 }, { idOf(2), 201, 300 } }, std::nullopt },
        { "one spanning the range", { { idOf(1), 300, 0 } }, std::nullopt },
        { "one inside", { { idOf(1), 0, 10 }, { idOf(2), 150, 150 } }, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(eventsOutsideRange(c.spans, 100, 200), c.expected) << c.name;
}

TEST(TimelineViewUtils, SnapToNearest)
{
    struct Case
    {
        const char *name;
        qint64 t;
        std::vector<qint64> candidates;
        qint64 maxDistance;
        qint64 expected;
    };
    const Case cases[] = {
        { "equally near resolves to the earlier", 100, { 110, 90 }, 10, 90 },
        { "out of reach keeps t", 100, { 110, 90 }, 9, 100 },
        { "nearest wins", 100, { 80, 97, 104 }, 50, 97 },
        { "maximum below 1 never snaps", 100, { 100, 101 }, 0, 100 },
        { "no candidates", 100, {}, 10, 100 },
        { "distances beyond 64 bits do not wrap", minMinute, { maxMinute, minMinute + 3 }, 5, minMinute + 3 },
        { "largest maximum still compares", maxMinute, { minMinute, 0 }, maxMinute, 0 },
        { "the far edge is out of reach", maxMinute, { minMinute }, maxMinute, maxMinute },
    };
    for (const Case &c : cases)
        EXPECT_EQ(snapToNearest(c.t, c.candidates, c.maxDistance), c.expected) << c.name;
}

TEST(TimelineViewUtils, PixelSpanNearRange)
{
    struct Case
    {
        const char *name;
        int a;
        int b;
        int margin;
        bool expected;
    };
    // The visible interval is [0, 100].
    const Case cases[] = {
        { "inside", 10, 20, 0, true },
        { "reversed and overlapping", 150, 50, 0, true },
        { "left within the margin", -30, -25, 25, true },
        { "left beyond the margin", -30, -26, 25, false },
        { "right within the margin", 125, 130, 25, true },
        { "right beyond the margin", 126, 130, 25, false },
        { "sums past the int range do not wrap", minInt, minInt + 1, maxInt, true },
    };
    for (const Case &c : cases)
        EXPECT_EQ(pixelSpanNearRange(c.a, c.b, 0, 100, c.margin), c.expected) << c.name;
    EXPECT_FALSE(pixelSpanNearRange(maxInt, maxInt, minInt, minInt + 1, maxInt));
}

TEST(TimelineViewUtils, AnyIdMatches)
{
    const std::vector<ContentId> ids = { idOf(1), idOf(2), idOf(3) };
    std::vector<ContentId> asked;
    EXPECT_TRUE(anyIdMatches(ids, [&](const ContentId &id) {
        asked.push_back(id);
        return id == idOf(2);
    }));
    EXPECT_EQ(asked, (std::vector<ContentId> { idOf(1), idOf(2) }));
    EXPECT_FALSE(anyIdMatches(ids, [](const ContentId &) { return false; }));
    EXPECT_FALSE(anyIdMatches(ids, {}));
    EXPECT_FALSE(anyIdMatches({}, [](const ContentId &) { return true; }));
}

TEST(TimelineViewUtils, ExportImageSize)
{
    struct Case
    {
        const char *name;
        qint64 span;
        double pixelsPerDay;
        int gutter;
        int laneCount;
        int maximum;
        QSize expected;
    };
    // Header 30, lanes 40 tall, extra 10, footer 20, minimum axis 200.
    const Case cases[] = {
        { "ten days at 50 pixels a day", 14'400, 50.0, 120, 3, 10'000, QSize(500 + 120, 3 * 40 + 60) },
        { "an empty span uses the minimum axis", 0, 50.0, 120, 3, 10'000, QSize(200 + 120, 180) },
        { "a short span widened to the minimum", 1440, 50.0, 120, 3, 10'000, QSize(200 + 120, 180) },
        { "a huge span is limited by the maximum less the gutter", 1'000'000'000, 50.0, 120, 3, 10'000,
            QSize(10'000, 180) },
        { "NaN scale uses the minimum axis", 14'400, std::numeric_limits<double>::quiet_NaN(), 120, 3, 10'000,
            QSize(320, 180) },
        { "infinite scale uses the minimum axis", 14'400, std::numeric_limits<double>::infinity(), 0, 3, 10'000,
            QSize(200, 180) },
        { "negative gutter and lane count count as 0", 14'400, 50.0, -50, -3, 10'000, QSize(500, 60) },
        { "height limited by the maximum", 14'400, 1.0, 0, 1'000, 900, QSize(200, 900) },
        { "lane heights summed in 64 bits", 14'400, 1.0, 0, maxInt, 5000, QSize(200, 5000) },
        { "the minimum axis wins over a small maximum", 14'400, 50.0, 120, 0, 100, QSize(320, 60) },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(computeExportImageSize(c.span, c.pixelsPerDay, c.gutter, 30, c.laneCount, 40, 10, 20, 200, c.maximum),
            c.expected)
            << c.name;
    }
    // Nothing to stack still gives an image one pixel tall.
    EXPECT_EQ(computeExportImageSize(0, 1.0, 0, 0, 0, 0, 0, 0, 0, 0).height(), 1);
}

TEST(TimelineViewUtils, SplitSpanAt)
{
    struct Case
    {
        const char *name;
        qint64 start;
        qint64 length;
        bool fromLimit;
        qint64 limit;
        SpanPart expected;
    };
    const Case cases[] = {
        { "before the limit", 100, 50, false, 120, { 100, 20 } },
        { "from the limit", 100, 50, true, 120, { 120, 30 } },
        { "limit beyond the end: longer than the span", 100, 50, false, 200, { 100, 100 } },
        { "limit beyond the end: empty part at the end", 100, 50, true, 200, { 150, 0 } },
        { "limit before the start: empty first part", 100, 50, false, 40, { 100, 0 } },
        { "limit before the start: not clipped", 100, 50, true, 40, { 40, 110 } },
        { "lengths saturate", minMinute, 10, false, maxMinute, { minMinute, maxMinute } },
        { "end saturates", maxMinute - 5, 50, true, 0, { 0, maxMinute } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitSpanAt(c.start, c.length, c.fromLimit, c.limit), c.expected) << c.name;
}
