/*
 * Checks how imageForSurfaces turns premultiplied layer surfaces into straight-alpha float
 * textures, whether whole, cropped, scaled or fitted into an output size. Surfaces are built from
 * known texels, and the texels read back are compared with worked values or with another read-back
 * of the same pattern. The fixture's run encodes, commits and waits, so its textures can be read
 * at once. The last two tests turn to memory: one dirties and frees blocks before a read-back, the
 * other counts the bytes the call allocates. Results keep the order of the surfaces, with an empty
 * texture where a surface yields nothing.
 */
#include "TarvoCore/graphics/document/plan/SurfaceReadBack.hpp"

#include "TarvoCore/gpu/software/Allocation.hpp"
#include "graphics/document/plan/ReadBackTestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

namespace Document = TarvoCore::Graphics::Document;
namespace D = Document::Detail;
namespace GPU = TarvoCore::Foundation::GPU;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Channel = TarvoCore::Foundation::Image::Channel;
namespace Enum = TarvoCore::Enum;
using Backend = GPU::DefaultBackend;
using TarvoCore::Tests::ReadBack::Texel;

using TarvoCore::Tests::ReadBack::filled;

// Reads a region of one texel, so there is no second row and the stride is passed as 0. A failed
// read returns the zero texel, which equals transparent black; the check inside is what tells the
// two apart.
[[nodiscard]] Texel texelAt(Backend::Texture const& texture, std::uint32_t x, std::uint32_t y) {
    Texel texel{};
    EXPECT_TRUE(texture.getBytes(texel.data(), 0, 0, {{x, y, 0}, {1, 1, 1}}, 0, 0));
    return texel;
}

class SurfaceReadBackTest : public ::testing::Test {
protected:
    std::shared_ptr<Renderer::Context<Backend>> context =
        Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    // Stands in for a drawn node; only its presence is read.
    alignas(std::max_align_t) std::byte nodeStandIn[64]{};

    // Runs one read-back to its end on a queue of its own. The textures come back from
    // imageForSurfaces before their work has run, so they must not be read until the wait below is
    // over.
    [[nodiscard]] std::vector<Backend::Texture> run(std::vector<Document::LayerSurface<Backend>> const& surfaces,
                                                    D::SurfaceReadBackOptions const& options) {
        auto const queue = context->device.makeCommandQueue({"Surface Read-back", 16});
        Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
        std::vector<Backend::Texture> textures = D::imageForSurfaces(*context, surfaces, options, dispatcher);
        // The handle is taken before the commit, so the wait does not depend on what the
        // dispatcher holds afterwards.
        auto const buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
        return textures;
    }
    [[nodiscard]] Document::Nodes::Node<Backend> const* node() const {
        return reinterpret_cast<Document::Nodes::Node<Backend> const*>(nodeStandIn);
    }
};

