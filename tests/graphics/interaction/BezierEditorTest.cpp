/*
 * Tests an editor that holds copies of document paths as items, keyed and sorted by their layer's
 * index path. Edits go through guards opened with a scope, which decides the caches an item drops
 * and whether its state becomes modified; that state later tells the sync whether to write the
 * path, delete its layer or leave it. The first two groups cover keys, guards, hit tests,
 * selection and pen joins without needing a document, apart from one test on a fake controller.
 * The last group runs against the fixture's real controller and checks both directions of the
 * sync.
 */
#include "TarvoCore/graphics/interaction/BezierEditor.hpp"

#include "graphics/interaction/FakeControllers.hpp"
#include "graphics/interaction/HitTestSupport.hpp"

#include "TarvoCore/graphics/canvas/settings/SettingsController.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace TarvoTest;
using namespace Graphics::Interaction::Support;
using Editor = BezierEditor<Backend, FakeDocumentController>;
namespace Support = Graphics::Interaction::Support;

// An open path of three vertices: M (0, 0) L (10, 0) L (10, 10).
Data::GeometryPath openPath() {
    Data::GeometryPath path;
    path.unserialise("M 0 0 L 10 0 L 10 10");
    return path;
}

// Sets nothing but the path, so the item starts clean, with no cached bounds or counts.
BezierEditorItem itemOf(Data::GeometryPath path) {
    BezierEditorItem item;
    item.path = std::move(path);
    return item;
}

// Takes the rebase as a member pointer so that insertions and deletions can share one table of
// cases. The keys come back as a copy.
std::vector<IndexPath> keysAfter(Editor& editor, void (Editor::*rebase)(const IndexPath&), const IndexPath& path) {
    (editor.*rebase)(path);
    return editor.itemPaths;
}

TEST(BezierEditorTest, ItemsStaySortedAndAreFoundByKey) {
    Editor editor;
    // The keys go in out of order on purpose. Sorting is lexicographic and a prefix comes first,
    // so {0, 2} stands before {0, 2, 1}, and both before {1, 5}.
    for (const IndexPath& key : {IndexPath{1, 5}, IndexPath{0, 2, 1}, IndexPath{0, 1}, IndexPath{0, 2}}) {
        editor.setItem(key, itemOf(openPath()));
    }
    EXPECT_EQ(editor.itemPaths, (std::vector<IndexPath>{{0, 1}, {0, 2}, {0, 2, 1}, {1, 5}}));
    EXPECT_NE(editor.itemAt({0, 2, 1}), nullptr);
    EXPECT_EQ(editor.itemAt({0, 3}), nullptr);
    // The hit tests further down rely on these default radii, 10 for points and 16 for segments.
    EXPECT_EQ(editor.pointRadius, 10.0);
    EXPECT_EQ(editor.segmentRadius, 16.0);
    EXPECT_FALSE(editor.selectOnSync);
}

TEST(BezierEditorTest, RebasingKeepsKeysOnTheirLayers) {
    struct Case {
        const char* name;
        void (Editor::*rebase)(const IndexPath&);
        IndexPath at;
        std::vector<IndexPath> expected;
    };
    // Holds a layer with two children, siblings on both sides of it and a layer on a second page,
    // so each rebase shows what moves, what is dropped and what must stay.
    const std::vector<IndexPath> start{{0, 1}, {0, 2}, {0, 2, 0}, {0, 2, 1}, {0, 3}, {1, 5}};
    for (const Case& c : {
             // Inserting at {0, 2} pushes that key and its children to {0, 3} and the old {0, 3}
             // to {0, 4}. Deleting there drops the three keys at or below {0, 2} and pulls {0, 3}
             // back into the gap. A path of one index does the same to pages: inserting at {1}
             // turns {1, 5} into {2, 5}, and deleting {0} leaves just {1, 5}, now {0, 5}.
             Case{"insert", &Editor::rebaseForInsertAt, {0, 2}, {{0, 1}, {0, 3}, {0, 3, 0}, {0, 3, 1}, {0, 4}, {1, 5}}},
             Case{"delete", &Editor::rebaseForDeleteAt, {0, 2}, {{0, 1}, {0, 2}, {1, 5}}},
             Case{"insert page", &Editor::rebaseForInsertAt, {1}, {{0, 1}, {0, 2}, {0, 2, 0}, {0, 2, 1}, {0, 3}, {2, 5}}},
             Case{"delete page", &Editor::rebaseForDeleteAt, {0}, {{0, 5}}},
         }) {
        // A rebase changes the editor in place, so each case starts from a fresh one.
        Editor editor;
        for (const IndexPath& key : start) {
            editor.setItem(key, itemOf(openPath()));
        }
        EXPECT_EQ(keysAfter(editor, c.rebase, c.at), c.expected) << c.name;
        // Items and keys are separate containers that must stay in step; a dropped key has to take
        // its item with it.
        EXPECT_EQ(editor.items.size(), c.expected.size()) << c.name;
    }
}

