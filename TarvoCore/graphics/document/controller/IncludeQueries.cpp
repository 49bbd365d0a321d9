// What the controller knows of its includes: where the include nodes are,
// the walk over their attachments, the issues and status changes it reports
// to the client, the files its image includes show, and the reload of every
// included resource.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "TarvoCore/graphics/document/controller/InstancePool.hpp"
#include "TarvoCore/graphics/document/include/IncludeURI.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_set>
#include <utility>

namespace TarvoCore::Graphics::Document {

namespace {

// Writes the key as eight bytes, lowest byte first, whatever the byte order of the machine. The
// fixed width keeps appended keys from running into each other: the value 0x0102 becomes the bytes
// 02 01 followed by six zero bytes.
void appendKey(std::string& bytes, Hash::Key key) {
    for (std::size_t index = 0; index < 8; ++index) {
        bytes.push_back(static_cast<char>((key.value >> (8 * index)) & 0xFFu));
    }
}

} // namespace

// Picks the page an include shows from a loaded document: the page its layer asks for when the
// document has it, otherwise the first page. A layer that is not found or is not a document
// include leaves `wanted` at the zero key, which normally ends at the first page too. The result
// is the zero key when the page list is empty or its first entry is null.
template <typename Backend>
Hash::Key DocumentController<Backend>::shownIncludePageKey(Hash::Key layer, const LoadedDocument& loaded) const {
    const auto& pages = loaded.document.pageList;
    Hash::Key wanted{};
    const IndexPath path = keyIndex.pagePathOf(document, layer);
    if (const Data::PageLayer* element = path.empty() ? nullptr : document.pageLayerAt(path)) {
        if (const auto* include = std::get_if<Data::PageTarvoInclude>(&element->content)) {
            wanted = include->pageKey;
        }
    }
    for (const auto& page : pages) {
        if (page && page->key == wanted) {
            return wanted;
        }
    }
    return pages.empty() || !pages[0] ? Hash::Key{} : pages[0]->key;
}

// Searches the tree again only when its change count differs from that of the last search. The
// returned reference is to the cache itself, so a later call after a tree change overwrites the
// list under a caller still iterating it; copy it if the loop may alter the tree.
template <typename Backend>
auto DocumentController<Backend>::includePaths() -> const IndexPathList& {
    // The revision is unset before the first search, so the first call searches whatever the
    // change count is.
    if (!includePathsRevision || *includePathsRevision != pageTree.changeCount) {
        includePathsCache = findNodesAt(pageTree, [](const Node& node) {
            return FindResult{.found = node.template contentAs<Data::PageTarvoInclude>() != nullptr};
        });
        includePathsRevision = pageTree.changeCount;
    }
    return includePathsCache;
}

// The pointers are borrowed from the attachments of the nodes and must not outlive them. Include
// nodes that have no attachment yet are left out, so the list can be shorter than that of
// `includePaths`.
template <typename Backend>
auto DocumentController<Backend>::includeAttachments() -> std::vector<Attachments::AttachmentTarvoInclude<Backend>*> {
    std::vector<Attachments::AttachmentTarvoInclude<Backend>*> attachments;
    for (const IndexPath& path : includePaths()) {
        Node* node = pageTree.nodeAt(path);
        if (node != nullptr && node->attachment) {
            if (auto* include = node->attachment->instanceInclude(); include != nullptr) {
                attachments.push_back(include);
            }
        }
    }
    return attachments;
}

// Walks depth first: each include is visited before those nested in its scene. Zero keys mean the
// caller is at the top level, and the layer and page are then taken from the node; the recursion
// passes keys on so that nested includes keep the outermost ones.
template <typename Backend>
void DocumentController<Backend>::visitIncludesFor(Hash::Key layer, Hash::Key page, const IncludeVisitor& visitor) {
    // Copied: a visitor may change the tree and so the cache.
    const IndexPathList paths = includePaths();
    for (const IndexPath& path : paths) {
        // Looked up afresh for each path and checked for null, because an earlier visitor call may
        // have removed the node.
        Node* node = pageTree.nodeAt(path);
        auto* include = node != nullptr && node->attachment ? node->attachment->instanceInclude() : nullptr;
        if (include == nullptr) {
            continue;
        }
        // With include L on page P whose scene holds another include, the visitor gets (L, P)
        // twice: once for L itself, once for the nested one.
        const Hash::Key key = layer != Hash::Key{} ? layer : node->key();
        Hash::Key pageKey = page;
        // The first index of a path selects the page. An index past the page list, or a null page
        // there, leaves the page key zero.
        if (pageKey == Hash::Key{} && !path.empty() && path[0] < document.pageList.size() &&
            document.pageList[path[0]]) {
            pageKey = document.pageList[path[0]]->key;
        }
        // The attachment is read again below once the visitor returns, so a visitor must not
        // destroy the include it was handed.
        visitor(key, pageKey, *include);
        // Nested includes are reported under this controller's layer and page.
        const IncludeScenePool<Backend>* ours = instancePool.get();
        // The cast to `Scene<Backend>` relies on the scene coming from this controller's pool,
        // hence the comparison first. The null check keeps an include without a pool from matching
        // a controller without one.
        const auto* scene = include->pool() == ours && ours != nullptr
                                ? static_cast<const Scene<Backend>*>(include->acquiredScene().get())
                                : nullptr;
        if (scene != nullptr && scene->controller) {
            scene->controller->visitIncludesFor(key, pageKey, visitor);
        }
    }
}

// Merges three sources: the pool's documents, the files of image includes, and whatever the
// acquired scenes reach. The same file can come from several of them, so the list is sorted by URI
// text and stripped of duplicates, which also makes its order repeatable.
template <typename Backend>
std::vector<Locator::URI> DocumentController<Backend>::includedURIs() {
    std::vector<Locator::URI> uris = instancePool ? instancePool->documentURIs() : std::vector<Locator::URI>{};
    for (Locator::URI& uri : imageIncludeURIs()) {
        uris.push_back(std::move(uri));
    }
    const IncludeScenePool<Backend>* ours = instancePool.get();
    for (Attachments::AttachmentTarvoInclude<Backend>* include : includeAttachments()) {
        const auto* scene = include->pool() == ours && ours != nullptr
                                ? static_cast<const Scene<Backend>*>(include->acquiredScene().get())
                                : nullptr;
        if (scene != nullptr) {
            uris.insert(uris.end(), scene->reachedURIs.begin(), scene->reachedURIs.end());
        }
    }
    std::vector<std::pair<std::string, Locator::URI>> keyed;
    keyed.reserve(uris.size());
    for (Locator::URI& uri : uris) {
        // `std::move` is only a cast here; the URI is emptied while the pair's second member is
        // built, after the first has taken its text.
        keyed.emplace_back(uri.string(), std::move(uri));
    }
    std::ranges::sort(keyed, [](const auto& a, const auto& b) { return a.first < b.first; });
    // `std::unique` drops only neighbouring equals, so it depends on the sort above: b, a, b
    // becomes a, b, b and then a, b.
    keyed.erase(std::unique(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                keyed.end());
    std::vector<Locator::URI> sorted;
    sorted.reserve(keyed.size());
    for (auto& entry : keyed) {
        sorted.push_back(std::move(entry.second));
    }
    return sorted;
}

// Gives the canonical form, the same one under which image records are kept. Two layers showing
// one file yield two entries; `includedURIs` removes the repeats.
template <typename Backend>
std::vector<Locator::URI> DocumentController<Backend>::imageIncludeURIs() {
    std::vector<Locator::URI> uris;
    for (const IndexPath& path : findNodesAt(pageTree, [](const Node& node) {
             return FindResult{.found = node.template contentAs<Data::PageImageInclude>() != nullptr};
         })) {
        const Node* node = pageTree.nodeAt(path);
        const Data::PageImageInclude* include = node->template contentAs<Data::PageImageInclude>();
        if (!include->path.empty()) {
            uris.push_back(canonicalIncludeURI(resolvedIncludeURI(include->path)));
        }
    }
    return uris;
}

// An unset status means there is no outcome to report yet, so it is skipped like a success.
// Failures of nested includes appear under the top-level layer that leads to them.
template <typename Backend>
std::vector<IncludeIssue> DocumentController<Backend>::includeIssues() {
    std::vector<IncludeIssue> issues;
    visitIncludesFor(Hash::Key{}, Hash::Key{},
                     [&issues](Hash::Key layer, Hash::Key page, Attachments::AttachmentTarvoInclude<Backend>& include) {
                         IncludeInfo info = include.info();
                         if (info.status == IncludeStatus::ok || info.status == IncludeStatus::unset) {
                             return;
                         }
                         issues.push_back({layer, page, std::move(info.resolvedURL), info.status, std::move(info.statusDetail),
                                           std::move(info.chain)});
                     });
    return issues;
}

// Builds a byte signature for each top-level include layer, compares its hash with the one from
// the previous call, and announces the layers that were added, removed or changed.
template <typename Backend>
void DocumentController<Backend>::refreshIncludeStatuses() {
    // Stored signatures alone are reason enough to go on: when the last include has been removed,
    // its layer must still be announced.
    if (includeSignatures.empty() && dependencyIndex.pageLayersByInclude.empty()) {
        return;
    }
    std::unordered_map<Hash::Key, std::string> bytes;
    bytes.max_load_factor(1.0f);
    visitIncludesFor(Hash::Key{}, Hash::Key{},
                     [this, &bytes](Hash::Key layer, Hash::Key, Attachments::AttachmentTarvoInclude<Backend>& include) {
                         const IncludeInfo info = include.info();
                         // Nested includes arrive under the same layer and append to the same
                         // string, so a change deep inside alters the signature of the outer
                         // layer.
                         std::string& signature = bytes[layer];
                         signature.push_back(static_cast<char>(static_cast<std::uint32_t>(info.status) & 0xFFu));
                         signature += info.resolvedURL.string();
                         // Each include adds one status byte, its URL and two keys of eight bytes;
                         // a URL of 10 characters makes 27 bytes. Without a document both keys are
                         // zero, so a document that arrives or goes away normally shows up as a
                         // change.
                         appendKey(signature, info.document ? shownIncludePageKey(layer, *info.document) : Hash::Key{});
                         appendKey(signature, info.document ? info.document->key : Hash::Key{});
                     });
    std::unordered_map<Hash::Key, Hash::Key> signatures;
    signatures.max_load_factor(1.0f);
    Message::MessageController::KeyList changed;
    for (const auto& [layer, text] : bytes) {
        const Hash::Key key = Hash::MakeKey(std::string_view(text));
        signatures.emplace(layer, key);
        const auto previous = includeSignatures.find(layer);
        if (previous == includeSignatures.end() || previous->second != key) {
            changed.push_back(layer);
        }
    }
    // The loop above sees only layers that still have an include; this one finds those that have
    // lost theirs.
    for (const auto& [layer, key] : includeSignatures) {
        if (!signatures.contains(layer)) {
            changed.push_back(layer);
        }
    }
    // Stored before the announcement, so a listener that leads back here compares against the new
    // state and does not announce the same change again.
    includeSignatures = std::move(signatures);
    if (!changed.empty()) {
        // The controller does not keep the bus alive. If it is gone, the change is not announced
        // later, as the signatures have already been replaced.
        if (const std::shared_ptr<Message::MessageController> bus = messageController.tryLock()) {
            bus->includesChanged(changed);
        }
    }
}

// Only a controller with an empty include chain clears the pool; a nested one leaves it alone. The
// caches are emptied before the attachments are rebuilt, so the new attachments cannot pick up the
// old entries.
template <typename Backend>
void DocumentController<Backend>::reloadIncludedResources() {
    if (includeChain.empty() && instancePool) {
        instancePool->clear();
    }
    includeImageRecords.clear();
    // A set, because one layer may be listed under several URIs and should be rebuilt once.
    KeySet users;
    for (const auto& [uri, keys] : dependencyIndex.pageLayersByInclude) {
        users.insert(keys.begin(), keys.end());
    }
    if (!users.empty()) {
        reallocateAttachmentsAlongPathsAt(findPageLayersForKeys(users));
    }
}

using DefaultController = DocumentController<Foundation::GPU::DefaultBackend>;
// The templates are defined in this source file, so other files can link only to what is
// instantiated here. A new member defined above needs its own line.
template const Locator::IndexPathList& DefaultController::includePaths();
template std::vector<Attachments::AttachmentTarvoInclude<Foundation::GPU::DefaultBackend>*>
DefaultController::includeAttachments();
template void DefaultController::visitIncludesFor(Hash::Key, Hash::Key, const IncludeVisitor&);
template std::vector<Locator::URI> DefaultController::imageIncludeURIs();
template std::vector<Locator::URI> DefaultController::includedURIs();
template std::vector<IncludeIssue> DefaultController::includeIssues();
template void DefaultController::refreshIncludeStatuses();
template void DefaultController::reloadIncludedResources();
template Hash::Key DefaultController::shownIncludePageKey(Hash::Key, const LoadedDocument&) const;

} // namespace TarvoCore::Graphics::Document
