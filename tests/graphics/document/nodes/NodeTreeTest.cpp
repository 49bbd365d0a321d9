/*
 * Exercises the node tree over a fixed document of three pages: finding nodes by path, editing and
 * deleting them, batching reshapes, recording changed regions, drawing and releasing. Edits go to
 * the document first, and the tree takes them up only when a call such as modifyNode or a reshape
 * names the path. Reshapes of groups are counted by probe attachments that write into maps of the
 * fixture, which all trees of one test share, so the tests compare differences between counts
 * rather than totals. Several tests build two trees from one document to show that two routes end
 * in the same state.
 */
#include "TarvoCore/graphics/document/nodes/NodeTree.hpp"

#include "graphics/document/nodes/NodeTestSupport.hpp"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace TarvoCore::Tests::Nodes {
namespace {

namespace Locator = TarvoCore::Foundation::Locator;
using Tree = N::NodeTree<Backend>;
using Locator::IndexPath;
using Locator::IndexPathList;

// Counts the reshapes of its node and reports a material reach.
struct ProbeAttachment : Attachments::Attachment<Backend> {
    // Points at the fixture's counter and does not own it. It has to be set before the first
    // reshape, which writes through it unchecked.
    int* reshapes = nullptr;
    // Empty for a group without a material. The value is copied in when the probe is made, so
    // later edits to the fixture's reaches affect only trees built afterwards.
    std::optional<Attachments::MaterialReach> reach;
    void reshapeDrawable(Node&) override { ++*reshapes; }
    std::optional<Attachments::MaterialReach> materialReach() override { return reach; }
};

class NodeTreeFixture : public NodeFixture {
protected:
    Data::Document document;
    std::map<std::string, int> reshapes;
    std::map<std::string, Attachments::MaterialReach> reaches;

    // Page 0: group "g" at (10, 10) size 100 holding shapes "a" (0) and "b"
    // (1) and group "h" (2) with shape "c"; pages 1 and 2 hold one shape each.
    void SetUp() override {
        // Installed before any tree exists, so that every node built by the tests goes through it.
        // Only groups and vector groups get a probe; pages and shapes get none and never show up
        // in the counts.
        allocator = [this](Node const& node, Attachments::AttachmentOptions const&)
            -> std::unique_ptr<Attachments::Attachment<Backend>> {
            std::string const name = node.name();
            if (node.kind() != N::kindIndex<Data::PageGroup> && node.kind() != N::kindIndex<Data::PageVectorGroup>) {
                return nullptr;
            }
            auto probe = std::make_unique<ProbeAttachment>();
            // Entries of a std::map stay where they are as others are added, so the pointer holds
            // until the map is cleared. Groups of the same name, in one tree or in two, share one
            // counter.
            probe->reshapes = &reshapes[name];
            if (auto const found = reaches.find(name); found != reaches.end()) {
                probe->reach = found->second;
            }
            return probe;
        };
        for (int p = 0; p < 3; ++p) {
            document.pageList.append().name = "page " + std::to_string(p);
        }
        Data::Page& page = *document.pageList[0];
        // The boxes that later tests expect follow from these numbers. On the page, a starts at 10
        // + 0.1 * 100 = 20 and is 10 wide, b starts at 60 and is 20 wide, and c starts at 10 and
        // is 0.5 * 0.5 * 100 = 25 wide.
        Data::PageLayer& g = addChild(page, named(makeLayer(Data::PageGroup{}, 100.0, 10.0, 10.0), "g"));
        addChild(g, named(makeLayer(Data::PageRectangleShape{}, 0.1, 0.1, 0.1), "a"));
        addChild(g, named(makeLayer(Data::PageStarShape{}, 0.2, 0.5, 0.5), "b"));
        Data::PageLayer& h = addChild(g, named(makeLayer(Data::PageGroup{}, 0.5), "h"));
        addChild(h, named(makeLayer(Data::PageRectangleShape{}, 0.5), "c"));
        addChild(*document.pageList[1], named(makeLayer(Data::PageRectangleShape{}, 4.0), "d"));
        addChild(*document.pageList[2], named(makeLayer(Data::PageRectangleShape{}, 4.0), "e"));
    }

