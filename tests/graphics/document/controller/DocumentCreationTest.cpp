// Creation and duplication edits of the document controller: layers from
// their parts, shapes in vector groups with given or new materials, and
// duplicates with fresh layer keys and their own unshared materials.

#include "ControllerTestSupport.hpp"

#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/graphics/document/controller/TreeDump.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ControllerTest;
namespace Settings = TarvoCore::Graphics::Settings;
using Color4 = std::array<double, 4>;

// Material 0, unshared, and material 1, shared, one colour layer each.
// Page 0: [0, 0] a group of two vector groups of material 0 and one of
// material 1; [0, 1] a shape. Page 1 holds an image include.
[[nodiscard]] Data::Document creationDocument() {
    // References returned by append are kept while the lists grow: own.key is read further down,
    // after the second material has joined the list. The fixture therefore needs list elements
    // that do not move on append.
    Data::Document document;
    Data::Material& own = document.materialList.append();
    own.name = "own";
    own.layerList.append().content = Data::MaterialColorGenerator{};
    Data::Material& shared = document.materialList.append();
    shared.name = "shared";
    shared.shared = true;
    shared.layerList.append().content = Data::MaterialColorGenerator{};
    Data::Page& page = document.pageList.append();
    Data::PageLayer& group = page.layerList.append(layerOf(Data::PageGroup{}, "group"));
    // The second append is called on the returned vector group, so the shape lands inside it at
    // [0, 0, 0, 0] and not beside it. The subtree at [0, 0] thus has five layers: the group, three
    // vector groups and one shape.
    group.layerList.append(layerOf(Data::PageVectorGroup{.materialKey = own.key}, "first"))
        .layerList.append(layerOf(Data::PageRectangleShape{}, "first shape"));
    group.layerList.append(layerOf(Data::PageVectorGroup{.materialKey = own.key}, "second"));
    group.layerList.append(layerOf(Data::PageVectorGroup{.materialKey = shared.key}, "third"));
    page.layerList.append(layerOf(Data::PageRectangleShape{}, "shape"));
    document.pageList.append().layerList.append(layerOf(Data::PageImageInclude{}, "picture"));
    return document;
}

// Alpha is fixed at 1, so the expected values of the tests end in 1. The channels used are 0 and
// 1, which doubles hold exactly, so colours can be compared with plain equality.
[[nodiscard]] Data::Color rgb(double r, double g, double b) {
    return Data::Color{.profile = TarvoCore::Foundation::Colorimetry::Profile::ExtendedLinearSRGB(),
                       .components = {{r, g, b, 1.0}},
                       .format = {}};
}

// Every layer key of the subtree.
void collectKeys(const Data::PageLayer& layer, std::vector<Hash::Key>& keys) {
    keys.push_back(layer.key);
    for (const auto& child : layer.layerList) {
        collectKeys(*child, keys);
    }
}

// The fixture keeps the settings alive by owning them here: the controller's own handle makes
// creation throw std::bad_weak_ptr when it is empty, as one of the tests shows.
class CreationFixture : public Wired {
protected:
    std::shared_ptr<Settings::SettingsController> settings = std::make_shared<Settings::SettingsController>();

    // The document is set before the pages are shown, because the shown path {0} names a page of
    // that document. Page 1 stays unshown.
    void SetUp() override {
        controller.settingsController = settings;
        controller.setDocument(creationDocument());
        controller.showPages(paths({{0}}));
    }

    [[nodiscard]] const Data::Document& document() const { return controller.document; }

    // Goes from the key through the key index to the list position, then reads the first layer. It
    // expects a known material whose first layer is a colour generator with a plain colour;
    // std::get throws std::bad_variant_access for another kind of content or colour.
    [[nodiscard]] Color4 colorOfMaterial(Hash::Key key) {
        const IndexPath path = controller.keyIndex.materialPathOf(document(), key);
        const auto& generator =
            std::get<Data::MaterialColorGenerator>(document().materialList[path.at(0)]->layerList[0]->content);
        const auto& color = std::get<Data::Color>(generator.color);
        return {color.components[0], color.components[1], color.components[2], color.components[3]};
    }

    // The path must name an existing layer, since the pointer is dereferenced unchecked. A layer
    // of another kind makes std::get throw instead of giving a wrong key.
    [[nodiscard]] Hash::Key groupMaterialAt(const IndexPath& path) const {
        return std::get<Data::PageVectorGroup>(document().pageLayerAt(path)->content).materialKey;
    }
};