TEST_F(SurfaceReadBackTest, CropsCopyTheOverlapAndLeaveTheRestTransparent) {
    std::vector<Document::LayerSurface<Backend>> surfaces(3);
    // Half-transparent red, stored premultiplied: 0.5 / 0.5 gives the straight red of 1 expected
    // below. Its first ten columns lie left of the crop and are cut off.
    surfaces[0] = {node(), filled(context->device, 50, 50, {0.5f, 0, 0, 0.5f}), {-10, 20}, 2.0};
    surfaces[1] = {node(), filled(context->device, 10, 10, {1, 1, 1, 1}), {500, 0}, 2.0};   // misses the crop
    // A surface without a texture still takes its place in the results, so the indices of surfaces
    // and textures stay in step.
    surfaces[2] = {node(), Backend::Texture{}, {0, 0}, 2.0};
    D::SurfaceReadBackOptions options;
    options.cropSize = TarvoCore::Foundation::Math::Vector::vec<double, 2>{100, 50};
    std::vector<Backend::Texture> const textures = run(surfaces, options);
    ASSERT_EQ(textures.size(), 3u);
    ASSERT_TRUE(textures[0]);
    EXPECT_FALSE(textures[1]);
    EXPECT_FALSE(textures[2]);
    // The crop is given in units before scaling: 100 x 50 at the surface's scale of 2 makes 200 x
    // 100 pixels.
    EXPECT_EQ(textures[0].size(), (std::array<std::int32_t, 3>{200, 100, 1}));
    // The region (10, 0) 40 x 50 of the source lands at (0, 20), straight.
    EXPECT_EQ(texelAt(textures[0], 0, 20), (Texel{1, 0, 0, 0.5f}));
    // The last texel of the overlap, since 50 - 10 = 40 columns and 50 rows from row 20 end at
    // (39, 69). The three checks after it step just past its right, top and bottom edges.
    EXPECT_EQ(texelAt(textures[0], 39, 69), (Texel{1, 0, 0, 0.5f}));
    EXPECT_EQ(texelAt(textures[0], 40, 20), (Texel{0, 0, 0, 0}));
    EXPECT_EQ(texelAt(textures[0], 0, 19), (Texel{0, 0, 0, 0}));
    EXPECT_EQ(texelAt(textures[0], 0, 70), (Texel{0, 0, 0, 0}));
}

TEST_F(SurfaceReadBackTest, ScalesAndOutputSizesResample) {
    std::vector<Document::LayerSurface<Backend>> const surfaces = {
        {nullptr, filled(context->device, 3, 3, {0.25f, 0.25f, 0.25f, 0.5f}), {0, 0}, 1.0}};
    D::SurfaceReadBackOptions scaled;
    scaled.scale = 0.25;
    std::vector<Backend::Texture> const small = run(surfaces, scaled);
    ASSERT_TRUE(small[0]);
    // 3 * 0.25 is 0.75 of a pixel, which still comes out as one whole pixel.
    EXPECT_EQ(small[0].size(), (std::array<std::int32_t, 3>{1, 1, 1}));
    // Every source texel is the same, so resampling leaves the colour alone and what remains is
    // the division by alpha, 0.25 / 0.5 = 0.5.
    EXPECT_EQ(texelAt(small[0], 0, 0), (Texel{0.5f, 0.5f, 0.5f, 0.5f}));

    D::SurfaceReadBackOptions same;
    same.outputSize = TarvoCore::Foundation::Math::Vector::vec<double, 2>{3, 3};
    std::vector<Backend::Texture> const kept = run(surfaces, same);
    ASSERT_TRUE(kept[0]);
    EXPECT_EQ(kept[0].size(), (std::array<std::int32_t, 3>{3, 3, 1}));

    // An output width of 0.5 yields no texture, unlike the 0.75 reached through the scale above.
    D::SurfaceReadBackOptions tooNarrow;
    tooNarrow.outputSize = TarvoCore::Foundation::Math::Vector::vec<double, 2>{0.5, 3};
    EXPECT_FALSE(run(surfaces, tooNarrow)[0]);

    // Contain of 3 x 3 into 6 x 3 letterboxes: the sides stay transparent.
    D::SurfaceReadBackOptions contain;
    contain.outputSize = TarvoCore::Foundation::Math::Vector::vec<double, 2>{6, 3};
    contain.fit = Enum::ImageFit::Contain;
    std::vector<Backend::Texture> const boxed = run(surfaces, contain);
    ASSERT_TRUE(boxed[0]);
    // The fit keeps a scale of min(6 / 3, 3 / 3) = 1, so the centred image spans x from 1.5 to
    // 4.5. Column 0 lies outside it and column 3 wholly inside; columns 1 and 4 are cut by its
    // edges and are not checked.
    EXPECT_EQ(texelAt(boxed[0], 0, 1), (Texel{0, 0, 0, 0}));
    EXPECT_EQ(texelAt(boxed[0], 3, 1), (Texel{0.5f, 0.5f, 0.5f, 0.5f}));
}

