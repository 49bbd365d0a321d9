// Deletion edits of the document controller: images, materials and their
// layers, pages and page layers, pruning, and the searches they start from.
// After every edit the controller agrees with a fresh one given the same
// document.

#include "ControllerTestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ControllerTest;
namespace Plan = TarvoCore::Graphics::Document::Plan;
using Action = Message::ChangeAction;

// Materials, images and pages are signalled with an index, layers with a path. An index is stored
// as a path of one entry, so one type and one comparison serve all kinds.
struct Signal {
    std::string kind;
    Hash::Key key{};
    IndexPath path{};

    friend bool operator==(const Signal&, const Signal&) = default;
};

// Lets GoogleTest print readable signals when a comparison fails. The path {0, 2, 1} is written as
// [ 0 2 1 ], an empty one as [ ].
std::ostream& operator<<(std::ostream& out, const Signal& s) {
    out << s.kind << " " << Hash::SerialiseKey(s.key) << " [";
    for (std::size_t i : s.path) {
        out << " " << i;
    }
    return out << " ]";
}

// Five images (1 to 5). Material 0: a colour layer, an image layer of
// image 1 and a colour layer that reads the constant "width"; material 1:
// an image layer of image 2; material 2: two image layers of image 3.
// Page 0: [0, 0] a group with a shape, [0, 1] a vector group of material
// 0, [0, 2] a group with a shape and a guide, [0, 3] and [0, 4] shapes,
// [0, 5] a guide. Page 1: [1, 0] an irradiance light of image 2, shapes
// up to [1, 4] and a guide at [1, 5].
[[nodiscard]] Data::Document deletionDocument() {
    Data::Document document;
    // The keys run from 1 to 5 in list order, so the image at index i has key i + 1. The
    // expectations of the tests count on this.
    for (std::uint64_t i = 1; i <= 5; ++i) {
        document.imageList.append(Data::ImageVariant{Data::ImageTexture{.key = Hash::Key{i}}});
    }
    Data::Material& painted = document.materialList.append();
    painted.layerList.append().content = Data::MaterialColorGenerator{};
    painted.layerList.append().content = Data::MaterialImageGenerator{.imageKey = Hash::Key{1}};
    Data::MaterialLayer& reading = painted.layerList.append();
    reading.content = Data::MaterialColorGenerator{};
    // An expression in the compositing is enough to make the material a user of the constant; the
    // layer's content does not mention it.
    reading.compositing.opacity = Data::makeEquation("width / 100");
    document.materialList.append().layerList.append().content = Data::MaterialImageGenerator{.imageKey = Hash::Key{2}};
    Data::Material& twice = document.materialList.append();
    twice.layerList.append().content = Data::MaterialImageGenerator{.imageKey = Hash::Key{3}};
    twice.layerList.append().content = Data::MaterialImageGenerator{.imageKey = Hash::Key{3}};

    Data::Page& first = document.pageList.append();
    first.layerList.append(layerOf(Data::PageGroup{}, "g0")).layerList.append(layerOf(Data::PageRectangleShape{}));
    first.layerList.append(layerOf(Data::PageVectorGroup{.materialKey = painted.key}, "painted"))
        .layerList.append(layerOf(Data::PageRectangleShape{}));
    Data::PageLayer& g2 = first.layerList.append(layerOf(Data::PageGroup{}, "g2"));
    g2.layerList.append(layerOf(Data::PageRectangleShape{}));
    g2.layerList.append(layerOf(Data::PageLineGuide{}, "inner guide"));
    first.layerList.append(layerOf(Data::PageRectangleShape{}, "s3"));
    first.layerList.append(layerOf(Data::PageRectangleShape{}, "s4"));
    first.layerList.append(layerOf(Data::PageLineGuide{}, "guide 5"));
    Data::Page& second = document.pageList.append();
    // The second user of image 2, next to the layer of material 1. It is what keeps that image
    // when the material layer is pruned.
    second.layerList.append(layerOf(Data::PageIrradianceLight{.imageKey = Hash::Key{2}}, "light"));
    for (int i = 1; i < 5; ++i) {
        second.layerList.append(layerOf(Data::PageRectangleShape{}));
    }
    second.layerList.append(layerOf(Data::PageLineGuide{}, "guide 1 5"));
    return document;
}

class DeletionFixture : public Wired {
protected:
    // Declared before the connections and so destroyed after them; the handlers never outlive the
    // list they write to.
    std::vector<Signal> signals;
    std::vector<boost::signals2::scoped_connection> connections;