TEST(BezierEditorTest, AModificationDropsWhatLiesInsideAndItemsThatAreNoLongerPaths) {
    auto controller = std::make_shared<FakeDocumentController>();
    Data::PageLayer path = makeLayer<Data::PagePathShape>("P");
    // One page with three layers, of which just {0, 2} is a path. The modify rebase looks the
    // layer up here to decide whether its item may stay.
    controller->document = makeDocument({{makeLayer("A"), makeLayer("B"), std::move(path)}});
    Editor editor;
    // The editor does not keep the controller alive, which is what lets the reset at the end of
    // this test make a call throw.
    editor.setDocumentController(controller);
    editor.setItem({0, 2}, itemOf(openPath()));
    editor.setItem({0, 2, 4}, itemOf(openPath()));
    editor.setItem({0, 1}, itemOf(openPath()));

    // The layer is still a path, so its own item stays, while {0, 2, 4} below it goes.
    editor.rebaseForModifyAt({0, 2});
    EXPECT_EQ(editor.itemPaths, (std::vector<IndexPath>{{0, 1}, {0, 2}}));
    editor.rebaseForModifyAt({0, 1}); // a rectangle now: its item goes
    EXPECT_EQ(editor.itemPaths, (std::vector<IndexPath>{{0, 2}}));

    // Nothing moves while the editor writes its own paths.
    editor.syncing = true;
    // Were the flag ignored, the delete would drop the {0, 2} item, and an insert at {0, 0} would
    // push such a key to {0, 3}.
    editor.rebaseForDeleteAt({0, 2});
    editor.rebaseForInsertAt({0, 0});
    EXPECT_EQ(editor.itemPaths, (std::vector<IndexPath>{{0, 2}}));
    editor.syncing = false;

    controller.reset();
    EXPECT_THROW(editor.rebaseForModifyAt({0, 2}), std::bad_weak_ptr);
}

TEST(BezierEditorTest, GuardsRecordTheirScope) {
    Editor editor;
    // The reference points at the stored item, not at the temporary passed in, so the checks below
    // see what the guards do to it.
    BezierEditorItem& item = editor.setItem({0, 0}, itemOf(openPath()));
    // Asking for the bounds also fills the bounds cache, which the two guards below must treat
    // differently.
    ASSERT_TRUE(item.bounds().has_value());
    // The numbers are made up and never read back; what counts is whether the cache is still
    // filled afterwards.
    item.countsCache = std::pair<std::uint64_t, std::uint64_t>{1, 2};

    {
        auto guard = editor.editVertexAt({{0, 0}, {0, Data::GeometryVertexIndex{1}}}, BezierEditorScope::Selection);
        ASSERT_TRUE(guard);
    }
    // A selection scope drops the counts, which depend on the flags, but keeps the bounds and the
    // clean state because no point is meant to move.
    EXPECT_EQ(item.state, BezierEditorItem::Clean);
    EXPECT_FALSE(item.countsCache.has_value());
    EXPECT_TRUE(item.boundsCache.has_value());

    {
        auto guard = editor.editVertexAt({{0, 0}, {0, Data::GeometryVertexIndex{2}}}, BezierEditorScope::Geometry);
        ASSERT_TRUE(guard);
        *guard = Data::GeometryPoint{{20.0, 20.0}};
    }
    // A geometry scope marks the item modified and drops the bounds. The next call computes them
    // afresh from (0, 0), (10, 0) and the moved (20, 20); a stale box would still end at (10, 10).
    EXPECT_EQ(item.state, BezierEditorItem::Modified);
    EXPECT_FALSE(item.boundsCache.has_value());
    EXPECT_EQ(item.bounds()->max, (Data::GeometryPoint{{20.0, 20.0}}));

    // Misses and endpoints.
    EXPECT_FALSE(editor.editPath({5}, BezierEditorScope::All));
    EXPECT_FALSE(editor.editSubpathAt({{0, 0}, Data::GeometrySubpathLocator{3}}, BezierEditorScope::All));
    EXPECT_FALSE(editor.editVertexAt({{0, 0}, {0, Data::GeometryVertexIndex{9}}}, BezierEditorScope::All));
    // Vertex 1 lies in the middle of the open path, so it is no endpoint, while vertex 2 is the
    // last one and is.
    EXPECT_FALSE(editor.editEndpointAt({{0, 0}, {0, Data::GeometryVertexIndex{1}}}, BezierEditorScope::All));
    EXPECT_TRUE(editor.editEndpointAt({{0, 0}, {0, Data::GeometryVertexIndex{2}}}, BezierEditorScope::All));
    EXPECT_NE(editor.endpointAt({{0, 0}, {0, Data::GeometryVertexIndex{0}}}), nullptr);
    EXPECT_EQ(editor.controlAt({{0, 0}, {0, Data::GeometryVertexIndex{0}}}), nullptr);
    // Segment 0 is the opening move, so segment 2 is the line from (10, 0) to the last vertex and
    // spans two points. An unknown path gives an empty span instead of failing.
    EXPECT_EQ(editor.segmentSpanAt({{0, 0}, 0, Data::GeometrySegmentIndex{2}}).size(), 2u);
    EXPECT_TRUE(editor.segmentSpanAt({{0, 7}, 0, Data::GeometrySegmentIndex{2}}).empty());

    // An emptied item stays emptied.
    item.state = BezierEditorItem::Emptied;
    { auto guard = item.editPath(BezierEditorScope::Geometry); }
    // A geometry scope would otherwise set the state to modified, and the sync would then write
    // the path where it has to delete the layer.
    EXPECT_EQ(item.state, BezierEditorItem::Emptied);
}

TEST(BezierEditorTest, TidyingMarksChangedAndEmptiedItems) {
    Editor editor;
    Data::GeometryPath lone;
    // A lone move makes a subpath of one vertex and no drawn segment, which tidying removes,
    // leaving the item with nothing.
    lone.unserialise("M 5 5");
    editor.setItem({0, 0}, itemOf(openPath()));
    editor.setItem({0, 1}, itemOf(lone));
    editor.tidyItems(Graphics::Settings::SettingsController::EditTool::pathTidyOptions);
    // Tidying finds nothing to change in this path, so the item must not be marked for writing.
    EXPECT_EQ(editor.itemAt({0, 0})->state, BezierEditorItem::Clean);
    EXPECT_EQ(editor.itemAt({0, 1})->state, BezierEditorItem::Emptied);
}

