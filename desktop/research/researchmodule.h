#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QPointer>

namespace iw::desktop::research {

// The docks by object name, each also the source text of its title: the
// name keys the saved layout, the Windows menu and navigation, so it never
// changes with the interface language.
inline constexpr char sourcesDockName[] = QT_TRANSLATE_NOOP("ResearchModule", "Sources");
inline constexpr char commentsDockName[] = QT_TRANSLATE_NOOP("ResearchModule", "Comments");

class CommentsPanel;
class SourcesPanel;

// The sources and comments docks. A source's attached file is asked for
// through the navigation service; new comments go on the document the
// editor shows.
class ResearchModule final : public frame::WindowModule
{
public:
    using WindowModule::WindowModule;

    void contribute(frame::ModuleContributions &into) override;
    void bindWorkspace(app::workspace::Workspace *workspace) override;

private:
    QPointer<SourcesPanel> m_sources;
    QPointer<CommentsPanel> m_comments;
};

} // namespace iw::desktop::research
