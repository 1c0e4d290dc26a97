#pragma once

#include "core/foundation/id.h"

#include <vector>

class QMenu;

namespace iw::app::entity {
struct CodexOrderEntry;
}

namespace iw::desktop::frame {

// The codex tree's answers as the frame reaches them: the module that holds
// the codex's commands gives this (ModuleContributions::codexTree), and the
// window, which shows the tree, hands it the tree's context menus and drops
// without knowing the module. Owned by its module. GUI thread only.
class CodexTree
{
public:
    virtual ~CodexTree() = default;

    // The context menu's entries for what is current in the tree; onItem:
    // the click hit a row (which is current by then).
    virtual void fillContextMenu(QMenu &menu, bool onItem) = 0;
    // A row dropped under a category or an entity: an entity moves to the
    // category, a category under the parent. One undo step, the moved row
    // current afterwards; a drop the project refuses changes nothing.
    virtual void move(core::foundation::ContentId entity, core::foundation::CategoryId category,
        core::foundation::CategoryId parentCategory, core::foundation::ContentId parentEntity)
        = 0;
    // Rows dropped between their siblings: one undo step, or none when the
    // order stays; the current row stays current.
    virtual void reorder(const std::vector<app::entity::CodexOrderEntry> &entries) = 0;
};

} // namespace iw::desktop::frame
