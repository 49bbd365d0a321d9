/*
 * Turns include requests into scenes that share one table. A request is checked against the chain
 * it came through, its document is loaded and its page chosen, and then a scene with an equal key
 * is reused or a new one is built around a document controller of its own. While building, a scene
 * gathers the URIs, content keys and depth of what lies below it; these decide later whether
 * another chain may share it and which scenes a changed resource takes with it. The include
 * attachment sees scenes as void pointers, which are turned back into scenes here.
 */
#include "TarvoCore/graphics/document/controller/InstancePool.hpp"

#include "TarvoCore/graphics/document/controller/ConstantOverrides.hpp"
#include "TarvoCore/graphics/document/controller/PageGuides.hpp"
#include "TarvoCore/graphics/document/include/IncludeURI.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

// Sections: scenes and their keys, making and shaping scenes, include
// information and the tables, the attachment's interface. Instances and the frame's budget are in InstanceRendering.cpp.

namespace TarvoCore::Graphics::Document {

namespace {

namespace Matrix = Foundation::Math::Matrix;

// The scene's content depends on the chain it is reached through.
template <typename Backend>
[[nodiscard]] bool dependsOnChain(const Scene<Backend>& scene, const IncludeEnvironment<Backend>& environment) {
    // The scene's own URI cannot match when acquireScene asks, because that case has already
    // returned as a cycle. A match therefore means that something below the scene is one of the
    // requester's ancestors and would have to appear as a cycle there.
    for (const Locator::URI& uri : environment.chain) {
        if (scene.reachedURIs.contains(uri)) {
            return true;
        }
    }
    // Content keys catch the same document under another URI. A key of 0 counts as no key and
    // matches nothing.
    for (const std::uint64_t key : environment.keys) {
        if (key != 0 && scene.reachedKeys.contains(Hash::Key{key})) {
            return true;
        }
    }
    // A scene without includes has depth 1. Under a host at depth 3 a scene of depth 2 ends at
    // level 5 and can be shared; under a host at depth 4 it would end at 6, so its lowest include
    // has to fail there and the shared scene would show too much.
    return scene.depth + environment.depth > maximumIncludeDepth;
}

// Works on a copy, so the loaded document keeps its own constants. Each override reaches at most
// the first constant it matches: the search ends there even when the types differ, and that
// constant then stays unchanged. Overrides that match nothing have no effect.
[[nodiscard]] ConstantList overriddenConstants(const ConstantList& constants, const ConstantList& overrides) {
    ConstantList result = constants;
    for (const auto& override : overrides) {
        if (!override) {
            continue;
        }
        for (auto& constant : result) {
            if (!constant || !overridesConstant(*constant, *override)) {
                continue;
            }
            if (constant->index() == override->index()) {
                *constant = std::visit(Detail::OverrideVisitor{*override}, *constant);
            }
            break;
        }
    }
    return result;
}

} // namespace

template <typename Backend>
Nodes::Node<Backend>* Scene<Backend>::pageNode() const {
    return controller ? controller->pageTree.nodeAt(pagePath) : nullptr;
}

namespace Detail {

// Walks the tree with an explicit stack and stops at the first hit. The page itself is not tested,
// only what is below it. A page group that does not flatten is left out with its whole subtree.
template <typename Backend>
bool coversOpaquely(const Nodes::Node<Backend>& page) {
    std::vector<const Nodes::Node<Backend>*> stack;
    for (const Nodes::Node<Backend>& child : page.children) {
        stack.push_back(&child);
    }
    while (!stack.empty()) {
        const Nodes::Node<Backend>& node = *stack.back();
        stack.pop_back();
        if (node.passedOver()) {
            continue;
        }
        if (node.template contentAs<Data::PageGroup>() != nullptr) {
            if (node.flattens()) {
                for (const Nodes::Node<Backend>& child : node.children) {
                    stack.push_back(&child);
                }
            }
            continue;
        }
        // Vector groups would qualify by their compiled material's whole
        // coverage, which the material resources do not report; they count
        // as not opaque, which only costs drawing from instances.
        if (node.attachment && node.attachment->instanceInclude() != nullptr && node.attachment->inPlaceRoot()) {
            return true;
        }
    }
    return false;
}

} // namespace Detail

// ---- Scenes and their keys ------------------------------------------------

template <typename Backend>
InstancePool<Backend>::InstancePool() noexcept {
    scenes.max_load_factor(1.0f);
    instances.max_load_factor(1.0f);
}

template <typename Backend>
std::shared_ptr<InstancePool<Backend>> InstancePool<Backend>::make() {
    // The pool refers to itself weakly, since a shared pointer would keep it alive forever. A pool
    // constructed without this function has an empty self, and makeScene would then give its
    // controllers no pool.
    auto pool = std::make_shared<InstancePool>();
    pool->self = pool;
    return pool;
}

template <typename Backend>
AcquiredInclude InstancePool<Backend>::acquireScene(const Locator::URI& uri, Hash::Key pageKey,
                                                    const ConstantList& overrides, const Environment& environment,
                                                    std::optional<Foundation::Math::double2> size) {
    AcquiredInclude result;
    const Locator::URI canonical = canonicalIncludeURI(uri);
    // Comparing URIs needs no load, so a cycle by URI ends here before the document is read. The
    // result then has no document, and makeInfo can report only the status and the chain.
    if (std::ranges::find(environment.chain, canonical) != environment.chain.end()) {
        result.status = IncludeStatus::cycle;
        return result;
    }
    auto obtained = this->obtainDocument(canonical);
    if (!obtained) {
        result.status = obtained.error().status;
        result.detail = std::move(obtained.error().message);
        return result;
    }
    // Set before the remaining checks, so that a cycle by content, a tooDeep or a badPage still
    // lets makeInfo list the document's constants and pages.
    result.document = *obtained;
    const LoadedDocument& loaded = **obtained;
    for (const std::uint64_t key : environment.keys) {
        if (key != 0 && key == loaded.key.value) {
            result.status = IncludeStatus::cycle;
            return result;
        }
    }
    // A host at depth 4 may still include, which gives level 5; a host at depth 5 would give 6 and
    // fails.
    if (environment.depth + 1 > maximumIncludeDepth) {
        result.status = IncludeStatus::tooDeep;
        return result;
    }
    // Empty entries are skipped, so a page key of 0 takes the first page that exists. The scene
    // key gets the key of the page found, and a request by 0 shares its scene with a request that
    // names that page.
    const Data::Page* page = nullptr;
    for (const auto& candidate : loaded.document.pageList) {
        if (candidate && (pageKey == Hash::Key{} || candidate->key == pageKey)) {
            page = candidate.get();
            break;
        }
    }
    if (page == nullptr) {
        result.status = IncludeStatus::badPage;
        return result;
    }
    // The key is taken from the constants after overriding, so an include whose overrides match
    // nothing shares its scene with one that has none. The chain part starts at zero, which stands
    // for a scene that is the same through every chain.
    ConstantList constants = overriddenConstants(loaded.document.constantList, overrides);
    SceneKey key{loaded.key, page->key, constantsKey(constants), Hash::Key{}, Detail::sizeKey(size)};

    ScenePointer scene;
    if (const auto found = scenes.find(key); found != scenes.end()) {
        // Suppose the scene of A contains B and was made outside B. When B asks for A, that scene
        // would show B once more where a cycle belongs, so the lookup is repeated with the chain
        // in the key.
        if (!dependsOnChain(*found->second, environment)) {
            scene = found->second;
        } else {
            key.chain = Detail::chainKey(environment.chain);
            if (const auto chained = scenes.find(key); chained != scenes.end()) {
                scene = chained->second;
            }
        }
    }
    if (!scene) {
        scene = makeScene(result.document, key, canonical, constants, environment, size);
        // Whether the chain matters is known only once the includes below have reported their
        // status, so the key is completed after the scene is made. The scene's copy must change
        // with it: the scene key must equal the table key, because instances are found and dropped
        // by it.
        if (key.chain == Hash::Key{} && scene->chainSensitive) {
            key.chain = Detail::chainKey(environment.chain);
            scene->key.chain = key.chain;
        }
        scenes.insert_or_assign(key, scene);
    }
    result.status = IncludeStatus::ok;
    result.reference = std::move(scene);
    return result;
}

// ---- Making and shaping scenes ----------------------------------------------

template <typename Backend>
auto InstancePool<Backend>::makeScene(const std::shared_ptr<const LoadedDocument>& document, const SceneKey& key,
                                      const Locator::URI& canonical, const ConstantList& constants,
                                      const Environment& environment, std::optional<Foundation::Math::double2> size)
    -> ScenePointer {
    // The order matters: the controller gets its pool, chain, depth, loader and document URI
    // before setDocument, because the include attachments exist, with their statuses, as soon as
    // that call returns. What they reached is gathered next, and the page is shown and measured
    // last.
    auto scene = std::make_shared<Scene<Backend>>();
    scene->key = key;
    scene->uri = canonical;
    scene->size = size ? *size : document->document.size;
    scene->document = document;
    scene->constants = constants;
    scene->messageController = std::make_shared<Message::MessageController>();
    scene->solverController = std::make_shared<Solver::SolverController>();
    // The host's output profile is copied once, at this point. When the host's solver controller
    // is gone, the new solver keeps its default.
    if (const auto host = environment.solverController.tryLock()) {
        scene->solverController->colorSolver.setOutputProfile(host->colorSolver.outputProfile());
    }
    scene->solverController->setMessageController(scene->messageController);

    auto controller = std::make_shared<DocumentController<Backend>>();
    scene->controller = controller;
    controller->context = environment.context;
    controller->messageController = scene->messageController;
    controller->solverController = scene->solverController;
    controller->instancePool = self.lock();
    controller->includeScenes = controller->instancePool;
    controller->includeChain = environment.chain;
    // The chain, its keys and the depth are extended by this document, so nested includes are
    // checked against the whole path. If A includes B, the chain in B's controller ends with A, B,
    // and an include of A inside B is found to be a cycle.
    controller->includeChain.push_back(canonical);
    controller->includeChainKeys = environment.keys;
    controller->includeChainKeys.push_back(document->key.value);
    controller->includeDepth = environment.depth + 1;
    controller->includeImageLoader = environment.includeImageLoader;
    if (!(controller->documentURI == canonical)) {
        controller->documentURI = canonical;
        controller->reloadIncludedResources();
    }
    controller->loadedDocument = document;

    // A copy, since the loaded document is shared with other scenes. The constants, size and page
    // list are changed only here.
    Data::Document shown = document->document;
    shown.constantList = constants;
    if (size) {
        shown.size = *size;
    }
    // The list is cut down to the shown page, which thereby moves to index 0, the place the
    // scene's default page path points to. With pages P, Q and R and a key for Q, index 1 is moved
    // out and becomes the only entry. Without a match the first entry is taken, and an empty list
    // stays empty.
    std::size_t pageIndex = 0;
    for (std::size_t i = 0; i < shown.pageList.size(); ++i) {
        if (shown.pageList[i] && shown.pageList[i]->key == key.page) {
            pageIndex = i;
            break;
        }
    }
    Data::Array<Foundation::Memory::ClonePtr<Data::Page>> pages;
    if (pageIndex < shown.pageList.size()) {
        pages.push_back(std::move(shown.pageList[pageIndex]));
    }
    shown.pageList = std::move(pages);
    controller->setDocument(std::move(shown));

    scene->reachedURIs.insert(canonical);
    scene->reachedKeys.insert(document->key);
    for (const Locator::URI& image : controller->imageIncludeURIs()) {
        scene->reachedURIs.insert(image);
    }
    // Merging one level is enough for the whole subtree, because each scene below has already
    // gathered its own sets when it was made.
    for (Include* include : controller->includeAttachments()) {
        const IncludeStatus status = include->status();
        if (status == IncludeStatus::cycle || status == IncludeStatus::tooDeep) {
            scene->chainSensitive = true;
        }
        // Recorded whatever the status, so that a scene whose include failed is also dropped once
        // that resource is loaded again.
        if (!include->uri().empty()) {
            scene->reachedURIs.insert(include->uri());
        }
        // The void pointer is read as a scene only if the include belongs to this pool; another
        // pool's reference may point to something else.
        if (const Scene<Backend>* below = static_cast<const Scene<Backend>*>(include->acquiredScene().get());
            below != nullptr && include->pool() == this) {
            scene->reachedURIs.insert(below->reachedURIs.begin(), below->reachedURIs.end());
            scene->reachedKeys.insert(below->reachedKeys.begin(), below->reachedKeys.end());
            // A scene without includes stays at 1, its host becomes 2 and the host of that 3.
            // Chain sensitivity is passed up in the same way, so every scene above a cycle is
            // keyed by its chain as well.
            scene->depth = std::max(scene->depth, below->depth + 1);
            scene->chainSensitive = scene->chainSensitive || below->chainSensitive;
        }
    }

    Locator::IndexPathList shownPages;
    shownPages.push_back(scene->pagePath);
    controller->showPages(shownPages);
    // Noted as the placement the page now has, so a later shape with the identity returns at once.
    scene->matrix = Foundation::Math::double4x4::identity();
    if (const Node* page = scene->pageNode()) {
        const Nodes::RasterRect raster = page->rasterAt(1.0);
        const Foundation::Math::int2 reach = page->reachAt(1.0);
        using Nodes::Detail::saturatingInt32;
        // The reach is added on both sides: an origin of 10, a size of 100 and a reach of 4 give 6
        // and 108. The sums are made in 64 bits and then limited to 32, so extreme values end at
        // the limit and do not wrap.
        scene->rect = {saturatingInt32(std::int64_t{raster.origin[0]} - reach[0]),
                       saturatingInt32(std::int64_t{raster.origin[1]} - reach[1]),
                       saturatingInt32(std::int64_t{raster.size[0]} + 2 * std::int64_t{reach[0]}),
                       saturatingInt32(std::int64_t{raster.size[1]} + 2 * std::int64_t{reach[1]})};
        if (const auto solvers = controller->solverController.tryLock()) {
            scene->guides = Detail::pageGuides(*page, *solvers, GuideSources::ownAndIncluded);
        }
        // An include drawn in place makes its host's page opaque too, so opacity passes upward
        // from scene to scene.
        scene->opaque = Detail::coversOpaquely(*page);
    }
    return scene;
}

template <typename Backend>
void InstancePool<Backend>::shape(Scene<Backend>& scene, const Foundation::Math::double4x4& placement) {
    // Only the tree and the solver follow the placement. The scene's rect, guides and opaque flag
    // keep the values they got when it was made.
    if (scene.matrix && *scene.matrix == placement) {
        return;
    }
    if (scene.solverController) {
        scene.solverController->matrix = placement;
        // The square root of the determinant's absolute value is the mean scale: scaling by 2 and
        // 8 gives 4, a pure rotation gives 1, and a mirrored placement counts like its unmirrored
        // one.
        scene.solverController->factor =
            std::sqrt(std::abs(placement(0, 0) * placement(1, 1) - placement(0, 1) * placement(1, 0)));
    }
    if (scene.controller) {
        Nodes::NodeTree<Backend>& tree = scene.controller->pageTree;
        ++tree.changeCount;
        const auto sequence = tree.sequenceAt(scene.pagePath);
        if (!sequence.empty()) {
            // Shaping needs the scene's context and solvers alive.
            static_cast<void>(tree.context.lock());
            static_cast<void>(tree.solverController.lock());
            // The page is recorded before and after reshaping, and the second time its sequence is
            // fetched anew, not reused.
            tree.recordChange(sequence);
            Locator::IndexPathList paths;
            paths.push_back(scene.pagePath);
            tree.reshapeDrawableSubtrees(paths, placement);
            tree.recordChange(tree.sequenceAt(scene.pagePath));
        }
        // The change list is emptied after each placement so that it does not grow, while the
        // change count stays advanced.
        tree.changes.clear();
    }
    // Stored last: when a lock above throws, the old matrix remains and the next call does the
    // whole work again, although the solver already holds the new placement.
    scene.matrix = placement;
}

// ---- Include information and the tables -------------------------------------

template <typename Backend>
IncludeInfo InstancePool<Backend>::makeInfo(const AcquiredInclude& acquired, const Locator::URI& resolved,
                                            const std::vector<Locator::URI>& chain, const ConstantList& overrides) {
    IncludeInfo info;
    info.resolvedURL = resolved;
    info.status = acquired.status;
    info.statusDetail = acquired.detail;
    info.chain = chain;
    // Only a successful acquire has a scene. Its key names the page actually shown, also when the
    // request asked for page 0.
    if (const Scene<Backend>* scene = sceneOf(acquired)) {
        info.resolvedPageKey = scene->key.page;
    }
    if (!acquired.document) {
        return info;
    }
    info.document = acquired.document;
    const Data::Document& document = acquired.document->document;
    // The size and the constants listed are the document's own, without the include's size or
    // overrides.
    info.documentSize = document.size;
    for (const auto& constant : document.constantList) {
        if (constant && isPublicConstant(*constant)) {
            auto& copy = info.constants.append(*constant);
            // Each copy gets a new key, so it is not mistaken for the document's own constant.
            std::visit([](auto& c) { c.key = Hash::MakeKey(); }, copy);
        }
    }
    for (const auto& override : overrides) {
        if (!override) {
            continue;
        }
        // Tested against all constants, public or not. An override that matches a non-public
        // constant thus appears in neither list.
        const bool used = std::ranges::any_of(document.constantList, [&](const auto& constant) {
            return constant && overridesConstant(*constant, *override);
        });
        if (!used) {
            auto& copy = info.unusedOverrides.append(*override);
            std::visit([](auto& c) { c.key = Hash::MakeKey(); }, copy);
        }
    }
    for (const auto& page : document.pageList) {
        if (page) {
            info.pages.push_back({page->key, page->name});
        }
    }
    return info;
}

template <typename Backend>
bool InstancePool<Backend>::dropScenesReaching(const Locator::URI& uri) {
    // Keys are collected first because erasing inside the loop would invalidate its iterator.
    // Attachments that hold one of these scenes keep it alive until they let go of it.
    std::vector<SceneKey> dropped;
    for (const auto& [key, scene] : scenes) {
        if (scene->reachedURIs.contains(uri)) {
            dropped.push_back(key);
        }
    }
    for (const SceneKey& key : dropped) {
        scenes.erase(key);
    }
    if (!dropped.empty()) {
        // Instances must go too: a changed image alters no part of the scene key, so a scene made
        // again would otherwise find its old textures under the same key.
        std::erase_if(instances, [&](const auto& entry) {
            return std::ranges::find(dropped, entry.first.scene) != dropped.end();
        });
    }
    return !dropped.empty();
}

template <typename Backend>
std::vector<Locator::URI> InstancePool<Backend>::documentURIs() const {
    std::vector<Locator::URI> uris;
    uris.reserve(this->loadRecords.size());
    for (const auto& entry : this->loadRecords) {
        uris.push_back(entry.first);
    }
    std::ranges::sort(uris, [](const Locator::URI& a, const Locator::URI& b) { return a.string() < b.string(); });
    return uris;
}

template <typename Backend>
void InstancePool<Backend>::clear() noexcept {
    // Only the tables are emptied. The self pointer, the drawInPlace flag and the frame counters
    // stay, so the pool can be used further, and scenes held elsewhere live on.
    instances.clear();
    scenes.clear();
    this->documents.clear();
    this->loadRecords.clear();
    this->imageTextures.clear();
    this->linkedImages.clear();
    this->pendingUploads.clear();
}

// ---- The attachment's interface ---------------------------------------------

template <typename Backend>
Scene<Backend>* InstancePool<Backend>::sceneOf(const AcquiredInclude& acquired) noexcept {
    // The result is borrowed and lasts only as long as something holds the acquire's reference.
    // The cast is unchecked, so the acquire must come from a pool of this backend.
    return acquired.status == IncludeStatus::ok ? static_cast<Scene<Backend>*>(acquired.reference.get()) : nullptr;
}

template <typename Backend>
bool InstancePool<Backend>::wantsScene(const AcquiredInclude& acquired) {
    const Scene<Backend>* scene = sceneOf(acquired);
    // A failed acquire gives false even while drawInPlace is set.
    return scene != nullptr && (scene->opaque || drawInPlace);
}

template <typename Backend>
std::shared_ptr<void> InstancePool<Backend>::makeScene(const AcquiredInclude& acquired, const Locator::URI& uri,
                                                       const Environment& environment,
                                                       std::optional<Foundation::Math::double2> size) {
    const Scene<Backend>* scene = sceneOf(acquired);
    if (scene == nullptr || !scene->document) {
        return nullptr;
    }
    // Makes a separate scene from the acquired one and leaves it out of the table. A scene holds a
    // single placement at a time, so an include with its own copy can shape it without moving the
    // shared scene. The key is taken over as it is, not computed again from the size and
    // environment given.
    return makeScene(scene->document, scene->key, canonicalIncludeURI(uri), scene->constants, environment, size);
}

template <typename Backend>
void InstancePool<Backend>::shape(void* scene, const Foundation::Math::double4x4& placement) {
    // Null is ignored; any other pointer must be a scene of this backend, since the cast cannot
    // check it.
    if (scene != nullptr) {
        shape(*static_cast<Scene<Backend>*>(scene), placement);
    }
}

template <typename Backend>
auto InstancePool<Backend>::pageNode(void* scene) -> Node* {
    return scene != nullptr ? static_cast<Scene<Backend>*>(scene)->pageNode() : nullptr;
}

template <typename Backend>
std::vector<IncludedGuide> InstancePool<Backend>::guidesOf(const AcquiredInclude& acquired) {
    const Scene<Backend>* scene = sceneOf(acquired);
    return scene != nullptr ? scene->guides : std::vector<IncludedGuide>{};
}

template struct Scene<Foundation::GPU::DefaultBackend>;
// The member definitions are in source files, so only the backend instantiated here can be linked.
// The free function below is no member and needs its own line.
template class InstancePool<Foundation::GPU::DefaultBackend>;
template bool Detail::coversOpaquely(const Nodes::Node<Foundation::GPU::DefaultBackend>&);

} // namespace TarvoCore::Graphics::Document
