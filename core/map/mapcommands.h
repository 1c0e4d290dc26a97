#pragma once

#include "core/map/map.h"
#include "core/undo/command.h"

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

class SetMapImageCommand : public undo::Command
{
public:
    SetMapImageCommand(Map *target, QString imageAssetPath);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Map *m_map;
    QString m_new;
    QString m_old;
};

class SetMapPinsCommand : public undo::Command
{
public:
    SetMapPinsCommand(Map *target, std::vector<MapPin> pins);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Map *m_map;
    std::vector<MapPin> m_new;
    std::vector<MapPin> m_old;
};

class SetMapRegionsCommand : public undo::Command
{
public:
    SetMapRegionsCommand(Map *target, std::vector<MapRegion> regions);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Map *m_map;
    std::vector<MapRegion> m_new;
    std::vector<MapRegion> m_old;
};

class SetMapRoutesCommand : public undo::Command
{
public:
    SetMapRoutesCommand(Map *target, std::vector<MapRoute> routes);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Map *m_map;
    std::vector<MapRoute> m_new;
    std::vector<MapRoute> m_old;
};

class SetMapTitleCommand : public undo::Command
{
public:
    SetMapTitleCommand(Map *target, QString title);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Map *m_map;
    QString m_new;
    QString m_old;
};

class SetMapTokensCommand : public undo::Command
{
public:
    SetMapTokensCommand(Map *target, std::vector<MapToken> tokens);
    void redo() override;
    void undo() override;
    QString text() const override;

private:
    Map *m_map;
    std::vector<MapToken> m_new;
    std::vector<MapToken> m_old;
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
