/*
 * Converts the timeline enumerations to and from the text they are stored as, with one table per
 * enumeration. The name functions look a value up and fall back to the table's first row, while
 * the parse functions return an empty optional for text they do not know, so the caller can tell
 * bad text from a real choice. Continuity comparisons also carry a phrase for messages, and their
 * parser compares loosely instead of exactly.
 */
#include "core/timeline/timelinerecords.h"

#include "core/foundation/enumnames.h"

namespace iw::core::timeline {

namespace {

// Each table starts with the name a value outside it is written as.
constexpr foundation::EnumName<TimelineColorBy> kColorByNames[] = {
    { TimelineColorBy::none, u"none" },
    { TimelineColorBy::character, u"character" },
    { TimelineColorBy::location, u"location" },
    { TimelineColorBy::thread, u"thread" },
    { TimelineColorBy::tag, u"tag" },
    { TimelineColorBy::status, u"status" },
    { TimelineColorBy::goodBad, u"goodBad" },
};

// An unknown value is written as "none", which is not the grouping a new project starts with
// (timeline). The texts are what gets stored, so changing one makes text stored earlier fail to
// parse.
constexpr foundation::EnumName<TimelineGroupBy> kGroupByNames[] = {
    { TimelineGroupBy::none, u"none" },
    { TimelineGroupBy::timeline, u"timeline" },
    { TimelineGroupBy::character, u"character" },
    { TimelineGroupBy::location, u"location" },
    { TimelineGroupBy::thread, u"thread" },
    { TimelineGroupBy::pov, u"pov" },
    { TimelineGroupBy::tag, u"tag" },
};

constexpr foundation::EnumName<TimelineDensity> kDensityNames[] = {
    { TimelineDensity::comfortable, u"comfortable" },
    { TimelineDensity::compact, u"compact" },
};

constexpr foundation::EnumName<TimelineLabelPlacement> kLabelPlacementNames[] = {
    { TimelineLabelPlacement::automatic, u"auto" },
    { TimelineLabelPlacement::above, u"above" },
    { TimelineLabelPlacement::below, u"below" },
    { TimelineLabelPlacement::inlined, u"inline" },
    { TimelineLabelPlacement::hidden, u"hidden" },
};

// A new enumerator needs a row here as well: without one it would be written as "titleOnly" and
// come back as that format when read.
constexpr foundation::EnumName<TimelineLabelFormat> kLabelFormatNames[] = {
    { TimelineLabelFormat::titleOnly, u"titleOnly" },
    { TimelineLabelFormat::titleAndYear, u"titleAndYear" },
    { TimelineLabelFormat::titleAndFullDate, u"titleAndFullDate" },
};

constexpr foundation::EnumName<TimelineSeriesShape> kSeriesShapeNames[] = {
    { TimelineSeriesShape::line, u"line" },
    { TimelineSeriesShape::area, u"area" },
    { TimelineSeriesShape::stepped, u"stepped" },
};

// Has the value and name of an EnumName row plus a phrase, so one table serves the shared lookup
// helpers and the message text.
struct ComparisonRow
{
    ContinuityComparison value;
    QStringView name;
    QStringView phrase;
};

// The equals row has to stay first, since both the name and the phrase of an unknown value are
// taken from it.
constexpr ComparisonRow kComparisons[] = {
    { ContinuityComparison::equals, u"equals", u"must be" },
    { ContinuityComparison::notEquals, u"notEquals", u"must not be" },
    { ContinuityComparison::contains, u"contains", u"must contain" },
    { ContinuityComparison::notContains, u"notContains", u"must not contain" },
    { ContinuityComparison::lessThan, u"lessThan", u"must be less than" },
    { ContinuityComparison::lessOrEqual, u"lessOrEqual", u"must be at most" },
    { ContinuityComparison::greaterThan, u"greaterThan", u"must be greater than" },
    { ContinuityComparison::greaterOrEqual, u"greaterOrEqual", u"must be at least" },
    { ContinuityComparison::isEmpty, u"isEmpty", u"must be empty" },
    { ContinuityComparison::isNonEmpty, u"isNonEmpty", u"must be non-empty" },
    { ContinuityComparison::oneOf, u"oneOf", u"must be one of" },
};

} // namespace

QString timelineColorByName(TimelineColorBy value)
{
    return foundation::enumNameOrFirst(kColorByNames, value);
}
std::optional<TimelineColorBy> timelineColorByFromName(QStringView name)
{
    return foundation::enumFromName(kColorByNames, name);
}

QString timelineGroupByName(TimelineGroupBy value)
{
    return foundation::enumNameOrFirst(kGroupByNames, value);
}
std::optional<TimelineGroupBy> timelineGroupByFromName(QStringView name)
{
    return foundation::enumFromName(kGroupByNames, name);
}

QString timelineDensityName(TimelineDensity value)
{
    return foundation::enumNameOrFirst(kDensityNames, value);
}
std::optional<TimelineDensity> timelineDensityFromName(QStringView name)
{
    return foundation::enumFromName(kDensityNames, name);
}

QString timelineLabelPlacementName(TimelineLabelPlacement value)
{
    return foundation::enumNameOrFirst(kLabelPlacementNames, value);
}
// Takes the stored spelling, not the enumerator's: "auto" parses, "automatic" does not.
std::optional<TimelineLabelPlacement> timelineLabelPlacementFromName(QStringView name)
{
    return foundation::enumFromName(kLabelPlacementNames, name);
}

QString timelineLabelFormatName(TimelineLabelFormat value)
{
    return foundation::enumNameOrFirst(kLabelFormatNames, value);
}
std::optional<TimelineLabelFormat> timelineLabelFormatFromName(QStringView name)
{
    return foundation::enumFromName(kLabelFormatNames, name);
}

QString timelineSeriesShapeName(TimelineSeriesShape value)
{
    return foundation::enumNameOrFirst(kSeriesShapeNames, value);
}
std::optional<TimelineSeriesShape> timelineSeriesShapeFromName(QStringView name)
{
    return foundation::enumFromName(kSeriesShapeNames, name);
}

QString continuityComparisonName(ContinuityComparison comparison)
{
    return foundation::enumNameOrFirst(kComparisons, comparison);
}

QString continuityComparisonPhrase(ContinuityComparison comparison)
{
    const ComparisonRow *row = foundation::enumRow(kComparisons, comparison);
    // row is null when no entry has this value, for example one cast from the number 11; the first
    // row then gives "must be".
    return (row ? *row : kComparisons[0]).phrase.toString();
}

bool continuityComparisonNeedsValue(ContinuityComparison comparison)
{
    // These two look only at whether the field is filled, so a rule using them can leave its value
    // blank; the other nine compare against it.
    return comparison != ContinuityComparison::isEmpty && comparison != ContinuityComparison::isNonEmpty;
}

std::optional<ContinuityComparison> continuityComparisonFromName(QStringView name)
{
    // Hand-edited files and tool arguments spell the names loosely.
    QString normalised;
    // Characters are only dropped or lowercased one for one, so the result cannot outgrow the
    // input and one reservation is enough.
    normalised.reserve(name.size());
    for (QChar c : name) {
        // Separators go wherever they stand, at the ends too: " Less-Or_Equal" becomes
        // "lessorequal". Other characters, tabs among them, are kept and prevent a match.
        if (c == u'_' || c == u'-' || c == u' ')
            continue;
        normalised.append(c.toLower());
    }
    for (const ComparisonRow &row : kComparisons) {
        // The table's names are in camel case, so they are lowercased as well; "lessOrEqual" could
        // not equal the normalised text otherwise.
        if (normalised == row.name.toString().toLower())
            return row.value;
    }
    // Reached for unknown text and for text that is empty or holds separators only, since no row
    // has an empty name.
    return std::nullopt;
}

} // namespace iw::core::timeline
