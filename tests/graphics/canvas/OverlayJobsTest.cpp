// The jobs of the error, creation, marquee, hover-highlight and snapping
// overlays, read from the GPU trace of one canvas frame (debug groups,
// bindings and grids) and from the records they are made of: what each
// overlay adds, when it adds nothing, and how the hover highlight makes,
// keeps and drops its masks.

#include "TarvoCore/graphics/view/CanvasDraw.hpp"

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "CanvasTestSupport.hpp"
#include "TextureReadBack.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace Canvas = TarvoCore::Graphics::Canvas;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace View = TarvoCore::Graphics::View;
namespace Detail = TarvoCore::Graphics::View::Detail;
namespace Interaction = TarvoCore::Graphics::Interaction;
namespace Common = TarvoCore::Foundation::GPU::Common;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Canvas::CanvasController<Backend>;
using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
using Mode = Interaction::InteractionMode;

// A page of 64 x 64 with a vector group of four rectangles: (4, 8) 10 x 6,
// a hidden one, one of opacity 0, and (40, 40) 8 x 8.
const std::string kGroupDocument = TarvoTest::Graphics::greyGroupDocument(R"(
            <layer id="C3"><name>Wide</name>
              <transform><scale><x>10</x><y>6</y><z>1</z></scale><translate><x>4</x><y>8</y></translate></transform>
              <content xsi:type="Data.PageRectangleShape"/>
            </layer>
            <layer id="C4"><name>Hidden</name><hidden>1</hidden>
              <transform><scale><x>6</x><y>6</y><z>1</z></scale><translate><x>20</x><y>20</y></translate></transform>
              <content xsi:type="Data.PageRectangleShape"/>
            </layer>
            <layer id="C5"><name>Clear</name>
              <transform><scale><x>6</x><y>6</y><z>1</z></scale><translate><x>30</x><y>20</y></translate></transform>
              <compositing><opacity>0</opacity></compositing>
              <content xsi:type="Data.PageRectangleShape"/>
            </layer>
            <layer id="C6"><name>Square</name>
              <transform><scale><x>8</x><y>8</y><z>1</z></scale><translate><x>40</x><y>40</y></translate></transform>
              <content xsi:type="Data.PageRectangleShape"/>
            </layer>
)");

// One rectangle 8000 x 10 at (-1000, 4).
const std::string kWideDocument = TarvoTest::Graphics::greyGroupDocument(R"(
            <layer id="C3"><name>Band</name>
              <transform><scale><x>8000</x><y>10</y><z>1</z></scale><translate><x>-1000</x><y>4</y></translate></transform>
              <content xsi:type="Data.PageRectangleShape"/>
            </layer>
)");

// Holds one controller per test; gtest builds a new fixture for each, so changed lists, modes and
// hovers never reach another test. A test calls show() first, then changes the controller's state
// by hand, and reads the outcome through frame(), which traces a whole canvas frame, or prepare(),
// which runs the hover's mask step alone.
struct OverlayJobs : ::testing::Test {
    // Must stay declared before the controller: members are initialised in declaration order and
    // the controller's initialiser reads the device.
    Backend::Device device = Backend::makeDevice();
    Controller controller{device, Renderer::sharedContext<Backend>(device, {})};

    // Can be called again in the same test, as the mask scale test does for each width: it
    // replaces the view size and the document and puts the mode and navigation back to the same
    // start.
    void show(const std::string& text, View::Vector2 size = View::Vector2{{64.0, 64.0}}) {
        controller.setViewSize(size);
        controller.setDocument(TarvoTest::Graphics::documentFromText(text));
        controller.showPages({{0}});
        controller.setInteractionMode(Mode::MoveTool);
        // Offset 0 and zoom 1 make one page unit one pixel, which is why later checks can compare
        // mask origins and sizes directly with the numbers in the document text.
        controller.messages->navigationChanged(View::Vector3{{0.0, 0.0, 0.0}}, View::Vector3{{1.0, 1.0, 1.0}});
        controller.draw();
    }

