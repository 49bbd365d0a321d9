// The live frame's canvas pass: the passes each draw request encodes, the
// slices the interactive passes draw into, the canvas texture the frame
// writes and the completion that hands it to the client.

#include "TarvoCore/graphics/view/CanvasDraw.hpp"

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "CanvasTestSupport.hpp"
#include "RedSquareDocument.hpp"
#include "TextureReadBack.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>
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
using Pass = Renderer::RenderPass<Backend>;

using TarvoTest::Graphics::texelAt;
using TarvoTest::Graphics::texelsOf;

// A document of 8 x 8 units with a red square from (2, 2) to (6, 6); with
// `twoPages`, a second page with a green one.
[[nodiscard]] TarvoCore::Data::Document redDocument(bool twoPages = false, const std::string& red = "1 0 0 1") {
    const std::string green = R"(
      <page id="D1"><name>Second</name>
        <layerList>
          <layer id="D2"><name>Green</name>
            <content xsi:type="Data.PageVectorGroup"><materialKey>A3</materialKey></content>
            <layerList><layer id="D3"><name>Green Shape</name>
              <transform><scale><x>4</x><y>4</y><z>1</z></scale>
                <translate><x>2</x><y>2</y></translate></transform>
              <content xsi:type="Data.PageRectangleShape"/>
            </layer></layerList>
          </layer>
        </layerList>
      </page>)";
    const std::string greenMaterial = R"(
      <material id="A3"><name>Green</name><layerList><layer id="A4">
        <content xsi:type="Data.MaterialColorGenerator">
          <color xsi:type="Data.Color"><components>0 1 0 1</components></color>
          <noiseType>Uniform</noiseType>
        </content>
      </layer></layerList></material>)";
    std::string bytes = TarvoTest::Graphics::kRedSquareDocument;
    bytes.replace(bytes.find("1 0 0 1"), 7, red);
    if (twoPages) {
        bytes.insert(bytes.find("\n    </materialList>"), greenMaterial);
        bytes.insert(bytes.find("\n    </pageList>"), green);
    }
    return TarvoTest::Graphics::documentFromText(bytes);
}

void expectNear(const Color& actual, const Color& expected, const std::string& what) {
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 2e-3) << what << " component " << i;
    }
}

// What a render job of the post-process list draws into: its slice, or -1
// for the compute job (the resolve).
[[nodiscard]] std::vector<int> jobSlices(const Pass& pass) {
    std::vector<int> slices;
    for (const Pass::Job& job : pass.jobs) {
        if (const auto* render = std::get_if<Pass::RenderJobs>(&job)) {
            slices.push_back(static_cast<int>(render->descriptor.colorAttachments.at(0).slice));
        } else {
            slices.push_back(-1);
        }
    }
    return slices;
}

struct CanvasPass : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    void SetUp() override { controller.setViewSize(View::Vector2{{64.0, 64.0}}); }

    // The view's passes for the flags, encoded into a dispatcher of their
    // own and committed.
    [[nodiscard]] std::vector<int> encode(bool content, bool hud, bool interactive) {
        Renderer::Dispatcher<Backend> dispatcher(controller.queue.makeCommandBuffer({"Canvas Test", false, 0}));
        const bool encoded = View::drawCanvas(*controller.view, *controller.document, *controller.interaction, content,
                                              hud, interactive, dispatcher);
        std::vector<int> slices = jobSlices(dispatcher.postprocess);
        EXPECT_EQ(encoded, !slices.empty());
        Backend::CommandBuffer buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
        return slices;
    }
};

