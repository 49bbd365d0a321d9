// The update visitor's deletions by key over a real document controller:
// what each event deletes, the keys it reports as missing, and the
// selection chosen again after pages and page layers went.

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

// What is left of the small document, counted.
struct Counts {
    // The five numbers are the whole expectation of a case, so an element of one kind lost by an
    // edit of another kind shows up as well.
    std::size_t images = 0;
    std::size_t materials = 0;
    std::size_t materialLayers = 0;
    std::size_t pages = 0;
    // These are the children of the first layer of the first page, not the page's own layers: the
    // small document gives 1, for the shape inside the group.
    std::size_t firstPageLayers = 0;

    friend bool operator==(const Counts&, const Counts&) = default;
};

// GoogleTest prints a failed comparison through this operator, so a mismatch reads as named counts
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << c.images << " images, " << c.materials << " materials, " << c.materialLayers
               << " material layers, " << c.pages << " pages, " << c.firstPageLayers << " layers under [0, 0]";
}

// An empty page or material list counts as 0 instead of being indexed, which the case that deletes
// the only material relies on. A first page that is still there must keep at least one layer,
// since its layer 0 is read without a check.
[[nodiscard]] Counts countsOf(const Data::Document& document) {
    return {document.imageList.size(), document.materialList.size(),
            document.materialList.empty() ? 0 : document.materialList[0]->layerList.size(), document.pageList.size(),
            document.pageList.empty() ? 0 : document.pageList[0]->layerList[0]->layerList.size()};
}

// Each case loads a fresh copy, applies one event and compares what is left and what was reported.
// A key that finds nothing of the event's kind costs one report and does not stop the other keys
// of the same event; the reports come in the order of the keys.
TEST_F(UpdateEventVisitorTest, DeletesByKeyAndReportsEachKeyOfAnotherKind) {
    // Copies keep the keys, so every case starts from the same document.
    const Data::Document document = smallDocument();
    const Key image = Data::keyOf(*document.imageList[0]);
    const Key material = document.materialList[0]->key;
    const Key materialLayer = document.materialList[0]->layerList[0]->key;
    const Key firstPage = document.pageList[0]->key;
    const Key secondPage = document.pageList[1]->key;
    const Key group = document.pageList[0]->layerList[0]->key;
    const Key shape = document.pageList[0]->layerList[0]->layerList[0]->key;
    const std::string skipped = "Skipped an edit: ";
    const auto text = [](Key key) { return Detail::keyText(key); };
    // One image, one material with one layer, two pages and one shape in the group: the counts
    // where no key may match.
    const Counts whole{1, 1, 1, 2, 1};

    struct Case {
        UpdateEvent event;
        Counts left;
        std::vector<std::string> problems;
    };
    std::vector<Case> cases;
    // A page-layer key among pages is reported; the real page still goes.
    cases.push_back({DeletePagesByKeyEvent{{group, secondPage}},
                     {1, 1, 1, 1, 1},
                     {skipped + "deletePages with key " + text(group)}});
    // The same image twice goes once.
    cases.push_back({DeleteImagesByKeyEvent{{image, image}}, {0, 1, 1, 2, 1}, {}});
    // A key of 0 has no digits.
    cases.push_back({DeleteImagesByKeyEvent{{Key{}, material}},
                     whole,
                     {skipped + "deleteImages with key ", skipped + "deleteImages with key " + text(material)}});
    // The layer's key names no material and is reported. The material then takes its only layer
    // with it, so both the material and the layer count fall to 0.
    cases.push_back({DeleteMaterialsByKeyEvent{{materialLayer, material}},
                     {1, 0, 0, 2, 1},
                     {skipped + "deleteMaterials with key " + text(materialLayer)}});
    // Only the last of the three keys names a material layer. The material stays, now without
    // layers, and the two other keys are reported in their order, the unknown one as upper-case
    // hexadecimal.
    cases.push_back({DeleteMaterialLayersByKeyEvent{{material, Key{0x3F2A}, materialLayer}},
                     {1, 1, 0, 2, 1},
                     {skipped + "deleteMaterialLayers with key " + text(material),
                      skipped + "deleteMaterialLayers with key 3F2A"}});
    // The page and the image are no page layers, so only the shape goes. The group itself remains
    // with 0 layers, and both pages stay.
    cases.push_back({DeletePageLayersByKeyEvent{{firstPage, shape, image}},
                     {1, 1, 1, 2, 0},
                     {skipped + "deletePageLayers with key " + text(firstPage),
                      skipped + "deletePageLayers with key " + text(image)}});
    // An event without keys is no error: nothing changes and nothing is reported.
    cases.push_back({DeletePageLayersByKeyEvent{{}}, whole, {}});
    for (Case& c : cases) {
        // The copy is made here because load takes its document by value and moves it on; the
        // original must stay whole for the next case and for its keys.
        load(Data::Document(document));
        // The trace shows the index of the event's type in the variant, so the two image cases
        // share a number, as do the two page-layer cases.
        SCOPED_TRACE(c.event.index());
        // Loading clears only the recorded signals, so reports of the case before would otherwise
        // be counted again.
        problems.clear();
        applyOne(c.event);
        EXPECT_EQ(countsOf(controller->document), c.left);
        EXPECT_EQ(problems, c.problems);
    }
}