    void SetUp() override {
        // Makes one handler for each kind of element. ASSERT_EQ leaves the handler when the action
        // is not Deleted, so such a signal fails the test and is not recorded.
        const auto record = [this](const char* kind) {
            return [this, kind](Hash::Key key, std::uint64_t index, Action action) {
                ASSERT_EQ(action, Action::Deleted);
                signals.push_back({kind, key, IndexPath{static_cast<std::size_t>(index)}});
            };
        };
        const auto recordPath = [this](const char* kind) {
            return [this, kind](Hash::Key key, const IndexPath& path, Action action) {
                ASSERT_EQ(action, Action::Deleted);
                signals.push_back({kind, key, path});
            };
        };
        connections.emplace_back(bus->imageChanged.connect(record("image")));
        connections.emplace_back(bus->materialChanged.connect(record("material")));
        connections.emplace_back(bus->pageChanged.connect(record("page")));
        connections.emplace_back(bus->materialLayerChanged.connect(recordPath("materialLayer")));
        connections.emplace_back(bus->pageLayerChanged.connect(recordPath("pageLayer")));
        // The handlers are already connected here, so a signal with another action during loading
        // would fail the test.
        load(deletionDocument());
    }

    // Puts the controller back to a known state, and tests with several cases call it for each
    // one. Clearing comes last, so that nothing recorded while loading counts as a result of the
    // edit.
    void load(Data::Document document) {
        controller.setDocument(std::move(document));
        controller.showPages(paths({{0}, {1}}));
        signals.clear();
    }

    [[nodiscard]] const Data::Document& document() const { return controller.document; }
    [[nodiscard]] Hash::Key pageLayerKey(const IndexPath& path) const { return document().pageLayerAt(path)->key; }
    [[nodiscard]] Hash::Key materialLayerKey(std::size_t m, std::size_t l) const {
        return document().materialList[m]->layerList[l]->key;
    }
    [[nodiscard]] std::vector<std::uint64_t> imageKeys() const {
        std::vector<std::uint64_t> keys;
        for (const auto& image : document().imageList) {
            keys.push_back(Data::keyOf(*image).value);
        }
        return keys;
    }

    // The controller agrees with a fresh one given a copy of its document.
    void expectFreshAgreement() {
        Controller fresh;
        wire(fresh);
        fresh.setDocument(Data::Document(controller.document));
        fresh.showPages(controller.shownPagePaths);
        EXPECT_EQ(derivedState(controller), derivedState(fresh));
    }
};

TEST_F(DeletionFixture, DeletesImagesFromTheBackAndSignalsTheLastFirst) {
    struct Case {
        std::vector<std::size_t> indexes;
    };
    // Order, repeats and indexes past the end do not matter.
    const Case cases[] = {{{1, 3}}, {{3, 1}}, {{3, 1, 3}}, {{1, 9, 3}}};
    for (const Case& c : cases) {
        load(deletionDocument());
        controller.deleteImagesAt(c.indexes);
        EXPECT_EQ(imageKeys(), (std::vector<std::uint64_t>{1, 3, 5}));
        EXPECT_EQ(signals, (std::vector<Signal>{{"image", Hash::Key{4}, {3}}, {"image", Hash::Key{2}, {1}}}));
        expectFreshAgreement();
    }
}

TEST_F(DeletionFixture, DeletesAMaterialAndItsLayerWithOneSignalEach) {
    // Keys are read before the edit, because afterwards index 1 holds the material that moved
    // down.
    const Hash::Key material = document().materialList[1]->key;
    const Hash::Key layer = materialLayerKey(1, 0);
    // The material is named twice and its layer once besides. Both are deleted and signalled once,
    // the layer before the material that holds it.
    controller.deleteMaterialLayersAt(paths({{1}, {1, 0}, {1}}));
    ASSERT_EQ(document().materialList.size(), 2u);
    EXPECT_EQ(document().materialList[1]->layerList.size(), 2u);  // material 2 moved down
    EXPECT_EQ(controller.materialTree.roots.size(), 2u);
    EXPECT_EQ(signals, (std::vector<Signal>{{"materialLayer", layer, {1, 0}}, {"material", material, {1}}}));
    EXPECT_FALSE(controller.dependencyIndex.materials.contains(material));
    expectFreshAgreement();
}

TEST_F(DeletionFixture, ADeletedLayerTakesItsMaterialOffItsConstantsUsers) {
    const Hash::Key material = document().materialList[0]->key;
    // A reference into the index, so the checks after the edit see its new state.
    const auto& byConstant = controller.dependencyIndex.materialsByConstant;
    ASSERT_TRUE(byConstant.contains("width"));
    ASSERT_TRUE(byConstant.at("width").contains(material));
    controller.deleteMaterialLayersAt(paths({{0, 2}}));
    // Material 0 was the constant's only user, so the whole entry has to go and not stay behind as
    // an empty set.
    EXPECT_FALSE(byConstant.contains("width"));
    EXPECT_EQ(document().materialList[0]->layerList.size(), 2u);
    expectFreshAgreement();
}