TEST_F(CreationFixture, CreatesALayerFromItsPartsWhereTheDocumentTakesOne) {
    Data::LayerTransform transform;
    transform.translate.x = Data::makeExpression(7.0);
    // The key is noted before the call, so that the check on the finished layer proves this very
    // transform was stored and not a new one with equal values.
    const Hash::Key transformKey = transform.key;
    Data::LayerCompositing compositing = Document::Detail::defaultLayerCompositing();
    // Clear differs from the default AboveOver, so the later check can tell the given compositing
    // from one the controller might have filled in.
    compositing.alpha = TarvoCore::Enum::AlphaCompositing::Clear;
    const Hash::Key compositingKey = compositing.key;
    // Page 0 holds a group and a shape. Inserting at index 1 moves the shape to index 2, and the
    // returned path names the new layer itself.
    const IndexPath made =
        controller.createPageLayerAt({0, 1}, "made", transform, compositing, Data::PageStarShape{});
    EXPECT_EQ(made, (IndexPath{0, 1}));
    const Data::PageLayer& layer = *document().pageLayerAt({0, 1});
    EXPECT_EQ(layer.name, "made");
    EXPECT_EQ(layer.transform.key, transformKey);
    EXPECT_EQ(layer.compositing.key, compositingKey);
    EXPECT_EQ(layer.compositing.alpha, TarvoCore::Enum::AlphaCompositing::Clear);
    EXPECT_TRUE(std::holds_alternative<Data::PageStarShape>(layer.content));
    // The node tree must grow together with the document: two children before, three after the
    // insertion.
    EXPECT_EQ(controller.pageTree.roots[0].children.size(), 3u);

    // A page position, a place past the end and one inside an include are refused.
    for (const IndexPath& refused : {IndexPath{0}, IndexPath{0, 9}, IndexPath{1, 0, 0}, IndexPath{}}) {
        // Refusal is reported by an empty path and not by an exception, so callers have to test
        // the result before they use it.
        EXPECT_TRUE(controller.createPageLayerAt(refused, "no", {}, {}, Data::PageStarShape{}).empty());
    }
    // Three is the count after the one accepted insertion, and page 1 still has its single
    // include, so none of the four refused calls left a layer behind.
    EXPECT_EQ(document().pageList[0]->layerList.size(), 3u);
    EXPECT_EQ(document().pageList[1]->layerList.size(), 1u);
}

TEST_F(CreationFixture, TheDefaultCompositingIsPlain) {
    const Data::LayerCompositing a = Document::Detail::defaultLayerCompositing();
    const Data::LayerCompositing b = Document::Detail::defaultLayerCompositing();
    EXPECT_EQ(a.alpha, TarvoCore::Enum::AlphaCompositing::AboveOver);
    // The number is pinned besides the name, so reordering the enumerators fails here even when
    // all code still compiles.
    EXPECT_EQ(static_cast<int>(a.alpha), 3);
    EXPECT_EQ(static_cast<int>(a.color), 0);
    EXPECT_FALSE(a.legacy);
    EXPECT_TRUE(Data::isValue(a.opacity, 1.0));
    EXPECT_TRUE(Data::isValue(a.sharpness, 0.0));
    // Each call must draw a fresh key. A default kept once and copied out would give two layers
    // compositings with the same key.
    EXPECT_NE(a.key, b.key);
}

