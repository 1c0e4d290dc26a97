#include "core/chart/chart.h"

#include <array>
#include <utility>

namespace iw::core::chart {

namespace {

constexpr std::array<std::pair<ChartKind, QStringView>, 4> kKindNames { {
    { ChartKind::bar, u"bar" },
    { ChartKind::line, u"line" },
    { ChartKind::area, u"area" },
    { ChartKind::pie, u"pie" },
} };

} // namespace

QString chartKindName(ChartKind kind)
{
    for (const auto &[value, name] : kKindNames) {
        if (value == kind)
            return name.toString();
    }
    return QStringLiteral("bar");
}

std::optional<ChartKind> chartKindFromName(QStringView name)
{
    for (const auto &[value, text] : kKindNames) {
        if (text == name)
            return value;
    }
    return std::nullopt;
}

Chart::Chart(ContentId id, QString title) : ContentObject(id, content::ObjectKind::chart), m_title(std::move(title))
{ }

} // namespace iw::core::chart