// Premultiplied texels of every kind of alpha (zero, tiny, half, whole),
// the texel at (x, y) taken from the pattern's point (x - skip, y - skip).
[[nodiscard]] Backend::Texture patterned(Backend::Device const& device, std::uint32_t width, std::uint32_t height,
                                         std::uint32_t skip) {
    Backend::Texture texture = filled(device, width, height, {0, 0, 0, 0});
    std::vector<Texel> texels(std::size_t{width} * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // The subtraction is unsigned, so with a skip of 1 column 0 wraps to about 4.29e9.
            // Margin texels of non-zero alpha thus get colours far from the pattern's own, and a
            // crop that is off by one cannot pass unnoticed.
            auto const u = static_cast<float>(x - skip);
            auto const v = static_cast<float>(y - skip);
            float const alphas[4] = {0.0f, 1e-9f, 0.5f, 1.0f};
            // With x = px + skip and y = py + skip the index becomes px + 3 * py, so the alpha
            // depends on the pattern's point alone. For example (3, 1) with a skip of 1 gives 3 +
            // 3 - 4 = 2, as does (2, 0) without one. Wrapping does no harm, as 2^32 is a multiple
            // of 4.
            float const a = alphas[(x + 3 * y - 4 * skip) % 4];
            texels[std::size_t{y} * width + x] = {a * u / 64.0f, a * v / 64.0f, a * 0.25f, a};
        }
    }
    EXPECT_TRUE(texture.replaceRegion({{0, 0, 0}, {width, height, 1}}, 0, 0, texels.data(), width * sizeof(Texel), 0));
    return texture;
}

// Returns the first level tightly packed, so the texel at (x, y) is at index y * width + x.
[[nodiscard]] std::vector<Texel> texelsOf(Backend::Texture const& texture) {
    auto const size = texture.size();
    std::vector<Texel> texels(static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]));
    EXPECT_TRUE(texture.getBytes(texels.data(), size[0] * sizeof(Texel), 0,
                                 {{0, 0, 0}, {static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1]), 1}},
                                 0, 0));
    return texels;
}

// A surface whose crop starts at its corner is unpremultiplied in place of
// a copy; the same texels reached through a copy (a surface with a margin,
// or a crop larger than the surface) must come out bit for bit the same.
TEST_F(SurfaceReadBackTest, CornerReadBacksWithoutACopyMatchCopiedOnes) {
    constexpr std::uint32_t width = 37;
    constexpr std::uint32_t height = 23;
    std::vector<Document::LayerSurface<Backend>> surfaces(3);
    surfaces[0] = {node(), patterned(context->device, width, height, 0), {0, 0}, 1.0};
    // The same pattern inside a 40 x 25 surface. The origin of (-1, -1) cuts one column and one
    // row before it, and the crop cuts two columns and one row after it.
    surfaces[1] = {node(), patterned(context->device, width + 3, height + 2, 1), {-1, -1}, 1.0};
    surfaces[2] = {node(), patterned(context->device, width, height, 0), {0, 0}, 1.0};
    D::SurfaceReadBackOptions options;
    options.cropSize = TarvoCore::Foundation::Math::Vector::vec<double, 2>{width, height};
    std::vector<Backend::Texture> const cropped = run(surfaces, options);
    ASSERT_EQ(cropped.size(), 3u);
    for (auto const& texture : cropped) {
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture.size(), (std::array<std::int32_t, 3>{width, height, 1}));
    }
    std::vector<Texel> const direct = texelsOf(cropped[0]);
    // Bytes are compared because == would accept 0.0 for -0.0 and reject equal NaNs.
    EXPECT_EQ(std::memcmp(direct.data(), texelsOf(cropped[1]).data(), direct.size() * sizeof(Texel)), 0);
    // Point (2, 0) has alpha 0.5 and was stored as (1 / 64, 0, 0.125, 0.5); dividing by alpha
    // gives these values.
    EXPECT_EQ(direct[2], (Texel{2.0f / 64, 0, 0.25f, 0.5f}));
    EXPECT_EQ(direct[3], (Texel{3.0f / 64, 0, 0.25f, 1.0f}));

    // Whole surfaces, and a crop reaching past the surface (a copy into a
    // cleared texture): the same texels, transparent beyond.
    std::vector<Backend::Texture> const whole = run({surfaces[0]}, {});
    ASSERT_TRUE(whole[0]);
    EXPECT_EQ(std::memcmp(direct.data(), texelsOf(whole[0]).data(), direct.size() * sizeof(Texel)), 0);
    D::SurfaceReadBackOptions wider;
    wider.cropSize = TarvoCore::Foundation::Math::Vector::vec<double, 2>{width + 1, height};
    std::vector<Backend::Texture> const past = run({surfaces[2]}, wider);
    ASSERT_TRUE(past[0]);
    std::vector<Texel> const padded = texelsOf(past[0]);
    for (std::uint32_t y = 0; y < height; ++y) {
        // The padded rows are 38 texels long and the direct ones 37, so the two can only be
        // compared row by row.
        EXPECT_EQ(std::memcmp(&padded[y * (width + 1)], &direct[y * width], width * sizeof(Texel)), 0) << y;
        EXPECT_EQ(padded[y * (width + 1) + width], (Texel{0, 0, 0, 0}));
    }
}