TEST_F(CreationFixture, WrapsAShapeInAVectorGroupOfTheMaterial) {
    const Hash::Key material = document().materialList[1]->key;
    Data::LayerTransform placement;
    placement.scale.x = Data::makeExpression(30.0);
    const Hash::Key placementKey = placement.key;
    // Index 2 is one past the last layer of page 0, which is still a valid place to insert. The
    // group takes {0, 2} and the shape becomes its first child, so the returned path is the place
    // with a 0 added.
    const IndexPath shape = controller.createVectorGroupShapePageLayerAt({0, 2}, "dot", placement, {}, material,
                                                                         Data::PageRectangleShape{});
    EXPECT_EQ(shape, (IndexPath{0, 2, 0}));
    const Data::PageLayer& group = *document().pageLayerAt({0, 2});
    EXPECT_EQ(group.name, "dot");
    EXPECT_EQ(groupMaterialAt({0, 2}), material);
    EXPECT_TRUE(Data::isPlain(group.compositing));
    // The placement belongs to the shape alone. The group keeps scale 1 while the shape carries
    // the 30; applying it to both would scale the shape by 900 horizontally.
    EXPECT_TRUE(Data::isValue(group.transform.scale.x, 1.0));
    const Data::PageLayer& inner = *document().pageLayerAt({0, 2, 0});
    EXPECT_EQ(inner.name, "dot");
    EXPECT_EQ(inner.transform.key, placementKey);
    EXPECT_TRUE(std::holds_alternative<Data::PageRectangleShape>(inner.content));
    // The index from materials to their users has to list the new group at once, under the group's
    // key and not the shape's.
    EXPECT_TRUE(Document::Detail::usersOf(controller.dependencyIndex.pageLayersByMaterial, material).contains(group.key));

    // The place {0, 0} is valid, so only the zero material key can be the reason for the empty
    // result.
    EXPECT_TRUE(
        controller.createVectorGroupShapePageLayerAt({0, 0}, "no", {}, {}, Hash::Key{}, Data::PageRectangleShape{})
            .empty());
    // Here the material is valid and the place is not: {0} is a page position, and a vector group
    // cannot stand there.
    EXPECT_TRUE(
        controller.createVectorGroupShapePageLayerAt({0}, "no", {}, {}, material, Data::PageRectangleShape{}).empty());
    // Two layers plus the one accepted group make three; a group inserted before its refusal was
    // noticed would show up here.
    EXPECT_EQ(document().pageList[0]->layerList.size(), 3u);
}

// The overload without a material key makes a new material on each call and takes its colour from
// the settings, so the order of the calls decides the colours.
TEST_F(CreationFixture, NewMaterialsTakeTheSettingsColoursInTurn) {
    const Data::Color a = rgb(1, 0, 0);
    const Data::Color b = rgb(0, 1, 0);
    const Data::Color c = rgb(0, 0, 1);
    struct Case {
        std::vector<Data::Color> colors;
        std::vector<Color4> expected;
    };
    // With three colours the first pick is the second entry, then the third, then round to the
    // first: green, blue, red. One colour repeats on each pick, and an empty list falls back to 0,
    // 0.5, 1 with alpha 1.
    const Case cases[] = {
        {{a, b, c}, {{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}}},
        {{a}, {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}}},
        {{}, {{0, 0.5, 1, 1}, {0, 0.5, 1, 1}, {0, 0.5, 1, 1}}},
    };
    for (const Case& test : cases) {
        // The document is new for each case, but the settings object is the same one and its place
        // in the cycle is not reset here. A case added with several colours must allow for the
        // picks made before it.
        controller.setDocument(creationDocument());
        settings->create.defaultMaterialColors = test.colors;
        std::vector<Color4> colors;
        for (int i = 0; i < 3; ++i) {
            // Each round inserts at {0, 1} and pushes the earlier groups down, so reading the
            // material at {0, 1} afterwards gives the newest one.
            const IndexPath shape =
                controller.createVectorGroupShapePageLayerAt({0, 1}, "shape", {}, {}, Data::PageStarShape{});
            ASSERT_EQ(shape, (IndexPath{0, 1, 0}));
            colors.push_back(colorOfMaterial(groupMaterialAt({0, 1})));
        }
        EXPECT_EQ(colors, test.expected);
        // Two materials of the document plus one for each of the three shapes. New ones go to the
        // end, so index 2 is the first that was made.
        ASSERT_EQ(document().materialList.size(), 5u);
        const Data::Material& made = *document().materialList[2];
        EXPECT_EQ(made.name, "Material");
        EXPECT_FALSE(made.shared);
        ASSERT_EQ(made.layerList.size(), 1u);
        EXPECT_EQ(made.layerList[0]->name, "Color");
        const auto& generator = std::get<Data::MaterialColorGenerator>(made.layerList[0]->content);
        // The noise is off in every respect, so the layer shows the picked colour as it is.
        EXPECT_EQ(generator.noiseType, TarvoCore::Enum::MaterialNoise::None);
        EXPECT_TRUE(Data::isValue(generator.noiseSeed, 0.0));
        EXPECT_TRUE(Data::isValue(generator.noiseAmplitude, 0.0));
        EXPECT_TRUE(Data::isPlain(made.layerList[0]->compositing));
    }
}

