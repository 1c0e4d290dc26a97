#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/plot/plotthread.h"
#include "desktop/theme/deferredwidgets.h"

#include <QtGui/QPixmap>

#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace iw::app::workspace {
class Workspace;
}
namespace iw::core::project {
class Project;
}

namespace iw::desktop::manuscript {

// The default colour of a new thread: eight colours, taken in turn by the
// number of threads that exist before it.
QString defaultThreadColour(int index);
// A 12 × 12 swatch of the colour text ("#888888" when it is no colour).
QPixmap colourSwatch(const QString &colour);

// The "Plot Threads" dock: every thread of the project with the scenes
// tagged with it, and the current scene's threads as a checklist. Each
// change is one command on the workspace's undo stack, followed by
// plotThreadsChanged and a rebuild. The workspace is not owned; null shows
// the empty state. GUI thread only.
class PlotThreadsPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit PlotThreadsPanel(QWidget *parent = nullptr);
    ~PlotThreadsPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    void setCurrentScene(core::foundation::ContentId id);
    void refresh();
    // The entities of the ids were renamed: the threads whose arc follows
    // one of them show its new name; nothing else is read again.
    void relabel(const std::vector<core::foundation::ContentId> &ids);

    // The commands of the panel; each asks what it needs in a dialog.
    void addThread();
    void renameThread(const QString &threadId);
    void setThreadColour(const QString &threadId);
    void setThreadCharacter(const QString &threadId);
    void deleteThread(const QString &threadId);
    void setSceneThread(const QString &threadId, bool checked);

    QTreeWidget *threadTree() const
    {
        ensureBuilt();
        return m_tree;
    }
    QListWidget *membershipList() const
    {
        ensureBuilt();
        return m_list;
    }
    QStackedWidget *pages() const
    {
        ensureBuilt();
        return m_stack;
    }
    QLabel *sceneLabel() const
    {
        ensureBuilt();
        return m_sceneLabel;
    }
    QLabel *countLabel() const
    {
        ensureBuilt();
        return m_countLabel;
    }

Q_SIGNALS:
    void plotThreadsChanged();
    void objectActivated(core::foundation::ContentId id);

private:
    void build() override;
    // Tells the docks a change was made, or the writer why it was refused.
    void afterThreadChange(const core::foundation::Result<void> &done, const QString &title);
    void showContextMenu(const QPoint &position);
    void deleteCurrentThread();
    // A thread's row: its name, and the name of the character whose arc it
    // follows.
    static QString threadLabel(const core::project::Project &project, const core::plot::PlotThread &thread);
    // The thread with exactly that id, or null.
    const core::plot::PlotThread *findThread(const QString &threadId) const;

    app::workspace::Workspace *m_workspace = nullptr;
    QTreeWidget *m_tree = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_sceneLabel = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_countLabel = nullptr;
    core::foundation::ContentId m_currentScene;
};

} // namespace iw::desktop::manuscript
