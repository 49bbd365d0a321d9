#pragma once
// What the interaction controller keeps of the gradient handles: the
// material layers the client picked, the selected gradient vertices and the
// hosts drawn over the vector groups that use them. The hosts are rebuilt by
// the gradient editing of the edit tool; a mode switch empties them.
//
//   Support::GradientHandles handles;
//   handles.hosts.clear();      // capacity stays

#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"

#include <vector>

namespace TarvoCore::Graphics::Interaction::Support {

// One edited gradient layer.
struct GradientHost {
    Foundation::Locator::IndexPath layerPath{};
    Foundation::Locator::IndexPath materialLayerPath{};
    Foundation::Hash::Key materialLayerKey{};
};

struct GradientHandles {
    std::vector<Foundation::Hash::Key> materialLayerKeys{};
    std::vector<Foundation::Hash::Key> selectedVertexKeys{};
    std::vector<GradientHost> hosts{};
};

} // namespace TarvoCore::Graphics::Interaction::Support
