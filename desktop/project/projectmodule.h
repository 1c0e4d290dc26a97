#pragma once

#include "desktop/frame/poolrun.h"
#include "desktop/frame/windowmodule.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <memory>

namespace iw::desktop::project {

class ExternalChanges;

// The project as a whole in the window: the watch on its files and the
// taking in of other programs' saves (ExternalChanges, with its review
// command and status-bar button), and the commands of the project's list
// dialogs (audiences, mounted libraries). It follows the window's project
// events through its module hooks. GUI thread only.
class ProjectModule final : public frame::WindowModule
{
    Q_DECLARE_TR_FUNCTIONS(ProjectModule)

public:
    explicit ProjectModule(frame::ModuleContext &context);
    ~ProjectModule() override;

    void contribute(frame::ModuleContributions &into) override;
    // Makes the watch and its review button, which joins the window's
    // status bar.
    void docksMade() override;
    // Watches the bound project's files; nothing (no project) stops.
    void bindWorkspace(app::workspace::Workspace *workspace) override;
    // Lists what the watch takes on for the folder on a worker, while the
    // window binds the project read from it.
    void projectRead(const QString &folder) override;
    void projectOpened() override;
    void saveMergedOutsideChanges(bool replaced, const QStringList &keptBoth) override;
    void outsideChangesReviewAsked() override;
    void joinWorkers() override;

    // The watch and the passes; made once the window's docks are.
    ExternalChanges &externalChanges() const { return *m_changes; }

private:
    void editAudiences();
    void editLibraries();
    // Forgets a listing no bind took, once it has ended.
    void dropListing();

    std::unique_ptr<ExternalChanges> m_changes;
    frame::PoolRun m_listing;
};

} // namespace iw::desktop::project
