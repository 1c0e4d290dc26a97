#include "core/map/map.h"

#include <algorithm>

namespace iw::core::map {

QString mapGridKindName(int gridKind)
{
    switch (static_cast<MapGridKind>(gridKind)) {
    case MapGridKind::square:
        return QStringLiteral("square");
    case MapGridKind::hex:
        return QStringLiteral("hex");
    case MapGridKind::none:
        break;
    }
    return QStringLiteral("none");
}

std::optional<MapGridKind> mapGridKindFromName(QStringView name)
{
    if (name == u"none")
        return MapGridKind::none;
    if (name == u"square")
        return MapGridKind::square;
    if (name == u"hex")
        return MapGridKind::hex;
    return std::nullopt;
}

Map::Map(ContentId id, QString title) : ContentObject(id, content::ObjectKind::map), m_title(std::move(title))
{ }

void Map::setTravelSpeedPerHour(double speed)
{
    // Also refuses NaN: a speed must stay usable as a divisor.
    if (speed > 0.0)
        m_travelSpeedPerHour = speed;
}

void Map::setWidthDistance(double distance)
{
    m_widthDistance = distance < 0.0 ? 0.0 : distance;
}

int Map::setGridColumns(int columns)
{
    m_gridColumns = std::clamp(columns, 1, 100);
    return m_gridColumns;
}

} // namespace iw::core::map
