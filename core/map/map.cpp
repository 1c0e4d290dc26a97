#include "core/map/map.h"

#include "core/foundation/enumnames.h"

#include <algorithm>

namespace iw::core::map {

namespace {

// None first: every number outside the table is written as no grid.
constexpr foundation::EnumName<MapGridKind> kGridKindNames[] = {
    { MapGridKind::none, u"none" },
    { MapGridKind::square, u"square" },
    { MapGridKind::hex, u"hex" },
};

} // namespace

QString mapGridKindName(int gridKind)
{
    return foundation::enumNameOrFirst(kGridKindNames, static_cast<MapGridKind>(gridKind));
}

std::optional<MapGridKind> mapGridKindFromName(QStringView name)
{
    return foundation::enumFromName(kGridKindNames, name);
}

Map::Map(ContentId id, QString title) : ContentObject(id, content::ObjectKind::map), m_title(std::move(title))
{ }

void Map::setTravelSpeedPerHour(double speed)
{
    touch();
    // Also refuses NaN: a speed must stay usable as a divisor.
    if (speed > 0.0)
        m_travelSpeedPerHour = speed;
}

void Map::setWidthDistance(double distance)
{
    touch();
    m_widthDistance = distance < 0.0 ? 0.0 : distance;
}

int Map::setGridColumns(int columns)
{
    touch();
    m_gridColumns = std::clamp(columns, 1, 100);
    return m_gridColumns;
}

} // namespace iw::core::map
