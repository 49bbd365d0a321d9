// The rules of placed page-layer images that need no drawing: the render
// scale, the tile level, the read-back and the placements; and the read-back
// of a drawn surface under those rules.

#include "TarvoCore/graphics/document/controller/PlacedImages.hpp"

#include "TarvoCore/graphics/document/controller/IncludeImages.hpp"

#include "graphics/document/plan/ReadBackTestSupport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace Document = TarvoCore::Graphics::Document;
namespace D = Document::Detail;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Enum = TarvoCore::Enum;
using TarvoCore::Foundation::Math::double2;
using TarvoCore::Foundation::Math::int2;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Options = Document::ImageForPageLayersOptions;

// The tests of this suite follow a request from its options to its pixels: the render scale, the
// choice of tiles and their level, the crop and fit of the read-back, and at last textures read
// from a real device. The early ones need nothing but numbers, while the two that draw share the
// pattern of recording on a dispatcher, committing and waiting before they look at a result. The
// last one covers the memory figures of included images.
TEST(PlacedImages, ChoosesAndClampsTheRenderScale) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::string name;
        Options options;
        double2 documentSize;
        std::optional<double2> pageScale;
        double expected;
    };
    // Without a scale of its own, a request takes the larger ratio of size to base: 256 / 1024 =
    // 0.25 and 256 / 512 = 0.5 give 0.5, and a page scale of 2048 x 128 gives 256 / 128 = 2. The
    // base is the document when cropped or without a page, and a base with a side below one gives
    // 1. Results are held between 1/64 and 64, and a not-a-number scale ends at the lower bound.
    const std::vector<Case> cases{
        {"size over a cropped document", {.size = double2{256, 256}, .cropToDocument = true}, {1024, 512}, double2{9, 9}, 0.5},
        {"size over the page's scale", {.size = double2{256, 256}}, {1024, 512}, double2{2048, 128}, 2.0},
        {"size without a page", {.size = double2{256, 256}}, {1024, 512}, std::nullopt, 0.5},
        {"a base below one", {.size = double2{256, 256}}, {1024, 512}, double2{0.5, 100}, 1.0},
        {"scale wins over size", {.size = double2{256, 256}, .scale = 3.0}, {1024, 512}, std::nullopt, 3.0},
        {"scale 100", {.scale = 100.0}, {1024, 512}, std::nullopt, 64.0},
        {"scale 0.001", {.scale = 0.001}, {1024, 512}, std::nullopt, 0.015625},
        {"a not-a-number scale", {.scale = nan}, {1024, 512}, std::nullopt, 0.015625},
        {"a huge size", {.size = double2{1e9, 1}, .cropToDocument = true}, {10, 10}, std::nullopt, 64.0},
        {"neither", {}, {1024, 512}, double2{4, 4}, 1.0},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(D::placedImageScale(test.options, test.documentSize, test.pageScale), test.expected) << test.name;
    }
}

TEST(PlacedImages, ChoosesTheTilePathAndItsLevel) {
    struct Case {
        Options options;
        double resolution;
        double scale;
        bool tiles;
        std::int32_t level;
    };
    const Options thumbnail{.size = double2{64, 64}, .imageFit = Enum::ImageFit::Contain, .cropToDocument = true,
                            .fromTiles = true};
    // Each of these two variants changes one option of the thumbnail, so a wrong answer points at
    // the condition that failed.
    Options forced = thumbnail;
    forced.forceOpaque = true;
    Options sizeless = thumbnail;
    sizeless.size.reset();
    // The level is the coarsest whose tile scale is not below the requested one: for 0.1, level 3
    // gives 0.125 and level 4 would give 0.0625, too coarse. A given level turns the tile path on
    // by itself, without a size. The level is worked out even where the tile path is refused, as
    // the two variants show.
    const std::vector<Case> cases{
        {thumbnail, 1.0, 0.1, true, 3},          // tile scale 1/8
        {thumbnail, 1.0, 0.015625, true, 6},     // tile scale 1/64
        {thumbnail, 1.0, 0.75, true, 0},         // ratio below 2
        {thumbnail, 0.25, 0.001, true, 4},       // 0.25 / 16 = 1/64; level 5 would go below
        {{.tileLevel = 2}, 1.0, 0.1, true, 2},   // given
        {forced, 1.0, 0.1, false, 3},
        {sizeless, 1.0, 0.1, false, 3},
        {{.scale = 1.0}, 1.0, 1.0, false, 0},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(D::usesTilePath(cases[i].options), cases[i].tiles) << i;
        EXPECT_EQ(D::placedImageTileLevel(cases[i].options, cases[i].resolution, cases[i].scale), cases[i].level) << i;
    }
}

