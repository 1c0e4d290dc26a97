#pragma once

#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/plot/plotthread.h"
#include "desktop/theme/deferredwidgets.h"

class QComboBox;
class QLabel;
class QTreeWidget;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::manuscript {

// The "Beat Sheet" dock: the project's story-structure template, its beats
// with their target positions and the scene assigned to each, and the
// assignment of the current scene to a beat. Each change replaces the sheet
// through one command on the workspace's undo stack, then beatSheetChanged
// and a rebuild. The workspace is not owned; null shows nothing. GUI thread
// only.
class BeatSheetPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit BeatSheetPanel(QWidget *parent = nullptr);
    ~BeatSheetPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    void setCurrentObject(core::foundation::ContentId id);
    void refresh();

    // Applies the template (an empty or unknown id: no structure), keeping
    // the assignments of beats the new template also has.
    void applyTemplate(const QString &templateId);
    void assignCurrentScene(const QString &beatName);
    void clearBeat(const QString &beatName);

    QComboBox *structureBox() const
    {
        ensureBuilt();
        return m_combo;
    }
    QTreeWidget *beatTable() const
    {
        ensureBuilt();
        return m_table;
    }
    QLabel *sceneLabel() const
    {
        ensureBuilt();
        return m_sceneLabel;
    }
    QLabel *summaryLabel() const
    {
        ensureBuilt();
        return m_summaryLabel;
    }

Q_SIGNALS:
    void beatSheetChanged();
    void objectActivated(core::foundation::ContentId id);

private:
    void build() override;
    bool m_refreshWanted = false;
    // Tells the docks the sheet changed, or the writer why it did not.
    void afterSheetChange(const core::foundation::Result<void> &done);
    void showContextMenu(const QPoint &position);

    app::workspace::Workspace *m_workspace = nullptr;
    QComboBox *m_combo = nullptr;
    QTreeWidget *m_table = nullptr;
    QLabel *m_sceneLabel = nullptr;
    QLabel *m_summaryLabel = nullptr;
    core::foundation::ContentId m_currentObject;
    bool m_populating = false;
};

} // namespace iw::desktop::manuscript
