/*
 * Pins down how events and timelines behave as plain values: what a new object reports, how the
 * end instant follows from start and duration, how enumeration values turn into names and back,
 * and how a field record is copied into an event and out again. Each test builds its own objects
 * and needs no project, so the tests share no state and can run in any order.
 */
#include "core/timeline/timeline.h"
#include "core/timeline/timelineevent.h"

#include <gtest/gtest.h>

#include <limits>

using namespace iw::core;
using namespace iw::core::timeline;

TEST(TimelineEvent, NewEventDefaults)
{
    const ContentId id = ContentId::create();
    const ContentId timelineId = ContentId::create();
    const TimelineEvent event(id, timelineId, QStringLiteral("Birth"));
    EXPECT_EQ(event.kind(), content::ObjectKind::timeline_event);
    EXPECT_EQ(event.id(), id);
    EXPECT_EQ(event.timelineId(), timelineId);
    EXPECT_EQ(event.title(), QStringLiteral("Birth"));
    EXPECT_EQ(event.startMinute(), 0);
    EXPECT_EQ(event.durationMinutes(), 0);
    EXPECT_EQ(event.endMinute(), 0);
    EXPECT_EQ(event.ordinal(), 0);
    EXPECT_EQ(event.dateQualifier(), DateQualifier::exact);
    EXPECT_TRUE(event.parentId().isNull());
    EXPECT_TRUE(event.locationId().isNull());
    EXPECT_FALSE(event.isCollapsed());
    EXPECT_TRUE(event.participants().empty());
    EXPECT_TRUE(event.constraints().empty());
    EXPECT_TRUE(event.sceneIds().empty());
    EXPECT_TRUE(event.description().isEmpty());
    EXPECT_TRUE(event.styleColor().isEmpty());
    EXPECT_TRUE(event.styleLabel().isEmpty());
    EXPECT_TRUE(event.layer().isEmpty());

    // A default record with just the timeline and title filled in must equal the record of a new
    // event. This ties the defaults of the two types together: changing one without the other
    // fails here.
    TimelineEventFields expected;
    expected.timelineId = timelineId;
    expected.title = QStringLiteral("Birth");
    EXPECT_EQ(TimelineEventFields::of(event), expected);

    const Timeline timeline(timelineId, QStringLiteral("Main"));
    EXPECT_EQ(timeline.kind(), content::ObjectKind::timeline);
    EXPECT_EQ(timeline.title(), QStringLiteral("Main"));
    EXPECT_TRUE(timeline.description().isEmpty());
    EXPECT_EQ(timeline.sortIndex(), 0);
}

TEST(TimelineEvent, DurationIsNeverNegativeAndEndSaturates)
{
    // A null timeline id and an empty title are accepted by the constructor; only the minutes
    // matter in this test.
    TimelineEvent event(ContentId::create(), ContentId(), QString());
    event.setStartMinute(-500);
    event.setDurationMinutes(-30);
    EXPECT_EQ(event.durationMinutes(), 0);
    EXPECT_EQ(event.endMinute(), -500);
    event.setDurationMinutes(90);
    // Starts before minute 0 are ordinary values: -500 + 90 = -410.
    EXPECT_EQ(event.endMinute(), -410);
    // The smallest 64-bit value has no positive counterpart, so a setter that negated its input
    // instead of clamping it to 0 would overflow here.
    event.setDurationMinutes(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(event.durationMinutes(), 0);

    // A start near the last instant with a long duration must not wrap round.
    event.setStartMinute(std::numeric_limits<std::int64_t>::max() - 10);
    event.setDurationMinutes(std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(event.endMinute(), std::numeric_limits<std::int64_t>::max());
    event.setStartMinute(std::numeric_limits<std::int64_t>::min());
    // The smallest start plus the largest duration is exactly -1. The sum fits, so a long duration
    // alone must not make the end saturate.
    EXPECT_EQ(event.endMinute(), -1);
}

TEST(TimelineEvent, QualifierAndConstraintNames)
{
    struct Row
    {
        DateQualifier value;
        const char *name;
    };
    for (const Row &row : { Row { DateQualifier::exact, "exact" }, Row { DateQualifier::circa, "circa" },
             Row { DateQualifier::before, "before" }, Row { DateQualifier::after, "after" },
             Row { DateQualifier::during, "during" } }) {
        EXPECT_EQ(dateQualifierName(row.value), QString::fromUtf8(row.name));
        EXPECT_EQ(dateQualifierFromName(QString::fromUtf8(row.name)), row.value);
    }
    // Parsing is exact: a capital letter, a leading space or an empty text gives no value rather
    // than a default.
    EXPECT_EQ(dateQualifierFromName(u"Circa"), std::nullopt);
    EXPECT_EQ(dateQualifierFromName(u" circa"), std::nullopt);
    EXPECT_EQ(dateQualifierFromName(u""), std::nullopt);
    // Naming has a fallback where parsing has none: a number outside the enumeration is written as
    // "exact", so the written name can always be parsed again.
    EXPECT_EQ(dateQualifierName(static_cast<DateQualifier>(7)), QStringLiteral("exact"));
    EXPECT_EQ(dateQualifierName(static_cast<DateQualifier>(-1)), QStringLiteral("exact"));

    EXPECT_EQ(constraintKindName(ConstraintKind::after), QStringLiteral("after"));
    EXPECT_EQ(constraintKindName(ConstraintKind::before), QStringLiteral("before"));
    EXPECT_EQ(constraintKindName(ConstraintKind::during), QStringLiteral("during"));
    EXPECT_EQ(constraintKindFromName(u"during"), ConstraintKind::during);
    EXPECT_EQ(constraintKindFromName(u"Before"), std::nullopt);
    // The same fallback holds for constraints, with "after" as the name used for an unknown
    // number.
    EXPECT_EQ(constraintKindName(static_cast<ConstraintKind>(9)), QStringLiteral("after"));
}

// applyTo goes through the setters, so a negative duration in a record is
// still stored as 0, and of() copies every field back out.
TEST(TimelineEvent, FieldsRoundTripThroughTheEvent)
{
    TimelineEventFields fields;
    fields.timelineId = ContentId::create();
    fields.title = QStringLiteral("Flood");
    fields.startMinute = -99;
    fields.durationMinutes = -5;
    fields.ordinal = 4;
    fields.dateQualifier = DateQualifier::during;
    fields.participants = { ContentId::create(), ContentId::create() };
    // The ids belong to no existing object. Copying a record needs no project, so nothing has to
    // resolve them.
    fields.constraints = { { ContentId::create(), ConstraintKind::before } };
    fields.locationId = ContentId::create();
    fields.parentId = ContentId::create();
    fields.collapsed = true;
    fields.sceneIds = { ContentId::create() };
    fields.description = QStringLiteral("Water");
    fields.styleColor = QStringLiteral("blue");
    fields.styleLabel = QStringLiteral("wet");
    fields.layer = QStringLiteral("Nature");

    // Timeline id and title start out null and empty, so both must come from the record for the
    // comparison below to hold.
    TimelineEvent event(ContentId::create(), ContentId(), QString());
    TimelineEventFields::applyTo(event, fields);
    // Apart from the duration, which goes from -5 to 0, the whole record has to match. A field
    // that either direction forgot would come back as its default and fail.
    TimelineEventFields expected = fields;
    expected.durationMinutes = 0;
    EXPECT_EQ(TimelineEventFields::of(event), expected);
}
