/*
 * Drives the shared selection operations of a tracker through a minimal strategy, so that what is
 * checked comes from the base and not from a picking rule. The fixture owns a fake document
 * controller and an editor, and the tracker refers to both. Tests select by path or key, then
 * compare the tracker's state: sorted paths, keys, actionable paths, handle zones, stroke reach
 * and the pending change reason. After a structural edit the node tree has to be rebuilt before
 * the tracker is asked to reselect, because geometry is read from nodes and not from layers. The
 * later tests cover rebasing, held reshapes, the marquee, hovering and the move to the inactive
 * strategy.
 */
#include "TarvoCore/graphics/interaction/SelectionTracker.hpp"

#include "TarvoCore/graphics/interaction/SelectionTrackerInactive.hpp"
#include "graphics/interaction/FakeControllers.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace TarvoTest;
using namespace Graphics::Interaction::Support;
using Editor = BezierEditor<Backend, FakeDocumentController>;
using Tracker = SelectionTracker<Backend, FakeDocumentController>;
using Inactive = SelectionTrackerInactive<Backend, FakeDocumentController>;
using Point = Tracker::Point;

// A strategy that acts on what is selected and picks nothing by itself: it
// exercises the base operations.
class PlainTracker final : public Tracker {
public:
    // Has to be spelled out: declaring the copy constructor below suppresses the implicit default
    // constructor.
    PlainTracker() = default;
    PlainTracker(const PlainTracker&) = default;
    [[nodiscard]] std::unique_ptr<Tracker> clone() const override { return std::make_unique<PlainTracker>(*this); }
    // Hands the selection back unfiltered, so in these tests the actionable paths equal the
    // selected ones and any difference comes from the base.
    [[nodiscard]] IndexPathList deriveActionablePaths() const override { return state.selectedPaths; }
    [[nodiscard]] IndexPathList findIndexPaths(const Point&) const override { return {}; }
    [[nodiscard]] IndexPathList findIndexPaths(const Box&) const override { return {}; }
    [[nodiscard]] Graphics::Interaction::Base::HoverInfoResponse hoverInfo(const Point&) override { return {}; }
    [[nodiscard]] SelectionContextInfoResponse contextInfo(const Point&) const override { return {}; }
    // This override would hide the base's other select overloads, those taking paths and keys; the
    // using-declaration at the end of the class makes them callable again.
    SelectionInfoResponse select(const Point&, bool) override { return response(SelectionStatus::Unchanged); }
    // The modify flag is dropped here; the tests pass it to updateMarquee themselves.
    void marqueeBegin(const Point& point, bool) override { beginMarquee(point); }
    SelectionInfoResponse marqueeSelect(const Point&, bool) override { return {}; }
    SelectionInfoResponse marqueeEnd() override { return endMarquee(); }
    // Returns the geometry whatever the constraint is, even for a locked selection.
    [[nodiscard]] const SelectionGeometry* visibleHandleZones() const override { return &state.geometry; }
    [[nodiscard]] std::vector<std::reference_wrapper<const Data::GeometryPath>> visibleBezierPaths() const override {
        return {};
    }
    [[nodiscard]] const HoverSprite* visibleHoverSprite() const override { return nullptr; }
    // The pointer refers into the optional member, so it is good only while the marquee lasts;
    // null means none is running.
    [[nodiscard]] const Marquee* visibleMarqueeRect() const override { return marquee ? &*marquee : nullptr; }
    using Tracker::select;
};

// Maps the unit square to a w x h rectangle at (x, y), with the translation in row 3. For box(10,
// 10, 100, 50) the corner (1, 1) lands on (110, 60).
Matrix4 box(double x, double y, double w, double h) {
    Matrix4 m = Matrix4::identity();
    m(0, 0) = w;
    m(1, 1) = h;
    m(3, 0) = x;
    m(3, 1) = y;
    return m;
}

// The fixture holds the owning pointers to the controller and the editor; the tracker's own handle
// to the controller can expire, so the fixture must outlive what the tracker does with it.
class SelectionTrackerTest : public ::testing::Test {
protected:
    // Some tests call this again inside a loop to start a case from a fresh document. The tracker
    // object is kept across such calls, with its state and handle flags, so those tests set the
    // flags they depend on or use trackers of their own.
    void SetUp() override {
        // Page 0: A, B, group G (S1, S2), group H (one group K holding T1, T2).
        controller->document = makeDocument(
            {{makeLayer("A"), makeLayer("B"), makeLayer<Data::PageGroup>("G", {makeLayer("S1"), makeLayer("S2")}),
              makeLayer<Data::PageGroup>("H", {makeLayer<Data::PageGroup>("K", {makeLayer("T1"), makeLayer("T2")})})},
             {makeLayer("Q")}});
        rebuild();
        tracker.documentController = controller;
        tracker.bezierEditor = editor;
    }

    // Call this after layers are inserted or removed. Matrices are given by position, not by
    // layer: once a layer is put in front of A, the box of (0, 0) belongs to the new layer. The
    // paths written here must exist, so page 0 needs at least four layers.
    void rebuild() {
        controller->rebuildNodes();
        nodeAt({0, 0})->modelMatrix = box(10, 10, 100, 50);
        nodeAt({0, 0})->rasterMatrix = box(10, 10, 100, 50);
        nodeAt({0, 1})->rasterMatrix = box(200, 0, 20, 20);
        nodeAt({0, 1})->modelMatrix = box(200, 0, 20, 20);
        nodeAt({0, 3})->rasterMatrix = box(0, 0, 64, 32);
    }