    [[nodiscard]] static Data::PageLayer named(Data::PageLayer layer, std::string name) {
        layer.name = std::move(name);
        return layer;
    }

    [[nodiscard]] Tree makeTree() {
        Tree tree(context, solvers, allocator);
        tree.insertNodes(document.pageList, Math::double4x4::identity());
        return tree;
    }

    // Finds the layer in the document, not in a tree. The path needs at least two indices, the
    // page and a layer on it, and each has to exist, since nothing is checked on the way down.
    [[nodiscard]] Data::PageLayer& layerAt(IndexPath const& path) {
        Data::PageLayer* layer = document.pageList[path[0]]->layerList[path[1]].get();
        for (std::size_t i = 2; i < path.size(); ++i) {
            layer = layer->layerList[path[i]].get();
        }
        return *layer;
    }

    [[nodiscard]] static std::vector<std::string> namesOf(N::NodeList<Node> const& nodes) {
        std::vector<std::string> names;
        for (Node const& node : nodes) {
            names.push_back(node.name());
        }
        return names;
    }
};

TEST_F(NodeTreeFixture, PathsResolveFromTheRoots) {
    Tree tree = makeTree();
    EXPECT_EQ(tree.roots.size(), 3u);
    // One node for each index: page 0, g, h and c.
    EXPECT_EQ(tree.sequenceAt({0, 0, 2, 0}).size(), 4u);
    EXPECT_EQ(tree.sequenceAt({0, 0, 2, 0}).back()->name(), "c");
    // A path whose last step fails gives nothing at all, not the part that did resolve.
    EXPECT_TRUE(tree.sequenceAt({0, 0, 3}).empty());
    EXPECT_TRUE(tree.sequenceAt({}).empty());
    EXPECT_FALSE(tree.roots[0].has(N::NodeFlag::shown));
}

TEST_F(NodeTreeFixture, InverseRootPathsNameTheUntouchedRoots) {
    Tree tree = makeTree();
    // Naming a root twice does no harm, and a root that does not exist is passed over.
    EXPECT_EQ(tree.inverseRootPaths({{1}, {1}, {5}}), (IndexPathList{{0}, {2}}));
    EXPECT_EQ(tree.inverseRootPaths({}), (IndexPathList{{0}, {1}, {2}}));
    // The path {0, 9} names no node, so root 0 still counts as untouched, while {2, 0} reaches a
    // real shape and takes root 2 out.
    EXPECT_EQ(tree.inverseRootPaths({{0, 9}, {2, 0}}), (IndexPathList{{0}, {1}}));
}

TEST_F(NodeTreeFixture, VisibleNodesCarryTheOpacityProduct) {
    layerAt({0, 0}).compositing.opacity = Data::makeExpression(0.5);
    layerAt({0, 0, 2}).compositing.opacity = Data::makeExpression(0.5);
    Tree tree = makeTree();
    // The second path names no node and is dropped. For c the product is 0.5 * 0.5 = 0.25, which a
    // float holds exactly, so it can be compared for equality.
    auto const visible = tree.getVisible({{0, 0, 2, 0}, {0, 7}});
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0].node->name(), "c");
    EXPECT_EQ(visible[0].opacity, 0.25f);

    // Hiding h is enough to drop c, whose own layer is not hidden.
    layerAt({0, 0, 2}).hidden = true;
    Tree hidden = makeTree();
    EXPECT_TRUE(hidden.getVisible({{0, 0, 2, 0}}).empty());
}

