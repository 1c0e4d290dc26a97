/*
 * Builds the widgets that plug-ins contribute, offers them as docks, and adds plug-in commands to
 * a menu. Contributing makes one plug-in context, which the panel factories and later command runs
 * share, so a command chosen before that does nothing. Failures of either kind end as a status
 * message, and the built widgets stay tracked here in case no dock takes them.
 */
#include "desktop/shell/pluginmodule.h"

#include "desktop/plugin/desktopplugincontext.h"
#include "desktop/plugin/windowcontributionregistry.h"

#include "app/events/projectevents.h"
#include "app/workspace/workspace.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

namespace iw::desktop::shell {

using plugin::CommandContribution;
using plugin::DesktopPluginContext;
using plugin::PanelContribution;
using plugin::WindowContributionRegistry;

PluginModule::PluginModule(frame::ModuleContext &context) : WindowModule(context)
{ }

PluginModule::~PluginModule()
{
    // A panel whose dock was never made is still this module's.
    for (const Panel &panel : m_panels) {
        // The pointer reads null once Qt has destroyed the widget, and a widget with a parent is
        // deleted by that parent, so neither is deleted twice.
        if (panel.widget && !panel.widget->parent())
            delete panel.widget;
    }
}

void PluginModule::contribute(frame::ModuleContributions &into)
{
    const WindowContributionRegistry *contributions = context().pluginContributions();
    // An existing context means the panels were built already, so a second call adds no docks.
    if (!contributions || m_pluginContext)
        return;
    frame::ModuleContext &window = context();
    m_pluginContext
        = std::make_unique<DesktopPluginContext>([&window] { return window.workspace(); }, window.dialogParent());
    for (const PanelContribution &contribution : contributions->panels()) {
        if (contribution.id.isEmpty() || !contribution.factory)
            continue;
        QString failure;
        QWidget *widget = plugin::createPluginPanel(contribution, *m_pluginContext, failure);
        if (!failure.isEmpty())
            window.showStatus(tr("A plugin panel failed to load: %1").arg(failure), 12000);
        if (widget)
            m_panels.push_back({ contribution.id.toLatin1(), contribution.title, widget });
    }
    // The names are taken once the list has stopped growing.
    for (const Panel &panel : m_panels) {
        frame::DockContribution dock;
        dock.name = panel.name.constData();
        dock.title = panel.title;
        dock.place = frame::DockPlace::bottom;
        dock.startsOpen = true;
        // Each one is the current tab of its area when added, the last one
        // staying so.
        dock.startsCurrent = true;
        dock.buildsAtStart = true;
        dock.create = [widget = panel.widget] { return widget.data(); };
        into.docks.push_back(std::move(dock));
    }
}

void PluginModule::addCommandEntries(QMenu &menu)
{
    const WindowContributionRegistry *contributions = context().pluginContributions();
    if (!contributions || contributions->commands().empty())
        return;
    menu.addSeparator();
    for (const CommandContribution &command : contributions->commands()) {
        QAction *entry = menu.addAction(command.title);
        // The command is captured by copy, and the menu as receiver ends the connection with it;
        // this module must still exist when an entry is chosen.
        QObject::connect(entry, &QAction::triggered, &menu, [this, command] {
            if (!context().workspace() || !m_pluginContext)
                return;
            QString failure;
            if (!plugin::runPluginCommand(command, *m_pluginContext, failure))
                context().showStatus(tr("A plugin command failed: %1").arg(failure), 12000);
            // Asked for again, as the command may have changed which workspace is open. This runs
            // after a failure too, since a command can change the project before it fails.
            if (app::workspace::Workspace *workspace = context().workspace())
                workspace->events().catchUp();
        });
    }
}

} // namespace iw::desktop::shell
