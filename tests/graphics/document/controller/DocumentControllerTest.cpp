// The document controller over the software GPU: setting documents, node
// searches, shown pages, deferred paths and insertion.

#include "ControllerTestSupport.hpp"
#include "TarvoCore/graphics/document/controller/InstancePool.hpp"
#include "TarvoCore/graphics/document/controller/ModelMatrix.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ControllerTest;

// Two pages: page 0 holds a group (two shapes), a guide, a vector group of
// material 1 and a light; page 1 a shape and an include.
[[nodiscard]] Data::Document sampleDocument() {
    Data::Document document;
    // The loop makes three materials with one layer each. Only material 1 gets a user, so tests
    // have used and unused materials to compare, and {3} is the first free material position.
    for (int m = 0; m < 3; ++m) {
        document.materialList.append().layerList.append().content = Data::MaterialColorGenerator{};
    }
    Data::Page& first = document.pageList.append();
    Data::PageLayer& group = first.layerList.append(layerOf(Data::PageGroup{}, "group"));
    group.layerList.append(layerOf(Data::PageRectangleShape{}, "a"));
    group.layerList.append(layerOf(Data::PageStarShape{}, "b"));
    first.layerList.append(layerOf(Data::PageLineGuide{}, "guide"));
    // The link to the material is held by key, not by position, so the material list has to be
    // filled before this layer is made.
    first.layerList.append(layerOf(Data::PageVectorGroup{.materialKey = document.materialList[1]->key}, "vector"));
    first.layerList.append(layerOf(Data::PageDistantLight{}, "light"));
    Data::Page& second = document.pageList.append();
    second.layerList.append(layerOf(Data::PageRectangleShape{}, "c"));
    second.layerList.append(layerOf(Data::PageImageInclude{}, "picture"));
    return document;
}

// Records the bus signals by name in order of arrival, so a test can check which were sent, how
// often and in what sequence. A test that only cares about later signals clears the list first.
class ControllerFixture : public Wired {
protected:
    std::vector<std::string> signals;
    // Declared after the list of names, so it is destroyed first: the connections are cut before
    // the vector that the receivers write to goes away.
    std::vector<boost::signals2::scoped_connection> connections;

    void SetUp() override {
        connections.emplace_back(bus->documentSizeChanged.connect([this](const auto&) { signals.push_back("size"); }));
        connections.emplace_back(bus->constantsChanged.connect([this](const auto&) { signals.push_back("constants"); }));
        connections.emplace_back(bus->documentChanged.connect([this](const auto&) { signals.push_back("document"); }));
        connections.emplace_back(bus->shownPagesChanged.connect([this](const auto&) { signals.push_back("shown"); }));
        connections.emplace_back(bus->pageLayerChanged.connect(
            [this](Hash::Key, const IndexPath&, Message::ChangeAction) { signals.push_back("pageLayer"); }));
    }

    // Every node of a tree as (path, key), in pre-order.
    [[nodiscard]] static std::vector<std::pair<IndexPath, Hash::Key>> dump(Controller& c, Controller::Tree& tree) {
        // Pairing the path with the key catches both a node in the wrong place and a node at the
        // right path that belongs to another element.
        std::vector<std::pair<IndexPath, Hash::Key>> nodes;
        for (const IndexPath& path : c.findNodesAt(tree, [](const auto&) { return Controller::FindResult{true}; })) {
            nodes.emplace_back(path, tree.nodeAt(path)->key());
        }
        return nodes;
    }
};

TEST_F(ControllerFixture, StartsWithAnEmptyDefaultDocument) {
    // This controller is not wired to a bus or a context, so what is checked here is the state its
    // construction alone gives.
    Controller fresh;
    EXPECT_EQ(fresh.document.size[0], 1920.0);
    EXPECT_EQ(fresh.document.size[1], 1080.0);
    EXPECT_NE(fresh.document.key, Hash::Key{});
    EXPECT_NE(fresh.document.pageList.key, fresh.document.materialList.key);
    EXPECT_TRUE(fresh.shownPagePaths.empty());
    EXPECT_TRUE(fresh.pageTree.roots.empty());
    // With no include layer whose overrides need evaluating, the signature is the default key.
    EXPECT_EQ(fresh.expressionOverridesSignature(), Hash::Key{});
}

TEST_F(ControllerFixture, SetsDocumentsAndKeepsTheShownPages) {
    controller.setDocument(sampleDocument());
    // The order matters as well as the set: receivers of the size signal run first. No "shown"
    // signal is sent, as no page was shown before.
    EXPECT_EQ(signals, (std::vector<std::string>{"size", "constants", "document"}));
    controller.showPages(paths({{1}}));
    Data::Document second = sampleDocument();
    second.pageList[1]->layerList.append(layerOf(Data::PageGridGuide{}, "grid"));
    // The key has to be read before the document is moved into the controller.
    const Hash::Key secondKey = second.pageList[1]->key;
    controller.setDocument(std::move(second));

    EXPECT_EQ(controller.pageTree.roots.size(), 2u);
    EXPECT_EQ(controller.pageTree.roots[1].key(), secondKey);
    EXPECT_EQ(controller.pageTree.roots[1].children.size(), 3u);
    EXPECT_EQ(controller.materialTree.roots.size(), 3u);
    // What is kept is the path, not the page key: page 1 of the new document is shown although it
    // is another element than the page shown before.
    EXPECT_EQ(controller.shownPagePaths, paths({{1}}));
    EXPECT_EQ(controller.guidePageLayerPaths, paths({{0, 1}, {1, 2}}));
    // Guides are collected for the whole document, and the active ones are those under shown
    // pages. With page 1 shown, {0, 1} drops out and {1, 2} stays.
    EXPECT_EQ(controller.activeGuidePageLayerPaths(), paths({{1, 2}}));
    EXPECT_EQ(controller.lightPageLayerPaths, paths({{0, 3}}));
    // The index has an entry for each page and each layer at any depth: two pages, six layers on
    // page 0 (the group's two shapes included) and three on page 1, the new grid among them.
    EXPECT_EQ(controller.dependencyIndex.pageLayers.size(), 2u + 9u);
}

