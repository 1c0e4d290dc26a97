#pragma once

#include <QtCore/QString>

namespace iw::core::undo {

// The merge ids of the commands that merge: one per command class, so a
// command is only ever offered commands of its own class.
namespace mergeid {
inline constexpr int none = -1;
inline constexpr int documentBody = 1;
} // namespace mergeid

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

    // Whether the last redo refused: it changed nothing, and undo changes
    // nothing either. The stack keeps no step for a command refused on push.
    virtual bool wasRefused() const { return false; }

    // Commands with the same merge id (other than mergeid::none) may merge:
    // the stack offers a pushed command, already run, to the step before it,
    // whose mergeWith either takes the other's change into itself (true; the
    // other is then dropped, and undoing this command undoes both) or
    // declines (false, changing nothing). Merging keeps this command's text.
    virtual int mergeId() const { return mergeid::none; }
    virtual bool mergeWith(const Command &other);
};

} // namespace iw::core::undo
