/*
 * Supplies the default mergeWith, which declines and leaves both commands unchanged.
 */
#include "core/undo/command.h"

namespace iw::core::undo {

Command::~Command() = default;

bool Command::mergeWith(const Command &)
{
    return false;
}

} // namespace iw::core::undo
