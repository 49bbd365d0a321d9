// The include requests of a client: one include's information, the trial of
// a URI at a layer, and the reload of one included resource.

#include "TarvoCore/graphics/document/controller/IncludeRequests.hpp"

#include "TarvoCore/graphics/document/controller/InstancePool.hpp"
#include "TarvoCore/graphics/document/include/IncludeURI.hpp"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace TarvoCore::Graphics::Document::Detail {

namespace {

// The node of the page layer with the key, or null.
template <typename Backend>
[[nodiscard]] Nodes::Node<Backend>* pageLayerNodeOf(DocumentController<Backend>& controller, Hash::Key layer) {
    // An empty path stands for a layer that was not found and must not be used for a lookup in the
    // tree.
    const Locator::IndexPath path = controller.keyIndex.pagePathOf(controller.document, layer);
    return path.empty() ? nullptr : controller.pageTree.nodeAt(path);
}

// The document-include attachment of the node, or null.
template <typename Backend>
[[nodiscard]] Attachments::AttachmentTarvoInclude<Backend>* includeOf(Nodes::Node<Backend>* node) {
    return node != nullptr && node->attachment ? node->attachment->instanceInclude() : nullptr;
}

// The pool's scene that the attachment acquired, or null.
template <typename Backend>
[[nodiscard]] const Scene<Backend>* sceneOf(const Attachments::AttachmentTarvoInclude<Backend>& include,
                                            const IncludeScenePool<Backend>* pool) {
    // The cast holds only for scenes of the given pool, so an attachment of another pool, or of
    // none, gives null.
    return include.pool() == pool && pool != nullptr ? static_cast<const Scene<Backend>*>(include.acquiredScene().get())
                                                     : nullptr;
}

// Copies the keys, so the snapshot stays valid while the map itself grows or shrinks.
template <typename Map>
[[nodiscard]] auto keysOf(const Map& map) {
    std::unordered_set<typename Map::key_type, typename Map::hasher> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) {
        keys.insert(entry.first);
    }
    return keys;
}

// Erases the entries whose keys are not among `before`.
template <typename Map, typename Keys>
void eraseAdded(Map& map, const Keys& before) {
    // Removes additions only; an entry that was overwritten or erased since the snapshot is not
    // restored.
    std::erase_if(map, [&before](const auto& entry) { return !before.contains(entry.first); });
}

} // namespace

IncludeInfo defaultIncludeInfo() {
    // Every list of a new record is empty under a key of its own.
    return IncludeInfo{};
}

// An unknown layer, a layer of another kind and an include without an attachment all give the same
// default record, so the caller cannot tell them apart.
template <typename Backend>
IncludeInfo includeInfoAt(DocumentController<Backend>& controller, Hash::Key layer) {
    if (const auto* include = includeOf(pageLayerNodeOf(controller, layer))) {
        return include->info();
    }
    return defaultIncludeInfo();
}

// Searches depth first for the first include that failed because of its chain, by a cycle or by
// excessive depth; other failures are passed over. The result belongs to a controller within the
// scene and is valid only while that lives. Scenes not marked `chainSensitive` are not searched.
template <typename Backend>
Attachments::AttachmentTarvoInclude<Backend>* chainFailureUnder(const Scene<Backend>& scene) {
    if (!scene.chainSensitive || !scene.controller) {
        return nullptr;
    }
    DocumentController<Backend>& controller = *scene.controller;
    for (Attachments::AttachmentTarvoInclude<Backend>* include : controller.includeAttachments()) {
        const IncludeStatus status = include->status();
        if (status == IncludeStatus::cycle || status == IncludeStatus::tooDeep) {
            return include;
        }
        if (const Scene<Backend>* below = sceneOf(*include, controller.instancePool.get())) {
            if (auto* failure = chainFailureUnder(*below)) {
                return failure;
            }
        }
    }
    return nullptr;
}