TEST_F(DeletionFixture, DeletingAMaterialsLastLayerKeepsTheMaterial) {
    const Hash::Key layer = materialLayerKey(1, 0);
    // Paths of other lengths name nothing here.
    controller.deleteMaterialLayersAt(paths({{1, 0}, {1, 0, 0}, {}, {7}, {1, 4}}));
    ASSERT_EQ(document().materialList.size(), 3u);
    // An empty material is a valid result; it goes only when its own path is given.
    EXPECT_TRUE(document().materialList[1]->layerList.empty());
    EXPECT_EQ(signals, (std::vector<Signal>{{"materialLayer", layer, {1, 0}}}));
    expectFreshAgreement();
}

TEST_F(DeletionFixture, APageTakesItsTilesRecordsSurfacesAndCapturesALayerLeavesThem) {
    const Hash::Key first = document().pageList[0]->key;
    const Hash::Key second = document().pageList[1]->key;
    // Puts one entry for each page into every per-page store, so that each count below starts at 2
    // and a wrong removal can be told apart by page.
    for (const Hash::Key page : {first, second}) {
        ASSERT_NE(controller.tileCache.acquire(*context, Plan::TileKey{page, 0, {0, 0}}, {}), nullptr);
        controller.surfaceStore.entries[{page, {}, 1.0}] = {.owner = page};
        controller.pageCaptures[page].push_back({});
        controller.pageTiles[page] = {};
        controller.pageRasters[page] = {.valid = true};
    }
    const Hash::Key layer = pageLayerKey({0, 3});
    controller.deletePageLayersAt(paths({{0, 3}}));
    // Deleting a layer changes the page but not its existence, so all five stores keep both
    // entries.
    EXPECT_EQ(controller.tileCache.tiles.size(), 2u);
    EXPECT_EQ(controller.pageTiles.size(), 2u);
    EXPECT_EQ(controller.pageRasters.size(), 2u);
    EXPECT_EQ(controller.surfaceStore.entries.size(), 2u);
    EXPECT_EQ(controller.pageCaptures.size(), 2u);
    EXPECT_EQ(signals, (std::vector<Signal>{{"pageLayer", layer, {0, 3}}}));

    signals.clear();
    // Read while the page still exists, to check later that the records of layers inside a deleted
    // page go too.
    const Hash::Key group = pageLayerKey({0, 0});
    controller.deletePageLayersAt(paths({{0}}));
    ASSERT_EQ(controller.tileCache.tiles.size(), 1u);
    EXPECT_EQ(controller.tileCache.tiles.begin()->first.key, second);
    ASSERT_EQ(controller.surfaceStore.entries.size(), 1u);
    EXPECT_EQ(controller.surfaceStore.entries.begin()->second.owner, second);
    EXPECT_FALSE(controller.pageCaptures.contains(first));
    EXPECT_TRUE(controller.pageCaptures.contains(second));
    EXPECT_FALSE(controller.pageTiles.contains(first));
    EXPECT_FALSE(controller.pageRasters.contains(first));
    EXPECT_TRUE(controller.pageTiles.contains(second));
    EXPECT_TRUE(controller.pageRasters.contains(second));
    // The layers of the page are not signalled one by one. A layer inside is reported only when
    // the caller names it as well.
    EXPECT_EQ(signals, (std::vector<Signal>{{"page", first, {0}}}));
    EXPECT_FALSE(controller.dependencyIndex.pageLayers.contains(first));
    EXPECT_FALSE(controller.dependencyIndex.pageLayers.contains(group));
    expectFreshAgreement();
}

TEST_F(DeletionFixture, StoredPathsFollowTheDeletion) {
    ASSERT_EQ(controller.guidePageLayerPaths, paths({{0, 2, 1}, {0, 5}, {1, 5}}));
    const Hash::Key group = pageLayerKey({0, 2});
    controller.deletePageLayersAt(paths({{0, 2}}));
    // The guide inside the deleted group is dropped, {0, 5} moves up to {0, 4}, and {1, 5} stays,
    // because a deletion on page 0 does not shift paths of page 1.
    EXPECT_EQ(controller.guidePageLayerPaths, paths({{0, 4}, {1, 5}}));
    EXPECT_EQ(document().pageList[0]->layerList[2]->name, "s3");
    EXPECT_EQ(signals, (std::vector<Signal>{{"pageLayer", group, {0, 2}}}));
    expectFreshAgreement();
}

