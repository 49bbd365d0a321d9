/*
 * Exercises the snapping controller in three ways: wired to fake controllers, with its public
 * index containers filled by hand, and with one query path compared against another. The fixture
 * builds a small two-page document and places its nodes, and the tests then change document, nodes
 * or message bus and look at what the index holds. The hand-filled tests skip document and bus and
 * check the geometry and priority of a result. The last group answers the same query by the whole
 * walk and through the sorted arrays and demands identical results. Node matrices are written
 * directly, which announces nothing, so an update call, a message or a dirty index has to follow
 * before a query can see them.
 */
#include "TarvoCore/graphics/interaction/SnappingController.hpp"

#include "graphics/interaction/FakeControllers.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace TarvoTest;
using Graphics::Settings::SettingsController;
using Graphics::Snapping::Point;
using Graphics::Snapping::SnappingItem;
using Graphics::Snapping::SnappingItems;
using Graphics::Snapping::SnappingLine;
using Graphics::Snapping::SnappingPriority;
using Graphics::Snapping::SnappingResult;
using Snapping = Graphics::Snapping::SnappingController<Backend, FakeDocumentController>;
using Graphics::Message::ChangeAction;
using Graphics::Message::MessageController;

// Maps the unit square to a w by h rectangle whose first corner is (x, y), turned by angle. Points
// are row vectors: rows 0 and 1 hold the images of the unit axes and row 3 the translation. With
// placed(10, 10, 100, 50) the corner (1, 1) lands on (110, 60). At angle 0 sine and cosine are
// exact, which lets the tests compare coordinates with ==.
Matrix4 placed(double x, double y, double w, double h, double angle = 0.0) {
    const double c = std::cos(angle), s = std::sin(angle);
    Matrix4 m = Matrix4::identity();
    m(0, 0) = w * c;
    m(0, 1) = w * s;
    m(1, 0) = -h * s;
    m(1, 1) = h * c;
    m(3, 0) = x;
    m(3, 1) = y;
    return m;
}

// The path has three on-curve points, (0, 0), (1, 0) and (1, 1), plus the control point (0.5, 1).
// Counts of 3 path points and of 6 vertex axes below come from these three vertices.
Data::PageLayer pathLayer(const std::string& name) {
    Data::PageLayer layer = makeLayer<Data::PagePathShape>(name);
    std::get<Data::PagePathShape>(layer.content).path.unserialise("M 0 0 Q 0.5 1 1 0 L 1 1");
    return layer;
}

// Page 0 holds a rectangle at {0, 0}, a path at {0, 1}, a grid guide at {0, 2} and a group at {0,
// 3} with a rectangle and a path; page 1 holds one rectangle. The tests address layers by these
// index paths, so reordering the document here changes what they check.
class SnappingControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller->messageController = bus;
        controller->document = makeDocument({{makeLayer("R"), pathLayer("P"), makeLayer<Data::PageGridGuide>("Grid"),
                                              makeLayer<Data::PageGroup>("G", {makeLayer("S"), pathLayer("T")})},
                                             {makeLayer("Q")}});
        controller->document.size = {{800.0, 600.0}};
        // The nodes get their matrices before the snapping controller is given the document
        // controller, because the tests expect a filled, up-to-date index as soon as SetUp ends.
        place();
        snapping->setMessageController(bus);
        snapping->setSettingsController(settings);
        snapping->setDocumentController(controller);
    }

    // Rebuilds the nodes from the document and then writes fixed matrices into them, in that order
    // because the matrices belong to the rebuilt nodes. Tests call it again after changing layers;
    // the paths named here must still lead to the same layers, so an insertion has to come after
    // {0, 3}.
    void place() {
        controller->rebuildNodes();
        node({0, 0}).modelMatrix = placed(10, 10, 100, 50);
        node({0, 1}).modelMatrix = placed(0, 0, 10, 10);
        node({0, 2}).modelMatrix = placed(0, 0, 10, 20);
        node({0, 3, 0}).modelMatrix = placed(50, 50, 10, 10);
        node({0, 3, 1}).modelMatrix = placed(50, 50, 10, 10);
    }

    FakeNode& node(const IndexPath& path) {
        // The lookup hands out a const node, and the cast makes it writable for the tests. The
        // result is dereferenced unchecked, so the path must exist in the current tree.
        return *const_cast<FakeNode*>(Graphics::Interaction::nodeAt(*controller, path));
    }
    // Counts the entries stored under exactly this path. Descendants are not included: the group
    // {0, 3} gives 0 while its child {0, 3, 0} gives 6.
    std::size_t count(const Graphics::Snapping::SnappingItems& items, const IndexPath& path) {
        return items.count(path);
    }

    // The snapping controller does not keep the settings or the document controller alive. Tests
    // reset these members to make them expire, which works only while no other strong reference is
    // held.
    std::shared_ptr<MessageController> bus = std::make_shared<MessageController>();
    std::shared_ptr<SettingsController> settings = std::make_shared<SettingsController>();
    std::shared_ptr<FakeDocumentController> controller = std::make_shared<FakeDocumentController>();
    std::shared_ptr<Snapping> snapping = std::make_shared<Snapping>();
};

TEST_F(SnappingControllerTest, WiringIndexesTheCanvasAndTheShownPages) {
    EXPECT_EQ(snapping->canvasEdges.size(), 4u);
    EXPECT_EQ(snapping->canvasAxes.size(), 2u);
    // Edge i starts at corner i, going from (0, 0) to (800, 0), (800, 600) and (0, 600). Both the
    // canvas and the boxes use this order.
    EXPECT_EQ(snapping->canvasEdges[1].point, (Point{{800.0, 0.0}}));
    EXPECT_EQ(snapping->canvasAxes[0].point, (Point{{400.0, 300.0}}));
    EXPECT_EQ(snapping->tolerance, 4.0);
    EXPECT_EQ(snapping->indicatorVelocityLimit, 250.0);

    // A box gives six items, its four edges and its two centre axes.
    EXPECT_EQ(count(snapping->boxItems, {0, 0}), 6u);
    // The separate aligned box exists only for turned layers; for an upright one it would repeat
    // the same lines.
    EXPECT_EQ(count(snapping->alignedBoxItems, {0, 0}), 0u);
    EXPECT_EQ(count(snapping->boxItems, {0, 1}), 6u);
    EXPECT_EQ(snapping->pathPoints.count({0, 1}), 3u); // the quadratic's control is no vertex
    // A grid is stored as two periodic items, one for each direction of its lines, rather than as
    // one item per line.
    EXPECT_EQ(count(snapping->guideItems, {0, 2}), 2u);
    EXPECT_EQ(count(snapping->boxItems, {0, 3, 0}), 6u);
    EXPECT_EQ(count(snapping->boxItems, {0, 3}), 0u); // groups add nothing themselves
    EXPECT_EQ(count(snapping->boxItems, {1, 0}), 6u);
    EXPECT_FALSE(snapping->dirty);
}

