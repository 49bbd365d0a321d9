// The handle sprites of the interactive monochrome pass: their natural
// size whatever the zoom, the corner outset, the shear handles' turn, what
// a zero opacity hides and which snapping anchors show.

#include "TarvoCore/graphics/view/CanvasDraw.hpp"

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "TextureReadBack.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <variant>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace View = TarvoCore::Graphics::View;
namespace Detail = TarvoCore::Graphics::View::Detail;
namespace Support = TarvoCore::Graphics::Interaction::Support;
namespace Common = TarvoCore::Foundation::GPU::Common;
namespace Software = TarvoCore::Foundation::GPU::Software;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using Pass = Renderer::RenderPass<Backend>;
using Image = Renderer::AssetImage<Backend>;

struct HandleOverlay : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    void SetUp() override {
        controller.setViewSize(View::Vector2{{64.0, 64.0}});
        controller.setInteractionMode(TarvoCore::Graphics::Interaction::InteractionMode::MoveTool);
    }

    // An image of w x h pixels drawn for the scale.
    [[nodiscard]] Image image(std::int32_t w, std::int32_t h, double scale) const {
        Common::TextureDescriptor d;
        d.textureType = Common::TextureType::TwoDimensional;
        d.pixelFormat = Software::toEnum(controller.context->assets.images.snap.texture.pixelFormat());
        d.size = {w, h, 1};
        d.arrayLength = 1;
        d.mipmapLevelCount = 1;
        d.sampleCount = 1;
        d.resourceOptions = Common::ResourceOptions::ManagedStorage;
        d.usage = {Common::TextureUsage::ShaderRead};
        return Image{device.makeTexture(d), scale};
    }

    // The jobs of the interactive monochrome pass after its opening job.
    [[nodiscard]] std::size_t handleJobs() {
        Renderer::Dispatcher<Backend> dispatcher(controller.queue.makeCommandBuffer({"Handle Test", false, 0}));
        EXPECT_TRUE(View::drawCanvas(*controller.view, *controller.document, *controller.interaction, false, false,
                                     true, dispatcher));
        std::size_t jobs = 0;
        if (const auto* render = std::get_if<Pass::RenderJobs>(&dispatcher.postprocess.jobs.at(1))) {
            jobs = render->functions->size() - 1;
        }
        Backend::CommandBuffer buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
        return jobs;
    }
};

[[nodiscard]] View::Matrix4 square(double x, double y, double side) {
    View::Matrix4 m = View::Matrix4::identity();
    m(0, 0) = side;
    m(1, 1) = side;
    m(3, 0) = x;
    m(3, 1) = y;
    return m;
}

TEST_F(HandleOverlay, ASpriteShowsItsImageAtItsNaturalSizeWhateverTheZoom) {
    controller.messages->navigationChanged(View::Vector3{{0.0, 0.0, 0.0}}, View::Vector3{{2.0, 2.0, 1.0}});
    controller.messages->hudScaleChanged(2.0);
    const Detail::SelectionArguments<Backend> sprite =
        Detail::makeCentredSprite(*controller.view, View::Vector2{{10.0, 5.0}}, image(16, 16, 2.0), 0.5);
    // 16 x 16 view pixels centred on (20, 10) in the view.
    EXPECT_DOUBLE_EQ(sprite.modelMatrix[0], 16.0);
    EXPECT_DOUBLE_EQ(sprite.modelMatrix[5], 16.0);
    EXPECT_DOUBLE_EQ(sprite.modelMatrix[12], 12.0);
    EXPECT_DOUBLE_EQ(sprite.modelMatrix[13], 2.0);
    // Exactly the image: the identity texture matrix.
    const Detail::MatrixFloats identity = Detail::matrixFloats(View::Matrix4::identity());
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(sprite.textureMatrix[i], identity[i], 1e-6) << i;
    }
    EXPECT_FLOAT_EQ(sprite.opacity, 0.5f);
}

