/*
 * Reads textures back into images in memory and checks their format, size and pixels. A shared
 * helper registers the completion on a fresh dispatcher, commits it and blocks until the callback
 * has handed over the profile and the images. The tests cover a null texture among real ones, a
 * texture large enough to be read in bands, both whole and placed in another image, and an empty
 * list.
 */
#include "TarvoCore/graphics/document/plan/ImageQuery.hpp"

#include "graphics/document/plan/ReadBackTestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <future>
#include <memory>
#include <utility>
#include <vector>

namespace {

namespace D = TarvoCore::Graphics::Document::Detail;
namespace GPU = TarvoCore::Foundation::GPU;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Channel = TarvoCore::Foundation::Image::Channel;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Enum = TarvoCore::Enum;
using Backend = GPU::DefaultBackend;
using TarvoCore::Tests::ReadBack::Texel;

using TarvoCore::Tests::ReadBack::filled;

// Bundles both callback arguments so that one promise can carry them. The profile is a copy, as
// the callback only receives a reference to it.
struct Delivery {
    Colorimetry::Profile profile;
    std::vector<Container::StorageVariant> images;
};

// Placements match the textures by index. Left empty, as two of the tests do, they let each
// texture come back at its own size.
[[nodiscard]] Delivery readBack(Renderer::Context<Backend> const& context, std::vector<Backend::Texture> textures,
                                D::ImageReadBackRequest const& request, D::ImagePlacements placements = {}) {
    auto const queue = context.device.makeCommandQueue({"Image Query", 16});
    Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
    auto delivered = std::make_shared<std::promise<Delivery>>();
    auto future = delivered->get_future();
    D::imageCompletion(
        context, std::move(textures), request,
        [delivered](Colorimetry::Profile const& profile, std::vector<Container::StorageVariant>&& images) {
            delivered->set_value(Delivery{profile, std::move(images)});
        },
        dispatcher, std::move(placements));
    // Waiting without this commit would block, since the promise is fulfilled only by the callback
    // registered above.
    dispatcher.commit();
    return future.get();
}

TEST(ImageQueryTest, NullTexturesBecomeBlankImagesInPlace) {
    auto const context = Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    // The null texture sits between two real ones, so an image list that left it out would be
    // caught by both the count and the order.
    std::vector<Backend::Texture> textures = {filled(context->device, 4, 2, {1, 1, 1, 1}), Backend::Texture{},
                                              filled(context->device, 2, 2, {0, 0, 0, 0})};
    // The size 3 x 5 x 1 differs from both real textures. It applies to the null one alone: the
    // first image keeps its width of 4.
    D::ImageReadBackRequest request{Colorimetry::Profile::sRGB(), Enum::ColorType::UInt8, Enum::ColorDither::Bayer,
                                    {3, 5, 1}};
    Delivery const delivery = readBack(*context, std::move(textures), request);
    EXPECT_TRUE(delivery.profile == Colorimetry::Profile::sRGB());
    ASSERT_EQ(delivery.images.size(), 3u);
    using Bytes = Container::Storage<std::uint8_t, 4>;
    for (auto const& image : delivery.images) {
        // Checked before the std::get calls below, which throw when the variant holds another
        // type.
        ASSERT_TRUE(std::holds_alternative<Bytes>(image));
    }
    auto const& white = std::get<Bytes>(delivery.images[0]);
    EXPECT_EQ(white.size[0], 4);
    for (auto const& pixel : white.data) {
        // Full white has to stay at 255 in each channel even though the request asks for Bayer
        // dithering.
        EXPECT_EQ((std::array<int, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}), (std::array<int, 4>{255, 255, 255, 255}));
    }
    auto const& blank = std::get<Bytes>(delivery.images[1]);
    EXPECT_EQ((std::array{blank.size[0], blank.size[1], blank.size[2]}), (std::array{3, 5, 1}));
    for (auto const& pixel : blank.data) {
        EXPECT_EQ(pixel[3], 0);
    }
}

