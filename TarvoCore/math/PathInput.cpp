/*
 * Fills the views in the order of the subpaths, borrowing the vector or owning it.
 */
#include "TarvoCore/math/PathInput.hpp"

namespace TarvoCore::Foundation::Path {

PathInput::PathInput(std::vector<Subpath> const& subpaths) {
    views.reserve(subpaths.size());
    for (Subpath const& s : subpaths) {
        views.push_back(viewOf(s));
    }
}

PathInput::PathInput(std::vector<Subpath>&& subpaths) {
    auto owned = std::make_shared<std::vector<Subpath> const>(std::move(subpaths));
    views.reserve(owned->size());
    // Views are taken only after the move, from the vector that the shared storage keeps.
    for (Subpath const& s : *owned) {
        views.push_back(viewOf(s));
    }
    storage = std::move(owned);
}

} // namespace TarvoCore::Foundation::Path
