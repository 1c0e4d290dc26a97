#include "core/chart/chart.h"

#include "core/foundation/enumnames.h"

#include <utility>

namespace iw::core::chart {

namespace {

// Bar first: a value outside the table is written as a bar chart.
constexpr foundation::EnumName<ChartKind> kKindNames[] = {
    { ChartKind::bar, u"bar" },
    { ChartKind::line, u"line" },
    { ChartKind::area, u"area" },
    { ChartKind::pie, u"pie" },
};

} // namespace

QString chartKindName(ChartKind kind)
{
    return foundation::enumNameOrFirst(kKindNames, kind);
}

std::optional<ChartKind> chartKindFromName(QStringView name)
{
    return foundation::enumFromName(kKindNames, name);
}

Chart::Chart(ContentId id, QString title) : ContentObject(id, content::ObjectKind::chart), m_title(std::move(title))
{ }

} // namespace iw::core::chart