TEST_F(CanvasPass, EachRequestEncodesItsPassesThenTheResolve) {
    // Content, the two HUD passes on slice 0, the two interactive ones on
    // slice 1, the resolve.
    EXPECT_EQ(encode(true, true, true), (std::vector<int>{0, 0, 0, 1, 1, -1}));
    // Hover: only the interactive slices and the resolve.
    EXPECT_EQ(encode(false, false, true), (std::vector<int>{1, 1, -1}));
    // Selection: both HUDs, not the content.
    EXPECT_EQ(encode(false, true, true), (std::vector<int>{0, 0, 1, 1, -1}));
    EXPECT_EQ(encode(true, false, false), (std::vector<int>{0, -1}));
    // No flag: nothing at all.
    EXPECT_TRUE(encode(false, false, false).empty());
    // The descriptors name slice 0 between frames.
    EXPECT_EQ(controller.view->colorHudPassDescriptor.colorAttachments.at(0).slice, 0u);
    EXPECT_EQ(controller.view->monochromeHudPassDescriptor.colorAttachments.at(0).slice, 0u);
}

TEST_F(CanvasPass, WithoutAShownPageTheCanvasIsTheOutsideColourEverywhere) {
    controller.draw();
    controller.draw();
    const auto solved = controller.solver->colorSolver(controller.outsideColor()).components;
    const Color outside{solved[0], solved[1], solved[2], solved[3]};
    for (const auto& [x, y] : std::vector<std::array<std::uint32_t, 2>>{{0, 0}, {3, 3}, {40, 40}, {63, 63}}) {
        expectNear(texelAt(device, controller.view->canvasTexture, x, y), outside,
                   "pixel " + std::to_string(x) + ", " + std::to_string(y));
    }
    EXPECT_GE(controller.frameStatistics().canvasSubmitted, 1u);
}

TEST_F(CanvasPass, TheClientGetsTheTextureTheFrameWroteAlsoAfterAReshape) {
    std::mutex mutex;
    std::vector<std::uint64_t> handles;
    std::promise<void> arrived;
    bool signalled = false;
    auto connection = controller.connectCanvasUpdated([&](Common::DeviceBackend backend, std::uint64_t handle) {
        const std::lock_guard lock(mutex);
        EXPECT_EQ(backend, Common::DeviceBackend::Software);
        handles.push_back(handle);
        if (!signalled) {
            signalled = true;
            arrived.set_value();
        }
    });
    const Backend::Texture written = controller.view->canvasTexture;
    const auto handleOf = [](const Backend::Texture& texture) {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(texture.object()));
    };
    controller.draw();
    // A reshape replaces the canvas texture; the frame's completion still
    // names the one it wrote.
    controller.setViewSize(View::Vector2{{32.0, 32.0}});
    ASSERT_NE(controller.view->canvasTexture, written);
    ASSERT_EQ(arrived.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    (void)texelAt(device, written, 0, 0);  // everything committed has run
    connection.disconnect();
    const std::lock_guard lock(mutex);
    ASSERT_FALSE(handles.empty());
    EXPECT_EQ(handles.front(), handleOf(written));
}

// The fixture's page at zoom 1 in the 64 x 64 view, the move tool active.
struct LiveCanvasFrame : CanvasPass {
    void SetUp() override {
        CanvasPass::SetUp();
        controller.setDocument(redDocument());
        controller.showPages({{0}});
        controller.setInteractionMode(TarvoCore::Graphics::Interaction::InteractionMode::MoveTool);
        controller.messages->navigationChanged(View::Vector3{{0.0, 0.0, 0.0}}, View::Vector3{{1.0, 1.0, 1.0}});
        controller.draw();
        controller.draw();
    }
    [[nodiscard]] Color solved(const TarvoCore::Data::Color& color) const {
        const auto c = controller.solver->colorSolver(color).components;
        return {c[0], c[1], c[2], c[3]};
    }
    // The canvas at view pixel (x, y): the view's y axis points up, the
    // texture's rows run from the top down.
    [[nodiscard]] Color at(std::uint32_t x, std::uint32_t y) const {
        return texelAt(device, controller.view->canvasTexture, x, 63 - y);
    }
};

TEST_F(LiveCanvasFrame, ShowsThePageItsCheckerboardAndTheOutside) {
    expectNear(at(3, 3), solved(TarvoCore::Data::makeColor(1, 0, 0, 1)), "the red");
    expectNear(at(0, 0), solved(controller.checkerColor1()), "the first checker square");
    expectNear(at(40, 40), solved(controller.outsideColor()), "the outside");
}

