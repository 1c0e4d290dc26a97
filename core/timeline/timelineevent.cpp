#include "core/timeline/timelineevent.h"

#include "core/calendar/checkedmath.h"
#include "core/foundation/enumnames.h"

namespace iw::core::timeline {

namespace {

// Each table starts with the name a value outside it is written as.
constexpr foundation::EnumName<DateQualifier> kDateQualifierNames[] = {
    { DateQualifier::exact, u"exact" },
    { DateQualifier::circa, u"circa" },
    { DateQualifier::before, u"before" },
    { DateQualifier::after, u"after" },
    { DateQualifier::during, u"during" },
};

constexpr foundation::EnumName<ConstraintKind> kConstraintKindNames[] = {
    { ConstraintKind::after, u"after" },
    { ConstraintKind::before, u"before" },
    { ConstraintKind::during, u"during" },
};

} // namespace

QString dateQualifierName(DateQualifier qualifier)
{
    return foundation::enumNameOrFirst(kDateQualifierNames, qualifier);
}

std::optional<DateQualifier> dateQualifierFromName(QStringView name)
{
    return foundation::enumFromName(kDateQualifierNames, name);
}

QString constraintKindName(ConstraintKind kind)
{
    return foundation::enumNameOrFirst(kConstraintKindNames, kind);
}

std::optional<ConstraintKind> constraintKindFromName(QStringView name)
{
    return foundation::enumFromName(kConstraintKindNames, name);
}

TimelineEvent::TimelineEvent(ContentId id, ContentId timelineId, QString title)
    : ContentObject(id, content::ObjectKind::timeline_event), m_timelineId(timelineId), m_title(std::move(title))
{ }

std::int64_t TimelineEvent::endMinute() const
{
    // A start near the largest instant plus a long duration would otherwise
    // overflow.
    return calendar::checked::saturatingAdd(m_startMinute, m_durationMinutes);
}

TimelineEventFields TimelineEventFields::of(const TimelineEvent &event)
{
    TimelineEventFields fields;
    fields.timelineId = event.timelineId();
    fields.title = event.title();
    fields.startMinute = event.startMinute();
    fields.durationMinutes = event.durationMinutes();
    fields.ordinal = event.ordinal();
    fields.dateQualifier = event.dateQualifier();
    fields.participants = event.participants();
    fields.constraints = event.constraints();
    fields.locationId = event.locationId();
    fields.parentId = event.parentId();
    fields.collapsed = event.isCollapsed();
    fields.sceneIds = event.sceneIds();
    fields.description = event.description();
    fields.styleColor = event.styleColor();
    fields.styleLabel = event.styleLabel();
    fields.layer = event.layer();
    return fields;
}

void TimelineEventFields::applyTo(TimelineEvent &event, const TimelineEventFields &fields)
{
    event.setTimelineId(fields.timelineId);
    event.setTitle(fields.title);
    event.setStartMinute(fields.startMinute);
    event.setDurationMinutes(fields.durationMinutes);
    event.setOrdinal(fields.ordinal);
    event.setDateQualifier(fields.dateQualifier);
    event.setParticipants(fields.participants);
    event.setConstraints(fields.constraints);
    event.setLocationId(fields.locationId);
    event.setParentId(fields.parentId);
    event.setCollapsed(fields.collapsed);
    event.setSceneIds(fields.sceneIds);
    event.setDescription(fields.description);
    event.setStyleColor(fields.styleColor);
    event.setStyleLabel(fields.styleLabel);
    event.setLayer(fields.layer);
}

} // namespace iw::core::timeline
