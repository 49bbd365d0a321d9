/*
 * Builds data objects, flattens each into the list of keys its nested nodes carry, and compares
 * such lists between a source and its copies. A plain copy must give the same list, withFreshKeys
 * a list with nothing in common, and duplicateMaterial a mix of both. A table drives keyFacts over
 * the types; the later tests fix the walk order and the handling of references, null items and
 * shared defaults. Own keys differ from one instance to the next, so they are compared with each
 * other and not with literals.
 */
#include "TarvoCore/data/NodeKeys.hpp"

#include "TarvoCore/data/Document.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using namespace TarvoCore::Data;

struct KeyFacts {
    std::size_t count = 0;
    bool distinct = false;     // no two keys of one default instance are equal
    bool copyKeeps = false;    // a copy has the same keys in the same order
    bool freshDiffers = false; // a fresh-key copy shares no key with the source
};

// Works on default instances of T alone. Each instantiation has the same signature, so the table
// can hold it as a plain function pointer.
template <typename T>
KeyFacts keyFacts() {
    const T source;
    const std::vector<Hash::Key> keys = keysOf(source);
    const std::unordered_set<Hash::Key> set(keys.begin(), keys.end());
    const T copy = source;
    const T fresh = withFreshKeys(source);
    const std::vector<Hash::Key> freshKeys = keysOf(fresh);
    bool shared = false;
    for (const Hash::Key key : freshKeys) {
        // A zero key counts as shared too, so a node left without a key fails the check as well.
        shared = shared || set.contains(key) || key == Hash::Key{};
    }
    // The set drops repeats, so it is smaller than the list when two keys are equal. The size
    // check on the fresh list matters because an empty list would share nothing and pass.
    return {keys.size(), set.size() == keys.size() && !set.contains(Hash::Key{}), keysOf(copy) == keys,
            freshKeys.size() == keys.size() && !shared};
}

struct Case {
    const char* type;
    KeyFacts (*facts)();
    std::size_t expectedCount;
};

// A count covers a node and everything below it. LayerTransform: 1 for itself, 4 scale, 7
// centerShear, 5 centerRotate, 4 translate, 21 in all. PageLayer: 1 + 21 + 3 compositing + 1
// building + 11 clipping + 1 content + 1 for its list, 39. A new keyed member in a nested type
// therefore changes the rows of the types that hold it.
const Case cases[] = {
    {"ExpressionVector", &keyFacts<ExpressionVector>, 4},
    {"LayerTransform", &keyFacts<LayerTransform>, 21},
    {"TransformVariant", &keyFacts<TransformVariant>, 4},
    {"LayerCompositing", &keyFacts<LayerCompositing>, 3},
    {"LayerMasking", &keyFacts<LayerMasking>, 7},
    {"LayerClipping", &keyFacts<LayerClipping>, 11},
    {"LayerBuilding", &keyFacts<LayerBuilding>, 1},
    {"GeometryEdge", &keyFacts<GeometryEdge>, 5},
    {"GeometryVertex", &keyFacts<GeometryVertex>, 8},
    {"ImageTexture", &keyFacts<ImageTexture>, 3},
    {"ImageCubeFaces", &keyFacts<ImageCubeFaces>, 8},
    {"ImageTransform", &keyFacts<ImageTransform>, 21},
    {"MaterialColorMixerFilter", &keyFacts<MaterialColorMixerFilter>, 21},
    {"MaterialLayer", &keyFacts<MaterialLayer>, 35},
    {"Material", &keyFacts<Material>, 3},
    {"MaterialCategory", &keyFacts<MaterialCategory>, 2},
    {"PageLayer", &keyFacts<PageLayer>, 39},
    {"Page", &keyFacts<Page>, 14},
    {"BuildTask", &keyFacts<BuildTask>, 4},
    {"BuildGroup", &keyFacts<BuildGroup>, 2},
    {"BuildExportSpriteSheet", &keyFacts<BuildExportSpriteSheet>, 2},
    {"ConstantValue", &keyFacts<ConstantValue>, 1},
    {"Document", &keyFacts<Document>, 7},
    {"Snippet", &keyFacts<Snippet>, 6},
};

TEST(NodeKeysTest, DefaultsHaveDistinctKeysCopiesKeepThemFreshCopiesRenewAll) {
    for (const Case& c : cases) {
        const KeyFacts facts = c.facts();
        EXPECT_EQ(facts.count, c.expectedCount) << c.type;
        EXPECT_TRUE(facts.distinct) << c.type;
        EXPECT_TRUE(facts.copyKeeps) << c.type;
        EXPECT_TRUE(facts.freshDiffers) << c.type;
    }
}

