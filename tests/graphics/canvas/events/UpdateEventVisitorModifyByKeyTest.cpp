// The update visitor's modifications by key over a real document controller:
// the element replaced in place, the reports of keys that name nothing or an
// element of another kind, the change signals, and what becomes of the
// nodes of a modified page or material.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "UpdateEventVisitorFixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;
using namespace TarvoCore::Graphics::Canvas::Events::Testing;
namespace Data = TarvoCore::Data;
namespace Message = TarvoCore::Graphics::Message;
using Matrix = TarvoCore::Foundation::Math::double4x4;

// The fixture's own signal texts hold only an index. This class records the key and the action
// too, and listens to materials and layers, so a test can tell exactly which element was announced
// and how.
class ModifyByKeyEdits : public UpdateEventVisitorTest {
protected:
    // Every change signal as "kind key action".
    std::vector<std::string> changes;

    void SetUp() override {
        // The base wires the controllers to the bus and connects its own slots, which go on
        // recording beside the ones added here.
        UpdateEventVisitorTest::SetUp();
        // Makes one slot for each kind of signal. The middle argument is ignored and taken
        // generically, so the same lambda fits all five signals.
        const auto record = [this](const char* kind) {
            // The kind is captured by value because the slot outlives this call.
            return [this, kind](Key key, const auto&, Message::ChangeAction action) {
                // The action is written as its number; the modifications below all expect 1, as in
                // "page 3F2A 1".
                changes.push_back(std::string(kind) + " " + Detail::keyText(key) + " " +
                                  std::to_string(static_cast<int>(action)));
            };
        };
        connections.emplace_back(bus->imageChanged.connect(record("image")));
        connections.emplace_back(bus->materialChanged.connect(record("material")));
        connections.emplace_back(bus->materialLayerChanged.connect(record("materialLayer")));
        connections.emplace_back(bus->pageChanged.connect(record("page")));
        connections.emplace_back(bus->pageLayerChanged.connect(record("pageLayer")));
    }
};

// Each case sends a replacement whose key does not name an element of the event's kind. It expects
// one report, no change signal and an unchanged document.
TEST_F(ModifyByKeyEdits, KeysThatNameNothingOrAnotherKindAreReportedAndChangeNothing) {
    const Data::Document document = smallDocument();
    const Key material = document.materialList[0]->key;
    const Key materialLayer = document.materialList[0]->layerList[0]->key;
    const Key page = document.pageList[0]->key;
    const Key group = document.pageList[0]->layerList[0]->key;
    const std::string skipped = "Skipped an edit: ";
    const auto text = [](Key key) { return Detail::keyText(key); };

    // A modify event has no separate key: the replacement's own key says which element it
    // replaces, so these helpers set it by hand.
    const auto pageWithKey = [](Key key) {
        Data::Page replacement;
        replacement.key = key;
        return replacement;
    };
    const auto layerWithKey = [](Key key) {
        // The name differs from the group's, so a replacement that landed there by mistake would
        // fail the name check below.
        Data::PageLayer replacement = layerNamed("changed");
        replacement.key = key;
        return replacement;
    };
    const auto materialWithKey = [](Key key) {
        Data::Material replacement;
        replacement.key = key;
        return replacement;
    };
    const auto materialLayerWithKey = [](Key key) {
        Data::MaterialLayer replacement;
        replacement.key = key;
        return replacement;
    };

    struct Case {
        UpdateEvent event;
        std::string problem;
    };
    std::vector<Case> cases;
    cases.push_back({ModifyPageByKeyEvent{pageWithKey(Key{0x3F2A})}, skipped + "modifyPage with key 3F2A"});
    // A page layer's key names no page.
    cases.push_back({ModifyPageByKeyEvent{pageWithKey(group)}, skipped + "modifyPage with key " + text(group)});
    // A page's key is a path of one index: no page layer.
    cases.push_back({ModifyPageLayerByKeyEvent{layerWithKey(page)}, skipped + "modifyPageLayer with key " + text(page)});
    // Materials and their layers are told apart in both directions: a layer's key finds no
    // material, and the material's key in the next case finds no layer.
    cases.push_back({ModifyMaterialByKeyEvent{materialWithKey(materialLayer)},
                     skipped + "modifyMaterial with key " + text(materialLayer)});
    cases.push_back({ModifyMaterialLayerByKeyEvent{materialLayerWithKey(material)},
                     skipped + "modifyMaterialLayer with key " + text(material)});
    // The key 0 has no digits.
    cases.push_back({ModifyImageByKeyEvent{Data::ImageVariant{Data::ImageTexture{.key = Key{}}}},
                     skipped + "modifyImage with key "});
    // The lookup depends on the key alone, so the other image alternative is refused in the same
    // way when its key belongs to a material.
    cases.push_back({ModifyImageByKeyEvent{Data::ImageVariant{Data::ImageCubeFaces{.key = material}}},
                     skipped + "modifyImage with key " + text(material)});

    for (Case& c : cases) {
        // Loading a copy keeps the keys collected above valid for every case.
        load(document);
        problems.clear();
        // Loading clears neither this list nor the problems, so both are emptied before the event
        // under test.
        changes.clear();
        // Only the event is moved out of the case; its problem text is still needed below.
        apply(std::move(c.event));
        EXPECT_EQ(problems, std::vector<std::string>{c.problem});
        EXPECT_TRUE(changes.empty()) << c.problem;
        EXPECT_EQ(controller->document.pageList[0]->layerList[0]->name, "group") << c.problem;
        EXPECT_EQ(controller->document.pageList.size(), 2u) << c.problem;
        EXPECT_EQ(controller->document.materialList[0]->layerList.size(), 1u) << c.problem;
    }
}

