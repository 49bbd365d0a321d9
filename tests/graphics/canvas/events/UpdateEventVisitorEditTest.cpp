// The update visitor's client edits over a real document controller:
// inserts, constants, the document's size and deletion, the skipped-edit
// reports, and the layer change tracker's flag around an edit.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "UpdateEventVisitorFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;
using namespace TarvoCore::Graphics::Canvas::Events::Testing;
namespace Data = TarvoCore::Data;
namespace Graphics = TarvoCore::Graphics;

// Each case aims one insert at a place or parent that cannot take it and expects exactly one
// report, naming the edit and its target. The document is loaded only once, because a refused edit
// must leave it as it was for the next case.
TEST_F(UpdateEventVisitorTest, SkippedEditsChangeNothingAndSayWhy) {
    load();
    const Data::Document& document = controller->document;
    const Key page = document.pageList[0]->key;
    const Key materialLayer = document.materialList[0]->layerList[0]->key;
    struct Case {
        UpdateEvent event;
        std::string text;
    };
    std::vector<Case> cases;
    // With two pages the last place to insert at is 2, so 7 lies past the end.
    cases.push_back({InsertPageEvent{Data::Page{}, {7}}, "Skipped an edit: insertPage at [7]"});
    // A page goes into the page list: a layer position is refused.
    cases.push_back({InsertPageEvent{Data::Page{}, {0, 0}}, "Skipped an edit: insertPage at [0, 0]"});
    // An empty path names no place at all, and the report shows it as empty brackets.
    cases.push_back({InsertPageEvent{Data::Page{}, {}}, "Skipped an edit: insertPage at []"});
    // One image allows the places 0 and 1, the latter appending; 2 would leave a gap.
    cases.push_back({InsertImageEvent{Data::ImageTexture{}, 2}, "Skipped an edit: insertImage at [2]"});
    cases.push_back({InsertMaterialEvent{Data::Material{}, {0, 0}}, "Skipped an edit: insertMaterial at [0, 0]"});
    cases.push_back({InsertMaterialEvent{Data::Material{}, {5}}, "Skipped an edit: insertMaterial at [5]"});
    // No element has this key, so the parent cannot be found and the position does not matter.
    cases.push_back({InsertPageLayerIntoParentEvent{Data::PageLayer{}, Key{0x3F2A}, 4},
                     "Skipped an edit: insertPageLayer into 3F2A at 4"});
    // The parent exists here, but its single layer leaves 9 far past the end.
    cases.push_back({InsertPageLayerIntoParentEvent{Data::PageLayer{}, page, 9},
                     "Skipped an edit: insertPageLayer into " + Detail::keyText(page) + " at 9"});
    // A material layer cannot be the parent of another one, even at position 0; the key has to
    // name a material.
    cases.push_back({InsertMaterialLayerIntoMaterialEvent{Data::MaterialLayer{}, materialLayer, 0},
                     "Skipped an edit: insertMaterialLayer into " + Detail::keyText(materialLayer) + " at 0"});
    cases.push_back({InsertMaterialLayerIntoMaterialEvent{Data::MaterialLayer{}, page, 0},
                     "Skipped an edit: insertMaterialLayer into " + Detail::keyText(page) + " at 0"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.text);
        problems.clear();
        applyOne(c.event);
        // Comparing the whole list also catches a second report for the same edit.
        EXPECT_EQ(problems, std::vector<std::string>{c.text});
        EXPECT_EQ(document.pageList.size(), 2u);
        EXPECT_EQ(document.pageList[0]->layerList.size(), 1u);
        EXPECT_EQ(document.imageList.size(), 1u);
        EXPECT_EQ(document.materialList.size(), 1u);
        EXPECT_EQ(document.materialList[0]->layerList.size(), 1u);
        // The node tree has to agree with the document, so a refused page must not leave a node
        // behind either.
        EXPECT_EQ(controller->pageTree.roots.size(), 2u);
        // The signals are not cleared between cases, so one raised by an earlier case would fail
        // here too.
        EXPECT_TRUE(signals.empty());
    }
    // Key text is upper-case hexadecimal without leading zeros: 0x00ab gives AB, and 0 gives an
    // empty text.
    EXPECT_EQ(Detail::keyText(Key{}), "");
    EXPECT_EQ(Detail::keyText(Key{0x00ab}), "AB");
}