TEST_F(HandleOverlay, CornerZonesGrowByTheirOutsetAndShearHandlesTurnInPairs) {
    const Image handle = image(16, 16, 2.0);  // 8 pixels at HUD scale 1
    // A 4-pixel corner zone: the quad grows to 12 pixels about its centre,
    // 1.5 sprite sizes across.
    const auto corner = Detail::makeSelectionArguments<Backend>(square(10, 10, 4), handle, 2.0, 1.0, 1.0, 4.0, 0.0);
    EXPECT_FLOAT_EQ(corner.modelMatrix[0], 12.0f);
    EXPECT_FLOAT_EQ(corner.modelMatrix[12], 6.0f);
    EXPECT_FLOAT_EQ(corner.textureMatrix[0], 1.5f);
    EXPECT_FLOAT_EQ(corner.textureMatrix[12], -0.25f);
    // An edge zone of the same size keeps its 4 pixels: half the image.
    const auto edge = Detail::makeSelectionArguments<Backend>(square(10, 10, 4), handle, 2.0, 1.0, 1.0, 0.0, 0.0);
    EXPECT_FLOAT_EQ(edge.modelMatrix[0], 4.0f);
    EXPECT_FLOAT_EQ(edge.textureMatrix[0], 0.5f);
    // A degenerate zone: a zero scale on its axis, nothing else.
    const auto flat = Detail::makeSelectionArguments<Backend>(square(10, 10, 0), handle, 2.0, 1.0, 1.0, 0.0, 0.0);
    EXPECT_FLOAT_EQ(flat.textureMatrix[0], 0.0f);

    const auto& images = controller.context->assets.images;
    for (std::uint32_t n = 10; n <= 17; ++n) {
        const auto sprite = Detail::handleSprite(images, static_cast<Support::SelectionHandle>(n));
        ASSERT_TRUE(sprite) << n;
        EXPECT_EQ(sprite->image, &images.boundingBoxShear);
        const auto made =
            Detail::makeSelectionArguments<Backend>(square(0, 0, 12), *sprite->image, 2.0, 1.0, 1.0, 0.0, sprite->angle);
        const bool turned = n == 10 || n == 11 || n == 14 || n == 15;
        EXPECT_EQ(std::abs(made.textureMatrix[1]) > 0.5f, turned) << n;
        EXPECT_EQ(std::abs(made.textureMatrix[0]) > 0.5f, !turned) << n;
    }
    EXPECT_EQ(Detail::handleSprite(images, Support::SelectionHandle::Corner2)->outset, 4.0);
    EXPECT_DOUBLE_EQ(Detail::handleSprite(images, Support::SelectionHandle::Rotate3)->angle, 3.0 * std::numbers::pi / 2.0);
    EXPECT_FALSE(Detail::handleSprite(images, Support::SelectionHandle::Frame));
}

TEST_F(HandleOverlay, AZeroHandleOpacityHidesEveryHandle) {
    Support::SelectionGeometry geometry;
    geometry.isEdgeHandlesEnabled = true;
    geometry.reshape(square(10, 10, 30));
    const auto& images = controller.context->assets.images;
    EXPECT_EQ(Detail::makeHandleSprites(*controller.view, images, geometry).size(), 8u);
    geometry.handleOpacity = 0.5;
    const auto halved = Detail::makeHandleSprites(*controller.view, images, geometry);
    ASSERT_FALSE(halved.empty());
    EXPECT_FLOAT_EQ(halved[0].opacity, 0.5f);
    geometry.handleOpacity = 0.0;
    EXPECT_TRUE(Detail::makeHandleSprites(*controller.view, images, geometry).empty());
}

TEST_F(HandleOverlay, TheHoverAnchorShowsOnlyWithoutAResult) {
    EXPECT_EQ(handleJobs(), 0u);
    controller.snapping->hoverAnchor.emplace();
    EXPECT_EQ(handleJobs(), 1u);
    // A held result without anchors: the hover anchor is not drawn.
    controller.snapping->indicatorResult = TarvoCore::Graphics::Snapping::SnappingResult{};
    EXPECT_EQ(handleJobs(), 0u);
    controller.snapping->indicatorResult->anchors.resize(3);
    EXPECT_EQ(handleJobs(), 1u);
    controller.view->snappingAnchorOpacity = 0.0;
    EXPECT_EQ(handleJobs(), 0u);
}

// One host: a track, a circle, two vertices (the second selected, with a
// ring), an origin and an end handle.
[[nodiscard]] Support::GradientHost gradientHost() {
    Support::GradientHost host;
    host.gradientToCanvas = square(10, 10, 20);
    host.tracks = {{{10.0, 10.0}, {30.0, 30.0}}};
    host.rings = {{{0.5, 0.5}, 0.5}};
    Support::GradientHostVertex first;
    first.key = TarvoCore::Foundation::Hash::Key{1};
    first.unit = {0.0, 0.0};
    first.canvas = {10.0, 10.0};
    Support::GradientHostVertex second = first;
    second.key = TarvoCore::Foundation::Hash::Key{2};
    second.unit = {1.0, 1.0};
    second.canvas = {30.0, 30.0};
    second.hasRing = true;
    second.ringRadius = 0.25;
    host.vertices = {second, first};
    host.origin = TarvoCore::Foundation::Math::double2{10.0, 10.0};
    host.end = TarvoCore::Foundation::Math::double2{30.0, 30.0};
    return host;
}

