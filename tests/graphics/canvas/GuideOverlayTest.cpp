// The guides overlay over a live canvas controller: which modes draw the
// document's guides, grids and the divider, what a selected guide adds,
// the clipped outlines and lines of included guides, export areas and the
// visible level box.

#include "TarvoCore/graphics/view/CanvasDraw.hpp"

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "CanvasTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace View = TarvoCore::Graphics::View;
namespace Detail = TarvoCore::Graphics::View::Detail;
namespace Interaction = TarvoCore::Graphics::Interaction;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using Pass = Renderer::RenderPass<Backend>;
using TarvoCore::Graphics::Document::GuideHalfPlane;
using TarvoCore::Graphics::Document::IncludedGuide;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
using IndexPathList = TarvoCore::Foundation::Locator::IndexPathList;

// Two pages of 64 x 64; the first holds a line guide through y = 20 (layer
// 0), a rectangle guide (layer 1) and a grid guide of 8-unit cells (layer 2).
[[nodiscard]] std::string guideDocument() {
    const std::string guides = R"(
          <layer id="C2"><name>Line</name>
            <transform><translate><x>0</x><y>19.5</y></translate></transform>
            <content xsi:type="Data.PageLineGuide"><color xsi:type="Data.Color"><components>1 0 0 1</components></color></content>
          </layer>
          <layer id="C3"><name>Rectangle</name>
            <transform><scale><x>10</x><y>10</y><z>1</z></scale></transform>
            <content xsi:type="Data.PageRectangleGuide"><color xsi:type="Data.Color"><components>0 1 0 1</components></color></content>
          </layer>
          <layer id="C4"><name>Grid</name>
            <transform><scale><x>8</x><y>8</y><z>1</z></scale></transform>
            <content xsi:type="Data.PageGridGuide"><color xsi:type="Data.Color"><components>0 0 1 1</components></color></content>
          </layer>)";
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document>
    <version>1.0.0</version>
    <size>64 64</size>
    <pageList>
      <page id="C1"><name>Page</name><layerList>)") +
           guides + R"(
      </layerList></page>
      <page id="D1"><name>Second</name><layerList/></page>
    </pageList>
  </document>
</tarvo>
)";
}

// How many jobs the colour HUD pass of a HUD-only frame holds after its
// opening job.
struct GuideOverlay : ::testing::Test {
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    void SetUp() override {
        controller.setViewSize(View::Vector2{{64.0, 64.0}});
        controller.setDocument(TarvoTest::Graphics::documentFromText(guideDocument()));
        controller.showPages({{0}, {1}});
        controller.setInteractionMode(Interaction::InteractionMode::MoveTool);
        controller.messages->navigationChanged(View::Vector3{{0.0, 0.0, 0.0}}, View::Vector3{{1.0, 1.0, 1.0}});
        controller.draw();
    }

    [[nodiscard]] std::size_t colorHudJobs() {
        Renderer::Dispatcher<Backend> dispatcher(controller.queue.makeCommandBuffer({"Guide Test", false, 0}));
        EXPECT_TRUE(View::drawCanvas(*controller.view, *controller.document, *controller.interaction, false, true,
                                     false, dispatcher));
        std::size_t jobs = 0;
        if (const auto* render = std::get_if<Pass::RenderJobs>(&dispatcher.postprocess.jobs.front())) {
            jobs = render->functions->size() - 1;
        }
        Backend::CommandBuffer buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
        return jobs;
    }

    [[nodiscard]] Detail::GuideArguments guides(const IndexPathList& selected = {}) {
        return Detail::makeGuideArguments(*controller.view, *controller.document, *controller.solver, selected);
    }
};