TEST(PlacedImages, ReadsBackCroppedFittedAndPlaced) {
    const Options build{.scale = 2.0, .cropToDocument = true};
    const D::SurfaceReadBackOptions cropped = D::placedImageReadBack(build, {1024, 512});
    ASSERT_TRUE(cropped.cropSize);
    // The crop is the document's size in its own units, not multiplied by the requested scale of
    // 2, and the read-back gets no scale either.
    EXPECT_EQ(*cropped.cropSize, (double2{1024, 512}));
    EXPECT_FALSE(cropped.outputSize);
    EXPECT_FALSE(cropped.scale);
    const D::SurfaceReadBackOptions fitted =
        D::placedImageReadBack({.size = double2{256, 256}, .imageFit = Enum::ImageFit::Contain}, {1024, 512});
    EXPECT_FALSE(fitted.cropSize);
    EXPECT_EQ(*fitted.outputSize, (double2{256, 256}));
    EXPECT_EQ(fitted.fit, Enum::ImageFit::Contain);

    struct Blank {
        std::optional<double2> size;
        std::array<std::int32_t, 3> expected;
    };
    // Sizes are cut down to whole pixels and held between 1 and the largest 32-bit integer. The
    // bounds have to apply before the conversion, because casting a not-a-number or 1e300 to an
    // integer is undefined in C++.
    for (const Blank& test : std::vector<Blank>{{std::nullopt, {1, 1, 1}},
                                                {double2{0.4, 0.4}, {1, 1, 1}},
                                                {double2{300.7, 20}, {300, 20, 1}},
                                                {double2{std::nan(""), 1e300}, {1, 2147483647, 1}}}) {
        EXPECT_EQ(D::placedImageRequest({.size = test.size}).blankSize, test.expected);
    }
    const std::vector<int2> origins{{40, -8}, {0, 0}, {-3, 7}};
    EXPECT_EQ(D::placementsOf(origins, false), origins);
    // Cropped images all start at the document's corner, so their placements are zero, still one
    // for each origin.
    EXPECT_EQ(D::placementsOf(origins, true), (std::vector<int2>(3, int2{0, 0})));
}

// A 256 x 256 request of a 1024 x 512 document, cropped: at s = 0.5 the
// drawing is cropped to 512 x 256 pixels, then fitted into 256 x 256.
TEST(PlacedImages, FitsTheCroppedDrawingIntoTheRequestedSize) {
    const auto context = Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    const Options options{.size = double2{256, 256}, .imageFit = Enum::ImageFit::Contain, .cropToDocument = true};
    const double scale = D::placedImageScale(options, {1024, 512}, std::nullopt);
    // The texture below is sized for this scale, so with any other value the later checks would
    // mean nothing.
    ASSERT_EQ(scale, 0.5);
    // Stands in for the drawn node; only its presence is read.
    alignas(std::max_align_t) std::byte node[64]{};
    // At 600 x 300 the surface is larger than the 512 x 256 crop, so the crop has something to cut
    // away.
    const std::vector<Document::LayerSurface<Backend>> surfaces{
        {reinterpret_cast<const Document::Nodes::Node<Backend>*>(node),
         TarvoCore::Tests::ReadBack::filled(context->device, 600, 300, {1, 0, 0, 1}), {0, 0}, scale}};
    const auto queue = context->device.makeCommandQueue({"Placed Images", 4});
    Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
    const std::vector<Backend::Texture> textures =
        D::imageForSurfaces(*context, surfaces, D::placedImageReadBack(options, {1024, 512}), dispatcher);
    const auto buffer = dispatcher.commandBuffer;
    dispatcher.commit();
    buffer.waitUntilCompleted();
    ASSERT_EQ(textures.size(), 1u);
    ASSERT_TRUE(textures[0]);
    EXPECT_EQ(textures[0].size(), (std::array<std::int32_t, 3>{256, 256, 1}));
    TarvoCore::Tests::ReadBack::Texel centre{};
    ASSERT_TRUE(textures[0].getBytes(centre.data(), 0, 0, {{128, 128, 0}, {1, 1, 1}}, 0, 0));
    // The drawing is fitted to 256 x 128 and centred, covering rows 64 to 191; row 128 is inside
    // it and row 10 lies in the upper band.
    EXPECT_EQ(centre, (TarvoCore::Tests::ReadBack::Texel{1, 0, 0, 1}));
    // Contain leaves bands above and below the 2:1 drawing.
    TarvoCore::Tests::ReadBack::Texel band{};
    ASSERT_TRUE(textures[0].getBytes(band.data(), 0, 0, {{128, 10, 0}, {1, 1, 1}}, 0, 0));
    EXPECT_EQ(band[3], 0.0f);
}

