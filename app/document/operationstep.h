#pragma once

#include "core/document/document.h"
#include "core/foundation/id.h"
#include "core/foundation/result.h"
#include "core/undo/undostack.h"

#include <QtCore/QString>

namespace iw::core::project {
class Project;
}

// What the document operations share: the step they push and how they find
// the document they act on.
namespace iw::app::document {

// One undo step under the label for whatever is pushed while it lives; an
// operation opens it only once every input is checked. The stack's before-step
// hook runs at its start, so typing held by the editor stays a step of its
// own before it.
class OperationStep
{
public:
    OperationStep(core::undo::UndoStack &stack, const QString &label) : m_stack(stack) { m_stack.beginMacro(label); }
    ~OperationStep() { m_stack.endMacro(); }
    OperationStep(const OperationStep &) = delete;
    OperationStep &operator=(const OperationStep &) = delete;

private:
    core::undo::UndoStack &m_stack;
};

// The document of the id, or notFound "That document no longer exists.".
core::foundation::Result<core::document::Document *> operationDocument(
    const core::project::Project &project, core::foundation::ContentId id);
// The same, refused (ErrorCode::refused) when the document is locked.
core::foundation::Result<core::document::Document *> operationUnlockedDocument(
    const core::project::Project &project, core::foundation::ContentId id);

} // namespace iw::app::document