TEST_F(CreationFixture, ANewMaterialNeedsBothNamesAndStaysWhenTheGroupIsRefused) {
    // Only the name of the colour layer is removed; the material's own name can still be found.
    // The call must fail all the same.
    settings->create.createNames.erase(Settings::CreateName::Color);
    EXPECT_THROW((void)controller.createVectorGroupShapePageLayerAt({0, 1}, "s", {}, {}, Data::PageStarShape{}),
                 std::out_of_range);
    // Still two materials, so the missing layer name was noticed before the material was inserted.
    // Looking the name up later would leave a material without its layer.
    EXPECT_EQ(document().materialList.size(), 2u);

    // The names are put back first, so that the next failure can only come from the missing
    // settings.
    settings->create.createNames = Settings::SettingsController::Create::defaultNames;
    // An empty handle of the same type stands for settings that are gone. Creation must then throw
    // before it touches the document.
    controller.settingsController = decltype(controller.settingsController){};
    EXPECT_THROW((void)controller.createVectorGroupShapePageLayerAt({0, 1}, "s", {}, {}, Data::PageStarShape{}),
                 std::bad_weak_ptr);
    EXPECT_EQ(document().materialList.size(), 2u);
    EXPECT_EQ(document().pageList[0]->layerList.size(), 2u);

    // A path the page side refuses makes no material.
    controller.settingsController = settings;
    // The settings are in place again, so this call could make a material; what stops it is the
    // place beneath the image include. The place must be examined before the material is made, or
    // the count below would be 3.
    EXPECT_TRUE(controller.createVectorGroupShapePageLayerAt({1, 0, 0}, "s", {}, {}, Data::PageStarShape{}).empty());
    EXPECT_EQ(document().materialList.size(), 2u);
}

// The returned key is the one to use from then on: a new key for an unshared material, the same
// key for a shared one, and zero when the key names no material.
TEST_F(CreationFixture, DuplicatesAMaterialUnlessItIsShared) {
    const Hash::Key own = document().materialList[0]->key;
    const Hash::Key shared = document().materialList[1]->key;
    const Hash::Key copy = controller.duplicateMaterialForKey(own);
    EXPECT_NE(copy, own);
    EXPECT_NE(copy, Hash::Key{});
    ASSERT_EQ(document().materialList.size(), 3u);
    const Data::Material& made = *document().materialList[2];
    EXPECT_EQ(made.key, copy);
    EXPECT_EQ(made.name, "own");
    // The layers inside the copy need new keys too. With the old ones, one key would name layers
    // in two materials.
    EXPECT_NE(made.layerList[0]->key, document().materialList[0]->layerList[0]->key);
    EXPECT_EQ(controller.materialTree.roots.size(), 3u);

    // Nothing is copied for a shared material, as the final count of 3 confirms: two originals and
    // the single copy of the unshared one.
    EXPECT_EQ(controller.duplicateMaterialForKey(shared), shared);
    // A material layer, a page, an unknown key and 0 name no material.
    for (const Hash::Key other : {document().materialList[0]->layerList[0]->key, document().pageList[0]->key,
                                  Hash::Key{0x5EED}, Hash::Key{}}) {
        EXPECT_EQ(controller.duplicateMaterialForKey(other), Hash::Key{});
    }
    EXPECT_EQ(document().materialList.size(), 3u);
}

