#pragma once
// The canvas-side owner of one rendered document: the document, its two
// render node trees, the dependency and key indexes, the kept surfaces and
// masks, the shown pages and deferred page-layer paths, and the state of the
// expression overrides.
//
//   Document::DocumentController<Backend> controller;      // empty 1920 x 1080 document
//   controller.context = context;                          // weak references, wired by the owner
//   controller.messageController = bus;
//   controller.solverController = solvers;
//   controller.setDocument(std::move(document));
//   controller.showPages({{0}});
//   controller.insertPageLayerAt({0, 2}, std::move(layer));
//
// Paths that name nothing are skipped silently by every search, edit and
// configuration. Signals lock the message bus first.
//
// Failure contract: `setDocument` locks the message bus before it changes
// anything and throws std::bad_weak_ptr, leaving every member as it was,
// when the bus is gone. A dead render context or solver controller leaves
// the node trees empty (nodes cannot be built) but does not fail it.
// `showPages` and the insertion edits throw std::bad_weak_ptr after their
// changes when the bus is gone. A valueless content variant throws
// std::bad_variant_access; an empty predicate std::bad_function_call.
// One thread (the canvas queue) at a time; nothing locks.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/DocumentKeyIndex.hpp"
#include "TarvoCore/data/MessageController.hpp"
#include "TarvoCore/data/SolverController.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/foundation/WeakPtr.hpp"
#include "TarvoCore/graphics/canvas/settings/SettingsController.hpp"
#include "TarvoCore/graphics/document/constants/DocumentLayers.hpp"
#include "TarvoCore/graphics/document/constants/ExpressionOverrides.hpp"
#include "TarvoCore/graphics/document/controller/DependencyIndex.hpp"
#include "TarvoCore/graphics/document/controller/FrameCounters.hpp"
#include "TarvoCore/graphics/document/controller/IncludeImages.hpp"
#include "TarvoCore/graphics/document/controller/IncludeIssue.hpp"
#include "TarvoCore/graphics/document/controller/LayerQueryOptions.hpp"
#include "TarvoCore/graphics/document/controller/PageTiles.hpp"
#include "TarvoCore/graphics/document/controller/PlacedImages.hpp"
#include "TarvoCore/graphics/document/controller/SceneEnvironment.hpp"
#include "TarvoCore/graphics/document/include/ImageTextures.hpp"
#include "TarvoCore/graphics/document/include/LoadedDocument.hpp"
#include "TarvoCore/graphics/document/nodes/AttachmentTarvoInclude.hpp"
#include "TarvoCore/graphics/document/nodes/IncludeScenePool.hpp"
#include "TarvoCore/graphics/document/nodes/NodeTree.hpp"
#include "TarvoCore/graphics/document/plan/ColorQuery.hpp"
#include "TarvoCore/graphics/document/plan/MaskStore.hpp"
#include "TarvoCore/graphics/document/plan/RasterCache.hpp"
#include "TarvoCore/graphics/document/plan/RenderPlan.hpp"
#include "TarvoCore/graphics/document/plan/SurfaceStore.hpp"
#include "TarvoCore/graphics/document/plan/TileCache.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/graphics/renderer/Dispatcher.hpp"
#include "TarvoCore/graphics/renderer/TransientAllocator.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Document {

namespace Locator = TarvoCore::Foundation::Locator;

// The paddings of an export area, in the order left, right, top, bottom.
struct ExportInsets {
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
};

// The insets scaled by the model's rule (`Data::scalePaddings`), in the order
// left, right, top, bottom.
[[nodiscard]] std::array<std::int32_t, 4> scalePaddings(const ExportInsets& insets, double scale) noexcept;

namespace Nodes = Graphics::Document::Nodes;

// The pool of included documents, their scenes and instances
// (InstancePool.hpp), shared by a controller and its scene controllers.
template <typename Backend>
class InstancePool;

// Applies the undo items in list order to the nodes that still exist; the
// applied paths, adjacent repeats removed.
template <typename Backend>
[[nodiscard]] Locator::IndexPathList undo(const Nodes::NodeUndoList<Backend>& list, Nodes::NodeTree<Backend>& tree);

// The answers of the colour and image queries of layers.
using LayerColorsCompletion = std::function<void(std::vector<Data::Color>&&)>;
using LayerImagesCompletion = Detail::ImageReadBackCompletion;

