#pragma once

#include "core/foundation/id.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

namespace iw::app::events {
struct ObjectChanges;
}
namespace iw::app::workspace {
class Workspace;
}
namespace iw::desktop::frame {
struct ModuleContributions;
}

namespace iw::desktop::shell {

// How the window's panels follow the project's change events. The trees edit
// their rows by themselves; every panel the modules declared
// (frame::FollowingContribution) learns which changes concern it and catches
// up once per turn of the event loop (never inside the handler of the panel
// that made the change), a panel out of sight only when it is shown again.
// It also holds the fills that wait for a dock to be shown (a bind or a
// refresh put off while the dock is out of sight), and the trees' open rows
// across a replacement of the project. GUI thread only.
class PanelFollowing final : public QObject
{
    Q_OBJECT

public:
    struct Host
    {
        // The window's workspace; null while it has none.
        std::function<app::workspace::Workspace *()> workspace;
        // The dock of that name is out of sight in a window that is up:
        // before the window is up every panel fills at once, as the first
        // layout shows them.
        std::function<bool(const QString &dock)> outOfSight;
    };
    // The rows and trees are read from the contributions, which outlive
    // this.
    PanelFollowing(const frame::ModuleContributions &contributions, Host host, QObject *parent);
    ~PanelFollowing() override;

    // Whether the panels are made: nothing is brought up to date before
    // the window made its docks, nor once it lets go of them.
    void setPanelsMade(bool made) { m_panelsMade = made; }

    // Follows the workspace's events, once per events object; true when it
    // had not followed them yet. What happened before is in the project as
    // the panels read it then.
    bool followWorkspaceEvents();
    // Marks the panels a change of these kinds concerns stale (renamed:
    // the ids only renamed, of renamedKinds) and brings them up to date on
    // the next turn of the event loop, once per turn.
    void markStale(std::uint32_t kinds, bool categories, bool records, std::uint32_t renamedKinds = 0,
        const std::vector<core::foundation::ContentId> *renamed = nullptr);
    // Tells what changed behind the undo stack's back, then brings the
    // panels a change concerned up to date now.
    void catchUp();
    // A catch-up waits for the next turn of the event loop.
    bool catchUpQueued() const { return m_catchUpQueued; }
    // Puts the trees' expanded rows back as they were before the project
    // was last replaced.
    void restoreTreesAfterReplacement();

    // A panel in a dock out of sight fills when the dock is first shown,
    // not on every load or change. The bind lets go of the old workspace
    // at once either way.
    void bindWhenShown(const QString &dock, app::workspace::Workspace *workspace,
        const std::function<void(app::workspace::Workspace *)> &bind);
    // Refreshes now, or when the dock is next shown (unless a bind waits,
    // which fills the panel from scratch then).
    void refreshWhenShown(const QString &dock, const std::function<void()> &refresh);
    // The fill waiting for the dock, if any, happens now: a command about
    // to select something in the panel, or the dock just shown.
    void fillIfPending(const QString &dock);
    // The window's widgets are going: nothing waits to be filled any more.
    void dropPendingFills() { m_pendingFills.clear(); }

private:
    struct Panel
    {
        QString dock;
        // A bit per object kind (frame::kindBit) whose objects it shows.
        std::uint32_t kinds = 0;
        bool categories = false;
        bool records = false;
        std::function<void()> refresh;
        bool stale = false;
        // What renames alone ask of it (see frame::FollowingContribution),
        // and the ids renamed since it last caught up.
        bool showsNames = true;
        std::function<void(const std::vector<core::foundation::ContentId> &)> relabel;
        std::vector<core::foundation::ContentId> renamed;
        // Out of sight, it waits to be caught up when shown.
        bool owedWhenShown = false;
    };

    // The queued call: nothing when a command caught up first.
    void catchUpIfQueued();
    void followObjectChanges(const app::events::ObjectChanges &changes);
    void readObjectKinds();
    // Refreshes or relabels the panel at index, whichever it owes.
    void catchUpPanel(std::size_t index);
    // Forgets what the panel owed once its dock has no fill waiting.
    void settleOwed(Panel &panel);
    // Forgets what every panel owed the project that was replaced.
    void forgetOwedWork();
    void keepTreesAcrossReplacement();

    const frame::ModuleContributions &m_contributions;
    Host m_host;
    bool m_panelsMade = false;
    std::vector<Panel> m_panels;
    QPointer<QObject> m_followedEvents;
    bool m_catchUpQueued = false;
    // A queued call is on its way; one serves every change until it comes.
    bool m_catchUpPosted = false;
    // The fills waiting for their dock to be shown, by dock name.
    std::map<QString, std::function<void()>> m_pendingFills;
    // The kind of every object of the project, for the objects a step took
    // out (the project no longer has them).
    std::unordered_map<core::foundation::ContentId, std::uint8_t> m_objectKinds;
    // Kept over a replacement of the project.
    std::vector<core::foundation::ContentId> m_keptExpandedDocuments;
    std::vector<core::foundation::ContentId> m_keptExpandedEntities;
    std::vector<core::foundation::CategoryId> m_keptExpandedCategories;
};

} // namespace iw::desktop::shell
