#include "core/timeline/timelineevent.h"

#include "core/calendar/checkedmath.h"

namespace iw::core::timeline {

QString dateQualifierName(DateQualifier qualifier)
{
    switch (qualifier) {
    case DateQualifier::exact:
        break;
    case DateQualifier::circa:
        return QStringLiteral("circa");
    case DateQualifier::before:
        return QStringLiteral("before");
    case DateQualifier::after:
        return QStringLiteral("after");
    case DateQualifier::during:
        return QStringLiteral("during");
    }
    return QStringLiteral("exact");
}

std::optional<DateQualifier> dateQualifierFromName(QStringView name)
{
    for (DateQualifier q : { DateQualifier::exact, DateQualifier::circa, DateQualifier::before, DateQualifier::after,
             DateQualifier::during }) {
        if (name == dateQualifierName(q))
            return q;
    }
    return std::nullopt;
}

QString constraintKindName(ConstraintKind kind)
{
    switch (kind) {
    case ConstraintKind::after:
        break;
    case ConstraintKind::before:
        return QStringLiteral("before");
    case ConstraintKind::during:
        return QStringLiteral("during");
    }
    return QStringLiteral("after");
}

std::optional<ConstraintKind> constraintKindFromName(QStringView name)
{
    for (ConstraintKind k : { ConstraintKind::after, ConstraintKind::before, ConstraintKind::during }) {
        if (name == constraintKindName(k))
            return k;
    }
    return std::nullopt;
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