TEST(BezierEditorTest, ItemsCopyAndMove) {
    BezierEditorItem item = itemOf(openPath());
    item.state = BezierEditorItem::Modified;
    const BezierEditorItem copy = item;
    // A copy keeps the key of its source, so equal keys mean the same path content and not the
    // same object.
    EXPECT_EQ(copy.path.key, item.path.key);
    EXPECT_EQ(copy.state, BezierEditorItem::Modified);
    const auto key = item.path.key;
    BezierEditorItem moved = std::move(item);
    EXPECT_EQ(moved.path.key, key);
    // The source of a move is left in a definite state: clean, without subpaths and under a new
    // key, so it can't be mistaken for the path that moved away.
    EXPECT_EQ(item.state, BezierEditorItem::Clean);
    EXPECT_TRUE(item.path.subpaths.empty());
    EXPECT_NE(item.path.key, key);
}

} // namespace

// ---- Hit tests, selection, boxes and the pen rules ----------------------------

namespace {

using Data::GeometryPoint;
using Data::GeometryVertexAttribute;
using Data::GeometryVertexIndex;

Data::GeometryPath pathOf(const char* text) {
    Data::GeometryPath path;
    path.unserialise(text);
    return path;
}

// The point index counts controls as well as vertices. In "M 0 0 C 0 10 10 10 10 0" the controls
// are points 1 and 2 and the curve ends at point 3.
BezierEditorVertexLocator at(IndexPath path, std::size_t subpath, std::size_t point) {
    return {std::move(path), {subpath, GeometryVertexIndex{point}}};
}

// Adds the flag to those already set and leaves other points alone, unlike selectAt, which
// replaces the selection. The guard is used unchecked, so the locator must name an existing item
// and point.
void setFlag(Editor& editor, const BezierEditorVertexLocator& locator, std::uint8_t flag) {
    auto guard = editor.editPath(locator.path, BezierEditorScope::Selection);
    guard->subpaths[locator.vertex.subpath].attributes[locator.vertex.vertex.value()].flags |= flag;
}

constexpr BezierEditorInterceptOptions pointsOnly{.vertex = true, .control = true, .endpoint = true};
constexpr BezierEditorInterceptOptions everything{
    .vertex = true, .control = true, .endpoint = true, .segment = true, .path = true};

// The kind (variant index) and the vertex locator of a point intercept.
std::optional<std::pair<std::size_t, BezierEditorVertexLocator>> pointHit(Editor& editor, const GeometryPoint& p,
                                                                          BezierEditorInterceptOptions options) {
    const auto hit = editor.interceptAt(p, options);
    // The variant holds vertex, control, endpoint, segment and path intercepts in that order, so
    // an index above 2 is not a point.
    if (!hit || hit->index() > 2) {
        return std::nullopt;
    }
    return std::visit(
        [&](const auto& i) -> std::optional<std::pair<std::size_t, BezierEditorVertexLocator>> {
            // The visitor is compiled for the segment and path kinds too, although they were
            // turned away above, and their locators have no vertex member to read.
            if constexpr (requires { i.locator.vertex; }) {
                return std::pair{hit->index(), i.locator};
            } else {
                return std::nullopt;
            }
        },
        *hit);
}

TEST(BezierEditorQueries, PointsRankBySelectionAndKindNotByDistance) {
    // Vertex 1 at (0, 0) with the curve's first control on it.
    Editor editor;
    editor.setItem({0, 0}, itemOf(pathOf("M -40 0 L 0 0 C 0 0 10 10 20 0 L 40 0")));
    setFlag(editor, at({0, 0}, 0, 2), GeometryVertexAttribute::visible);
    // Points 1 and 2 both lie exactly on (0, 0), so distance can't decide: the visible control
    // wins over an unselected vertex.
    EXPECT_EQ(pointHit(editor, {0, 0}, pointsOnly), (std::pair<std::size_t, BezierEditorVertexLocator>{1, at({0, 0}, 0, 2)}));
    // A hidden control is no candidate; a selected vertex beats a visible control.
    EXPECT_EQ(pointHit(editor, {1, 1}, {.vertex = true})->second, at({0, 0}, 0, 1));
    setFlag(editor, at({0, 0}, 0, 1), GeometryVertexAttribute::selected);
    EXPECT_EQ(pointHit(editor, {0, 0}, pointsOnly), (std::pair<std::size_t, BezierEditorVertexLocator>{0, at({0, 0}, 0, 1)}));

    // With only `vertex` the open ends are never hit; with `endpoint` they are.
    EXPECT_FALSE(editor.interceptAt({-40, 0}, {.vertex = true}).has_value());
    EXPECT_EQ(pointHit(editor, {-40, 0}, {.endpoint = true}),
              (std::pair<std::size_t, BezierEditorVertexLocator>{2, at({0, 0}, 0, 0)}));

    // Two unselected vertices within 10: the first found wins over the nearer.
    Editor two;
    two.setItem({0, 1}, itemOf(pathOf("M 9 0 L 100 0 L 100 100 Z")));
    two.setItem({0, 2}, itemOf(pathOf("M 1 0 L 100 50 L 50 100 Z")));
    // (9, 0) wins at distance 9 over (1, 0) at distance 1, because both rank the same and the item
    // at {0, 1} is searched first.
    EXPECT_EQ(pointHit(two, {0, 0}, {.vertex = true})->second, at({0, 1}, 0, 0));
}

TEST(BezierEditorQueries, RadiiIncludeTenForPointsAndExcludeSixteenForSegments) {
    Editor editor;
    editor.setItem({0, 0}, itemOf(pathOf("M 0 0 L 100 0 L 100 100 Z")));
    // The first row is exactly 10 away, as 36 + 64 = 100, and still hits; the second is a hair
    // farther and misses. (-12, 0) is out of reach of the vertex but 12 from the segments that
    // meet there, and the lowest index takes the tie. (50, 20) is over 16 from each side, so just
    // the inside can answer.
    const struct {
        GeometryPoint point;
        BezierEditorInterceptOptions options;
        int kind; // variant index, -1 for none
        std::size_t segment;
    } cases[] = {
        {{-6, -8}, {.vertex = true}, 0, 0},        // exactly 10 from a vertex
        {{-6.01, -8}, {.vertex = true}, -1, 0},
        {{50, -16}, {.segment = true}, -1, 0},     // exactly 16 from the line
        {{50, -15.99}, {.segment = true}, 3, 1},
        {{-12, 0}, {.vertex = true, .segment = true}, 3, 0}, // the opening move's entry comes first
        {{50, 20}, {.segment = true, .path = true}, 4, 0},
        {{20, 50}, {.segment = true, .path = true}, -1, 0},  // outside the triangle
    };
    for (const auto& c : cases) {
        const auto hit = editor.interceptAt(c.point, c.options);
        EXPECT_EQ(hit ? static_cast<int>(hit->index()) : -1, c.kind) << c.point[0] << ", " << c.point[1];
        // The expected segment has a meaning in rows of kind 3 alone; elsewhere it is a filler
        // zero.
        if (hit && c.kind == 3) {
            EXPECT_EQ(std::get<BezierEditorSegmentIntercept>(*hit).locator.segment.value(), c.segment);
        }
    }
}

TEST(BezierEditorQueries, InsidesHitTheInnermostSubpathAndNeverAHole) {
    // The three squares run the same way round, so what makes a hole is the depth of nesting and
    // not the direction of drawing. (50, 50) lies in two squares without the core, which is a
    // hole, and in three with it, which is filled again.
    const char* square = "M 0 0 L 100 0 L 100 100 L 0 100 Z ";
    const char* hole = "M 20 20 L 80 20 L 80 80 L 20 80 Z ";
    const char* core = "M 40 40 L 60 40 L 60 60 L 40 60 Z";
    Editor holed;
    holed.setItem({0, 0}, itemOf(pathOf((std::string(square) + hole).c_str())));
    EXPECT_FALSE(holed.interceptAt({50, 50}, {.path = true}).has_value());
    EXPECT_TRUE(holed.interceptAt({10, 50}, {.path = true}).has_value());

    Editor nested;
    nested.setItem({0, 0}, itemOf(pathOf((std::string(square) + hole + core).c_str())));
    const auto hit = nested.interceptAt({50, 50}, {.path = true});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(std::get<BezierEditorPathIntercept>(*hit).locator.subpath.subpath, 2u);
    EXPECT_EQ(Support::Detail::nearestSubpathAt(nested, {50, 50})->subpath.subpath, 2u);
    // The point is 5 from the outer edge and 15 from the hole's, both within the segment radius,
    // and the outer subpath is expected.
    EXPECT_EQ(Support::Detail::nearestSubpathAt(nested, {50, 5})->subpath.subpath, 0u); // on the outer segment
    // (50, 30) is 10 from the hole's edge at y = 20 and also 10 from the core's at y = 40; the
    // earlier subpath takes the tie.
    EXPECT_EQ(Support::Detail::nearestSubpathAt(nested, {50, 30})->subpath.subpath, 1u); // by the hole's edge
}

TEST(BezierEditorQueries, HoverNamesElementsAndGivesSegmentsASprite) {
    Editor editor;
    editor.setItem({0, 0}, itemOf(pathOf("M 0 0 L 100 0 C 100 50 50 100 0 100")));
    // The point also lies within 16 of the segments that meet at this vertex, so this checks that
    // a point hit comes before a segment hit.
    const auto vertex = editor.hoverAt({100, 2});
    ASSERT_TRUE(vertex.has_value());
    EXPECT_EQ(vertex->kind, 0u);
    EXPECT_EQ(vertex->index, 1u);
    EXPECT_FALSE(vertex->sprite.has_value());
    EXPECT_EQ(editor.hoverAt({0, 2})->kind, 2u); // an open end
    const auto line = editor.hoverAt({50, 3});
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->kind, 3u);
    EXPECT_EQ(line->index, 1u);
    ASSERT_TRUE(line->sprite.has_value());
    // The sprite sits on the segment itself, at (50, 0), and not under the pointer at (50, 3).
    EXPECT_NEAR(line->sprite->first[0], 50.0, 1e-9);
    EXPECT_NEAR(line->sprite->first[1], 0.0, 1e-9);
    EXPECT_EQ(Support::Detail::nearestSegmentAt(editor, {50, 3})->segment.value(), 1u);
    // A segment passes 2 away, but the vertex there claims the pointer, so no segment is reported.
    EXPECT_FALSE(Support::Detail::nearestSegmentAt(editor, {100, 2}).has_value());
    EXPECT_FALSE(editor.hoverAt({50, 50}).has_value()); // inside counts for nothing here
    EXPECT_FALSE(Editor{}.hoverAt({0, 0}).has_value());
}

