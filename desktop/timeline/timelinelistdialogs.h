#pragma once

#include "core/entity/entitytemplate.h"
#include "core/foundation/id.h"
#include "core/timeline/timelinerecords.h"

#include <QtWidgets/QDialog>

#include <vector>

class QListWidget;
class QPushButton;

namespace iw::app::workspace {
class Workspace;
}

// The list editors of the project's small timeline and codex lists. Each is
// modal, built fresh for one run and keeps nothing between runs; a workspace
// passed in must outlive the dialog. GUI thread only.
namespace iw::desktop::timeline {

using core::foundation::ContentId;

// The saved timeline spans. Edits a working list and hands it back; the
// caller stores it.
class ManageBookmarksDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ManageBookmarksDialog(std::vector<core::timeline::TimelineBookmark> bookmarks, QWidget *parent = nullptr);
    ~ManageBookmarksDialog() override;

    const std::vector<core::timeline::TimelineBookmark> &bookmarks() const { return m_bookmarks; }

private:
    // -2 keeps the rows and only sets the buttons from the current row.
    void refreshTo(int row);
    void rename();

    std::vector<core::timeline::TimelineBookmark> m_bookmarks;
    QListWidget *m_list = nullptr;
    QPushButton *m_rename = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
};

// The entity templates; OK stores a changed list as one step.
class ManageEntityTemplatesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ManageEntityTemplatesDialog(app::workspace::Workspace *workspace, QWidget *parent = nullptr);
    ~ManageEntityTemplatesDialog() override;

private:
    void refresh();
    void accepted();

    app::workspace::Workspace *m_workspace = nullptr;
    std::vector<core::entity::EntityTemplate> m_templates;
    QListWidget *m_list = nullptr;
};

// The project's own timeline view presets; OK stores a changed list as one
// step. The built-in presets are not project data and are not listed.
class ManageTimelineViewPresetsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ManageTimelineViewPresetsDialog(app::workspace::Workspace *workspace, QWidget *parent = nullptr);
    ~ManageTimelineViewPresetsDialog() override;

private:
    void refresh();
    void accepted();

    app::workspace::Workspace *m_workspace = nullptr;
    std::vector<core::timeline::TimelineViewPreset> m_presets;
    QListWidget *m_list = nullptr;
};

// Renames and deletes timelines; each action is its own undo step at once,
// so the dialog only has Close.
class ManageTimelinesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ManageTimelinesDialog(app::workspace::Workspace *workspace, QWidget *parent = nullptr);
    ~ManageTimelinesDialog() override;

private:
    void refresh();
    void rename();
    void remove();

    app::workspace::Workspace *m_workspace = nullptr;
    std::vector<ContentId> m_timelineIds;
    QListWidget *m_list = nullptr;
};

} // namespace iw::desktop::timeline