TEST_F(LiveCanvasFrame, PageEdgesOffThePixelGridAreAntialiased) {
    // Half a pixel to the right: the page's left and right edges run
    // through the centres of columns 0 and 8.
    controller.messages->navigationChanged(View::Vector3{{-0.5, 0.0, 0.0}}, View::Vector3{{1.0, 1.0, 1.0}});
    controller.setLevelOfDetail(0);
    controller.draw();
    const Color checker = solved(controller.checkerColor1());
    const Color outside = solved(controller.outsideColor());
    Color half{};
    for (std::size_t i = 0; i < 4; ++i) {
        half[i] = 0.5 * checker[i] + (1.0 - 0.5 * checker[3]) * outside[i];
    }
    expectNear(at(0, 3), half, "the left edge");
    expectNear(at(1, 3), checker, "inside the left edge");
    expectNear(at(3, 3), solved(TarvoCore::Data::makeColor(1, 0, 0, 1)), "the red");
    expectNear(at(8, 3), half, "the right edge");
    expectNear(at(9, 3), outside, "past the right edge");
    // The bottom and top edges still fall on pixel edges.
    expectNear(at(1, 0), checker, "the bottom row");
    expectNear(at(1, 8), outside, "above the top edge");
}

TEST_F(LiveCanvasFrame, GreyscaleProofingWeighsTheLinearChannels) {
    controller.setColorProofing(9);
    controller.draw();
    const Color red = solved(TarvoCore::Data::makeColor(1, 0, 0, 1));
    const double grey = 0.2989 * red[0] + 0.5867 * red[1] + 0.1144 * red[2];
    expectNear(at(3, 3), {grey, grey, grey, 1.0}, "the proofed red");
}

TEST_F(LiveCanvasFrame, HoverAndSelectionRequestsLeaveTheContentAsItWas) {
    // The page moves away, but neither request redraws the content.
    controller.messages->navigationChanged(View::Vector3{{-30.0, -30.0, 0.0}}, View::Vector3{{1.0, 1.0, 1.0}});
    for (const bool hud : {false, true}) {
        Renderer::Dispatcher<Backend> dispatcher(controller.queue.makeCommandBuffer({"Canvas Test", false, 0}));
        ASSERT_TRUE(View::drawCanvas(*controller.view, *controller.document, *controller.interaction, false, hud, true,
                                     dispatcher));
        dispatcher.commit();
        expectNear(at(3, 3), solved(TarvoCore::Data::makeColor(1, 0, 0, 1)), hud ? "after selection" : "after hover");
    }
    // A full request draws the page where it is now.
    controller.setShowGuides(true);
    controller.draw();
    expectNear(at(33, 33), solved(TarvoCore::Data::makeColor(1, 0, 0, 1)), "the moved red");
    expectNear(at(3, 3), solved(controller.outsideColor()), "where the page was");
}

TEST_F(CanvasPass, AdjacentPagesSitSideBySide) {
    controller.setDocument(redDocument(true));
    controller.showPages({{0}, {1}});
    controller.setInteractionMode(TarvoCore::Graphics::Interaction::InteractionMode::ViewAdjacentPages);
    controller.messages->navigationChanged(View::Vector3{{0.0, 0.0, 0.0}}, View::Vector3{{1.0, 1.0, 1.0}});
    controller.draw();
    controller.draw();
    const auto solved = [this](const TarvoCore::Data::Color& color) {
        const auto c = controller.solver->colorSolver(color).components;
        return Color{c[0], c[1], c[2], c[3]};
    };
    const auto at = [this](std::uint32_t x, std::uint32_t y) {
        return texelAt(device, controller.view->canvasTexture, x, 63 - y);
    };
    expectNear(at(3, 3), solved(TarvoCore::Data::makeColor(1, 0, 0, 1)), "page 0");
    // Page 1 starts 8 + 16 units to the right.
    expectNear(at(27, 3), solved(TarvoCore::Data::makeColor(0, 1, 0, 1)), "page 1");
    expectNear(at(24, 0), solved(controller.checkerColor1()), "page 1's first checker square");
    expectNear(at(16, 3), solved(controller.outsideColor()), "the gap");
}

