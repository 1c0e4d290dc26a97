#include "desktop/shell/quickopenmodule.h"

#include "desktop/frame/navigationservice.h"
#include "desktop/frame/windowcommands.h"
#include "desktop/shell/commandpalette.h"
#include "desktop/shell/quickopenindex.h"

#include <QtCore/QTimer>

namespace iw::desktop::shell {

QuickOpenModule::QuickOpenModule(frame::ModuleContext &context) : WindowModule(context)
{ }

QuickOpenModule::~QuickOpenModule() = default;

void QuickOpenModule::contribute(frame::ModuleContributions &into)
{
    into.commands.push_back({ QStringLiteral("file.quickOpen"), [this] { showPalette(); }, {} });
}

void QuickOpenModule::bindWorkspace(app::workspace::Workspace *workspace)
{
    // The window lets go of its last project as it closes: nothing to index.
    if (!workspace)
        return;
    if (!m_index)
        m_index = std::make_unique<QuickOpenIndex>();
    // A moment after the project is bound, so that its first drawing goes
    // first; by the time the writer opens Quick Open the index is ready.
    constexpr int kAfterDrawingMs = 250;
    QTimer::singleShot(kAfterDrawingMs, m_index.get(), [this] { m_index->prepare(context().workspace()); });
}

void QuickOpenModule::showPalette()
{
    frame::WindowCommands &commands = context().commands();
    CommandPalette palette(context().workspace(), context().dialogParent(), m_index.get());
    palette.setCommands(commands.listed());
    frame::NavigationService &navigation = context().navigation();
    QObject::connect(&palette, &CommandPalette::objectChosen, &navigation,
        [&navigation](core::foundation::ContentId id) { navigation.showObject(id); });
    // Run once the palette is gone, so a command that opens a dialog opens
    // it over the window.
    QString chosenCommand;
    QObject::connect(&palette, &CommandPalette::commandChosen, &palette,
        [&chosenCommand](const QString &id) { chosenCommand = id; });
    palette.exec();
    if (!chosenCommand.isEmpty() && commands.isEnabled(chosenCommand))
        commands.run(chosenCommand);
}

} // namespace iw::desktop::shell
