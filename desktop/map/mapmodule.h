#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QPointer>
#include <QtCore/QtGlobal>

namespace iw::desktop::map {

// The docks by object name, each also the source text of its title: the
// name keys the saved layout, the Windows menu and navigation, so it never
// changes with the interface language.
inline constexpr char mapsDockName[] = QT_TRANSLATE_NOOP("MapModule", "Maps");

class MapPanel;

// The map dock: its panel with the view, tools and dialogs. A region chosen
// on the map is published as the chosen location; a span of story time
// chosen elsewhere lights up the places of the events within it.
class MapModule final : public frame::WindowModule
{
public:
    // Subscribes to the chosen span at once: a span chosen while the panel
    // is not built is not shown, and the panel built later starts unlit.
    explicit MapModule(frame::ModuleContext &context);

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;

private:
    MapPanel *createPanel();
    void lightUpSpan(qint64 startInstant, qint64 endInstant);

    QPointer<MapPanel> m_panel;
};

} // namespace iw::desktop::map
