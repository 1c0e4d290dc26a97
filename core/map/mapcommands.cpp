/*
 * Undoable edits of a map. Commands for a single property pass a getter, a setter and a label to
 * PropertyCommand, while the grid and travel commands change several properties as one undo step.
 * Those two read the old values at the start of redo() and write them back in undo(), going
 * through the map's setters, which may clamp or ignore a value.
 */
#include "core/map/mapcommands.h"

#include <QtCore/QCoreApplication>

namespace iw::core::map {

// The column count is kept as given; the map's setter limits it when redo() runs.
SetMapGridCommand::SetMapGridCommand(Map *target, int gridKind, int gridColumns)
    : m_map(target), m_newKind(gridKind), m_newColumns(gridColumns)
{ }

void SetMapGridCommand::redo()
{
    // Old values must be read before the setters run, or undo() would restore the new ones.
    m_oldKind = m_map->gridKind();
    m_oldColumns = m_map->gridColumns();
    m_map->setGridKind(m_newKind);
    // The setter clamps to 1..100, so a request for 250 stores 100. The returned value is not used
    // here.
    m_map->setGridColumns(m_newColumns);
}

void SetMapGridCommand::undo()
{
    m_map->setGridKind(m_oldKind);
    // The old count came from the map and is already within 1..100, so the clamp leaves it
    // unchanged.
    m_map->setGridColumns(m_oldColumns);
}

QString SetMapGridCommand::text() const
{
    return QCoreApplication::translate("SetMapGridCommand", "Edit map grid");
}

SetMapImageCommand::SetMapImageCommand(Map *target, QString imageAssetPath)
    : PropertyCommand(
        target, std::move(imageAssetPath), [](const Map &o) { return o.imageAssetPath(); },
        [](Map &o, QString v) { o.setImageAssetPath(std::move(v)); },
        QCoreApplication::translate("SetMapImageCommand", "Set map image"))
{ }

// Pins have no ids, so the whole list is swapped; adding one pin means passing the old pins plus
// the new one.
SetMapPinsCommand::SetMapPinsCommand(Map *target, std::vector<MapPin> pins)
    : PropertyCommand(
        target, std::move(pins), [](const Map &o) { return o.pins(); },
        [](Map &o, std::vector<MapPin> v) { o.setPins(std::move(v)); },
        QCoreApplication::translate("SetMapPinsCommand", "Edit map pins"))
{ }

// Order matters in the list passed, as regions are addressed by position.
SetMapRegionsCommand::SetMapRegionsCommand(Map *target, std::vector<MapRegion> regions)
    : PropertyCommand(
        target, std::move(regions), [](const Map &o) { return o.regions(); },
        [](Map &o, std::vector<MapRegion> v) { o.setRegions(std::move(v)); },
        QCoreApplication::translate("SetMapRegionsCommand", "Edit map regions"))
{ }

SetMapRoutesCommand::SetMapRoutesCommand(Map *target, std::vector<MapRoute> routes)
    : PropertyCommand(
        target, std::move(routes), [](const Map &o) { return o.routes(); },
        [](Map &o, std::vector<MapRoute> v) { o.setRoutes(std::move(v)); },
        QCoreApplication::translate("SetMapRoutesCommand", "Edit map routes"))
{ }

SetMapTitleCommand::SetMapTitleCommand(Map *target, QString title)
    : PropertyCommand(
        target, std::move(title), [](const Map &o) { return o.title(); },
        [](Map &o, QString v) { o.setTitle(std::move(v)); },
        QCoreApplication::translate("SetMapTitleCommand", "Rename map"))
{ }

SetMapTokensCommand::SetMapTokensCommand(Map *target, std::vector<MapToken> tokens)
    : PropertyCommand(
        target, std::move(tokens), [](const Map &o) { return o.tokens(); },
        [](Map &o, std::vector<MapToken> v) { o.setTokens(std::move(v)); },
        QCoreApplication::translate("SetMapTokensCommand", "Edit map tokens"))
{ }

// Takes all three settings together, so a caller changing one must pass the current values of the
// others.
SetMapTravelSettingsCommand::SetMapTravelSettingsCommand(
    Map *target, double travelSpeedPerHour, QString distanceUnit, double widthDistance)
    : m_map(target), m_newSpeed(travelSpeedPerHour), m_newUnit(std::move(distanceUnit)), m_newWidth(widthDistance)
{ }

void SetMapTravelSettingsCommand::redo()
{
    m_oldSpeed = m_map->travelSpeedPerHour();
    m_oldUnit = m_map->distanceUnit();
    m_oldWidth = m_map->widthDistance();
    // A speed of 0, below 0 or NaN is ignored by the setter, yet the unit and width below still
    // change. For example, speed 0 with unit "mi" on a map at 5.0 km leaves 5.0 and "mi".
    m_map->setTravelSpeedPerHour(m_newSpeed);
    m_map->setDistanceUnit(m_newUnit);
    // A negative width is stored as 0.0, meaning no scale.
    m_map->setWidthDistance(m_newWidth);
}

void SetMapTravelSettingsCommand::undo()
{
    // The old speed is above 0, as the map holds no other, so the setter accepts it.
    m_map->setTravelSpeedPerHour(m_oldSpeed);
    m_map->setDistanceUnit(m_oldUnit);
    m_map->setWidthDistance(m_oldWidth);
}

QString SetMapTravelSettingsCommand::text() const
{
    // Translated on each call, whereas the PropertyCommand labels above are translated once, at
    // construction.
    return QCoreApplication::translate("SetMapTravelSettingsCommand", "Set map travel settings");
}

} // namespace iw::core::map