TEST_F(NodeTreeFixture, DeletesRunDeepestAndHighestFirst) {
    Data::PageLayer& g = layerAt({0, 0});
    addChild(g, named(makeLayer(Data::PageRectangleShape{}), "x"));
    Data::PageLayer& b = layerAt({0, 0, 1});
    for (const char* name : {"b0", "b1", "b2"}) {
        addChild(b, named(makeLayer(Data::PageRectangleShape{}), name));
    }
    // The page holds g (a, b (b0, b1, b2), h (c), x) and a second layer.
    addChild(*document.pageList[0], named(makeLayer(Data::PageRectangleShape{}), "y"));
    Tree tree = makeTree();
    int const reshapesBefore = reshapes["g"];
    std::uint64_t const countBefore = tree.changeCount;

    // The order matters because a removal shifts the later siblings down. Were (0, 0, 1) removed
    // first, x would move from index 3 to 2 and (0, 0, 3) would name nothing, while (0, 0, 1, 2)
    // would look inside h instead of b.
    tree.deleteNodes({{0, 0, 1}, {0, 0, 3}, {0, 0, 1, 2}, {}, {4, 4}});
    EXPECT_EQ(namesOf(tree.roots[0].children[0].children), (std::vector<std::string>{"a", "h"}));
    EXPECT_EQ(namesOf(tree.roots[0].children), (std::vector<std::string>{"g", "y"}));
    // Runs: (0, 0, 3), then (0, 0, 1, 2), then (0, 0, 1): the group is
    // reshaped after each run that ends under it or below it.
    EXPECT_EQ(reshapes["g"] - reshapesBefore, 3);
    // One for the call, one per record (4 paths, one empty and skipped),
    // three reshapes along the parents.
    EXPECT_EQ(tree.changeCount - countBefore, 1u + 4u + 3u);
}

TEST_F(NodeTreeFixture, SiblingDeletesReshapeTheirParentOnce) {
    Tree tree = makeTree();
    int const before = reshapes["g"];
    // Both paths have the same parent and form one run, so g is reshaped after the second removal
    // and not in between.
    tree.deleteNodes({{0, 0, 0}, {0, 0, 1}});
    EXPECT_EQ(namesOf(tree.roots[0].children[0].children), (std::vector<std::string>{"h"}));
    EXPECT_EQ(reshapes["g"] - before, 1);
}

TEST_F(NodeTreeFixture, BatchedEditsReshapeTheirGroupOnce) {
    Tree tree = makeTree();
    int const unbatched = reshapes["g"];
    // Outside a batch each edit reshapes the parent at once, hence two for the two edits.
    tree.modifyNode(layerAt({0, 0, 0}), {0, 0, 0}, false);
    tree.modifyNode(layerAt({0, 0, 1}), {0, 0, 1}, false);
    EXPECT_EQ(reshapes["g"] - unbatched, 2);

    int const before = reshapes["g"];
    {
        N::ReshapeBatch<Backend> outer(tree);
        {
            // Closing the inner batch must not release the held reshape: the count is still
            // unchanged after its brace, and only the end of the outer batch reshapes g.
            N::ReshapeBatch<Backend> inner(tree);
            tree.modifyNode(layerAt({0, 0, 0}), {0, 0, 0}, false);
        }
        tree.modifyNode(layerAt({0, 0, 1}), {0, 0, 1}, false);
        EXPECT_EQ(reshapes["g"], before);
        // Both edits have the parent {0, 0}, which the set holds once.
        EXPECT_EQ(tree.batchedPaths.size(), 1u);
    }
    EXPECT_EQ(reshapes["g"] - before, 1);
    EXPECT_TRUE(tree.batchedPaths.empty());
}

