#pragma once

#include "app/timeline/continuitychecker.h"
#include "core/foundation/id.h"

#include <QtWidgets/QWidget>

#include <vector>

class QListWidget;
class QStackedWidget;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::timeline {

using core::foundation::ContentId;

// The "Conflicts" dock: every continuity problem of the open project, the
// timeline checker's findings first, then the broken continuity rules. A
// snapshot, re-read only by refresh: the timeline checks run on a worker on
// a copy of what they read, and the panel shows that it is checking until
// their result is back (a refresh meanwhile makes the result waited for
// the newer one's). It changes nothing; the window answers its signals.
// Holds the workspace without owning it. GUI thread only.
class TimelineConflictPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TimelineConflictPanel(QWidget *parent = nullptr);
    ~TimelineConflictPanel() override;

    // Null unbinds: the panel then shows its empty page.
    void setWorkspace(app::workspace::Workspace *workspace);
    void refresh();
    // Puts the new names of the renamed entities (ids in order) into the
    // lines that show them, leaving every other line, the selection and the
    // scroll as they are; a check still running has them put into its
    // result when it comes back.
    void relabel(const std::vector<ContentId> &renamed);
    // A check started by refresh has not come back yet.
    bool isChecking() const { return m_checking; }

    // The listed conflicts; row i of the list shows element i.
    const std::vector<app::timeline::TimelineConflict> &conflicts() const { return m_conflicts; }
    QListWidget *list() const { return m_list; }
    // The context menu's actions for the row at the list's position (none
    // for an empty area), without running it.
    QList<QAction *> menuActionsAt(const QPoint &position, QObject *owner);

Q_SIGNALS:
    void fixRequested(core::foundation::ContentId eventId);
    void manageRulesRequested();
    void suggestFixRequested(const app::timeline::TimelineConflict &conflict);

    // The checks' result is shown.
    void checked();

private:
    void showMenu(const QPoint &position);
    void showConflicts(
        std::vector<app::timeline::TimelineConflict> found, std::vector<app::timeline::TimelineConflict> broken);

    app::workspace::Workspace *m_workspace = nullptr;
    QListWidget *m_list = nullptr;
    QStackedWidget *m_stack = nullptr;
    std::vector<app::timeline::TimelineConflict> m_conflicts;
    bool m_checking = false;
    // The entities renamed since the running check copied the project.
    std::vector<ContentId> m_renamedWhileChecking;
    // Counts the checks started: only the latest one's result is shown.
    quint64 m_checkSerial = 0;
};

} // namespace iw::desktop::timeline