    // The lookup returns a const node; the cast lets tests write matrices and attachments into
    // nodes of a controller that is itself not const.
    FakeNode* nodeAt(const IndexPath& path) {
        return const_cast<FakeNode*>(Graphics::Interaction::nodeAt(*controller, path));
    }
    // The path must resolve, since the layer is dereferenced without a check.
    Key keyAt(const IndexPath& path) { return controller->document.pageLayerAt(path)->key; }

    std::shared_ptr<FakeDocumentController> controller = std::make_shared<FakeDocumentController>();
    std::shared_ptr<Editor> editor = std::make_shared<Editor>();
    PlainTracker tracker;
};

// Of the five paths given, (0, 9) names no layer and (7) no page, and (0, 1) appears twice. Two
// remain, in path order, and selectedKeys runs parallel to them.
TEST_F(SelectionTrackerTest, SelectSortsResolvesAndDeduplicates) {
    tracker.select(IndexPathList{{0, 2, 1}, {0, 1}, {0, 9}, {0, 1}, {7}});
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 1}, {0, 2, 1}}));
    EXPECT_EQ(tracker.state.selectedKeys, (std::vector<Key>{keyAt({0, 1}), keyAt({0, 2, 1})}));
    EXPECT_EQ(tracker.state.pendingChangeReason, SelectionChangeReason::Select);
    EXPECT_NE(tracker.state.geometry.zone(SelectionHandle::Frame), nullptr);

    // Only paths that resolve to nothing: a deselection.
    editor->setItem({0, 1}, BezierEditorItem{});
    // Cleared so that the last assertion sees a reason set by the next selection and not the one
    // left by the first. The editor item added above serves the same end: it must be gone after
    // the deselection.
    tracker.state.pendingChangeReason.reset();
    tracker.select(IndexPathList{{0, 9}, {3, 1}});
    EXPECT_TRUE(tracker.state.selectedPaths.empty());
    EXPECT_TRUE(tracker.state.actionablePaths.empty());
    EXPECT_TRUE(editor->items.empty());
    EXPECT_TRUE(tracker.state.geometry.handleZones.empty());
    EXPECT_EQ(tracker.state.pendingChangeReason, SelectionChangeReason::Select);
}

// Unlike select, setup keeps the order it is given. The comparison that decides the status depends
// on order too: the same two paths swapped count as Changed.
TEST_F(SelectionTrackerTest, SetupTakesThePathsAsGivenAndReportsAChange) {
    tracker.setup(IndexPathList{{0, 1}, {0, 0}});
    EXPECT_EQ(tracker.state.pendingChangeReason, SelectionChangeReason::Setup);
    EXPECT_EQ(tracker.setup(IndexPathList{{0, 1}, {0, 0}}).status, SelectionStatus::Unchanged);
    EXPECT_EQ(tracker.setup(IndexPathList{{0, 0}, {0, 1}}).status, SelectionStatus::Changed);
    // A later select cannot raise the pending reason above Setup.
    tracker.select(IndexPathList{{0, 0}});
    EXPECT_EQ(tracker.state.pendingChangeReason, SelectionChangeReason::Setup);
}

TEST_F(SelectionTrackerTest, SelectingByKeysForcesAReportForKeysNotFound) {
    // With only page 0 shown, the key of Q on page 1 is not found among the active paths, although
    // its layer exists in the document.
    controller->shownPagePaths = IndexPathList{{0}};
    const Key hidden = controller->document.pageList[1]->layerList[0]->key;
    tracker.select(std::vector<Key>{keyAt({0, 2, 0}), hidden, keyAt({0, 0})});
    // The keys came in another order, with (0, 2, 0) first; the result is in path order and the
    // missing key leaves no gap.
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 0}, {0, 2, 0}}));
    EXPECT_TRUE(tracker.state.forceSelectionReport);

    // Lowered by hand so that a raised flag could come only from the next call, in which the one
    // key is found.
    tracker.state.forceSelectionReport = false;
    tracker.select(std::vector<Key>{keyAt({0, 0})});
    EXPECT_FALSE(tracker.state.forceSelectionReport);
    EXPECT_TRUE(tracker.activePathsForKeys({}).empty());
}

TEST_F(SelectionTrackerTest, KeysAtSkipsMissesAndZeroKeys) {
    // A default key counts as no key: the layer at (0, 1) still resolves, yet it adds nothing to
    // the result. A path of one index gives the key of the page, and the answers keep the order of
    // the input, so page 1 comes before (0, 0).
    controller->document.pageLayerAt({0, 1})->key = Key{};
    EXPECT_EQ(tracker.keysAt(IndexPathList{{1}, {5}, {0, 1}, {0, 0}, {0, 8}}),
              (std::vector<Key>{controller->document.pageList[1]->key, keyAt({0, 0})}));
}