// Batch after batch, each holds the parent paths of its own edits (the
// storage of one batch's path serves the next), and the trees of one thread
// keep theirs apart.
TEST_F(NodeTreeFixture, EachBatchHoldsTheParentsOfItsOwnEdits) {
    Tree tree = makeTree();
    Tree other = makeTree();
    struct Case {
        std::vector<IndexPath> edited;
        std::set<IndexPath> parents;
    };
    // The fourth case has three edits under two parents, and the fifth edits one shape twice; both
    // must come down to distinct parents. The last repeats the first, after batches of other
    // depths have run.
    std::vector<Case> const cases = {
        {{{0, 0, 2, 0}}, {{0, 0, 2}}},
        {{{0, 0, 1}}, {{0, 0}}},
        {{{1, 0}}, {{1}}},
        {{{0, 0, 0}, {0, 0, 2, 0}, {0, 0, 1}}, {{0, 0}, {0, 0, 2}}},
        {{{2, 0}, {2, 0}}, {{2}}},
        {{{0, 0, 2, 0}}, {{0, 0, 2}}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        N::ReshapeBatch<Backend> batch(tree);
        for (IndexPath const& path : cases[i].edited) {
            tree.modifyNode(layerAt(path), path, false);
        }
        {
            // A batch of the other tree in between takes its own path.
            N::ReshapeBatch<Backend> between(other);
            other.modifyNode(layerAt({1, 0}), {1, 0}, false);
            // This tree's batch opens and closes while the first one's is still open, so parents
            // held in common would show up here or in the check that follows.
            EXPECT_EQ(other.batchedPaths, (std::set<IndexPath>{{1}})) << "case " << i;
        }
        EXPECT_EQ(tree.batchedPaths, cases[i].parents) << "case " << i;
        // Ending the batch by hand lets the next line see the emptied set before the destructor
        // runs.
        batch.end();
        EXPECT_TRUE(tree.batchedPaths.empty()) << "case " << i;
    }
}

// An edit inside a batch of one parent ends as the same edit outside a
// batch: the parent's new transform taken up, every node's matrices, boxes
// and flags, the recorded regions, the count and each ancestor's reshapes
// the same, at every depth of parent.
TEST_F(NodeTreeFixture, ABatchOfOneParentEndsAsTheUnbatchedEdit) {
    struct Case {
        IndexPath edited;
        double editedX;
        // A scale of 1 leaves the parent as it was. It is also what the cases with a page for a
        // parent carry, where it is not applied.
        double parentScale;
    };
    Case const cases[] = {
        {{0, 0, 0}, 0.25, 0.5},   // a shape in g on page 0
        {{0, 0, 2, 0}, 0.75, 2.0}, // the shape in h inside g
        {{0, 0}, 3.0, 1.0},       // g itself: its parent is the page
        {{1, 0}, 8.0, 1.0},       // the shape on page 1
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << "edited path of size " << c.edited.size());
        // A fresh document for each case.
        document = Data::Document{};
        // The trees of the previous case went out of scope with its iteration, so no probe still
        // points at the entries cleared here.
        reshapes.clear();
        SetUp();
        // Both trees are built before the edit below, so both start from the old matrices and have
        // to take the new ones up themselves.
        Tree plain = makeTree();
        Tree batched = makeTree();
        layerAt(c.edited).transform.translate.x = Data::makeExpression(c.editedX);
        IndexPath const parent(c.edited.begin(), c.edited.end() - 1);
        Math::double4x4 const parentBefore = plain.nodeAt(parent)->modelMatrix;
        // A parent path of one index is a page, which layerAt cannot look up.
        if (parent.size() >= 2) {
            layerAt(parent).transform.scale.x = Data::makeExpression(c.parentScale);
        }
        // Both trees count into one map. The difference from here to afterPlain belongs to the
        // plain edit, and the difference from afterPlain to the end belongs to the batched one.
        std::map<std::string, int> const start = reshapes;
        std::uint64_t const plainCount = plain.changeCount;
        plain.changes.clear();
        plain.modifyNode(layerAt(c.edited), c.edited, false);
        std::map<std::string, int> const afterPlain = reshapes;
        std::uint64_t const batchedCount = batched.changeCount;
        batched.changes.clear();
        {
            N::ReshapeBatch<Backend> batch(batched);
            batched.modifyNode(layerAt(c.edited), c.edited, false);
        }
        EXPECT_EQ(batched.changeCount - batchedCount, plain.changeCount - plainCount);
        EXPECT_EQ(batched.changes, plain.changes);
        for (auto const& [name, count] : reshapes) {
            // A name not yet in a snapshot counts as zero.
            int const before = start.contains(name) ? start.at(name) : 0;
            int const middle = afterPlain.contains(name) ? afterPlain.at(name) : 0;
            EXPECT_EQ(count - middle, middle - before) << name;
        }
        if (parent.size() >= 2 && c.parentScale != 1.0) {
            EXPECT_NE(batched.nodeAt(parent)->modelMatrix, parentBefore) << "the parent's new scale took effect";
        }
        // Walks the two trees in step with a stack of pairs. The assertion on the child counts has
        // to come before the children are paired, since the second list is indexed by the size of
        // the first.
        std::vector<std::pair<Node const*, Node const*>> pending;
        for (std::size_t r = 0; r < plain.roots.size(); ++r) {
            pending.emplace_back(&plain.roots[r], &batched.roots[r]);
        }
        while (!pending.empty()) {
            auto const [expected, got] = pending.back();
            pending.pop_back();
            EXPECT_EQ(got->modelMatrix, expected->modelMatrix) << expected->name();
            EXPECT_EQ(got->rasterMatrix, expected->rasterMatrix) << expected->name();
            EXPECT_EQ(got->rasterAt(2.0), expected->rasterAt(2.0)) << expected->name();
            EXPECT_EQ(got->flags, expected->flags) << expected->name();
            ASSERT_EQ(got->children.size(), expected->children.size());
            for (std::size_t i = 0; i < expected->children.size(); ++i) {
                pending.emplace_back(&expected->children[i], &got->children[i]);
            }
        }
    }
}

