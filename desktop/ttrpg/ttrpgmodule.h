#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QPointer>

namespace iw::desktop::ttrpg {

class GenreToolsPanel;
class RandomTablesPanel;
class StatBlocksPanel;

// The tabletop docks: random tables, stat blocks and the genre tools.
class TabletopModule final : public frame::WindowModule
{
public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;

private:
    QPointer<RandomTablesPanel> m_randomTables;
    QPointer<StatBlocksPanel> m_statBlocks;
    QPointer<GenreToolsPanel> m_genreTools;
};

} // namespace iw::desktop::ttrpg