template <typename Backend>
class DocumentController {
public:
    using Node = Nodes::Node<Backend>;
    using Tree = Nodes::NodeTree<Backend>;
    using Context = Renderer::Context<Backend>;
    using Matrix = Foundation::Math::double4x4;
    using IndexPath = Locator::IndexPath;
    using IndexPathList = Locator::IndexPathList;
    using KeySet = std::unordered_set<Hash::Key>;
    using Texture = typename Backend::Texture;
    using Surfaces = std::vector<LayerSurface<Backend>>;
    using Image = Foundation::Image::Container::StorageVariant;
    using IncludeImageLoader = std::function<std::optional<Image>(const Locator::URI&)>;

    struct FindResult {
        bool found = false;
        bool stop = false;
        bool descend = true;
        bool next = true;
    };
    struct VisitorResult {
        bool stop = false;
        bool descend = true;
        bool next = true;
    };
    using Predicate = std::function<FindResult(const Node&)>;
    using ParentPredicate = std::function<FindResult(const Node*, const Node&)>;
    using Visitor = std::function<VisitorResult(const IndexPath&, const Node*, const Node&)>;
    // The order of visitNodesAt: a node before its children.
    enum class VisitOrder : std::uint8_t { preOrder };

    struct PageCapture {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t reachX = 0;
        std::int32_t reachY = 0;
    };

    Foundation::Memory::WeakPtr<Context> context{};
    Foundation::Memory::WeakPtr<Message::MessageController> messageController{};
    Foundation::Memory::WeakPtr<Solver::SolverController> solverController{};
    // The canvas settings (names of new elements); handed to included scenes.
    Foundation::Memory::WeakPtr<Settings::SettingsController> settingsController{};
    Data::Document document{};
    Locator::URI documentURI{};
    // Replaces the reading of include images (scene controllers).
    IncludeImageLoader includeImageLoader{};
    // Shared with every scene controller below this one; a new controller
    // has a pool of its own, which scene controllers replace by their host's.
    std::shared_ptr<InstancePool<Backend>> instancePool{};
    // The scenes of document includes: the instance pool, seen through the
    // interface the include attachments use; until it is set, document
    // includes get no attachment.
    std::shared_ptr<IncludeScenePool<Backend>> includeScenes{};
    // The canonical URIs of the documents on the way to this one, their
    // content keys and the nesting level: empty, empty and 0 for the root.
    std::vector<Locator::URI> includeChain{};
    std::vector<std::uint64_t> includeChainKeys{};
    std::uint64_t includeDepth = 0;
    Tree materialTree{};
    Tree pageTree{};
    // While setDocument makes the nodes: one copy of each material, shared
    // by the material attachments made meanwhile (nothing changes the
    // document then); empty otherwise.
    std::unordered_map<const Data::Material*, std::shared_ptr<const Data::Material>> materialCopies{};
    bool sharesMaterialCopies = false;
    DependencyIndex dependencyIndex{};
    // Its queries refresh its cache, so const searches may use it.
    mutable Data::DocumentKeyIndex keyIndex{};
    Plan::SurfaceStore<Backend> surfaceStore{};
    Renderer::TransientAllocator<Backend> transientAllocator{};
    Plan::RasterCache<Backend> rasterCache{};
    Plan::MaskStore<Backend> maskStore{};
    // Tiles of the shown pages with every layer, and without the moving ones.
    Plan::TileCache<Backend> tileCache{};
    Plan::TileCache<Backend> liveTileCache{};
    double resolutionScale = 1.0;
    // The frame loop's tile list and raster record of each shown page, by
    // page key.
    std::unordered_map<Hash::Key, PageTiles<Backend>> pageTiles{};
    std::unordered_map<Hash::Key, PageRaster> pageRasters{};
    std::unordered_map<Hash::Key, std::vector<PageCapture>> pageCaptures{};
    KeySet movingLayerKeys{};
    KeySet movingPageKeys{};
    KeySet livePassPageKeys{};
    // The path shapes directly below the selected layers, as the canvas
    // last published the selection.
    KeySet selectedPathShapeKeys{};
    IndexPathList shownPagePaths{};
    IndexPathList guidePageLayerPaths{};
    IndexPathList lightPageLayerPaths{};
    IndexPathList pendingPageLayerPaths{};
    IndexPathList errorPageLayerPaths{};
    IndexPathList unimplementedPageLayerPaths{};
    FrameCounters frameCounters{};
    // What every plan of this document starts from.
    Plan::RenderPlanOptions renderOptions{.flattenLayers = true, .clearRedraws = true, .mipmapPages = true};
    // The textures of the document's own images; empty after a failure.
    std::unordered_map<Hash::Key, Texture> imageTextures{};
    std::vector<ImageTexturePair<Backend>> pendingImageUploads{};
    // The document of a scene controller; null at the top level.
    std::shared_ptr<const LoadedDocument> loadedDocument{};
    std::unordered_map<Hash::Key, std::shared_ptr<const Texture>> pooledImageTextures{};
    std::unordered_map<Locator::URI, IncludeImageRecord<Backend>> includeImageRecords{};
    std::shared_ptr<IncludeImageMailbox> includeImageMailbox = std::make_shared<IncludeImageMailbox>();
    // Set for a live canvas; a headless canvas loads include images in the
    // frame that needs them.
    bool asyncIncludeImageLoads = false;
    bool forceRedraw = false;
    // Per include layer, its status signature at the last refresh.
    std::unordered_map<Hash::Key, Hash::Key> includeSignatures{};
    // The revision of pageTree that includePathsCache holds.
    std::optional<std::uint64_t> includePathsRevision{};
    IndexPathList includePathsCache{};
    std::vector<ExpressionOverrideIssue> overrideIssues{};
    std::unordered_map<Hash::Key, ConstantList> evaluatedOverrides{};
    Hash::Key overridesSignature{};
    bool overridesPending = false;