TEST(BezierEditorQueries, AVertexBoxTakesEveryVisibleVertexInsideIt) {
    Editor editor;
    editor.setItem({0, 0}, itemOf(pathOf("M 0 0 C 5 5 10 5 10 0 L 20 0")));
    editor.setItem({0, 1}, itemOf(pathOf("M 10 10 L 30 30")));
    setFlag(editor, at({0, 0}, 0, 1), GeometryVertexAttribute::visible); // a control: never taken
    // The vertices taken lie on the border of the box, so its edges count as inside. Open ends are
    // taken as well, and the result runs in key order, then point order.
    EXPECT_EQ(editor.vertexInterceptAll({{0, 0}, {10, 10}}),
              (std::vector<BezierEditorVertexLocator>{at({0, 0}, 0, 0), at({0, 0}, 0, 3), at({0, 1}, 0, 0)}));
    EXPECT_TRUE(editor.vertexInterceptAll({{40, 40}, {50, 50}}).empty());
}

TEST(BezierEditorQueries, SelectingShowsTheControlsOfAPartialSelectionOnly) {
    Editor editor;
    editor.setItem({0, 0}, itemOf(pathOf("M 0 0 C 0 10 10 10 10 0 C 10 -10 20 -10 20 0")));
    const auto visible = [&](std::size_t point) { return editor.attributeAt(at({0, 0}, 0, point))->isVisible(); };
    // Point 3 joins the two curves. Selecting it shows the controls on either side, 2 and 4, while
    // 1 and 5 belong to the unselected outer vertices and stay hidden.
    editor.selectAt(at({0, 0}, 0, 3));
    EXPECT_TRUE(editor.isSelectedAt(at({0, 0}, 0, 3)));
    EXPECT_FALSE(editor.isSelectedAt(at({0, 0}, 0, 0)));
    EXPECT_FALSE(editor.isSelectedAt(at({3, 3}, 0, 0)));
    EXPECT_EQ((std::vector<bool>{visible(1), visible(2), visible(4), visible(5)}),
              (std::vector<bool>{false, true, true, false}));
    editor.selectAt(at({0, 0}, 0, 0)); // the only selected vertex now
    EXPECT_FALSE(editor.isSelectedAt(at({0, 0}, 0, 3)));
    EXPECT_TRUE(visible(1));
    editor.selectAll();
    // The pair is selected, then unselected, and counts vertices without controls: seven points
    // give three. With the whole item selected the controls are hidden again.
    EXPECT_EQ(editor.itemAt({0, 0})->selectionCounts(), (std::pair<std::uint64_t, std::uint64_t>{3, 0}));
    EXPECT_EQ((std::vector<bool>{visible(1), visible(2), visible(4), visible(5)}),
              (std::vector<bool>{false, false, false, false}));
    editor.deselectAll();
    EXPECT_EQ(editor.itemAt({0, 0})->selectionCounts(), (std::pair<std::uint64_t, std::uint64_t>{0, 3}));
    EXPECT_EQ(editor.itemAt({0, 0})->state, BezierEditorItem::Clean); // selection edits change no geometry
}

