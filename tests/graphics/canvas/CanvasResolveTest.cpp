// The canvas resolve: its arguments, its threadgroups, and the picture it
// composes from the content and the two HUD textures into the canvas
// texture, read back.

#include "TarvoCore/graphics/view/CanvasResolve.hpp"

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "TextureReadBack.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace View = TarvoCore::Graphics::View;
namespace Common = TarvoCore::Foundation::GPU::Common;
namespace Software = TarvoCore::Foundation::GPU::Software;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using Color = std::array<double, 4>;

[[nodiscard]] std::vector<Color> texels(const Backend::Device& device, const Backend::Texture& texture) {
    return TarvoTest::Graphics::texelsOf(device, texture);
}

TEST(CanvasResolveArguments, CarryTheProofingMatrixAndTheGamutFlag) {
    const Renderer::PixelFormats formats{Renderer::PixelFormatOptions{}};
    const View::ResolveArguments off = View::Detail::makeResolveArguments(formats, View::Matrix3::identity(), 0);
    EXPECT_EQ(off.proofingMatrix, (View::PackedMatrix3{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(off.proofingFlag, 0);
    EXPECT_EQ(off.rgbToXyz, View::Detail::packMatrix(formats.toXYZ));
    EXPECT_EQ(off.xyzToRgb, View::Detail::packMatrix(formats.fromXYZ));
    EXPECT_FLOAT_EQ(off.whitePoint[1], 1.0f);
    for (std::uint32_t value = 0; value < 40; ++value) {
        const auto arguments = View::Detail::makeResolveArguments(formats, View::Matrix3::identity(), value);
        EXPECT_EQ(arguments.proofingFlag, value == 15 || value == 16 ? 1 : 0) << value;
    }
    // Column k of the kernel's matrix is row k of ours: the weights of input
    // channel k.
    View::Matrix3 m{};
    m(0, 1) = 2.0;
    EXPECT_EQ(View::Detail::packMatrix(m)[1], 2.0f);
    EXPECT_EQ(sizeof(View::PackedMatrix3), 48u);
}

struct ResolveFixture : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    // The three targets cleared to the colours (each HUD as slice 0, slice
    // 1), then, when given, `between` once the clears have run, then the
    // resolve, waited for.
    void resolve(const Color& content, const std::array<Color, 2>& colorHud, const std::array<double, 2>& mono,
                 const std::function<void()>& between = {}) {
        View::ViewController<Backend, Controller::DocumentController>& view = *controller.view;
        std::optional<Renderer::Dispatcher<Backend>> clears;
        clears.emplace(controller.queue.makeCommandBuffer({"Resolve Test", false, 0}));
        Renderer::Dispatcher<Backend>& dispatcher = *clears;
        auto clear = [&](Common::RenderPassDescriptor<Backend> descriptor, std::uint32_t slice, const Color& color) {
            descriptor.colorAttachments[0].slice = slice;
            descriptor.colorAttachments[0].clearColor = color;
            (void)dispatcher.postprocess.renderJobInserter(std::move(descriptor));
        };
        clear(view.contentPassDescriptor, 0, content);
        clear(view.colorHudPassDescriptor, 0, colorHud[0]);
        clear(view.colorHudPassDescriptor, 1, colorHud[1]);
        clear(view.monochromeHudPassDescriptor, 0, {mono[0], 0, 0, 0});
        clear(view.monochromeHudPassDescriptor, 1, {mono[1], 0, 0, 0});
        if (between) {
            Backend::CommandBuffer cleared = dispatcher.commandBuffer;
            dispatcher.commit();
            cleared.waitUntilCompleted();
            between();
            clears.emplace(controller.queue.makeCommandBuffer({"Resolve Test", false, 0}));
        }
        Renderer::Dispatcher<Backend>& resolving = *clears;
        View::resolveCanvas(view, resolving.postprocess);
        Backend::CommandBuffer buffer = resolving.commandBuffer;
        resolving.commit();
        buffer.waitUntilCompleted();
    }
};

void expectNear(const Color& actual, const Color& expected, double tolerance = 2e-3) {
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
    }
}

TEST_F(ResolveFixture, ComposesEveryPixelOfAnOddSizedCanvas) {
    controller.setViewSize(View::Vector2{{37.0, 19.0}});
    // A stale canvas value shows when a pixel is missed.
    resolve({9, 9, 9, 1}, {Color{0, 0, 0, 0}, Color{0, 0, 0, 0}}, {0, 0});
    resolve({0.2, 0.4, 0.6, 1}, {Color{0.25, 0, 0, 0.5}, Color{0, 0.5, 0, 0.5}}, {0, 0});
    // Slice 0 over the content, slice 1 over that.
    const Color firstOver{0.25 + 0.2 * 0.5, 0.4 * 0.5, 0.6 * 0.5, 1.0};
    const Color expected{firstOver[0] * 0.5, 0.5 + firstOver[1] * 0.5, firstOver[2] * 0.5, 1.0};
    const std::vector<Color> canvas = texels(device, controller.view->canvasTexture);
    ASSERT_EQ(canvas.size(), 37u * 19u);
    for (std::size_t i = 0; i < canvas.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear(canvas[i], expected);
    }
}

TEST_F(ResolveFixture, SingleHudTexelsShowAndClearOnesLeaveTheContentAsItIs) {
    controller.setViewSize(View::Vector2{{37.0, 19.0}});
    View::ViewController<Backend, Controller::DocumentController>& view = *controller.view;
    resolve({0.2, 0.4, 0.6, 1}, {Color{0, 0, 0, 0}, Color{0, 0, 0, 0}}, {0, 0}, [&] {
        // An opaque red texel in colour slice 1, a full intensity in
        // monochrome slice 0.
        const std::array<std::uint8_t, 4> red{255, 0, 0, 255};
        const std::uint8_t full = 255;
        ASSERT_TRUE(view.colorHudPassDescriptor.colorAttachments[0].texture.replaceRegion({{5, 7, 0}, {1, 1, 1}}, 0, 1,
                                                                                          red.data(), 0, 0));
        ASSERT_TRUE(view.monochromeHudPassDescriptor.colorAttachments[0].texture.replaceRegion(
            {{30, 2, 0}, {1, 1, 1}}, 0, 0, &full, 0, 0));
    });
    const std::vector<Color> canvas = texels(device, view.canvasTexture);
    ASSERT_EQ(canvas.size(), 37u * 19u);
    for (std::size_t i = 0; i < canvas.size(); ++i) {
        SCOPED_TRACE(i);
        const Color expected = i == 7 * 37 + 5 ? Color{1, 0, 0, 1}
                               : i == 2 * 37 + 30 ? Color{0.8, 0.6, 0.4, 1}
                                                  : Color{0.2, 0.4, 0.6, 1};
        expectNear(canvas[i], expected);
    }
}

TEST_F(ResolveFixture, MonochromeIntensityInvertsWhatLiesBelow) {
    controller.setViewSize(View::Vector2{{4.0, 3.0}});
    // The larger slice wins: 1 inverts a clear pixel to white.
    resolve({0, 0, 0, 0}, {Color{0, 0, 0, 0}, Color{0, 0, 0, 0}}, {0.2, 1.0});
    expectNear(texels(device, controller.view->canvasTexture)[5], {1, 1, 1, 1});
    // 1 over opaque white gives black; 0.5 gives the half grey.
    resolve({1, 1, 1, 1}, {Color{0, 0, 0, 0}, Color{0, 0, 0, 0}}, {1.0, 0.0});
    expectNear(texels(device, controller.view->canvasTexture)[0], {0, 0, 0, 1});
    resolve({1, 0, 0.25, 1}, {Color{0, 0, 0, 0}, Color{0, 0, 0, 0}}, {0.0, 0.5});
    expectNear(texels(device, controller.view->canvasTexture)[11], {0.5, 0.5, 0.5, 1});
}

TEST_F(ResolveFixture, ProofingAppliesTheMatrixAndClampsOnlyForGamuts) {
    controller.setViewSize(View::Vector2{{1.0, 1.0}});
    controller.events.clear();
    const Color red{0.8, 0.1, 0.3, 1};
    controller.setColorProofing(9);
    resolve(red, {Color{0, 0, 0, 0}, Color{0, 0, 0, 0}}, {0, 0});
    const double grey = 0.2989 * 0.8 + 0.5867 * 0.1 + 0.1144 * 0.3;
    expectNear(texels(device, controller.view->canvasTexture)[0], {grey, grey, grey, 1});
    // Gamut proofing maps (ACEScg is wider than Display P3) and keeps the
    // result in 0 .. 1.
    controller.setColorProofing(16);
    resolve({1, 0, 0, 1}, {Color{0, 0, 0, 0}, Color{0, 0, 0, 0}}, {0, 0});
    const Color clamped = texels(device, controller.view->canvasTexture)[0];
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_GE(clamped[i], 0.0);
        EXPECT_LE(clamped[i], 1.0);
    }
    controller.events.clear();
}

TEST(CanvasResolveThreadgroups, AreTheExecutionWidthByTheRowsTheLimitAllows) {
    struct Pipeline {
        std::uint32_t width;
        std::uint32_t limit;
        [[nodiscard]] std::uint32_t threadExecutionWidth() const { return width; }
        [[nodiscard]] std::uint32_t maximumTotalThreadsPerThreadgroup() const { return limit; }
    };
    EXPECT_EQ(View::Detail::resolveThreadgroup(Pipeline{32, 1024}), (std::array<std::uint32_t, 2>{32, 32}));
    EXPECT_EQ(View::Detail::resolveThreadgroup(Pipeline{32, 100}), (std::array<std::uint32_t, 2>{32, 3}));
    EXPECT_EQ(View::Detail::resolveThreadgroup(Pipeline{0, 0}), (std::array<std::uint32_t, 2>{1, 1}));
}

} // namespace