// The small document's image is a texture. Modifying it swaps the variant's alternative in place,
// and the signal carries the key the image had before.
TEST_F(ModifyByKeyEdits, AnImageSwitchingToCubeFacesChangesAlternativeAndSignalsItsOldKey) {
    Data::Document document = smallDocument();
    // The key has to be read before the document is moved into load.
    const Key image = Data::keyOf(*document.imageList[0]);
    load(std::move(document));
    changes.clear();

    apply(ModifyImageByKeyEvent{Data::ImageVariant{Data::ImageCubeFaces{.key = image}}});

    ASSERT_EQ(controller->document.imageList.size(), 1u);
    // The pointer is null if the image is still a texture, so the check after it guards the read
    // of the key.
    const auto* faces = std::get_if<Data::ImageCubeFaces>(controller->document.imageList[0].get());
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces->key, image);
    EXPECT_EQ(changes, std::vector<std::string>{"image " + Detail::keyText(image) + " 1"});
    EXPECT_TRUE(problems.empty());
}

// The model matrix is set on the node and is not part of the replacement, so it survives only if
// the modification carries it over while the node's children follow the new layers.
TEST_F(ModifyByKeyEdits, AModifiedMaterialKeepsItsNodesModelMatrix) {
    Data::Document document = smallDocument();
    // The copy keeps the material's key, and that is how the event finds the material to replace.
    Data::Material replacement = *document.materialList[0];
    replacement.name = "renamed";
    // A second layer makes the children differ from before, so the matrix is tested on a node
    // whose content really changed.
    replacement.layerList.append().content = Data::MaterialColorGenerator{};
    load(std::move(document));
    ASSERT_EQ(controller->materialTree.roots.size(), 1u);
    Matrix moved = Matrix::identity();
    // Any values other than the identity's do here: a node reset to the identity would then fail
    // the comparison.
    moved(3, 0) = 7.0;
    moved(3, 1) = -2.0;
    controller->materialTree.roots[0].modelMatrix = moved;
    changes.clear();

    apply(ModifyMaterialByKeyEvent{replacement});

    EXPECT_EQ(controller->document.materialList[0]->name, "renamed");
    ASSERT_EQ(controller->materialTree.roots.size(), 1u);
    // One child for the old layer and one for the added layer.
    EXPECT_EQ(controller->materialTree.roots[0].children.size(), 2u);
    EXPECT_EQ(controller->materialTree.roots[0].modelMatrix, moved);
    EXPECT_EQ(changes, std::vector<std::string>{"material " + Detail::keyText(replacement.key) + " 1"});
}