// A crop that keeps only the surface's part inside the document (placed into
// the whole image at the completion) gives the same bytes as a crop texture
// of the document's size, under colour conversion, narrowing and dithering
// that depend on where a pixel lies.
TEST(PlacedImages, PlacedCropsGiveTheSameImagesAsWholeCrops) {
    namespace Container = TarvoCore::Foundation::Image::Container;
    namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
    const auto context = Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    const auto queue = context->device.makeCommandQueue({"Placed Images", 4});
    alignas(std::max_align_t) std::byte node[64]{};
    const auto* drawn = reinterpret_cast<const Document::Nodes::Node<Backend>*>(node);
    // A 10 x 10 drawing of varied premultiplied texels hanging over the
    // crop's left edge, one inside it and one that misses it.
    Backend::Texture texture = TarvoCore::Tests::ReadBack::filled(context->device, 10, 10, {0, 0, 0, 0});
    std::vector<TarvoCore::Tests::ReadBack::Texel> texels;
    for (int i = 0; i < 100; ++i) {
        // Colour is multiplied by alpha, so no channel exceeds it. Red follows the column, green
        // the row, and alpha repeats every seven texels, so a shift by one pixel changes the
        // bytes. Texel 13, for example, has alpha 6/6 = 1, red 3/9 and green 1/9.
        const float a = float(i % 7) / 6.0f;
        texels.push_back({a * float(i % 10) / 9.0f, a * float(i / 10) / 9.0f, a * 0.3f, a});
    }
    ASSERT_TRUE(texture.replaceRegion({{0, 0, 0}, {10, 10, 1}}, 0, 0, texels.data(), 0, 0));
    const std::vector<Document::LayerSurface<Backend>> surfaces{
        {drawn, texture, {-3, 5}, 1.0}, {drawn, texture, {1, 1}, 1.0}, {drawn, texture, {40, 0}, 1.0}};
    // Of the first surface, columns -3 to 6 and rows 5 to 14, this crop keeps columns 0 to 6 and
    // rows 5 to 11: a 7 x 7 texture at offset (0, 5).
    const D::SurfaceReadBackOptions crop{.cropSize = double2{8, 12}};

    const auto readBack = [&](bool placed, const D::ImageReadBackRequest& request) {
        Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
        D::ImagePlacements placements;
        std::vector<Backend::Texture> textures =
            D::imageForSurfaces(*context, surfaces, crop, dispatcher, placed ? &placements : nullptr);
        if (placed) {
            EXPECT_EQ(textures[0].size(), (std::array<std::int32_t, 3>{7, 7, 1}));
            EXPECT_TRUE(placements[0] && placements[0]->offset == (std::array<std::int32_t, 2>{0, 5}));
            // A surface that misses the crop gets no texture, but it keeps its index, so textures
            // and placements still match the surfaces.
            EXPECT_FALSE(textures[2]);
        }
        auto promise = std::make_shared<std::promise<std::vector<Container::StorageVariant>>>();
        auto answer = promise->get_future();
        // The completion needs the placements to put each part back into an image of the full crop
        // size before it answers.
        D::imageCompletion(
            *context, std::move(textures), request,
            [promise](const Colorimetry::Profile&, std::vector<Container::StorageVariant>&& images) {
                promise->set_value(std::move(images));
            },
            dispatcher, std::move(placements));
        dispatcher.commit();
        EXPECT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        return answer.get();
    };
    // Both ditherings depend on position: Bayer takes its threshold from the pixel's coordinates,
    // and Floyd-Steinberg passes rounding errors on to neighbouring pixels. Dithering the 7 x 7
    // part on its own, as if it began at (0, 0), could give other bytes than the whole image.
    for (const D::ImageReadBackRequest& request :
         {D::ImageReadBackRequest{},
          D::ImageReadBackRequest{Colorimetry::Profile::sRGB(), Enum::ColorType::UInt8, Enum::ColorDither::Bayer},
          D::ImageReadBackRequest{Colorimetry::Profile::sRGB(), Enum::ColorType::UInt8, Enum::ColorDither::FloydSteinberg}}) {
        const auto whole = readBack(false, request);
        const auto placed = readBack(true, request);
        ASSERT_EQ(whole.size(), 3u);
        ASSERT_EQ(placed.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            // Equal sizes are required before memcmp reads both images. Index 2 had no texture in
            // the placed run and must still come out as large as the whole crop.
            ASSERT_EQ(placed[i].bytesPerPlane(), whole[i].bytesPerPlane()) << i;
            EXPECT_EQ(std::memcmp(placed[i].pointer(), whole[i].pointer(), whole[i].bytesPerPlane()), 0) << i;
        }
    }
}

TEST(PlacedImages, ChargesIncludeImagesAndBudgetsTheirMemory) {
    // The charge is four thirds of the bytes, rounded down: 4194304 * 4 / 3 = 5592405, and 2
    // becomes 2.
    EXPECT_EQ(D::includeImageCharge(4u << 20), 5592405u);
    EXPECT_EQ(D::includeImageCharge(0), 0u);
    EXPECT_EQ(D::includeImageCharge(2), 2u);
    // Four thirds of the largest 64-bit value does not fit, so the charge stays at the maximum
    // instead of wrapping round to a small number.
    EXPECT_EQ(D::includeImageCharge(~std::uint64_t{0}), ~std::uint64_t{0});
    EXPECT_EQ(D::includeMemoryBudget(512ull << 20), 64ull << 20);
    EXPECT_EQ(D::includeMemoryBudget(4ull << 30), 256ull << 20);
    // Even when no memory is reported, the budget is 64 MiB and not zero.
    EXPECT_EQ(D::includeMemoryBudget(0), 64ull << 20);
}

} // namespace