    // The page tree's attachment allocator refers to this controller, so it
    // is neither copied nor moved. A new controller has a pool of its own.
    DocumentController();
    // A root controller (empty include chain) empties its pool: the scene
    // controllers that the pool's scenes own hold the pool in turn.
    ~DocumentController();
    DocumentController(const DocumentController&) = delete;
    DocumentController& operator=(const DocumentController&) = delete;

    // ---- Document ---------------------------------------------------------

    void setDocument(Data::Document&& newDocument);
    void clearMovingPageLayers();
    // Forgets every tile: the moves end, both tile caches, the tile lists
    // and the mask store empty, and a root controller (empty include chain)
    // empties the pool's rendered instances. Surfaces, rasters and image
    // textures stay.
    void dropTiles();
    // Takes the recorded changes of the page out of pageTree and drops the
    // tiles they touch (grown by the page's captures) from both tile caches;
    // false when the page had none.
    bool settleChanges(const Node& page);
    // Keeps the captures of the page's latest plan, in page units.
    void rememberCaptures(Hash::Key page, const Plan::RenderPlan<Backend>& plan);

    // ---- Page tiles and moves ------------------------------------------------

    // The tile list of the page at the path's first index, or null for an
    // empty path, a path past the last page or a page without a list.
    [[nodiscard]] const PageTiles<Backend>* tilesForPageAt(const IndexPath& path) const;
    // Marks the page layers at the paths as moving (their subtrees get the
    // moving bit, their pages join movingPageKeys) and empties the live
    // tile cache; nothing when every layer already moves.
    void setMovingPageLayersAt(const IndexPathList& paths);
    // Forgets the tile list and raster record of the page (one deleted or
    // replaced).
    void forgetPageTiles(Hash::Key page);
    // The render plan of the page for the target of the options, the
    // included documents under the page prepared for that target first. Its
    // build time goes into the render counters, and with `counted` its
    // surfaces and passes too. Needs a live context.
    [[nodiscard]] Plan::RenderPlan<Backend> planPageTiles(const std::shared_ptr<Context>& renderContext, Node& page,
                                                          const Plan::RenderPlanOptions& options,
                                                          Plan::SurfaceStore<Backend>& store,
                                                          Renderer::Dispatcher<Backend>& dispatcher, bool counted);

    // ---- Expression overrides ----------------------------------------------

    [[nodiscard]] DocumentLayers indexedLayers() const;
    [[nodiscard]] Hash::Key expressionOverridesSignature() const;
    bool applyEvaluatedOverrides(std::unordered_map<Hash::Key, ConstantList>&& overrides, const DocumentLayers& layers,
                                 bool reallocate);
    bool evaluateExpressionOverrides();
    void sendExpressionOverridesChanged();

    // ---- Searches -----------------------------------------------------------

