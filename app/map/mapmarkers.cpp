#include "app/map/mapmarkers.h"

#include <QtCore/QCoreApplication>

#include <vector>

namespace iw::app::map {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::map::Map;
using core::map::MapPoint;

namespace {

bool labelMatches(const QString &stored, const QString &wanted)
{
    return stored.trimmed().toLower() == wanted.trimmed().toLower();
}

template <typename Item> std::vector<std::size_t> labelled(const std::vector<Item> &items, const QString &label)
{
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (labelMatches(items[i].label, label))
            matches.push_back(i);
    }
    return matches;
}

// The one match, or the refusal of none (notFound) or of several.
Result<std::size_t> oneMatch(const std::vector<std::size_t> &matches, const QString &none, const QString &several)
{
    if (matches.empty())
        return Error(ErrorCode::notFound, none);
    if (matches.size() > 1)
        return Error(several);
    return matches.front();
}

} // namespace

bool isNormalisedPoint(const MapPoint &point)
{
    return point.x >= 0.0 && point.x <= 1.0 && point.y >= 0.0 && point.y <= 1.0;
}

Error pointOutsideMapError()
{
    return Error(ErrorCode::refused,
        QCoreApplication::translate(
            "MapMarkers", "Map coordinates are normalized: \"x\" and \"y\" must be between 0 and 1."));
}

Result<std::size_t> pinLabelled(const Map &map, const QString &label)
{
    const std::vector<std::size_t> matches = labelled(map.pins(), label);
    return oneMatch(matches,
        QCoreApplication::translate("MapMarkers", "No pin labelled '%1' on '%2'.").arg(label, map.title()),
        QCoreApplication::translate(
            "MapMarkers", "%1 pins are labelled '%2'; relabel one so the label is unique, then retry.")
            .arg(QString::number(matches.size()), label));
}

Result<std::size_t> regionLabelled(const Map &map, const QString &label)
{
    const std::vector<std::size_t> matches = labelled(map.regions(), label);
    return oneMatch(matches,
        QCoreApplication::translate("MapMarkers", "No region labelled '%1' on '%2'.").arg(label, map.title()),
        QCoreApplication::translate(
            "MapMarkers", "%1 regions are labelled '%2'; relabel one so the label is unique, then retry.")
            .arg(QString::number(matches.size()), label));
}

} // namespace iw::app::map