// Frames of the live fixture that leave out what their targets hold
// already: each kind of input the content pass or the resolve reads, once
// changed, brings back the passes it feeds, and what a frame kept equals a
// full redraw read back.
struct KeptCanvasFrame : LiveCanvasFrame {
    // The jobs a frame with reuse encodes for the flags, committed and run.
    [[nodiscard]] std::vector<int> frame(bool content, bool hud, bool interactive) {
        Renderer::Dispatcher<Backend> dispatcher(controller.queue.makeCommandBuffer({"Canvas Test", false, 0}));
        EXPECT_TRUE(View::drawCanvas(*controller.view, *controller.document, *controller.interaction, content, hud,
                                     interactive, dispatcher, true));
        std::vector<int> slices = jobSlices(dispatcher.postprocess);
        Backend::CommandBuffer buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
        return slices;
    }
    // The canvas now, then after a full redraw without reuse: equal.
    void expectRedrawEqual(const std::string& what) {
        const std::vector<Color> kept = texelsOf(device, controller.view->canvasTexture);
        (void)encode(true, true, true);
        const std::vector<Color> drawn = texelsOf(device, controller.view->canvasTexture);
        ASSERT_EQ(kept.size(), drawn.size()) << what;
        ASSERT_FALSE(kept.empty()) << what;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            differing += kept[i] != drawn[i] ? 1u : 0u;
        }
        EXPECT_EQ(differing, 0u) << what;
    }
};

TEST_F(KeptCanvasFrame, EachInputKindBringsBackThePassesItFeeds) {
    using Vector3 = View::Vector3;
    const std::vector<int> content{0, -1};
    const std::vector<int> everything{0, 0, 0, 1, 1, -1};
    struct Case {
        std::string what;
        std::function<void(Controller&)> change;
        std::vector<int> expected;
        // Applied by the next frame: checked through a live frame.
        bool deferred = false;
    };
    const std::vector<Case> cases{
        {"nothing", [](Controller&) {}, {}},
        {"the view matrix",
         [](Controller& c) { c.messages->navigationChanged(Vector3{{-1.0, 0.0, 0.0}}, Vector3{{1.0, 1.0, 1.0}}); },
         content},
        {"the zoom",
         [](Controller& c) { c.messages->navigationChanged(Vector3{{-1.0, 0.0, 0.0}}, Vector3{{2.0, 2.0, 1.0}}); },
         content},
        {"the first checker colour", [](Controller& c) { c.setCheckerColor1(TarvoCore::Data::makeColor(0, 0, 1, 1)); },
         content},
        {"the checker size", [](Controller& c) { c.setCheckerSize(View::Vector2{{2.0, 2.0}}); }, content},
        {"the second checker colour", [](Controller& c) { c.setCheckerColor2(TarvoCore::Data::makeColor(0, 1, 1, 1)); },
         content},
        {"the level of detail", [](Controller& c) { c.setLevelOfDetail(3); }, content},
        {"the outside colour", [](Controller& c) { c.setOutsideColor(TarvoCore::Data::makeColor(0.5, 0, 0, 1)); },
         content},
        {"the outside factor",
         [](Controller& c) { c.setInteractionMode(TarvoCore::Graphics::Interaction::InteractionMode::ViewAdjacentPages); },
         {},
         true},
        {"a tile drawn again", [](Controller& c) { ++c.document->tileCache.writes; }, content},
        {"a live tile drawn again", [](Controller& c) { ++c.document->liveTileCache.writes; }, content},
        {"the shown pages", [](Controller& c) { c.showPages({}); }, {}, true},
        {"the proofing", [](Controller& c) { c.setColorProofing(9); }, {-1}},
        {"the view size", [](Controller& c) { c.setViewSize(View::Vector2{{48.0, 40.0}}); }, everything},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing changed since the last frame: nothing to encode.
        EXPECT_EQ(frame(true, true, true), std::vector<int>{});
        const std::vector<Color> before = texelsOf(device, controller.view->canvasTexture);
        c.change(controller);
        if (c.deferred) {
            controller.setLevelOfDetail(0);
            controller.draw();
        } else {
            EXPECT_EQ(frame(true, true, true), c.expected);
        }
        expectRedrawEqual(c.what);
        if (c.what == "nothing") {
            EXPECT_TRUE(texelsOf(device, controller.view->canvasTexture) == before);
        } else if (c.what != "a tile drawn again" && c.what != "a live tile drawn again" && c.what != "the outside factor" &&
                   c.what != "the level of detail" && c.what != "the view size") {
            // The change shows, so a canvas kept by mistake would differ.
            EXPECT_TRUE(texelsOf(device, controller.view->canvasTexture) != before);
        }
        // The redraw leaves records a frame can reuse again.
        EXPECT_EQ(frame(true, true, true), std::vector<int>{});
        expectRedrawEqual(c.what + ", kept");
    }
}

