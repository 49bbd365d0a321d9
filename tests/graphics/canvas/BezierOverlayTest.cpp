// The path overlay of the edit tool and the pen: how joins, nodes, control
// segments and ends are classified, how sprites are sized, what the
// subpath buffer cache keeps across frames, and what the curves light in
// the colour HUD of a live canvas (64 x 64 view at zoom 1; the view's y axis
// points up, the targets' rows run from the top down).

#include "TarvoCore/graphics/view/CanvasDraw.hpp"

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "CanvasTestSupport.hpp"
#include "TextureReadBack.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace View = TarvoCore::Graphics::View;
namespace Detail = TarvoCore::Graphics::View::Detail;
namespace Data = TarvoCore::Data;
namespace Shader = TarvoCore::Shader;
namespace Common = TarvoCore::Foundation::GPU::Common;
namespace Software = TarvoCore::Foundation::GPU::Software;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using Pass = Renderer::RenderPass<Backend>;
using Mode = TarvoCore::Graphics::Interaction::InteractionMode;
using Point = Detail::BezierPoint;
using Points = std::vector<Point>;

[[nodiscard]] Data::GeometryPath pathOf(const char* text) {
    Data::GeometryPath path;
    path.unserialise(text);
    return path;
}

// Every point of the subpaths visible (controls included).
void showAll(Data::GeometryPath& path) {
    for (Data::GeometrySubpath& subpath : path.subpaths) {
        for (Data::GeometryVertexAttribute& attribute : subpath.attributes) {
            attribute.flags |= Data::GeometryVertexAttribute::visible;
        }
    }
}

[[nodiscard]] Detail::BezierSpriteClassifier classify(const std::vector<Data::GeometryPath>& paths,
                                                      bool continuities = true, bool endpoints = true) {
    std::vector<std::reference_wrapper<const Data::GeometryPath>> list(paths.begin(), paths.end());
    return Detail::classifyBezierPaths(list, continuities, endpoints);
}

