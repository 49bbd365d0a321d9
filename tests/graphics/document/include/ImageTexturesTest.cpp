// Image textures in two steps: the upload texture, the mipmapped texture and
// the blit work that joins them.

#include "TarvoCore/graphics/document/include/ImageTextures.hpp"

#include "graphics/document/include/IncludeTestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace Document = TarvoCore::Graphics::Document;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Common = TarvoCore::Foundation::GPU::Common;
namespace Software = TarvoCore::Foundation::GPU::Software;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Type = TarvoCore::Foundation::Image::Channel::Type;
using Format = TarvoCore::Foundation::Image::Channel::Format;
using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;
using Pair = Document::ImageTexturePair<Backend>;

[[nodiscard]] const Renderer::Context<Backend>& context() { return TarvoTest::includeContext(); }

// Makes an image whose colour tells the position: red is 16 times x, green 16 times y, blue a
// constant 200. The cast to 8 bits wraps from 16 on (16 x 16 = 256 gives 0), so texel checks
// belong on small images; the large ones serve for sizes and levels.
[[nodiscard]] Container::StorageVariant rgba8(int width, int height, std::uint8_t alpha = 255) {
    Container::StorageVariant image = Container::MakeStorage(Type::UInt8, Format::RGBA, Encoding::Normalised, {width, height, 1});
    // The type and channel count must match the MakeStorage call above, or std::get throws.
    auto& storage = std::get<Container::Storage<std::uint8_t, 4>>(image);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            storage.data[storage.indexOf(x, y)] = {static_cast<std::uint8_t>(16 * x), static_cast<std::uint8_t>(16 * y), 200, alpha};
        }
    }
    return image;
}

// Reads the texel straight from the software texture's memory. For a mipmapped texture this makes
// sense only after the blit work has run, whereas an upload texture holds its texels as soon as it
// is made.
[[nodiscard]] std::array<std::uint8_t, 4> texelOf(const Software::Texture& texture, std::uint32_t x, std::uint32_t y,
                                                  std::uint32_t level = 0) {
    const std::byte* texel = texture.view(0, level).texel(x, y);
    return {static_cast<std::uint8_t>(texel[0]), static_cast<std::uint8_t>(texel[1]), static_cast<std::uint8_t>(texel[2]),
            static_cast<std::uint8_t>(texel[3])};
}

[[nodiscard]] std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search goes on one character after each match, so overlapping matches would be counted
    // as well.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ImageTextures, CountsMipmapLevelsByTheLargestSide) {
    struct Case {
        std::array<std::int32_t, 3> size;
        std::uint64_t levels;
    };
    // One level, plus one for each halving of the largest side, rounded down, until it is 1. So 3
    // gives 2 levels, 1000 gives 10 and 1024 gives 11, while 1023 stays at 10. Zero and negative
    // sizes still give one level.
    constexpr Case cases[] = {
        {{1, 1, 1}, 1}, {{0, 0, 0}, 1}, {{-4, 1, 1}, 1}, {{2, 1, 1}, 2},    {{3, 1, 1}, 2},
        {{1, 4, 1}, 3}, {{1000, 600, 1}, 10}, {{1024, 1, 1}, 11}, {{1023, 1023, 1}, 10}, {{16384, 16384, 1}, 15},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(Document::Detail::mipmapLevelCount(test.size), test.levels)
            << test.size[0] << " x " << test.size[1] << " x " << test.size[2];
    }
}

TEST(ImageTextures, MakesAnUploadTextureAndAMipmappedTextureOfTheImage) {
    struct Case {
        int width;
        int height;
        std::uint64_t levels;
    };
    // The sides here are not all powers of two: 5 x 1 halves to 2 and then 1, which makes 3
    // levels.
    constexpr Case cases[] = {{1, 1, 1}, {3, 2, 2}, {5, 1, 3}, {1000, 600, 10}};
    for (const Case& test : cases) {
        const Pair pair = Document::makeMipmappedImageTextures(context(), rgba8(test.width, test.height), "Logo");
        ASSERT_TRUE(pair.upload && pair.mipmapped) << test.width << " x " << test.height;
        EXPECT_EQ(pair.upload.label(), "Logo Upload");
        EXPECT_EQ(pair.upload.mipmapLevelCount(), 1u);
        // The upload texture has managed storage because the image is written into it directly.
        // The mipmapped one has private storage and gets its content through the blit work alone.
        EXPECT_EQ(pair.upload.resourceOptions(), Software::toResourceOptions(Common::ResourceOptions::ManagedStorage));
        EXPECT_EQ(pair.mipmapped.label(), "Logo");
        EXPECT_EQ(pair.mipmapped.size(), (std::array<std::int32_t, 3>{test.width, test.height, 1}));
        EXPECT_EQ(pair.mipmapped.mipmapLevelCount(), test.levels);
        EXPECT_EQ(pair.mipmapped.textureType(), Software::TextureKind::TwoDimensional);
        // The formats must agree because a texture copy moves the texels over without converting
        // them.
        EXPECT_EQ(pair.mipmapped.pixelFormat(), pair.upload.pixelFormat());
        EXPECT_EQ(pair.mipmapped.resourceOptions(), Software::toResourceOptions(Common::ResourceOptions::PrivateStorage));
    }
}