TEST_F(SnappingControllerTest, GridGuidePeriodsAndBoxes) {
    const auto range = snapping->guideItems.equal_range({0, 2});
    std::vector<double> periods;
    for (auto it = range.first; it != range.second; ++it) {
        // A missing period turns into -1, so it shows up as a mismatch in the comparison below
        // instead of being read from an empty optional.
        periods.push_back(it->second.period.value_or(-1.0));
    }
    // The cell is 10 wide and 20 high. The first item repeats by the height and the second by the
    // width, and the comparison also fixes that order.
    EXPECT_EQ(periods, (std::vector<double>{20.0, 10.0}));

    // A rotated rectangle adds six aligned-box items, a quarter turn none.
    node({0, 0}).modelMatrix = placed(10, 10, 100, 50, 0.3);
    // Changing the matrix in the node tells nobody, so the subtree is refreshed by hand.
    snapping->updateSubtreeAt({0, 0});
    EXPECT_EQ(count(snapping->boxItems, {0, 0}), 6u);
    EXPECT_EQ(count(snapping->alignedBoxItems, {0, 0}), 6u);
    // The quarter turn is written out with exact zeros. Computed from the cosine of a rounded pi/2
    // it would keep a tiny residue in the entries that should be zero.
    Matrix4 quarter = Matrix4::identity();
    quarter(0, 0) = 0.0;
    quarter(0, 1) = 100.0;
    quarter(1, 0) = -50.0;
    quarter(1, 1) = 0.0;
    node({0, 0}).modelMatrix = quarter;
    snapping->updateSubtreeAt({0, 0});
    EXPECT_EQ(count(snapping->alignedBoxItems, {0, 0}), 0u);

    // The box of the unit square: edges then axes, with their anchors.
    const auto first = snapping->boxItems.find({0, 1});
    EXPECT_EQ(first->second.point, (Point{{0.0, 0.0}}));
    // An edge carries its start, its midpoint and its end as anchors, here 0, 5 and 10 along x.
    EXPECT_EQ(first->second.anchors, (std::vector<Point>{{{0.0, 0.0}}, {{5.0, 0.0}}, {{10.0, 0.0}}}));
}

TEST_F(SnappingControllerTest, HiddenAndLockedLayers) {
    controller->document.pageLayerAt({0, 3})->hidden = true;
    controller->document.pageLayerAt({0, 0})->locked = true;
    controller->document.pageLayerAt({0, 2})->locked = true;
    // The nodes are rebuilt after the flags are set, so that the rebuilt tree reflects the hidden
    // group before the index is updated.
    place();
    snapping->setVertexAxesPath(IndexPath{0, 1});
    controller->document.pageLayerAt({0, 1})->locked = true;
    snapping->updateNodes();
    EXPECT_EQ(count(snapping->boxItems, {0, 0}), 0u);
    EXPECT_EQ(count(snapping->guideItems, {0, 2}), 2u);    // a locked guide still counts
    EXPECT_EQ(count(snapping->boxItems, {0, 3, 0}), 0u);   // below a hidden group
    EXPECT_EQ(snapping->pathPoints.count({0, 1}), 0u);     // locked: no path points
    // Three vertices with one axis along x and one along y each make six items.
    EXPECT_EQ(count(snapping->vertexAxisItems, {0, 1}), 6u); // but its vertex axes

    // A locked group passes its lock down.
    controller->document.pageLayerAt({0, 3})->hidden = false;
    controller->document.pageLayerAt({0, 3})->locked = true;
    place();
    snapping->updateSubtreeAt({0, 3, 1});
    EXPECT_EQ(snapping->pathPoints.count({0, 3, 1}), 0u);
    // The nodes are not rebuilt between this change and the update, so a changed lock on a parent
    // has to be noticed by updateSubtreeAt itself.
    controller->document.pageLayerAt({0, 3})->locked = false;
    snapping->updateSubtreeAt({0, 3, 1});
    EXPECT_EQ(snapping->pathPoints.count({0, 3, 1}), 3u);
}

TEST_F(SnappingControllerTest, AnIncludedDocumentsGuidesAreBoundedByTheirClipPlanes) {
    controller->document.pageLayerAt({0, 0})->content = Data::PageTarvoInclude{};
    place();
    // The matrix takes the unit segment from (100, 0) to (140, 0). The resulting item is expected
    // at its midpoint (120, 0), with the full length (40, 0) as direction.
    FakeIncludedGuide line{.kind = 0, .matrix = placed(100, 0, 40, 0),
                           .halfPlanes = {{.point = {{100.0, 0.0}}, .normal = {{1.0, 0.0}}}}};
    FakeIncludedGuide rectangle{.kind = 1, .matrix = placed(100, 100, 20, 10)};
    FakeIncludedGuide grid{.kind = 2, .matrix = placed(0, 0, 10, 20),
                           .halfPlanes = {{.point = {{0.0, 0.0}}, .normal = {{0.0, 1.0}}},
                                          {.point = {{0.0, 50.0}}, .normal = {{0.0, -1.0}}}}};
    // A kind that the index does not know adds no items; the total of nine below would give it
    // away.
    FakeIncludedGuide unknown{.kind = 7};
    // The reference is bound to the pointer stored in the node, so later changes through
    // attachment are changes to what the node carries.
    auto& attachment = node({0, 0}).attachment = std::make_shared<FakeAttachment>();
    attachment->include.emplace().includedGuides = {line, rectangle, grid, unknown};
    controller->document.pageLayerAt({0, 0})->locked = true; // guides count even when locked
    snapping->updateSubtreeAt({0, 0});

    const auto [begin, end] = snapping->guideItems.equal_range({0, 0});
    std::vector<SnappingItem> items;
    for (auto it = begin; it != end; ++it) {
        items.push_back(it->second);
    }
    // The line gives item 0, the rectangle items 1 to 6 and the grid items 7 and 8. The assertion
    // stops the test before the fixed positions below could run past the end.
    ASSERT_EQ(items.size(), 1u + 6u + 2u);
    EXPECT_EQ(items[0].point, (Point{{120.0, 0.0}}));
    EXPECT_EQ(items[0].direction, (Point{{40.0, 0.0}}));
    ASSERT_EQ(items[0].bounds.size(), 1u);
    EXPECT_EQ(items[0].bounds[0].normal, (Point{{1.0, 0.0}}));
    EXPECT_EQ(items[1].point, (Point{{100.0, 100.0}}));
    EXPECT_TRUE(items[1].bounds.empty());
    EXPECT_EQ(items[7].period, 20.0);
    EXPECT_EQ(items[8].period, 10.0);
    // The two half planes keep the strip between y = 0 and y = 50, and each grid item carries
    // both.
    EXPECT_EQ(items[8].bounds.size(), 2u);
    // The layer is locked, so its own box stays out although its included guides are in.
    EXPECT_EQ(count(snapping->boxItems, {0, 0}), 0u);

    // Without an include instance the attachment adds nothing.
    attachment->include.reset();
    snapping->updateSubtreeAt({0, 0});
    EXPECT_EQ(count(snapping->guideItems, {0, 0}), 0u);
}