TEST(BezierEditorQueries, CountsAndBoxesFollowTheSelection) {
    Editor editor;
    editor.setItem({0, 0}, itemOf(pathOf("M 0 0 L 10 0 L 10 10 L 0 0 Z"))); // the last point repeats the first
    editor.setItem({0, 1}, itemOf(pathOf("M 20 20 C 20 40 40 40 40 20")));
    // Four vertices are written but three are counted, because the closing point on (0, 0) is the
    // same corner as the start.
    EXPECT_EQ(editor.itemAt({0, 0})->selectionCounts(), (std::pair<std::uint64_t, std::uint64_t>{0, 3}));
    // The hull box takes in the controls and so reaches y = 40, while the tight box checked
    // further down ends at 35.
    EXPECT_EQ(editor.itemAt({0, 1})->hullBox()->max, (GeometryPoint{40, 40}));
    // Straight paths take their bounds in one pass, to the same box.
    Data::GeometryPath straight = pathOf("M -3 2 L 7 -1 L 4 9 M 12 -5 L 12 5");
    BezierEditorItem item = itemOf(straight);
    const auto expected = Graphics::Utility::bezierPathAABB(straight);
    EXPECT_EQ(item.bounds()->min, expected->min);
    EXPECT_EQ(item.bounds()->max, expected->max);

    // One selected vertex, or all of them: the whole paths.
    editor.selectAt(at({0, 0}, 0, 1));
    const auto whole = editor.selectionBoundingBox();
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->min, (GeometryPoint{0, 0}));
    EXPECT_EQ(whole->max[0], 40.0);
    // At the middle of the curve y = (20 + 3 * 40 + 3 * 40 + 20) / 8 = 35.
    EXPECT_NEAR(whole->max[1], 35.0, 1e-12); // the curve's tight bounds, not its controls
    // Two selected of several: the selected points only.
    setFlag(editor, at({0, 1}, 0, 3), GeometryVertexAttribute::selected);
    editor.itemAt({0, 1})->countsCache.reset();
    const auto part = editor.selectionBoundingBox();
    // The selected points are (10, 0) in one item and (40, 20) in the other; the box spans both
    // items but ignores their other points.
    EXPECT_EQ(part->min, (GeometryPoint{10, 0}));
    EXPECT_EQ(part->max, (GeometryPoint{40, 20}));
    EXPECT_FALSE(Editor{}.selectionBoundingBox().has_value());
}