TEST_F(GuideOverlay, ViewModesDrawNoGuideButTheSplitViewItsDivider) {
    // The working mode: grids, then guide lines, segments (none) and quads.
    EXPECT_EQ(colorHudJobs(), 3u);
    const struct {
        Interaction::InteractionMode mode;
        std::size_t jobs;
    } cases[] = {
        {Interaction::InteractionMode::ViewSinglePage, 0},
        {Interaction::InteractionMode::ViewSplitPages, 1},  // the divider's line
        {Interaction::InteractionMode::ViewAdjacentPages, 0},
        {Interaction::InteractionMode::ViewStackedPages, 0},
    };
    for (const auto& c : cases) {
        controller.setInteractionMode(c.mode);
        controller.setShowIncludedGuides(true);
        controller.draw();
        EXPECT_EQ(colorHudJobs(), c.jobs) << static_cast<int>(c.mode);
    }
    // Guides switched off: nothing in the working mode.
    controller.setInteractionMode(Interaction::InteractionMode::MoveTool);
    controller.setShowGuides(false);
    controller.draw();
    EXPECT_EQ(colorHudJobs(), 0u);
}

TEST_F(GuideOverlay, TheDividerFollowsItsPositionOutsideThePage) {
    controller.view->dividerPosition = 1.5;
    Detail::GuideArguments divider;
    Detail::addDivider(*controller.view, *controller.solver, View::Vector2{{64.0, 32.0}}, divider);
    ASSERT_EQ(divider.lines.size(), 1u);
    EXPECT_FLOAT_EQ(divider.lines[0].point.x, 96.0f);
    EXPECT_FLOAT_EQ(divider.lines[0].point.y, 16.0f);
    EXPECT_FLOAT_EQ(divider.lines[0].direction.x, 0.0f);
    EXPECT_FLOAT_EQ(divider.lines[0].direction.y, 1.0f);
    EXPECT_FLOAT_EQ(divider.lines[0].width, 2.0f);
    controller.view->dividerOrientation = View::DividerOrientation::Horizontal;
    Detail::GuideArguments across;
    Detail::addDivider(*controller.view, *controller.solver, View::Vector2{{64.0, 32.0}}, across);
    EXPECT_FLOAT_EQ(across.lines.at(0).point.x, 32.0f);
    EXPECT_FLOAT_EQ(across.lines.at(0).point.y, 48.0f);
    EXPECT_FLOAT_EQ(across.lines.at(0).direction.x, 1.0f);
}

TEST_F(GuideOverlay, ASelectedLineGuideAddsItsOriginDot) {
    const Detail::GuideArguments plain = guides();
    ASSERT_EQ(plain.lines.size(), 1u);
    EXPECT_FLOAT_EQ(plain.lines[0].width, 2.0f);
    EXPECT_TRUE(plain.segments.empty());
    // Walked from the last layer: the grid's box (8-pixel cells: line factor
    // (1 - 4/8)^2, box alpha 1 - 0.25), then the rectangle's outline.
    ASSERT_EQ(plain.quads.size(), 2u);
    EXPECT_FLOAT_EQ(plain.quads[0].color.w, 0.75f);

    const Detail::GuideArguments chosen = guides({IndexPath{0, 0}});
    ASSERT_EQ(chosen.lines.size(), 1u);
    EXPECT_FLOAT_EQ(chosen.lines[0].width, 4.0f);
    ASSERT_EQ(chosen.segments.size(), 1u);
    const auto& dot = chosen.segments[0];
    EXPECT_FLOAT_EQ(dot.start.x, 0.5f);
    EXPECT_FLOAT_EQ(dot.end.y, 0.5f);
    EXPECT_FLOAT_EQ(dot.width, 6.0f);
    EXPECT_FLOAT_EQ(dot.transform.columns[3].y, 19.5f);

    // A selected grid: its box at the selected width, whatever its size.
    const Detail::GuideArguments grid = guides({IndexPath{0, 2}});
    ASSERT_EQ(grid.quads.size(), 2u);
    EXPECT_FLOAT_EQ(grid.quads[0].width, 4.0f);
    EXPECT_FLOAT_EQ(grid.quads[0].color.w, 1.0f);
    // Every grid layer gets its record for the grid job.
    const auto records = Detail::makeGridRecords(*controller.view, *controller.document, *controller.solver);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FLOAT_EQ(records[0].transform.columns[0].x, 8.0f);
    const auto blue = controller.solver->colorSolver(TarvoCore::Data::makeColor(0, 0, 1, 1)).components;
    EXPECT_FLOAT_EQ(records[0].color.z, static_cast<float>(blue[2]));
    EXPECT_FLOAT_EQ(records[0].color.w, 1.0f);
}

