#pragma once
// The instance pool: everything that the document includes of one canvas
// share. On top of the loaded documents and image textures
// (IncludeResources) it keeps one scene per distinct way a document is
// shown (document, page, constant overrides, chain, size), each with a
// document controller of its own, and the rendered instance textures of
// scenes at given scales and sub-pixel placements.
//
//   auto pool = InstancePool<Backend>::make();            // shared; scenes lock it
//   controller.instancePool = pool;                       // and its scene controllers
//   AcquiredInclude got = pool->acquireScene(uri, 0, {}, controller.sceneEnvironment(), std::nullopt);
//   // each frame, after frame++ and rendersThisFrame = 0:
//   pool->prepare(page, scale, target, environment);      // renders the missing instances, places all
//   pool->endFrame(Detail::includeMemoryBudget(device.recommendedMaxWorkingSetSize()));
//   InstanceStatistics figures = pool->statistics();
//
// Includes nest at most five levels below the root; a document reached
// again on its own chain (by URI or by content) is a `cycle`. Every failure
// of an include is a status with a text, never an exception. Everything
// runs on the owning canvas's serial queue; the pool takes no lock.
//
// Failure contract: beyond the statuses, only std::bad_alloc escapes, and
// what the document controller throws for a dead message bus (never for
// the controllers the pool makes itself).

#include "TarvoCore/data/MessageController.hpp"
#include "TarvoCore/data/SolverController.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/document/include/IncludeResources.hpp"
#include "TarvoCore/graphics/document/include/InstanceKey.hpp"
#include "TarvoCore/graphics/document/include/SceneKey.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentTarvoInclude.hpp"
#include "TarvoCore/graphics/document/nodes/IncludeScenePool.hpp"
#include "TarvoCore/graphics/document/plan/RenderPlan.hpp"
#include "TarvoCore/graphics/renderer/Dispatcher.hpp"
#include "TarvoCore/graphics/renderer/TransientAllocator.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace TarvoCore::Graphics::Document {

// Includes nest at most this many levels below the root document.
inline constexpr std::uint64_t maximumIncludeDepth = 5;

// One way an included document is shown, with its own controllers. Made
// only by InstancePool::makeScene.
template <typename Backend>
struct Scene {
    SceneKey key{};
    // The canonical URI of the document.
    Locator::URI uri{};
    // The size override, else the document's size.
    Foundation::Math::double2 size{1.0, 1.0};
    std::shared_ptr<const LoadedDocument> document{};
    // The document's constants after the overrides.
    ConstantList constants{};
    std::shared_ptr<Message::MessageController> messageController{};
    std::shared_ptr<Solver::SolverController> solverController{};
    std::shared_ptr<DocumentController<Backend>> controller{};
    // The shown page in the scene controller.
    Locator::IndexPath pagePath{0};
    // The page's raster box at scale 1 grown by its reach: x, y, width, height.
    std::array<std::int32_t, 4> rect{};
    // The page covers its box with an opaque shape.
    bool opaque = false;
    // The placement the scene was last shaped for.
    std::optional<Foundation::Math::double4x4> matrix{};
    std::vector<IncludedGuide> guides{};
    // The scene's own URI and every include and image include URI below it.
    std::unordered_set<Locator::URI> reachedURIs{};
    // The content keys of the document and of every document below it.
    std::unordered_set<Hash::Key> reachedKeys{};
    // 1 without includes, else 1 + the deepest included scene's depth.
    std::uint64_t depth = 1;
    // Some include below reported cycle or tooDeep: the content depends on
    // the chain the scene was reached through.
    bool chainSensitive = false;

    // The page node in the scene controller's tree, or null.
    [[nodiscard]] Nodes::Node<Backend>* pageNode() const;
};

// What a frame hands to prepare: the render context, the dispatcher the
// instances are drawn through, the frame's transient allocator (each scene
// controller's own when null) and the frame's plan options.
template <typename Backend>
struct RenderEnvironment {
    std::shared_ptr<Renderer::Context<Backend>> context{};
    Renderer::Dispatcher<Backend>* dispatcher = nullptr;
    Renderer::TransientAllocator<Backend>* allocator = nullptr;
    Plan::RenderPlanOptions options{};
};

namespace Detail {

// One include found by collectIncludes: its attachment, its instance key,
// its placement with the whole-pixel offset taken out, that offset and the
// scale.
template <typename Backend>
struct Pending {
    Attachments::AttachmentTarvoInclude<Backend>* include = nullptr;
    InstanceKey key{};
    Foundation::Math::double4x4 matrix = Foundation::Math::double4x4::identity();
    Foundation::Math::int2 offset{};
    double scale = 1.0;
};

// The includes under the root that hold an acquired scene of an instance
// pool and whose bounds at the scale (a margin of 2) meet the target
// (positive overlap; a target of zero width or height meets nothing),
// depth first; includes drawn in place are searched inside. Nodes below
// the root that walks pass over are skipped with their subtrees.
template <typename Backend>
void collectIncludes(Nodes::Node<Backend>& root, double scale, const std::optional<Plan::TargetRect>& target,
                     std::vector<Pending<Backend>>& out);

// Whether the page's children cover its box with an opaque shape: an
// opaque vector group, a flattening group holding one, or an include drawn
// in place.
template <typename Backend>
[[nodiscard]] bool coversOpaquely(const Nodes::Node<Backend>& page);

} // namespace Detail

