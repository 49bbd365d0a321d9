#pragma once
// Images of a document: a single texture or a cube map of six faces, each
// with its sampling settings and, per texture or face, the complete bytes of
// an encoded image file, their media type and the file's location.
//
//   Data::ImageVariant image = Data::ImageTexture{};   // 3 fresh keys
//   auto& texture = std::get<Data::ImageTexture>(image);
//   texture.content.mediaType = Enum::MediaType::PNG;
//   texture.content.data = pngBytes;                   // owned, copied with the image
//   Data::keyOf(image)                                 // the key other records name it by
//
// The model accepts any media type and never checks the bytes against it.

#include "TarvoCore/data/Describe.hpp"
#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/data/Node.hpp"
#include "TarvoCore/data/Text.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <variant>

namespace TarvoCore::Data {

namespace Locator = TarvoCore::Foundation::Locator;

// What sampling does outside the texture along each axis (z is depth).
struct ImageTiling {
    Hash::Key key = Hash::MakeKey();
    Enum::ImageTiling x = Enum::ImageTiling::Repeat;
    Enum::ImageTiling y = Enum::ImageTiling::Repeat;
    Enum::ImageTiling z = Enum::ImageTiling::Repeat;
};
TARVO_DESCRIBE(ImageTiling, x, y, z)

struct ImageData {
    Hash::Key key = Hash::MakeKey();
    Enum::MediaType mediaType = Enum::MediaType::None;
    Buffer data{};
    Locator::URI path{};
};
TARVO_DESCRIBE(ImageData, mediaType, data, path)

struct ImageTexture {
    Hash::Key key = Hash::MakeKey();
    Enum::ImageMinFilter minFilter = Enum::ImageMinFilter::LinearMipmapLinear;
    Enum::ImageMagFilter magFilter = Enum::ImageMagFilter::Linear;
    ImageTiling tiling{};
    ImageData content{};
};
TARVO_DESCRIBE(ImageTexture, minFilter, magFilter, tiling, content)

struct ImageCubeFaces {
    Hash::Key key = Hash::MakeKey();
    Enum::ImageMinFilter minFilter = Enum::ImageMinFilter::LinearMipmapLinear;
    Enum::ImageMagFilter magFilter = Enum::ImageMagFilter::Linear;
    ImageTiling tiling{};
    ImageData negativeX{};
    ImageData positiveX{};
    ImageData negativeY{};
    ImageData positiveY{};
    ImageData negativeZ{};
    ImageData positiveZ{};
};
TARVO_DESCRIBE(ImageCubeFaces, minFilter, magFilter, tiling, negativeX, positiveX, negativeY, positiveY, negativeZ,
               positiveZ)

// Index 0 a texture, index 1 cube faces.
using ImageVariant = std::variant<ImageTexture, ImageCubeFaces>;

// Media type None, no bytes and no path: the file form leaves it out.
[[nodiscard]] inline bool isEmpty(const ImageData& image) noexcept {
    return image.mediaType == Enum::MediaType::None && image.data.empty() && image.path.empty();
}

// Repeat on all three axes.
[[nodiscard]] inline bool isDefault(const ImageTiling& tiling) noexcept {
    return tiling.x == Enum::ImageTiling::Repeat && tiling.y == Enum::ImageTiling::Repeat &&
           tiling.z == Enum::ImageTiling::Repeat;
}

} // namespace TarvoCore::Data
