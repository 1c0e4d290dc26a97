#pragma once

#include "core/foundation/id.h"

class QTreeView;

namespace iw::app::document {
class DocumentTreeModel;
}

namespace iw::desktop::frame {

// The manuscript's trees as the frame reaches them: the module that holds
// them gives this (ModuleContributions::documentTrees), and the window binds
// their model to each workspace, keeps their open rows and goes to a
// document through it without knowing the module. Owned by its module.
// GUI thread only.
class DocumentTrees
{
public:
    virtual ~DocumentTrees() = default;

    // The model both trees show; it lives as long as the module.
    virtual app::document::DocumentTreeModel *model() const = 0;
    // The Documents tree and the outline, null until their docks are made.
    virtual QTreeView *documentsTree() const = 0;
    virtual QTreeView *outlineView() const = 0;
    // Makes the document's row current in the Documents tree, its ancestors
    // expanded and the row scrolled into view: the tree chooses the document
    // as a click would. False, changing nothing, when the tree has no row of
    // it (a document of a mounted library) or is not made yet.
    virtual bool select(core::foundation::ContentId document) = 0;
};

} // namespace iw::desktop::frame