    void visitNodesAt(const Tree& tree, const IndexPath& path, const Visitor& visitor,
                      VisitOrder order = VisitOrder::preOrder) const;
    // Every root in order, until a root's visit stops or ends its siblings.
    void visitNodesAt(const Tree& tree, const Visitor& visitor, VisitOrder order = VisitOrder::preOrder) const;
    [[nodiscard]] IndexPathList findNodesAt(const Tree& tree, const Predicate& predicate) const;
    [[nodiscard]] IndexPathList findNodesAt(const Tree& tree, const IndexPathList& paths,
                                            const Predicate& predicate) const;
    [[nodiscard]] IndexPathList findNodesAt(const Tree& tree, const IndexPath& path, const Predicate& predicate) const;
    [[nodiscard]] IndexPathList findPageChildNodesAt(const IndexPathList& paths, const ParentPredicate& predicate) const;
    [[nodiscard]] KeySet imageKeysAt(const std::vector<std::size_t>& indexes) const;
    [[nodiscard]] KeySet pageLayerKeysAt(const IndexPathList& paths) const;
    [[nodiscard]] IndexPathList findMaterialLayersForKeys(const KeySet& keys) const;
    [[nodiscard]] IndexPathList findPageLayersForKeys(const KeySet& keys) const;
    [[nodiscard]] IndexPathList findMaterialLayersReferencingImagesAt(const std::vector<std::size_t>& indexes) const;
    [[nodiscard]] IndexPathList findPageLayersReferencingImagesAt(const std::vector<std::size_t>& indexes) const;
    [[nodiscard]] IndexPathList findPageLayersReferencingMaterialsAt(const IndexPathList& paths) const;

    // ---- Shown pages and deferred paths ---------------------------------------

    void showPages(const IndexPathList& paths);
    [[nodiscard]] IndexPathList activeGuidePageLayerPaths() const;
    void gatherDeferredPageLayerPaths();
    void insertDeferredPageLayerPaths(const IndexPath& path);
    void modifyDeferredPageLayerPaths(const IndexPath& path);

    // Temporary configurations of the layer records of the nodes under the
    // paths (material layers first, else page layers); the undo list writes
    // the old values back. Nodes follow when the tree next reshapes them.
    [[nodiscard]] Nodes::NodeUndoList<Backend> configureNodeVisibilityAt(Tree& tree, const IndexPathList& paths,
                                                                         bool visible);
    [[nodiscard]] Nodes::NodeUndoList<Backend> configureNodeOpacityAt(Tree& tree, const IndexPathList& paths,
                                                                      float opacity);
    [[nodiscard]] Nodes::NodeUndoList<Backend> configureNodeBlendingAt(Tree& tree, const IndexPathList& paths);
    // Colour queries: visible, and opaque when asked. Gradient queries: the
    // gradient layers shown, the other layers under the paths hidden, the
    // gradient layers' blending reset (and opacity, when asked), then their
    // masking and transforms reset (two undo items per node).
    [[nodiscard]] Nodes::NodeUndoList<Backend> configureNodesAt(Tree& tree, const IndexPathList& paths,
                                                                const ColorForLayersOptions& options);
    [[nodiscard]] Nodes::NodeUndoList<Backend> configureNodesAt(Tree& tree, const IndexPathList& paths,
                                                                const GradientForMaterialLayersOptions& options);

    // ---- Insertion ------------------------------------------------------------

    [[nodiscard]] bool isOnShownPage(const IndexPath& path) const;
    [[nodiscard]] Hash::Key pageParentKeyAt(const IndexPath& path) const;
    [[nodiscard]] IndexPath pageLayerInsertionPath() const;
    [[nodiscard]] IndexPathList activePageLayerPathsForKeys(const KeySet& keys) const;
    void reallocateAttachmentsAlongPathsAt(const IndexPathList& paths);
    void reshapeDrawablesAlongPathsAt(const IndexPathList& paths);
    void insertMaterialAt(const IndexPath& path, Data::Material&& material);
    void insertMaterialLayerAt(const IndexPath& path, Data::MaterialLayer&& layer);
    void insertPageLayerAt(const IndexPath& path, Data::PageLayer&& layer);

    // ---- Modification -----------------------------------------------------------

    // Each keeps the node tree, the dependency index and the deferred lists in
    // step, then sends pageLayerChanged or materialLayerChanged (Modified)
    // with the layer's key from before the change. A path that names no
    // layer of the kind, or a function that answers false, changes nothing
    // and sends nothing (a page layer's area is then still redrawn once).
    // With nodes built but the context or solver controller gone they throw
    // std::bad_weak_ptr before changing anything.
    using NodeFunction = std::function<bool(Node* parent, Node& node)>;
    using PageLayerFunction = std::function<bool(Data::PageLayer&)>;
    using MaterialLayerFunction = std::function<bool(Data::MaterialLayer&)>;
    void modifyPageLayerAt(const IndexPath& path, Data::PageLayer&& layer);
    void modifyPageLayerAt(const IndexPath& path, const NodeFunction& function);
    void modifyPageLayerAt(const IndexPath& path, const PageLayerFunction& function);
    void modifyMaterialLayerAt(const IndexPath& path, const MaterialLayerFunction& function);