TEST_F(ControllerFixture, ForgetsTheImageTexturesOfTheDocumentItReplaces) {
    // Textures of an image key the new document may hold with other data.
    controller.imageTextures[Hash::Key{3}] = Backend::Texture{};
    controller.pooledImageTextures[Hash::Key{4}] = std::make_shared<const Backend::Texture>();
    controller.setDocument(sampleDocument());
    EXPECT_TRUE(controller.imageTextures.empty());
    EXPECT_TRUE(controller.pooledImageTextures.empty());
}

TEST_F(ControllerFixture, ShowsReceiversOfItsSignalsNoNodeOfTheReplacedDocument) {
    controller.setDocument(sampleDocument());
    // One number is stored per signal, so the expected list of a single 0 proves two things: the
    // size signal was sent once, and both trees were already empty when it was.
    std::vector<std::size_t> nodesSeen;
    connections.emplace_back(bus->documentSizeChanged.connect([&](const auto&) {
        // Nodes left here would point into the freed elements of the old document.
        nodesSeen.push_back(controller.pageTree.roots.size() + controller.materialTree.roots.size());
    }));
    // The document set before the receiver was connected fills the trees. Without it they would be
    // empty anyway and the 0 would prove nothing.
    controller.setDocument(sampleDocument());
    EXPECT_EQ(nodesSeen, std::vector<std::size_t>{0});
    EXPECT_EQ(controller.pageTree.roots.size(), 2u);
}

TEST_F(ControllerFixture, RefusesADeadBusBeforeChangingAnything) {
    controller.setDocument(sampleDocument());
    controller.showPages(paths({{0}}));
    const Hash::Key documentKey = controller.document.key;
    // The state is copied before the failing call: the trees, the size of the index and the guide
    // paths. A call that throws has to leave all of it as it was.
    const auto pagesBefore = dump(controller, controller.pageTree);
    const auto materialsBefore = dump(controller, controller.materialTree);
    const auto indexed = controller.dependencyIndex.pageLayers.size();
    const auto guides = controller.guidePageLayerPaths;

    // After this the controller's reference to the bus has expired. Turning an expired weak_ptr
    // into a shared_ptr by construction throws std::bad_weak_ptr, and that has to happen before
    // the first change, not at the first signal.
    bus.reset();
    Data::Document replacement;
    // One page instead of two, so a replacement applied in part would show up in the trees or the
    // index.
    replacement.pageList.append();
    EXPECT_THROW(controller.setDocument(std::move(replacement)), std::bad_weak_ptr);

    EXPECT_EQ(controller.document.key, documentKey);
    EXPECT_EQ(dump(controller, controller.pageTree), pagesBefore);
    EXPECT_EQ(dump(controller, controller.materialTree), materialsBefore);
    EXPECT_EQ(controller.dependencyIndex.pageLayers.size(), indexed);
    EXPECT_EQ(controller.guidePageLayerPaths, guides);
    EXPECT_EQ(controller.shownPagePaths, paths({{0}}));
}

TEST_F(ControllerFixture, ADeadContextLeavesTheTreesEmptyButSetsTheDocument) {
    // Nodes need the context but the document does not. The dependency index is filled as well,
    // with two pages and eight layers, so it cannot depend on the nodes.
    context.reset();
    controller.setDocument(sampleDocument());
    EXPECT_TRUE(controller.pageTree.roots.empty());
    EXPECT_EQ(controller.document.pageList.size(), 2u);
    EXPECT_EQ(controller.dependencyIndex.pageLayers.size(), 2u + 8u);
}