[[nodiscard]] View::Matrix4 scaled(double sx, double sy, double tx = 0.0, double ty = 0.0) {
    View::Matrix4 m = View::Matrix4::identity();
    m(0, 0) = sx;
    m(1, 1) = sy;
    m(3, 0) = tx;
    m(3, 1) = ty;
    return m;
}

[[nodiscard]] GuideHalfPlane plane(double px, double py, double nx, double ny) {
    return {{px, py}, {nx, ny}};
}

TEST_F(GuideOverlay, AClippedRectangleKeepsTheEdgesInsideItsPlanes) {
    const TarvoCore::Shader::Float4 color{1.0f, 0.0f, 0.0f, 1.0f};
    // The plane x <= 5 through the middle of the 10 x 10 box: the bottom and
    // top edges are halved, the left kept, the right (parallel, outside)
    // dropped.
    const std::vector<GuideHalfPlane> half{plane(5, 0, -1, 0)};
    Detail::GuideArguments cut;
    Detail::addClippedQuad(scaled(10, 10), half, 2.0f, color, cut);
    ASSERT_EQ(cut.segments.size(), 3u);
    EXPECT_FLOAT_EQ(cut.segments[0].start.x, 0.0f);
    EXPECT_FLOAT_EQ(cut.segments[0].end.x, 5.0f);
    EXPECT_FLOAT_EQ(cut.segments[1].start.x, 5.0f);
    EXPECT_FLOAT_EQ(cut.segments[1].start.y, 10.0f);
    EXPECT_FLOAT_EQ(cut.segments[1].end.x, 0.0f);
    EXPECT_FLOAT_EQ(cut.segments[2].start.y, 10.0f);
    EXPECT_FLOAT_EQ(cut.segments[2].end.y, 0.0f);
    // An edge lying on a parallel plane is inside it; a box wholly outside
    // keeps nothing.
    Detail::GuideArguments onEdge;
    Detail::addClippedQuad(scaled(10, 10), std::vector<GuideHalfPlane>{plane(10, 0, -1, 0)}, 2.0f, color, onEdge);
    EXPECT_EQ(onEdge.segments.size(), 4u);
    Detail::GuideArguments outside;
    Detail::addClippedQuad(scaled(10, 10), std::vector<GuideHalfPlane>{plane(20, 0, 1, 0)}, 2.0f, color, outside);
    EXPECT_TRUE(outside.segments.empty());
}