// The keys name the second page, the first, and the second again. The signals carry 1 and then 0,
// and the repeated key adds neither a signal nor a report.
TEST_F(UpdateEventVisitorTest, DeletesPagesAndLayersInOneCallWithTheirSignals) {
    load();
    const Data::Document& document = controller->document;
    const Key firstPage = document.pageList[0]->key;
    const Key secondPage = document.pageList[1]->key;
    apply(DeletePagesByKeyEvent{{secondPage, firstPage, secondPage}});
    EXPECT_TRUE(controller->document.pageList.empty());
    EXPECT_TRUE(controller->pageTree.roots.empty());
    EXPECT_EQ(signals, (std::vector<std::string>{"page 1", "page 0"}));
    EXPECT_TRUE(problems.empty());
}

TEST_F(UpdateEventVisitorTest, DeletingPagesAndLayersSelectsAgain) {
    load();
    controller->showPages({{0}, {1}});
    // This refers to the controller's live document, so each later read through it sees the
    // deletions made before.
    const Data::Document& document = controller->document;
    const Key group = document.pageList[0]->layerList[0]->key;
    const Key other = document.pageList[1]->layerList[0]->key;
    auto& selection = interactions->selectionTracker->state;
    // Paths and keys are set in pairs: [0, 0] is the group and [1, 0] the shape of the second
    // page.
    selection.selectedPaths = {{0, 0}, {1, 0}};
    selection.selectedKeys = {group, other};
    // With the reason emptied, a Reselect found below can only come from the deletion just
    // applied.
    selection.pendingChangeReason.reset();

    // The selected group goes: its path leaves the selection, which is
    // chosen again.
    apply(DeletePageLayersByKeyEvent{{group}});
    EXPECT_EQ(selection.selectedPaths, (IndexPathList{{1, 0}}));
    EXPECT_EQ(selection.pendingChangeReason, Message::SelectionChangeReason::Reselect);

    // The page before the selected layer goes: the path moves up with its page.
    selection.pendingChangeReason.reset();
    apply(DeletePagesByKeyEvent{{document.pageList[0]->key}});
    EXPECT_EQ(selection.selectedPaths, (IndexPathList{{0, 0}}));
    EXPECT_EQ(selection.pendingChangeReason, Message::SelectionChangeReason::Reselect);

    // Images, materials and their layers leave the selection alone.
    selection.pendingChangeReason.reset();
    // All three keys are read while the arguments are built, before the first event is applied.
    // The layer's key is therefore still there to read, although the events then delete the layer
    // and its material in turn.
    apply(DeleteImagesByKeyEvent{{Data::keyOf(*document.imageList[0])}},
          DeleteMaterialLayersByKeyEvent{{document.materialList[0]->layerList[0]->key}},
          DeleteMaterialsByKeyEvent{{document.materialList[0]->key}});
    EXPECT_FALSE(selection.pendingChangeReason.has_value());
    EXPECT_TRUE(document.imageList.empty());
    EXPECT_TRUE(document.materialList.empty());
    EXPECT_EQ(selection.selectedPaths, (IndexPathList{{0, 0}}));
}

} // namespace
