#pragma once

#include "core/foundation/id.h"

class QTreeView;

namespace iw::app::entity {
class CodexTreeModel;
}

namespace iw::desktop::frame {

// The codex tree as the frame reaches it: the module that holds the tree
// gives this (ModuleContributions::codexTree), and the window binds its
// model to each workspace, keeps its open rows across a replacement of the
// project and goes to an entity through it without knowing the module. The
// tree's context menus, drops and current row are the module's own. Owned by
// its module. GUI thread only.
class CodexTree
{
public:
    virtual ~CodexTree() = default;

    // The model the tree shows; it lives as long as the module.
    virtual app::entity::CodexTreeModel *model() const = 0;
    // The tree, null until its dock is made.
    virtual QTreeView *view() const = 0;
    // Makes the entity's row, else the category's, current, its ancestors
    // expanded and the row scrolled into view: the codex then shows it as a
    // click would. False, changing nothing, when the tree has no such row
    // (an entity of a mounted library, one the audience hides) or is not
    // made yet.
    virtual bool select(core::foundation::ContentId entity, core::foundation::CategoryId category) = 0;
};

} // namespace iw::desktop::frame