TEST_F(SelectionTrackerTest, ReselectFindsTheSelectedLayersByKey) {
    tracker.select(IndexPathList{{0, 1}});
    // Taken before the insertion, because afterwards (0, 1) names A.
    const Key b = keyAt({0, 1});
    // A layer is inserted before B: B now stands at (0, 2).
    auto& layers = controller->document.pageList[0]->layerList;
    layers.insert(layers.begin(), Foundation::Memory::ClonePtr<Data::PageLayer>::make(makeLayer("N")));
    rebuild();
    // Without this the reason from the first select would still be pending and could hide whether
    // reselect set its own.
    tracker.state.pendingChangeReason.reset();
    tracker.reselect();
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 2}}));
    EXPECT_EQ(tracker.state.selectedKeys, (std::vector<Key>{b}));
    EXPECT_EQ(tracker.state.pendingChangeReason, SelectionChangeReason::Reselect);

    // B is gone: the selection ends empty.
    Data::Detail::deleteItem(layers, 2);
    // The page is now N, A, G, H. The old path (0, 2) still resolves, but to G, so an empty
    // selection shows that the layer is looked up by key and not by its former place.
    rebuild();
    tracker.reselect();
    EXPECT_TRUE(tracker.state.selectedPaths.empty());
}

// In the last case A spans x 10 to 110 and y 10 to 60, and B spans x 200 to 220 and y 0 to 20. The
// box around both therefore starts at (10, 0) and measures 210 x 60.
TEST_F(SelectionTrackerTest, TheFrameFollowsTheActionableNodes) {
    struct Case {
        IndexPathList paths;
        Matrix4 frame;
    };
    // One shape: its model matrix. A group whose only child holds several
    // shapes: the group's raster matrix. Two layers: the box around both.
    for (const Case& c : {Case{{{0, 0}}, box(10, 10, 100, 50)}, Case{{{0, 3}}, box(0, 0, 64, 32)},
                          Case{{{0, 0}, {0, 1}}, box(10, 0, 210, 60)}}) {
        tracker.select(c.paths);
        // Looked up anew after each selection, since the zones are rebuilt and an earlier pointer
        // need not survive that.
        const SelectionHandleZone* frame = tracker.state.geometry.zone(SelectionHandle::Frame);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->matrix, c.frame);
    }
}

TEST_F(SelectionTrackerTest, StrokeReachComesFromTheParentsHitShape) {
    auto attachment = std::make_shared<FakeAttachment>();
    // The first ring reaches the length of (3, 4) plus its radius, 5 + 2 = 7. The second would
    // give 0 - 1 = -1 and must not affect the result.
    attachment->shape.rings = {FakeRing{{{3.0, 4.0}}, 2.0}, FakeRing{{{0.0, 0.0}}, -1.0}};
    nodeAt({0, 2})->attachment = attachment;
    tracker.select(IndexPathList{{0, 2, 0}});
    EXPECT_EQ(tracker.state.strokeReach, 7.0);
    tracker.select(IndexPathList{{0, 2}}); // a group takes its own attachment's shape
    EXPECT_EQ(tracker.state.strokeReach, 7.0);
    // The reach is worked out afresh for each selection and falls back to 0; it is not a maximum
    // carried over from earlier ones.
    tracker.select(IndexPathList{{0, 1}});
    EXPECT_EQ(tracker.state.strokeReach, 0.0);
}

// A lock counts when it sits on the single selected shape or on a group above it. Selecting a
// group that holds several layers gives None even if that group is locked, also when it is reached
// through a chain of single children as H leads to K. More than one selected path gives None
// whatever is locked.
TEST_F(SelectionTrackerTest, Constraints) {
    struct Case {
        const char* name;
        IndexPathList paths;
        // The layer to lock before the question is asked; an empty path locks nothing.
        IndexPath locked;
        bool lineGuide;
        SelectionConstraint expected;
    };
    for (const Case& c : {
             Case{"free", {{0, 0}}, {}, false, SelectionConstraint::None},
             Case{"locked shape", {{0, 0}}, {0, 0}, false, SelectionConstraint::Locked},
             Case{"locked group of two", {{0, 2}}, {0, 2}, false, SelectionConstraint::None},
             Case{"locked chain to a group of two", {{0, 3}}, {0, 3}, false, SelectionConstraint::None},
             Case{"inside a locked group", {{0, 2, 1}}, {0, 2}, false, SelectionConstraint::Locked},
             Case{"a locked shape inside a group", {{0, 2, 1}}, {0, 2, 1}, false, SelectionConstraint::Locked},
             Case{"beside a locked shape in a group", {{0, 2, 0}}, {0, 2, 1}, false, SelectionConstraint::None},
             Case{"line guide", {{0, 1}}, {}, true, SelectionConstraint::LineGuide},
             Case{"two paths", {{0, 0}, {0, 1}}, {0, 0}, false, SelectionConstraint::None},
         }) {
        // Builds a new document, so that a lock or a line guide from one case does not leak into
        // the next. Lock and content are then changed in place, which leaves the shape of the tree
        // alone and needs no rebuild.
        SetUp();
        if (!c.locked.empty()) {
            controller->document.pageLayerAt(c.locked)->locked = true;
        }
        if (c.lineGuide) {
            controller->document.pageLayerAt(c.paths.front())->content = Data::PageLineGuide{};
        }
        EXPECT_EQ(Detail::makeSelectionConstraint(*controller, c.paths), c.expected) << c.name;
    }
    // A line guide alone in an unlocked group.
    auto& group = *controller->document.pageLayerAt({0, 2});
    // Removing S2 leaves G with S1 alone, so the constraint of the group becomes that of its only
    // shape.
    Data::Detail::deleteItem(group.layerList, 1);
    group.layerList[0]->content = Data::PageLineGuide{};
    rebuild();
    EXPECT_EQ(Detail::makeSelectionConstraint(*controller, IndexPathList{{0, 2}}), SelectionConstraint::LineGuide);
}