TEST_F(CreationFixture, DuplicatesALayerWithFreshKeysAndItsOwnMaterials) {
    const Hash::Key own = document().materialList[0]->key;
    const Hash::Key shared = document().materialList[1]->key;
    // The source's keys are gathered before the duplication, so that nothing the edit does to the
    // source can hide a key that was reused.
    std::vector<Hash::Key> sourceKeys;
    collectKeys(*document().pageLayerAt({0, 0}), sourceKeys);

    // The target lies behind the source, so the source stays at {0, 0} and both subtrees can be
    // compared by path afterwards.
    const Controller::DuplicateResult result = controller.duplicatePageLayerAt({0, 0}, {0, 2});
    const Data::PageLayer& copy = *document().pageLayerAt({0, 2});
    EXPECT_EQ(result.key, copy.key);
    EXPECT_EQ(copy.name, "group");
    std::vector<Hash::Key> copyKeys;
    collectKeys(copy, copyKeys);
    // Five layers on both sides. Without this check an incomplete copy would pass the loop below,
    // since fewer keys mean fewer chances to clash.
    ASSERT_EQ(copyKeys.size(), sourceKeys.size());
    for (const Hash::Key key : copyKeys) {
        EXPECT_EQ(std::count(sourceKeys.begin(), sourceKeys.end(), key), 0);
    }
    // The parts keep their keys: only the layers' own change.
    EXPECT_EQ(copy.transform.key, document().pageLayerAt({0, 0})->transform.key);

    // Two groups of one unshared material: a copy each; the shared one stays.
    const Hash::Key first = groupMaterialAt({0, 2, 0});
    const Hash::Key second = groupMaterialAt({0, 2, 1});
    EXPECT_NE(first, own);
    EXPECT_NE(second, own);
    EXPECT_NE(first, second);
    EXPECT_EQ(groupMaterialAt({0, 2, 2}), shared);
    // The result lists the materials that were newly made. The shared one is used by the copy too
    // but is left out, since it is not the copy's own.
    EXPECT_EQ(result.materialKeys, (Controller::KeySet{first, second}));
    // Two originals and two copies.
    EXPECT_EQ(document().materialList.size(), 4u);
    // The source still draws with its own.
    EXPECT_EQ(groupMaterialAt({0, 0, 0}), own);
    // The copied group must be indexed under its new material, or a later change to that material
    // would not find the group.
    EXPECT_TRUE(Document::Detail::usersOf(controller.dependencyIndex.pageLayersByMaterial, first)
                    .contains(document().pageLayerAt({0, 2, 0})->key));
    EXPECT_EQ(controller.pageTree.roots[0].children.size(), 3u);
}

TEST_F(CreationFixture, DuplicatingASharedGroupListsNoMaterial) {
    const Hash::Key shared = document().materialList[1]->key;
    // Index 3 is the end of the group's list of three, so the copy is placed beside its source
    // inside the same group.
    const Controller::DuplicateResult result = controller.duplicatePageLayerAt({0, 0, 2}, {0, 0, 3});
    EXPECT_NE(result.key, Hash::Key{});
    EXPECT_EQ(groupMaterialAt({0, 0, 3}), shared);
    // No material was made, so there is none to report, although the layer itself was duplicated
    // and its key is set.
    EXPECT_TRUE(result.materialKeys.empty());
    EXPECT_EQ(document().materialList.size(), 2u);
}

TEST_F(CreationFixture, ARefusedDuplicateCopiesNothing) {
    struct Case {
        IndexPath source;
        IndexPath target;
    };
    // Refused targets (beneath an include, past the end, a page place) and
    // sources that name no layer.
    const Case cases[] = {
        {{0, 0}, {1, 0, 0}}, {{0, 0}, {0, 7}}, {{0, 0}, {2}}, {{0}, {0, 1}}, {{0, 5}, {0, 1}}, {{}, {0, 1}},
    };
    // The document is not reloaded between the cases. Each refusal has to leave it untouched for
    // the next case to start from the same state.
    for (const Case& c : cases) {
        const Controller::DuplicateResult result = controller.duplicatePageLayerAt(c.source, c.target);
        EXPECT_EQ(result.key, Hash::Key{});
        EXPECT_TRUE(result.materialKeys.empty());
        // The source {0, 0} holds two groups with unshared materials, so copying materials before
        // checking the target would raise this count to 4.
        EXPECT_EQ(document().materialList.size(), 2u);
        EXPECT_EQ(document().pageList[0]->layerList.size(), 2u);
    }
}

TEST(MakeLayerKeysUnique, ChangesOnlyTheLayersKeys) {
    Data::PageLayer layer = layerOf(Data::PageGroup{});
    // The chained append nests the star in the rectangle, giving three levels. A function that
    // changed just the layer and its direct children would fail on the star.
    layer.layerList.append(layerOf(Data::PageRectangleShape{})).layerList.append(layerOf(Data::PageStarShape{}));
    // The copy must keep the keys and own its children. If both shared their children, the
    // comparisons below would set a key against itself.
    const Data::PageLayer before = layer;
    Document::Detail::makeLayerKeysUnique(layer);
    EXPECT_NE(layer.key, before.key);
    EXPECT_NE(layer.layerList[0]->key, before.layerList[0]->key);
    EXPECT_NE(layer.layerList[0]->layerList[0]->key, before.layerList[0]->layerList[0]->key);
    EXPECT_EQ(layer.transform.key, before.transform.key);
    // The list of children has a key of its own, apart from the keys of the layers in it, and that
    // one stays.
    EXPECT_EQ(layer.layerList.key, before.layerList.key);
    EXPECT_EQ(layer.layerList[0]->compositing.key, before.layerList[0]->compositing.key);
}


