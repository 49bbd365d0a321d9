// The snapping index following the document controller's own edits: after
// each run of insertions, deletions, moves, hides and locks (several at
// once, with no query between them) every entry of the index and every
// query's answer must be those of an index rebuilt from the document.

#include "TarvoCore/graphics/interaction/SnappingController.hpp"

#include "graphics/document/controller/ControllerTestSupport.hpp"

#include "TarvoCore/graphics/canvas/settings/SettingsController.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ControllerTest;
namespace Snapping = TarvoCore::Graphics::Snapping;
using Snapping::Point;
using Index = Snapping::SnappingController<Backend, Controller>;

// A layer of the content placed at (x, y), w × h, turned by `angle` degrees.
Data::PageLayer placedLayer(Data::PageLayerContentVariant content, double x, double y, double w, double h,
                            double angle = 0.0) {
    Data::PageLayer layer = layerOf(std::move(content));
    layer.transform.scale.x = Data::makeExpression(w);
    layer.transform.scale.y = Data::makeExpression(h);
    layer.transform.translate.x = Data::makeExpression(x);
    layer.transform.translate.y = Data::makeExpression(y);
    // Angle 0 makes an upright layer. The fixture passes 30 for one rectangle so that the index
    // also holds a box that is not aligned to the page axes.
    layer.transform.centerRotate.angle = Data::makeExpression(angle);
    return layer;
}

// The width and height are the same, so rectangle(10, 10) covers (10, 10) to (30, 30). The fourth
// argument is the angle, which means a call needing a rotation has to give the size too.
Data::PageLayer rectangle(double x, double y, double size = 20.0, double angle = 0.0) {
    return placedLayer(Data::PageRectangleShape{}, x, y, size, size, angle);
}

Data::PageLayer pathAt(double x, double y) {
    Data::PagePathShape shape;
    // The coordinates are fractions of the layer's frame, scaled by 30 x 24 and then translated.
    // With pathAt(60, 20) the vertex (0.25, 0.75) lands at (60 + 7.5, 20 + 18) = (67.5, 38). The
    // path mixes a curve, straight lines and a close, so its vertices are not simply the corners
    // of the frame.
    shape.path.unserialise("M 0 0 Q 0.5 1 1 0 L 1 1 L 0.25 0.75 Z");
    return placedLayer(std::move(shape), x, y, 30.0, 24.0);
}

// The children arrive by value and are moved into the layer in order, so child i of the list is
// reached at the group's own path followed by i. No transform is set here, and the children keep
// the positions they were built with.
Data::PageLayer group(std::vector<Data::PageLayer> children, bool hidden = false, bool locked = false) {
    Data::PageLayer layer = layerOf(Data::PageGroup{}, {}, 1.0);
    layer.hidden = hidden;
    layer.locked = locked;
    for (Data::PageLayer& child : children) {
        layer.layerList.append(std::move(child));
    }
    return layer;
}

// The steps below edit through the fixture: its members are public.
class SnappingControllerEdits : public ::testing::Test {
public:
    // The snapping index is connected while the controller does not yet have this document, so the
    // document reaches it through setDocument. The index built in expectAsRebuilt is connected
    // when the document is already there, and the two routes must end in the same state.
    void SetUp() override {
        solvers->colorSolver.setOutputProfile(context->pixelFormats.profile);
        controller->context = context;
        controller->solverController = solvers;
        controller->messageController = bus;
        snapping.setMessageController(bus);
        snapping.setSettingsController(settings);
        snapping.setDocumentController(controller);

        // (0, 0) to (0, 11): shapes, guides, a path, a rotated rectangle,
        // groups (one hidden, one locked, one empty) and a hidden layer.
        Data::Document document;
        document.size = {{300.0, 200.0}};
        Data::Page& page = document.pageList.append();
        page.layerList.append(rectangle(10.0, 10.0));
        page.layerList.append(pathAt(60.0, 20.0));
        page.layerList.append(placedLayer(Data::PageLineGuide{}, 0.0, 100.0, 300.0, 1.0));
        page.layerList.append(rectangle(120.0, 40.0, 25.0, 30.0));
        // This is {0, 4}, the group that later steps insert into, thin out, move and hide. Adding
        // or removing a layer before it in this list shifts the paths written in those steps.
        page.layerList.append(group({rectangle(200.0, 20.0), pathAt(220.0, 60.0), rectangle(150.0, 150.0, 10.0)}));
        page.layerList.append(placedLayer(Data::PageGridGuide{}, 0.0, 0.0, 40.0, 25.0));
        page.layerList.append(group({rectangle(30.0, 150.0)}, true));
        page.layerList.append(group({pathAt(90.0, 120.0), rectangle(250.0, 170.0)}, false, true));
        page.layerList.append(group({}));
        page.layerList.append(placedLayer(Data::PageRectangleGuide{}, 40.0, 60.0, 80.0, 50.0));
        Data::PageLayer hidden = rectangle(280.0, 5.0);
        hidden.hidden = true;
        page.layerList.append(std::move(hidden));
        page.layerList.append(pathAt(170.0, 90.0));
        controller->setDocument(std::move(document));
        controller->showPages(paths({{0}}));
    }