TEST_F(ControllerFixture, SearchesTheTreesAndAnswersKeyQueries) {
    controller.setDocument(sampleDocument());
    const auto all = [](const auto&) { return Controller::FindResult{true}; };
    const auto whole = controller.findNodesAt(controller.pageTree, all);
    EXPECT_EQ(whole, paths({{0}, {0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1}, {0, 2}, {0, 3}, {1}, {1, 0}, {1, 1}}));
    // Starting paths that overlap do not repeat nodes. {0, 0} lies inside {0}, so the answer is
    // the seven nodes of page 0 and not ten.
    EXPECT_EQ(controller.findNodesAt(controller.pageTree, paths({{0, 0}, {0}}), all).size(), 7u);
    EXPECT_EQ(controller.findNodesAt(controller.pageTree, paths({{0, 0}, {0, 0}}), all),
              paths({{0, 0}, {0, 0, 0}, {0, 0, 1}}));
    // The second flag of the result ends the search, so only the first node in pre-order is
    // returned.
    EXPECT_EQ(controller.findNodesAt(controller.pageTree,
                                     [](const auto&) { return Controller::FindResult{true, true}; }),
              paths({{0}}));
    // A path past the last page finds nothing. Neither does the empty path below, which does not
    // stand for the whole tree.
    EXPECT_EQ(controller.findNodesAt(controller.pageTree, IndexPath{5}, all), IndexPathList{});
    EXPECT_EQ(controller.findNodesAt(controller.pageTree, IndexPath{}, all), IndexPathList{});

    // Parents: a page has none; a layer's parent is the node above it.
    std::vector<bool> hasParent;
    (void)controller.findPageChildNodesAt(paths({{1}, {0, 0, 1}}), [&](const auto* parent, const auto&) {
        hasParent.push_back(parent != nullptr);
        return Controller::FindResult{};
    });
    EXPECT_EQ(hasParent, (std::vector<bool>{false, true, true, true}));

    // Paths without a node add no key and raise no error.
    EXPECT_TRUE(controller.pageLayerKeysAt(paths({{3}, {0, 9}})).empty());
    EXPECT_EQ(controller.pageLayerKeysAt(paths({{1}, {0, 2}})),
              (Controller::KeySet{controller.document.pageList[1]->key, controller.document.pageList[0]->layerList[2]->key}));
    // Only the first index, the material, counts here. Material 1 has no layer 5, and its user at
    // {0, 2} is found all the same.
    EXPECT_EQ(controller.findPageLayersReferencingMaterialsAt(paths({{1, 5}})), paths({{0, 2}}));
    // Two ways to get an empty answer: material 2 exists but has no user, and there is no material
    // 7.
    EXPECT_TRUE(controller.findPageLayersReferencingMaterialsAt(paths({{2, 5}, {7}})).empty());
    EXPECT_TRUE(controller.imageKeysAt({0, 4}).empty());
}