// ---- Built in its slot ------------------------------------------------------------

// A layer made from its parts is built straight into its slot; it must come
// out as the same layer inserted the plain way: the same document, nodes,
// records and signal, and the same document seen from inside the signal.
class SlotBuiltFixture : public CreationFixture {
protected:
    // Takes the plain insertions while the inherited controller builds in slots. Both report to
    // the same signal recorder, so their edits have to run one after the other.
    Controller twin;
    // Per signal: the action, the path and what a handler reads of the
    // document of the controller that sent it.
    std::vector<std::string> signals;
    // The handlers dereference this without a check. It is null after SetUp, so a test has to
    // point it at a controller before that controller makes an edit that signals.
    const Controller* sender = nullptr;
    // Settings of their own, so that both sides pick the same colours.
    std::shared_ptr<Settings::SettingsController> twinSettings = std::make_shared<Settings::SettingsController>();
    // The connections are declared after the list of signals, so they are destroyed and cut first,
    // and no handler can write to a list that is gone.
    boost::signals2::scoped_connection connection;
    boost::signals2::scoped_connection materialConnection;
    boost::signals2::scoped_connection materialLayerConnection;

    // The base class runs first, because the twin is given a copy of the document loaded there.
    void SetUp() override {
        CreationFixture::SetUp();
        wire(twin);
        twin.settingsController = twinSettings;
        // The line holds no raw key, since the two sides draw different ones; it only says whether
        // the key sent is that of the material at the index. The layer count fixes the moment of
        // the signal: sent after the colour layer was added, it would read 1 instead of 0.
        materialConnection = bus->materialChanged.connect(
            [this](Hash::Key key, std::uint64_t index, Message::ChangeAction action) {
                const auto& materials = sender->document.materialList;
                std::string line = "material " + std::to_string(static_cast<int>(action)) + " " + std::to_string(index);
                if (index < materials.size()) {
                    line += " '" + materials[index]->name + "' own key " + std::to_string(materials[index]->key == key) +
                            " layers " + std::to_string(materials[index]->layerList.size());
                }
                signals.push_back(std::move(line));
            });
        materialLayerConnection = bus->materialLayerChanged.connect(
            [this](Hash::Key key, const IndexPath& path, Message::ChangeAction action) {
                std::string line = "material layer " + std::to_string(static_cast<int>(action));
                for (const std::size_t i : path) {
                    line += " " + std::to_string(i);
                }
                if (const Data::MaterialLayer* layer = sender->document.materialLayerAt(path)) {
                    line += " '" + layer->name + "' own key " + std::to_string(layer->key == key);
                }
                signals.push_back(std::move(line));
            });
        // Both sides start from the same content, so any later difference comes from the edits
        // themselves.
        twin.setDocument(Data::Document(controller.document));
        twin.showPages(paths({{0}}));
        // Connected after the twin has loaded, so nothing from the loading is recorded.
        connection = bus->pageLayerChanged.connect(
            [this](Hash::Key key, const IndexPath& path, Message::ChangeAction action) {
                std::string line = std::to_string(static_cast<int>(action));
                for (const std::size_t i : path) {
                    line += " " + std::to_string(i);
                }
                const Data::PageLayer* layer = sender->document.pageLayerAt(path);
                if (layer != nullptr) {
                    line += " '" + layer->name + "' kind " + std::to_string(layer->content.index()) + " own key " +
                            std::to_string(layer->key == key) + " flags " + std::to_string(layer->hidden) +
                            std::to_string(layer->locked) + std::to_string(layer->expanded) + " children " +
                            std::to_string(layer->layerList.size());
                }
                // Records whether the sender's key index already leads from the key to the path at
                // the time of the signal. An index updated too late on one side would make the
                // lines differ.
                line += " keys " + std::to_string(sender->keyIndex.pagePathOf(sender->document, key) == path);
                signals.push_back(std::move(line));
            });
    }