TEST(ImageQueryTest, LargeTexturesReadBackTexelForTexelWholeAndPlaced) {
    // 700 x 523 float texels (5.9 MB, read by bands of rows) of distinct
    // values; once whole, once placed at (3, 2) in a 702 x 520 image whose
    // edges drop the texture's last columns and rows.
    auto const context = Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    constexpr std::uint32_t width = 700;
    constexpr std::uint32_t height = 523;
    Backend::Texture const texture = filled(context->device, width, height, {0, 0, 0, 0});
    std::vector<Texel> texels(std::size_t{width} * height);
    for (std::size_t i = 0; i < texels.size(); ++i) {
        // The index runs to 366099, well below 2^24, so each one is exact as a float and no two
        // texels are alike. A swapped, shifted or repeated row can't go unnoticed.
        auto const v = static_cast<float>(i);
        // Adding 1 to the divisor keeps the first texel finite, at 1 / 1. Its green is -0.0, which
        // differs from 0.0 in the bytewise comparisons below.
        texels[i] = {v, -v, 0.5f * v, 1.0f / (v + 1.0f)};
    }
    ASSERT_TRUE(texture.replaceRegion({{0, 0, 0}, {width, height, 1}}, 0, 0, texels.data(), 0, 0));
    using Floats = Container::Storage<float, 4>;
    // From (3, 2) there is room for 702 - 3 = 699 of the 700 columns and 520 - 2 = 518 of the 523
    // rows, so one column and five rows fall away.
    D::ImagePlacements placements = {std::nullopt, D::ImagePlacement{{702, 520}, {3, 2}}};
    Delivery const delivery = readBack(*context, {texture, texture}, D::ImageReadBackRequest{}, placements);
    ASSERT_EQ(delivery.images.size(), 2u);
    ASSERT_TRUE(std::holds_alternative<Floats>(delivery.images[0]));
    ASSERT_TRUE(std::holds_alternative<Floats>(delivery.images[1]));
    auto const& whole = std::get<Floats>(delivery.images[0]);
    ASSERT_EQ((std::array{whole.size[0], whole.size[1]}), (std::array{700, 523}));
    // The default request returns float pixels with no change in value, which allows a comparison
    // of bytes instead of one with a tolerance.
    EXPECT_EQ(std::memcmp(whole.data.data(), texels.data(), texels.size() * sizeof(Texel)), 0);
    auto const& placed = std::get<Floats>(delivery.images[1]);
    ASSERT_EQ((std::array{placed.size[0], placed.size[1]}), (std::array{702, 520}));
    for (int y = 0; y < 520; ++y) {
        for (int x = 0; x < 702; ++x) {
            // The placed image has rows of 702 pixels, while the source rows used for the expected
            // texel have 700.
            auto const& pixel = placed.data[static_cast<std::size_t>(y) * 702 + static_cast<std::size_t>(x)];
            Texel const got{pixel[0], pixel[1], pixel[2], pixel[3]};
            // Pixels left of or above the placement are transparent black. Pixel (3, 2) shows
            // texel (0, 0), and the last pixel (701, 519) shows texel (698, 517).
            Texel const expected = x < 3 || y < 2 ? Texel{0, 0, 0, 0}
                                                  : texels[static_cast<std::size_t>(y - 2) * width +
                                                           static_cast<std::size_t>(x - 3)];
            ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "at " << x << ", " << y;
        }
    }
}

TEST(ImageQueryTest, AnEmptyListDeliversTheProfileAndNoImages) {
    auto const context = Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    Delivery const delivery = readBack(*context, {}, D::ImageReadBackRequest{});
    EXPECT_TRUE(delivery.images.empty());
    // The default request leads to the context's working profile, and the callback reports it even
    // with no image to go with it.
    EXPECT_TRUE(delivery.profile == context->pixelFormats.profile);
}

} // namespace
