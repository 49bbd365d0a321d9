/*
 * Answers requests for documents, image keys and textures from tables and fills them on a miss. A
 * document is found in two steps, URI to content key and content key to document, so two URIs with
 * the same bytes end at one shared object. A texture miss only queues its upload, so
 * flushImageUploads has to run before the texture is sampled.
 */
#include "TarvoCore/graphics/document/include/IncludeResources.hpp"

#include "TarvoCore/graphics/document/include/IncludedFile.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <utility>

namespace TarvoCore::Graphics::Document {

template <typename Backend>
IncludeResources<Backend>::IncludeResources() noexcept {
    loadRecords.max_load_factor(1.0f);
    documents.max_load_factor(1.0f);
    imageTextures.max_load_factor(1.0f);
    linkedImages.max_load_factor(1.0f);
}

template <typename Backend>
auto IncludeResources<Backend>::obtainDocument(const Locator::URI& canonical) -> DocumentResult {
    if (const auto record = loadRecords.find(canonical); record != loadRecords.end()) {
        if (record->second.error) {
            return std::unexpected(*record->second.error);
        }
        // A record can outlive its document: when the key is no longer in the table, control falls
        // through and the file is loaded again.
        if (const auto held = documents.find(record->second.key); held != documents.end()) {
            return held->second;
        }
    }
    LoadResult loaded = loader(canonical, loadOptions);
    if (!loaded) {
        // The error is copied into the record before the next line moves it out; the other way
        // round, later calls could answer with an emptied message.
        loadRecords.insert_or_assign(canonical, LoadRecord{Hash::Key{}, loaded.error()});
        return std::unexpected(std::move(loaded.error()));
    }
    const Hash::Key key = loaded->key;
    auto held = documents.find(key);
    if (held == documents.end()) {
        // Images have to come out here, because the document is constant once it is shared.
        Detail::takeImages(*loaded);
        held = documents.emplace(key, std::make_shared<const LoadedDocument>(std::move(*loaded))).first;
    }
    // Recorded only after the document is in its table. If a reload found other bytes, the URI now
    // points to the new key.
    loadRecords.insert_or_assign(canonical, LoadRecord{key, std::nullopt});
    return held->second;
}

template <typename Backend>
Hash::Key IncludeResources<Backend>::linkedImageKey(const Locator::URI& uri) {
    Hash::Key content{};
    if (const auto known = linkedImages.find(uri); known != linkedImages.end()) {
        content = known->second;
    } else {
        const auto bytes = Detail::readIncludedFile(uri.fileSystemPath(), loadOptions);
        if (!bytes) {
            return Hash::Key{};
        }
        content = Hash::MakeKey(std::span<const std::byte>(*bytes));
        linkedImages.insert_or_assign(uri, content);
    }
    if (content == Hash::Key{}) {
        return Hash::Key{};
    }
    std::string text = uri.string();
    // A content value of 0x0102 appends the bytes 02, 01 and six zeros. With the URI in front,
    // equal files at two URIs still get different keys.
    for (std::size_t index = 0; index < 8; ++index) {
        text.push_back(static_cast<char>((content.value >> (8 * index)) & 0xFFu));
    }
    return Hash::MakeKey(std::string_view(text));
}

template <typename Backend>
auto IncludeResources<Backend>::imageTexture(const ImageTextureKey& key, const ImageSource& source,
                                         const Renderer::Context<Backend>& context) -> std::shared_ptr<const Texture> {
    if (const auto cached = imageTextures.find(key); cached != imageTextures.end()) {
        return cached->second;
    }
    Texture texture{};
    // An empty source is tested first, since calling an empty std::function throws.
    if (std::optional<Container::StorageVariant> image = source ? source() : std::nullopt) {
        ImageTexturePair<Backend> pair = makeMaterialImageTextures(context, std::move(*image));
        if (pair.mipmapped) {
            // Copied before the pair is moved into the queue, which then holds both textures.
            texture = pair.mipmapped;
            pendingUploads.push_back(std::move(pair));
        }
    }
    auto entry = std::make_shared<const Texture>(std::move(texture));
    imageTextures.insert_or_assign(key, entry);
    return entry;
}

template <typename Backend>
void IncludeResources<Backend>::flushImageUploads(Renderer::Dispatcher<Backend>& dispatcher) {
    if (pendingUploads.empty()) {
        return;
    }
    // The exchange empties the queue, so the next flush does not encode the same copies again. The
    // job owns the vector that its span views.
    dispatcher.leafNodes.addBlit(
        [uploads = std::exchange(pendingUploads, {})](const typename Backend::BlitCommandEncoder& encoder) {
            encodeImageUploads<Backend>(encoder, std::span<const ImageTexturePair<Backend>>(uploads));
        });
}

template class IncludeResources<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document
