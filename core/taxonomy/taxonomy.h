#pragma once

namespace iw::core::taxonomy {

// The project's category store.
class Taxonomy
{ };

} // namespace iw::core::taxonomy