TEST_F(SnappingControllerTest, StructuralEditsDeferARebuild) {
    // An insertion at the front shifts the paths of the layers behind it, so the stored keys no
    // longer name the right layers. Updating one subtree cannot repair that, hence the dirty flag
    // and a full rebuild later.
    controller->insertPageLayerAt({0, 0}, makeLayer("N"));
    EXPECT_TRUE(snapping->dirty);
    const std::size_t before = snapping->boxItems.size();
    // A single update would work on outdated keys, and the pending rebuild picks up the change
    // anyway.
    controller->modifyPageLayerAt({0, 1}, "renamed"); // while dirty: nothing happens
    EXPECT_EQ(snapping->boxItems.size(), before);
    snapping->updateNodes();
    EXPECT_FALSE(snapping->dirty);

    // A subtree of a page that is not shown is only erased.
    controller->shownPagePaths = IndexPathList{{0}};
    snapping->updateSubtreeAt({1, 0});
    EXPECT_EQ(count(snapping->boxItems, {1, 0}), 0u);

    // The same vertex-axes path twice marks the index dirty once.
    snapping->setVertexAxesPath(IndexPath{0, 2});
    EXPECT_TRUE(snapping->dirty);
    // Clears the flag, since otherwise the next check could not tell whether the repeated path had
    // set it again.
    snapping->updateNodes();
    snapping->setVertexAxesPath(IndexPath{0, 2});
    EXPECT_FALSE(snapping->dirty);
    snapping->setVertexAxesPath(std::nullopt);
    EXPECT_TRUE(snapping->dirty);
}

// The tolerance is radius times HUD scale over the size of the zoom, and the velocity limit is 250
// times HUD scale over the same. For radius 10, scale 2 and zoom 1 that is 20 and 500. A zoom of
// -4 counts as 4, giving 1 and 62.5. The chosen numbers divide exactly in binary, so == is sound.
TEST_F(SnappingControllerTest, MetricsFollowZoomAndHudScale) {
    struct Case {
        double zoom, hudScale, radius;
        double tolerance, limit;
    };
    // Zoom 0 allows no division: the tolerance falls to 1/32 and the limit to 0, which means no
    // limit at all.
    for (const Case& c : {Case{1, 1, 4, 4, 250}, Case{2, 1, 4, 2, 125}, Case{1, 2, 10, 20, 500},
                          Case{0, 1, 4, 1.0 / 32.0, 0}, Case{-4, 1, 4, 1, 62.5}}) {
        settings->setSnappingRadius(c.radius);
        bus->navigationChanged({{0, 0, 0}}, {{c.zoom, c.zoom, 1}});
        bus->hudScaleChanged(c.hudScale);
        EXPECT_EQ(snapping->tolerance, c.tolerance) << c.zoom;
        EXPECT_EQ(snapping->indicatorVelocityLimit, c.limit) << c.zoom;
    }
    // A scale that is not a number must not reach the metrics, because comparisons against NaN are
    // false and no distance would ever count as within tolerance. The same values as for zoom 0
    // are expected.
    bus->hudScaleChanged(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(snapping->tolerance, 1.0 / 32.0);
    EXPECT_EQ(snapping->indicatorVelocityLimit, 0.0);

    // The settings are held weakly, and updateMetrics insists on them: turning the expired weak
    // pointer into a shared one throws.
    settings.reset();
    EXPECT_THROW(snapping->updateMetrics(), std::bad_weak_ptr);
}

TEST_F(SnappingControllerTest, ADocumentReplacementRebuildsEverything) {
    Data::Document replacement = makeDocument({{makeLayer("only")}});
    replacement.size = {{100.0, 50.0}};
    controller->setDocument(std::move(replacement));
    // Corner 2 lies opposite the origin, so it equals the new document size.
    EXPECT_EQ(snapping->canvasEdges[2].point, (Point{{100.0, 50.0}}));
    // Six items for the one rectangle show that nothing of the earlier document is left.
    EXPECT_EQ(snapping->boxItems.size(), 6u);
    // The message alone carries the new size; the document itself still says 100 by 50. The canvas
    // centre therefore follows the message.
    bus->documentSizeChanged({{10.0, 10.0}});
    EXPECT_EQ(snapping->canvasAxes[0].point, (Point{{5.0, 5.0}}));

    // After unsubscribing, nothing arrives.
    snapping->unsubscribeMessageController();
    bus->documentSizeChanged({{20.0, 20.0}});
    EXPECT_EQ(snapping->canvasAxes[0].point, (Point{{5.0, 5.0}}));

    // A dead document controller leaves an empty index.
    controller.reset();
    // Unlike updateMetrics with its settings, this call accepts an expired controller: it empties
    // the index and does not throw.
    snapping->updateNodes();
    EXPECT_TRUE(snapping->boxItems.empty());
}

// Of the six paths, {0, 2}, {0, 2, 0} and {0, 2, 5, 1} go, and {0, 1}, {0, 3} and {1} remain. The
// empty path is a prefix of each path, so erasing below it clears the container.
TEST_F(SnappingControllerTest, EraseSubtreeTakesThePathAndWhatLiesInside) {
    Graphics::Snapping::SnappingPoints points;
    for (const IndexPath& path : {IndexPath{0, 1}, IndexPath{0, 2}, IndexPath{0, 2, 0}, IndexPath{0, 2, 5, 1},
                                  IndexPath{0, 3}, IndexPath{1}}) {
        points.emplace(path, Point{});
    }
    Graphics::Snapping::Detail::eraseSubtree(points, IndexPath{0, 2});
    EXPECT_EQ(points.size(), 3u);
    EXPECT_EQ(points.count({0, 3}), 1u);
    Graphics::Snapping::Detail::eraseSubtree(points, IndexPath{});
    EXPECT_TRUE(points.empty());
}

TEST_F(SnappingControllerTest, AQueryRebuildsADirtyIndexAndSkipsExcludedPathPoints) {
    // The new layer goes behind the existing four, which keeps the paths used by place() valid.
    controller->insertPageLayerAt({0, 4}, makeLayer("N"));
    place();
    // Without this the later check that the query cleared the flag would prove nothing.
    ASSERT_TRUE(snapping->dirty);
    // The path at (0, 1) has the vertex (10, 10), where the grid guide's line
    // x = 10 also crosses the top edge of the rectangle at (0, 0).
    const Point near{{10.5, 9.0}};
    SnappingResult result = snapping->query(near, {}, {}, {});
    EXPECT_FALSE(snapping->dirty);
    // The vertex is about 1.12 away from the query point, well inside the tolerance of 4.
    EXPECT_EQ(result.point, (Point{{10.0, 10.0}}));
    EXPECT_EQ(result.priority, SnappingPriority::PathPoint);

    // Leaving out {0, 1} removes the vertex. The same point is still found where the guide crosses
    // the rectangle's edge, so only the priority reveals the difference.
    result = snapping->query(near, {}, IndexPathList{{0, 1}}, {});
    EXPECT_EQ(result.point, (Point{{10.0, 10.0}}));
    EXPECT_EQ(result.priority, SnappingPriority::Guide);

    // A nearer extra point wins among the path points.
    const std::array<Point, 1> extra{Point{{11.0, 9.0}}};
    // The extra point is 0.5 away and the vertex about 1.12. Both rank as path points, so distance
    // decides.
    EXPECT_EQ(snapping->snapAt(near, {}, {}, extra), (Point{{11.0, 9.0}}));
}

// Queries over an index filled by hand, without a document controller.
class SnappingQueries : public ::testing::Test {
protected:
    // Stores the six items of a box under one key, edges before axes as the controller does. The
    // corners must go around the box, since each edge runs from one corner to the next. The item
    // order shows in the order of a result's lines and anchors.
    static void addBox(SnappingItems& items, const IndexPath& key, std::array<Point, 4> corners) {
        auto [edges, axes] = Graphics::Snapping::Detail::snappingBox(corners);
        for (const auto* list : {&edges, &axes}) {
            for (const SnappingItem& item : *list) {
                items.emplace(key, item);
            }
        }
    }
    static void expectLines(const std::vector<SnappingLine>& lines, const std::vector<SnappingLine>& expected) {
        // A failed assertion leaves only this helper, not the calling test, but it does keep the
        // loop from indexing past the shorter list.
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].point, expected[i].point) << i;
            EXPECT_EQ(lines[i].direction, expected[i].direction) << i;
        }
    }
    // Leaves an indicator from an earlier query in place, so that a test can see whether the next
    // query clears it.
    void storeSomeIndicator() {
        snapping.indicatorResult = SnappingResult{.point = {{1.0, 1.0}}, .priority = SnappingPriority::Guide};
    }

    // Has no document controller and is not marked dirty, so a query uses the entries put in by
    // hand instead of replacing them with a rebuild.
    Snapping snapping;
};

