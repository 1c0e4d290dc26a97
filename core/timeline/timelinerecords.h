#pragma once

#include "core/foundation/id.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstdint>
#include <optional>
#include <vector>

// The project-level timeline collections, shared by all timelines: plain
// values held by the Project and replaced only as whole values.
namespace iw::core::timeline {

using foundation::ContentId;

// A named background band over a stretch of story time.
struct TimelineEra
{
    QString name;
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0; // not checked against the start
    QString color; // "#RRGGBB"; empty for the view's default

    friend bool operator==(const TimelineEra &, const TimelineEra &) = default;
};

// A labelled vertical line at one instant.
struct TimelineMarker
{
    QString name;
    std::int64_t instant = 0;
    bool isNow = false; // stands for the story's present moment

    friend bool operator==(const TimelineMarker &, const TimelineMarker &) = default;
};

// A saved stretch of time the writer can return to.
struct TimelineBookmark
{
    QString name;
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;

    friend bool operator==(const TimelineBookmark &, const TimelineBookmark &) = default;
};

// The view-settings enumerations are stored by name; see the name functions
// below.
enum class TimelineColorBy : std::int32_t {
    none = 0,
    character = 1,
    location = 2,
    thread = 3,
    tag = 4,
    status = 5,
    goodBad = 6
};
enum class TimelineGroupBy : std::int32_t {
    none = 0,
    timeline = 1,
    character = 2,
    location = 3,
    thread = 4,
    pov = 5,
    tag = 6
};
enum class TimelineDensity : std::int32_t { comfortable = 0, compact = 1 };
// "auto" and "inline" are C++ keywords, hence automatic and inlined; the
// stored names stay "auto" and "inline".
enum class TimelineLabelPlacement : std::int32_t { automatic = 0, above = 1, below = 2, inlined = 3, hidden = 4 };
enum class TimelineLabelFormat : std::int32_t { titleOnly = 0, titleAndYear = 1, titleAndFullDate = 2 };
enum class TimelineSeriesShape : std::int32_t { line = 0, area = 1, stepped = 2 };

// Name functions give the name of value 0 for a value outside the
// enumeration; parse functions match exactly (case-sensitive, no trimming).
QString timelineColorByName(TimelineColorBy value);
std::optional<TimelineColorBy> timelineColorByFromName(QStringView name);
QString timelineGroupByName(TimelineGroupBy value);
std::optional<TimelineGroupBy> timelineGroupByFromName(QStringView name);
QString timelineDensityName(TimelineDensity value);
std::optional<TimelineDensity> timelineDensityFromName(QStringView name);
QString timelineLabelPlacementName(TimelineLabelPlacement value);
std::optional<TimelineLabelPlacement> timelineLabelPlacementFromName(QStringView name);
QString timelineLabelFormatName(TimelineLabelFormat value);
std::optional<TimelineLabelFormat> timelineLabelFormatFromName(QStringView name);
QString timelineSeriesShapeName(TimelineSeriesShape value);
std::optional<TimelineSeriesShape> timelineSeriesShapeFromName(QStringView name);

// One lane of one grouping. A single list holds the lanes of every grouping;
// for one grouping its entries, in list order, are its lanes in display order.
struct LaneArrangement
{
    TimelineGroupBy groupBy = TimelineGroupBy::timeline;
    QString label;
    bool hidden = false;
    bool collapsed = false;

    friend bool operator==(const LaneArrangement &, const LaneArrangement &) = default;
};

// One quantitative series lane; list order is display order.
struct SeriesArrangement
{
    QString label;
    bool hidden = false;
    bool collapsed = false;

    friend bool operator==(const SeriesArrangement &, const SeriesArrangement &) = default;
};

// How the timeline view draws. The defaults are those of a new project.
struct TimelineViewSettings
{
    TimelineColorBy colorBy = TimelineColorBy::none;
    TimelineGroupBy groupBy = TimelineGroupBy::timeline;
    TimelineDensity density = TimelineDensity::comfortable;
    int rowHeight = 0; // pixels; 0 means sized from the text
    int eventSize = 0; // bar thickness in pixels; 0 means the default
    bool showLabels = true;
    TimelineLabelPlacement labelPlacement = TimelineLabelPlacement::automatic;
    TimelineLabelFormat labelFormat = TimelineLabelFormat::titleOnly;
    bool showGridlines = true;
    bool showDensityStrip = true;
    bool showConflictMarks = true;
    bool ordinalMode = false; // order events by ordinal instead of time
    TimelineSeriesShape seriesShape = TimelineSeriesShape::line;
    std::vector<LaneArrangement> laneArrangements;
    std::vector<SeriesArrangement> seriesArrangements;

    friend bool operator==(const TimelineViewSettings &, const TimelineViewSettings &) = default;
};

// A named set of view settings the writer saved.
struct TimelineViewPreset
{
    QString name;
    TimelineViewSettings settings;

    friend bool operator==(const TimelineViewPreset &, const TimelineViewPreset &) = default;
};

enum class ContinuityComparison : std::int32_t {
    equals = 0,
    notEquals = 1,
    contains = 2,
    notContains = 3,
    lessThan = 4,
    lessOrEqual = 5,
    greaterThan = 6,
    greaterOrEqual = 7,
    isEmpty = 8,
    isNonEmpty = 9,
    oneOf = 10, // value holds the alternatives separated by "|"
};

// A value outside the enumeration gives "equals".
QString continuityComparisonName(ContinuityComparison comparison);
// The requirement as shown in conflict messages ("must be at most"); a value
// outside the enumeration gives "must be".
QString continuityComparisonPhrase(ContinuityComparison comparison);
// False only for isEmpty and isNonEmpty.
bool continuityComparisonNeedsValue(ContinuityComparison comparison);
// Forgiving: ignores case, "_", "-" and spaces ("not_equals" is notEquals).
std::optional<ContinuityComparison> continuityComparisonFromName(QStringView name);

// A fact about the world that the timeline validator checks: an entity's
// field must relate to a value, at one moment or at any time.
struct ContinuityRule
{
    QString id; // a UUID text without braces, given when the rule is made
    QString name;
    ContentId entityId;
    QString fieldKey;
    ContinuityComparison comparison = ContinuityComparison::equals;
    QString value;
    std::optional<std::int64_t> instant; // none: "at any time"

    friend bool operator==(const ContinuityRule &, const ContinuityRule &) = default;
};

} // namespace iw::core::timeline
