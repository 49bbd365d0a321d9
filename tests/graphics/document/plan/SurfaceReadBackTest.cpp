#include "TarvoCore/graphics/document/plan/SurfaceReadBack.hpp"

#include "graphics/document/plan/ReadBackTestSupport.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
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

    [[nodiscard]] std::vector<Backend::Texture> run(std::vector<Document::LayerSurface<Backend>> const& surfaces,
                                                    D::SurfaceReadBackOptions const& options) {
        auto const queue = context->device.makeCommandQueue({"Surface Read-back", 16});
        Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
        std::vector<Backend::Texture> textures = D::imageForSurfaces(*context, surfaces, options, dispatcher);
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
    surfaces[0] = {node(), filled(context->device, 50, 50, {0.5f, 0, 0, 0.5f}), {-10, 20}, 2.0};
    surfaces[1] = {node(), filled(context->device, 10, 10, {1, 1, 1, 1}), {500, 0}, 2.0};   // misses the crop
    surfaces[2] = {node(), Backend::Texture{}, {0, 0}, 2.0};
    D::SurfaceReadBackOptions options;
    options.cropSize = TarvoCore::Foundation::Math::Vector::vec<double, 2>{100, 50};
    std::vector<Backend::Texture> const textures = run(surfaces, options);
    ASSERT_EQ(textures.size(), 3u);
    ASSERT_TRUE(textures[0]);
    EXPECT_FALSE(textures[1]);
    EXPECT_FALSE(textures[2]);
    EXPECT_EQ(textures[0].size(), (std::array<std::int32_t, 3>{200, 100, 1}));
    // The region (10, 0) 40 x 50 of the source lands at (0, 20), straight.
    EXPECT_EQ(texelAt(textures[0], 0, 20), (Texel{1, 0, 0, 0.5f}));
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
    EXPECT_EQ(small[0].size(), (std::array<std::int32_t, 3>{1, 1, 1}));
    EXPECT_EQ(texelAt(small[0], 0, 0), (Texel{0.5f, 0.5f, 0.5f, 0.5f}));

    D::SurfaceReadBackOptions same;
    same.outputSize = TarvoCore::Foundation::Math::Vector::vec<double, 2>{3, 3};
    std::vector<Backend::Texture> const kept = run(surfaces, same);
    ASSERT_TRUE(kept[0]);
    EXPECT_EQ(kept[0].size(), (std::array<std::int32_t, 3>{3, 3, 1}));

    D::SurfaceReadBackOptions tooNarrow;
    tooNarrow.outputSize = TarvoCore::Foundation::Math::Vector::vec<double, 2>{0.5, 3};
    EXPECT_FALSE(run(surfaces, tooNarrow)[0]);

    // Contain of 3 x 3 into 6 x 3 letterboxes: the sides stay transparent.
    D::SurfaceReadBackOptions contain;
    contain.outputSize = TarvoCore::Foundation::Math::Vector::vec<double, 2>{6, 3};
    contain.fit = Enum::ImageFit::Contain;
    std::vector<Backend::Texture> const boxed = run(surfaces, contain);
    ASSERT_TRUE(boxed[0]);
    EXPECT_EQ(texelAt(boxed[0], 0, 1), (Texel{0, 0, 0, 0}));
    EXPECT_EQ(texelAt(boxed[0], 3, 1), (Texel{0.5f, 0.5f, 0.5f, 0.5f}));
}

} // namespace