TEST_F(SnappingQueries, PriorityDecidesBeforeDistance) {
    snapping.updateCanvas({{800.0, 600.0}});
    snapping.guideItems.emplace(IndexPath{0, 0}, SnappingItem{.point = {{5.0, 0.0}}, .direction = {{0.0, 1.0}}});
    // 3 from the left canvas edge, 2 from the guide.
    const SnappingResult result = snapping.query({{3.0, 100.0}}, {}, {}, {});
    // Both lines are within reach. The guide is nearer by one unit, yet the canvas edge ranks
    // higher and wins.
    EXPECT_EQ(result.point, (Point{{0.0, 100.0}}));
    EXPECT_EQ(result.target, (Point{{0.0, 100.0}}));
    EXPECT_EQ(result.priority, SnappingPriority::CanvasEdge);
    // A line is given by its item's point and half its length: the left edge starts at (0, 600),
    // and adding (0, -300) leads to its midpoint.
    expectLines(result.lines, {{.point = {{0.0, 600.0}}, .direction = {{0.0, -300.0}}}});
    // The snapped point, then the canvas corners and the edge's midpoint on that line.
    EXPECT_EQ(result.anchors,
              (std::vector<Point>{{{0.0, 100.0}}, {{0.0, 0.0}}, {{0.0, 600.0}}, {{0.0, 300.0}}}));
    ASSERT_TRUE(snapping.indicatorResult);
    EXPECT_EQ(snapping.indicatorResult->point, (Point{{0.0, 100.0}}));
    EXPECT_EQ(snapping.indicatorResult->anchors.size(), 4u);
}

TEST_F(SnappingQueries, AGuideCrossingABoxEdge) {
    snapping.guideItems.emplace(IndexPath{0, 0}, SnappingItem{.point = {{0.0, 30.0}}, .direction = {{1.0, 0.0}}});
    addBox(snapping.boxItems, {0, 1}, {Point{{100.0, 0.0}}, Point{{200.0, 0.0}}, Point{{200.0, 100.0}}, Point{{100.0, 100.0}}});
    const SnappingResult result = snapping.query({{102.0, 31.0}}, {}, {}, {});
    // The guide alone is 1 away and the edge 2, while their crossing is about 2.24 away. The
    // crossing still wins because it satisfies both lines at once.
    EXPECT_EQ(result.point, (Point{{100.0, 30.0}}));
    EXPECT_EQ(result.priority, SnappingPriority::Guide);
    expectLines(result.lines, {{.point = {{0.0, 30.0}}, .direction = {{1.0, 0.0}}},
                               {.point = {{100.0, 100.0}}, .direction = {{0.0, -50.0}}}});
    EXPECT_EQ(result.anchors,
              (std::vector<Point>{{{100.0, 30.0}}, {{100.0, 0.0}}, {{100.0, 100.0}}, {{100.0, 50.0}}}));
}

TEST_F(SnappingQueries, AnAnchorBeatsACloserProjection) {
    snapping.guideItems.emplace(IndexPath{0},
                                SnappingItem{.point = {}, .direction = {{1.0, 0.0}}, .anchors = {{{10.0, 0.0}}}});
    const SnappingResult result = snapping.query({{7.0, 1.0}}, {}, {}, {});
    // The projection (7, 0) is only 1 away and the anchor about 3.16, but an anchor within reach
    // is preferred to a plain point on the line.
    EXPECT_EQ(result.point, (Point{{10.0, 0.0}}));
    EXPECT_EQ(result.priority, SnappingPriority::Guide);
}