// Both the document and the node tree must show the new name at the same place with the count
// still 1, and only the layer is signalled, not the material around it.
TEST_F(ModifyByKeyEdits, AModifiedMaterialLayerIsReplacedWhereItWas) {
    Data::Document document = smallDocument();
    Data::MaterialLayer replacement = *document.materialList[0]->layerList[0];
    replacement.name = "renamed";
    load(std::move(document));
    changes.clear();

    apply(ModifyMaterialLayerByKeyEvent{replacement});

    ASSERT_EQ(controller->document.materialList[0]->layerList.size(), 1u);
    EXPECT_EQ(controller->document.materialList[0]->layerList[0]->name, "renamed");
    // The checked access throws on an empty tree instead of reading past its end.
    ASSERT_EQ(controller->materialTree.roots.at(0).children.size(), 1u);
    EXPECT_EQ(controller->materialTree.roots[0].children[0].name(), "renamed");
    EXPECT_EQ(changes, std::vector<std::string>{"materialLayer " + Detail::keyText(replacement.key) + " 1"});
}

// Whether the nodes survive depends on the layers: with a renamed page whose layers are of the
// same kinds they are kept, and with one more layer the children are rebuilt. Name, child count
// and signal must be right either way.
TEST_F(ModifyByKeyEdits, APageOfTheSameLayerKindsKeepsItsNodesAndOneMoreLayerRebuildsThem) {
    struct Case {
        const char* name;
        bool addLayer;
        bool keepsNodes;
    };
    const Case cases[] = {{"same kinds", false, true}, {"one more layer", true, false}};
    for (const Case& c : cases) {
        Data::Document document = smallDocument();
        // The replacement is copied before the document is moved away, so it has the same key and
        // layers as the loaded page.
        Data::Page replacement = *document.pageList[0];
        replacement.name = "renamed";
        if (c.addLayer) {
            // The layer goes directly under the page, beside the group, so the page's children go
            // from 1 to 2.
            replacement.layerList.append(layerNamed("extra", Data::PageRectangleShape{}));
        }
        load(std::move(document));
        auto& node = controller->pageTree.roots.at(0);
        // The identity is taken before the edit and compared after it, which tells a kept list of
        // children from a new one of equal content.
        const auto children = node.children.identity();
        const auto* attachment = node.attachment.get();
        changes.clear();

        apply(ModifyPageByKeyEvent{replacement});

        EXPECT_EQ(controller->document.pageList[0]->name, "renamed") << c.name;
        const auto& after = controller->pageTree.roots.at(0);
        EXPECT_EQ(after.name(), "renamed") << c.name;
        EXPECT_EQ(after.children.size(), c.addLayer ? 2u : 1u) << c.name;
        // This checks both directions: the identity must match for the same kinds and must differ
        // once a layer was added.
        EXPECT_EQ(after.children.identity() == children, c.keepsNodes) << c.name;
        // The attachment is compared only where the nodes are kept; after a rebuild the test makes
        // no demand on it.
        if (c.keepsNodes) {
            EXPECT_EQ(after.attachment.get(), attachment) << c.name;
        }
        EXPECT_EQ(changes, std::vector<std::string>{"page " + Detail::keyText(replacement.key) + " 1"}) << c.name;
        EXPECT_TRUE(problems.empty()) << c.name;
    }
}

// The layer replaced is the only one on the second page, at [1, 0], so the edit has to find it by
// key beyond the first page. One page-layer signal is expected and none for the page.
TEST_F(ModifyByKeyEdits, APageLayerIsReplacedThroughTheController) {
    Data::Document document = smallDocument();
    Data::PageLayer replacement = *document.pageList[1]->layerList[0];
    replacement.name = "renamed";
    load(std::move(document));
    changes.clear();

    apply(ModifyPageLayerByKeyEvent{replacement});

    EXPECT_EQ(controller->document.pageList[1]->layerList[0]->name, "renamed");
    EXPECT_EQ(changes, std::vector<std::string>{"pageLayer " + Detail::keyText(replacement.key) + " 1"});
    EXPECT_TRUE(problems.empty());
}

} // namespace
