#pragma once

#include "core/content/contentobject.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace iw::core::timeline {

using foundation::ContentId;

// How certain an event's date is. Stored by name.
enum class DateQualifier : std::int32_t {
    exact = 0,
    circa = 1,
    before = 2,
    after = 3,
    during = 4,
};

// "This event is <kind> the other one." Stored by name.
enum class ConstraintKind : std::int32_t {
    after = 0, // starts after the other
    before = 1, // ends before the other
    during = 2, // happens during the other
};

// A value outside the enumeration gives "exact".
QString dateQualifierName(DateQualifier qualifier);
// Exact, case-sensitive match; no trimming.
std::optional<DateQualifier> dateQualifierFromName(QStringView name);
// A value outside the enumeration gives "after".
QString constraintKindName(ConstraintKind kind);
std::optional<ConstraintKind> constraintKindFromName(QStringView name);

struct EventConstraint
{
    ContentId otherId;
    ConstraintKind kind = ConstraintKind::after;

    friend bool operator==(const EventConstraint &, const EventConstraint &) = default;
};

// Something that happens on a timeline, on the project's minute scale.
// Nothing is checked against the rest of the project: the timeline, parent,
// participants, location and scenes may name objects that no longer exist.
class TimelineEvent : public content::ContentObject
{
public:
    TimelineEvent(ContentId id, ContentId timelineId, QString title);

    ContentId timelineId() const { return m_timelineId; }
    void setTimelineId(ContentId id) { replace(m_timelineId, id); }

    const QString &title() const { return m_title; }
    void setTitle(QString title) { replace(m_title, std::move(title)); }

    std::int64_t startMinute() const { return m_startMinute; }
    void setStartMinute(std::int64_t minute) { replace(m_startMinute, minute); }

    // Never negative: 0 is a point event.
    std::int64_t durationMinutes() const { return m_durationMinutes; }
    // A negative duration is stored as 0.
    void setDurationMinutes(std::int64_t minutes) { replace(m_durationMinutes, minutes < 0 ? 0 : minutes); }

    // start + duration, pinned to the largest instant instead of wrapping.
    std::int64_t endMinute() const;

    // Place in sequence order, for timelines shown without dates.
    int ordinal() const { return m_ordinal; }
    void setOrdinal(int ordinal) { replace(m_ordinal, ordinal); }

    DateQualifier dateQualifier() const { return m_dateQualifier; }
    void setDateQualifier(DateQualifier qualifier) { replace(m_dateQualifier, qualifier); }

    // The event this one is nested under; null for a top-level event.
    ContentId parentId() const { return m_parentId; }
    void setParentId(ContentId id) { replace(m_parentId, id); }

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed) { replace(m_collapsed, collapsed); }

    // Entities taking part, in the order given.
    const std::vector<ContentId> &participants() const { return m_participants; }
    void setParticipants(std::vector<ContentId> ids) { replace(m_participants, std::move(ids)); }

    const std::vector<EventConstraint> &constraints() const { return m_constraints; }
    void setConstraints(std::vector<EventConstraint> constraints) { replace(m_constraints, std::move(constraints)); }

    // The entity where the event takes place; null for none.
    ContentId locationId() const { return m_locationId; }
    void setLocationId(ContentId id) { replace(m_locationId, id); }

    // Manuscript documents that show the event.
    const std::vector<ContentId> &sceneIds() const { return m_sceneIds; }
    void setSceneIds(std::vector<ContentId> ids) { replace(m_sceneIds, std::move(ids)); }

    const QString &description() const { return m_description; }
    void setDescription(QString description) { replace(m_description, std::move(description)); }

    // A colour text; empty means the view's own colouring.
    const QString &styleColor() const { return m_styleColor; }
    void setStyleColor(QString color) { replace(m_styleColor, std::move(color)); }

    const QString &styleLabel() const { return m_styleLabel; }
    void setStyleLabel(QString label) { replace(m_styleLabel, std::move(label)); }

    // Empty means no layer.
    const QString &layer() const { return m_layer; }
    void setLayer(QString layer) { replace(m_layer, std::move(layer)); }

private:
    ContentId m_timelineId;
    QString m_title;
    std::int64_t m_startMinute = 0;
    std::int64_t m_durationMinutes = 0;
    int m_ordinal = 0;
    DateQualifier m_dateQualifier = DateQualifier::exact;
    ContentId m_parentId;
    bool m_collapsed = false;
    std::vector<ContentId> m_participants;
    std::vector<EventConstraint> m_constraints;
    ContentId m_locationId;
    std::vector<ContentId> m_sceneIds;
    QString m_description;
    QString m_styleColor;
    QString m_styleLabel;
    QString m_layer;
};

// Every editable field of an event, so an editor can change any of them and
// push one command.
struct TimelineEventFields
{
    ContentId timelineId;
    QString title;
    std::int64_t startMinute = 0;
    std::int64_t durationMinutes = 0;
    int ordinal = 0;
    DateQualifier dateQualifier = DateQualifier::exact;
    std::vector<ContentId> participants;
    std::vector<EventConstraint> constraints;
    ContentId locationId;
    ContentId parentId;
    bool collapsed = false;
    std::vector<ContentId> sceneIds;
    QString description;
    QString styleColor;
    QString styleLabel;
    QString layer;

    static TimelineEventFields of(const TimelineEvent &event);
    // Through the event's setters, so a negative duration becomes 0.
    static void applyTo(TimelineEvent &event, const TimelineEventFields &fields);

    friend bool operator==(const TimelineEventFields &, const TimelineEventFields &) = default;
};

} // namespace iw::core::timeline
