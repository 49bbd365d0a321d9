// What the marquee, creation, hover and error overlays draw, read back from
// the canvas targets: a 64 x 64 view at zoom 1. The view's y axis points
// up, the targets' rows run from the top down.

#include "TarvoCore/graphics/view/CanvasDraw.hpp"

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "CanvasTestSupport.hpp"
#include "TextureReadBack.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace View = TarvoCore::Graphics::View;
namespace Interaction = TarvoCore::Graphics::Interaction;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using Color = std::array<double, 4>;
using Mode = Interaction::InteractionMode;

using TarvoTest::Graphics::texelsIn;

// A page of 64 x 64 with a vector group of two rectangles, (4, 8) 10 x 6
// and (40, 40) 8 x 8.
const std::string kTwoShapesDocument = TarvoTest::Graphics::greyGroupDocument(R"(
            <layer id="C3"><name>Wide</name>
              <transform><scale><x>10</x><y>6</y><z>1</z></scale><translate><x>4</x><y>8</y></translate></transform>
              <content xsi:type="Data.PageRectangleShape"/>
            </layer>
            <layer id="C4"><name>Square</name>
              <transform><scale><x>8</x><y>8</y><z>1</z></scale><translate><x>40</x><y>40</y></translate></transform>
              <content xsi:type="Data.PageRectangleShape"/>
            </layer>
)");

struct MarkPixels : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    void SetUp() override {
        controller.setViewSize(View::Vector2{{64.0, 64.0}});
        controller.setDocument(TarvoTest::Graphics::documentFromText(kTwoShapesDocument));
        controller.showPages({{0}});
        controller.setInteractionMode(Mode::MoveTool);
        controller.messages->navigationChanged(View::Vector3{{0.0, 0.0, 0.0}}, View::Vector3{{1.0, 1.0, 1.0}});
        controller.draw();
        controller.draw();
    }

    // One canvas frame of the flags, run to its end.
    void frame(bool content, bool hud, bool interactive) {
        Renderer::Dispatcher<Backend> dispatcher(controller.queue.makeCommandBuffer({"Mark Test", false, 0}));
        ASSERT_TRUE(View::drawCanvas(*controller.view, *controller.document, *controller.interaction, content, hud,
                                     interactive, dispatcher));
        Backend::CommandBuffer buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
    }

    [[nodiscard]] const Backend::Texture& monochrome() const {
        return controller.view->monochromeHudPassDescriptor.colorAttachments.at(0).texture;
    }
    [[nodiscard]] const Backend::Texture& content() const {
        return controller.view->contentPassDescriptor.colorAttachments.at(0).texture;
    }
    // Pixel (x, y) of the view (y up) in a slice of a target.
    [[nodiscard]] Color at(const Backend::Texture& target, std::uint32_t x, std::uint32_t y,
                           std::uint32_t slice = 0) const {
        const std::vector<Color> texels = texelsIn(device, target, x, 63 - y, 1, 1, slice);
        return texels.empty() ? Color{-1, -1, -1, -1} : texels.front();
    }
    // The brightest first channel over the pixels x0 .. x1 - 1, y0 .. y1 - 1.
    [[nodiscard]] double brightest(const Backend::Texture& target, std::uint32_t x0, std::uint32_t y0,
                                   std::uint32_t x1, std::uint32_t y1, std::uint32_t slice) const {
        const std::vector<Color> texels = texelsIn(device, target, x0, 64 - y1, x1 - x0, y1 - y0, slice);
        double top = 0.0;
        for (const Color& texel : texels) {
            top = std::max(top, texel[0]);
        }
        return top;
    }
};