TEST_F(SelectionTrackerTest, RebasingFollowsInsertionsAndDeletions) {
    tracker.select(IndexPathList{{0, 1}});
    const Matrix4 before = tracker.state.geometry.zone(SelectionHandle::Frame)->matrix;
    // An insertion before the selected sibling shifts its path; the frame
    // is not rebuilt (the nodes are not moved in this stand-in).
    tracker.rebaseForInsertAt({0, 0});
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 2}}));
    EXPECT_EQ(tracker.state.actionablePaths, (IndexPathList{{0, 2}}));
    EXPECT_EQ(tracker.state.geometry.zone(SelectionHandle::Frame)->matrix, before);

    // An insertion at the actionable path itself rebuilds the frame.
    tracker.rebaseForInsertAt({0, 2});
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 3}}));
    // The controller's tree was not changed, so (0, 3) still names H. A frame equal to H's raster
    // matrix therefore shows that it was read again from the node at the new path, while the first
    // insertion left B's frame in place.
    EXPECT_EQ(tracker.state.geometry.zone(SelectionHandle::Frame)->matrix, box(0, 0, 64, 32));

    // Deleting the selected layer removes its path and the frame; the key stays.
    const std::vector<Key> keys = tracker.state.selectedKeys;
    tracker.rebaseForDeleteAt({0, 3});
    EXPECT_TRUE(tracker.state.selectedPaths.empty());
    EXPECT_TRUE(tracker.state.geometry.handleZones.empty());
    // After a deletion keys and paths no longer run in parallel: the paths are empty while the key
    // of B remains. Reselect searches by key, so code that pairs the two lists must not rely on
    // equal lengths between a rebase and the next selection.
    EXPECT_EQ(tracker.state.selectedKeys, keys);
}

// The two predicates foretell whether an adjustment would change the list. A path is affected when
// it shares the item's parent and its index at the item's depth is not below the item's. With item
// (0, 1), the path (0, 1, 3) becomes (0, 2, 3) on insertion and is dropped on deletion.
TEST(SelectionTrackerRebase, TheMoveTestsAgreeWithTheAdjustments) {
    // The largest index cannot be raised by one without wrapping to 0, which is why it gets a row
    // of its own.
    constexpr std::size_t last = std::numeric_limits<std::size_t>::max();
    struct Case {
        IndexPath item;
        IndexPathList paths;
        bool insertionMoves;
        bool deletionMoves;
    };
    const Case cases[] = {
        {{0, 0}, {{0, 1}}, true, true},            // a later sibling
        {{0, 2}, {{0, 1}}, false, false},          // an earlier sibling
        {{0, 1}, {{0, 0}, {0, 1, 3}}, true, true}, // inside the item's place
        {{0, 1, 0}, {{0, 1}}, false, false},       // shallower than the item
        {{1, 0}, {{0, 5}, {2}}, false, false},     // another page
        {{0}, {{1}, {0, 2}}, true, true},          // a page before both
        {{0, last}, {{0, last}}, false, true},     // the largest index stays on insertion
        {{}, {{0, 1}}, false, false},              // no item
        {{0, 0}, {{}, {1, 0}}, false, true},       // a deletion drops an empty path
        {{0, 0}, {}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Detail::insertionMoves(c.item, c.paths), c.insertionMoves) << c.item.size();
        // Checks the adjustment against the same column, so the table ties both functions to one
        // answer and a change to either shows up here.
        EXPECT_EQ(Graphics::Utility::adjustPathsForInsertion(c.item, c.paths) != c.paths, c.insertionMoves);
        EXPECT_EQ(Detail::deletionMoves(c.item, c.paths), c.deletionMoves) << c.item.size();
        EXPECT_EQ(Graphics::Utility::adjustPathsForDeletion(c.item, c.paths) != c.paths, c.deletionMoves);
    }
}