    // The trace of one canvas frame of the flags, run to its end.
    [[nodiscard]] std::string frame(bool content, bool hud, bool interactive) {
        // The capture has to be running before the command buffer is made and is stopped only
        // after the buffer has completed, so the returned text covers all of the frame.
        const auto manager = Backend::CaptureManager::shared();
        EXPECT_TRUE(manager.startCapture({controller.queue, 2, std::nullopt}));
        Renderer::Dispatcher<Backend> dispatcher(controller.queue.makeCommandBuffer({"Overlay Test", false, 0}));
        EXPECT_TRUE(View::drawCanvas(*controller.view, *controller.document, *controller.interaction, content, hud,
                                     interactive, dispatcher));
        // Taken before the commit, so the wait is on the very buffer that was committed, whatever
        // the dispatcher holds afterwards.
        Backend::CommandBuffer buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        buffer.waitUntilCompleted();
        return manager.stopCapture();
    }

    // Needs a creating mode to be set first, since only then is the active interaction a
    // CreateInteraction. The reference is into the interaction itself, so what a test writes
    // through it is what the next frame draws.
    [[nodiscard]] Interaction::Base::CreateInteraction<Backend>& creation() {
        auto* mode = Controller::InteractionController::get_as<Interaction::Base::CreateInteraction<Backend>>(
            &controller.interaction->interaction);
        EXPECT_NE(mode, nullptr);
        return *mode;
    }

    [[nodiscard]] View::HoverHighlight<Backend>& highlight() { return controller.view->hoverHighlight; }

    // Prepares the highlight of the path into a pass of its own; the number
    // of jobs the mask drawing added to it.
    std::size_t prepare(const std::optional<IndexPath>& path) {
        // The path stays set after the call, so a frame() that follows draws the same hover.
        controller.interaction->hoverHighlightPath = path;
        Renderer::Dispatcher<Backend> dispatcher(controller.queue.makeCommandBuffer({"Hover Test", false, 0}));
        View::prepareHoverHighlight(*controller.view, *controller.interaction, dispatcher.postprocess);
        // Counted before the commit, while the pass still holds its jobs. The dispatcher is new
        // here, so the count is this call's alone: 0 means that the masks were kept or that none
        // could be made.
        const std::size_t jobs = dispatcher.postprocess.jobs.size();
        Backend::CommandBuffer buffer = dispatcher.commandBuffer;
        dispatcher.commit();
        // The wait lets a test read the masks' texels back as soon as this returns.
        buffer.waitUntilCompleted();
        return jobs;
    }
};

// The overlays' debug groups of a trace, in order (the resolve's left out).
[[nodiscard]] std::vector<std::string> groupsOf(const std::string& trace) {
    // Names are collected in the order of the pushes, with repeats kept, so a comparison with a
    // whole list checks the order and the number of jobs and also that no other overlay drew.
    std::vector<std::string> groups;
    std::istringstream lines(trace);
    const std::string marker = "Push Debug Group '";
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(marker);
        if (at == std::string::npos) {
            continue;
        }
        // Cuts the name out between the quotes; the last 1 drops the closing quote, which must end
        // the line. For "Push Debug Group 'Draw Content'" the marker is 18 characters of 31, so 31
        // - 0 - 18 - 1 = 12 characters remain: Draw Content. Tabs in front raise both the line's
        // size and the marker's position and cancel out.
        std::string group = line.substr(at + marker.size(), line.size() - at - marker.size() - 1);
        if (group != "Resolve Canvas") {
            groups.push_back(std::move(group));
        }
    }
    return groups;
}

// The trace lines inside the first debug group of that name.
[[nodiscard]] std::vector<std::string> linesOf(const std::string& trace, const std::string& group) {
    // Stays empty when the group is not in the trace, so a holds() on the result then fails
    // instead of passing by accident.
    std::vector<std::string> found;
    std::istringstream lines(trace);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        // The quotes are part of the search, so the name must match in full. Where a name occurs
        // twice, as the hover fills do, only the first group is read.
        if (line.find("Push Debug Group '" + group + "'") != std::string::npos) {
            inside = true;
        } else if (inside && line.find("Pop Debug Group") != std::string::npos) {
            // Any pop ends the search, so the groups read this way are expected to have no groups
            // inside them.
            break;
        } else if (inside) {
            found.push_back(line.substr(line.find_first_not_of('\t')));
        }
    }
    return found;
}