    // Every map of the index entry by entry, and the answers of queries
    // over the page, against an index rebuilt from the document.
    void expectAsRebuilt(const std::string& stage) {
        // The fresh index receives the settings, the pen path and the document, but no message
        // controller. The snapTo switches and pixelSnappingWidth are not copied, so a caller must
        // have them at the values a new index starts with, or the answers differ for reasons
        // unrelated to the edits.
        Index rebuilt;
        rebuilt.setSettingsController(settings);
        rebuilt.setVertexAxesPath(snapping.vertexAxesPath);
        rebuilt.setDocumentController(controller);

        // These paths are fixed and name whatever layer stands there at the current stage. The
        // list is picked by k % 4 and the moving points by k % 5, so all combinations come round
        // every 20 queries; k = 5, for example, excludes {0, 1} and passes moving points.
        const std::array<IndexPathList, 4> exclusions{IndexPathList{}, paths({{0, 1}}), paths({{0, 4}}),
                                                      paths({{0, 0}, {0, 3}})};
        std::size_t snapped = 0;
        std::size_t k = 0;
        // The steps give 44 rows of 58 points, 2552 queries, starting just outside the page at
        // (-3, -3). The counter k runs on across rows, so a column does not keep the same
        // exclusion list from one row to the next.
        for (double y = -3.0; y <= 203.0; y += 4.7) {
            for (double x = -3.0; x <= 303.0; x += 5.3, ++k) {
                const Point q{{x, y}};
                const IndexPathList& excluded = exclusions[k % exclusions.size()];
                const std::array<Point, 2> moving{q, q + Point{{13.0, 7.0}}};
                // The span only views the local array, which therefore has to live until both
                // queries below have returned.
                const std::span<const Point> movingPoints =
                    k % 5 == 0 ? std::span<const Point>(moving) : std::span<const Point>{};
                const Snapping::SnappingResult ours = snapping.query(q, movingPoints, excluded, {});
                const Snapping::SnappingResult theirs = rebuilt.query(q, movingPoints, excluded, {});
                const std::string where = stage + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                // Results are compared with ==, without a tolerance: an index updated in steps has
                // to arrive at the very same numbers as one built at once. The first mismatch
                // leaves the function, which avoids a flood of messages from the remaining points.
                ASSERT_EQ(ours.point, theirs.point) << where;
                ASSERT_EQ(ours.target, theirs.target) << where;
                ASSERT_EQ(ours.priority, theirs.priority) << where;
                ASSERT_EQ(ours.anchors, theirs.anchors) << where;
                ASSERT_EQ(ours.lines.size(), theirs.lines.size()) << where;
                for (std::size_t i = 0; i < ours.lines.size(); ++i) {
                    ASSERT_EQ(ours.lines[i].point, theirs.lines[i].point) << where;
                    ASSERT_EQ(ours.lines[i].direction, theirs.lines[i].direction) << where;
                }
                // Counting the hits guards against an empty success, where both indexes agree
                // merely because neither finds anything. With 2552 queries, more than 638 have to
                // snap.
                snapped += ours.priority != Snapping::SnappingPriority::None ? 1 : 0;
            }
        }
        EXPECT_FALSE(snapping.dirty) << stage;
        // The walk is worth its name: the page offers plenty to snap to.
        EXPECT_GT(snapped, k / 4) << stage;

        // The maps are compared after the walk because edits are only applied once a query needs
        // the index. Read before the first query, they could still show the state before the
        // edits.
        expectSameItems(snapping.guideItems, rebuilt.guideItems, stage + " guides");
        expectSameItems(snapping.boxItems, rebuilt.boxItems, stage + " boxes");
        expectSameItems(snapping.alignedBoxItems, rebuilt.alignedBoxItems, stage + " aligned boxes");
        expectSameItems(snapping.vertexAxisItems, rebuilt.vertexAxisItems, stage + " vertex axes");
        // Equal sizes are required first, since the loop advances the second iterator without
        // checking it against the end.
        ASSERT_EQ(snapping.pathPoints.size(), rebuilt.pathPoints.size()) << stage;
        auto theirs = rebuilt.pathPoints.begin();
        for (const auto& [key, point] : snapping.pathPoints) {
            EXPECT_EQ(key, theirs->first) << stage;
            EXPECT_EQ(point, theirs->second) << stage;
            ++theirs;
        }
    }