    // Model matrices of page layers, through modifyPageLayerAt. The delta
    // multiplies each layer's model matrix; the parents are reshaped once at
    // the end. All need a live solver controller (std::bad_weak_ptr).
    void deltaTransformAt(const IndexPathList& paths, const Matrix& delta);
    // A delta of its own for each path (identities skipped), the parents
    // reshaped once for the whole list.
    void deltaTransformsAt(const std::vector<std::pair<IndexPath, Matrix>>& deltas);
    void setModelMatrixAt(const IndexPath& path, const Matrix& matrix);
    // A model matrix for each path, the parents reshaped once for the list.
    void setModelMatricesAt(const std::vector<std::pair<IndexPath, Matrix>>& matrices);
    // Path shapes only; `geometry` is left holding the layer's former path.
    void setBezierPathAndModelMatrixAt(const IndexPath& path, Data::GeometryPath&& geometry, const Matrix& matrix);
    // Scale components whose magnitude is below the minimum's become it.
    void fixSingularTransformAt(const IndexPath& path, const Foundation::Math::double3& minimum);

    // ---- Deletion -----------------------------------------------------------------

    // Each sorts its list and drops repeats, records the elements that exist
    // (key 0 ones are deleted but neither indexed nor signalled), removes
    // nodes, then elements from the back, brings the indexes, caches and
    // deferred lists up to date, and last sends one Deleted signal per
    // recorded element, the last first. Paths that name nothing are
    // skipped. A gone message bus throws std::bad_weak_ptr after every
    // change, when there is something to signal.
    void deleteImagesAt(const std::vector<std::size_t>& indexes);
    // [m] deletes a material, [m, l] one of its layers; other paths are ignored.
    void deleteMaterialLayersAt(const IndexPathList& paths);
    // [p] deletes a page with its tiles, surfaces and captures; a longer
    // path one page layer with its children.
    void deletePageLayersAt(const IndexPathList& paths);
    // deleteMaterialLayersAt, then the images that only the deleted layers used.
    void pruneMaterialLayersAt(const IndexPathList& paths);
    // The image keys of the image-generator material layers under the paths.
    [[nodiscard]] KeySet collectImageKeysAt(const IndexPathList& paths) const;
    // The materials that only the vector groups at the page-layer paths
    // draw with: used by fewer than two vector-group nodes and not shared.
    [[nodiscard]] IndexPathList collectDeletableMaterialLayerPathsAt(const IndexPathList& paths) const;

    // ---- Creation and duplication ---------------------------------------------------

    struct DuplicateResult {
        // The inserted copy's key; 0 when nothing was duplicated.
        Hash::Key key{};
        // The material copies made for the copy's vector groups.
        KeySet materialKeys{};
    };
    // A new layer of the parts at the document's insertable path (two or
    // more indices); that path, or empty when refused.
    [[nodiscard]] IndexPath createPageLayerAt(const IndexPath& path, std::string_view name, Data::LayerTransform transform,
                                Data::LayerCompositing compositing, Data::PageLayerContentVariant&& content);
    // A vector group (neutral placement, default compositing) drawing with
    // the material, holding the shape layer of the parts; both bear the
    // name. The shape's path, or empty (material key 0 included).
    [[nodiscard]] IndexPath createVectorGroupShapePageLayerAt(const IndexPath& path, std::string_view name,
                                                Data::LayerTransform transform, Data::LayerCompositing compositing,
                                                Hash::Key materialKey, Data::PageLayerContentVariant&& content);
    // The same with a new material of one colour layer at the end of the
    // material list, named and coloured from the settings (the colour list
    // turns by one). Both names are read first: a gone settings controller
    // throws std::bad_weak_ptr, a missing name std::out_of_range, and
    // nothing changes then. The material stays when the group is refused.
    [[nodiscard]] IndexPath createVectorGroupShapePageLayerAt(const IndexPath& path, std::string_view name,
                                                Data::LayerTransform transform, Data::LayerCompositing compositing,
                                                Data::PageLayerContentVariant&& content);
    // Gives the vector groups of the subtree copies of their unshared
    // materials, adding the copies' keys to the set.
    void duplicateMaterialsIn(Data::PageLayer& layer, KeySet& materialKeys);
    // A material the caller may change: the key itself for a shared
    // material, a new copy's at the end of the list otherwise; 0 for a key
    // that names no material.
    [[nodiscard]] Hash::Key duplicateMaterialForKey(Hash::Key key);
    // Inserts at the target a copy of the layer at the source with fresh
    // layer keys and its own unshared materials. A refused target or a
    // missing source copies nothing and answers key 0.
    [[nodiscard]] DuplicateResult duplicatePageLayerAt(const IndexPath& source, const IndexPath& target);