TEST(BezierEditorQueries, TransformsMoveTheAcceptedPointsAndMarkTheItem) {
    Editor editor;
    editor.setItem({0, 0}, itemOf(pathOf("M 0 0 L 10 0 L 10 10")));
    editor.selectAt(at({0, 0}, 0, 1));
    Data::GeometryMatrix shift = Data::GeometryMatrix::identity();
    // The shift lives at (3, 0) for x and (3, 1) for y.
    shift(3, 0) = 5.0;
    editor.transformIf(Support::Detail::isSelectedVertex, shift);
    EXPECT_EQ(editor.itemAt({0, 0})->path.subpaths[0].vertices,
              (std::vector<GeometryPoint>{{0, 0}, {15, 0}, {10, 10}}));
    EXPECT_EQ(editor.itemAt({0, 0})->state, BezierEditorItem::Modified);
    Data::GeometryMatrix scale = Data::GeometryMatrix::identity();
    scale(0, 0) = 2.0;
    scale(3, 1) = 1.0;
    editor.transformAll(scale);
    // The scale applies before the shift: (15, 0) becomes (15 * 2, 0 + 1) = (30, 1).
    EXPECT_EQ(editor.itemAt({0, 0})->path.subpaths[0].vertices,
              (std::vector<GeometryPoint>{{0, 1}, {30, 1}, {20, 11}}));
}

TEST(BezierEditorQueries, ThePenResumesClosesAndJoinsOpenEnds) {
    Editor editor;
    editor.setItem({0, 0}, itemOf(pathOf("M 0 0 L 10 0")));
    editor.setItem({0, 1}, itemOf(pathOf("M 100 0 L 110 0 L 110 10 M 200 0 L 210 0")));
    // One drawn segment can not be closed; two can, at the other end.
    EXPECT_FALSE(editor.canClosePath(at({0, 0}, 0, 1), {1, 1}).has_value());
    // The pen holds the end at (110, 10), and (101, 1) is about 1.4 from the start at (100, 0), so
    // the start is the point to close on.
    EXPECT_EQ(editor.canClosePath(at({0, 1}, 0, 2), {101, 1}), at({0, 1}, 0, 0));
    EXPECT_EQ(editor.canClosePath(at({0, 1}, 0, 0), {110, 9}), at({0, 1}, 0, 2));
    EXPECT_FALSE(editor.canClosePath(at({0, 1}, 0, 0), {101, 1}).has_value()); // its own end
    EXPECT_FALSE(editor.canClosePath(at({5, 5}, 0, 0), {0, 0}).has_value());

    EXPECT_EQ(editor.canResumePath({11, 1}), at({0, 0}, 0, 1));
    EXPECT_EQ(editor.canResumePath({5, 0}), at({0, 0}, 0, 0)); // both near: the first vertex
    EXPECT_EQ(editor.canResumePath({199, 0}), at({0, 1}, 1, 0));
    EXPECT_FALSE(editor.canResumePath({50, 50}).has_value());
    // Both ends of this subpath lie within 10 of (9, 1), yet neither may be joined, since linking
    // a subpath to itself is closing, not joining.
    EXPECT_FALSE(editor.canJoinPath(at({0, 0}, 0, 1), {9, 1}).has_value()); // its own subpath
    EXPECT_EQ(editor.canJoinPath(at({0, 1}, 0, 2), {211, 1}), at({0, 1}, 1, 1)); // another subpath of the path

    // Too far: nothing changes.
    EXPECT_FALSE(editor.tryClosePath(at({0, 1}, 0, 2), {120, 20}).has_value());
    EXPECT_EQ(editor.itemAt({0, 1})->state, BezierEditorItem::Clean);
    // Near: the end lands on the start and the subpath closes.
    {
        auto guard = editor.editEndpointAt(at({0, 1}, 0, 2), BezierEditorScope::Geometry);
        *guard = GeometryPoint{104, 3};
    }
    // The end was dragged to (104, 3), and the pointer is about 4.2 from the start. Closing then
    // snaps the end onto (100, 0) exactly, so no gap is left.
    const auto closed = editor.tryClosePath(at({0, 1}, 0, 2), {103, 3});
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->subpath.subpath, 0u);
    const Data::GeometrySubpath& loop = editor.itemAt({0, 1})->path.subpaths[0];
    EXPECT_TRUE(loop.closed());
    EXPECT_EQ(loop.vertices.back(), (GeometryPoint{100, 0}));

    // Joining a later subpath's end to an earlier one of the same path names
    // the joined subpath where it now stands.
    Editor same;
    same.setItem({0, 0}, itemOf(pathOf("M 0 0 L 10 0 M 50 0 L 60 0 M 100 0 L 110 0")));
    // The pen holds (100, 0), the start of subpath 2, and (60, 1) is near the end of subpath 1.
    // The result runs through both backwards, 110 to 100 and on to 50, with (60, 0) merged into
    // (100, 0). It stands at index 1, as index 2 no longer exists.
    const auto joined = same.tryJoinPath(at({0, 0}, 2, 0), {60, 1});
    ASSERT_TRUE(joined.has_value());
    EXPECT_EQ(joined->subpath.subpath, 1u);
    EXPECT_EQ(same.itemAt({0, 0})->path.subpaths.size(), 2u);
    EXPECT_EQ(same.itemAt({0, 0})->path.subpaths[1].vertices,
              (std::vector<GeometryPoint>{{110, 0}, {100, 0}, {50, 0}})); // the other's end moved onto this start
    // Across paths.
    Editor across;
    across.setItem({0, 0}, itemOf(pathOf("M 0 0 L 10 0")));
    across.setItem({0, 1}, itemOf(pathOf("M 15 0 L 30 0")));
    const auto into = across.tryJoinPath(at({0, 0}, 0, 1), {14, 0});
    ASSERT_TRUE(into.has_value());
    // The path the pen was drawing takes in the other and keeps its key; the other item stays in
    // the editor without subpaths.
    EXPECT_EQ(into->path, (IndexPath{0, 0}));
    EXPECT_TRUE(across.itemAt({0, 1})->path.subpaths.empty());
    EXPECT_EQ(across.itemAt({0, 0})->state, BezierEditorItem::Modified);
}

} // namespace