// The adjustment functions serve as the reference for the tracker's own rebasing. In the first
// sequence (0, 1) and (0, 2, 1) become (0, 2) and (0, 3, 1) after the insertion at (0, 0), then
// (0, 2) and (0, 3, 2) after that at (0, 3, 0), and end as (0, 1) and (0, 2, 2) once (0, 0) is
// deleted. The other two sequences end empty, as their last deletion hits the selected path or a
// group above it.
TEST_F(SelectionTrackerTest, RebasedPathsMatchTheAdjustmentsOverStepSequences) {
    struct Step {
        bool insert;
        IndexPath path;
    };
    struct Sequence {
        IndexPathList selected;
        std::vector<Step> steps;
    };
    const Sequence sequences[] = {
        {{{0, 1}, {0, 2, 1}},
         {{true, {0, 3}}, {true, {0, 0}}, {false, {0, 5}}, {true, {0, 3, 0}}, {false, {0, 0}}, {true, {1, 0}}}},
        {{{0, 0}}, {{true, {1, 0}}, {false, {0, 4}}, {true, {0, 0}}, {true, {0, 0, 0}}, {false, {0, 1}}}},
        {{{0, 3, 0, 1}}, {{true, {0, 3, 0, 0}}, {false, {0, 3, 1}}, {true, {0, 2}}, {false, {0, 4, 0}}}},
    };
    for (const Sequence& sequence : sequences) {
        tracker.select(sequence.selected);
        // Copied from the tracker after the selection, not from the table, since select may sort
        // and drop paths. The document is left unedited throughout; the steps rewrite paths alone.
        IndexPathList selected = tracker.state.selectedPaths;
        IndexPathList actionable = tracker.state.actionablePaths;
        for (const Step& step : sequence.steps) {
            if (step.insert) {
                tracker.rebaseForInsertAt(step.path);
                selected = Graphics::Utility::adjustPathsForInsertion(step.path, selected);
                actionable = Graphics::Utility::adjustPathsForInsertion(step.path, actionable);
            } else {
                tracker.rebaseForDeleteAt(step.path);
                selected = Graphics::Utility::adjustPathsForDeletion(step.path, selected);
                actionable = Graphics::Utility::adjustPathsForDeletion(step.path, actionable);
            }
            // Compared after each step, so a deviation is reported where it arises and cannot be
            // cancelled by a later step.
            EXPECT_EQ(tracker.state.selectedPaths, selected);
            EXPECT_EQ(tracker.state.actionablePaths, actionable);
        }
    }
}

// Every part of the selection the two trackers show.
void expectSameSelection(const Tracker& got, const Tracker& expected) {
    EXPECT_EQ(got.state.selectedPaths, expected.state.selectedPaths);
    EXPECT_EQ(got.state.selectedKeys, expected.state.selectedKeys);
    EXPECT_EQ(got.state.actionablePaths, expected.state.actionablePaths);
    EXPECT_EQ(got.state.pendingChangeReason, expected.state.pendingChangeReason);
    EXPECT_EQ(got.state.strokeReach, expected.state.strokeReach);
    const SelectionGeometry& g = got.state.geometry;
    const SelectionGeometry& e = expected.state.geometry;
    EXPECT_EQ(g.constraint, e.constraint);
    // Equal sizes, with each expected handle found below, make the two sets of zones the same. A
    // failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(g.handleZones.size(), e.handleZones.size());
    for (const auto& [handle, zone] : e.handleZones) {
        const auto found = g.handleZones.find(handle);
        ASSERT_NE(found, g.handleZones.end()) << static_cast<int>(handle);
        EXPECT_EQ(found->second.matrix, zone.matrix) << static_cast<int>(handle);
        EXPECT_EQ(found->second.isVisible, zone.isVisible) << static_cast<int>(handle);
        EXPECT_EQ(found->second.isHittable, zone.isHittable) << static_cast<int>(handle);
    }
    ASSERT_EQ(g.hoverZones.size(), e.hoverZones.size());
    for (const auto& [corner, zone] : e.hoverZones) {
        const auto found = g.hoverZones.find(corner);
        ASSERT_NE(found, g.hoverZones.end()) << static_cast<int>(corner);
        EXPECT_EQ(found->second.matrix, zone.matrix) << static_cast<int>(corner);
    }
}

// Insertion reshapes held until a new selection end as reshapes made at
// once: the selection replaces the owed reshape whole (the nodes moved in
// between), a selection of nothing and the end of the hold pay it, and
// nothing is owed after the selection (the nodes moved again before the
// hold ends).
TEST_F(SelectionTrackerTest, HeldInsertionReshapesEndAsReshapesMadeAtOnce) {
    // Select replaces the owed reshape, SelectNothing passes paths that resolve to nothing, and
    // Release makes no selection, so that the end of the hold has to pay.
    enum class End { Select, SelectNothing, Release };
    struct Case {
        const char* name;
        IndexPathList selected;
        std::vector<IndexPath> inserts;
        End end;
        IndexPathList reselected;
        // False for the Release cases: the held tracker reads the nodes when it is released and
        // the plain one read them at the insertion, so nodes moved in between would make the two
        // frames differ rightly.
        bool moveNodes;
    };
    const Case cases[] = {
        {"two insertions, then a selection", {{0, 1}}, {{0, 1}, {0, 0}}, End::Select, {{0, 0}}, true},
        {"an insertion above a deep selection", {{0, 3, 0, 1}}, {{0, 3}}, End::Select, {{0, 1}, {0, 3}}, true},
        {"a selection of nothing", {{0, 1}}, {{0, 1}}, End::SelectNothing, {{0, 9}}, false},
        {"the hold ends", {{0, 0}, {0, 1}}, {{0, 0}}, End::Release, {}, false},
        {"an insertion that reshapes nothing", {{0, 1}}, {{0, 5}}, End::Release, {}, false},
    };
    const auto moveNodes = [&](double by) {
        // Each box is computed from fixed base values, so a second call replaces the first offset
        // and does not add to it.
        nodeAt({0, 0})->rasterMatrix = box(10 + by, 10, 100, 50 + by);
        nodeAt({0, 1})->rasterMatrix = box(200, by, 20 + by, 20);
        nodeAt({0, 1})->modelMatrix = box(200, by, 20 + by, 20);
        nodeAt({0, 3})->rasterMatrix = box(by, 0, 64, 32 + by);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // New trackers for each case, so that no pending reason, geometry or owed reshape is
        // carried over. Both share one controller and thus see the same nodes.
        PlainTracker plain;
        PlainTracker held;
        for (PlainTracker* t : {&plain, &held}) {
            t->documentController = controller;
            t->bezierEditor = editor;
        }
        plain.select(c.selected);
        held.select(c.selected);
        held.holdReshapes();
        for (const IndexPath& path : c.inserts) {
            plain.rebaseForInsertAt(path);
            held.rebaseForInsertAt(path);
        }
        if (c.moveNodes) {
            moveNodes(7.0);
        }
        switch (c.end) {
        case End::Select:
        case End::SelectNothing:
            plain.select(c.reselected);
            held.select(c.reselected);
            break;
        case End::Release:
            break;
        }
        if (c.moveNodes) {
            // A reshape still owed after the selection would read these positions on release. With
            // (0, 1) and (0, 3) selected, B's box would then begin at y = 13, while the plain
            // tracker saw it at y = 7.
            moveNodes(13.0);
        }
        held.releaseReshapes();
        expectSameSelection(held, plain);
        if (c.end == End::Select) {
            // Guards against a comparison of two empty geometries, which would pass without
            // proving anything.
            EXPECT_NE(held.state.geometry.zone(SelectionHandle::Frame), nullptr);
        }
    }
}

