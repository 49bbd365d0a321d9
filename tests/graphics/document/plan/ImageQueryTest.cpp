#include "TarvoCore/graphics/document/plan/ImageQuery.hpp"

#include "graphics/document/plan/ReadBackTestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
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

struct Delivery {
    Colorimetry::Profile profile;
    std::vector<Container::StorageVariant> images;
};

[[nodiscard]] Delivery readBack(Renderer::Context<Backend> const& context, std::vector<Backend::Texture> textures,
                                D::ImageReadBackRequest const& request) {
    auto const queue = context.device.makeCommandQueue({"Image Query", 16});
    Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
    auto delivered = std::make_shared<std::promise<Delivery>>();
    auto future = delivered->get_future();
    D::imageCompletion(
        context, std::move(textures), request,
        [delivered](Colorimetry::Profile const& profile, std::vector<Container::StorageVariant>&& images) {
            delivered->set_value(Delivery{profile, std::move(images)});
        },
        dispatcher);
    dispatcher.commit();
    return future.get();
}

TEST(ImageQueryTest, NullTexturesBecomeBlankImagesInPlace) {
    auto const context = Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    std::vector<Backend::Texture> textures = {filled(context->device, 4, 2, {1, 1, 1, 1}), Backend::Texture{},
                                              filled(context->device, 2, 2, {0, 0, 0, 0})};
    D::ImageReadBackRequest request{Colorimetry::Profile::sRGB(), Enum::ColorType::UInt8, Enum::ColorDither::Bayer,
                                    {3, 5, 1}};
    Delivery const delivery = readBack(*context, std::move(textures), request);
    EXPECT_TRUE(delivery.profile == Colorimetry::Profile::sRGB());
    ASSERT_EQ(delivery.images.size(), 3u);
    using Bytes = Container::Storage<std::uint8_t, 4>;
    for (auto const& image : delivery.images) {
        ASSERT_TRUE(std::holds_alternative<Bytes>(image));
    }
    auto const& white = std::get<Bytes>(delivery.images[0]);
    EXPECT_EQ(white.size[0], 4);
    for (auto const& pixel : white.data) {
        EXPECT_EQ((std::array<int, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}), (std::array<int, 4>{255, 255, 255, 255}));
    }
    auto const& blank = std::get<Bytes>(delivery.images[1]);
    EXPECT_EQ((std::array{blank.size[0], blank.size[1], blank.size[2]}), (std::array{3, 5, 1}));
    for (auto const& pixel : blank.data) {
        EXPECT_EQ(pixel[3], 0);
    }
}

TEST(ImageQueryTest, AnEmptyListDeliversTheProfileAndNoImages) {
    auto const context = Renderer::sharedContext<Backend>(Backend::makeDevice(), Renderer::PixelFormatOptions{});
    Delivery const delivery = readBack(*context, {}, D::ImageReadBackRequest{});
    EXPECT_TRUE(delivery.images.empty());
    EXPECT_TRUE(delivery.profile == context->pixelFormats.profile);
}

} // namespace
