#pragma once

#include "core/foundation/id.h"
#include "desktop/theme/deferredwidgets.h"

#include <vector>

class QComboBox;
class QListWidget;
class QStackedWidget;

namespace iw::app::workspace {
class Workspace;
}
namespace iw::core::research {
class Source;
}

namespace iw::desktop::research {

// The "Sources" dock: the project's bibliographic sources, each with a
// preview of its in-text citation in the chosen style. Each action is one
// command on the workspace's undo stack followed by sourcesChanged; when
// the shell refreshes the panel its rows are inserted, changed and removed
// one by one, keeping the current row. The workspace is not owned;
// null shows the empty state. GUI thread only.
class SourcesPanel : public theme::LazyPanel
{
    Q_OBJECT

public:
    explicit SourcesPanel(QWidget *parent = nullptr);
    ~SourcesPanel() override;

    void setWorkspace(app::workspace::Workspace *workspace);
    void refresh();

    void addSource();
    void editSource(core::foundation::ContentId id);
    void duplicateSource(core::foundation::ContentId id);
    void deleteSource(core::foundation::ContentId id);
    void attachPdf(core::foundation::ContentId id);
    void copyCitation(core::foundation::ContentId id);
    void copyBibliography();
    void importBibTeXFile();
    core::foundation::ContentId selectedSourceId() const;

    QListWidget *sourceList() const
    {
        ensureBuilt();
        return m_list;
    }
    QStackedWidget *pages() const
    {
        ensureBuilt();
        return m_stack;
    }
    QComboBox *styleCombo() const
    {
        ensureBuilt();
        return m_styleCombo;
    }

Q_SIGNALS:
    void sourcesChanged();
    void openSourcePdf(core::foundation::ContentId sourceId);

private:
    void build() override;
    bool m_workspaceGiven = false;
    std::vector<const core::research::Source *> collectSources() const;
    core::research::Source *projectSource(core::foundation::ContentId id) const;
    void showContextMenu(const QPoint &position);

    app::workspace::Workspace *m_workspace = nullptr;
    QListWidget *m_list = nullptr;
    QStackedWidget *m_stack = nullptr;
    QComboBox *m_styleCombo = nullptr;
};

} // namespace iw::desktop::research