TEST_F(GuideOverlay, IncludedLinesNeedPlanesOnBothSides) {
    IncludedGuide line;
    line.kind = 0;
    line.matrix = scaled(1, 1, 0, 9.5);  // through y = 10 along x
    line.color = TarvoCore::Data::makeColor(1, 0, 0, 1);
    Detail::GuideArguments free;
    Detail::addIncludedGuide(*controller.view, line, free);
    EXPECT_EQ(free.lines.size(), 1u);

    line.halfPlanes = {plane(2, 0, 1, 0)};
    Detail::GuideArguments oneSide;
    Detail::addIncludedGuide(*controller.view, line, oneSide);
    EXPECT_TRUE(oneSide.empty());

    line.halfPlanes = {plane(2, 0, 1, 0), plane(8, 0, -1, 0)};
    Detail::GuideArguments between;
    Detail::addIncludedGuide(*controller.view, line, between);
    ASSERT_EQ(between.segments.size(), 1u);
    EXPECT_FLOAT_EQ(between.segments[0].start.x, 2.0f);
    EXPECT_FLOAT_EQ(between.segments[0].end.x, 8.0f);
    EXPECT_FLOAT_EQ(between.segments[0].start.y, 10.0f);
    // Planes that exclude each other: nothing.
    line.halfPlanes = {plane(8, 0, 1, 0), plane(2, 0, -1, 0)};
    Detail::GuideArguments none;
    Detail::addIncludedGuide(*controller.view, line, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(GuideOverlay, ClippedIncludedGridsAreCutIntoAtMost4096Lines) {
    // Cells of 100 pixels: line factor (1 - 0.04)^2, so both lines and box.
    IncludedGuide grid;
    grid.kind = 2;
    grid.matrix = scaled(100, 100);
    grid.color = TarvoCore::Data::makeColor(0, 0, 1, 1);
    const auto region = [](double w, double h) {
        return std::vector<GuideHalfPlane>{plane(0, 0, 1, 0), plane(w, 0, -1, 0), plane(0, 0, 0, 1),
                                           plane(0, h, 0, -1)};
    };
    // Grid units (0, 0) to (3000, 2000): 3001 + 2001 lines are too many;
    // only the box's four edges.
    grid.halfPlanes = region(300000, 200000);
    Detail::GuideArguments large;
    Detail::addIncludedGuide(*controller.view, grid, large);
    EXPECT_EQ(large.segments.size(), 4u);
    EXPECT_NEAR(large.segments[0].color.w, 1.0 - 0.96 * 0.96, 1e-6);
    // (0, 0) to (2000, 2000): 2001 + 2001 lines, then the box.
    grid.halfPlanes = region(200000, 200000);
    Detail::GuideArguments cut;
    Detail::addIncludedGuide(*controller.view, grid, cut);
    ASSERT_EQ(cut.segments.size(), 2001u + 2001u + 4u);
    EXPECT_FLOAT_EQ(cut.segments[0].start.x, 0.0f);
    EXPECT_FLOAT_EQ(cut.segments[0].end.y, 200000.0f);
    EXPECT_FLOAT_EQ(cut.segments[2000].start.x, 200000.0f);
    EXPECT_FLOAT_EQ(cut.segments[2001].end.x, 200000.0f);
    EXPECT_NEAR(cut.segments[0].color.w, 0.96 * 0.96, 1e-6);
    // Without planes: only the box here (the grid job draws its lines).
    grid.halfPlanes.clear();
    Detail::GuideArguments open;
    Detail::addIncludedGuide(*controller.view, grid, open);
    EXPECT_TRUE(open.segments.empty());
    EXPECT_EQ(open.quads.size(), 1u);
}

TEST_F(GuideOverlay, ExportAreasOutlineOnlyBoxesWithArea) {
    View::ExportArea area;
    area.box = {{0, 0}, {10, 20}};
    area.verticalSlices = {4};
    area.horizontalSlices = {5, 15};
    View::ExportArea flat;
    flat.box = {{3, 0}, {3, 20}};
    controller.view->exportAreas = {flat, area};
    const Detail::GuideArguments outlines = Detail::makeExportAreaArguments(*controller.view, *controller.solver);
    ASSERT_EQ(outlines.quads.size(), 1u);
    EXPECT_FLOAT_EQ(outlines.quads[0].transform.columns[1].y, 20.0f);
    ASSERT_EQ(outlines.segments.size(), 3u);
    EXPECT_FLOAT_EQ(outlines.segments[0].start.x, 4.0f);
    EXPECT_FLOAT_EQ(outlines.segments[0].end.y, 20.0f);
    EXPECT_FLOAT_EQ(outlines.segments[2].start.y, 15.0f);
    EXPECT_FLOAT_EQ(outlines.segments[2].end.x, 10.0f);
    controller.view->exportAreas = {flat};
    EXPECT_TRUE(Detail::makeExportAreaArguments(*controller.view, *controller.solver).empty());
}

TEST_F(GuideOverlay, TheVisibleLevelBoxHasACellOfMargin) {
    const Detail::LevelBox box = Detail::visibleLevelBox(*controller.view, 2.0);
    EXPECT_EQ(box.min[0], -1);
    EXPECT_EQ(box.min[1], -1);
    EXPECT_EQ(box.max[0], 129);
    EXPECT_EQ(box.max[1], 129);
    controller.messages->navigationChanged(View::Vector3{{10.25, 0.0, 0.0}}, View::Vector3{{2.0, 2.0, 1.0}});
    const Detail::LevelBox zoomed = Detail::visibleLevelBox(*controller.view, 1.0);
    EXPECT_EQ(zoomed.min[0], 9);
    EXPECT_EQ(zoomed.max[0], 44);
    EXPECT_EQ(zoomed.max[1], 33);
}

} // namespace
