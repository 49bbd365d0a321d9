// What the document-include attachment asks of the instance pool: acquiring
// the scene of an include, making and shaping a private scene for drawing
// in place, the page node of a scene, the guides of an acquired scene and
// the include information the client reads. The attachment reaches the pool
// only through these members; the instance pool of the controller unit
// (controller/InstancePool.hpp) implements them, with its scenes handed out
// as the acquire's `reference`.
//
//   std::shared_ptr<IncludeScenePool<Backend>> pool = InstancePool<Backend>::make();
//   AttachmentTarvoInclude<Backend> include(pool, controller.sceneEnvironment(), element, uri, chain, node);
//
// Every member may fail only for exhausted memory unless it says otherwise.
#pragma once

#include "TarvoCore/data/ExpressionSolver.hpp"
#include "TarvoCore/data/SolverController.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/foundation/WeakPtr.hpp"
#include "TarvoCore/graphics/document/include/IncludeStatus.hpp"
#include "TarvoCore/graphics/document/include/LoadedDocument.hpp"
#include "TarvoCore/graphics/document/nodes/IncludedGuide.hpp"
#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TarvoCore::Graphics::Renderer {
template <typename Backend>
struct Context;
} // namespace TarvoCore::Graphics::Renderer

namespace TarvoCore::Graphics::Document {

namespace Nodes {
template <typename Backend>
class Node;
} // namespace Nodes

// Reads the image of an include-image URI in place of the file decoding;
// nothing when it cannot be read.
using IncludeImageLoader =
    std::function<std::optional<Foundation::Image::Container::StorageVariant>(const Locator::URI&)>;

// What a host hands to the pool for the includes it shows (the controller
// calls it its scene environment): its weak render context and solver
// controller (whose scale and placement the layer size is read through),
// its include-image loader (may be empty), the canonical URIs from the root
// document down to the host with their content keys (0 for the root) and
// the host's nesting level (0 for the root). The default state is empty and
// allocates nothing.
template <typename Backend>
struct IncludeEnvironment {
    Foundation::Memory::WeakPtr<Renderer::Context<Backend>> context{};
    Foundation::Memory::WeakPtr<Solver::SolverController> solverController{};
    IncludeImageLoader includeImageLoader{};
    std::vector<Locator::URI> chain{};
    std::vector<std::uint64_t> keys{};
    std::uint64_t depth = 0;
};

// The outcome of an acquire: the loaded document (also for cycle, tooDeep
// and badPage found after loading), the status and its text, and the
// acquired scene (the pool's, null unless the status is ok).
struct AcquiredInclude {
    std::shared_ptr<const LoadedDocument> document{};
    IncludeStatus status = IncludeStatus::unset;
    std::string detail{};
    std::shared_ptr<void> reference{};
};

// One page of an included document.
struct IncludePage {
    Foundation::Hash::Key key{};
    std::string name{};
};

// What the client reads of one include.
struct IncludeInfo {
    Locator::URI resolvedURL{};
    IncludeStatus status = IncludeStatus::unset;
    std::string statusDetail{};
    std::vector<IncludePage> pages{};
    Foundation::Hash::Key resolvedPageKey{};
    Foundation::Math::double2 documentSize{1.0, 1.0};
    // The public constants of the document.
    Action::ConstantList constants{};
    // The overrides that no constant of the document takes.
    Action::ConstantList unusedOverrides{};
    std::vector<Locator::URI> chain{};
    // The loaded document, when it loaded.
    std::shared_ptr<const LoadedDocument> document{};
};

template <typename Backend>
class IncludeScenePool {
public:
    using Node = Nodes::Node<Backend>;
    using Environment = IncludeEnvironment<Backend>;

    virtual ~IncludeScenePool() = default;

    // The scene of (uri, page, constants) in the environment; requestedSize
    // is engaged for Native fit only.
    [[nodiscard]] virtual AcquiredInclude acquireScene(Locator::URI const& uri, Foundation::Hash::Key pageKey,
                                                       Action::ConstantList const& constants,
                                                       Environment const& environment,
                                                       std::optional<Foundation::Math::double2> requestedSize) = 0;
    // Whether the include draws the acquired scene in place, through a
    // private scene of its own.
    [[nodiscard]] virtual bool wantsScene(AcquiredInclude const& acquired) = 0;
    // A private scene of the acquired scene's document, key and constants;
    // null when none can be made.
    [[nodiscard]] virtual std::shared_ptr<void> makeScene(AcquiredInclude const& acquired, Locator::URI const& uri,
                                                          Environment const& environment,
                                                          std::optional<Foundation::Math::double2> requestedSize) = 0;
    // Places the scene with the page-to-host matrix.
    virtual void shape(void* scene, Foundation::Math::double4x4 const& placement) = 0;
    // The node of the included page in the scene's node tree; null when the
    // page's index path leaves the tree.
    [[nodiscard]] virtual Node* pageNode(void* scene) = 0;
    // The guides of the acquired page, in page units.
    [[nodiscard]] virtual std::vector<IncludedGuide> guidesOf(AcquiredInclude const& acquired) = 0;
    // The client's information of an acquire's outcome.
    [[nodiscard]] virtual IncludeInfo makeInfo(AcquiredInclude const& acquired, Locator::URI const& resolved,
                                               std::vector<Locator::URI> const& chain,
                                               Action::ConstantList const& overrides) = 0;
};

} // namespace TarvoCore::Graphics::Document