TEST_F(NodeTreeFixture, AKindChangeRebuildsTheNodeAndRecordsBothRegions) {
    Tree tree = makeTree();
    Data::PageLayer& a = layerAt({0, 0, 0});
    a.content = Data::PageTextShape{};
    a.transform.translate.x = Data::makeExpression(0.5); // moves from x 20 to 60
    tree.changes.clear();
    tree.modifyNode(a, {0, 0, 0}, false);
    EXPECT_EQ(tree.roots[0].children[0].children[0].kind(), N::kindIndex<Data::PageTextShape>);
    ASSERT_EQ(tree.changes.size(), 2u);
    // The old box comes first, then the new one: a was at x 20 and now starts at 10 + 0.5 * 100 =
    // 60. Both are needed, or the place it left would not be known as changed.
    EXPECT_EQ(tree.changes[0], (N::NodeChange{document.pageList[0]->key, {20, 20}, {10, 10}, false, false}));
    EXPECT_EQ(tree.changes[1], (N::NodeChange{document.pageList[0]->key, {60, 20}, {10, 10}, false, false}));
}

TEST_F(NodeTreeFixture, ChangesGrowByMaterialSpreadAndBackdropModes) {
    reaches["g"] = Attachments::MaterialReach{.margin = {3, 3}, .changeSpread = {2, 2}, .unbounded = false};
    Tree tree = makeTree();
    tree.changes.clear();
    tree.recordChange(tree.sequenceAt({0, 0, 0}));
    ASSERT_EQ(tree.changes.size(), 1u);
    // The box of a, 20 to 30, grows by the spread of 2 on each side: origin 20 - 2 = 18, size 10 +
    // 2 * 2 = 14. The margin of 3 plays no part here.
    EXPECT_EQ(tree.changes[0].origin, (Math::int2{18, 18}));
    EXPECT_EQ(tree.changes[0].size, (Math::int2{14, 14}));

    // A material that reads the whole area records the group's box grown by
    // its margin.
    reaches["g"].unbounded = true;
    // A new tree is needed because the probes of the first one hold their copy of the old reach.
    Tree whole = makeTree();
    whole.changes.clear();
    whole.recordChange(whole.sequenceAt({0, 0, 0}));
    ASSERT_EQ(whole.changes.size(), 1u);
    // The group's box is the union of its children's: 10 to 80 both ways.
    EXPECT_EQ(whole.changes[0].origin, (Math::int2{7, 7}));
    // The margin of 3 on each side gives 10 - 3 = 7 and 70 + 2 * 3 = 76.
    EXPECT_EQ(whole.changes[0].size, (Math::int2{76, 76}));

    // A shape drawn AboveInside records at least its parent's whole box.
    reaches.clear();
    layerAt({0, 0, 0}).compositing.alpha = Enum::AlphaCompositing::AboveInside;
    Tree inside = makeTree();
    inside.changes.clear();
    // The flag is set on the shape's node alone, and the recorded change has to carry it.
    inside.roots[0].children[0].children[0].set(N::NodeFlag::moving);
    inside.recordChange(inside.sequenceAt({0, 0, 0}));
    ASSERT_EQ(inside.changes.size(), 1u);
    EXPECT_EQ(inside.changes[0].origin, (Math::int2{10, 10}));
    EXPECT_EQ(inside.changes[0].size, (Math::int2{70, 70}));
    EXPECT_TRUE(inside.changes[0].moving);
}

