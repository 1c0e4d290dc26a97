#pragma once

#include "core/foundation/id.h"

#include <QtWidgets/QWidget>

#include <vector>

class QListWidget;
class QListWidgetItem;

namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::codex {

// The "Pinned" dock: the project's pinned objects by display name, in id
// order. It changes nothing; opening and unpinning are asked of the main
// window. The workspace is not owned. GUI thread only.
class PinnedPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PinnedPanel(QWidget *parent = nullptr);
    ~PinnedPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    void refresh();
    // The rows of the renamed objects show their new names; the list, its
    // selection and scrolling stay as they are.
    void relabel(const std::vector<core::foundation::ContentId> &renamed);

    QListWidget *list() const { return m_list; }
    const std::vector<core::foundation::ContentId> &ids() const { return m_ids; }

Q_SIGNALS:
    void objectChosen(core::foundation::ContentId id);
    void unpinRequested(core::foundation::ContentId id);

private:
    core::foundation::ContentId idOf(const QListWidgetItem *item) const;

    app::workspace::Workspace *m_workspace = nullptr;
    QListWidget *m_list = nullptr;
    std::vector<core::foundation::ContentId> m_ids;
};

} // namespace iw::desktop::codex