TEST_F(SnappingQueries, WithEverySwitchOffOnlyThePixelGridSnaps) {
    snapping.updateCanvas({{800.0, 600.0}});
    addBox(snapping.boxItems, {0, 0}, {Point{{10.0, 0.0}}, Point{{20.0, 0.0}}, Point{{20.0, 10.0}}, Point{{10.0, 10.0}}});
    snapping.snapToCanvasEdges = snapping.snapToCanvasCenter = snapping.snapToPathPoints = snapping.snapToGuides =
        snapping.snapToBoundingBoxes = false;
    snapping.pixelSnappingWidth = 10.0;
    snapping.pixelSnappingHeight = 4.0;
    storeSomeIndicator();
    const SnappingResult result = snapping.query({{14.0, 7.0}}, {}, {}, {});
    // Each coordinate is rounded to its own step: 14 / 10 = 1.4 gives 1 step, so 10, and 7 / 4 =
    // 1.75 gives 2 steps, so 8.
    EXPECT_EQ(result.point, (Point{{10.0, 8.0}}));
    EXPECT_EQ(result.target, (Point{{10.0, 8.0}}));
    // Pixel snapping sets a target but has no priority and shows no indicator, so the stored one
    // has to go. The target is what separates this from a query that found nothing.
    EXPECT_EQ(result.priority, SnappingPriority::None);
    EXPECT_FALSE(snapping.indicatorResult);
}

TEST_F(SnappingQueries, NothingToSnapToGivesThePointBack) {
    struct Case {
        const char* name;
        bool expiredDocument;
        bool switchesOff;
    };
    for (const Case& c : {Case{"empty index", false, false}, Case{"expired document controller", true, false},
                          Case{"every switch off", false, true}}) {
        Snapping local;
        if (c.expiredDocument) {
            // The controller dies right after being assigned. Together with the dirty flag this
            // makes the query attempt a rebuild that has no document to read.
            auto gone = std::make_shared<FakeDocumentController>();
            local.documentController = gone;
            gone.reset();
            local.dirty = true;
        }
        if (c.switchesOff) {
            local.updateCanvas({{800.0, 600.0}});
            local.snapToCanvasEdges = local.snapToCanvasCenter = local.snapToPathPoints = local.snapToGuides =
                local.snapToBoundingBoxes = false;
        }
        // A leftover indicator would keep showing a snap that no longer exists, so a query without
        // a result has to clear it.
        local.indicatorResult = SnappingResult{.priority = SnappingPriority::Guide};
        // This point is 1 away from the query, which itself lies exactly on the left canvas edge.
        // Extra points count as path points, so with the switches off neither of them may attract.
        const std::array<Point, 1> extra{Point{{1.0, 100.0}}};
        const SnappingResult result = local.query({{0.0, 100.0}}, {}, {}, c.switchesOff ? extra : std::span<const Point>{});
        EXPECT_EQ(result.point, (Point{{0.0, 100.0}})) << c.name;
        EXPECT_FALSE(result.target) << c.name;
        EXPECT_EQ(result.priority, SnappingPriority::None) << c.name;
        EXPECT_TRUE(result.lines.empty() && result.anchors.empty()) << c.name;
        EXPECT_FALSE(local.indicatorResult) << c.name;
    }
}

TEST_F(SnappingQueries, TheWinningMovingPointsDisplacementMovesTheQueryPoint) {
    snapping.updateCanvas({{800.0, 600.0}});
    const Point a{{3.0, 200.0}};   // 3 from the left edge
    const Point b{{100.0, 2.0}};   // 2 from the top edge
    const Point c{{200.0, 2.0}};   // as near as b
    struct Case {
        std::vector<Point> moving;
        Point target;
    };
    // Points b and c are equally near, and the one listed first wins, which is why swapping them
    // changes the target.
    for (const Case& k : {Case{{a, b, c}, {{100.0, 0.0}}}, Case{{a, c, b}, {{200.0, 0.0}}}}) {
        const SnappingResult result = snapping.query({{10.0, 10.0}}, k.moving, {}, {});
        // The winner moves by (0, -2) from (100, 2) to (100, 0), and the same shift takes the
        // query point from (10, 10) to (10, 8). The target is where the moving point lands, not
        // the result point.
        EXPECT_EQ(result.point, (Point{{10.0, 8.0}}));
        EXPECT_EQ(result.target, k.target);
        EXPECT_EQ(result.priority, SnappingPriority::CanvasEdge);
    }
}

TEST_F(SnappingQueries, AnExcludedGroupHidesItsDescendantsAndTheirAnchors) {
    snapping.guideItems.emplace(IndexPath{0, 1}, SnappingItem{.point = {}, .direction = {{1.0, 0.0}}});
    addBox(snapping.boxItems, {0, 3, 0}, {Point{{100.0, 0.0}}, Point{{200.0, 0.0}}, Point{{200.0, 100.0}}, Point{{100.0, 100.0}}});
    addBox(snapping.boxItems, {0, 4}, {Point{{300.0, 0.0}}, Point{{400.0, 0.0}}, Point{{400.0, 50.0}}, Point{{300.0, 50.0}}});
    const Point query{{150.0, 2.0}};

    // Included: the guide crosses the box's vertical centre line at (150, 0).
    SnappingResult result = snapping.query(query, {}, {}, {});
    EXPECT_EQ(result.point, (Point{{150.0, 0.0}}));
    EXPECT_EQ(result.priority, SnappingPriority::Guide);
    // Lines that coincide with a winning line are reported too: the top edges of both boxes lie on
    // the guide's y = 0, even though the second box is far from the query.
    expectLines(result.lines, {{.point = {}, .direction = {{1.0, 0.0}}},
                               {.point = {{100.0, 0.0}}, .direction = {{50.0, 0.0}}},
                               {.point = {{150.0, 50.0}}, .direction = {{0.0, 50.0}}},
                               {.point = {{300.0, 0.0}}, .direction = {{50.0, 0.0}}}});
    // The snapped point comes first and is not repeated, although it is also the midpoint of the
    // first box's top edge and an end of its vertical axis.
    EXPECT_EQ(result.anchors, (std::vector<Point>{{{150.0, 0.0}}, {{100.0, 0.0}}, {{200.0, 0.0}}, {{150.0, 100.0}},
                                                  {{150.0, 50.0}}, {{300.0, 0.0}}, {{350.0, 0.0}}, {{400.0, 0.0}}}));

    // Excluded (twice, and below itself): only the guide's projection is left.
    result = snapping.query(query, {}, IndexPathList{{0, 3, 0}, {0, 3}, {0, 3}}, {});
    EXPECT_EQ(result.point, (Point{{150.0, 0.0}}));
    expectLines(result.lines, {{.point = {}, .direction = {{1.0, 0.0}}},
                               {.point = {{300.0, 0.0}}, .direction = {{50.0, 0.0}}}});
    EXPECT_EQ(result.anchors, (std::vector<Point>{{{150.0, 0.0}}, {{300.0, 0.0}}, {{350.0, 0.0}}, {{400.0, 0.0}}}));
}