TEST_F(NodeTreeFixture, MaterialTreesRecordNothing) {
    Data::Material& material = document.materialList.append();
    material.layerList.append();
    Tree tree(context, solvers, allocator);
    tree.insertNodes(document.materialList, Math::double4x4::identity());
    ASSERT_EQ(tree.roots.size(), 1u);
    EXPECT_EQ(tree.roots[0].children.size(), 1u);
    // The path does resolve, to the material and its layer, so the empty list comes from the kind
    // of tree and not from a failed lookup.
    tree.recordChange(tree.sequenceAt({0, 0}));
    tree.cleanupDrawableSubtree({0});
    EXPECT_TRUE(tree.changes.empty());
}

TEST_F(NodeTreeFixture, DrawingWalksOnlyChangedSubtreesChildrenFirst) {
    Tree tree = makeTree();
    std::vector<std::string> drawn;
    auto draw = [&drawn](Node& node, Renderer::Context<Backend>&, Graphics::Solver::SolverController&) {
        drawn.push_back(node.name());
        // The callback has to clear the flag itself; otherwise the second pass below would walk
        // these nodes again.
        node.set(N::NodeFlag::changed, false);
    };
    tree.drawSubtrees({{0}, {1}}, false, draw);
    // Nothing is forced, yet each node on both pages is drawn, because nodes of a new tree start
    // out changed.
    EXPECT_EQ(drawn, (std::vector<std::string>{"a", "b", "c", "h", "g", "page 0", "d", "page 1"}));

    drawn.clear();
    tree.modifyNode(layerAt({0, 0, 2, 0}), {0, 0, 2, 0}, false);
    tree.drawSubtrees({{0}, {1}, {9}}, false, draw);
    // The edit marks c and its ancestors only. Siblings a and b are skipped, page 1 has nothing
    // changed, and {9} names no root.
    EXPECT_EQ(drawn, (std::vector<std::string>{"c", "h", "g", "page 0"}));

    drawn.clear();
    // Here the flag is true, so page 1 is drawn although nothing on it has changed.
    tree.drawSubtrees({{1}}, true, draw);
    EXPECT_EQ(drawn, (std::vector<std::string>{"d", "page 1"}));
}