    static void expectSameItems(const Snapping::SnappingItems& ours, const Snapping::SnappingItems& theirs,
                                const std::string& stage) {
        // A fatal assertion here returns from this helper only. The caller goes on to the next
        // map, and the test body learns of the failure through HasFatalFailure.
        ASSERT_EQ(ours.size(), theirs.size()) << stage;
        auto other = theirs.begin();
        for (const auto& [key, item] : ours) {
            const Snapping::SnappingItem& expected = other->second;
            ASSERT_EQ(key, other->first) << stage;
            EXPECT_EQ(item.point, expected.point) << stage;
            EXPECT_EQ(item.direction, expected.direction) << stage;
            EXPECT_EQ(item.period, expected.period) << stage;
            EXPECT_EQ(item.anchors, expected.anchors) << stage;
            ASSERT_EQ(item.bounds.size(), expected.bounds.size()) << stage;
            ++other;
        }
    }

    // The position is absolute and replaces the earlier one. The function holds x and y by
    // reference, so it is valid only during this call.
    void translate(const IndexPath& path, double x, double y) {
        controller->modifyPageLayerAt(path, Controller::PageLayerFunction([&](Data::PageLayer& layer) {
                                          layer.transform.translate.x = Data::makeExpression(x);
                                          layer.transform.translate.y = Data::makeExpression(y);
                                          return true;
                                      }));
    }
    // Both flags are written each time, so setFlags(path, false, false) shows a layer and unlocks
    // it as well.
    void setFlags(const IndexPath& path, bool hidden, bool locked) {
        controller->modifyPageLayerAt(path, Controller::PageLayerFunction([&](Data::PageLayer& layer) {
                                          layer.hidden = hidden;
                                          layer.locked = locked;
                                          return true;
                                      }));
    }

    std::shared_ptr<TarvoCore::Graphics::Renderer::Context<Backend>> context =
        TarvoCore::Graphics::Renderer::sharedContext<Backend>(Backend::makeDevice(),
                                                              TarvoCore::Graphics::Renderer::PixelFormatOptions{});
    std::shared_ptr<TarvoCore::Graphics::Solver::SolverController> solvers =
        std::make_shared<TarvoCore::Graphics::Solver::SolverController>();
    std::shared_ptr<Message::MessageController> bus = std::make_shared<Message::MessageController>();
    std::shared_ptr<TarvoCore::Graphics::Settings::SettingsController> settings =
        std::make_shared<TarvoCore::Graphics::Settings::SettingsController>();
    std::shared_ptr<Controller> controller = std::make_shared<Controller>();
    // Declared last, the index is destroyed first, while the fixture still holds the controller,
    // the bus and the settings it was connected to.
    Index snapping;
};