    // The written document with every key replaced by the order of its
    // first appearance: the two sides draw keys of their own, but the same
    // keys must stand in the same places.
    [[nodiscard]] static std::string writtenWithKeyOrder(const Controller& c) {
        const auto bytes = TarvoCore::Action::File::Tarvo::Serialiser::SaveData(std::cref(c.document), {});
        const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Keys are written as element identities and as references.
        static const std::regex key("(id=\"|Key>)([0-9A-F]+)");
        std::map<std::string, std::size_t> order;
        std::string out;
        auto from = text.cbegin();
        for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it) {
            out.append(from, (*it)[0].first);
            // The size is read before the insertion, so the first key gets 0 and the next new one
            // 1. For a key seen before, try_emplace changes nothing and returns the number it
            // already has.
            const auto at = order.try_emplace((*it)[2].str(), order.size()).first;
            out += (*it)[1].str() + "#" + std::to_string(at->second);
            from = (*it)[0].second;
        }
        // Adds the text behind the last match; without any match this is the whole text.
        out.append(from, text.cend());
        return out;
    }

    // The keys are blanked here and not numbered, so this compares the shape and the values of the
    // node trees but not which keys agree.
    [[nodiscard]] static std::string nodesWithoutKeys(const Controller& c) {
        static const std::regex keys("[Kk]ey:[0-9A-F]*");
        return std::regex_replace(Document::Detail::nodeTreeDump(c.document, c.materialTree, c.pageTree), keys,
                                  "key:");
    }
};