TEST_F(KeptCanvasFrame, HudPassesThatOnlyClearAreLeftOutOnceTheirSlicesAreClear) {
    // The fixture's frames cleared every slice: a hover or a selection
    // encodes nothing more.
    EXPECT_EQ(frame(false, false, true), std::vector<int>{});
    EXPECT_EQ(frame(false, true, true), std::vector<int>{});
    // A pass into slice 1 of the colour HUD with an overlay's job besides
    // its opening one stays and leaves the slice unknown; the next pass
    // that only clears it stays too; the one after is left out.
    View::ViewController<Backend>& view = *controller.view;
    const auto pass = [&](bool overlay) {
        Pass p;
        auto inserter = View::Detail::interactiveInserter(view.colorHudPassDescriptor, p);
        View::Detail::startPass(view, inserter, "Draw Interactive Color HUD");
        if (overlay) {
            inserter.add([](const Backend::RenderCommandEncoder&) {});
        }
        const bool stays = View::Detail::settleHudPasses(view, p, 0, true);
        EXPECT_EQ(stays, !p.jobs.empty());
        return p.jobs.size();
    };
    EXPECT_EQ(pass(false), 0u);
    EXPECT_EQ(pass(true), 1u);
    EXPECT_FALSE(view.keptCanvas.hudClear[0][1]);
    EXPECT_TRUE(view.keptCanvas.hudClear[0][0]);
    EXPECT_EQ(pass(false), 1u);
    EXPECT_EQ(pass(false), 0u);
}

TEST_F(KeptCanvasFrame, AFrameThatThrowsForgetsWhatTheTargetsHeld) {
    controller.view->keptCanvas.forget();
    EXPECT_EQ(frame(true, true, true), (std::vector<int>{0, 0, 0, 1, 1, -1}));
    EXPECT_EQ(frame(true, true, true), std::vector<int>{});
    // The solver gone: the content job cannot be made and nothing kept
    // holds any longer.
    auto solver = std::move(controller.solver);
    const auto link = controller.view->solverController;
    controller.view->solverController = {};
    {
        Renderer::Dispatcher<Backend> dispatcher(controller.queue.makeCommandBuffer({"Canvas Test", false, 0}));
        EXPECT_THROW((void)View::drawCanvas(*controller.view, *controller.document, *controller.interaction, true,
                                            true, true, dispatcher, true),
                     std::bad_weak_ptr);
    }
    controller.view->solverController = link;
    controller.solver = std::move(solver);
    EXPECT_EQ(frame(true, true, true), (std::vector<int>{0, 0, 0, 1, 1, -1}));
}

