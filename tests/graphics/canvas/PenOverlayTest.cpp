// The pen's preview in the interactive colour HUD: which curve the pending
// points make, how the node sprites are sized and ordered, which jobs a
// pen state adds, and what a line preview lights on a live canvas (64 x 64
// view at zoom 1; the view's y axis points up, the targets' rows run from
// the top down).

#include "TarvoCore/graphics/view/CanvasDraw.hpp"

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "TextureReadBack.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace View = TarvoCore::Graphics::View;
namespace Detail = TarvoCore::Graphics::View::Detail;
namespace Support = TarvoCore::Graphics::Interaction::Support;
namespace Data = TarvoCore::Data;
namespace Shader = TarvoCore::Shader;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using Pass = Renderer::RenderPass<Backend>;
using Mode = TarvoCore::Graphics::Interaction::InteractionMode;
using Pen = TarvoCore::Graphics::Interaction::Final::PenInteraction<Backend>;
using Point = Data::GeometryPoint;
using Index = Shader::BezierNodeTextureIndex;

TEST(PenPreview, ThePendingPointsMakeOneSegmentOfTheirCountOrNone) {
    const struct Case {
        std::size_t points;
        std::string letters;  // after the move; none: no curve
    } cases[] = {{0, ""}, {1, ""}, {2, "ML"}, {3, "MQ"}, {4, "MC"}, {6, ""}, {7, "MCC"}, {10, "MCCC"}, {8, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        std::vector<Point> points;
        for (std::size_t i = 0; i < c.points; ++i) {
            points.push_back(Point{{double(i), double(i % 2)}});
        }
        const auto subpath = Detail::penPreviewSubpath(points);
        if (c.letters.empty()) {
            EXPECT_FALSE(subpath);
            continue;
        }
        ASSERT_TRUE(subpath);
        EXPECT_EQ(std::string(subpath->commands.begin(), subpath->commands.end()), c.letters);
        EXPECT_EQ(subpath->vertices, points);
        EXPECT_EQ(subpath->segments.back().end, c.points);
    }
}

struct PenOverlay : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    void SetUp() override {
        controller.setViewSize(View::Vector2{{64.0, 64.0}});
        controller.setInteractionMode(Mode::Pen);
        controller.interaction->setInteractionMode(Mode::Pen);
        controller.messages->navigationChanged(View::Vector3{{0.0, 0.0, 0.0}}, View::Vector3{{1.0, 1.0, 1.0}});
    }

    // The pen's machine in the state.
    Support::PenStateMachine<Backend>& penIn(Support::PenState state) {
        using Interactions = std::remove_cvref_t<decltype(*controller.interaction)>;
        Pen* pen = Interactions::get_as<Pen>(&controller.interaction->interaction);
        if (pen == nullptr) {
            throw std::logic_error("not in the pen mode");
        }
        pen->machine.emplace(controller.interaction->bezierEditor, 10.0);
        pen->machine->state = std::move(state);
        return *pen->machine;
    }

    // The jobs of the interactive colour HUD pass after its opening job.
    [[nodiscard]] std::size_t penJobs() {
        Renderer::Dispatcher<Backend> dispatcher(controller.queue.makeCommandBuffer({"Pen Test", false, 0}));
        EXPECT_TRUE(View::drawCanvas(*controller.view, *controller.document, *controller.interaction, false, false,
                                     true, dispatcher));
        std::size_t jobs = 0;
        if (const auto* render = std::get_if<Pass::RenderJobs>(&dispatcher.postprocess.jobs.at(0))) {
            jobs = render->functions->size() - 1;
        }
        Backend::CommandBuffer buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
        return jobs;
    }
};

TEST_F(PenOverlay, EachStateAddsThePathControlAndNodeJobsItHasSomethingFor) {
    // No interaction running: nothing.
    EXPECT_EQ(penJobs(), 0u);
    // A line: its curve and its two nodes.
    penIn(Support::LineToState{{}, {Point{{8, 8}}, Point{{40, 8}}}});
    EXPECT_EQ(penJobs(), 2u);
    // A curve drag: the curve, the handles and the nodes.
    penIn(Support::CurveToState{{}, {Point{{8, 8}}, Point{{16, 20}}, Point{{30, 20}}, Point{{40, 8}}}});
    EXPECT_EQ(penJobs(), 3u);
    // Six arc points fit no segment: the nodes only (no circle, no handles).
    Support::ArcToState arc{{}, {Point{{8, 8}}, Point{{16, 20}}, Point{{30, 20}}, Point{{40, 8}}}, {}};
    arc.pieces.assign(6, Point{{10, 10}});
    penIn(arc);
    EXPECT_EQ(penJobs(), 1u);
    // Outside the pen mode: nothing.
    controller.interaction->setInteractionMode(Mode::MoveTool);
    EXPECT_EQ(penJobs(), 0u);
}

TEST_F(PenOverlay, NodesComeVertexFirstAndAreSizedByTheTruncatedHudScale) {
    const auto& machine = penIn(
        Support::CurveToState{{}, {Point{{8, 8}}, Point{{16, 20}}, Point{{40, 8}}, Point{{40, 8}}}});
    const auto nodes = Detail::penNodes(machine);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].first, Index::AnchorStraight);  // no subpath drawn yet: not a curve
    EXPECT_EQ(nodes[1].first, Index::AnchorCurveSelected);
    EXPECT_EQ(nodes[2].first, Index::BezierHandle);
    EXPECT_EQ(nodes[3].first, Index::BezierHandle);
    // The control at the end anchor is drawn after it, over it.
    EXPECT_EQ(nodes[2].second, nodes[1].second);

    const auto& image = controller.context->assets.images.pathNode;
    ASSERT_TRUE(image.texture);
    const auto width = static_cast<float>(image.texture.size()[0]);
    for (const auto& [hud, size] : std::vector<std::pair<double, float>>{{1.0, width / 2}, {1.5, width / 2},
                                                                         {2.0, width}, {0.5, 0.0f}}) {
        const auto sprites = Detail::makePenNodeSprites(nodes, image, hud, {1, 0, 0, 1}, {1, 1, 1, 1});
        ASSERT_EQ(sprites.size(), 4u);
        EXPECT_EQ(sprites[0].size.x, size) << hud;
        EXPECT_EQ(sprites[2].textureIndex, 4u);
        EXPECT_FLOAT_EQ(sprites[1].position.x, 40.0f);
    }
}

TEST_F(PenOverlay, ALinePreviewLightsTheInteractiveColourHud) {
    penIn(Support::LineToState{{}, {Point{{8, 8}}, Point{{40, 8}}}});
    controller.draw();
    controller.draw();
    const auto& hud = controller.view->colorHudPassDescriptor.colorAttachments.at(0).texture;
    const auto at = [&](std::uint32_t x, std::uint32_t y, std::uint32_t slice) {
        return TarvoTest::Graphics::texelsIn(device, hud, x, 63 - y, 1, 1, slice).at(0);
    };
    const auto pen = controller.solver->colorSolver(controller.view->penCurveSegmentColor).components;
    EXPECT_NEAR(at(24, 8, 1)[3], pen[3], 1e-3);
    EXPECT_NEAR(at(24, 8, 1)[0], pen[0] * pen[3], 3e-3);
    EXPECT_EQ(at(24, 12, 1)[3], 0.0);
    // The preview is interactive: slice 0 holds none of it.
    EXPECT_EQ(at(24, 8, 0)[3], 0.0);
}

} // namespace
