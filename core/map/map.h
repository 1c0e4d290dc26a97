#pragma once

#include "core/content/contentobject.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <vector>

namespace iw::core::map {

using foundation::ContentId;

// How the grid overlay is drawn. The map keeps the number as an int and stores
// any value; everything outside the table counts as none when written.
enum class MapGridKind : int {
    none = 0,
    square = 1,
    hex = 2,
};

// "square" for 1, "hex" for 2, "none" for every other number.
QString mapGridKindName(int gridKind);
// Exact, case-sensitive match against "none", "square" and "hex".
std::optional<MapGridKind> mapGridKindFromName(QStringView name);

// A point on the image, normalised: 0.0 is the left (top) edge, 1.0 the right
// (bottom) edge. The model stores any double; the map tools refuse values
// outside 0..1.
struct MapPoint
{
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const MapPoint &, const MapPoint &) = default;
};

// A polygon on the image that stands for a location or opens a sub-map.
struct MapRegion
{
    QString label;
    std::vector<MapPoint> points; // corners in drawing order
    ContentId linkedEntityId; // the location entity; null for none
    ContentId linkedMapId; // a sub-map opened from the region; null for none
    QString layer; // empty: no layer
    bool revealed = true; // false hides the region from players

    friend bool operator==(const MapRegion &, const MapRegion &) = default;
};

// A travel route between two location entities; the distance is in the map's
// distance unit.
struct MapRoute
{
    ContentId fromEntityId;
    ContentId toEntityId;
    double distance = 0.0;

    friend bool operator==(const MapRoute &, const MapRoute &) = default;
};

struct MapPin
{
    double x = 0.0;
    double y = 0.0;
    QString label;
    QString note;

    friend bool operator==(const MapPin &, const MapPin &) = default;
};

// A movable counter. The colour is "#rrggbb" as the desktop writes it, or
// empty for none.
struct MapToken
{
    double x = 0.0;
    double y = 0.0;
    QString label;
    QString color;
    ContentId linkedEntityId; // null for none

    friend bool operator==(const MapToken &, const MapToken &) = default;
};

// A background image with an optional grid, regions, routes, pins and tokens,
// and the travel settings that turn distances into travel times. Pins,
// regions, routes and tokens have no ids: they are addressed by position.
// Outside the storage code, change a map only through the commands of
// mapcommands.h.
class Map : public content::ContentObject
{
public:
    Map(ContentId id, QString title);

    const QString &title() const { return m_title; }
    void setTitle(QString title) { replace(m_title, std::move(title)); }

    // Relative to the project folder; empty means no image.
    const QString &imageAssetPath() const { return m_imageAssetPath; }
    void setImageAssetPath(QString path) { replace(m_imageAssetPath, std::move(path)); }

    const std::vector<MapRegion> &regions() const { return m_regions; }
    void setRegions(std::vector<MapRegion> regions) { replace(m_regions, std::move(regions)); }

    const std::vector<MapRoute> &routes() const { return m_routes; }
    void setRoutes(std::vector<MapRoute> routes) { replace(m_routes, std::move(routes)); }

    // Distance units per hour; always above 0, so a value not above 0 is
    // ignored and the old speed stays.
    double travelSpeedPerHour() const { return m_travelSpeedPerHour; }
    void setTravelSpeedPerHour(double speed);

    const QString &distanceUnit() const { return m_distanceUnit; }
    void setDistanceUnit(QString unit) { replace(m_distanceUnit, std::move(unit)); }

    // The real distance the image's full width spans; 0.0 means no scale. A
    // negative value is stored as 0.0.
    double widthDistance() const { return m_widthDistance; }
    void setWidthDistance(double distance);

    const std::vector<MapPin> &pins() const { return m_pins; }
    void setPins(std::vector<MapPin> pins) { replace(m_pins, std::move(pins)); }

    // A MapGridKind number; any int is stored.
    int gridKind() const { return m_gridKind; }
    void setGridKind(int gridKind) { replace(m_gridKind, gridKind); }

    // Grid cells across the image's width, kept within 1..100. Returns the
    // stored value.
    int gridColumns() const { return m_gridColumns; }
    int setGridColumns(int columns);

    const std::vector<MapToken> &tokens() const { return m_tokens; }
    void setTokens(std::vector<MapToken> tokens) { replace(m_tokens, std::move(tokens)); }

private:
    QString m_title;
    QString m_imageAssetPath;
    std::vector<MapRegion> m_regions;
    std::vector<MapRoute> m_routes;
    double m_travelSpeedPerHour = 5.0;
    QString m_distanceUnit = QStringLiteral("km");
    double m_widthDistance = 0.0;
    std::vector<MapPin> m_pins;
    int m_gridKind = static_cast<int>(MapGridKind::none);
    int m_gridColumns = 16;
    std::vector<MapToken> m_tokens;
};

} // namespace iw::core::map
