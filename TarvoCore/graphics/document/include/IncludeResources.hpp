#pragma once
// The loaded part of the instance pool, everything that the document
// includes of a canvas share: the documents loaded from include files (one per file content), their load
// records, and the image textures of included documents and image includes
// with the uploads still to encode. One pool serves a document controller
// and every scene controller nested below it.
//
//   IncludeResources<Backend> pool;
//   auto document = pool.obtainDocument(canonicalIncludeURI(uri));   // shared, constant
//   Hash::Key image = pool.linkedImageKey(canonicalIncludeURI(imageURI));
//   auto texture = pool.imageTexture({image, 1}, decode, *context);   // never null
//   pool.flushImageUploads(dispatcher);   // once per frame, before drawing
//
// Failures are cached: a load that failed is answered from its record, and
// an image that could not be decoded or made is an entry without texture,
// until the entry is dropped or the pool cleared. Everything runs on the
// owning canvas's serial queue; the pool takes no lock.
//
// The instance pool (controller/InstancePool.hpp) adds the scenes and the
// rendered instances of included documents, which need the document
// controller, on top of this class.

#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/graphics/document/include/ImageTextureKey.hpp"
#include "TarvoCore/graphics/document/include/ImageTextures.hpp"
#include "TarvoCore/graphics/document/include/LoadedDocument.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/graphics/renderer/Dispatcher.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace TarvoCore::Graphics::Document {

// The outcome of the last load of one canonical URI: the content key of the
// document (0 after a failed load) or the error.
struct LoadRecord {
    Hash::Key key{};
    std::optional<LoadError> error{};
};

template <typename Backend>
class IncludeResources {
public:
    using Texture = typename Backend::Texture;
    using Loader = std::function<LoadResult(const Locator::URI&, const IncludeLoadOptions&)>;
    using ImageSource = std::function<std::optional<Container::StorageVariant>()>;
    using DocumentResult = std::expected<std::shared_ptr<const LoadedDocument>, LoadError>;

    // Reads an included document.
    Loader loader = &Detail::loadTarvoDocument;
    // How included files are read (the size cap).
    IncludeLoadOptions loadOptions{};
    std::unordered_map<Locator::URI, LoadRecord> loadRecords{};
    // Loaded documents by content key.
    std::unordered_map<Hash::Key, std::shared_ptr<const LoadedDocument>> documents{};
    std::unordered_map<ImageTextureKey, std::shared_ptr<const Texture>, ImageTextureKeyHash> imageTextures{};
    // Content keys of linked image files.
    std::unordered_map<Locator::URI, Hash::Key> linkedImages{};
    // Copies to encode at the next flush.
    std::vector<ImageTexturePair<Backend>> pendingUploads{};

    // Empty tables; allocates nothing.
    IncludeResources() noexcept;

    // The document at a canonical URI. A URI recorded with an error answers
    // that error again without touching the file system; one recorded with
    // a key answers the document held under it. Otherwise the loader reads
    // it: an error is recorded; a document goes under its content key unless
    // that key is present (byte-identical files share the earlier document),
    // a new one with its images taken out (Detail::takeImages). Fails only
    // for exhausted memory and what the loader throws.
    [[nodiscard]] DocumentResult obtainDocument(const Locator::URI& canonical);

    // A key of the file at the URI that changes with its content: the key of
    // the URI's text followed by the 8 bytes (least significant first) of
    // the content key of the file's bytes. The content key is read once per
    // URI and remembered; 0 (nothing remembered) when the file cannot be
    // read. Fails only for exhausted memory.
    [[nodiscard]] Hash::Key linkedImageKey(const Locator::URI& uri);

    // The cached texture of the key, or, for a key not cached, the texture of
    // the source's image (premultiplied, mipmapped; its upload queued in
    // pendingUploads), cached also when the source gives nothing or the
    // texture cannot be made (then it holds no texture). Never null. Throws
    // what the source or the alpha step throws, caching nothing then.
    [[nodiscard]] std::shared_ptr<const Texture> imageTexture(const ImageTextureKey& key, const ImageSource& source,
                                                              const Renderer::Context<Backend>& context);

    // Moves every pending upload into one blit job of the dispatcher's first
    // job list ("Leaf Nodes"), encoded by encodeImageUploads; adds no job
    // when none is pending. The job holds the textures until it has run.
    // Fails only for exhausted memory.
    void flushImageUploads(Renderer::Dispatcher<Backend>& dispatcher);
};

extern template class IncludeResources<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document