// ---- Synchronisation with the document controller's own node tree ----------

namespace {

namespace Sync {

using namespace HitTest;
using RealEditor = Graphics::Interaction::Support::BezierEditor<HitTest::Backend>;
using Graphics::Interaction::Support::BezierEditorItem;
using Graphics::Interaction::Support::BezierEditorScope;
namespace Support = Graphics::Interaction::Support;
using Data::GeometryPoint;

class BezierEditorSync : public HitFixture {
protected:
    void SetUp() override {
        // (0, 0) an open path; (0, 1) a group holding one path; (0, 2) a
        // group holding two paths.
        setPage({pathLayer("M 0 0 L 10 0 L 10 10"), layer(Data::PageGroup{}, {pathLayer("M 0 0 L 1 1")}),
                 layer(Data::PageGroup{}, {pathLayer("M 0 0 L 1 1"), pathLayer("M 0 0 L 1 0 L 1 1")})});
        editor->setDocumentController(document);
    }

    // An item read from the node at the path, as the Bézier strategy makes it.
    BezierEditorItem& load(const IndexPath& path) {
        BezierEditorItem item;
        Support::Detail::syncItem(node(path), false, item);
        return editor->setItem(path, std::move(item));
    }

    void setPath(const IndexPath& path, const char* text) {
        // Changes the document through the controller and not through the editor, as an outside
        // edit would. The layer must hold a path, or std::get throws.
        controller.modifyPageLayerAt(path, Controller::PageLayerFunction([&](Data::PageLayer& made) {
                                         std::get<Data::PagePathShape>(made.content).path.unserialise(text);
                                         return true;
                                     }));
    }

    // Returns the path as the document stores it, before the layer's model matrix is applied; the
    // editor's items hold the transformed points.
    [[nodiscard]] const Data::GeometryPath& documentPath(const IndexPath& path) {
        return std::get<Data::PagePathShape>(controller.document.pageLayerAt(path)->content).path;
    }