TEST_F(SelectionTrackerTest, ParentNodeAtIsTheNodeOfThePathWithoutItsLastIndex) {
    const IndexPath cases[] = {{0, 2, 1}, {0, 3, 0, 1}, {0, 1}, {1, 0}, {0, 9, 0}, {0, 3, 5}, {4, 0}, {0}, {}};
    for (const IndexPath& path : cases) {
        // Fewer than two indices leave no parent node, so null is expected. The last index itself
        // is not checked: (0, 3, 5) names no layer, yet its parent is the node of H.
        const FakeNode* expected = path.size() >= 2 ? nodeAt(IndexPath(path.begin(), path.end() - 1)) : nullptr;
        EXPECT_EQ(Detail::parentNodeAt(*controller, path), expected) << path.size();
    }
}

TEST_F(SelectionTrackerTest, StrokeReachPairsEachResolvedPathWithItsOwnParent) {
    // A path that resolves to nothing comes first; the reach is that of the
    // resolved shape's parent K, not of the page.
    auto attachment = std::make_shared<FakeAttachment>();
    attachment->shape.rings = {FakeRing{{{3.0, 4.0}}, 2.0}};
    nodeAt({0, 3, 0})->attachment = attachment;
    // Uses setup because select would drop (0, 9), and the unresolved path has to stay in front.
    // If resolved nodes were matched to paths by position, the shape would be paired with the page
    // as its parent. With K as the parent the reach is 5 + 2 = 7.
    tracker.setup(IndexPathList{{0, 9}, {0, 3, 0, 1}});
    EXPECT_EQ(tracker.state.strokeReach, 7.0);
}

TEST_F(SelectionTrackerTest, AModificationAboveTheSelectionReselects) {
    tracker.select(IndexPathList{{0, 2, 1}});
    // The group's children are replaced: the selected path now names another layer.
    auto& group = *controller->document.pageLayerAt({0, 2});
    // Read before the insertion. With S0 in front, S2 moves from index 1 to 2 and (0, 2, 1) names
    // S1, so keeping the path would silently select another layer.
    const Key s2 = group.layerList[1]->key;
    group.layerList.insert(group.layerList.begin(), Foundation::Memory::ClonePtr<Data::PageLayer>::make(makeLayer("S0")));
    rebuild();
    tracker.state.pendingChangeReason.reset();
    tracker.rebaseForModifyAt({0, 2});
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 2, 2}}));
    EXPECT_EQ(tracker.state.selectedKeys, (std::vector<Key>{s2}));
    EXPECT_EQ(tracker.state.pendingChangeReason, SelectionChangeReason::Reselect);

    // A lock set on the selected layer reaches the constraint at once.
    tracker.select(IndexPathList{{0, 0}});
    controller->document.pageLayerAt({0, 0})->locked = true;
    // Here the modified path is the selected one itself. The lock was set after the selection, so
    // the constraint has to be derived again to pick it up.
    tracker.rebaseForModifyAt({0, 0});
    EXPECT_EQ(tracker.state.geometry.constraint, SelectionConstraint::Locked);
}

