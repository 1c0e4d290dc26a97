#include "app/map/mapmarkers.h"

#include "core/map/mapcommands.h"
#include "core/undo/undostack.h"

#include <QtCore/QCoreApplication>

#include <memory>
#include <vector>

namespace iw::app::map {

using core::foundation::Error;
using core::foundation::ErrorCode;
using core::foundation::Result;
using core::map::Map;
using core::map::MapPin;
using core::map::MapPoint;
using core::map::MapRegion;
using core::map::MapToken;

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

void addPin(core::undo::UndoStack &stack, Map &map, MapPin pin)
{
    std::vector<MapPin> pins = map.pins();
    pins.push_back(std::move(pin));
    stack.push(std::make_unique<core::map::SetMapPinsCommand>(&map, std::move(pins)));
}

void addToken(core::undo::UndoStack &stack, Map &map, MapToken token)
{
    std::vector<MapToken> tokens = map.tokens();
    tokens.push_back(std::move(token));
    stack.push(std::make_unique<core::map::SetMapTokensCommand>(&map, std::move(tokens)));
}

void movePin(core::undo::UndoStack &stack, Map &map, std::size_t index, const MapPoint &point)
{
    std::vector<MapPin> pins = map.pins();
    pins[index].x = point.x;
    pins[index].y = point.y;
    stack.push(std::make_unique<core::map::SetMapPinsCommand>(&map, std::move(pins)));
}

bool setRegionRevealed(core::undo::UndoStack &stack, Map &map, std::size_t index, bool revealed)
{
    if (map.regions()[index].revealed == revealed)
        return false;
    std::vector<MapRegion> regions = map.regions();
    regions[index].revealed = revealed;
    stack.push(std::make_unique<core::map::SetMapRegionsCommand>(&map, std::move(regions)));
    return true;
}

} // namespace iw::app::map