    // ---- Image textures ---------------------------------------------------------

    // The texture of a document image (empty for key 0, a missing or
    // cube-face image, undecodable data or a dead context; a failure is
    // remembered until invalidated). A new texture's copy waits in
    // pendingImageUploads for flushImageUploads. Scene controllers take
    // shared textures from the pool. Fails only for exhausted memory.
    [[nodiscard]] Texture imageTextureForKey(Hash::Key key);
    [[nodiscard]] std::shared_ptr<const Texture> pooledImageTextureForKey(Hash::Key key);
    // Forgets the textures of the keys; queued copies stay queued.
    void invalidateImageTextures(const KeySet& keys);
    // Encodes the pending copies (the pool's first at the top level) into
    // one blit job of the dispatcher's first job list.
    void flushImageUploads(Renderer::Dispatcher<Backend>& dispatcher);
    // imageTextureForKey followed by flushImageUploads on the dispatcher.
    [[nodiscard]] std::function<Texture(Hash::Key)> previewImageLookup(Renderer::Dispatcher<Backend>& dispatcher);

    // ---- Include images ----------------------------------------------------------

    // The URI resolved against documentURI (the URI itself without one).
    [[nodiscard]] Locator::URI resolvedIncludeURI(const Locator::URI& uri) const;
    // The image of an include path, read now: through includeImageLoader
    // when set, else from a regular file under the pool's size cap (other
    // schemes, FIFOs, devices and sockets are not read), decoded in the
    // context's profile. Nothing for an empty URI, a dead context or a
    // file that cannot be read or decoded.
    [[nodiscard]] std::optional<Image> loadIncludedImage(const Locator::URI& uri);
    // Loads the image of the canonical URI into its record: at once and
    // stored, or, with asyncIncludeImageLoads, on the global queue, the
    // record `loading` until settleIncludeImageLoads takes the arrival from
    // the mailbox. Throws only for exhausted memory.
    void loadIncludeImage(const Locator::URI& resolved, const Locator::URI& canonical);
    // Stores the arrived images, reshapes the layers that show them and
    // evicts idle textures over the budget; true when anything arrived.
    bool settleIncludeImageLoads();
    void storeIncludeImage(IncludeImageArrival&& arrival);
    void evictIncludeImageTextures();
    // The record's texture of an include path, loaded at once when the URI
    // has no record; null for an empty URI or a dead context.
    [[nodiscard]] std::shared_ptr<const Texture> includeImageTexture(const Locator::URI& uri);
    // The texture of an include path through the pool (scene controllers);
    // null for an empty URI, a dead context or an unreadable file.
    [[nodiscard]] std::shared_ptr<const Texture> pooledIncludeImageTexture(const Locator::URI& uri);

    // ---- Includes ------------------------------------------------------------------