// Tries a URI as if the layer included it, without touching the layer. The acquisition runs
// through the real pool, so its result matches what an include would get, and the entries it added
// are taken out afterwards.
template <typename Backend>
IncludeInfo checkInclude(DocumentController<Backend>& controller, const Locator::URI& uri, Hash::Key layer) {
    // A shared pointer of its own keeps the pool alive for the whole trial.
    const std::shared_ptr<InstancePool<Backend>> pool = controller.instancePool;
    if (uri.empty() || !pool) {
        return defaultIncludeInfo();
    }
    // The layer's own constants and page when it is a document include.
    ConstantList constants;
    Hash::Key page{};
    if (const auto* node = pageLayerNodeOf(controller, layer)) {
        if (const auto* include = node->template contentAs<Data::PageTarvoInclude>()) {
            // The copy keeps the key of the layer's list and leaves out null entries. An unknown
            // layer, or one that is not a document include, is tried with no constants and a zero
            // page key.
            constants = ConstantList(include->constantList.key);
            for (const auto& constant : include->constantList) {
                if (constant) {
                    constants.append(*constant);
                }
            }
            page = include->pageKey;
        }
    }
    const SceneEnvironment<Backend> environment = controller.sceneEnvironment();
    const Locator::URI canonical = canonicalIncludeURI(controller.resolvedIncludeURI(uri));
    // The chain ends with the URI being tried: under documents A and B, trying C gives A, B, C.
    std::vector<Locator::URI> chain = environment.chain;
    chain.push_back(canonical);

    // The trial leaves the pool as it found it.
    const auto records = keysOf(pool->loadRecords);
    // These snapshots must precede the acquisition, or its additions would count as having been
    // there before.
    const auto documents = keysOf(pool->documents);
    const auto scenes = keysOf(pool->scenes);
    const AcquiredInclude acquired = pool->acquireScene(canonical, page, constants, environment, std::nullopt);
    eraseAdded(pool->loadRecords, records);
    eraseAdded(pool->documents, documents);
    eraseAdded(pool->scenes, scenes);

    // `acquired` is still read here and below, although the pool's new entries are already erased.
    IncludeInfo info = pool->makeInfo(acquired, canonical, chain, constants);
    // The tried document can load well and still fail further down. If A includes B and B includes
    // A, trying A reports the cycle found below it: status, detail and chain come from the nested
    // include, while the remaining fields still describe A.
    if (const Scene<Backend>* scene = InstancePool<Backend>::sceneOf(acquired)) {
        if (const auto* failure = chainFailureUnder(*scene)) {
            IncludeInfo nested = failure->info();
            info.status = nested.status;
            info.statusDetail = std::move(nested.statusDetail);
            info.chain = std::move(nested.chain);
        }
    }
    return info;
}

