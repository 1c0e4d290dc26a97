#include "core/timeline/timelinerecords.h"

#include <array>

namespace iw::core::timeline {

namespace {

// Name tables, indexed by the enumeration's value (0..N-1).
constexpr std::array<const char16_t *, 7> colorByNames
    = { u"none", u"character", u"location", u"thread", u"tag", u"status", u"goodBad" };
constexpr std::array<const char16_t *, 7> groupByNames
    = { u"none", u"timeline", u"character", u"location", u"thread", u"pov", u"tag" };
constexpr std::array<const char16_t *, 2> densityNames = { u"comfortable", u"compact" };
constexpr std::array<const char16_t *, 5> labelPlacementNames = { u"auto", u"above", u"below", u"inline", u"hidden" };
constexpr std::array<const char16_t *, 3> labelFormatNames = { u"titleOnly", u"titleAndYear", u"titleAndFullDate" };
constexpr std::array<const char16_t *, 3> seriesShapeNames = { u"line", u"area", u"stepped" };

struct ComparisonEntry
{
    const char16_t *name;
    const char16_t *phrase;
};
constexpr std::array<ComparisonEntry, 11> comparisons = { {
    { u"equals", u"must be" },
    { u"notEquals", u"must not be" },
    { u"contains", u"must contain" },
    { u"notContains", u"must not contain" },
    { u"lessThan", u"must be less than" },
    { u"lessOrEqual", u"must be at most" },
    { u"greaterThan", u"must be greater than" },
    { u"greaterOrEqual", u"must be at least" },
    { u"isEmpty", u"must be empty" },
    { u"isNonEmpty", u"must be non-empty" },
    { u"oneOf", u"must be one of" },
} };

template <typename Enum, std::size_t N> QString nameOf(const std::array<const char16_t *, N> &names, Enum value)
{
    const auto index = static_cast<std::int64_t>(static_cast<std::int32_t>(value));
    if (index < 0 || index >= std::int64_t(N))
        return QString::fromUtf16(names[0]);
    return QString::fromUtf16(names[std::size_t(index)]);
}

template <typename Enum, std::size_t N>
std::optional<Enum> parse(const std::array<const char16_t *, N> &names, QStringView name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QStringView(names[i]))
            return static_cast<Enum>(i);
    }
    return std::nullopt;
}

std::optional<std::size_t> comparisonIndex(ContinuityComparison comparison)
{
    const auto index = static_cast<std::int64_t>(static_cast<std::int32_t>(comparison));
    if (index < 0 || index >= std::int64_t(comparisons.size()))
        return std::nullopt;
    return std::size_t(index);
}

} // namespace

QString timelineColorByName(TimelineColorBy value)
{
    return nameOf(colorByNames, value);
}
std::optional<TimelineColorBy> timelineColorByFromName(QStringView name)
{
    return parse<TimelineColorBy>(colorByNames, name);
}

QString timelineGroupByName(TimelineGroupBy value)
{
    return nameOf(groupByNames, value);
}
std::optional<TimelineGroupBy> timelineGroupByFromName(QStringView name)
{
    return parse<TimelineGroupBy>(groupByNames, name);
}

QString timelineDensityName(TimelineDensity value)
{
    return nameOf(densityNames, value);
}
std::optional<TimelineDensity> timelineDensityFromName(QStringView name)
{
    return parse<TimelineDensity>(densityNames, name);
}

QString timelineLabelPlacementName(TimelineLabelPlacement value)
{
    return nameOf(labelPlacementNames, value);
}
std::optional<TimelineLabelPlacement> timelineLabelPlacementFromName(QStringView name)
{
    return parse<TimelineLabelPlacement>(labelPlacementNames, name);
}

QString timelineLabelFormatName(TimelineLabelFormat value)
{
    return nameOf(labelFormatNames, value);
}
std::optional<TimelineLabelFormat> timelineLabelFormatFromName(QStringView name)
{
    return parse<TimelineLabelFormat>(labelFormatNames, name);
}

QString timelineSeriesShapeName(TimelineSeriesShape value)
{
    return nameOf(seriesShapeNames, value);
}
std::optional<TimelineSeriesShape> timelineSeriesShapeFromName(QStringView name)
{
    return parse<TimelineSeriesShape>(seriesShapeNames, name);
}

QString continuityComparisonName(ContinuityComparison comparison)
{
    return QString::fromUtf16(comparisons[comparisonIndex(comparison).value_or(0)].name);
}

QString continuityComparisonPhrase(ContinuityComparison comparison)
{
    return QString::fromUtf16(comparisons[comparisonIndex(comparison).value_or(0)].phrase);
}

bool continuityComparisonNeedsValue(ContinuityComparison comparison)
{
    return comparison != ContinuityComparison::isEmpty && comparison != ContinuityComparison::isNonEmpty;
}

std::optional<ContinuityComparison> continuityComparisonFromName(QStringView name)
{
    // Hand-edited files and tool arguments spell the names loosely.
    QString normalised;
    normalised.reserve(name.size());
    for (QChar c : name) {
        if (c == u'_' || c == u'-' || c == u' ')
            continue;
        normalised.append(c.toLower());
    }
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        if (normalised == QString::fromUtf16(comparisons[i].name).toLower())
            return static_cast<ContinuityComparison>(i);
    }
    return std::nullopt;
}

} // namespace iw::core::timeline