TEST_F(NodeTreeFixture, SubtreesArePreparedAndReleased) {
    Tree tree = makeTree();
    // The second path names no root and is passed over without an error.
    tree.reshapeDrawableSubtrees({{1}, {7}});
    Node& d = tree.roots[1].children[0];
    EXPECT_EQ(d.textureSize, (std::array<std::int32_t, 3>{4, 4, 4}));
    // The flags are cleared on the page and on d so that the checks below can only see what the
    // cleanup sets.
    for (Node* node : tree.sequenceAt({1, 0})) {
        node->set(N::NodeFlag::changed, false);
    }
    tree.changes.clear();
    tree.cleanupDrawableSubtree({1, 0});
    EXPECT_EQ(d.textureSize, (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_TRUE(d.has(N::NodeFlag::changed));
    EXPECT_TRUE(tree.roots[1].has(N::NodeFlag::changed));
    EXPECT_EQ(tree.changes.size(), 1u);
}

TEST_F(NodeTreeFixture, ReshapeAlongPathsFollowsNewTransforms) {
    Tree tree = makeTree();
    layerAt({0, 0}).transform.translate.x = Data::makeExpression(30.0);
    tree.changes.clear();
    // The repeated path is not merged: the two passes record two changes each, which makes the
    // four.
    tree.reshapeDrawableAlongPaths({{0, 0}, {0, 0}});
    EXPECT_EQ(tree.roots[0].children[0].modelMatrix(3, 0), 30.0);
    EXPECT_EQ(tree.changes.size(), 4u);
    // Children keep their model matrices until their subtree is reshaped.
    EXPECT_EQ(tree.roots[0].children[0].children[0].modelMatrix(3, 0), 20.0);
    tree.reshapeDrawableSubtrees({{0, 0}});
    // The child follows its group only now: 30 + 0.1 * 100 = 40.
    EXPECT_EQ(tree.roots[0].children[0].children[0].modelMatrix(3, 0), 40.0);
    // The group's box is the union of its children's, from c at x 30 to the end of b at 30 + 0.7 *
    // 100 = 100, so it is 70 wide. In y nothing moved.
    EXPECT_EQ(tree.roots[0].children[0].rasterAt(1.0), (N::RasterRect{{30, 10}, {70, 70}}));
}

// A reshape along a sequence just taken is the reshape along its path:
// the same matrices and boxes all the way up, each node of the sequence
// reshaped once, and one count.
TEST_F(NodeTreeFixture, AReshapeAlongASequenceIsTheOneAlongItsPath) {
    Tree byPath = makeTree();
    Tree bySequence = makeTree();
    Math::double4x4 const before = byPath.nodeAt({0, 0, 2})->modelMatrix;
    layerAt({0, 0, 2}).transform.translate.x = Data::makeExpression(0.25);
    layerAt({0, 0, 2}).transform.scale.y = Data::makeExpression(0.75);
    // Both trees' probes count into the same entries.
    std::map<std::string, int> const start = reshapes;
    std::size_t const pathCount = byPath.changeCount;
    byPath.reshapeAlongPath({0, 0, 2});
    std::map<std::string, int> const afterPath = reshapes;
    EXPECT_EQ(byPath.changeCount, pathCount + 1);
    std::size_t const sequenceCount = bySequence.changeCount;
    // The sequence is taken right before the call, so its nodes are those now in the tree.
    bySequence.reshapeAlongSequence(bySequence.sequenceAt({0, 0, 2}));
    EXPECT_EQ(bySequence.changeCount, sequenceCount + 1);
    // Page 0 is on the path too, but has no probe to count it.
    for (char const* name : {"g", "h"}) {
        EXPECT_EQ(afterPath.at(name) - start.at(name), 1) << name;
        EXPECT_EQ(reshapes.at(name) - afterPath.at(name), 1) << name;
    }

    // The last path lies below the reshaped ones, so c is compared as well, to show that both
    // routes treat the children alike.
    for (IndexPath const& path : {IndexPath{0}, IndexPath{0, 0}, IndexPath{0, 0, 2}, IndexPath{0, 0, 2, 0}}) {
        Node const& expected = *byPath.nodeAt(path);
        Node const& got = *bySequence.nodeAt(path);
        EXPECT_EQ(got.modelMatrix, expected.modelMatrix) << path.size();
        EXPECT_EQ(got.rasterMatrix, expected.rasterMatrix) << path.size();
        EXPECT_EQ(got.rasterAt(2.0), expected.rasterAt(2.0)) << path.size();
        EXPECT_EQ(got.flags, expected.flags) << path.size();
    }
    EXPECT_NE(bySequence.nodeAt({0, 0, 2})->modelMatrix, before) << "the new transform took effect";

    // An empty sequence (a path that named nothing) counts and does nothing.
    bySequence.reshapeAlongSequence({});
    // Two counts since the snapshot: the real reshape and the empty one.
    EXPECT_EQ(bySequence.changeCount, sequenceCount + 2);
}

TEST_F(NodeTreeFixture, OperationsThatNeedTheContextThrowWhenItIsGone) {
    Tree tree = makeTree();
    // Only the tree's weak pointer is emptied; the fixture still holds the context itself.
    tree.context = Foundation::Memory::WeakPtr<Renderer::Context<Backend>>();
    EXPECT_THROW(tree.reshapeDrawableSubtrees({{0}}), std::bad_weak_ptr);
    EXPECT_THROW(tree.drawSubtrees({{0}}, true, [](Node&, auto&, auto&) {}), std::bad_weak_ptr);
    // Paths that name nothing need nothing.
    tree.modifyNode(layerAt({0, 0}), {5}, false);
    tree.deleteNodes({{5, 1}});
    // This path does name a page, and releasing it still works without a context.
    tree.cleanupDrawableSubtree({0});
    EXPECT_EQ(tree.roots.size(), 3u);
}

} // namespace
} // namespace TarvoCore::Tests::Nodes