// The float textures of read-backs skip their zero fill only where the
// unpremultiply writes every texel: on memory left dirty (NaN bytes in the
// blocks their size reuses), every texel still comes out as the whole
// surface's read-back puts it, or transparent black where the crop reaches
// past the surface.
TEST_F(SurfaceReadBackTest, ReadBacksOnDirtyMemoryMatchTheWholeSurface) {
    using Allocation = GPU::Software::Detail::Allocation;
    using Size = TarvoCore::Foundation::Math::Vector::vec<double, 2>;
    constexpr std::int32_t width = 37;
    constexpr std::int32_t height = 23;
    struct Case {
        char const* name;
        TarvoCore::Foundation::Math::int2 origin;  // of the surface in the crop
        std::optional<Size> crop;
    };
    Case const cases[] = {
        {"whole", {0, 0}, std::nullopt},
        {"crop at the corner", {0, 0}, Size{width, height}},
        {"crop past the surface", {0, 0}, Size{width + 2, height + 1}},
        {"surface inside the crop", {3, 2}, Size{width + 3, height + 2}},
        {"crop inside the surface", {-4, -1}, Size{width - 4, height - 1}},
    };
    Backend::Texture const source = patterned(context->device, width, height, 1);
    // The reference is made before this test dirties any block.
    std::vector<Backend::Texture> const whole = run({{node(), source, {0, 0}, 1.0}}, {});
    ASSERT_TRUE(whole[0]);
    std::vector<Texel> const reference = texelsOf(whole[0]);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The surface's scale is 1, so the crop's size is also the result's size in pixels.
        std::int32_t const w = c.crop ? static_cast<std::int32_t>((*c.crop)[0]) : width;
        std::int32_t const h = c.crop ? static_cast<std::int32_t>((*c.crop)[1]) : height;
        std::uint64_t const bytes = std::uint64_t(w) * std::uint64_t(h) * sizeof(Texel);
        {
            std::vector<std::shared_ptr<Allocation>> dirty;
            // The four blocks are held together, so they are distinct, and the end of the scope
            // frees them all just before the read-back asks for the same number of bytes.
            for (int i = 0; i < 4; ++i) {
                dirty.push_back(Allocation::make(bytes));
                ASSERT_NE(dirty.back(), nullptr);
                std::memset(dirty.back()->data(), 0xFF, bytes);
            }
        }
        D::SurfaceReadBackOptions options;
        options.cropSize = c.crop;
        std::vector<Backend::Texture> const textures = run({{node(), source, c.origin, 1.0}}, options);
        ASSERT_EQ(textures.size(), 1u);
        ASSERT_TRUE(textures[0]);
        ASSERT_EQ(textures[0].size(), (std::array<std::int32_t, 3>{w, h, 1}));
        std::vector<Texel> const texels = texelsOf(textures[0]);
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t x = 0; x < w; ++x) {
                // Maps a pixel of the result back to the surface. With the origin (-4, -1), pixel
                // (0, 0) reads texel (4, 1), index 1 * 37 + 4 = 41 of the reference. With (3, 2)
                // it gives (-3, -2), outside the surface, so transparent black is expected.
                std::int32_t const sx = x - c.origin[0];
                std::int32_t const sy = y - c.origin[1];
                Texel const expected = sx >= 0 && sy >= 0 && sx < width && sy < height
                                           ? reference[std::size_t(sy) * width + std::size_t(sx)]
                                           : Texel{0, 0, 0, 0};
                Texel const& got = texels[std::size_t(y) * std::size_t(w) + std::size_t(x)];
                ASSERT_EQ(std::memcmp(&got, &expected, sizeof(Texel)), 0) << x << ", " << y;
            }
        }
    }
}