// The speed is distance over elapsed time, and the indicator is dropped when it exceeds the limit.
// Ten units in 10 ms are 1,000 units a second, above 500. Intervals below one millisecond or
// negative ones give no usable speed and leave the indicator alone, although 10 units in 900
// microseconds would be far over the limit.
TEST_F(SnappingQueries, TheIndicatorVelocityLimit) {
    using std::chrono::microseconds;
    struct Case {
        double limit;
        double distance;
        microseconds apart;
        bool cleared;
    };
    const Case cases[] = {
        {500.0, 10.0, microseconds{10'000}, true},  // 1,000 units a second
        {500.0, 4.0, microseconds{10'000}, false},  // 400
        {0.0, 10.0, microseconds{10'000}, false},   // no limit
        {500.0, 10.0, microseconds{900}, false},    // under a millisecond
        {500.0, 10.0, microseconds{1'000}, true},
        {500.0, 10.0, microseconds{-5'000}, false}, // a clock going back
    };
    // Starting an hour after the epoch leaves room for the step backwards in time.
    const Snapping::Clock::time_point start = Snapping::Clock::time_point{} + std::chrono::hours{1};
    for (const Case& c : cases) {
        Snapping local;
        local.indicatorVelocityLimit = c.limit;
        local.indicatorResult = SnappingResult{};
        // There is no earlier time to measure from, so even a distance of 100 clears nothing.
        local.limitIndicatorVelocity(100.0, start); // the first call only starts the clock
        ASSERT_TRUE(local.velocityState);
        EXPECT_TRUE(local.indicatorResult);
        // This method keeps only the time. The last point is recorded by snapAt, as the next test
        // shows.
        EXPECT_FALSE(local.velocityState->lastPoint);
        local.limitIndicatorVelocity(c.distance, start + c.apart);
        EXPECT_EQ(!local.indicatorResult, c.cleared) << c.apart.count();
        // The time advances even when the interval was not judged, so the next speed is measured
        // from the latest call.
        EXPECT_EQ(local.velocityState->lastTime, start + c.apart);
    }
}

TEST_F(SnappingQueries, SnapsMeasureTheirSpeedFromThePreviousQueryPoint) {
    snapping.updateCanvas({{20000.0, 20000.0}});
    snapping.indicatorVelocityLimit = 500.0;
    EXPECT_EQ(snapping.snapAt(Point{{2.0, 5000.0}}, {}, {}, {}), (Point{{0.0, 5000.0}}));
    EXPECT_TRUE(snapping.indicatorResult);
    EXPECT_EQ(snapping.velocityState->lastPoint, (Point{{2.0, 5000.0}}));

    // 10,000 units in about 10 ms: it still snaps, but shows no indicator.
    snapping.velocityState->lastTime -= std::chrono::milliseconds{10};
    EXPECT_EQ(snapping.snapAt(Point{{2.0, 15000.0}}, {}, {}, {}), (Point{{0.0, 15000.0}}));
    EXPECT_FALSE(snapping.indicatorResult);
    // The query point is remembered, not the snapped one, so the speed follows the pointer and not
    // the jumps caused by snapping.
    EXPECT_EQ(snapping.velocityState->lastPoint, (Point{{2.0, 15000.0}}));

    // One unit in an hour shows it again; the three-component form keeps z.
    snapping.velocityState->lastTime -= std::chrono::hours{1};
    using Vector3 = Snapping::Vector3;
    EXPECT_EQ(snapping.snapAt(Vector3{{2.0, 15001.0, 7.0}}, IndexPathList{}), (Vector3{{0.0, 15001.0, 7.0}}));
    ASSERT_TRUE(snapping.indicatorResult);
    EXPECT_EQ(snapping.indicatorResult->point, (Point{{0.0, 15001.0}}));
}

// ---- The sorted arrays against the whole walk ------------------------------------

// A fixed linear congruential sequence, the same on every platform.
struct Sequence {
    // Each sequence starts from the same state, so a failing query number can be reproduced by
    // running the test again.
    std::uint64_t state = 0x5eed;
    double next() {
        // The arithmetic is unsigned and wraps modulo 2^64 by definition, which the generator
        // relies on.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the upper 53 bits, as many as a double holds exactly, and scales them into the
        // range from 0 up to but not including 1.
        return static_cast<double>(state >> 11) * 0x1p-53;
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() * static_cast<double>(n)) % n; }
    // A coordinate on a half-unit lattice, so that many lines and anchors coincide.
    double lattice(double extent) { return std::floor(next() * extent * 2.0) / 2.0; }
};

// Queries the same snapping controller by the whole walk and through the
// sorted arrays, and expects the same result and indicator.
void expectSameAsScan(Snapping& snapping, const Point& q, std::span<const Point> moving, const IndexPathList& excluded,
                      std::span<const Point> extra, const std::string& what) {
    // The whole walk runs first and serves as the reference. The flag is off again afterwards, so
    // callers that want the whole walk must set it themselves.
    snapping.scanWholeIndex = true;
    const SnappingResult full = snapping.query(q, moving, excluded, extra);
    // Read before the second query, which overwrites the stored indicator.
    const bool fullIndicator = snapping.indicatorResult.has_value();
    snapping.scanWholeIndex = false;
    const SnappingResult fast = snapping.query(q, moving, excluded, extra);
    // The comparisons are exact, without a tolerance, and cover the order of anchors and lines.
    // Ties must therefore be resolved the same way on both paths.
    EXPECT_EQ(fast.point, full.point) << what;
    EXPECT_EQ(fast.target, full.target) << what;
    EXPECT_EQ(fast.priority, full.priority) << what;
    EXPECT_EQ(fast.anchors, full.anchors) << what;
    ASSERT_EQ(fast.lines.size(), full.lines.size()) << what;
    for (std::size_t i = 0; i < full.lines.size(); ++i) {
        EXPECT_EQ(fast.lines[i].point, full.lines[i].point) << what << " line " << i;
        EXPECT_EQ(fast.lines[i].direction, full.lines[i].direction) << what << " line " << i;
    }
    EXPECT_EQ(snapping.indicatorResult.has_value(), fullIndicator) << what;
}

// A random index of boxes (some turned, some repeated under other keys, some
// in groups), line guides along x, along y and turned, guide grids, clipped
// guides, path points and vertex axes, on a lattice that makes ties common.
void fillRandomIndex(Snapping& snapping, Sequence& random) {
    snapping.updateCanvas({{200.0, 150.0}});
    const auto addBox = [&](SnappingItems& items, const IndexPath& key, const std::array<Point, 4>& corners) {
        auto [edges, axes] = Graphics::Snapping::Detail::snappingBox(corners);
        for (const auto* list : {&edges, &axes}) {
            for (const SnappingItem& item : *list) {
                items.emplace(key, item);
            }
        }
    };
    // Boxes, groups, guides, vertex axes and repeated boxes use separate ranges of the second
    // index, so an exclusion list can aim at one kind.
    for (std::size_t i = 0; i < 120; ++i) {
        // Every third layer lies in one of four groups.
        const IndexPath key = i % 3 == 0 ? IndexPath{0, 200 + i % 4, i} : IndexPath{0, i};
        const Point o{{random.lattice(200.0), random.lattice(150.0)}};
        // Adding 2 keeps both sides away from zero, so no box collapses into a line or a point.
        const double w = 2.0 + random.lattice(20.0), h = 2.0 + random.lattice(20.0);
        const double angle = i % 7 == 0 ? 0.25 * static_cast<double>(1 + i % 3) : 0.0;
        const Point u{{w * std::cos(angle), w * std::sin(angle)}};
        const Point v{{-h * std::sin(angle), h * std::cos(angle)}};
        const std::array<Point, 4> corners{o, o + u, o + u + v, o + v};
        addBox(snapping.boxItems, key, corners);
        if (i % 11 == 0) {
            // An identical box under another key produces exact ties, and one copy can remain when
            // the other is excluded.
            addBox(snapping.boxItems, IndexPath{0, 500 + i}, corners); // the same box again
        }
        if (angle != 0.0) {
            // The aligned box spans the smallest and largest coordinates of the turned corners. It
            // is added only for turned boxes, as the controller does for its layers.
            Point lo = o, hi = o;
            for (const Point& c : corners) {
                lo = Foundation::Math::Vector::min(lo, c);
                hi = Foundation::Math::Vector::max(hi, c);
            }
            addBox(snapping.alignedBoxItems, key, {lo, Point{{hi[0], lo[1]}}, hi, Point{{lo[0], hi[1]}}});
        }
        if (i % 4 == 1) {
            for (int k = 0; k < 3; ++k) {
                snapping.pathPoints.emplace(key, Point{{random.lattice(200.0), random.lattice(150.0)}});
            }
        }
    }
    for (std::size_t i = 0; i < 30; ++i) {
        const IndexPath key{0, 300 + i};
        const Point at{{random.lattice(200.0), random.lattice(150.0)}};
        switch (i % 6) {
        case 0:
            snapping.guideItems.emplace(key, SnappingItem{.point = at, .direction = {{1.0, 0.0}}, .anchors = {at}});
            break;
        case 1:
            // The direction is neither of unit length nor positive, so neither may be taken for
            // granted when lines are sorted or projected onto.
            snapping.guideItems.emplace(key, SnappingItem{.point = at, .direction = {{0.0, -2.0}}});
            break;
        case 2:
            snapping.guideItems.emplace(key, SnappingItem{.point = at, .direction = {{3.0, 1.0}}, .anchors = {at}});
            break;
        case 3:
            // A periodic guide stands for endlessly many parallel lines, 7.5 apart, so it cannot
            // be looked up by one position.
            snapping.guideItems.emplace(key, SnappingItem{.point = at, .direction = {{1.0, 0.0}}, .period = 7.5});
            break;
        case 4:
            // Clipped to the right of x = at.x.
            snapping.guideItems.emplace(
                key, SnappingItem{.point = at,
                                  .direction = {{0.0, 1.0}},
                                  .anchors = {at, at + Point{{0.0, 5.0}}},
                                  .bounds = {Graphics::Snapping::ClipPlane{.point = at, .normal = {{1.0, 0.0}}}}});
            // The guide runs exactly along the border of its own clip plane, where the signed
            // distance is 0, so both paths must agree on whether the border is inside.
            break;
        default:
            // With a zero direction there is no line to project onto, and both paths have to
            // handle that alike.
            snapping.guideItems.emplace(key, SnappingItem{.point = at, .direction = {}}); // degenerate
            break;
        }
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const Point v{{random.lattice(200.0), random.lattice(150.0)}};
        // The eight items share one key, so excluding {0, 400} removes them together.
        snapping.vertexAxisItems.emplace(IndexPath{0, 400},
                                         SnappingItem{.point = v, .direction = {{1.0, 0.0}}, .anchors = {v}});
        snapping.vertexAxisItems.emplace(IndexPath{0, 400},
                                         SnappingItem{.point = v, .direction = {{0.0, 1.0}}, .anchors = {v}});
    }
}

TEST(SnappingLookupQueries, RandomIndexesAnswerAsTheWholeWalk) {
    Sequence random;
    Snapping snapping;
    fillRandomIndex(snapping, random);
    // The lists cover a whole group, a group with a single layer, the entire page, guides with
    // vertex axes, and a child named before its own group. With {0} excluded, none of the stored
    // layer entries remain, just canvas, pixel grid and extra points.
    const std::vector<IndexPathList> exclusions{
        {}, {{0, 200}}, {{0, 201}, {0, 5}}, {{0}}, {{0, 300}, {0, 302}, {0, 400}}, {{0, 200, 0}, {0, 200}}};
    std::size_t snapped = 0;
    for (std::size_t k = 0; k < 600; ++k) {
        const Point q{{random.next() * 200.0, random.next() * 150.0}};
        // Some queries land exactly on the lattice, where ties are common.
        const Point p = k % 5 == 0 ? Point{{std::round(q[0]), std::round(q[1])}} : q;
        // The settings change at different intervals, so they meet in many combinations. At k = 0
        // they coincide: guides, boxes, path points and canvas edges are off while the canvas
        // centre stays on.
        snapping.tolerance = k % 3 == 0 ? 1.5 : 4.0;
        snapping.snapToGuides = k % 13 != 0;
        snapping.snapToBoundingBoxes = k % 17 != 0;
        snapping.snapToPathPoints = k % 19 != 0;
        snapping.snapToCanvasEdges = k % 23 != 0;
        if (k % 29 == 0) {
            snapping.pixelSnappingWidth = 2.0;
            snapping.pixelSnappingHeight = 0.5;
        } else {
            // The same controller serves the whole loop, so the steps of an earlier round must be
            // removed explicitly.
            snapping.pixelSnappingWidth.reset();
            snapping.pixelSnappingHeight.reset();
        }
        const IndexPathList& excluded = exclusions[k % exclusions.size()];
        const std::array<Point, 3> moving{p, p + Point{{12.5, 0.0}}, p + Point{{0.0, 7.0}}};
        // Rounding moves each coordinate by at most 0.5, so the extra point is within about 0.71
        // of the query and inside both tolerances.
        const std::array<Point, 1> extra{Point{{std::round(p[0]), std::round(p[1])}}};
        const std::span<const Point> movingPoints = k % 4 == 0 ? std::span<const Point>(moving) : std::span<const Point>{};
        const std::span<const Point> extraPoints = k % 6 == 0 ? std::span<const Point>(extra) : std::span<const Point>{};
        expectSameAsScan(snapping, p, movingPoints, excluded, extraPoints, "query " + std::to_string(k));
        // Counts the hits by the reference path, so the total does not depend on the lookup under
        // test.
        snapping.scanWholeIndex = true;
        snapped += snapping.query(p, movingPoints, excluded, extraPoints).priority != SnappingPriority::None ? 1 : 0;
    }
    // The table is worth its name: most queries snap to something.
    EXPECT_GT(snapped, 300u);
}

TEST(SnappingLookupQueries, AnIndexEditedBetweenQueriesAnswersAsTheWholeWalk) {
    Sequence random;
    Snapping snapping;
    fillRandomIndex(snapping, random);
    // Every other query follows an edit, as during a drag.
    for (std::size_t k = 0; k < 40; ++k) {
        if (k % 2 == 0) {
            const Point at{{random.lattice(200.0), random.lattice(150.0)}};
            // The guide goes straight into the public container, without a message or the dirty
            // flag. The sorted arrays have to notice the change themselves, while the odd rounds
            // query an index that has not changed since.
            snapping.guideItems.emplace(IndexPath{0, 600 + k}, SnappingItem{.point = at, .direction = {{0.0, 1.0}}});
        }
        const Point q{{random.next() * 200.0, random.next() * 150.0}};
        expectSameAsScan(snapping, q, {}, {}, {}, "edited query " + std::to_string(k));
    }
}

TEST(SnappingLookupQueries, EntriesAddedOrRemovedByHandAreSeen) {
    Snapping snapping;
    snapping.guideItems.emplace(IndexPath{0, 0}, SnappingItem{.point = {{0.0, 10.0}}, .direction = {{1.0, 0.0}}});
    EXPECT_EQ(snapping.query({{5.0, 11.0}}, {}, {}, {}).point, (Point{{5.0, 10.0}}));
    snapping.guideItems.emplace(IndexPath{0, 1}, SnappingItem{.point = {{6.0, 0.0}}, .direction = {{0.0, 1.0}}});
    // The two guides cross at (6, 10), about 1.41 from the query, and the crossing wins over
    // either projection.
    EXPECT_EQ(snapping.query({{5.0, 11.0}}, {}, {}, {}).point, (Point{{6.0, 10.0}}));
    // The first entry has the lowest key, {0, 0}, so the horizontal guide goes. An outdated lookup
    // would still answer with the crossing.
    snapping.guideItems.erase(snapping.guideItems.begin());
    EXPECT_EQ(snapping.query({{5.0, 11.0}}, {}, {}, {}).point, (Point{{6.0, 11.0}}));
}

TEST_F(SnappingControllerTest, PagesMovedHiddenAndTrimmedAnswerAsTheWholeWalk) {
    // A page of 40 rectangles and paths, a few in a group, placed at random.
    std::vector<Data::PageLayer> layers;
    for (std::size_t i = 0; i < 36; ++i) {
        layers.push_back(i % 5 == 2 ? pathLayer("P" + std::to_string(i)) : makeLayer("R" + std::to_string(i)));
    }
    layers.push_back(makeLayer<Data::PageLineGuide>("L"));
    layers.push_back(makeLayer<Data::PageGroup>("G", {makeLayer("S"), pathLayer("T"), makeLayer("U")}));
    // The document is assigned directly, which announces nothing. Nodes, canvas and index are
    // therefore brought up to date by hand below, with the nodes first because the index reads
    // their matrices.
    controller->document = makeDocument({std::move(layers)});
    controller->document.size = {{300.0, 200.0}};
    Sequence random;
    // Rebuilds the nodes and gives them fresh random matrices. The sequence goes on between calls,
    // so a second call yields another layout. Top-level nodes with an index divisible by 6 are
    // turned; children get their own matrices, independent of their group's.
    const auto placeAll = [&] {
        controller->rebuildNodes();
        auto& page = controller->pageTree.roots.front();
        for (std::size_t i = 0; i < page.children.size(); ++i) {
            page.children[i].modelMatrix =
                placed(random.lattice(300.0), random.lattice(200.0), 4.0 + random.lattice(30.0),
                       4.0 + random.lattice(30.0), i % 6 == 0 ? 0.4 : 0.0);
            for (FakeNode& child : page.children[i].children) {
                child.modelMatrix = placed(random.lattice(300.0), random.lattice(200.0), 10.0, 10.0);
            }
        }
    };
    placeAll();
    snapping->updateCanvas(controller->document.size);
    snapping->updateNodes();
    const auto compareAll = [&](const std::string& stage) {
        for (std::size_t k = 0; k < 150; ++k) {
            const Point q{{random.next() * 300.0, random.next() * 200.0}};
            // Index 37 is the group, behind the 36 rectangles and paths and the line guide, so a
            // third of the queries leave out its children.
            const IndexPathList excluded = k % 3 == 0 ? IndexPathList{{0, 37}} : IndexPathList{};
            expectSameAsScan(*snapping, q, {}, excluded, {}, stage + " query " + std::to_string(k));
        }
    };
    compareAll("placed");

    // Moving: new matrices, each announced as a modification.
    auto& page = controller->pageTree.roots.front();
    for (std::size_t i : {1u, 4u, 9u, 37u}) {
        page.children[i].modelMatrix = placed(random.lattice(300.0), random.lattice(200.0), 12.0, 9.0);
        // The message is what makes the controller refresh this subtree; the matrix written above
        // is otherwise unknown to the index.
        bus->pageLayerChanged(Foundation::Hash::Key{}, IndexPath{0, i}, ChangeAction::Modify);
    }
    compareAll("moved");

    // Hiding: two layers and the group.
    for (std::size_t i : {2u, 6u, 37u}) {
        // Visibility is switched off in the node and not in the document layer. For index 37 it
        // has to reach the group's children as well.
        page.children[i].compositing.visible = false;
        bus->pageLayerChanged(Foundation::Hash::Key{}, IndexPath{0, i}, ChangeAction::Modify);
    }
    compareAll("hidden");

    // Deleting: the index is rebuilt by the next query.
    controller->deletePageLayerAt({0, 3});
    // The first deletion has already moved the later layers up, so this removes the layer that was
    // at index 11.
    controller->deletePageLayerAt({0, 10});
    // The nodes must be in place before the next query, since that query rebuilds the index from
    // them.
    placeAll();
    ASSERT_TRUE(snapping->dirty);
    compareAll("deleted");
}

} // namespace