TEST_F(ControllerFixture, AnswersTheParentKeyOfAPagePath) {
    Data::Document document = sampleDocument();
    // A deeper layer, under shape "a", and (in the document only, as no
    // node is made for it) an empty slot after the light.
    document.pageList[0]->layerList[0]->layerList[0]->layerList.append(layerOf(Data::PageGroup{}, "deep"));
    controller.setDocument(std::move(document));
    auto& top = controller.document.pageList[0]->layerList;
    // Page 0 has four layers, so the empty slot gets index 4. It is put straight into the
    // document, past the controller, and any walk along document paths has to cope with a null
    // pointer there.
    top.insert(top.end(), TarvoCore::Foundation::Memory::ClonePtr<Data::PageLayer>{});
    const auto& pages = controller.document.pageList;
    const Hash::Key page0 = pages[0]->key;
    const Hash::Key group = pages[0]->layerList[0]->key;
    const Hash::Key a = pages[0]->layerList[0]->layerList[0]->key;
    // A default key as the parent stands for no parent.
    struct Case {
        IndexPath path;
        Hash::Key parent;
    };
    // The last index is not checked, but every index before it has to lead to an existing element.
    // So {0, 9} answers page 0, which has no layer 9, while {0, 9, 0} has no parent. The empty
    // slot at {0, 4} counts as missing when something is asked for below it.
    const std::vector<Case> cases = {
        {{}, {}},
        {{0}, {}},
        {{0, 0}, page0},
        {{0, 9}, page0},
        {{1, 1}, pages[1]->key},
        {{2, 0}, {}},
        {{0, 0, 1}, group},
        {{0, 0, 7}, group},
        {{0, 0, 0, 0}, a},
        {{0, 0, 0, 0, 3}, pages[0]->layerList[0]->layerList[0]->layerList[0]->key},
        {{0, 0, 5, 0}, {}},
        {{0, 9, 0}, {}},
        {{0, 4, 0}, {}},
        {{0, 4, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(controller.pageParentKeyAt(c.path), c.parent) << ::testing::PrintToString(c.path);
    }
}

TEST_F(ControllerFixture, VisitsEveryRootUntilAVisitStops) {
    controller.setDocument(sampleDocument());
    // One row is a full visit in which a single node gets a special answer. The empty path of the
    // first row equals no visited path, so that row shows the visit with default answers only.
    struct Case {
        // The visitor's answer at the path; the default answer elsewhere.
        IndexPath at;
        Controller::VisitorResult answer;
        IndexPathList visited;
    };
    const Case cases[] = {
        {{}, {}, paths({{0}, {0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1}, {0, 2}, {0, 3}, {1}, {1, 0}, {1, 1}})},
        // A stop inside the first page ends the whole visit.
        {{0, 0, 0}, {.stop = true}, paths({{0}, {0, 0}, {0, 0, 0}})},
        // A page that neither descends nor goes on ends the roots too.
        {{0}, {.descend = false, .next = false}, paths({{0}})},
        {{0, 0}, {.descend = false}, paths({{0}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {1}, {1, 0}, {1, 1}})},
        // Ending the siblings of a layer leaves the next page to visit.
        {{0, 1}, {.next = false}, paths({{0}, {0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1}, {1}, {1, 0}, {1, 1}})},
    };
    for (const Case& c : cases) {
        IndexPathList visited;
        // The path is recorded before the answer is given, so the node that stops the visit is
        // itself in the expected list.
        controller.visitNodesAt(controller.pageTree, [&](const IndexPath& path, const auto*, const auto&) {
            visited.push_back(path);
            return path == c.at ? c.answer : Controller::VisitorResult{};
        });
        EXPECT_EQ(visited, c.visited);
    }
}

TEST_F(ControllerFixture, ShowsEachExistingPageOnce) {
    controller.setDocument(sampleDocument());
    signals.clear();
    // {1, 2} is cut down to its page, {1} then repeats that page, and page 4 does not exist. One
    // path and one signal are left.
    controller.showPages(paths({{1, 2}, {1}, {4}}));
    EXPECT_EQ(controller.shownPagePaths, paths({{1}}));
    EXPECT_EQ(signals, (std::vector<std::string>{"shown"}));
    EXPECT_TRUE(controller.pageTree.roots[1].has(Document::Nodes::NodeFlag::shown) ||
                !controller.pageTree.roots[1].children.empty());
    controller.showPages({});
    EXPECT_TRUE(controller.shownPagePaths.empty());
    EXPECT_TRUE(controller.activeGuidePageLayerPaths().empty());
    // With no page shown there is no place to insert a layer, and the answer is an empty path.
    EXPECT_TRUE(controller.pageLayerInsertionPath().empty());
    // The order given decides, not the order in the document: with page 1 ahead of page 0, the
    // insertion path is the first position of page 1.
    controller.showPages(paths({{1}, {0}}));
    EXPECT_EQ(controller.pageLayerInsertionPath(), (IndexPath{1, 0}));
}

TEST_F(ControllerFixture, InsertedLayersAgreeWithAFreshDocument) {
    controller.setDocument(sampleDocument());
    controller.showPages(paths({{0}}));
    signals.clear();

    Data::PageLayer group = layerOf(Data::PageGroup{}, "new group");
    group.layerList.append(layerOf(Data::PageRectangleGuide{}, "inner guide"));
    // The material reference sits one level inside the inserted group, so the update has to index
    // the whole inserted subtree and not just its top layer.
    group.layerList.append(layerOf(Data::PageVectorGroup{.materialKey = controller.document.materialList[2]->key}));
    const Hash::Key groupKey = group.key;
    // This moves the old guide from {0, 1} to {0, 2}, while the inner guide arrives at {0, 1, 0}.
    // The guide list has to show both.
    controller.insertPageLayerAt({0, 1}, std::move(group));
    // Page 1 has two layers, so index 2 is one past the end, which counts as an append.
    controller.insertPageLayerAt({1, 2}, layerOf(Data::PagePointLight{}, "appended"));
    // One level down: the new group is the parent.
    Data::PageLayer nested = layerOf(Data::PageRectangleShape{}, "nested");
    const Hash::Key nestedKey = nested.key;
    controller.insertPageLayerAt({0, 1, 1}, std::move(nested));
    // One signal is sent per insertion, even for the group that brought two layers with it.
    EXPECT_EQ(signals, (std::vector<std::string>{"pageLayer", "pageLayer", "pageLayer"}));
    EXPECT_EQ(controller.guidePageLayerPaths, paths({{0, 1, 0}, {0, 2}}));
    EXPECT_EQ(controller.dependencyIndex.pageLayers.at(controller.document.pageList[0]->key).children.count(groupKey), 1u);
    EXPECT_EQ(controller.dependencyIndex.pageLayers.at(groupKey).children.size(), 3u);
    EXPECT_EQ(controller.dependencyIndex.pageLayers.at(groupKey).children.count(nestedKey), 1u);

    Controller fresh;
    wire(fresh);
    // A second controller gets a copy of the edited document and builds everything from scratch.
    // Whatever the insertions updated step by step has to equal that full build, so a new derived
    // list should be compared here too.
    fresh.setDocument(Data::Document(controller.document));
    EXPECT_EQ(dump(controller, controller.pageTree), dump(fresh, fresh.pageTree));
    for (auto list : {&Controller::guidePageLayerPaths, &Controller::lightPageLayerPaths,
                       &Controller::unimplementedPageLayerPaths}) {
        EXPECT_EQ(controller.*list, fresh.*list);
    }
    // Equal sizes, together with each key of the fresh index being found in the other, mean that
    // the two hold the same keys. The loop alone would miss leftover entries.
    EXPECT_EQ(controller.dependencyIndex.pageLayers.size(), fresh.dependencyIndex.pageLayers.size());
    for (const auto& [key, entry] : fresh.dependencyIndex.pageLayers) {
        const auto found = controller.dependencyIndex.pageLayers.find(key);
        // The assertion ends the test here, because the next line reads through the iterator.
        ASSERT_NE(found, controller.dependencyIndex.pageLayers.end());
        EXPECT_EQ(found->second.children, entry.children);
    }
    EXPECT_EQ(controller.dependencyIndex.pageLayersByMaterial, fresh.dependencyIndex.pageLayersByMaterial);
}

TEST_F(ControllerFixture, RefusesInsertionsThatNameNoPlace) {
    controller.setDocument(sampleDocument());
    Data::Document include = sampleDocument();
    signals.clear();
    const auto before = dump(controller, controller.pageTree);
    // The refused places are: no path, a page instead of a layer, an index beyond the append
    // position, a page that does not exist, a child of an image include, and index 7 in a group of
    // two. For {1, 1, 0} the index would fit an empty layer list, so the parent's kind matters as
    // well as the range.
    for (const IndexPath& path : std::vector<IndexPath>{{}, {0}, {0, 9}, {5, 0}, {1, 1, 0}, {0, 0, 7}}) {
        controller.insertPageLayerAt(path, layerOf(Data::PageGroup{}));
    }
    // With three materials, 3 is the append position and 4 leaves a gap. In the next call the path
    // names a material but no layer position in it.
    controller.insertMaterialAt({4}, Data::Material{});
    controller.insertMaterialLayerAt({0}, Data::MaterialLayer{});
    EXPECT_TRUE(signals.empty());
    EXPECT_EQ(dump(controller, controller.pageTree), before);
    EXPECT_EQ(controller.document.materialList.size(), 3u);

    // The nearest valid paths succeed, which shows that the refusals above come from the paths
    // alone. The second call relies on the material the first one appended.
    controller.insertMaterialAt({3}, Data::Material{});
    controller.insertMaterialLayerAt({3, 0}, Data::MaterialLayer{});
    EXPECT_EQ(controller.materialTree.roots.size(), 4u);
    EXPECT_EQ(controller.materialTree.roots[3].children.size(), 1u);
}

TEST_F(ControllerFixture, ShiftsDeferredPathsOverAnInsertion) {
    Data::Document document;
    Data::Page& page = document.pageList.append();
    for (int i = 0; i < 6; ++i) {
        // Both branches are wrapped in the variant because the conditional operator needs a common
        // type, which the two content types do not have by themselves. Guides end up at 2 and 5.
        page.layerList.append(layerOf(i == 2 || i == 5 ? Data::PageLayerContentVariant{Data::PageLineGuide{}}
                                                       : Data::PageLayerContentVariant{Data::PageGroup{}}));
    }
    controller.setDocument(std::move(document));
    EXPECT_EQ(controller.guidePageLayerPaths, paths({{0, 2}, {0, 5}}));
    // Inserting a guide at 2 moves the old ones from 2 to 3 and from 5 to 6, and the new one takes
    // 2. A guide exactly at the insertion position has to move too.
    controller.insertPageLayerAt({0, 2}, layerOf(Data::PageLineGuide{}));
    EXPECT_EQ(controller.guidePageLayerPaths, paths({{0, 2}, {0, 3}, {0, 6}}));
    // Called by itself for a path already in the list, with no layer inserted, this changes
    // nothing. Another shift would have moved {0, 3} to {0, 4} and {0, 6} to {0, 7}.
    controller.modifyDeferredPageLayerPaths({0, 3});
    EXPECT_EQ(controller.guidePageLayerPaths, paths({{0, 2}, {0, 3}, {0, 6}}));
}

TEST_F(ControllerFixture, KeepsEmptyDeferredListsEmptyAndFillsThemFromAnInsertion) {
    Data::Document document;
    Data::Page& page = document.pageList.append();
    page.layerList.append(layerOf(Data::PageGroup{}));
    controller.setDocument(std::move(document));
    controller.showPages(paths({{0}}));
    // A rectangle shape belongs in none of the three lists, so this insertion runs the shift over
    // empty lists and has nothing to add.
    controller.insertPageLayerAt({0, 0}, layerOf(Data::PageRectangleShape{}));
    for (auto list : {&Controller::guidePageLayerPaths, &Controller::lightPageLayerPaths,
                       &Controller::unimplementedPageLayerPaths}) {
        EXPECT_TRUE((controller.*list).empty());
    }
    Data::PageLayer group = layerOf(Data::PageGroup{});
    group.layerList.append(layerOf(Data::PageLineGuide{}));
    controller.insertPageLayerAt({0, 1}, std::move(group));
    // The light takes the guide's place in the group and pushes it to {0, 1, 1}. The insertion
    // therefore shifts one list and fills another.
    controller.insertPageLayerAt({0, 1, 0}, layerOf(Data::PagePointLight{}));
    EXPECT_EQ(controller.guidePageLayerPaths, paths({{0, 1, 1}}));
    EXPECT_EQ(controller.lightPageLayerPaths, paths({{0, 1, 0}}));
}

// A new material layer remakes the attachments of the page layers that use
// its material, and only theirs; with no user the reallocation still counts
// one change of the page tree.
TEST_F(ControllerFixture, RemakesOnlyTheAttachmentsOfTheUsersOfAMaterialGivenANewLayer) {
    controller.setDocument(sampleDocument());
    controller.showPages(paths({{0}}));
    // Gives the bare address, to tell whether the attachment is still the same object. After a
    // remake the old address may no longer be valid, so it is compared but not read through.
    const auto attachmentAt = [this](const IndexPath& path) { return controller.pageTree.nodeAt(path)->attachment.get(); };
    const auto* used = attachmentAt({0, 2});
    ASSERT_NE(used, nullptr);

    const auto before = controller.pageTree.changeCount;
    // No page layer uses material 0, so the attachment at {0, 2} has to stay the same object while
    // the change count still goes up by one.
    controller.insertMaterialLayerAt({0, 1}, Data::MaterialLayer{.content = Data::MaterialColorGenerator{}});
    EXPECT_EQ(controller.pageTree.changeCount, before + 1);
    EXPECT_EQ(attachmentAt({0, 2}), used);
    EXPECT_EQ(controller.document.materialList[0]->layerList.size(), 2u);

    // Material 1 is the one used by the layer at {0, 2}. Inserting at 0, ahead of the existing
    // layer, has to give that page layer a new attachment and not just drop the old one.
    controller.insertMaterialLayerAt({1, 0}, Data::MaterialLayer{.content = Data::MaterialColorGenerator{}});
    EXPECT_NE(attachmentAt({0, 2}), used);
    EXPECT_NE(attachmentAt({0, 2}), nullptr);
    EXPECT_EQ(controller.document.materialList[1]->layerList.size(), 2u);
}

TEST_F(ControllerFixture, UndoAppliesTheItemsOfNodesThatStillExist) {
    controller.setDocument(sampleDocument());
    int calls = 0;
    Document::Nodes::NodeUndoList<Backend> list;
    // {0, 1} comes twice and both of its items run, but the path is reported once. There is no
    // root 9, so its item is passed over. That makes three calls and two paths.
    for (const IndexPath& path : std::vector<IndexPath>{{0, 1}, {0, 1}, {9}, {1, 0}}) {
        list.push_back({path, [&calls](auto&) { ++calls; }});
    }
    // Node {0} exists, but the item has no function to run, so its path is not reported either.
    list.push_back({IndexPath{0}, {}});
    EXPECT_EQ(Document::undo(list, controller.pageTree), paths({{0, 1}, {1, 0}}));
    EXPECT_EQ(calls, 3);
}

TEST(ScalePaddings, RoundsClampsAndZeroesNonFiniteProducts) {
    struct Case {
        Document::ExportInsets insets;
        double scale;
        std::array<std::int32_t, 4> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Halves round upward: 1.5 gives 2, -2.5 gives -2 and 0.5 gives 1. Finite products are limited
    // to one million either way. The test for non-finite values applies to the product: 1e300
    // times 1e300 overflows to infinity and gives 0, while 1.0 times 1e300 is still finite and is
    // limited instead.
    const std::vector<Case> cases = {
        {{1.5, -2.5, 2.0e9, nan}, 1.0, {2, -2, 1'000'000, 0}},
        {{1.0, -1.0e300, inf, -inf}, 1.0, {1, -1'000'000, 0, 0}},
        {{1.0, 2.0, 3.0, 4.0}, 0.5, {1, 1, 2, 2}},
        {{1e300, 1.0, 1.0, 1.0}, 1e300, {0, 1'000'000, 1'000'000, 1'000'000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Document::scalePaddings(c.insets, c.scale), c.expected);
    }
}

} // namespace

namespace {

TEST_F(ControllerFixture, ReportsSkippedEditsOnTheBus) {
    std::vector<std::string> problems;
    connections.emplace_back(bus->syncProblemFound.connect([&](const std::string& text) { problems.push_back(text); }));
    // The text is passed on unchanged after the prefix, whether it is empty or contains a line
    // break.
    controller.reportBadEdit("");
    controller.reportBadEdit("insertPage at [7]\nmore");
    EXPECT_EQ(problems, (std::vector<std::string>{"Skipped an edit: ", "Skipped an edit: insertPage at [7]\nmore"}));
    bus.reset();
    EXPECT_THROW(controller.reportBadEdit("x"), std::bad_weak_ptr);
}

TEST_F(ControllerFixture, SetsModelMatricesByTheLineGuideRuleAndRasterBox) {
    using Matrix = TarvoCore::Foundation::Math::double4x4;
    Data::Document document;
    Data::Page& page = document.pageList.append();
    page.layerList.append(layerOf(Data::PageLineGuide{}));
    page.layerList.append(layerOf(Data::PageRectangleShape{}));
    controller.setDocument(std::move(document));

    auto& guide = *controller.pageTree.nodeAt({0, 0});
    // The translation is in row 3, and the factors of 2 and 3 are there to be removed by the rule
    // for line guides.
    Matrix m = Matrix::identity();
    m(0, 0) = 2.0;
    m(1, 1) = 3.0;
    m(3, 0) = 10.0;
    m(3, 1) = 20.0;
    ASSERT_TRUE(Document::Detail::setModelMatrix<Backend>(*solvers, nullptr, guide, m));
    // The scale becomes 1 while the centre of the unit square stays put. In x the square covers 10
    // to 12 with centre 11, so a width of 1 starts at 10.5. In y it covers 20 to 23 with centre
    // 21.5, so it starts at 21.
    EXPECT_EQ(guide.modelMatrix(0, 0), 1.0);
    EXPECT_EQ(guide.modelMatrix(1, 1), 1.0);
    EXPECT_EQ(guide.modelMatrix(3, 0), 10.5);
    EXPECT_EQ(guide.modelMatrix(3, 1), 21.0);
    // The adjusted matrix is also written back to the layer's transform in the document, so node
    // and document agree after the call.
    const auto& stored = controller.document.pageList[0]->layerList[0]->transform;
    EXPECT_EQ(solvers->expressionSolver(stored.translate.x), 10.5);
    EXPECT_EQ(solvers->expressionSolver(stored.scale.y), 1.0);

    auto& shape = *controller.pageTree.nodeAt({0, 1});
    Matrix small = Matrix::identity();
    small(0, 0) = 0.2;
    small(1, 1) = 0.2;
    small(3, 0) = 0.2;
    small(3, 1) = 0.2;
    ASSERT_TRUE(Document::Detail::setModelMatrix<Backend>(*solvers, nullptr, shape, small));
    // The raster box is the model's box widened to whole units. The shape covers 0.2 to 0.4 on
    // both axes, which widens to 0 to 1: origin 0 and size 1.
    EXPECT_EQ(shape.rasterMatrix(3, 0), 0.0);
    EXPECT_EQ(shape.rasterMatrix(3, 1), 0.0);
    EXPECT_EQ(shape.rasterMatrix(0, 0), 1.0);
    EXPECT_EQ(shape.rasterMatrix(1, 1), 1.0);

    // A page node has no page layer.
    EXPECT_FALSE(Document::Detail::setModelMatrix<Backend>(*solvers, nullptr, controller.pageTree.roots[0], m));
}

} // namespace

namespace {

TEST_F(ControllerFixture, DropsTheTilesOfHiddenPagesAndAllTilesOnANewDocument) {
    namespace Plan = TarvoCore::Graphics::Document::Plan;
    controller.setDocument(sampleDocument());
    const Hash::Key first = controller.document.pageList[0]->key;
    const Hash::Key second = controller.document.pageList[1]->key;
    for (const Hash::Key page : {first, second}) {
        // Both pages need a tile at the start, otherwise the single tile left after showing page 1
        // would not prove that one was dropped.
        ASSERT_NE(controller.tileCache.acquire(*context, Plan::TileKey{page, 0, {0, 0}}, {}), nullptr);
    }
    controller.pageCaptures[first].push_back({});
    // Hiding page 0 drops what is stored under its key, the captures as well as the tiles.
    controller.showPages(paths({{1}}));
    ASSERT_EQ(controller.tileCache.tiles.size(), 1u);
    EXPECT_EQ(controller.tileCache.tiles.begin()->first.key, second);
    EXPECT_FALSE(controller.pageCaptures.contains(first));

    controller.setDocument(sampleDocument());
    // Page 1 is still shown by its path, but its tile goes too, because tiles are stored by page
    // key and belong to the replaced document.
    EXPECT_TRUE(controller.tileCache.tiles.empty());
    EXPECT_EQ(controller.shownPagePaths, paths({{1}}));
}

// Dropping the tiles forgets the tile lists with the tiles; only a root
// controller empties the rendered instances of the pool it shares with the
// scenes below it.
TEST_F(ControllerFixture, DropsTheTileListsAndAtTheTopTheRenderedInstances) {
    namespace Plan = TarvoCore::Graphics::Document::Plan;
    controller.setDocument(sampleDocument());
    const Hash::Key page = controller.document.pageList[0]->key;
    Controller scene;
    wire(scene);
    // Both controllers now hold the same pool, so whatever one of them empties is gone for the
    // other.
    scene.instancePool = controller.instancePool;
    // The chain and the depth mark this controller as a scene inside another one, not as a root.
    scene.includeChain = {Locator::URIFromEscapedString("file:///art/scene.tarvo")};
    scene.includeDepth = 1;
    // ASSERT_NE can only be used in a function that returns void, and on failure it leaves just
    // this lambda, not the test.
    const auto fill = [&](Controller& c) {
        c.instancePool->instances.emplace(Document::InstanceKey{}, Document::Instance<Backend>{});
        c.pageTiles[page].level = 1;
        c.pageRasters[page].valid = true;
        ASSERT_NE(c.tileCache.acquire(*context, Plan::TileKey{page, 0, {0, 0}}, {}), nullptr);
    };

    fill(scene);
    // The scene goes first, because dropping the tiles of the root empties the shared pool and
    // would hide whether the scene had left it alone.
    scene.dropTiles();
    EXPECT_EQ(scene.instancePool->instances.size(), 1u);
    EXPECT_TRUE(scene.pageTiles.empty());
    EXPECT_TRUE(scene.tileCache.tiles.empty());
    EXPECT_TRUE(scene.pageRasters.contains(page));  // the frame loop's records stay

    fill(controller);
    controller.dropTiles();
    EXPECT_TRUE(controller.instancePool->instances.empty());
    EXPECT_TRUE(controller.pageTiles.empty());
    EXPECT_TRUE(controller.tileCache.tiles.empty());
    EXPECT_EQ(controller.tilesForPageAt({0}), nullptr);
}

} // namespace

namespace {

TEST_F(ControllerFixture, ConfiguresNodesTemporarilyAndUndoesThem) {
    Data::Document document = sampleDocument();
    // Each of the three settings is placed where exactly one node differs from what is asked for
    // below, so each call should return one undo item.
    document.pageList[0]->layerList[0]->layerList[1]->hidden = true;
    document.pageList[0]->layerList[2]->compositing.opacity = Data::makeEquation("0.25");
    document.materialList[0]->layerList[0]->compositing.legacy = true;
    controller.setDocument(std::move(document));
    auto& page = *controller.document.pageList[0];

    // The path of the page covers everything below it, but only nodes whose state really changes
    // get an undo item. Here that is the star at {0, 0, 1}. Page 1 hides nothing, so the same call
    // there returns an empty list.
    auto visibility = controller.configureNodeVisibilityAt(controller.pageTree, paths({{0}}), true);
    ASSERT_EQ(visibility.size(), 1u);
    EXPECT_EQ(visibility[0].path, (IndexPath{0, 0, 1}));
    EXPECT_FALSE(page.layerList[0]->layerList[1]->hidden);
    EXPECT_TRUE(controller.configureNodeVisibilityAt(controller.pageTree, paths({{1}}), true).empty());

    auto opacity = controller.configureNodeOpacityAt(controller.pageTree, paths({{0, 2}}), 1.0f);
    ASSERT_EQ(opacity.size(), 1u);
    // A fixed value has replaced the equation in the variant. The undo item therefore has to keep
    // the equation itself, since its text could not be recovered from a number.
    EXPECT_TRUE(std::holds_alternative<Data::ExpressionValue>(page.layerList[2]->compositing.opacity));

    auto blending = controller.configureNodeBlendingAt(controller.materialTree, paths({{0}}));
    ASSERT_EQ(blending.size(), 1u);
    EXPECT_FALSE(controller.document.materialList[0]->layerList[0]->compositing.legacy);

    // The paths of an undo list only have meaning in the tree they came from, so the blending list
    // below goes to the material tree and the other two to the page tree.
    EXPECT_EQ(Document::undo(visibility, controller.pageTree), paths({{0, 0, 1}}));
    EXPECT_EQ(Document::undo(opacity, controller.pageTree), paths({{0, 2}}));
    EXPECT_EQ(Document::undo(blending, controller.materialTree), paths({{0, 0}}));
    EXPECT_TRUE(page.layerList[0]->layerList[1]->hidden);
    EXPECT_EQ(std::get<Data::ExpressionEquation>(page.layerList[2]->compositing.opacity).equation, "0.25");
    EXPECT_TRUE(controller.document.materialList[0]->layerList[0]->compositing.legacy);
}

} // namespace

namespace {

TEST_F(ControllerFixture, EvaluatesExpressionOverridesOfIncludeLayers) {
    int sent = 0;
    connections.emplace_back(bus->expressionOverridesChanged.connect([&](const auto&) { ++sent; }));
    Data::Document document;
    document.constantList.append(Data::ConstantValue{.name = "gap", .value = 5.0});
    Data::PageTarvoInclude include;
    include.path = Locator::URIFromEscapedString("file:///inner.tarvo");
    Data::ConstantValue size{.name = "size", .value = 1.0};
    // The definition is worked out with the constants of the outer document: gap is 5, so the
    // stored value changes from 1 to 10.
    size.source = Data::ConstantSource{.definition = "gap * 2"};
    include.constantList.append(size);
    Data::ConstantValue broken{.name = "broken", .value = 3.0};
    // The name in this definition matches no constant. The value then stays at 3 and the failure
    // is recorded as an issue under the key of the layer.
    broken.source = Data::ConstantSource{.definition = "nothing_here + 1"};
    include.constantList.append(broken);
    Data::PageLayer& layer = document.pageList.append().layerList.append(layerOf(include));
    const Hash::Key layerKey = layer.key;
    controller.setDocument(std::move(document));

    // Setting the document evaluates the overrides by itself, and one signal covers the whole
    // evaluation.
    EXPECT_EQ(sent, 1);
    ASSERT_TRUE(controller.evaluatedOverrides.contains(layerKey));
    const auto& stored = std::get<Data::PageTarvoInclude>(controller.document.pageList[0]->layerList[0]->content);
    EXPECT_EQ(std::get<Data::ConstantValue>(*stored.constantList[0]).value, 10.0);
    EXPECT_EQ(std::get<Data::ConstantValue>(*stored.constantList[1]).value, 3.0);
    ASSERT_EQ(controller.overrideIssues.size(), 1u);
    EXPECT_EQ(controller.overrideIssues[0].layerKey, layerKey);
    const Hash::Key signature = controller.overridesSignature;
    EXPECT_NE(signature, Hash::Key{});
    // Computing the signature afresh gives the stored one as long as no definition has changed,
    // which makes it a test for whether evaluation is due.
    EXPECT_EQ(controller.expressionOverridesSignature(), signature);

    // The same issue again and no changed value: nothing is sent.
    EXPECT_FALSE(controller.evaluateExpressionOverrides());
    EXPECT_EQ(sent, 1);

    // A new definition text changes the signature; evaluating applies it.
    auto& mutableInclude = std::get<Data::PageTarvoInclude>(controller.document.pageList[0]->layerList[0]->content);
    // The text is changed straight in the document, past the controller, so nothing is evaluated
    // until the call below. That call gives 5 times 3.
    std::get<Data::ConstantValue>(*mutableInclude.constantList[0]).source->definition = "gap * 3";
    EXPECT_NE(controller.expressionOverridesSignature(), signature);
    EXPECT_TRUE(controller.evaluateExpressionOverrides());
    EXPECT_EQ(std::get<Data::ConstantValue>(*mutableInclude.constantList[0]).value, 15.0);
    EXPECT_EQ(sent, 2);
}

} // namespace
