#pragma once

#include "core/map/map.h"
#include "core/undo/command.h"
#include "core/undo/propertycommand.h"

#include <vector>

namespace iw::core::map {

// Every change to a map goes through these commands. Each keeps a plain
// pointer to its map, its own copy of the new values and the old values,
// which redo captures afresh every time it runs; the setters' rules (clamped
// columns, ignored speeds, no negative width) apply on redo and undo alike.

class SetMapGridCommand : public undo::Command
{
public:
    SetMapGridCommand(Map *target, int gridKind, int gridColumns);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Map *m_map;
    int m_newKind;
    int m_newColumns;
    int m_oldKind = 0;
    int m_oldColumns = 0;
};

class SetMapImageCommand : public undo::PropertyCommand<Map, QString>
{
public:
    SetMapImageCommand(Map *target, QString imageAssetPath);
};

class SetMapPinsCommand : public undo::PropertyCommand<Map, std::vector<MapPin>>
{
public:
    SetMapPinsCommand(Map *target, std::vector<MapPin> pins);
};

class SetMapRegionsCommand : public undo::PropertyCommand<Map, std::vector<MapRegion>>
{
public:
    SetMapRegionsCommand(Map *target, std::vector<MapRegion> regions);
};

class SetMapRoutesCommand : public undo::PropertyCommand<Map, std::vector<MapRoute>>
{
public:
    SetMapRoutesCommand(Map *target, std::vector<MapRoute> routes);
};

class SetMapTitleCommand : public undo::PropertyCommand<Map, QString>
{
public:
    SetMapTitleCommand(Map *target, QString title);
};

class SetMapTokensCommand : public undo::PropertyCommand<Map, std::vector<MapToken>>
{
public:
    SetMapTokensCommand(Map *target, std::vector<MapToken> tokens);
};

// A speed not above 0 leaves the speed unchanged; the unit and width are
// still set.
class SetMapTravelSettingsCommand : public undo::Command
{
public:
    SetMapTravelSettingsCommand(Map *target, double travelSpeedPerHour, QString distanceUnit, double widthDistance);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Map *m_map;
    double m_newSpeed;
    QString m_newUnit;
    double m_newWidth;
    double m_oldSpeed = 0.0;
    QString m_oldUnit;
    double m_oldWidth = 0.0;
};

} // namespace iw::core::map