// A modification sets the constraint and resets the shear zones' flags to
// match it, and no other zone's; a reshape gives every zone the flag rule
// of applyZoneFlags, the shear zones' from the new constraint.
TEST_F(SelectionTrackerTest, ModificationsAndReshapesSetTheShearFlagsFromTheConstraint) {
    struct Case {
        const char* name;
        bool lineGuide;
        bool shearEnabled;
        bool shearVisible;
    };
    for (const Case& c : {Case{"shape, shear handles on", false, true, true},
                          Case{"shape, shear handles off", false, false, false},
                          Case{"line guide, shear handles on", true, true, false},
                          Case{"line guide, shear handles off", true, false, false}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        SelectionGeometry& geometry = tracker.state.geometry;
        geometry.isShearHandlesEnabled = c.shearEnabled;
        geometry.isRotateHandlesEnabled = true;
        tracker.select(IndexPathList{{0, 1}});
        // The count is the same whether shear handles are on or off: a disabled handle keeps its
        // zone and differs only in its flags.
        ASSERT_EQ(geometry.handleZones.size(), 21u);
        // Raises both flags on each zone, so that a flag found lowered afterwards was lowered by
        // the call under test.
        const auto arm = [&] {
            for (auto& [handle, zone] : geometry.handleZones) {
                zone.isVisible = zone.isHittable = true;
            }
        };
        // Done after the selection, whose constraint was still that of a plain shape; the
        // modification has to notice the change.
        if (c.lineGuide) {
            controller->document.pageLayerAt({0, 1})->content = Data::PageLineGuide{};
        }
        arm();
        tracker.rebaseForModifyAt({0, 1});
        EXPECT_EQ(geometry.constraint, c.lineGuide ? SelectionConstraint::LineGuide : SelectionConstraint::None);
        for (const auto& [handle, zone] : geometry.handleZones) {
            const auto n = static_cast<std::uint32_t>(handle);
            // The handles numbered 10 to 17 are the shear handles. After a modification they may
            // be visible but are not hittable in any case of the table; hovering near a corner is
            // what makes them hittable.
            const bool shear = n >= 10 && n <= 17;
            EXPECT_EQ(zone.isVisible, shear ? c.shearVisible : true) << n;
            EXPECT_EQ(zone.isHittable, !shear) << n;
        }

        arm();
        tracker.reshape();
        // Applies the flag rule to a copy and compares: if reshape already followed the rule,
        // applying it once more changes nothing.
        SelectionGeometry ruled = geometry;
        ruled.applyZoneFlags();
        for (const auto& [handle, zone] : geometry.handleZones) {
            const SelectionHandleZone& expected = ruled.handleZones.at(handle);
            EXPECT_EQ(zone.isVisible, expected.isVisible) << static_cast<std::uint32_t>(handle);
            EXPECT_EQ(zone.isHittable, expected.isHittable) << static_cast<std::uint32_t>(handle);
        }
        // Ties the result to the table, as the loop above shows only that the geometry agrees with
        // its own rule.
        EXPECT_EQ(geometry.handleZones.at(SelectionHandle::Shear3).isVisible, c.shearVisible);
    }
}

TEST_F(SelectionTrackerTest, AModifyingMarqueeTogglesAgainstItsStart) {
    tracker.select(IndexPathList{{0, 0}});
    tracker.marqueeBegin(Point{{0, 0}}, true);
    // Called directly because this strategy's marqueeSelect picks nothing. From the start {A}, the
    // found paths {A, B} toggle A off and B on, which leaves {B}.
    EXPECT_EQ(tracker.updateMarquee(IndexPathList{{0, 0}, {0, 1}}, true).status, SelectionStatus::Changed);
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 1}}));
    EXPECT_EQ(tracker.state.pendingChangeReason, SelectionChangeReason::Setup);
    // Sweeping back off both layers gives the starting selection.
    EXPECT_EQ(tracker.updateMarquee(IndexPathList{}, true).status, SelectionStatus::Unchanged);
    // Toggling against the current {B} would have kept B. The status is also measured from the
    // start: the call does change the paths from {B} to {A}, yet it reports Unchanged.
    EXPECT_EQ(tracker.state.selectedPaths, (IndexPathList{{0, 0}}));
    EXPECT_EQ(tracker.marqueeEnd().status, SelectionStatus::Unchanged);
    EXPECT_FALSE(tracker.marquee.has_value());
    // With no marquee running, ending one is harmless and reports no change.
    EXPECT_EQ(tracker.marqueeEnd().status, SelectionStatus::Unchanged);
}