TEST(ImageTextures, MakesNothingOfImagesNoTextureTakes) {
    // An image without a usable storage, three channels, double components and too large a width:
    // each has to end the same way.
    const std::vector<Container::StorageVariant> images{
        Container::StorageVariant{},
        Container::MakeStorage(Type::UInt8, Format::RGB, Encoding::Normalised, {2, 2, 1}),
        Container::MakeStorage(Type::Double, Format::RGBA, Encoding::Normalised, {2, 2, 1}),
        // Wider than the device's largest texture.
        Container::MakeStorage(Type::UInt8, Format::RGBA, Encoding::Normalised, {16385, 1, 1}),
    };
    for (const Container::StorageVariant& image : images) {
        const Pair pair = Document::makeMipmappedImageTextures(context(), image, "Image");
        // Both textures are missing together. A pair with just one of them would leave the blit
        // work without a source or a target.
        EXPECT_FALSE(pair.upload);
        EXPECT_FALSE(pair.mipmapped);
    }
}

TEST(ImageTextures, MaterialImagesArePremultipliedAndLabelledImage) {
    // With an alpha of 128 the colours are multiplied by 128 / 255 before the upload, while alpha
    // itself stays as it was.
    const Pair pair = Document::makeMaterialImageTextures(context(), rgba8(2, 1, 128));
    ASSERT_TRUE(pair.mipmapped);
    EXPECT_EQ(pair.mipmapped.label(), "Image");
    EXPECT_EQ(pair.upload.label(), "Image Upload");
    // 200 x 128 / 255 = 100.4, 16 x 128 / 255 = 8.03.
    EXPECT_EQ(texelOf(pair.upload, 0, 0), (std::array<std::uint8_t, 4>{0, 0, 100, 128}));
    EXPECT_EQ(texelOf(pair.upload, 1, 0), (std::array<std::uint8_t, 4>{8, 0, 100, 128}));
    // An opaque image is uploaded as it is.
    const Pair opaque = Document::makeMaterialImageTextures(context(), rgba8(2, 1));
    // Multiplying by 255 / 255 changes nothing, so red keeps its 16 x 1 = 16 and blue its 200.
    EXPECT_EQ(texelOf(opaque.upload, 1, 0), (std::array<std::uint8_t, 4>{16, 0, 200, 255}));
}

TEST(ImageTextures, UploadsCopyLevelZeroAndGenerateMipmapsOnlyForSeveralLevels) {
    // The levels differ on purpose: 4 x 2 has three, 1 x 1 has one and 3 x 1 has two. The empty
    // pair keeps its place in the list, so the row image is at index 3.
    const std::vector<Pair> pairs{
        Document::makeMipmappedImageTextures(context(), rgba8(4, 2), "Wide"),
        Document::makeMipmappedImageTextures(context(), rgba8(1, 1), "Dot"),
        Pair{},  // passed over
        Document::makeMipmappedImageTextures(context(), rgba8(3, 1), "Row"),
    };
    const std::string trace = TarvoTest::runBlitWork([&](const Software::BlitCommandEncoder& encoder) {
        Document::encodeImageUploads<Backend>(encoder, pairs);
    });
    // Three copies for the three real pairs, but two mipmap steps, since a texture with one level
    // has nothing to generate.
    EXPECT_EQ(countOf(trace, "Copy Texture"), 3u) << trace;
    EXPECT_EQ(countOf(trace, "Generate Mipmaps"), 2u) << trace;
    EXPECT_EQ(countOf(trace, "Generate Mipmaps 1x1x1"), 0u) << trace;
    // The copy must come first, because the smaller levels are computed from level 0 of the
    // mipmapped texture.
    EXPECT_LT(trace.find("Copy Texture 4x2x1 'Wide Upload'"), trace.find("Generate Mipmaps 4x2x1 'Wide'")) << trace;

    // The last texel of the wide image, at x = 3 and y = 1: red 16 x 3 = 48, green 16 x 1 = 16. It
    // shows that the copy covers the full size.
    EXPECT_EQ(texelOf(pairs[0].mipmapped, 3, 1), (std::array<std::uint8_t, 4>{48, 16, 200, 255}));
    // Level 1 of the wide image averages 2 x 2 texels: red (0 + 16) / 2, green (0 + 16) / 2.
    EXPECT_EQ(texelOf(pairs[0].mipmapped, 0, 0, 1), (std::array<std::uint8_t, 4>{8, 8, 200, 255}));
    EXPECT_EQ(texelOf(pairs[1].mipmapped, 0, 0), (std::array<std::uint8_t, 4>{0, 0, 200, 255}));
    EXPECT_EQ(texelOf(pairs[3].mipmapped, 2, 0), (std::array<std::uint8_t, 4>{32, 0, 200, 255}));
}

} // namespace
