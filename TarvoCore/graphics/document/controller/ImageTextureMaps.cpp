// The textures of the document's images: made once per key, uploaded in two
// steps (a filled upload texture, then a GPU copy with mipmaps), and taken
// from the instance pool by the controllers of included documents.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "TarvoCore/graphics/document/controller/InstancePool.hpp"
#include "TarvoCore/graphics/document/include/IncludeURI.hpp"
#include "TarvoCore/image/codec/TextureCompatibleImage.hpp"

#include <span>
#include <utility>

namespace TarvoCore::Graphics::Document {

namespace {

// The image of the key when it is a texture image, else null.
[[nodiscard]] const Data::ImageTexture* textureImageOf(const Data::Document& document, Data::DocumentKeyIndex& index,
                                                       Hash::Key key) {
    // The index only proposes a position. It is checked against the list's size and for an empty
    // slot before use, so position 5 in a list of 5 images gives null.
    const std::optional<std::size_t> at = index.imageIndexOf(document, key);
    if (!at || *at >= document.imageList.size() || !document.imageList[*at]) {
        return nullptr;
    }
    // The pointer goes into the document's own list, so it holds only while that image stays in
    // place. An image of another kind gives null.
    return std::get_if<Data::ImageTexture>(&*document.imageList[*at]);
}

} // namespace

template <typename Backend>
auto DocumentController<Backend>::imageTextureForKey(Hash::Key key) -> Texture {
    if (key == Hash::Key{}) {
        return {};
    }
    // With both a loaded document and a pool, this controller's own map is bypassed and the pool
    // path answers for the key, failures included.
    if (loadedDocument && instancePool) {
        const std::shared_ptr<const Texture> pooled = pooledImageTextureForKey(key);
        return pooled ? *pooled : Texture{};
    }
    // A hit may be an empty texture left by an earlier failure. Such a key is not decoded again
    // until invalidateImageTextures erases it.
    if (const auto known = imageTextures.find(key); known != imageTextures.end()) {
        return known->second;
    }
    // Inserted first, so that a failure is remembered.
    imageTextures.max_load_factor(1.0f);
    imageTextures.try_emplace(key);
    const std::shared_ptr<Context> renderContext = context.tryLock();
    const Data::ImageTexture* image = textureImageOf(document, keyIndex, key);
    if (!renderContext || image == nullptr) {
        return {};
    }
    std::optional<Image> pixels;
    // Embedded bytes win over the path: when they are present but do not decode, the path is not
    // tried.
    if (!image->content.data.empty()) {
        pixels = Utility::decodeTextureCompatibleImage(renderContext->pixelFormats.profile,
                                                       std::span<const std::byte>(image->content.data));
    } else if (!image->content.path.empty()) {
        pixels = loadIncludedImage(image->content.path);
    }
    if (!pixels) {
        return {};
    }
    ImageTexturePair<Backend> pair = makeMaterialImageTextures(*renderContext, std::move(*pixels));
    if (!pair.mipmapped) {
        return {};
    }
    imageTextures[key] = pair.mipmapped;
    // The texture is handed out before it has its pixels; flushImageUploads must encode the queued
    // copy before anything samples it. The map takes its handle first, because the move empties
    // the pair.
    pendingImageUploads.push_back(std::move(pair));
    return imageTextures[key];
}

// Looks in two levels: this controller's map by document key, then the pool by a key for the
// content or the linked file.
template <typename Backend>
auto DocumentController<Backend>::pooledImageTextureForKey(Hash::Key key) -> std::shared_ptr<const Texture> {
    if (const auto known = pooledImageTextures.find(key); known != pooledImageTextures.end()) {
        return known->second;
    }
    pooledImageTextures.max_load_factor(1.0f);
    // The placeholder is an empty texture, not a null pointer, so every early return below still
    // hands back something that can be dereferenced.
    pooledImageTextures[key] = std::make_shared<const Texture>();
    const std::shared_ptr<Context> renderContext = context.tryLock();
    const Data::ImageTexture* image = textureImageOf(document, keyIndex, key);
    if (!renderContext || image == nullptr || !instancePool) {
        return pooledImageTextures[key];
    }
    std::shared_ptr<const Texture> texture;
    if (loadedDocument) {
        if (const auto content = loadedDocument->imageDataKeys.find(key); content != loadedDocument->imageDataKeys.end()) {
            const std::shared_ptr<const LoadedDocument> loaded = loadedDocument;
            const Foundation::Colorimetry::Profile profile = renderContext->pixelFormats.profile;
            // The pool key is a pair; pooledIncludeImageTexture passes true as its second half, so
            // the two kinds of request differ even for one file. The loader shares ownership of
            // the loaded document, which keeps the bytes alive while it runs.
            texture = instancePool->imageTexture(
                {content->second, false},
                [loaded, key, profile]() -> std::optional<Image> {
                    const auto bytes = loaded->imageData.find(key);
                    if (bytes == loaded->imageData.end()) {
                        return std::nullopt;
                    }
                    return Utility::decodeTextureCompatibleImage(profile, std::span<const std::byte>(bytes->second));
                },
                *renderContext);
        }
    }
    // Reached when there are no embedded bytes or the pool made no texture from them.
    if (!texture && !image->content.path.empty()) {
        const Hash::Key linked = instancePool->linkedImageKey(canonicalIncludeURI(resolvedIncludeURI(image->content.path)));
        if (linked != Hash::Key{}) {
            const Locator::URI path = image->content.path;
            // The loader gets the path as written, since loadIncludedImage resolves it against the
            // document's URI itself.
            texture = instancePool->imageTexture(
                {linked, false}, [this, path] { return loadIncludedImage(path); }, *renderContext);
        }
    }
    if (texture) {
        pooledImageTextures[key] = texture;
    }
    return pooledImageTextures[key];
}

template <typename Backend>
void DocumentController<Backend>::invalidateImageTextures(const KeySet& keys) {
    // Both maps are cleared, as either may hold the key; erasing an absent key does nothing.
    for (Hash::Key key : keys) {
        imageTextures.erase(key);
        pooledImageTextures.erase(key);
    }
}

template <typename Backend>
void DocumentController<Backend>::flushImageUploads(Renderer::Dispatcher<Backend>& dispatcher) {
    // Only a controller with an empty include chain flushes the shared pool; each controller
    // flushes its own list below.
    if (includeChain.empty() && instancePool) {
        instancePool->flushImageUploads(dispatcher);
    }
    if (pendingImageUploads.empty()) {
        return;
    }
    // The exchange moves the list into the closure, which keeps the textures alive until the copy
    // is encoded and leaves the member empty, so a second flush does not repeat these uploads.
    dispatcher.leafNodes.addBlit(
        [uploads = std::exchange(pendingImageUploads, {})](const typename Backend::BlitCommandEncoder& encoder) {
            encodeImageUploads<Backend>(encoder, std::span<const ImageTexturePair<Backend>>(uploads));
        });
}

template <typename Backend>
auto DocumentController<Backend>::previewImageLookup(Renderer::Dispatcher<Backend>& dispatcher)
    -> std::function<Texture(Hash::Key)> {
    // The returned function refers to the controller and the dispatcher, so it must outlive
    // neither. Flushing at each lookup queues the copy for a texture this controller has just
    // made.
    return [this, &dispatcher](Hash::Key key) {
        Texture texture = imageTextureForKey(key);
        flushImageUploads(dispatcher);
        return texture;
    };
}

using DefaultController = DocumentController<Foundation::GPU::DefaultBackend>;
// The definitions above are visible only in this source file, so other files link against these
// instantiations; a signature changed above must change here too.
template DefaultController::Texture DefaultController::imageTextureForKey(Hash::Key);
template std::shared_ptr<const DefaultController::Texture> DefaultController::pooledImageTextureForKey(Hash::Key);
template void DefaultController::invalidateImageTextures(const KeySet&);
template void DefaultController::flushImageUploads(Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&);
template std::function<DefaultController::Texture(Hash::Key)>
DefaultController::previewImageLookup(Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&);

} // namespace TarvoCore::Graphics::Document
