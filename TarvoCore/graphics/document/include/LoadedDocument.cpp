/*
 * Loads a document from a file and keys it by its bytes, then lets its embedded image data be
 * moved into tables beside it. A failure at any step of the load returns a LoadError instead of a
 * partial document.
 */
#include "TarvoCore/graphics/document/include/LoadedDocument.hpp"

#include "TarvoCore/file/Unserialiser.hpp"

#include <span>
#include <utility>
#include <variant>

namespace TarvoCore::Graphics::Document::Detail {

LoadResult loadTarvoDocument(const Locator::URI& uri, const IncludeLoadOptions& options) {
    // An empty URI passes this test and is left to readIncludedFile to answer.
    if (!uri.hasScheme("file") && !uri.isPlainPath() && !uri.empty()) {
        return std::unexpected(LoadError{IncludeStatus::unreadable, std::string(nonFileURIMessage)});
    }
    auto bytes = readIncludedFile(uri.fileSystemPath(), options);
    if (!bytes) {
        return std::unexpected(std::move(bytes.error()));
    }
    const std::span<const std::byte> view(*bytes);
    LoadedDocument loaded;
    // Taken from the raw bytes before parsing, so the key depends on the file's content alone.
    loaded.key = Hash::MakeKey(view);
    auto document = Action::File::Tarvo::Unserialiser::Load<Data::Document>(view);
    if (!document) {
        return std::unexpected(LoadError{IncludeStatus::invalid, std::move(document.error())});
    }
    loaded.document = std::move(*document);
    return loaded;
}

void takeImages(LoadedDocument& loaded) {
    // Run this once per document: a second run would clear the tables and then skip the images it
    // had already emptied.
    loaded.imageDataKeys.clear();
    loaded.imageData.clear();
    loaded.imageDataKeys.max_load_factor(1.0f);
    loaded.imageData.max_load_factor(1.0f);
    for (auto& item : loaded.document.imageList) {
        if (!item) {
            continue;
        }
        auto* texture = std::get_if<Data::ImageTexture>(&*item);
        if (texture == nullptr || texture->content.data.empty()) {
            continue;
        }
        Data::Buffer data = std::exchange(texture->content.data, Data::Buffer{});
        // The key is computed before the buffer is moved away. When two images share a key, the
        // later one wins in both tables.
        loaded.imageDataKeys.insert_or_assign(texture->key, Hash::MakeKey(std::span<const std::byte>(data)));
        loaded.imageData.insert_or_assign(texture->key, std::move(data));
    }
}

} // namespace TarvoCore::Graphics::Document::Detail
