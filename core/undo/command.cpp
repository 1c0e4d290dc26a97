#include "core/undo/command.h"

namespace iw::core::undo {

Command::~Command() = default;

} // namespace iw::core::undo
