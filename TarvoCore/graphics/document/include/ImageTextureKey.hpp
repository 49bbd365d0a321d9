#pragma once
// The key of a pooled image texture: the content key of an image file that
// an image include links (`linked`, from IncludeResources::linkedImageKey), or
// the key of an image of a document. Two documents with the same image
// bytes share one texture.

#include "TarvoCore/foundation/HashKey.hpp"

#include <cstddef>
#include <cstdint>

namespace TarvoCore::Graphics::Document {

namespace Hash = TarvoCore::Foundation::Hash;

struct ImageTextureKey {
    Hash::Key key{};
    std::uint8_t linked = 0;

    [[nodiscard]] friend constexpr bool operator==(const ImageTextureKey&, const ImageTextureKey&) noexcept = default;
};

// mix(key + 0x9e3779b9 + linked), with Boost's 64-bit mixer.
struct ImageTextureKeyHash {
    [[nodiscard]] std::size_t operator()(const ImageTextureKey& key) const noexcept;
};

} // namespace TarvoCore::Graphics::Document