TEST_F(DeletionFixture, DeletesEachLayerOnceAndSignalsFromTheBack) {
    struct Case {
        IndexPathList paths;
        std::vector<std::string> names;  // of page 0 afterwards
        std::vector<IndexPath> signalled;
    };
    // The second case runs in the order {0, 4}, {0, 2, 1}, {0, 0}. With {0, 0} first, the group at
    // {0, 2} would slide to {0, 1} and the remaining path would miss its guide.
    const Case cases[] = {
        // A repeat would erase the neighbour.
        {paths({{0, 2}, {0, 2}}), {"g0", "painted", "s3", "s4", "guide 5"}, {{0, 2}}},
        {paths({{0, 4}, {0, 0}, {0, 2, 1}}), {"painted", "g2", "s3", "guide 5"}, {{0, 4}, {0, 2, 1}, {0, 0}}},
        // A layer inside a deleted one goes with it and is signalled first.
        {paths({{0, 2}, {0, 2, 0}}), {"g0", "painted", "s3", "s4", "guide 5"}, {{0, 2, 0}, {0, 2}}},
        {paths({{0, 9}, {3}, {0, 1, 4}, {}}), {"g0", "painted", "g2", "s3", "s4", "guide 5"}, {}},
    };
    for (const Case& c : cases) {
        load(deletionDocument());
        std::vector<Signal> expected;
        // Keys are looked up before the edit, with the paths as given: the signals carry the
        // positions the layers had beforehand.
        for (const IndexPath& path : c.signalled) {
            expected.push_back({"pageLayer", pageLayerKey(path), path});
        }
        controller.deletePageLayersAt(c.paths);
        std::vector<std::string> names;
        for (const auto& layer : document().pageList[0]->layerList) {
            names.push_back(layer->name);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(signals, expected);
        expectFreshAgreement();
    }
}

TEST_F(DeletionFixture, KeyZeroElementsGoUnsignalled) {
    Data::Document zero = deletionDocument();
    // Key zero stands for no key, so there is nothing a listener could be told about. The elements
    // must still be deleted.
    zero.pageList[0]->layerList[3]->key = Hash::Key{};
    zero.materialList[1]->layerList[0]->key = Hash::Key{};
    std::get<Data::ImageTexture>(*zero.imageList[4]).key = Hash::Key{};
    load(std::move(zero));
    controller.deletePageLayersAt(paths({{0, 3}}));
    controller.deleteMaterialLayersAt(paths({{1, 0}}));
    controller.deleteImagesAt({4});
    // The former index 4 has moved up, so the layer without a key is really gone.
    EXPECT_EQ(document().pageList[0]->layerList[3]->name, "s4");
    EXPECT_TRUE(document().materialList[1]->layerList.empty());
    EXPECT_EQ(imageKeys(), (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_TRUE(signals.empty());
}

TEST_F(DeletionFixture, DeletingEveryPageLeavesTheShownPathsAsTheyWere) {
    const Hash::Key first = document().pageList[0]->key;
    const Hash::Key second = document().pageList[1]->key;
    const Hash::Key layer = pageLayerKey({0, 3});
    controller.deletePageLayersAt(paths({{1}, {0}, {0, 3}}));
    EXPECT_TRUE(document().pageList.empty());
    EXPECT_TRUE(controller.pageTree.roots.empty());
    // The shown paths are kept although they name no page any more. The fresh controller is given
    // the same paths, so showing pages that do not exist has to be harmless too.
    EXPECT_EQ(controller.shownPagePaths, paths({{0}, {1}}));
    EXPECT_TRUE(controller.guidePageLayerPaths.empty());
    EXPECT_TRUE(controller.lightPageLayerPaths.empty());
    // The layer inside a deleted page is reported too, before its page.
    EXPECT_EQ(signals,
              (std::vector<Signal>{{"page", second, {1}}, {"pageLayer", layer, {0, 3}}, {"page", first, {0}}}));
    expectFreshAgreement();
}

// Pruning deletes the material layers and then those of their images that have no user left. The
// images come last in the signals, since their use can be judged only once the layers are gone.
TEST_F(DeletionFixture, PruningKeepsTheImagesSomethingElseUses) {
    struct Case {
        IndexPathList paths;
        std::vector<std::uint64_t> images;
        std::vector<std::string> signalled;
    };
    // Image 3 has two users in material 2. Removing one keeps it; removing both deletes it, and it
    // is signalled once although two layers named it.
    const Case cases[] = {
        // Image 2 lights page 1 too.
        {paths({{1, 0}}), {1, 2, 3, 4, 5}, {"materialLayer"}},
        // Both layers of image 3: it goes, once.
        {paths({{2, 0}, {2, 1}}), {1, 2, 4, 5}, {"materialLayer", "materialLayer", "image"}},
        // One of them: the other still uses it.
        {paths({{2, 1}}), {1, 2, 3, 4, 5}, {"materialLayer"}},
        // A whole material takes its image layers' images.
        {paths({{0}}), {2, 3, 4, 5}, {"material", "image"}},
    };
    for (const Case& c : cases) {
        load(deletionDocument());
        controller.pruneMaterialLayersAt(c.paths);
        EXPECT_EQ(imageKeys(), c.images);
        std::vector<std::string> kinds;
        for (const Signal& s : signals) {
            kinds.push_back(s.kind);
        }
        EXPECT_EQ(kinds, c.signalled);
        expectFreshAgreement();
    }
}

TEST_F(DeletionFixture, CollectsTheImagesOfImageLayers) {
    // The path of a whole material covers all its layers. Material 0 has three, of which one is an
    // image layer, so a single key comes back.
    EXPECT_EQ(controller.collectImageKeysAt(paths({{0}})), (Controller::KeySet{Hash::Key{1}}));
    // The colour layer at {0, 0} adds nothing, {2, 1} gives image 3 and the whole of material 1
    // gives image 2.
    EXPECT_EQ(controller.collectImageKeysAt(paths({{0, 0}, {2, 1}, {1}})),
              (Controller::KeySet{Hash::Key{2}, Hash::Key{3}}));
    EXPECT_TRUE(controller.collectImageKeysAt(paths({{0, 2}, {5}})).empty());
}

TEST_F(DeletionFixture, FindsTheMaterialsOnlyTheDeletedVectorGroupsUse) {
    Data::Document document = deletionDocument();
    const Hash::Key other = document.materialList[1]->key;
    Data::Page& page = *document.pageList[1];
    // Page 1 has six layers already, so the four groups added here become {1, 6} to {1, 9}, which
    // is how the cases name them.
    page.layerList.append(layerOf(Data::PageVectorGroup{.materialKey = other}, "a"));
    page.layerList.append(layerOf(Data::PageVectorGroup{.materialKey = other}, "b"));
    const Hash::Key shared = document.materialList[2]->key;
    document.materialList[2]->shared = true;
    page.layerList.append(layerOf(Data::PageVectorGroup{.materialKey = shared}, "c"));
    page.layerList.append(layerOf(Data::PageVectorGroup{.materialKey = Hash::Key{77}}, "unknown"));
    load(std::move(document));
    struct Case {
        IndexPathList paths;
        IndexPathList expected;
    };
    // Material 1 is not reported even when both of its groups are named together; having two users
    // rules it out. Naming {0, 1} twice still gives its material's path once.
    const Case cases[] = {
        {paths({{0, 1}}), paths({{0}})},
        // Used by two groups, shared, unknown, or no vector group.
        {paths({{1, 6}}), {}},
        {paths({{1, 6}, {1, 7}}), {}},
        {paths({{1, 8}, {1, 9}, {0, 0}, {1}}), {}},
        {paths({{1, 6}, {0, 1}, {0, 1}}), paths({{0}})},
    };
    // The search changes nothing, so all cases can run on one loaded document.
    for (const Case& c : cases) {
        EXPECT_EQ(controller.collectDeletableMaterialLayerPathsAt(c.paths), c.expected);
    }
}

TEST_F(DeletionFixture, AGoneBusFailsOnlyAfterTheDeletion) {
    Controller lonely;
    lonely.context = context;
    lonely.solverController = solvers;
    lonely.messageController = bus;
    lonely.setDocument(deletionDocument());
    // The bus is taken away only after the document is set, so the failure tested here belongs to
    // the deletion alone.
    lonely.messageController = decltype(lonely.messageController){};
    // The exception comes from the signalling, which is the last step. The layer is already gone
    // by then from both the document and the node tree: six children became five, and a caller
    // that catches it must not delete again.
    EXPECT_THROW(lonely.deletePageLayersAt(paths({{0, 0}})), std::bad_weak_ptr);
    EXPECT_EQ(lonely.document.pageList[0]->layerList[0]->name, "painted");
    EXPECT_EQ(lonely.pageTree.roots[0].children.size(), 5u);
    // Nothing to signal: nothing to fail.
    lonely.deletePageLayersAt(paths({{5, 0}}));
    // An empty list sends no signal, so the missing bus is never needed and no exception is
    // expected.
    lonely.deleteImagesAt({});
}

} // namespace
