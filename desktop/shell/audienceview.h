#pragma once

#include <QtCore/QObject>

#include <functional>

class QComboBox;
class QStatusBar;

namespace iw::app::document {
class DocumentTreeModel;
}
namespace iw::app::entity {
class CodexTreeModel;
}
namespace iw::app::workspace {
class Workspace;
}

namespace iw::desktop::shell {

// The "View as" chooser at the right of the status bar: the author view
// and the project's audiences. The codex and manuscript trees show the
// project as the chosen audience sees it. Every part given outlives this
// object. GUI thread only.
class AudienceView final : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        // Takes the label and the chooser as permanent widgets.
        QStatusBar *statusBar = nullptr;
        app::entity::CodexTreeModel *codex = nullptr;
        app::document::DocumentTreeModel *documents = nullptr;
        // The window's workspace.
        std::function<app::workspace::Workspace &()> workspace;
        // Opens every row of the trees the audience changes.
        std::function<void()> expandTrees;
    };
    explicit AudienceView(Parts parts);

    QComboBox *combo() const { return m_combo; }
    // Fills the chooser again: the chosen audience stays chosen while it
    // exists, else the author view. No change of view.
    void rebuild();
    // After the workspace was bound or its audiences edited: the chooser is
    // filled again and the trees show what is chosen; a tree that shows it
    // already is not reset (unless forced).
    void follow(bool force);

private:
    void apply();

    Parts m_parts;
    QComboBox *m_combo = nullptr;
};

} // namespace iw::desktop::shell