TEST_F(MarkPixels, AMarqueeLightsItsBorderAndFillsItsInsideFaintly) {
    // Dragged up and to the left, from (30, 20) to (10, 10).
    controller.marqueeInteractionBegin(Canvas::Events::Vector3{30.0, 20.0, 0.0}, false, true, true, false, false, 1.0);
    controller.marqueeInteractionUpdate(Canvas::Events::Vector3{10.0, 10.0, 0.0}, false, {});
    controller.draw();
    const Backend::Texture& hud = monochrome();
    // The border, 2 pixels wide: the pixels whose centres lie within 1 of
    // the edges y = 10, y = 20, x = 10 and x = 30.
    for (const auto& [x, y] : std::vector<std::array<std::uint32_t, 2>>{
             {20, 10}, {20, 9}, {20, 19}, {20, 20}, {10, 15}, {9, 15}, {29, 15}, {30, 15}, {10, 10}}) {
        EXPECT_GT(at(hud, x, y)[0], 0.9) << x << ", " << y;
    }
    // Inside: the fill of opacity 0.2 only.
    const double inside = at(hud, 20, 15)[0];
    EXPECT_GT(inside, 0.0);
    EXPECT_LT(inside, 0.25);
    for (const auto& [x, y] : std::vector<std::array<std::uint32_t, 2>>{{40, 40}, {20, 22}, {20, 7}, {32, 15}}) {
        EXPECT_EQ(at(hud, x, y)[0], 0.0) << x << ", " << y;
    }
    // The interactive slice holds none of it.
    EXPECT_EQ(at(hud, 20, 10, 1)[0], 0.0);
}

TEST_F(MarkPixels, TheCreationOriginShowsItsImageAtItsNaturalSize) {
    controller.interaction->setInteractionMode(Mode::CreateShapeRectangle);
    auto* mode = Controller::InteractionController::get_as<Interaction::Base::CreateInteraction<Backend>>(
        &controller.interaction->interaction);
    ASSERT_NE(mode, nullptr);
    mode->create.emplace();
    mode->create->anchor = View::Vector2{{40.0, 40.0}};
    mode->create->start = View::Vector2{{10.0, 10.0}};
    mode->create->end = View::Vector2{{10.0, 10.0}};
    frame(false, true, false);
    const Backend::Texture& hud = monochrome();
    // The image is 24 pixels of scale 2: 12 view pixels about (40, 40).
    EXPECT_GT(brightest(hud, 34, 34, 46, 46, 0), 0.0);
    EXPECT_EQ(brightest(hud, 46, 30, 50, 50, 0), 0.0);
    EXPECT_EQ(brightest(hud, 30, 46, 50, 50, 0), 0.0);
    EXPECT_EQ(brightest(hud, 28, 28, 34, 50, 0), 0.0);
    // A drag of no extent: the two guide segments are dots at its start.
    EXPECT_GT(at(hud, 10, 10)[0], 0.0);
    EXPECT_EQ(at(hud, 10, 14)[0], 0.0);
}

TEST_F(MarkPixels, TheHoverFillCoversTheShapesMasksAndTheBoxOutlinesTheGroup) {
    controller.interaction->hoverHighlightPath = TarvoCore::Foundation::Locator::IndexPath{0, 0};
    frame(false, false, true);
    const Backend::Texture& hud = monochrome();
    // The pattern inside both shapes.
    EXPECT_GT(brightest(hud, 4, 8, 14, 14, 1), 0.1);
    EXPECT_GT(brightest(hud, 40, 40, 48, 48, 1), 0.1);
    // Between them, inside the group's box (4, 8) to (48, 48): nothing.
    EXPECT_EQ(brightest(hud, 16, 16, 38, 38, 1), 0.0);
    EXPECT_EQ(brightest(hud, 6, 16, 14, 38, 1), 0.0);
    // The box's outline, 2 pixels wide at intensity 0.5.
    const double edge = at(hud, 26, 8, 1)[0];
    EXPECT_GT(edge, 0.1);
    EXPECT_EQ(at(hud, 26, 7, 1)[0], edge);
    EXPECT_EQ(at(hud, 47, 26, 1)[0], edge);
    EXPECT_EQ(at(hud, 26, 5, 1)[0], 0.0);
    // Slice 0 holds none of it.
    EXPECT_EQ(brightest(hud, 4, 8, 14, 14, 0), 0.0);
}