    using IncludeVisitor =
        std::function<void(Hash::Key layer, Hash::Key page, Attachments::AttachmentTarvoInclude<Backend>& include)>;
    // The paths of the document-include nodes in search order, cached per
    // revision of pageTree.
    [[nodiscard]] const IndexPathList& includePaths();
    [[nodiscard]] std::vector<Attachments::AttachmentTarvoInclude<Backend>*> includeAttachments();
    // Calls the visitor for every include attachment of this controller and,
    // nested, of the scenes below it, under this controller's layer and page
    // keys (a key of 0 asks for the node's own).
    void visitIncludesFor(Hash::Key layer, Hash::Key page, const IncludeVisitor& visitor);
    // The canonical URIs of every image include, in tree order.
    [[nodiscard]] std::vector<Locator::URI> imageIncludeURIs();
    // Every URI the includes reach without repeats, sorted by text: the
    // documents the pool tried to load, the image includes and what the
    // acquired scenes reached.
    [[nodiscard]] std::vector<Locator::URI> includedURIs();
    // Every include whose status is neither ok nor unset.
    [[nodiscard]] std::vector<IncludeIssue> includeIssues();
    // The guides the page at the path's first index shows, its own and its
    // includes', in tree order; the guides the includes of the shown pages
    // bring. Colours resolved, alpha times the opacities above; empty
    // without solvers or for a path that names no page.
    [[nodiscard]] std::vector<IncludedGuide> guidesOfPageAt(const IndexPath& path);
    [[nodiscard]] std::vector<IncludedGuide> includedGuides();
    // Recomputes the include status signatures and sends the changed layer
    // keys on includesChanged; throws std::bad_weak_ptr when the bus is gone
    // and there are changes.
    void refreshIncludeStatuses();
    // Forgets every loaded include (the pool's tables at the top level) and
    // acquires or loads every include again.
    void reloadIncludedResources();
    // The environment handed to included scenes: at top level with a
    // document URI, the chain is [that URI made canonical] with key 0.
    [[nodiscard]] SceneEnvironment<Backend> sceneEnvironment() const;

    // ---- Layer drawing and placed images -----------------------------------------

    // Reshapes the listed subtrees of pageTree when something was configured
    // or a path lies on a page that is not shown.
    void reshapePageLayersForDrawing(const IndexPathList& paths, const Nodes::NodeUndoList<Backend>& undoList);
    // One surface per path, each layer drawn on its own at the scale into
    // the dispatcher: {node, texture, origin, scale}, or {null, null,
    // (0, 0), 1} for a path that names no node or draws nothing, and for
    // every path when the context or the solvers are gone. With `unmade`,
    // also one entry per path: the first surface of the layer's drawing
    // that could not be made (its node is missing from the texture).
    [[nodiscard]] Surfaces drawLayerSurfaces(const IndexPathList& paths, double scale,
                                             Renderer::Dispatcher<Backend>& dispatcher,
                                             std::vector<std::optional<Plan::UnmadeSurface>>* unmade = nullptr);
    // What drawLayerSurfaces would give for the paths at the scale, measured
    // without making or drawing the layers' surfaces: whether each draws,
    // its node, the size and origin of its surface. With `unmade`, the
    // entries drawLayerSurfaces fills, for the surfaces beyond the device's
    // limits.
    [[nodiscard]] std::vector<Detail::MeasuredSurface>
    measureLayerSurfaces(const IndexPathList& paths, double scale, Renderer::Dispatcher<Backend>& dispatcher,
                         std::vector<std::optional<Plan::UnmadeSurface>>* unmade = nullptr);
    // One surface per path holding the whole page of the path's first index,
    // composed from tileCache at the level: only missing tiles are drawn,
    // then every tile is copied into a page image; {page, image, origin,
    // tile scale}. A chosen level becomes the page's current level. Default
    // surfaces as drawLayerSurfaces gives them, and for pages of no area or
    // beyond the device's texture size.
    [[nodiscard]] Surfaces drawPageTileSurfaces(const IndexPathList& paths, std::int32_t level, bool levelChosen,
                                                Renderer::Dispatcher<Backend>& dispatcher);
    // Renders the layers at the paths to images with their placements (see
    // PlacedImages.hpp); the completion is registered on the dispatcher's
    // command buffer and called once from a worker after it completed. The
    // temporary configuration is undone by restoreLayerQueries, which the
    // caller runs on this queue once the command buffer is committed.
    void placedImageForPageLayersAt(const IndexPathList& paths, const ImageForPageLayersOptions& options,
                                    const PlacedImagesCompletion& completion,
                                    Renderer::Dispatcher<Backend>& dispatcher);
    // The colour, gradient and preview-image queries of layers. Each
    // configures the layers for the query, draws them into the dispatcher
    // (material layers as previews of 64 x 64, or of the size asked; page
    // layers one by one at scale 1) and registers the read-back on its
    // command buffer: the completion is called once from a worker after the
    // buffer completed. Material paths that name no node are skipped; page
    // paths that name none answer (0, 0, 0, 0). A dead render context
    // answers (0, 0, 0, 0) per colour and blank images of the size. The
    // configuration is undone by restoreLayerQueries, as for placed images.
    void colorForMaterialLayersAt(const IndexPathList& paths, const ColorForLayersOptions& options,
                                  const LayerColorsCompletion& completion, Renderer::Dispatcher<Backend>& dispatcher);
    void colorForPageLayersAt(const IndexPathList& paths, const ColorForLayersOptions& options,
                              const LayerColorsCompletion& completion, Renderer::Dispatcher<Backend>& dispatcher);
    // Only the gradient layers under the paths show, unmasked and untransformed.
    void gradientForMaterialLayersAt(const IndexPathList& paths, const GradientForMaterialLayersOptions& options,
                                     const LayerImagesCompletion& completion,
                                     Renderer::Dispatcher<Backend>& dispatcher);
    void imageForMaterialLayersAt(const IndexPathList& paths, const ImageForMaterialLayersOptions& options,
                                  const LayerImagesCompletion& completion, Renderer::Dispatcher<Backend>& dispatcher);
    // Undoes the temporary configurations of the queries encoded so far,
    // reshapes what they touched and releases the drawables they shaped
    // outside the shown pages. Call once the queries' command buffer is
    // committed (or dropped): it holds what its passes read, so it may still
    // be running.
    void restoreLayerQueries();

