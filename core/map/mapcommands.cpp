#include "core/map/mapcommands.h"

namespace iw::core::map {

SetMapGridCommand::SetMapGridCommand(Map *target, int gridKind, int gridColumns)
    : m_map(target), m_newKind(gridKind), m_newColumns(gridColumns)
{ }

void SetMapGridCommand::redo()
{
    m_oldKind = m_map->gridKind();
    m_oldColumns = m_map->gridColumns();
    m_map->setGridKind(m_newKind);
    m_map->setGridColumns(m_newColumns);
}

void SetMapGridCommand::undo()
{
    m_map->setGridKind(m_oldKind);
    m_map->setGridColumns(m_oldColumns);
}

QString SetMapGridCommand::text() const
{
    return QStringLiteral("Edit map grid");
}

SetMapImageCommand::SetMapImageCommand(Map *target, QString imageAssetPath)
    : m_map(target), m_new(std::move(imageAssetPath))
{ }

void SetMapImageCommand::redo()
{
    m_old = m_map->imageAssetPath();
    m_map->setImageAssetPath(m_new);
}

void SetMapImageCommand::undo()
{
    m_map->setImageAssetPath(m_old);
}

QString SetMapImageCommand::text() const
{
    return QStringLiteral("Set map image");
}

SetMapPinsCommand::SetMapPinsCommand(Map *target, std::vector<MapPin> pins) : m_map(target), m_new(std::move(pins))
{ }

void SetMapPinsCommand::redo()
{
    m_old = m_map->pins();
    m_map->setPins(m_new);
}

void SetMapPinsCommand::undo()
{
    m_map->setPins(m_old);
}

QString SetMapPinsCommand::text() const
{
    return QStringLiteral("Edit map pins");
}

SetMapRegionsCommand::SetMapRegionsCommand(Map *target, std::vector<MapRegion> regions)
    : m_map(target), m_new(std::move(regions))
{ }

void SetMapRegionsCommand::redo()
{
    m_old = m_map->regions();
    m_map->setRegions(m_new);
}

void SetMapRegionsCommand::undo()
{
    m_map->setRegions(m_old);
}

QString SetMapRegionsCommand::text() const
{
    return QStringLiteral("Edit map regions");
}

SetMapRoutesCommand::SetMapRoutesCommand(Map *target, std::vector<MapRoute> routes)
    : m_map(target), m_new(std::move(routes))
{ }

void SetMapRoutesCommand::redo()
{
    m_old = m_map->routes();
    m_map->setRoutes(m_new);
}

void SetMapRoutesCommand::undo()
{
    m_map->setRoutes(m_old);
}

QString SetMapRoutesCommand::text() const
{
    return QStringLiteral("Edit map routes");
}

SetMapTitleCommand::SetMapTitleCommand(Map *target, QString title) : m_map(target), m_new(std::move(title))
{ }

void SetMapTitleCommand::redo()
{
    m_old = m_map->title();
    m_map->setTitle(m_new);
}

void SetMapTitleCommand::undo()
{
    m_map->setTitle(m_old);
}

QString SetMapTitleCommand::text() const
{
    return QStringLiteral("Rename map");
}

SetMapTokensCommand::SetMapTokensCommand(Map *target, std::vector<MapToken> tokens)
    : m_map(target), m_new(std::move(tokens))
{ }

void SetMapTokensCommand::redo()
{
    m_old = m_map->tokens();
    m_map->setTokens(m_new);
}

void SetMapTokensCommand::undo()
{
    m_map->setTokens(m_old);
}

QString SetMapTokensCommand::text() const
{
    return QStringLiteral("Edit map tokens");
}

SetMapTravelSettingsCommand::SetMapTravelSettingsCommand(
    Map *target, double travelSpeedPerHour, QString distanceUnit, double widthDistance)
    : m_map(target), m_newSpeed(travelSpeedPerHour), m_newUnit(std::move(distanceUnit)), m_newWidth(widthDistance)
{ }

void SetMapTravelSettingsCommand::redo()
{
    m_oldSpeed = m_map->travelSpeedPerHour();
    m_oldUnit = m_map->distanceUnit();
    m_oldWidth = m_map->widthDistance();
    m_map->setTravelSpeedPerHour(m_newSpeed);
    m_map->setDistanceUnit(m_newUnit);
    m_map->setWidthDistance(m_newWidth);
}

void SetMapTravelSettingsCommand::undo()
{
    m_map->setTravelSpeedPerHour(m_oldSpeed);
    m_map->setDistanceUnit(m_oldUnit);
    m_map->setWidthDistance(m_oldWidth);
}

QString SetMapTravelSettingsCommand::text() const
{
    return QStringLiteral("Set map travel settings");
}

} // namespace iw::core::map