TEST_F(SlotBuiltFixture, ALayerBuiltInItsSlotIsTheLayerInsertedThePlainWay) {
    struct Case {
        const char* name;
        IndexPath path;
        Data::PageLayerContentVariant content;
    };
    // The cases build on each other, as no document is reloaded. Page 0 starts with two layers;
    // the first two cases add inside the group, the next two add at page level, so the last case's
    // index 4 is the end of a list of four.
    const std::vector<Case> cases = {
        {"a vector group inside a group", {0, 0, 1},
         Data::PageVectorGroup{.materialKey = controller.document.materialList[0]->key}},
        {"a shape in a vector group", {0, 0, 0, 1}, Data::PageSuperellipseShape{}},
        {"a rectangle between the page's layers", {0, 1}, Data::PageRectangleShape{}},
        {"a star at the top of the page", {0, 0}, Data::PageStarShape{}},
        {"a group at the end of the page", {0, 4}, Data::PageGroup{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data::LayerTransform transform;
        transform.translate.x = Data::makeExpression(7.0);
        transform.scale.x = Data::makeExpression(30.0);
        transform.scale.y = Data::makeExpression(20.0);
        const Data::LayerCompositing compositing = Document::Detail::defaultLayerCompositing();

        // Must come before the edit, as the handlers read the document of whichever controller is
        // set here.
        sender = &twin;
        twin.insertPageLayerAt(c.path, Data::PageLayer{.name = c.name,
                                                       .transform = transform,
                                                       .compositing = compositing,
                                                       .content = Data::PageLayerContentVariant(c.content)});
        // Takes the recorded lines out and leaves the list empty, so that the other side's signals
        // are recorded on their own.
        const std::vector<std::string> plain = std::exchange(signals, {});
        sender = &controller;
        ASSERT_EQ(controller.createPageLayerAt(c.path, c.name, transform, compositing,
                                               Data::PageLayerContentVariant(c.content)),
                  c.path);
        EXPECT_EQ(signals, plain);
        signals.clear();

        const Data::PageLayer& made = *controller.document.pageLayerAt(c.path);
        const Data::PageLayer& other = *twin.document.pageLayerAt(c.path);
        EXPECT_EQ(made.transform.key, transform.key);
        EXPECT_EQ(made.compositing.key, compositing.key);
        // Fresh keys of their own, none shared with the plain side's layer.
        for (const Hash::Key key : {made.key, made.building.key, made.clipping.key}) {
            EXPECT_NE(key, Hash::Key{});
            EXPECT_NE(key, other.key);
            EXPECT_NE(key, other.building.key);
            EXPECT_NE(key, other.clipping.key);
        }
        EXPECT_EQ(writtenWithKeyOrder(controller), writtenWithKeyOrder(twin));
        EXPECT_EQ(nodesWithoutKeys(controller), nodesWithoutKeys(twin));
        // The counts run on over all cases, so one change too many on either side keeps failing
        // from there on.
        EXPECT_EQ(controller.pageTree.changeCount, twin.pageTree.changeCount);
        EXPECT_EQ(controller.pageTree.changes.size(), twin.pageTree.changes.size());
        EXPECT_EQ(controller.dependencyIndex.pageLayers.size(), twin.dependencyIndex.pageLayers.size());
        EXPECT_EQ(controller.keyIndex.pagePathOf(controller.document, made.key), c.path);
    }
}


// A shape wrapped in a new vector group with a new material, made in slots,
// against the same four insertions made the plain way, one after another.
TEST_F(SlotBuiltFixture, AShapeInANewGroupAndMaterialIsTheFourPlainInsertions) {
    // Each place refers to the document left by the passes before it. The first pass moves the
    // original group to {0, 1}, so {0, 1, 1} lies inside that group, and the last pass uses {0, 0}
    // a second time.
    const std::vector<IndexPath> places = {{0, 0}, {0, 2}, {0, 1, 1}, {0, 0}};
    for (const IndexPath& place : places) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<std::size_t>(place.begin(), place.end())));
        Data::LayerTransform transform;
        transform.translate.y = Data::makeExpression(-3.0);
        transform.scale.x = Data::makeExpression(12.0);
        const Data::LayerCompositing compositing = Document::Detail::defaultLayerCompositing();
        const Data::PageRectangleShape shape{.topLeftRadius = Data::makeExpression(2.0)};

        sender = &twin;
        // The new material goes to the end: m is 2 in the first pass, so the material is inserted
        // at {2} and its layer at {2, 0}.
        const std::size_t m = twin.document.materialList.size();
        twin.insertMaterialAt({m}, Data::Material{.name = twinSettings->create.createNames.at(Settings::CreateName::Material),
                                                  .shared = false});
        // Picking a colour moves the twin's settings on by one. There must be exactly one pick in
        // each pass, to stay level with the single pick the other side makes from its own
        // settings.
        twin.insertMaterialLayerAt(
            {m, 0}, Data::MaterialLayer{.name = twinSettings->create.createNames.at(Settings::CreateName::Color),
                                        .compositing = Document::Detail::defaultLayerCompositing(),
                                        .content = Data::MaterialColorGenerator{
                                            .color = twinSettings->create.pickMaterialColor(),
                                            .noiseType = TarvoCore::Enum::MaterialNoise::None,
                                            .noiseSeed = Data::makeExpression(0.0),
                                            .noiseAmplitude = Data::makeExpression(0.0),
                                            .monochromeNoise = false}});
        // The material has to exist by now, since its key is read from the document. The group
        // gets a plain transform; the given one goes to the shape inside.
        twin.insertPageLayerAt(place, Data::PageLayer{.name = "made",
                                                      .transform = Data::LayerTransform{},
                                                      .compositing = Document::Detail::defaultLayerCompositing(),
                                                      .content = Data::PageVectorGroup{
                                                          .materialKey = twin.document.materialList[m]->key}});
        // The place {0, 2} becomes {0, 2, 0}, the first child of the group just inserted. This is
        // also the path that the call under test must return.
        IndexPath inner = place;
        inner.push_back(0);
        twin.insertPageLayerAt(inner, Data::PageLayer{.name = "made",
                                                      .transform = transform,
                                                      .compositing = compositing,
                                                      .content = shape});
        const std::vector<std::string> plain = std::exchange(signals, {});
        sender = &controller;
        ASSERT_EQ(controller.createVectorGroupShapePageLayerAt(place, "made", transform, compositing, shape), inner);
        EXPECT_EQ(signals, plain);
        // One signal each for the material, its layer, the group and the shape. The count also
        // rules out that two empty lists passed as equal.
        EXPECT_EQ(plain.size(), 4u);
        signals.clear();

        EXPECT_EQ(writtenWithKeyOrder(controller), writtenWithKeyOrder(twin));
        EXPECT_EQ(nodesWithoutKeys(controller), nodesWithoutKeys(twin));
        EXPECT_EQ(controller.pageTree.changeCount, twin.pageTree.changeCount);
        // The material tree is compared as well, because this edit changes both trees.
        EXPECT_EQ(controller.materialTree.changeCount, twin.materialTree.changeCount);
        EXPECT_EQ(controller.pageTree.changes.size(), twin.pageTree.changes.size());
        EXPECT_EQ(controller.dependencyIndex.pageLayers.size(), twin.dependencyIndex.pageLayers.size());
        EXPECT_EQ(controller.dependencyIndex.pageLayersByMaterial.size(),
                  twin.dependencyIndex.pageLayersByMaterial.size());
    }
}

} // namespace