// A read-back whose copy is left out (the unpremultiply reads the surface in
// its place) makes memory for its float texture alone; one that is copied
// and resampled still makes its copy and its resampled texture. Bytes made
// by imageForSurfaces itself, before anything is encoded or run.
TEST_F(SurfaceReadBackTest, ReadBacksWithoutACopyMakeOnlyTheirFloatTextures) {
    using Allocation = GPU::Software::Detail::Allocation;
    using Size = TarvoCore::Foundation::Math::Vector::vec<double, 2>;
    struct Case {
        char const* name;
        std::uint32_t width, height;  // of the surface
        TarvoCore::Foundation::Math::int2 origin;
        std::optional<Size> crop;
        std::optional<double> scale;
        std::uint64_t bytes;
    };
    // 16 bytes a texel, a texture's level taking whole 64-byte lines.
    constexpr auto texture = [](std::uint64_t width, std::uint64_t height) { return (width * height * 16 + 63) / 64 * 64; };
    // A 37 x 23 texture holds 13616 bytes and takes 13632. Scaling up needs the copy at that size,
    // then the resampled texture and the float texture at 74 x 46 with 54464 bytes each, 122560 in
    // all.
    Case const cases[] = {
        {"whole", 37, 23, {0, 0}, std::nullopt, std::nullopt, texture(37, 23)},
        {"crop at the corner", 37, 23, {0, 0}, Size{37, 23}, std::nullopt, texture(37, 23)},
        {"crop past the surface", 37, 23, {0, 0}, Size{38, 23}, std::nullopt, texture(38, 23)},
        {"crop inside a margin", 40, 25, {-1, -1}, Size{37, 23}, std::nullopt, texture(37, 23)},
        {"scaled up", 37, 23, {0, 0}, std::nullopt, 2.0, texture(37, 23) + 2 * texture(74, 46)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Document::LayerSurface<Backend>> const surfaces = {
            {node(), patterned(context->device, c.width, c.height, 1), c.origin, 1.0}};
        D::SurfaceReadBackOptions options;
        options.cropSize = c.crop;
        options.scale = c.scale;
        // The steps of run are spelled out here because the counter has to be read between
        // imageForSurfaces and the commit.
        auto const queue = context->device.makeCommandQueue({"Surface Read-back", 16});
        Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
        // Read after the source texture, the queue and the command buffer exist, so that their
        // memory is not counted.
        std::uint64_t const before = Allocation::totalAllocated();
        std::vector<Backend::Texture> const textures = D::imageForSurfaces(*context, surfaces, options, dispatcher);
        EXPECT_EQ(Allocation::totalAllocated() - before, c.bytes);
        auto const buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
        ASSERT_EQ(textures.size(), 1u);
        ASSERT_TRUE(textures[0]);
        EXPECT_FALSE(textures[0].memoryless());
    }
}

} // namespace
