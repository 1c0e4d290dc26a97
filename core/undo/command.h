#pragma once

#include <QtCore/QString>

namespace iw::core::undo {

// One reversible change. A command keeps a plain pointer to its target and the
// values it needs to apply and revert the change; the stack runs commands in
// strict order, so the target is always the one the command saw when it was
// created. redo() is also the first application (the stack runs it on push).
class Command
{
public:
    virtual ~Command();
    virtual void redo() = 0;
    virtual void undo() = 0;
    // The label shown in the Undo and Redo menu entries.
    virtual QString text() const = 0;
};

} // namespace iw::core::undo