// A match on part of a line is enough. Asked for "Error" over the group names, it finds both the
// fill and the border, so one negative check rules out the whole overlay.
[[nodiscard]] bool holds(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST_F(OverlayJobs, ErrorMarksFollowTheStatusListsInOrderAndNeverInAViewMode) {
    show(kGroupDocument);
    auto& document = *controller.document;
    // The group in the error and the placeholder list, the square only in
    // the unimplemented one.
    document.errorPageLayerPaths = {{0, 0}};
    // The same path in two lists gives two marks, not one: the lists are walked one after the
    // other and duplicates between them are kept.
    document.pendingPageLayerPaths = {{0, 0}};
    document.unimplementedPageLayerPaths = {{0, 0, 3}};

    // The lists are already filled here, so the empty result can only come from the view mode.
    controller.interaction->setInteractionMode(Mode::ViewSinglePage);
    EXPECT_TRUE(Detail::makeErrorMarks(*controller.view, *controller.interaction).empty());
    EXPECT_FALSE(holds(groupsOf(frame(true, false, false)), "Error"));

    controller.interaction->setInteractionMode(Mode::MoveTool);
    const Detail::ErrorMarks marks = Detail::makeErrorMarks(*controller.view, *controller.interaction);
    // Asserted rather than expected, because the loop below indexes three entries in both arrays.
    ASSERT_EQ(marks.fills.size(), 3u);
    ASSERT_EQ(marks.borders.size(), 3u);
    const auto& group = document.pageTree.roots[0].children[0];
    // Hidden and fully clear layers count in a path, so index 3 is the square although only two of
    // the four rectangles can be seen.
    const auto& square = group.children[3];
    // The expected marks in list order: error 0, placeholder 1, unimplemented 2. A group is boxed
    // by its rasterMatrix, a single shape by its modelMatrix.
    const struct {
        std::uint8_t status;
        const TarvoCore::Data::Color* color;
        const View::Matrix4* box;
    } expected[] = {{0, &controller.view->errorColor, &group.rasterMatrix},
                    {1, &controller.view->placeholderColor, &group.rasterMatrix},
                    {2, &controller.view->unimplementedColor, &square.modelMatrix}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(marks.fills[i].status, expected[i].status) << i;
        // Two entries are enough to tell the boxes apart, the width and the y offset. For the
        // square they are 8 and 40.
        EXPECT_FLOAT_EQ(marks.fills[i].transform.columns[0].x, static_cast<float>((*expected[i].box)(0, 0))) << i;
        EXPECT_FLOAT_EQ(marks.fills[i].transform.columns[3].y, static_cast<float>((*expected[i].box)(3, 1))) << i;
        // The status images' scale 2 at HUD scale 1.
        EXPECT_FLOAT_EQ(marks.fills[i].imageScale.x, 2.0f) << i;
        // The marks carry colours that have been through the colour solver, so the expected value
        // has to be solved as well; the document's own components need not match.
        const auto solved = controller.solver->colorSolver(*expected[i].color).components;
        EXPECT_FLOAT_EQ(marks.borders[i].color.x, static_cast<float>(solved[0])) << i;
        EXPECT_FLOAT_EQ(marks.borders[i].color.y, static_cast<float>(solved[1])) << i;
        EXPECT_FLOAT_EQ(marks.borders[i].width, 2.0f) << i;
    }
    // After the content: the fill over the three records with the status
    // images, then the borders.
    const std::string trace = frame(true, false, false);
    const std::vector<std::string> groups = groupsOf(trace);
    ASSERT_EQ(groups, (std::vector<std::string>{"Draw Content", "Draw Error Fill", "Draw Error Border"}));
    const std::vector<std::string> fill = linesOf(trace, "Draw Error Fill");
    EXPECT_TRUE(holds(fill, "Set Render Pipeline 'Canvas Error Fill'"));
    // 240 bytes are three records of 80, and the draw below starts one mesh thread for each: all
    // marks share one job. A change to the record's layout changes this number.
    EXPECT_TRUE(holds(fill, "Set Mesh Buffer 0: 240 bytes"));
    EXPECT_TRUE(holds(fill, "Layer Status"));
    EXPECT_TRUE(holds(fill, "Draw Mesh Threads 3x1x1"));
    EXPECT_TRUE(holds(linesOf(trace, "Draw Error Border"), "Draw Mesh Threads 3x1x1"));

    // Empty lists: no job.
    document.errorPageLayerPaths = {};
    document.pendingPageLayerPaths = {};
    document.unimplementedPageLayerPaths = {};
    EXPECT_EQ(groupsOf(frame(true, false, false)), std::vector<std::string>{"Draw Content"});
}

TEST_F(OverlayJobs, ACreationDrawsItsOriginTwoLinesAndTwoSegmentsEvenWithoutADrag) {
    show(kGroupDocument);
    controller.interaction->setInteractionMode(Mode::CreateShapeRectangle);
    // The mode alone draws nothing; the overlay needs a creation that has been started.
    EXPECT_FALSE(holds(groupsOf(frame(false, true, false)), "Creation"));

    const struct Case {
        View::Vector2 start, current;
        View::Vector2 lineX, lineY;       // the two lines' directions
        View::Vector2 segmentX, segmentY; // the two segments' ends
    } cases[] = {
        {{{10, 10}}, {{10, 10}}, {{0, 0}}, {{0, 0}}, {{10, 10}}, {{10, 10}}},
        {{{10, 10}}, {{30, 6}}, {{20, 0}}, {{0, -4}}, {{30, 10}}, {{10, 6}}},
    };
    // In the second case the drag goes from (10, 10) to (30, 6). Both lines pass through (30, 6),
    // with directions (20, 0) and (0, -4), the drag's extent split by axis; the segments run from
    // the start to (30, 10) and (10, 6). In the first case all of these shrink to zero length, yet
    // the records are still made.
    for (const Case& c : cases) {
        auto& create = creation().create;
        // Replaces the creation of the case before, so nothing carries over between the two.
        create.emplace();
        // Kept apart from the start point, so that guides built from the anchor by mistake would
        // fail the checks on the segments.
        create->anchor = View::Vector2{{5, 5}};
        create->start = c.start;
        create->end = c.current;
        const auto points = Detail::creationPoints<Backend, Controller::DocumentController>(*controller.interaction);
        ASSERT_TRUE(points);
        const auto [lines, segments] = Detail::makeCreationGuides(*controller.view, *points);
        ASSERT_EQ(lines.size(), 2u);
        ASSERT_EQ(segments.size(), 2u);
        for (const auto& line : lines) {
            EXPECT_FLOAT_EQ(line.point.x, float(c.current[0]));
            EXPECT_FLOAT_EQ(line.point.y, float(c.current[1]));
            EXPECT_FLOAT_EQ(line.color.x, 0.5f);
            EXPECT_FLOAT_EQ(line.width, 2.0f);
        }
        EXPECT_FLOAT_EQ(lines[0].direction.x, float(c.lineX[0]));
        EXPECT_FLOAT_EQ(lines[0].direction.y, float(c.lineX[1]));
        EXPECT_FLOAT_EQ(lines[1].direction.x, float(c.lineY[0]));
        EXPECT_FLOAT_EQ(lines[1].direction.y, float(c.lineY[1]));
        for (const auto& segment : segments) {
            EXPECT_FLOAT_EQ(segment.start.x, float(c.start[0]));
            EXPECT_FLOAT_EQ(segment.start.y, float(c.start[1]));
            EXPECT_FLOAT_EQ(segment.color.w, 0.25f);
        }
        EXPECT_FLOAT_EQ(segments[0].end.x, float(c.segmentX[0]));
        EXPECT_FLOAT_EQ(segments[0].end.y, float(c.segmentX[1]));
        EXPECT_FLOAT_EQ(segments[1].end.x, float(c.segmentY[0]));
        EXPECT_FLOAT_EQ(segments[1].end.y, float(c.segmentY[1]));

        const std::string trace = frame(false, true, false);
        EXPECT_EQ(groupsOf(trace), (std::vector<std::string>{"Draw Creation Origin", "Draw Creation Guide Lines",
                                                             "Draw Creation Guide Segments"}));
        EXPECT_TRUE(holds(linesOf(trace, "Draw Creation Origin"), "'creation-point'"));
        EXPECT_TRUE(holds(linesOf(trace, "Draw Creation Guide Lines"), "Set Mesh Bytes 3: 64 bytes"));
        EXPECT_TRUE(holds(linesOf(trace, "Draw Creation Guide Segments"), "Draw Mesh Threads 2x1x1"));
    }
    // The origin image, 24 pixels of scale 2: 12 units about (5, 5) at
    // zoom 1 and HUD scale 1, 6 at zoom 2.
    const auto& image = controller.context->assets.images.creationPoint;
    const View::Matrix4 rect = Detail::naturalRectAbout(*controller.view, image, View::Vector2{{5, 5}});
    EXPECT_DOUBLE_EQ(rect(0, 0), 12.0);
    EXPECT_DOUBLE_EQ(rect(1, 1), 12.0);
    // The rectangle is centred on the point, so its corner lies half a side away: 5 - 12 / 2 = -1.
    EXPECT_DOUBLE_EQ(rect(3, 0), -1.0);
    EXPECT_DOUBLE_EQ(rect(3, 1), -1.0);
    // The image keeps its size on screen, so its size in page units falls as the zoom rises: 12 /
    // 2 = 6.
    controller.messages->navigationChanged(View::Vector3{{0.0, 0.0, 0.0}}, View::Vector3{{2.0, 2.0, 1.0}});
    EXPECT_DOUBLE_EQ(Detail::naturalRectAbout(*controller.view, image, View::Vector2{{5, 5}})(0, 0), 6.0);
}

TEST_F(OverlayJobs, AMarqueeIsTheSameRectangleWhicheverWayItWasDragged) {
    show(kGroupDocument);
    const struct {
        View::Vector2 anchor, point;
    } drags[] = {{{{10, 10}}, {{30, 20}}}, {{{30, 20}}, {{10, 10}}}, {{{10, 20}}, {{30, 10}}}, {{{30, 10}}, {{10, 20}}}};
    for (const auto& drag : drags) {
        // The matrix holds the smaller corner and the positive extents. From (30, 20) to (10, 10)
        // that is an offset of (10, 10) and a size of 30 - 10 = 20 by 20 - 10 = 10, with no
        // negative scale for a backward drag.
        const View::Matrix4 m = Detail::marqueeMatrix(drag.anchor, drag.point);
        EXPECT_EQ(m(0, 0), 20.0);
        EXPECT_EQ(m(1, 1), 10.0);
        EXPECT_EQ(m(3, 0), 10.0);
        EXPECT_EQ(m(3, 1), 10.0);
        EXPECT_EQ(m(2, 2), 1.0);
    }
    EXPECT_FALSE(holds(groupsOf(frame(false, true, false)), "Marquee"));
    // The marquee is set on the tracker directly, without the controller's events, and in the
    // backward direction.
    auto& tracker = *controller.interaction->selectionTracker;
    tracker.marquee.emplace();
    tracker.marquee->origin = {30.0, 20.0};
    tracker.marquee->current = {10.0, 10.0};
    const std::string trace = frame(false, true, false);
    EXPECT_EQ(groupsOf(trace), (std::vector<std::string>{"Draw Marquee Fill", "Draw Marquee Border"}));
    const std::vector<std::string> fill = linesOf(trace, "Draw Marquee Fill");
    EXPECT_TRUE(holds(fill, "Set Mesh Bytes 2: 64 bytes"));
    EXPECT_TRUE(holds(fill, "Set Fragment Bytes 0: 4 bytes"));
    const std::vector<std::string> border = linesOf(trace, "Draw Marquee Border");
    EXPECT_TRUE(holds(border, "Set Render Pipeline 'Canvas Marquee Border'"));
    EXPECT_TRUE(holds(border, "Set Mesh Bytes 0: 128 bytes"));
    EXPECT_TRUE(holds(border, "Draw Mesh Threads 1x1x1"));
}

TEST_F(OverlayJobs, AGroupHighlightsEachShownShapeWithAMaskOfItsOwnInsideTheGroupsBox) {
    show(kGroupDocument);
    EXPECT_GT(prepare(IndexPath{0, 0}), 0u);
    const auto& h = highlight();
    ASSERT_TRUE(h.active);
    const auto& group = controller.document->pageTree.roots[0].children[0];
    // The box is the whole group's, while the masks below belong to its shapes one by one.
    EXPECT_EQ(h.boxMatrix, group.rasterMatrix);
    EXPECT_DOUBLE_EQ(h.scale, 1.0);
    // The hidden and the clear rectangle have none.
    ASSERT_EQ(h.rasters.size(), 2u);
    EXPECT_EQ(h.rasters[0].origin, (std::array<std::int32_t, 2>{4, 8}));
    EXPECT_EQ(h.rasters[0].size, (std::array<std::int32_t, 2>{10, 6}));
    EXPECT_EQ(h.rasters[1].origin, (std::array<std::int32_t, 2>{40, 40}));
    EXPECT_EQ(h.rasters[1].size, (std::array<std::int32_t, 2>{8, 8}));
    for (const auto& raster : h.rasters) {
        ASSERT_TRUE(raster.mask);
        EXPECT_EQ(raster.mask.label(), "Hover Highlight Mask");
        EXPECT_FALSE(raster.coverage);
        // The rectangle's coverage was drawn into the mask.
        const auto centre = TarvoTest::Graphics::texelsIn(device, raster.mask, raster.size[0] / 2,
                                                          raster.size[1] / 2, 1, 1);
        // A read-back can come back empty, so the size is asserted before the first texel is used.
        // The texel read is (5, 3) of the 10 x 6 mask and (4, 4) of the 8 x 8 one.
        ASSERT_EQ(centre.size(), 1u);
        EXPECT_GT(centre[0][0], 0.9);
    }
    EXPECT_TRUE(h.includeMatrices.empty());

    // Pass 5: one fill per mask, its own mask bound, then the box.
    const std::string trace = frame(false, false, true);
    // The fills cannot share one draw as the error marks do, because each binds a different mask
    // texture.
    EXPECT_EQ(groupsOf(trace), (std::vector<std::string>{"Draw Hover Highlight Fill", "Draw Hover Highlight Fill",
                                                         "Draw Hover Highlight Box"}));
    const std::vector<std::string> fill = linesOf(trace, "Draw Hover Highlight Fill");
    EXPECT_TRUE(holds(fill, "Set Mesh Bytes 0: 80 bytes"));
    EXPECT_TRUE(holds(fill, "Set Fragment Texture 1: 10x6x1"));
    EXPECT_TRUE(holds(fill, "'command-hover'"));
    const std::vector<std::string> box = linesOf(trace, "Draw Hover Highlight Box");
    EXPECT_TRUE(holds(box, "Set Render Pipeline 'Canvas Marquee Border'"));
    EXPECT_TRUE(holds(box, "Set Mesh Bytes 0: 128 bytes"));

    // A single shape: its own mask and its own box.
    prepare(IndexPath{0, 0, 3});
    // h refers to the view's own highlight, so it already shows the newly prepared state: the
    // group's two masks are gone.
    ASSERT_EQ(h.rasters.size(), 1u);
    EXPECT_EQ(h.rasters[0].origin, (std::array<std::int32_t, 2>{40, 40}));
    EXPECT_EQ(h.boxMatrix, group.children[3].modelMatrix);
}

TEST_F(OverlayJobs, AVisiblePartWiderThanTheLargestMaskLowersTheMaskScale) {
    // The band's visible part is the view and a cell of margin either side
    // (5002 pixels at zoom 1 for a view 5000 wide). At the lowered scale it
    // is 4096 pixels, less the rounding of the cells at its ends, and never
    // more, whichever way those cells round.
    for (const double width : {4999.0, 5000.0, 5001.0, 5003.0, 5555.0, 6001.0, 6997.0}) {
        SCOPED_TRACE(width);
        // The band runs from x = -1000 to 7000, past the view and its margin even at the widest
        // case, 6997 + 1 = 6998. The view therefore always limits the visible part, never the
        // band's own ends.
        show(kWideDocument, View::Vector2{{width, 16.0}});
        prepare(IndexPath{0, 0});
        const auto& h = highlight();
        ASSERT_EQ(h.rasters.size(), 1u);
        // The scale is the limit divided by the visible width: for 5000 it is 4096 / 5002, about
        // 0.819, in place of the zoom of 1.
        EXPECT_NEAR(h.scale, 4096.0 / (width + 2.0), 1e-12);
        // The upper bound is the strict one, whichever way the cells round; the check after it
        // allows up to 2 pixels to be lost at the ends.
        EXPECT_LE(h.rasters[0].size[0], View::maximumHoverMaskSide);
        EXPECT_GE(h.rasters[0].size[0], View::maximumHoverMaskSide - 2);
        // The texture must be as wide as the size recorded beside it.
        EXPECT_EQ(h.rasters[0].mask.size()[0], h.rasters[0].size[0]);
    }
}

TEST_F(OverlayJobs, MasksAreKeptForTheSameHoverZoomAndDocumentAndRebuiltByAPan) {
    show(kGroupDocument);
    EXPECT_GT(prepare(IndexPath{0, 0}), 0u);
    const auto& h = highlight();
    ASSERT_EQ(h.rasters.size(), 2u);
    // A copy, not a reference: h changes in place with the next prepare, and the old mask is
    // needed for the comparison.
    const auto first = h.rasters[0].mask;
    const std::uint64_t signature = h.signature;
    // The same hover again: no mask drawing, the same textures.
    EXPECT_EQ(prepare(IndexPath{0, 0}), 0u);
    // The count of 0 jobs is not enough by itself, since a reset highlight adds none either; the
    // masks must still be there and be the same textures.
    ASSERT_EQ(h.rasters.size(), 2u);
    EXPECT_EQ(h.rasters[0].mask, first);
    EXPECT_EQ(h.signature, signature);
    // A pan moves the visible box: new masks.
    controller.messages->navigationChanged(View::Vector3{{3.0, 0.0, 0.0}}, View::Vector3{{1.0, 1.0, 1.0}});
    EXPECT_GT(prepare(IndexPath{0, 0}), 0u);
    ASSERT_EQ(h.rasters.size(), 2u);
    EXPECT_FALSE(h.rasters[0].mask == first);
    EXPECT_NE(h.signature, signature);
    // As does a zoom.
    const auto panned = h.rasters[0].mask;
    // The offset stays at 3, so the zoom is the only change from the step before.
    controller.messages->navigationChanged(View::Vector3{{3.0, 0.0, 0.0}}, View::Vector3{{2.0, 2.0, 1.0}});
    EXPECT_GT(prepare(IndexPath{0, 0}), 0u);
    // Below the size limit the mask scale is simply the zoom.
    EXPECT_DOUBLE_EQ(h.scale, 2.0);
    EXPECT_FALSE(h.rasters[0].mask == panned);
}

TEST_F(OverlayJobs, AHoverPathThatLeadsNowhereResetsTheHighlight) {
    show(kGroupDocument);
    const struct {
        const char* name;
        std::optional<IndexPath> path;
    } cases[] = {
        {"no path", std::nullopt},
        {"an empty path", IndexPath{}},
        {"a page out of range", IndexPath{1}},
        {"a layer out of range", IndexPath{0, 0, 4}},
        {"past a leaf", IndexPath{0, 0, 0, 0}},
    };
    // The document has one page, and its group has children 0 to 3, so {1} and {0, 0, 4} are each
    // one past the end; {0, 0, 0, 0} asks for a child of a rectangle, which has none.
    for (const auto& c : cases) {
        // Each case starts from a live highlight, so the checks show that the bad path clears old
        // state and not merely that nothing was made.
        prepare(IndexPath{0, 0});
        ASSERT_TRUE(highlight().active) << c.name;
        EXPECT_EQ(prepare(c.path), 0u) << c.name;
        EXPECT_FALSE(highlight().active) << c.name;
        EXPECT_TRUE(highlight().rasters.empty()) << c.name;
        // 0 is the signature of a reset highlight; one that is active without masks has a
        // different value, as the test without the solver checks.
        EXPECT_EQ(highlight().signature, 0u) << c.name;
        EXPECT_EQ(highlight().boxMatrix, View::Matrix4::identity()) << c.name;
        EXPECT_TRUE(groupsOf(frame(false, false, true)).empty()) << c.name;
    }
    // A document controller that is gone resets too.
    prepare(IndexPath{0, 0});
    const auto document = controller.view->documentController;
    controller.view->documentController = {};
    // The path itself is valid, so the reset comes from the missing controller alone.
    prepare(IndexPath{0, 0});
    EXPECT_FALSE(highlight().active);
    controller.view->documentController = document;
}

TEST_F(OverlayJobs, WithoutTheSolverNoMaskIsMadeAndTheBoxIsStillDrawn) {
    show(kGroupDocument);
    const auto solver = controller.view->solverController;
    controller.view->solverController = {};
    EXPECT_EQ(prepare(IndexPath{0, 0}), 0u);
    EXPECT_TRUE(highlight().active);
    EXPECT_TRUE(highlight().rasters.empty());
    // The signature is recorded although no mask could be made. That is why the next prepare takes
    // the hover for unchanged and does no work.
    EXPECT_NE(highlight().signature, 0u);
    controller.view->solverController = solver;
    // The signature is unchanged, so the masks stay missing: only the box.
    EXPECT_EQ(prepare(IndexPath{0, 0}), 0u);
    // Drawing the frame does not make up for the missing masks either, even with the solver back;
    // a pan or a zoom changes the signature and so leads to a new attempt.
    EXPECT_EQ(groupsOf(frame(false, false, true)), std::vector<std::string>{"Draw Hover Highlight Box"});
}

TEST_F(OverlayJobs, SnappingLinesWithoutAnchorsAddOnlyTheLinesJob) {
    show(kGroupDocument);
    auto& snapping = *controller.snapping;
    // An empty result draws nothing.
    snapping.indicatorResult = TarvoCore::Graphics::Snapping::SnappingResult{};
    EXPECT_TRUE(groupsOf(frame(false, false, true)).empty());
    // Each entry is a point and a direction: a horizontal and a vertical line, both through (10,
    // 10).
    snapping.indicatorResult->lines = {{{10.0, 10.0}, {1.0, 0.0}}, {{10.0, 10.0}, {0.0, 1.0}}};
    const std::string trace = frame(false, false, true);
    EXPECT_EQ(groupsOf(trace), std::vector<std::string>{"Draw Snapping Lines"});
    const std::vector<std::string> lines = linesOf(trace, "Draw Snapping Lines");
    EXPECT_TRUE(holds(lines, "Set Render Pipeline 'Canvas Snapping Lines'"));
    // 224 bytes are two records of 112, one for each line, and the draw starts one mesh thread for
    // each.
    EXPECT_TRUE(holds(lines, "Set Mesh Buffer 0: 224 bytes"));
    EXPECT_TRUE(holds(lines, "Draw Mesh Threads 2x1x1"));
    const auto records = Detail::makeSnappingLines(*controller.view, *snapping.indicatorResult);
    ASSERT_EQ(records.size(), 2u);
    // The records keep the order of the result, so the second one is the vertical line.
    EXPECT_FLOAT_EQ(records[1].direction.y, 1.0f);
    EXPECT_FLOAT_EQ(records[1].color.x, 0.5f);
    EXPECT_FLOAT_EQ(records[1].width, 1.0f);
    // With anchors too, the anchors follow.
    snapping.indicatorResult->anchors = {{10.0, 10.0}};
    EXPECT_EQ(groupsOf(frame(false, false, true)),
              (std::vector<std::string>{"Draw Snapping Lines", "Draw Snapping Anchors"}));
}

} // namespace