// Five inserts run in one pass, so each works on the document the ones before it left. The layers
// name their parents by key, which still finds the group after the new page has moved it.
TEST_F(UpdateEventVisitorTest, InsertsImagesPagesMaterialsAndLayers) {
    load();
    controller->showPages({{0}});
    // Only what the inserts raise is to be compared at the end.
    signals.clear();
    const Key group = controller->document.pageList[0]->layerList[0]->key;
    const Key material = controller->document.materialList[0]->key;
    Data::Page inserted;
    inserted.name = "inserted";
    inserted.layerList.append(layerNamed("child", Data::PageRectangleShape{}));
    // The key is read now because the page is moved into its event below.
    const Key insertedKey = inserted.key;
    apply(InsertImageEvent{Data::ImageTexture{}, 1}, InsertPageEvent{std::move(inserted), {0}},
          InsertPageLayerIntoParentEvent{layerNamed("into group"), group, 1},
          InsertMaterialLayerIntoMaterialEvent{Data::MaterialLayer{}, material, 1},
          InsertMaterialEvent{Data::Material{}, {1}});
    EXPECT_TRUE(problems.empty());
    const Data::Document& document = controller->document;
    EXPECT_EQ(document.imageList.size(), 2u);
    ASSERT_EQ(document.pageList.size(), 3u);
    EXPECT_EQ(document.pageList[0]->key, insertedKey);
    // The new page took the shown place: its node is built as shown.
    ASSERT_EQ(controller->pageTree.roots.size(), 3u);
    EXPECT_EQ(controller->pageTree.roots[0].key(), insertedKey);
    EXPECT_TRUE(controller->dependencyIndex.pageLayers.contains(insertedKey));
    // The group moved with its page to [1, 0]; the layer went in there.
    ASSERT_EQ(document.pageList[1]->layerList[0]->layerList.size(), 2u);
    EXPECT_EQ(document.pageList[1]->layerList[0]->layerList[1]->name, "into group");
    EXPECT_EQ(document.materialList.size(), 2u);
    EXPECT_EQ(document.materialList[0]->layerList.size(), 2u);
    // The fixture records no layer or material signals, so of the five inserts only the image and
    // the page appear, in the order they were applied.
    EXPECT_EQ(signals, (std::vector<std::string>{"image 1", "page 0"}));
}

// The steps build on each other: the size set first decides whether the next size is a change, and
// the deletion then has constants, pages and materials to remove.
TEST_F(UpdateEventVisitorTest, SetsConstantsAndTheDocumentSizeAndDeletesTheDocument) {
    load();
    ConstantArray constants;
    constants.append(Data::ConstantVariant{Data::ConstantValue{.name = "width", .value = 3.0}});
    apply(SetConstantsEvent{std::move(constants)});
    ASSERT_EQ(controller->document.constantList.size(), 1u);
    EXPECT_EQ(signals, std::vector<std::string>{"constants"});

    signals.clear();
    // Each side is raised to at least 1, so 0 and -3 both end as 1. The constants are signalled
    // after the size.
    apply(SetDocumentSizeEvent{{0.0, -3.0}});
    EXPECT_EQ(controller->document.size, (Vector2{1.0, 1.0}));
    EXPECT_EQ(signals, (std::vector<std::string>{"size", "constants"}));
    EXPECT_EQ(controller->pageTree.roots.size(), 2u);
    signals.clear();
    // The width 0.5 is raised to 1 as well, which equals the current size, so this counts as no
    // change and raises nothing.
    apply(SetDocumentSizeEvent{{0.5, 1.0}});
    EXPECT_TRUE(signals.empty());

    // The key is copied, since the deletion puts a document with another key in its place.
    const Key old = controller->document.key;
    apply(DeleteDocumentEvent{});
    const Data::Document& document = controller->document;
    EXPECT_NE(document.key, old);
    EXPECT_EQ(document.size, (Vector2{1920.0, 1080.0}));
    EXPECT_TRUE(document.pageList.empty());
    EXPECT_TRUE(document.materialList.empty());
    EXPECT_TRUE(document.constantList.empty());
    EXPECT_TRUE(controller->pageTree.roots.empty());
    // Deleting raises the document signal twice; signals of other kinds are not checked here.
    EXPECT_EQ(std::count(signals.begin(), signals.end(), "document"), 2);
}

TEST_F(UpdateEventVisitorTest, AClientEditRunsWithTheTrackerFlagRaised) {
    load();
    std::vector<bool> seen;
    // This slot reads the flag at the moment the page signal fires, which is the only time it can
    // be seen raised from outside.
    connections.emplace_back(
        bus->pageChanged.connect([&](auto, auto, auto) { seen.push_back(interactions->layerChangeTracker->clientEditInProgress); }));
    // A throwing slot turns the next skipped-edit report into an exception that passes out through
    // the visitor.
    connections.emplace_back(bus->syncProblemFound.connect([&](const auto&) { throw std::runtime_error("slot"); }));
    // Place 2 is the end of the two pages, so this insert succeeds and raises no report.
    apply(InsertPageEvent{Data::Page{}, {2}});
    EXPECT_EQ(seen, std::vector<bool>{true});
    // Three pages are there by now, and 9 lies past them, so the report is raised and its slot
    // throws.
    UpdateEvent bad = InsertPageEvent{Data::Page{}, {9}};
    EXPECT_THROW(applyOne(bad), std::runtime_error);
    // The flag has to come down even when an exception cuts the edit short, or later changes would
    // still look like a client's.
    EXPECT_FALSE(interactions->layerChangeTracker->clientEditInProgress);
}

} // namespace
