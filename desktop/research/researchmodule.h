#pragma once

#include "desktop/frame/windowmodule.h"

#include <QtCore/QPointer>

namespace iw::desktop::research {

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