TEST(NodeKeysTest, WalkVisitsParentsBeforeChildrenInMemberOrder) {
    const MaterialLayer layer;
    const auto keys = keysOf(layer);
    ASSERT_EQ(keys.size(), 35u);
    EXPECT_EQ(keys[0], layer.key);
    EXPECT_EQ(keys[1], layer.transform.key);
    EXPECT_EQ(keys[2], layer.transform.scale.key);
    EXPECT_EQ(keys[3], keyOf(layer.transform.scale.x));
    // Index 22 comes from 1 for the layer and 21 for its transform; compositing adds 3 and masking
    // 7, which puts the content at 32.
    EXPECT_EQ(keys[22], layer.compositing.key);
    EXPECT_EQ(keys[23], keyOf(layer.compositing.opacity));
    EXPECT_EQ(keys[25], layer.masking.key);
    EXPECT_EQ(keys[26], layer.masking.offset.key);
    EXPECT_EQ(keys[32], keyOf(layer.content));
    EXPECT_EQ(keys[33], keyOf(std::get<MaterialColorGenerator>(layer.content).noiseSeed));
}

TEST(NodeKeysTest, FreshKeysRenewWholeTreesButKeepReferences) {
    Document document;
    Material& material = document.materialList.append();
    material.layerList.append().content = MaterialImageGenerator{};
    PageLayer& layer = document.pageList.append().layerList.append();
    // materialKey names another node and is not this node's own key, so the walk must leave it
    // out.
    layer.content = PageVectorGroup{.materialKey = material.key};
    layer.building.buildGroupKey = document.buildGroupList.append().key;
    layer.layerList.append().content = PagePathShape{};
    ConstantValue withSource;
    withSource.source = ConstantSource{.definition = "width / 2"};
    document.constantList.append(withSource);

    const std::vector<Hash::Key> before = keysOf(document);
    const Document fresh = withFreshKeys(document);
    const std::vector<Hash::Key> after = keysOf(fresh);
    ASSERT_EQ(after.size(), before.size());
    const std::unordered_set<Hash::Key> old(before.begin(), before.end());
    for (const Hash::Key key : after) {
        EXPECT_FALSE(old.contains(key));
    }
    // The path of a path shape and the source of a constant are nodes too.
    const auto& path = std::get<PagePathShape>(fresh.pageLayerAt({0, 0, 0})->content).path;
    EXPECT_FALSE(old.contains(path.key));
    EXPECT_FALSE(old.contains(std::get<ConstantValue>(*fresh.constantList[0]).source->key));
    // References are copied as they are.
    const PageLayer& freshLayer = *fresh.pageLayerAt({0, 0});
    // The fresh material has a new key by now, so this reference still names the source's
    // material, not the one beside it.
    EXPECT_EQ(std::get<PageVectorGroup>(freshLayer.content).materialKey, material.key);
    EXPECT_EQ(freshLayer.building.buildGroupKey, document.buildGroupList[0]->key);
    // The source is untouched.
    EXPECT_EQ(keysOf(document), before);
}

TEST(NodeKeysTest, NullItemsAreSkipped) {
    Array<TarvoCore::Foundation::Memory::ClonePtr<Page>> pages;
    pages.push_back(nullptr);
    pages.append();
    // 1 for the array itself and 14 for the one real page; the null item adds nothing.
    EXPECT_EQ(keysOf(pages).size(), 1u + 14u);
    refreshKeys(pages);
    EXPECT_EQ(pages[0], nullptr);
}

TEST(NodeKeysTest, DuplicatedMaterialsRenewOnlyTheMaterialAndItsLayers) {
    Material material;
    material.targetList.append().name = "target";
    MaterialLayer& layer = material.layerList.append();
    layer.output = Hash::Key{7};
    const Material copy = duplicateMaterial(material);
    EXPECT_NE(copy.key, material.key);
    EXPECT_NE(copy.layerList[0]->key, material.layerList[0]->key);
    // Unlike with withFreshKeys, list, target, transform and content keep the source's keys, so
    // those keys do not tell the two materials apart.
    EXPECT_EQ(copy.layerList.key, material.layerList.key);
    EXPECT_EQ(copy.targetList[0]->key, material.targetList[0]->key);
    EXPECT_EQ(copy.layerList[0]->transform.key, layer.transform.key);
    EXPECT_EQ(keyOf(copy.layerList[0]->content), keyOf(layer.content));
    EXPECT_EQ(copy.layerList[0]->output, Hash::Key{7});
}

} // namespace

namespace {

TEST(NodeKeysTest, DefaultInstancesAreMadeOnceAndKeepTheirKeys) {
    const TarvoCore::Data::PageLayer& first = TarvoCore::Data::defaultInstance<TarvoCore::Data::PageLayer>();
    const TarvoCore::Data::PageLayer& second = TarvoCore::Data::defaultInstance<TarvoCore::Data::PageLayer>();
    // The address must be the same, since a default built per call would bring new keys each time.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(TarvoCore::Data::keysOf(first), TarvoCore::Data::keysOf(second));
}

} // namespace