template <typename Backend>
class InstancePool final : public IncludeResources<Backend>, public IncludeScenePool<Backend> {
public:
    using Node = Nodes::Node<Backend>;
    using Include = Attachments::AttachmentTarvoInclude<Backend>;
    using Environment = IncludeEnvironment<Backend>;
    using ScenePointer = std::shared_ptr<Scene<Backend>>;

    // The pool's own owner, locked to hand the pool to scene controllers.
    std::weak_ptr<InstancePool> self{};
    // While set, every include draws its scene in place.
    bool drawInPlace = false;
    std::unordered_map<SceneKey, ScenePointer, SceneKeyHash> scenes{};
    std::unordered_map<InstanceKey, Instance<Backend>, InstanceKeyHash> instances{};
    // Advanced by the frame loop before the frame's first prepare.
    std::uint64_t frame = 0;
    // Cleared by the frame loop with the frame advance; prepare counts.
    std::uint64_t rendersThisFrame = 0;

    // Empty tables; allocates nothing.
    InstancePool() noexcept;
    // A shared pool whose `self` is set.
    [[nodiscard]] static std::shared_ptr<InstancePool> make();

    // ---- Scenes ------------------------------------------------------------

    // The scene showing the page (key 0: the first page) of the document at
    // the URI with the overrides and size, shared when possible. The
    // reference of the result is the Scene<Backend>.
    [[nodiscard]] AcquiredInclude acquireScene(const Locator::URI& uri, Hash::Key pageKey,
                                               const ConstantList& overrides, const Environment& environment,
                                               std::optional<Foundation::Math::double2> size) override;
    // A new scene of the document's page key.page with the constants, its
    // controller wired below the environment's host. Not entered into
    // `scenes`.
    [[nodiscard]] ScenePointer makeScene(const std::shared_ptr<const LoadedDocument>& document, const SceneKey& key,
                                         const Locator::URI& canonical, const ConstantList& constants,
                                         const Environment& environment,
                                         std::optional<Foundation::Math::double2> size);
    // Reshapes the scene's page for the placement (page units to host
    // units); nothing when it was last shaped for the same matrix. Throws
    // std::bad_weak_ptr when the scene's render context is gone.
    void shape(Scene<Backend>& scene, const Foundation::Math::double4x4& placement);
    // The client's information of an acquire.
    [[nodiscard]] IncludeInfo makeInfo(const AcquiredInclude& acquired, const Locator::URI& resolved,
                                       const std::vector<Locator::URI>& chain,
                                       const ConstantList& overrides) override;
    // Drops every scene that reaches the URI and the instances of those
    // scenes; true when a scene was dropped.
    bool dropScenesReaching(const Locator::URI& uri);
    // The canonical URIs of every load record, failed ones included, sorted
    // by their text.
    [[nodiscard]] std::vector<Locator::URI> documentURIs() const;
    // Empties every table (instances, scenes, documents, load records, image
    // textures, linked image keys and pending uploads).
    void clear() noexcept;

    // ---- Instances -------------------------------------------------------

    // Renders the missing instances of the includes under the root (nested
    // includes first, each key once per frame) and places every one on its
    // include. Without a context nothing is drawn (instances without
    // texture); without a dispatcher the plans are built but not executed.
    void prepare(Node& root, double scale, const std::optional<Plan::TargetRect>& target,
                 const RenderEnvironment<Backend>& environment);
    // Evicts instances unused this frame, oldest first, while their bytes
    // exceed the budget, then releases the scenes, image textures and
    // documents that only the pool holds.
    void endFrame(std::uint64_t budget);
    [[nodiscard]] InstanceStatistics statistics() const;

    // ---- The include attachment's interface --------------------------------

    [[nodiscard]] bool wantsScene(const AcquiredInclude& acquired) override;
    [[nodiscard]] std::shared_ptr<void> makeScene(const AcquiredInclude& acquired, const Locator::URI& uri,
                                                  const Environment& environment,
                                                  std::optional<Foundation::Math::double2> size) override;
    void shape(void* scene, const Foundation::Math::double4x4& placement) override;
    [[nodiscard]] Node* pageNode(void* scene) override;
    [[nodiscard]] std::vector<IncludedGuide> guidesOf(const AcquiredInclude& acquired) override;

    // The scene of an acquire of this pool, or null.
    [[nodiscard]] static Scene<Backend>* sceneOf(const AcquiredInclude& acquired) noexcept;

private:
    void place(const Detail::Pending<Backend>& pending);
    void render(Scene<Backend>& scene, const Detail::Pending<Backend>& pending,
                const RenderEnvironment<Backend>& environment);
};

extern template class InstancePool<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document