// Loads one file again and rebuilds only the includes that depend on it. A URI with a load record
// is loaded at once and compared with the old result; any other URI just has its cached image and
// scenes dropped. Layers that need rebuilding are collected first and handed over in one call.
template <typename Backend>
void reloadIncludedResource(DocumentController<Backend>& controller, const Locator::URI& uri) {
    using Node = Nodes::Node<Backend>;
    using FindResult = typename DocumentController<Backend>::FindResult;
    const std::shared_ptr<InstancePool<Backend>> pool = controller.instancePool;
    if (uri.empty() || !pool) {
        return;
    }
    const Locator::URI canonical = canonicalIncludeURI(controller.resolvedIncludeURI(uri));
    // Done even if the document proves unchanged, since the image includes found at the end are
    // rebuilt in every case and must not find the old record.
    controller.includeImageRecords.erase(canonical);

    bool documentsChanged = false;
    if (const auto record = pool->loadRecords.find(canonical); record != pool->loadRecords.end()) {
        LoadResult loaded = pool->loader(canonical, pool->loadOptions);
        // A copy, because the record is erased below while its key and error are still needed.
        const LoadRecord old = record->second;
        // Unchanged means the same key after two successes, or the same status and message after
        // two failures. A file that failed before and loads now counts as changed, and so does the
        // reverse.
        const bool unchanged = loaded ? !old.error && old.key == loaded->key
                                      : old.error && old.error->status == loaded.error().status &&
                                            old.error->message == loaded.error().message;
        if (!unchanged) {
            pool->loadRecords.erase(record);
            (void)pool->dropScenesReaching(canonical);
            // Documents are stored by key, so two URIs can share one. If X and Y both have key K,
            // reloading X keeps K for Y. The record of this URI had to be erased first, or it
            // would count as a user itself and the old document would stay.
            if (!old.error && std::ranges::none_of(pool->loadRecords, [&old](const auto& entry) {
                    return !entry.second.error && entry.second.key == old.key;
                })) {
                pool->documents.erase(old.key);
            }
            if (loaded) {
                // Copied out before `loaded` is moved from, as the new record needs it afterwards.
                const Hash::Key key = loaded->key;
                // A document already stored under this key is kept, and the one just loaded is
                // discarded.
                if (!pool->documents.contains(key)) {
                    takeImages(*loaded);
                    pool->documents.emplace(key, std::make_shared<const LoadedDocument>(std::move(*loaded)));
                }
                pool->loadRecords.insert_or_assign(canonical, LoadRecord{key, std::nullopt});
            } else {
                // The failure is recorded too, under a zero key, so that the next reload can
                // compare against it.
                pool->loadRecords.insert_or_assign(canonical, LoadRecord{Hash::Key{}, std::move(loaded.error())});
            }
            documentsChanged = true;
        }
    } else {
        if (pool->linkedImages.contains(canonical)) {
            const Hash::Key key = pool->linkedImageKey(canonical);
            pool->imageTextures.erase(ImageTextureKey{key, 1});
            pool->linkedImages.erase(canonical);
        }
        // The result decides whether any document include has to be rebuilt.
        documentsChanged = pool->dropScenesReaching(canonical);
    }

    Locator::IndexPathList paths;
    if (documentsChanged) {
        const IncludeScenePool<Backend>* ours = pool.get();
        for (const Locator::IndexPath& path : controller.includePaths()) {
            const auto* include = includeOf(controller.pageTree.nodeAt(path));
            if (include == nullptr) {
                continue;
            }
            const Scene<Backend>* scene = sceneOf(*include, ours);
            // The include's own URI matches even when it has no scene, as after a failed load. The
            // reached set covers indirect use: if layer L includes A and A's scene reaches B,
            // reloading B rebuilds L.
            if (include->uri() == canonical || (scene != nullptr && scene->reachedURIs.contains(canonical))) {
                paths.push_back(path);
            }
        }
    }
    // Image includes of the file load it again through new attachments.
    for (const Locator::IndexPath& path : controller.findNodesAt(controller.pageTree, [&](const Node& node) {
             const auto* image = node.template contentAs<Data::PageImageInclude>();
             // Both sides are resolved and canonical, so different spellings of one file match;
             // empty paths are excluded before being resolved.
             return FindResult{.found = image != nullptr && !image->path.empty() &&
                                        canonicalIncludeURI(controller.resolvedIncludeURI(image->path)) == canonical};
         })) {
        paths.push_back(path);
    }
    if (!paths.empty()) {
        controller.reallocateAttachmentsAlongPathsAt(paths);
    }
}

using DefaultBackend = Foundation::GPU::DefaultBackend;
// Callers in other source files link to these instantiations; the helpers in the unnamed namespace
// need none.
template IncludeInfo includeInfoAt(DocumentController<DefaultBackend>&, Hash::Key);
template Attachments::AttachmentTarvoInclude<DefaultBackend>* chainFailureUnder(const Scene<DefaultBackend>&);
template IncludeInfo checkInclude(DocumentController<DefaultBackend>&, const Locator::URI&, Hash::Key);
template void reloadIncludedResource(DocumentController<DefaultBackend>&, const Locator::URI&);

} // namespace TarvoCore::Graphics::Document::Detail
