// What the document-include attachment asks of the instance pool: acquiring
// the included document of an include, making and shaping a scene for it,
// the page node of a scene, the guides of a loaded page and the include
// information the client reads. The attachment reaches the pool only through
// these members, so the pool that owns scenes can grow behind them.
//
//   struct Pool : IncludeScenePool<Backend> { ... };   // the document controller's pool
//   AttachmentTarvoInclude<Backend> include(pool, environment, element, chain, node);
//
// Every member may fail only for exhausted memory unless it says otherwise.
#pragma once

#include "TarvoCore/data/ExpressionSolver.hpp"
#include "TarvoCore/data/SolverController.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/graphics/document/include/IncludeStatus.hpp"
#include "TarvoCore/graphics/document/include/LoadedDocument.hpp"
#include "TarvoCore/graphics/document/nodes/IncludedGuide.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TarvoCore::Graphics::Document {

namespace Nodes {
template <typename Backend>
class Node;
} // namespace Nodes

// The scene an include is shown in: the solver controller whose scale and
// placement the layer size is read through, and what else the pool keeps
// of the host scene.
struct IncludeEnvironment {
    std::weak_ptr<Solver::SolverController> solvers{};
    std::shared_ptr<const void> host{};
};

// The outcome of an acquire.
struct AcquiredInclude {
    std::shared_ptr<const LoadedDocument> document{};
    IncludeStatus status = IncludeStatus::unset;
    std::string detail{};
    std::shared_ptr<const void> reference{};
};

// What the client reads of one include.
struct IncludeInfo {
    IncludeStatus status = IncludeStatus::unset;
    std::string detail{};
    std::shared_ptr<const LoadedDocument> document{};
    Locator::URI uri{};
    std::vector<Locator::URI> chain{};
    Action::ConstantList constants{};
};

template <typename Backend>
class IncludeScenePool {
public:
    using Node = Nodes::Node<Backend>;

    virtual ~IncludeScenePool() = default;

    // The included document of (uri, page, constants) in the environment;
    // requestedSize is engaged for Native fit only.
    [[nodiscard]] virtual AcquiredInclude acquireScene(Locator::URI const& uri, Foundation::Hash::Key pageKey,
                                                       Action::ConstantList const& constants,
                                                       IncludeEnvironment const& environment,
                                                       std::optional<Foundation::Math::double2> requestedSize) = 0;
    // Whether the include gets a scene of its own for this document.
    [[nodiscard]] virtual bool wantsScene(LoadedDocument const& document) = 0;
    // A scene of the document's page; null when none can be made.
    [[nodiscard]] virtual std::shared_ptr<void> makeScene(std::shared_ptr<const LoadedDocument> const& document,
                                                          Foundation::Hash::Key pageKey, Locator::URI const& uri,
                                                          Action::ConstantList const& constants,
                                                          IncludeEnvironment const& environment,
                                                          std::optional<Foundation::Math::double2> requestedSize) = 0;
    // Places the scene with the page-to-host matrix.
    virtual void shape(void* scene, Foundation::Math::double4x4 const& placement) = 0;
    // The node of the included page in the scene's node tree; null when the
    // page's index path leaves the tree.
    [[nodiscard]] virtual Node* pageNode(void* scene) = 0;
    // The guides of the included page, in page units.
    [[nodiscard]] virtual std::vector<IncludedGuide> guidesOf(LoadedDocument const& document,
                                                              Foundation::Hash::Key pageKey) = 0;
    // The client's information of an acquire's outcome (uri, chain and
    // constants are filled in by the attachment).
    [[nodiscard]] virtual IncludeInfo makeInfo(std::shared_ptr<const LoadedDocument> const& document,
                                               IncludeStatus status, std::string const& detail,
                                               std::shared_ptr<const void> const& reference) = 0;
};

} // namespace TarvoCore::Graphics::Document