TEST_F(MarkPixels, AHoverFillCoversOnlyWhereItsMaskIsSet) {
    // An 8 x 8 mask at (20, 20): its left half set, and the 2 x 2 texels at
    // its first row's end (the rows run up the view).
    namespace Common = TarvoCore::Foundation::GPU::Common;
    Common::TextureDescriptor d;
    d.textureType = Common::TextureType::TwoDimensional;
    d.pixelFormat = controller.context->pixelFormats.format(Renderer::PixelFormatSlot::ResolvedCoverage);
    d.size = {8, 8, 1};
    d.arrayLength = 1;
    d.mipmapLevelCount = 1;
    d.sampleCount = 1;
    d.resourceOptions = Common::ResourceOptions::ManagedStorage;
    d.usage = {Common::TextureUsage::ShaderRead};
    const Backend::Texture mask = device.makeTexture(d);
    std::array<std::uint16_t, 64> texels{};
    for (std::size_t y = 0; y < 8; ++y) {
        for (std::size_t x = 0; x < 8; ++x) {
            texels[8 * y + x] = x < 4 || (x >= 6 && y < 2) ? 65535 : 0;
        }
    }
    ASSERT_TRUE(mask.replaceRegion({{0, 0, 0}, {8, 8, 1}}, 0, 0, texels.data(), 16, 0));
    auto& highlight = controller.view->hoverHighlight;
    highlight.active = true;
    highlight.scale = 1.0;
    highlight.boxMatrix = View::Matrix4::identity();
    highlight.rasters = {View::HoverHighlightRaster<Backend>{mask, {}, {20, 20}, {8, 8}}};
    // An include at (40, 4), 8 x 8: its whole box.
    View::Matrix4 include = View::Matrix4::identity();
    include(0, 0) = 8.0;
    include(1, 1) = 8.0;
    include(3, 0) = 40.0;
    include(3, 1) = 4.0;
    highlight.includeMatrices = {include};

    Renderer::Dispatcher<Backend> dispatcher(controller.queue.makeCommandBuffer({"Mask Test", false, 0}));
    auto inserter = View::Detail::interactiveInserter(controller.view->monochromeHudPassDescriptor,
                                                      dispatcher.postprocess);
    View::Detail::startPass(*controller.view, inserter, "Draw Interactive Monochrome HUD");
    View::drawHoverHighlight(*controller.view, inserter);
    Backend::CommandBuffer buffer = dispatcher.commandBuffer;
    dispatcher.commit();
    buffer.waitUntilCompleted();
    const Backend::Texture& hud = monochrome();
    EXPECT_GT(brightest(hud, 20, 20, 24, 28, 1), 0.1);
    EXPECT_GT(brightest(hud, 26, 20, 28, 22, 1), 0.1);
    EXPECT_EQ(brightest(hud, 24, 22, 28, 28, 1), 0.0);
    EXPECT_EQ(brightest(hud, 24, 20, 26, 22, 1), 0.0);
    EXPECT_EQ(brightest(hud, 28, 20, 38, 30, 1), 0.0);
    EXPECT_GT(brightest(hud, 42, 6, 46, 10, 1), 0.1);
}

TEST_F(MarkPixels, AnErrorMarkFillsTheLayersBoxAndBordersItInTheErrorColour) {
    frame(true, false, false);
    const std::vector<Color> before = texelsIn(device, content(), 0, 0, 64, 64);
    controller.document->errorPageLayerPaths = {{0, 0, 1}};
    frame(true, false, false);
    const std::vector<Color> after = texelsIn(device, content(), 0, 0, 64, 64);
    ASSERT_EQ(before.size(), after.size());
    const auto texel = [](const std::vector<Color>& texels, std::uint32_t x, std::uint32_t y) {
        return texels[std::size_t{63 - y} * 64 + x];
    };
    // The border of the square (40, 40) to (48, 48) in the error colour.
    const auto red = controller.solver->colorSolver(controller.view->errorColor).components;
    for (const auto& [x, y] : std::vector<std::array<std::uint32_t, 2>>{{44, 40}, {44, 39}, {47, 44}, {40, 47}}) {
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(texel(after, x, y)[c], red[c], 2e-3) << x << ", " << y << " channel " << c;
        }
    }
    // The status image inside it; nothing changes away from the square.
    bool filled = false;
    for (std::uint32_t y = 42; y < 46; ++y) {
        for (std::uint32_t x = 42; x < 46; ++x) {
            filled = filled || texel(after, x, y) != texel(before, x, y);
        }
    }
    EXPECT_TRUE(filled);
    for (const auto& [x, y] : std::vector<std::array<std::uint32_t, 2>>{{36, 36}, {44, 36}, {52, 44}, {20, 20}}) {
        EXPECT_EQ(texel(after, x, y), texel(before, x, y)) << x << ", " << y;
    }
}

} // namespace
