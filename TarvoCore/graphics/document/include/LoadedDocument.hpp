#pragma once
// Included documents read from their files, and the embedded image data
// that the instance pool takes out of them to share.
//
//   auto loaded = Detail::loadTarvoDocument(canonicalIncludeURI(uri));
//   if (!loaded) show(loaded.error().status, loaded.error().message);
//   Detail::takeImages(*loaded);      // embedded image bytes into the tables
//
// A loaded document is keyed by its file's bytes (`key`), so byte-identical
// files under different names are one document wherever documents are
// shared. Once the pool holds it, it is shared as constant.
//
// Failure contract: every failure of a load is a LoadError (see
// IncludedFile.hpp for the file's; `invalid` with the reader's message for
// bytes that are no document, "The unserialised document was not of the
// requested type." for a snippet); only std::bad_alloc escapes.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/graphics/document/include/IncludedFile.hpp"

#include <expected>
#include <unordered_map>

namespace TarvoCore::Graphics::Document {

namespace Data = TarvoCore::Data;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;

struct LoadedDocument {
    Data::Document document{};
    // Hash::MakeKey of the file's bytes.
    Hash::Key key{};
    // Image key to the key of that image's embedded bytes.
    std::unordered_map<Hash::Key, Hash::Key> imageDataKeys{};
    // Image key to the embedded bytes taken out of the document.
    std::unordered_map<Hash::Key, Data::Buffer> imageData{};
};

using LoadResult = std::expected<LoadedDocument, LoadError>;

namespace Detail {

// Reads the file at the URI's path as a document, on the calling thread.
// Only "file" URIs and plain paths are read: any other URI is `unreadable`
// (nonFileURIMessage) without touching the file system. The image tables of
// the result are empty.
[[nodiscard]] LoadResult loadTarvoDocument(const Locator::URI& uri, const IncludeLoadOptions& options = {});

// Empties both tables, then moves the non-empty embedded data of every
// ImageTexture of the document into `imageData` under the image's key, with
// the key of those bytes in `imageDataKeys`; the images keep empty data.
// Cube-face images are left alone. Fails only for exhausted memory.
void takeImages(LoadedDocument& loaded);

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