// The frame of A is (10, 10) 100 x 50; handles are 20 units wide.
TEST_F(SelectionTrackerTest, HoveringNamesTheHandleWithItsCursorAngle) {
    tracker.select(IndexPathList{{0, 0}});
    SelectionGeometry& geometry = tracker.state.geometry;
    geometry.isEdgeHandlesEnabled = true;
    geometry.isShearHandlesEnabled = true;
    geometry.isRotateHandlesEnabled = true;
    // The three flags were set after the selection had built its zones; the reshape brings the
    // zones in line with them.
    tracker.reshape();
    const struct {
        Point point;
        SelectionHandle handle;
        // Degrees that grow from the +x direction towards +y: the right edge gives 0, the edge at
        // larger y gives 90 and the one at smaller y 270. Frame and rotate handles report 0.
        double angle;
    } cases[] = {
        {{{120, 70}}, SelectionHandle::Corner2, 45.0},
        {{{60, 0}}, SelectionHandle::Edge0, 270.0},
        {{{120, 35}}, SelectionHandle::Edge1, 0.0},
        {{{60, 70}}, SelectionHandle::Edge2, 90.0},
        {{{0, 0}}, SelectionHandle::Corner0, 225.0},
        {{{120, 0}}, SelectionHandle::Corner1, 315.0},
        {{{60, 35}}, SelectionHandle::Frame, 0.0},
        // In the hover zone of corner 2, which arms its rotate handle.
        {{{140, 90}}, SelectionHandle::Rotate2, 0.0},
        {{{400, 400}}, SelectionHandle::None, 0.0},
    };
    for (const auto& c : cases) {
        // On a non-const tracker this overload returns handle and angle and also updates which
        // zones are armed; the const overload returns the handle alone.
        const auto [handle, angle] = tracker.hoverAt(c.point);
        EXPECT_EQ(handle, c.handle) << c.point[0] << ", " << c.point[1];
        EXPECT_DOUBLE_EQ(angle, c.angle) << c.point[0] << ", " << c.point[1];
    }
    // Only the zones of the corner nearest the last hover stay armed: none
    // after the last point.
    EXPECT_FALSE(geometry.zone(SelectionHandle::Rotate2)->isHittable);
    // The const overload arms nothing, so the point that gave Rotate2 in the table finds no handle
    // now.
    EXPECT_EQ(std::as_const(tracker).hoverAt(Point{{140, 90}}), SelectionHandle::None);
    // Called for its effect on the zones alone. Corner 2 arms its rotate handle and Shear3 with
    // it, while the handles of corner 0 stay unarmed.
    static_cast<void>(tracker.hoverAt(Point{{140, 90}}));
    EXPECT_TRUE(geometry.zone(SelectionHandle::Rotate2)->isHittable);
    EXPECT_TRUE(geometry.zone(SelectionHandle::Shear3)->isHittable);
    EXPECT_FALSE(geometry.zone(SelectionHandle::Rotate0)->isHittable);

    // Locked: nothing is armed and no handle answers.
    geometry.constraint = SelectionConstraint::Locked;
    // This point gave Corner2 before the lock. The call also disarms Rotate2, which the previous
    // hover had left hittable.
    EXPECT_EQ(tracker.hoverAt(Point{{120, 70}}).first, SelectionHandle::None);
    EXPECT_FALSE(geometry.zone(SelectionHandle::Rotate2)->isHittable);
    EXPECT_FALSE(tracker.isOnSelectionStroke(Point{{60, 35}}));
}

TEST_F(SelectionTrackerTest, MovingToAnotherStrategyCarriesTheState) {
    tracker.showsHoverSprite = true;
    tracker.select(IndexPathList{{0, 1}, {0, 2, 0}});
    tracker.marqueeBegin(Point{{1, 2}}, false);
    // Moves the state, the marquee and the sprite setting into a tracker of another type. The
    // source is left without a selection or a controller and must be set up again before further
    // use.
    std::unique_ptr<Inactive> inactive = tracker.moveAs<Inactive>();
    EXPECT_EQ(inactive->state.selectedPaths, (IndexPathList{{0, 1}, {0, 2, 0}}));
    EXPECT_EQ(inactive->state.actionablePaths, inactive->state.selectedPaths);
    EXPECT_TRUE(inactive->showsHoverSprite);
    EXPECT_TRUE(inactive->marquee.has_value());
    EXPECT_NE(inactive->state.geometry.zone(SelectionHandle::Frame), nullptr);
    EXPECT_TRUE(tracker.state.selectedPaths.empty());
    EXPECT_TRUE(tracker.documentController.expired());

    // The inactive strategy changes nothing and shows no handles.
    const IndexPathList kept = inactive->state.selectedPaths;
    // The list differs from the current selection, so Unchanged shows that the call is ignored and
    // not that the paths happened to match.
    EXPECT_EQ(inactive->setup(IndexPathList{{0, 0}}).status, SelectionStatus::Unchanged);
    inactive->select(IndexPathList{{0, 0}});
    EXPECT_EQ(inactive->select(Point{{20, 20}}, false).status, SelectionStatus::Unchanged);
    inactive->marqueeBegin(Point{{0, 0}}, false);
    const SelectionInfoResponse marquee = inactive->marqueeSelect(Point{{90, 90}}, true);
    EXPECT_EQ(marquee.status, SelectionStatus::Unchanged);
    // The response carries no paths although the tracker still holds a selection; a caller must
    // not take this empty list for a deselection.
    EXPECT_TRUE(marquee.selectedPaths.empty());
    EXPECT_EQ(inactive->marqueeEnd().status, SelectionStatus::Unchanged);
    EXPECT_EQ(inactive->state.selectedPaths, kept);
    EXPECT_EQ(inactive->visibleHandleZones(), nullptr);
    EXPECT_EQ(inactive->visibleMarqueeRect(), nullptr);
    EXPECT_EQ(inactive->hoverInfo(Point{{20, 20}}), (Graphics::Interaction::Base::HoverInfoResponse{0, 0.0}));
    EXPECT_TRUE(inactive->findIndexPaths(Point{{20, 20}}).empty());

    const std::unique_ptr<Tracker> copy = inactive->clone();
    EXPECT_EQ(copy->state.selectedPaths, kept);
    // The inactive strategy treats the selected paths as actionable as they stand, and so does its
    // clone.
    EXPECT_EQ(copy->deriveActionablePaths(), kept);
}

} // namespace