    // ---- Edit reports ----------------------------------------------------------

    // Logs "Skipped an edit: " and the reason as a warning, then sends that
    // text on syncProblemFound; throws std::bad_weak_ptr after logging when
    // the bus is gone.
    void reportBadEdit(const std::string& reason) const;

private:
    struct PendingRestore {
        Tree* tree = nullptr;
        Nodes::NodeUndoList<Backend> undoList{};
    };
    // Restores of queries whose GPU work may still run.
    std::vector<PendingRestore> pendingRestores{};

    // What layer drawing does first: the render counters cleared, the
    // include images awaited and settled, the uploads encoded and the
    // instance pool's frame started.
    void beginLayerDrawing(Renderer::Dispatcher<Backend>& dispatcher);
    // The nodes of materialTree at the paths, unresolved paths skipped.
    [[nodiscard]] std::vector<const Node*> drawnMaterialNodes(const IndexPathList& paths);
    // Reshapes the material subtrees at the paths to previews of the size
    // and draws them (nothing without a context or solvers).
    void shapeMaterialPreviews(const IndexPathList& paths, Foundation::Math::double2 size,
                               const Renderer::MaterialPreviewLayout& layout, Renderer::Dispatcher<Backend>& dispatcher);
    void readColors(const Surfaces& surfaces, const Foundation::Colorimetry::Profile& profile,
                    const LayerColorsCompletion& completion, Renderer::Dispatcher<Backend>& dispatcher);
    void readImages(const Surfaces& surfaces, Foundation::Math::double2 size, const Detail::ImageReadBackRequest& request,
                    const LayerImagesCompletion& completion, Renderer::Dispatcher<Backend>& dispatcher);

    // The key of the page of the loaded document that the include layer
    // shows: its page key when the document has it, else the first page's.
    [[nodiscard]] Hash::Key shownIncludePageKey(Hash::Key layer, const LoadedDocument& loaded) const;

    // The five deferred lists with their predicates, in their fixed order.
    [[nodiscard]] std::array<IndexPathList*, 5> deferredLists() noexcept;

    // Forgets the surfaces, tiles and captures of a page that left the
    // shown pages or the document.
    void dropPageCaches(Hash::Key page);
};

namespace Detail {

// Calls the visitor on the node, then (when it descends) on its children in
// order; `path` is the node's path and is restored on return.
template <typename Backend, typename Visitor>
auto visitPreOrder(Locator::IndexPath& path, const Nodes::Node<Backend>* parent, const Nodes::Node<Backend>& node,
                   Visitor& visitor) -> decltype(visitor(path, parent, node)) {
    auto result = visitor(path, parent, node);
    if (result.stop || !result.descend) {
        return result;
    }
    path.push_back(0);
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        path.back() = i;
        const auto child = visitPreOrder<Backend>(path, &node, node.children[i], visitor);
        if (child.stop) {
            result.stop = true;
            break;
        }
        if (!child.next) {
            break;
        }
    }
    path.pop_back();
    return result;
}

// Gives the layer and every layer below it a fresh key; the keys of their
// parts and lists stay.
void makeLayerKeysUnique(Data::PageLayer& layer);

// The default compositing of new layers: alpha AboveOver, colour Default,
// legacy off, opacity 1 and sharpness 0 as plain values, fresh keys.
[[nodiscard]] Data::LayerCompositing defaultLayerCompositing();

} // namespace Detail

extern template class DocumentController<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document