TEST_F(KeptCanvasFrame, LiveFramesShowANewDocumentAndRedrawnTiles) {
    // Tiles dropped and drawn again by the next frame's document pass.
    controller.document->dropTiles();
    controller.setLevelOfDetail(0);
    controller.draw();
    expectNear(at(3, 3), solved(TarvoCore::Data::makeColor(1, 0, 0, 1)), "the red drawn again");
    controller.setDocument(redDocument(false, "0 0 1 1"));
    controller.showPages({{0}});
    controller.draw();
    controller.draw();
    expectNear(at(3, 3), solved(TarvoCore::Data::makeColor(0, 0, 1, 1)), "the new document's blue");
    expectRedrawEqual("the new document");
}

TEST(ContentQuads, APageQuadGrownByAStepThenOneQuadPerTile) {
    View::Detail::PagePlacement placement;
    placement.clipBox = {View::Vector2{{0.0, 0.0}}, View::Vector2{{8.0, 8.0}}};
    placement.transform = TarvoCore::Foundation::Math::Matrix::translation(View::Vector3{{24.0, 0.0, 0.0}});
    // Zoom 2: a √2-pixel step is √2 / 2 page units.
    View::Matrix4 inverseView = View::Matrix4::identity();
    inverseView(0, 0) = 0.5;
    inverseView(1, 1) = 0.5;
    const auto none = [](const TarvoCore::Foundation::Locator::IndexPath&) {
        return static_cast<const TarvoCore::Graphics::Document::PageTiles<Backend>*>(nullptr);
    };
    const auto quads = View::Detail::makeContentQuads<Backend>({placement}, View::Vector2{{8.0, 8.0}}, inverseView, none);
    ASSERT_EQ(quads.size(), 1u);
    const float g = static_cast<float>(std::sqrt(2.0) / 2.0);
    EXPECT_FLOAT_EQ(quads[0].pageMatrix[0], 8.0f + 2 * g);
    EXPECT_FLOAT_EQ(quads[0].pageMatrix[12], -g);
    EXPECT_FLOAT_EQ(quads[0].modelMatrix[12], 24.0f - g);
    EXPECT_EQ(quads[0].textured, 0u);
    EXPECT_EQ(quads[0].clipMax, (std::array<float, 2>{8.0f, 8.0f}));

    // A tile of a page drawn at raster scale 2: its area in page units and
    // its interior in its texture.
    Backend::Device device = Backend::makeDevice();
    Common::TextureDescriptor d;
    d.textureType = Common::TextureType::TwoDimensional;
    d.pixelFormat = Common::PixelFormat{};
    d.size = {258, 258, 1};
    d.arrayLength = 1;
    d.mipmapLevelCount = 1;
    d.sampleCount = 1;
    d.resourceOptions = Common::ResourceOptions::PrivateStorage;
    d.usage = {Common::TextureUsage::ShaderRead};
    d.pixelFormat = Renderer::PixelFormats{Renderer::PixelFormatOptions{}}.format(Renderer::PixelFormatSlot::ColorLayer);
    TarvoCore::Graphics::Document::PageTiles<Backend> tiles;
    tiles.rasterScale = 2.0;
    tiles.tiles.push_back({{256, 0}, {256, 256}, device.makeTexture(d), {1, 1}});
    const auto some = [&tiles](const TarvoCore::Foundation::Locator::IndexPath&) { return &tiles; };
    const auto tiled = View::Detail::makeContentQuads<Backend>({placement}, View::Vector2{{8.0, 8.0}}, inverseView, some);
    ASSERT_EQ(tiled.size(), 2u);
    EXPECT_EQ(tiled[1].textured, 1u);
    EXPECT_FLOAT_EQ(tiled[1].pageMatrix[0], 128.0f);
    EXPECT_FLOAT_EQ(tiled[1].pageMatrix[12], 128.0f);
    EXPECT_FLOAT_EQ(tiled[1].modelMatrix[12], 152.0f);
    EXPECT_FLOAT_EQ(tiled[1].textureMatrix[0], 256.0f / 258.0f);
    EXPECT_FLOAT_EQ(tiled[1].textureMatrix[12], 1.0f / 258.0f);
}

} // namespace
