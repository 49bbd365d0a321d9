#pragma once
// What a document controller hands to the scenes of the documents it
// includes: its weak render context and solver controller, its include-image
// loader, and where it stands in the include nesting (the canonical URIs of
// the documents from the root down to it, their content keys, its depth).
//
//   Document::SceneEnvironment<Backend> environment = controller.sceneEnvironment();
//   environment.chain;     // [canonical URI of the root document] at top level
//   Nodes::IncludeEnvironment forPool = Document::includeEnvironmentOf(environment);
//
// The default state is empty and allocates nothing.
//
// Failure contract: includeEnvironmentOf fails only for exhausted memory.

#include "TarvoCore/data/SolverController.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/foundation/WeakPtr.hpp"
#include "TarvoCore/graphics/document/nodes/IncludeScenePool.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace TarvoCore::Graphics::Document {

namespace Container = TarvoCore::Foundation::Image::Container;

// Reads the image of an include-image URI in place of the file decoding;
// nothing when it cannot be read.
using IncludeImageLoader = std::function<std::optional<Container::StorageVariant>(const Foundation::Locator::URI&)>;

template <typename Backend>
struct SceneEnvironment {
    Foundation::Memory::WeakPtr<Renderer::Context<Backend>> context{};
    Foundation::Memory::WeakPtr<Solver::SolverController> solverController{};
    // May be empty.
    IncludeImageLoader includeImageLoader{};
    // Canonical URIs from the root document down to the host, and their
    // content keys (0 for the root document).
    std::vector<Foundation::Locator::URI> chain{};
    std::vector<std::uint64_t> keys{};
    // The host's nesting level: 0 for the root document.
    std::uint64_t depth = 0;
};

// The environment in the form the include attachments hand to the pool's
// scene interface: the solver controller, and the whole record as the host.
template <typename Backend>
[[nodiscard]] IncludeEnvironment includeEnvironmentOf(const SceneEnvironment<Backend>& environment) {
    return IncludeEnvironment{environment.solverController.weak(),
                              std::make_shared<const SceneEnvironment<Backend>>(environment)};
}

} // namespace TarvoCore::Graphics::Document