    // The deleter does nothing because the fixture owns the controller. Resetting this pointer
    // expires the editor's reference while the controller itself lives on.
    std::shared_ptr<Controller> document{&controller, [](Controller*) {}};
    std::shared_ptr<RealEditor> editor = std::make_shared<RealEditor>();
};

TEST_F(BezierEditorSync, MovedPointsWithTheSameLettersKeepEveryFlag) {
    place({0, 0}, 0, 0, 1, 1);
    BezierEditorItem& item = load({0, 0});
    const auto key = item.path.key;
    {
        auto guard = item.editPath(BezierEditorScope::Selection);
        guard->subpaths[0].attributes[1].flags |= Data::GeometryVertexAttribute::selected;
    }
    const std::vector<Data::GeometryVertexAttribute> flags = item.path.subpaths[0].attributes;
    // Set by hand so that the clean state checked at the end can only come from the sync.
    item.state = BezierEditorItem::Modified;

    place({0, 0}, 5, 7, 2, 1); // the layer moved and grew: same letters, new positions
    // Shows that the option has no effect while the structure is unchanged; otherwise the flags
    // compared below would all turn selected.
    editor->selectOnSync = true;
    editor->syncFromDocument();
    const Data::GeometrySubpath& subpath = editor->itemAt({0, 0})->path.subpaths[0];
    // The matrix is applied to the points: (10, 10) becomes (5 + 10 * 2, 7 + 10 * 1) = (25, 17).
    EXPECT_EQ(subpath.vertices, (std::vector<GeometryPoint>{{5, 7}, {25, 7}, {25, 17}}));
    EXPECT_EQ(subpath.attributes, flags);
    EXPECT_EQ(editor->itemAt({0, 0})->path.key, key);
    EXPECT_EQ(editor->itemAt({0, 0})->state, BezierEditorItem::Clean);
}

TEST_F(BezierEditorSync, AChangedStructureSelectsEveryVertexOnlyWithSelectOnSync) {
    for (const bool select : {true, false}) {
        setPath({0, 0}, "M 0 0 L 10 0 L 10 10");
        // Drops the item of the previous round, whose vertices were left selected, so the second
        // round does not start from them.
        editor->clear();
        load({0, 0});
        setPath({0, 0}, "M 0 0 L 10 0 L 10 10 L 0 10");
        editor->selectOnSync = select;
        editor->syncFromDocument();
        const Data::GeometrySubpath& subpath = editor->itemAt({0, 0})->path.subpaths[0];
        ASSERT_EQ(subpath.attributes.size(), 4u);
        for (const Data::GeometryVertexAttribute a : subpath.attributes) {
            EXPECT_EQ(a.isSelected(), select) << select;
        }
    }
}

TEST_F(BezierEditorSync, AStraightLineIsWrittenWithAZeroScaleAndComesBackAsItWent) {
    BezierEditorItem& item = load({0, 0});
    {
        auto guard = item.editPath(BezierEditorScope::Geometry);
        guard->unserialise("M 3 5 L 13 5");
    }
    ASSERT_EQ(item.state, BezierEditorItem::Modified);
    editor->syncIntoDocument();
    EXPECT_EQ(editor->itemAt({0, 0})->state, BezierEditorItem::Clean);
    EXPECT_FALSE(editor->syncing);

    const Matrix4& model = node({0, 0}).modelMatrix;
    // The line is 10 wide and 0 high. The matrix carries that size and the origin (3, 5), and the
    // stored path is scaled to run from (0, 0) to (1, 0); the flat axis has no length to divide
    // by, so it is stored as 0.
    EXPECT_EQ(model(0, 0), 10.0);
    EXPECT_EQ(model(1, 1), 0.0);
    EXPECT_EQ(model(3, 0), 3.0);
    EXPECT_EQ(model(3, 1), 5.0);
    EXPECT_EQ(documentPath({0, 0}).subpaths[0].vertices, (std::vector<GeometryPoint>{{0, 0}, {1, 0}}));
    EXPECT_EQ(documentPath({0, 0}).key, item.path.key);

    // Read back, the line keeps its length.
    editor->clear();
    // Reading back gives x = 3 + 1 * 10 = 13 and y = 5 + 0 * 0 = 5, so the zero scale loses
    // nothing.
    EXPECT_EQ(load({0, 0}).path.subpaths[0].vertices, (std::vector<GeometryPoint>{{3, 5}, {13, 5}}));

    // A vertical one the same way.
    {
        // Fetched again because the clear above dropped the item that the first reference named.
        auto guard = editor->itemAt({0, 0})->editPath(BezierEditorScope::Geometry);
        guard->unserialise("M 2 -4 L 2 6");
    }
    editor->syncIntoDocument();
    EXPECT_EQ(node({0, 0}).modelMatrix(0, 0), 0.0);
    EXPECT_EQ(node({0, 0}).modelMatrix(1, 1), 10.0);
    EXPECT_EQ(documentPath({0, 0}).subpaths[0].vertices, (std::vector<GeometryPoint>{{0, 0}, {0, 1}}));
}

TEST_F(BezierEditorSync, APathWithoutSubpathsIsWrittenWithTheIdentity) {
    // Gives the layer a matrix other than the identity, so the check below can't pass on a value
    // that was there before.
    place({0, 0}, 4, 4, 8, 8);
    BezierEditorItem& item = load({0, 0});
    {
        auto guard = item.editPath(BezierEditorScope::Geometry);
        guard->subpaths.clear();
    }
    editor->syncIntoDocument();
    EXPECT_EQ(node({0, 0}).modelMatrix, Matrix4::identity());
    // The guard left the item modified, not emptied, so the layer stays and holds an empty path.
    EXPECT_TRUE(documentPath({0, 0}).subpaths.empty());
}

TEST_F(BezierEditorSync, EmptiedPathsDeleteTheirLayersAndAGroupLeftEmpty) {
    load({0, 1, 0}).state = BezierEditorItem::Emptied; // alone in its group
    load({0, 2, 1}).state = BezierEditorItem::Emptied; // beside a sibling
    load({0, 0});
    editor->syncIntoDocument();
    // Deleting the group at {0, 1} moves the next one from {0, 2} to {0, 1} while an item below it
    // still waits for deletion. Both deletions must hit their own layers, and the clean item at
    // {0, 0} keeps its key.
    EXPECT_EQ(editor->itemPaths, (std::vector<IndexPath>{{0, 0}}));
    const Data::Page& page = *controller.document.pageList[0];
    ASSERT_EQ(page.layerList.size(), 2u); // the emptied group went
    EXPECT_TRUE(std::holds_alternative<Data::PagePathShape>(page.layerList[0]->content));
    ASSERT_TRUE(std::holds_alternative<Data::PageGroup>(page.layerList[1]->content));
    EXPECT_EQ(page.layerList[1]->layerList.size(), 1u);
}

TEST_F(BezierEditorSync, AKeyThatNamesNoPathIsLeftAloneAndAGoneControllerThrows) {
    const BezierEditorItem item = load({0, 0});
    const Data::GeometryPath before = documentPath({0, 0});
    // The item claims a change but its key names a group. The sync clears the state without
    // writing, or the group would be replaced by a path.
    editor->setItem({0, 1}, item).state = BezierEditorItem::Modified; // a group there
    editor->setItem({0, 9}, item); // nothing there
    editor->syncIntoDocument();
    EXPECT_EQ(editor->itemAt({0, 1})->state, BezierEditorItem::Clean);
    EXPECT_TRUE(std::holds_alternative<Data::PageGroup>(controller.document.pageLayerAt({0, 1})->content));
    editor->syncFromDocument();
    // With no layer at {0, 9} there is nothing to read, so the item keeps its points instead of
    // being cleared.
    EXPECT_EQ(editor->itemAt({0, 9})->path.subpaths, item.path.subpaths);
    EXPECT_EQ(documentPath({0, 0}), before);

    editor->itemAt({0, 0})->state = BezierEditorItem::Modified;
    document.reset();
    EXPECT_THROW(editor->syncIntoDocument(), std::bad_weak_ptr);
    // The flag must fall back even when the sync throws; left set, it would make later insert and
    // delete rebases do nothing.
    EXPECT_FALSE(editor->syncing);
}

} // namespace Sync

} // namespace
