#pragma once
// What one build has already reported once: a format substitution per task,
// an empty image and slicing insets without a center per page or layer. The
// first occurrence wins; later ones are silent. Made empty by each build and
// used on the build's own thread only.

#include "TarvoCore/data/BuildGroup.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"

#include <unordered_set>
#include <vector>

namespace TarvoCore::Action {

struct BuildReported {
    // Build tasks by identity.
    std::unordered_set<const Data::BuildTask*> reportedTasks{};
    std::vector<Foundation::Locator::IndexPath> emptyLayers{};
    std::vector<Foundation::Locator::IndexPath> slicedLayers{};
};

} // namespace TarvoCore::Action
