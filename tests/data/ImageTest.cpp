/*
 * Fixes the default state of images, the rule for empty image data and the independence of copies.
 * An image variant can hold a texture or a set of cube faces. Copying the variant copies the bytes
 * in its content too, while the key stays the same. Defaults are compared as text made by
 * modelText.
 */
#include "TarvoCore/data/Image.hpp"

#include "ModelText.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore;
using namespace TarvoCore::Data;

TEST(ImageTest, DefaultTextureAndCubeFaces) {
    EXPECT_EQ(TarvoTest::modelText(ImageVariant{}),
              "ImageTexture{minFilter=LinearMipmapLinear magFilter=Linear tiling={x=Repeat y=Repeat z=Repeat} "
              "content={mediaType=application/x.none data=bytes(0) path=unset}}");
    const std::string face = "{mediaType=application/x.none data=bytes(0) path=unset}";
    // Filters and tiling appear once for the whole cube, whereas each of the six faces has its own
    // content.
    EXPECT_EQ(TarvoTest::modelText(ImageVariant{ImageCubeFaces{}}),
              TarvoTest::concat({"ImageCubeFaces{minFilter=LinearMipmapLinear magFilter=Linear "
                                 "tiling={x=Repeat y=Repeat z=Repeat} negativeX=",
                                 face, " positiveX=", face, " negativeY=", face, " positiveY=", face, " negativeZ=",
                                 face, " positiveZ=", face, "}"}));
}

TEST(ImageTest, ImageDataIsEmptyOnlyWithoutMediaTypeBytesAndPath) {
    ImageData data;
    EXPECT_TRUE(isEmpty(data));
    data.mediaType = Enum::MediaType::PNG;
    EXPECT_FALSE(isEmpty(data));
    // Each field is put back before the next one is set, so that every check has exactly one
    // reason for not being empty.
    data.mediaType = Enum::MediaType::None;
    data.data.push_back(std::byte{1});
    EXPECT_FALSE(isEmpty(data));
    data.data.clear();
    data.path = Foundation::Locator::URIFromFileSystemPath("image.png");
    EXPECT_FALSE(isEmpty(data));
}

TEST(ImageTest, CopiesOwnTheirBytes) {
    ImageTexture texture;
    texture.content.mediaType = Enum::MediaType::PNG;
    texture.content.data.assign(1 << 20, std::byte{0x5A});
    const ImageVariant original = texture;
    ImageVariant copy = original;
    auto& bytes = std::get<ImageTexture>(copy).content.data;
    // Fatal on failure, because the write to index 12345 below needs the full 1,048,576 bytes.
    ASSERT_EQ(bytes.size(), std::size_t{1} << 20);
    bytes[12345] = std::byte{0};
    bytes.resize(10);
    const auto& source = std::get<ImageTexture>(original).content.data;
    EXPECT_EQ(source.size(), std::size_t{1} << 20);
    EXPECT_EQ(source[12345], std::byte{0x5A});
    EXPECT_EQ(keyOf(copy), keyOf(original));
}

TEST(ImageTest, TilingDefaultsToRepeatOnEveryAxis) {
    ImageTiling tiling;
    EXPECT_TRUE(isDefault(tiling));
    tiling.z = Enum::ImageTiling::MirrorClampToBorder;
    EXPECT_FALSE(isDefault(tiling));
}

} // namespace