// The steps build on one another: each path refers to the tree as the previous steps left it, so
// changing, removing or reordering a step changes which layers the later ones hit. The first step
// edits nothing and checks the state after SetUp.
TEST_F(SnappingControllerEdits, RunsOfEditsLeaveTheIndexARebuildWouldMake) {
    struct Step {
        const char* name;
        std::function<void(SnappingControllerEdits&)> edit;
    };
    const std::vector<Step> steps{
        {"wired", [](auto&) {}},
        {"inserted in front", [](auto& t) { t.controller->insertPageLayerAt({0, 0}, rectangle(5.0, 180.0)); }},
        {"inserted into a group and at the end",
         [](auto& t) {
             t.controller->insertPageLayerAt({0, 5, 1}, pathAt(240.0, 120.0));
             // After the insertion in front the page has 13 layers, 0 to 12, so index 13 appends.
             t.controller->insertPageLayerAt({0, 13}, rectangle(100.0, 100.0, 15.0, 45.0));
         }},
        {"deleted in the middle", [](auto& t) { t.controller->deletePageLayersAt(paths({{0, 4}})); }},
        {"deleted at several depths at once",
         [](auto& t) { t.controller->deletePageLayersAt(paths({{0, 1}, {0, 4, 0}, {0, 4, 3}, {0, 10}})); }},
        {"moved", [](auto& t) {
             t.translate({0, 0}, 70.0, 160.0);
             // By now {0, 3} is the group that began as {0, 4}, so this moves a parent, and its
             // children have to follow in the index without being edited themselves.
             t.translate({0, 3}, 20.0, 40.0);
         }},
        {"moved to another place in the tree",
         [](auto& t) {
             // The same layer place is vacated and a similar one filled further on, with no query
             // in between, so the index has to work out both shifts together before it applies the
             // final move.
             t.controller->deletePageLayersAt(paths({{0, 0}}));
             t.controller->insertPageLayerAt({0, 6}, rectangle(70.0, 160.0));
             t.translate({0, 6}, 75.0, 150.0);
         }},
        {"inserted into the empty group, then its child deleted and one inserted before it",
         [](auto& t) {
             t.controller->insertPageLayerAt({0, 7, 0}, rectangle(180.0, 30.0));
             t.controller->insertPageLayerAt({0, 7, 1}, pathAt(10.0, 60.0));
             t.controller->deletePageLayersAt(paths({{0, 7, 0}}));
             // The insertion at {0, 2} pushes the group from {0, 7} to {0, 8}, which is the path
             // the next step uses to remove its last child.
             t.controller->insertPageLayerAt({0, 2}, rectangle(260.0, 120.0));
         }},
        {"a group emptied", [](auto& t) { t.controller->deletePageLayersAt(paths({{0, 8, 0}})); }},
        {"hidden, shown and locked among insertions",
         [](auto& t) {
             t.controller->insertPageLayerAt({0, 0}, rectangle(40.0, 40.0));
             // This is the group that was hidden from the start: its child has to enter the index
             // although it was never inserted by an edit. Hiding {0, 4} below is the opposite
             // case.
             t.setFlags({0, 6}, false, false);
             t.setFlags({0, 2}, false, true);
             t.controller->insertPageLayerAt({0, 7, 0}, rectangle(130.0, 170.0));
             t.controller->insertPageLayerAt({0, 9, 0}, pathAt(280.0, 150.0));
             t.setFlags({0, 4}, true, false);
         }},
        {"pen path moved by an insertion before it",
         [](auto& t) {
             t.snapping.setVertexAxesPath(IndexPath{0, 1});
             (void)t.snapping.query({{0.0, 0.0}}, {}, {}, {});
             // The query above brings the index up to date with the pen path set, so this
             // insertion meets vertex axes that already exist. Afterwards {0, 1} names the new
             // path and the former one stands at {0, 2}; the next step deletes {0, 1}, which
             // brings the former one back to that place.
             t.controller->insertPageLayerAt({0, 1}, pathAt(200.0, 140.0));
         }},
        {"pen path deleted, another path in its place",
         [](auto& t) { t.controller->deletePageLayersAt(paths({{0, 1}, {0, 3}})); }},
        {"a long run of insertions",
         [](auto& t) {
             for (int i = 0; i < 40; ++i) {
                 // The position cycles through 0, 1 and 2, so new layers keep shifting those just
                 // inserted, and 40 edits pile up before the first query.
                 t.controller->insertPageLayerAt({0, static_cast<std::size_t>(i % 3)},
                                                 rectangle(7.0 * i, 190.0 - 3.0 * i, 6.0));
             }
         }},
    };
    for (const Step& step : steps) {
        step.edit(*this);
        expectAsRebuilt(step.name);
        // Later steps would start from an index already known to differ and only repeat the
        // failure.
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Nothing can snap: the edits wait, and switching a kind on again brings the
// index up to date.
TEST_F(SnappingControllerEdits, AQueryWithEveryKindOffLeavesTheIndexBehind) {
    snapping.snapToCanvasEdges = snapping.snapToCanvasCenter = snapping.snapToPathPoints = snapping.snapToGuides =
        snapping.snapToBoundingBoxes = false;
    controller->insertPageLayerAt({0, 0}, rectangle(5.0, 180.0));
    // The size is taken after the insertion and before the query, so an unchanged size shows that
    // the query did not apply the waiting edit. The queried point is close to the new rectangle's
    // corner at (5, 180), yet must come back unchanged.
    const std::size_t before = snapping.boxItems.size();
    const Snapping::SnappingResult result = snapping.query({{6.0, 181.0}}, {}, {}, {});
    EXPECT_EQ(result.point, (Point{{6.0, 181.0}}));
    EXPECT_EQ(result.priority, Snapping::SnappingPriority::None);
    EXPECT_TRUE(snapping.dirty);
    EXPECT_EQ(snapping.boxItems.size(), before);

    // The pixel grid still snaps, from no index.
    snapping.pixelSnappingWidth = 4.0;
    // 6.5 / 4 = 1.625 rounds to 2, giving x = 8. Only the width is set, so y stays 181.
    EXPECT_EQ(snapping.query({{6.5, 181.0}}, {}, {}, {}).point, (Point{{8.0, 181.0}}));
    EXPECT_TRUE(snapping.dirty);
    snapping.pixelSnappingWidth.reset();

    snapping.snapToCanvasEdges = snapping.snapToCanvasCenter = snapping.snapToPathPoints = snapping.snapToGuides =
        snapping.snapToBoundingBoxes = true;
    // The first query in here has to apply the insertion that was left waiting. The pixel width
    // was reset and the switches restored beforehand because the rebuilt index uses its defaults.
    expectAsRebuilt("switched on");
}

} // namespace