TEST_F(HandleOverlay, GradientTracksRingsAndHandlesFollowTheHandleOpacity) {
    const std::vector<Support::GradientHost> hosts{gradientHost()};
    const auto tracks = Detail::makeGradientTracks(*controller.view, hosts, 0.5);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_FLOAT_EQ(tracks[0].color.x, 0.25f);
    EXPECT_FLOAT_EQ(tracks[0].color.w, 0.25f);
    EXPECT_FLOAT_EQ(tracks[0].end.y, 30.0f);
    EXPECT_FLOAT_EQ(tracks[0].width, 1.0f);
    const auto rings = Detail::makeGradientRings(*controller.view, hosts, 0.5);
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_FLOAT_EQ(rings[0].color.y, 0.4f);
    EXPECT_FLOAT_EQ(rings[0].radius, 0.5f);
    EXPECT_FLOAT_EQ(rings[1].radius, 0.25f);
    EXPECT_FLOAT_EQ(rings[1].center.x, 1.0f);
    EXPECT_FLOAT_EQ(rings[1].transform.columns[0].x, 20.0f);

    // The end handles, then the unselected vertex, then the selected one.
    controller.interaction->gradientHandles.selectedVertexKeys = {TarvoCore::Foundation::Hash::Key{2}};
    const auto& images = controller.context->assets.images;
    const auto sprites =
        Detail::makeGradientSpriteArguments(controller.context->assets, *controller.view, *controller.interaction, hosts, 1.0);
    ASSERT_EQ(sprites.size(), 4u);
    EXPECT_EQ(sprites[0].texture, images.gradientEnd.texture);
    EXPECT_EQ(sprites[1].texture, images.gradientEnd.texture);
    EXPECT_EQ(sprites[2].texture, images.gradientPoint.texture);
    EXPECT_EQ(sprites[3].texture, images.gradientPointSelected.texture);

    // In the pass: three jobs; none at a zero handle opacity or while a
    // hover highlight is requested.
    controller.interaction->gradientHandles.hosts = hosts;
    EXPECT_EQ(handleJobs(), 3u);
    controller.interaction->isHoverHighlightOn = true;
    EXPECT_EQ(handleJobs(), 0u);
    controller.interaction->isHoverHighlightOn = false;
    controller.interaction->selectionTracker->state.geometry.handleOpacity = 0.0;
    EXPECT_EQ(handleJobs(), 0u);
}

TEST_F(HandleOverlay, TracksAndRingsCoverThePixelsWithinHalfTheirWidth) {
    controller.messages->navigationChanged(View::Vector3{{0.0, 0.0, 0.0}}, View::Vector3{{1.0, 1.0, 1.0}});
    Support::GradientHost host;
    host.tracks = {{{10.0, 50.0}, {50.0, 50.0}}};
    host.rings = {{{32.0, 24.0}, 10.0}};
    controller.interaction->gradientHandles.hosts = {host};
    ASSERT_EQ(handleJobs(), 2u);
    const Backend::Texture& hud = controller.view->monochromeHudPassDescriptor.colorAttachments.at(0).texture;
    const auto at = [&](std::uint32_t x, std::uint32_t y) {
        return TarvoTest::Graphics::texelsIn(device, hud, x, 63 - y, 1, 1, 1).at(0)[0];
    };
    // The track y = 50, one pixel wide: rows 49 and 50 (centres half a
    // pixel away), not past its ends.
    EXPECT_GT(at(30, 49), 0.1);
    EXPECT_GT(at(30, 50), 0.1);
    EXPECT_EQ(at(30, 48), 0.0);
    EXPECT_EQ(at(30, 51), 0.0);
    EXPECT_EQ(at(8, 50), 0.0);
    // The ring about (32, 24) of radius 10.
    EXPECT_GT(at(41, 24), 0.1);   // 9.51 from the centre
    EXPECT_GT(at(22, 24), 0.1);   // 9.51
    EXPECT_EQ(at(43, 24), 0.0);   // 11.5
    EXPECT_EQ(at(40, 24), 0.0);   // 8.5
    EXPECT_EQ(at(32, 24), 0.0);
    EXPECT_GT(at(32, 33), 0.1);   // 9.51 above
}

} // namespace
