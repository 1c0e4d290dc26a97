#pragma once

namespace iw::core::writing {

// The writer's word-count targets.
struct WritingGoal
{ };

} // namespace iw::core::writing