TEST(BezierSpriteClassifier, JoinsTakeTheirKindFromTheTangentsAndCurvaturesOfTheirSides) {
    const double h = std::sqrt(0.5);
    const struct Case {
        const char* name;
        std::vector<Points> segments;  // consecutive segments, each joined to the next
        std::uint32_t kind;
        Point direction;
    } cases[] = {
        // Equal tangents, both curvatures 0.
        {"collinear lines", {{{{0, 0}}, {{10, 0}}}, {{{10, 0}}, {{20, 0}}}}, 3, {{0, 1}}},
        // A right turn to the left: the normal of (1, 1), away from the turn.
        {"corner", {{{{0, 0}}, {{10, 0}}}, {{{10, 0}}, {{10, 10}}}}, 1, {{h, -h}}},
        // A cusp turns back: the direction is the incoming tangent.
        {"cusp", {{{{0, 0}}, {{10, 0}}}, {{{10, 0}}, {{0, 0}}}}, 1, {{1, 0}}},
        // A side within √0.125 of a point.
        {"degenerate side", {{{{0, 0}}, {{10, 0}}}, {{{10, 0}}, {{10.2, 0.1}}}}, 4, {{0, 0}}},
        // A third segment at a vertex where two already meet.
        {"three at a vertex",
         {{{{0, 0}}, {{10, 0}}}, {{{10, 0}}, {{20, 0}}}, {{{10, 0}}, {{10, 10}}}},
         4,
         {{0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Detail::BezierSpriteClassifier classifier(true, true);
        for (std::size_t i = 0; i + 1 < c.segments.size(); ++i) {
            classifier.addContinuity(c.segments[i], c.segments[i + 1]);
        }
        // The third-segment case joins the first segment to the third too.
        if (c.segments.size() == 3) {
            classifier.addContinuity(c.segments[0], c.segments[2]);
        }
        ASSERT_EQ(classifier.joins.size(), 1u);
        const Detail::BezierJoin& join = classifier.joins[0];
        EXPECT_EQ(join.kind, c.kind);
        EXPECT_EQ(join.position, (Point{{10, 0}}));
        if (c.kind != 4) {
            EXPECT_NEAR(join.direction[0], c.direction[0], 1e-12);
            EXPECT_NEAR(join.direction[1], c.direction[1], 1e-12);
        }
    }
}

TEST(BezierSpriteClassifier, SidesThatDoNotMeetOrContinuityOffMakeNoJoin) {
    const Points a{{{0, 0}}, {{10, 0}}};
    const Points apart{{{10, 1}}, {{20, 1}}};
    const Points b{{{10, 0}}, {{20, 5}}};
    Detail::BezierSpriteClassifier classifier(true, true);
    classifier.addContinuity(a, apart);
    classifier.addContinuity({}, b);
    classifier.addContinuity(Points{{{10, 0}}, {{10, 0.1}}}, Points{{{10, 0.1}}, {{10, 0.2}}});  // both degenerate
    EXPECT_TRUE(classifier.joins.empty());
    Detail::BezierSpriteClassifier off(false, true);
    off.addContinuity(a, b);
    EXPECT_TRUE(off.joins.empty());
    // Over whole paths too.
    std::vector<Data::GeometryPath> paths{pathOf("M 0 0 L 10 0 L 20 5 Z")};
    EXPECT_TRUE(classify(paths, false, true).joins.empty());
    EXPECT_FALSE(classify(paths, true, true).joins.empty());
}

TEST(BezierSpriteClassifier, AnOpenEndNeedsAVisibleEndpointAndPointsLeftOfItsTangent) {
    const Points line{{{0, 0}}, {{0, 10}}};
    constexpr std::uint8_t end = Data::GeometryVertexAttribute::visible | Data::GeometryVertexAttribute::endpoint;
    Detail::BezierSpriteClassifier classifier(true, true);
    classifier.addSubpathOpenEnd(line, line.size(), Data::GeometryVertexAttribute{end}, line[0], 1e-9);
    ASSERT_EQ(classifier.endpoints.size(), 1u);
    EXPECT_EQ(classifier.endpoints[0].kind, 1u);
    EXPECT_NEAR(classifier.endpoints[0].direction[0], -1.0, 1e-12);
    EXPECT_NEAR(classifier.endpoints[0].direction[1], 0.0, 1e-12);
    // Missing flags, a flag short, no count, a zero count, no position.
    classifier.addSubpathOpenEnd(line, line.size(), std::nullopt, line[0], 1e-9);
    classifier.addSubpathOpenEnd(line, line.size(), Data::GeometryVertexAttribute{Data::GeometryVertexAttribute::visible},
                                 line[0], 1e-9);
    classifier.addSubpathOpenEnd(line, std::nullopt, Data::GeometryVertexAttribute{end}, line[0], 1e-9);
    classifier.addSubpathOpenEnd(line, 0, Data::GeometryVertexAttribute{end}, line[0], 1e-9);
    classifier.addSubpathOpenEnd(line, line.size(), Data::GeometryVertexAttribute{end}, std::nullopt, 1e-9);
    EXPECT_EQ(classifier.endpoints.size(), 1u);
}

// The (kind, position) of the nodes in their order.
[[nodiscard]] std::vector<std::pair<std::uint32_t, Point>> nodesOf(const Detail::BezierSpriteClassifier& c) {
    std::vector<std::pair<std::uint32_t, Point>> nodes;
    for (const Detail::BezierNode& node : c.nodes) {
        nodes.emplace_back(node.kind, node.position);
    }
    return nodes;
}

TEST(BezierSpriteClassifier, NodesTakeTheImageOfTheirSegmentsAndSelectedAnchorsLieOnTop) {
    // A line, then two cubics: (10, 0) joins a line and a curve, (25, 0)
    // two curves; the controls are shown, one anchor is selected.
    std::vector<Data::GeometryPath> paths{pathOf("M 0 0 L 10 0 C 15 5 20 5 25 0 C 30 -5 35 -5 40 0")};
    Data::GeometrySubpath& subpath = paths[0].subpaths[0];
    ASSERT_EQ(subpath.vertices.size(), 8u);
    showAll(paths[0]);
    subpath.attributes[4].flags |= Data::GeometryVertexAttribute::selected;
    subpath.attributes[5].flags &= static_cast<std::uint8_t>(~Data::GeometryVertexAttribute::visible);
    const auto nodes = nodesOf(classify(paths));
    // Unselected inner anchors, unselected ends, controls, then the
    // selected anchor.
    const std::vector<std::pair<std::uint32_t, Point>> expected{
        {0, {{10, 0}}}, {0, {{0, 0}}},  {2, {{40, 0}}}, {4, {{15, 5}}},
        {4, {{20, 5}}}, {4, {{35, -5}}}, {3, {{25, 0}}},
    };
    EXPECT_EQ(nodes, expected);
}

TEST(BezierSpriteClassifier, AClosedSubpathRepeatingItsFirstPointDrawsOneNodeThere) {
    const struct Case {
        const char* text;
        std::vector<std::pair<std::uint32_t, Point>> nodes;
    } cases[] = {
        // The last point repeats the first: one straight node at (0, 0).
        {"M 0 0 L 10 0 L 10 10 L 0 0 Z", {{0, {{0, 0}}}, {0, {{10, 0}}}, {0, {{10, 10}}}}},
        // Curves on both sides of the repeated point: a curve node.
        {"M 0 0 C 5 5 5 5 10 0 C 5 -5 5 -5 0 0 Z", {{2, {{0, 0}}}, {2, {{10, 0}}}}},
        // The closing line makes both ends straight anchors.
        {"M 0 0 C 5 5 5 5 10 0 C 5 -5 5 -5 0 1 Z", {{0, {{0, 0}}}, {2, {{10, 0}}}, {0, {{0, 1}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<Data::GeometryPath> paths{pathOf(c.text)};
        EXPECT_EQ(nodesOf(classify(paths)), c.nodes);
    }
}

TEST(BezierOverlay, OnlyTheShownControlsOfCurveSegmentsGetControlSegments) {
    std::vector<Data::GeometryPath> paths{pathOf("M 0 0 L 10 0 C 15 5 20 5 25 0 Q 30 5 35 0")};
    std::vector<std::reference_wrapper<const Data::GeometryPath>> list(paths.begin(), paths.end());
    // The controls are hidden as made.
    EXPECT_TRUE(Detail::bezierControlSegmentPoints(list).empty());
    showAll(paths[0]);
    using Pair = std::pair<Point, Point>;
    const std::vector<Pair> expected{{{{10, 0}}, {{15, 5}}}, {{{25, 0}}, {{20, 5}}},
                                     {{{25, 0}}, {{30, 5}}}, {{{35, 0}}, {{30, 5}}}};
    EXPECT_EQ(Detail::bezierControlSegmentPoints(list), expected);
}

TEST(BezierOverlay, EndpointsOffMakeNoDirectionOrOpenEndMarks) {
    const std::vector<Data::GeometryPath> paths{pathOf("M 0 0 L 10 0 L 10 10")};
    EXPECT_TRUE(classify(paths, true, false).endpoints.empty());
    const auto ends = classify(paths, true, true).endpoints;
    // The direction at the start, then the open ends at both ends.
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_EQ(ends[0].kind, 0u);
    EXPECT_EQ(ends[0].position, (Point{{0, 0}}));
    EXPECT_NEAR(ends[0].direction[1], 1.0, 1e-12);
    EXPECT_EQ(ends[1].kind, 1u);
    EXPECT_EQ(ends[1].position, (Point{{0, 0}}));
    EXPECT_EQ(ends[2].kind, 1u);
    EXPECT_EQ(ends[2].position, (Point{{10, 10}}));
    EXPECT_NEAR(ends[2].direction[0], -1.0, 1e-12);
}

TEST(BezierOverlay, ContinuitySpritesPointAlongTheJoinAndCarryItsKind) {
    Detail::BezierSpriteClassifier classifier(true, true);
    classifier.joins.push_back(Detail::BezierJoin{0, {{10, 0}}, 2, {{0, 1}}});
    Detail::BezierSpriteStyle style;
    style.continuitySize = {12.0f, 8.0f};
    const auto records = Detail::makeBezierSpriteRecords(classifier, style);
    ASSERT_EQ(records.continuities.size(), 2u);
    const auto& pointer = records.continuities[0];
    const auto& marker = records.continuities[1];
    EXPECT_EQ(pointer.textureIndex, 0u);
    EXPECT_FLOAT_EQ(pointer.offset.y, 6.0f);
    EXPECT_FLOAT_EQ(pointer.angle, static_cast<float>(-std::numbers::pi / 2.0));
    EXPECT_EQ(marker.textureIndex, 2u);
    EXPECT_FLOAT_EQ(marker.offset.y, 6.0f);
    EXPECT_FLOAT_EQ(marker.angle, 0.0f);
    EXPECT_TRUE(records.nodes.empty());
    EXPECT_TRUE(records.endpoints.empty());
}

struct BezierCanvas : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    void SetUp() override { controller.setViewSize(View::Vector2{{64.0, 64.0}}); }

    [[nodiscard]] Renderer::AssetImage<Backend> image(std::int32_t w, std::int32_t h, double scale) const {
        Common::TextureDescriptor d;
        d.textureType = Common::TextureType::TwoDimensional;
        d.pixelFormat = Software::toEnum(controller.context->assets.images.snap.texture.pixelFormat());
        d.size = {w, h, 1};
        d.arrayLength = 1;
        d.mipmapLevelCount = 1;
        d.sampleCount = 1;
        d.resourceOptions = Common::ResourceOptions::ManagedStorage;
        d.usage = {Common::TextureUsage::ShaderRead};
        return {device.makeTexture(d), scale};
    }
};

TEST_F(BezierCanvas, SpritesAreSizedByTheTruncatedHudAndImageScales) {
    const struct Case {
        double hud;
        double imageScale;
        float width;
    } cases[] = {{0.5, 2.0, 0.0f}, {1.0, 2.0, 10.0f}, {1.5, 2.0, 10.0f}, {2.0, 2.0, 20.0f}, {1.0, 1.0, 20.0f},
                 {1.0, 0.5, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hud) + " / " + std::to_string(c.imageScale));
        const Shader::Float2 size = Detail::bezierSpriteSize(image(20, 12, c.imageScale), c.hud);
        EXPECT_EQ(size.x, c.width);
        EXPECT_EQ(size.y, c.width * 12.0f / 20.0f);
    }
    EXPECT_EQ(Detail::bezierSpriteSize(Renderer::AssetImage<Backend>{}, 2.0).x, 0.0f);
}

TEST_F(BezierCanvas, TheCacheUploadsEachSubpathOnceAndKeepsOnlyWhatAFrameDrew) {
    auto& view = *controller.view;
    std::vector<Data::GeometryPath> paths{pathOf("M 0 0 L 10 0 M 20 0 L 30 0"), pathOf("M 0 5 L 10 5")};
    // A subpath without points makes no buffers.
    paths[1].subpaths.emplace_back();
    const auto draw = [&] {
        std::vector<std::reference_wrapper<const Data::GeometryPath>> list(paths.begin(), paths.end());
        return Detail::makeBezierPathArguments(view, list, device, Shader::Float4{1, 0, 0, 1});
    };
    const auto first = draw();
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(first[0].subpaths.size(), 2u);
    ASSERT_EQ(first[1].subpaths.size(), 1u);
    EXPECT_EQ(view.pathBufferCache.size(), 3u);
    EXPECT_EQ(first[0].subpaths[0].pointCount, 2u);
    EXPECT_EQ(first[0].subpaths[0].segmentCount, 2u);
    EXPECT_FLOAT_EQ(first[0].halfWidth, 1.0f);
    EXPECT_FLOAT_EQ(first[0].outerHalfWidth, 1.0f + 0.70710677f);
    // Moving one point re-uploads only its subpath; the old entry goes.
    paths[0].subpaths[1].vertices[1][0] = 31.0;
    const auto second = draw();
    EXPECT_EQ(view.pathBufferCache.size(), 3u);
    EXPECT_EQ(second[0].subpaths[0].points, first[0].subpaths[0].points);
    EXPECT_EQ(second[1].subpaths[0].points, first[1].subpaths[0].points);
    EXPECT_NE(second[0].subpaths[1].points, first[0].subpaths[1].points);
    // Two subpaths of the same geometry share one entry.
    paths[1].subpaths[0] = paths[0].subpaths[0];
    const auto third = draw();
    EXPECT_EQ(view.pathBufferCache.size(), 2u);
    EXPECT_EQ(third[1].subpaths[0].points, third[0].subpaths[0].points);
}

// The jobs of one pass of a frame that redraws the HUD and the interactive
// HUD, after the pass's opening job (pass 0 is the colour HUD, 2 the
// interactive colour HUD).
[[nodiscard]] std::size_t jobsOf(Controller& controller, std::size_t pass) {
    Renderer::Dispatcher<Backend> dispatcher(controller.queue.makeCommandBuffer({"Bezier Test", false, 0}));
    EXPECT_TRUE(View::drawCanvas(*controller.view, *controller.document, *controller.interaction, false, true, true,
                                 dispatcher));
    std::size_t jobs = 0;
    if (const auto* render = std::get_if<Pass::RenderJobs>(&dispatcher.postprocess.jobs.at(pass))) {
        jobs = render->functions->size() - 1;
    }
    Backend::CommandBuffer buffer = dispatcher.commandBuffer;
    dispatcher.commit();
    buffer.waitUntilCompleted();
    return jobs;
}

// A page of 64 x 64 with one straight path from (8, 32) to (56, 32).
constexpr const char* kPathDocument = R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document>
    <version>1.0.0</version>
    <size>64 64</size>
    <pageList>
      <page id="C1"><name>Page</name><layerList>
        <layer id="C2"><name>Path</name>
          <content xsi:type="Data.PagePathShape"><path>M 8 32 L 56 32</path></content>
        </layer>
      </layerList></page>
    </pageList>
  </document>
</tarvo>
)";

struct BezierPixels : BezierCanvas {
    // The edit tool with the path selected.
    void editThePath() {
        controller.setDocument(TarvoTest::Graphics::documentFromText(kPathDocument));
        controller.showPages({{0}});
        controller.setInteractionMode(Mode::EditTool);
        controller.messages->navigationChanged(View::Vector3{{0.0, 0.0, 0.0}}, View::Vector3{{1.0, 1.0, 1.0}});
        controller.draw();
        const Data::PageLayer* layer = controller.document->document.pageLayerAt({0, 0});
        ASSERT_NE(layer, nullptr);
        controller.select(std::vector<TarvoCore::Foundation::Hash::Key>{layer->key});
        controller.draw();
        controller.draw();
    }

    [[nodiscard]] std::array<double, 4> at(std::uint32_t x, std::uint32_t y, std::uint32_t slice) const {
        const auto& hud = controller.view->colorHudPassDescriptor.colorAttachments.at(0).texture;
        const auto texels = TarvoTest::Graphics::texelsIn(device, hud, x, 63 - y, 1, 1, slice);
        return texels.empty() ? std::array<double, 4>{-1, -1, -1, -1} : texels.front();
    }
};

TEST_F(BezierPixels, TheSelectedPathsCurveLightsTheColourHudInTheEditTool) {
    editThePath();
    ASSERT_FALSE(controller.interaction->selectionTracker->visibleBezierPaths().empty());
    const auto curve = controller.solver->colorSolver(controller.view->pathCurveSegmentColor).components;
    // The curve is 2 pixels wide: rows 31 and 32; the end nodes lie at its
    // ends, not at its middle.
    for (const std::uint32_t y : {31u, 32u}) {
        const auto texel = at(32, y, 0);
        EXPECT_NEAR(texel[3], curve[3], 1e-3) << y;
        EXPECT_NEAR(texel[2], curve[2] * curve[3], 3e-3) << y;
        EXPECT_NEAR(texel[0], curve[0] * curve[3], 3e-3) << y;
    }
    EXPECT_EQ(at(32, 40, 0), (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_EQ(at(32, 34, 0), (std::array<double, 4>{0, 0, 0, 0}));
    // The interactive slice holds none of it.
    EXPECT_EQ(at(32, 32, 1)[3], 0.0);
    // The node sprites light the ends.
    EXPECT_GT(at(8, 32, 0)[3], 0.1);
}

TEST_F(BezierPixels, LeavingTheEditToolEmptiesTheCacheAndComingBackRebuildsIt) {
    editThePath();
    EXPECT_EQ(controller.view->pathBufferCache.size(), 1u);
    // The curve, its sprites; no control segment for a line.
    EXPECT_EQ(jobsOf(controller, 0), 2u);
    controller.interaction->setInteractionMode(Mode::MoveTool);
    EXPECT_EQ(jobsOf(controller, 0), 0u);
    EXPECT_TRUE(controller.view->pathBufferCache.empty());
    controller.interaction->setInteractionMode(Mode::EditTool);
    const Data::PageLayer* layer = controller.document->document.pageLayerAt({0, 0});
    controller.select(std::vector<TarvoCore::Foundation::Hash::Key>{layer->key});
    controller.draw();
    EXPECT_EQ(controller.view->pathBufferCache.size(), 1u);
}

TEST_F(BezierPixels, TheHoverSpriteShowsInTheInteractiveSliceUnlessAHighlightIsRequested) {
    editThePath();
    EXPECT_EQ(jobsOf(controller, 2), 0u);
    controller.interaction->selectionTracker->state.hoverSprite =
        TarvoCore::Graphics::Interaction::Support::HoverSprite{{{32.0, 32.0}}, {{1.0, 0.0}}};
    EXPECT_EQ(jobsOf(controller, 2), 1u);
    // The crossing of the marker's two strokes lies on the hovered point.
    EXPECT_GT(at(32, 32, 1)[3], 0.1);
    EXPECT_EQ(at(32, 44, 1)[3], 0.0);
    controller.interaction->isHoverHighlightOn = true;
    EXPECT_EQ(jobsOf(controller, 2), 0u);
}

TEST_F(BezierCanvas, ASubpathMissingAnyOfItsFourArraysMakesNoBuffers) {
    const std::vector<std::function<void(Data::GeometrySubpath&)>> breaks{
        [](Data::GeometrySubpath& s) { s.vertices.clear(); },
        [](Data::GeometrySubpath& s) { s.segments.clear(); },
        [](Data::GeometrySubpath& s) { s.commands.clear(); },
        [](Data::GeometrySubpath& s) { s.attributes.clear(); },
    };
    for (std::size_t i = 0; i < breaks.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<Data::GeometryPath> paths{pathOf("M 0 0 L 10 0")};
        breaks[i](paths[0].subpaths[0]);
        std::vector<std::reference_wrapper<const Data::GeometryPath>> list(paths.begin(), paths.end());
        const auto arguments = Detail::makeBezierPathArguments(*controller.view, list, device, Shader::Float4{});
        ASSERT_EQ(arguments.size(), 1u);
        EXPECT_TRUE(arguments[0].subpaths.empty());
        EXPECT_TRUE(controller.view->pathBufferCache.empty());
    }
}

} // namespace
