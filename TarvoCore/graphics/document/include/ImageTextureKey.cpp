/*
 * Hashes a pooled texture's key from both fields that equality compares, so equal keys give equal
 * hashes.
 */
#include "TarvoCore/graphics/document/include/ImageTextureKey.hpp"

#include "TarvoCore/graphics/document/include/KeyHash.hpp"

namespace TarvoCore::Graphics::Document {

std::size_t ImageTextureKeyHash::operator()(const ImageTextureKey& key) const noexcept {
    return static_cast<std::size_t>(Detail::combineHash(key.key.value, key.linked));
}

} // namespace TarvoCore::Graphics::Document
