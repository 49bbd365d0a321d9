/*
 * Edits a small fake document, reports the edits to a change tracker, and compares the list that
 * ends the recording with expected text. An insertion or modification must be made in the document
 * before it is reported, because the tracker copies the element from there; a deletion is reported
 * afterwards with a key read beforehand. Ending the recording drops the changes of elements the
 * document no longer holds, but keeps deletions that match no recorded insertion. The last part
 * tests the layer copy routine on its own, with a comparison that looks at bits and identity keys,
 * and then follows one layer through several reported steps.
 */
#include "TarvoCore/graphics/interaction/LayerChangeTracker.hpp"

#include "TarvoCore/data/NodeKeys.hpp"
#include "graphics/interaction/FakeControllers.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace TarvoTest;
using Graphics::Interaction::Support::ChangeList;
using Graphics::Interaction::Support::ImageChange;
using Graphics::Interaction::Support::MaterialChange;
using Graphics::Interaction::Support::MaterialLayerChange;
using Graphics::Interaction::Support::PageChange;
using Graphics::Interaction::Support::PageLayerChange;
using Graphics::Message::ChangeAction;
using Tracker = Graphics::Interaction::Support::LayerChangeTracker<Backend, FakeDocumentController>;

// A change list written as text: kind, action, index and the name of the
// copied element ("-" for none), one entry per change.
std::vector<std::string> describe(const ChangeList& list) {
    std::vector<std::string> lines;
    // Indexed by the number of the action, so the order of these words must follow the order of
    // the enumerators in `ChangeAction`.
    const char* actions[] = {"insert", "modify", "delete"};
    // Joins the indices with dots: {0, 0, 1} becomes "0.0.1", which reads as page 0, layer 0,
    // child 1.
    auto pathText = [](const IndexPath& path) {
        std::string text;
        for (std::size_t i = 0; i < path.size(); ++i) {
            text += (i ? "." : "") + std::to_string(path[i]);
        }
        return text;
    };
    for (const auto& change : list) {
        std::visit(
            [&](const auto& c) {
                using T = std::decay_t<decltype(c)>;
                std::string line;
                // Images are written without a name, so an entry reads "image 0 modify" with no
                // "-" in it.
                if constexpr (std::is_same_v<T, ImageChange>) {
                    line = "image " + std::to_string(c.index);
                } else if constexpr (std::is_same_v<T, MaterialChange>) {
                    line = "material " + std::to_string(c.index) + " " + (c.material ? c.material->name : "-");
                } else if constexpr (std::is_same_v<T, MaterialLayerChange>) {
                    line = "material-layer " + pathText(c.index) + " " + (c.layer ? c.layer->name : "-");
                } else if constexpr (std::is_same_v<T, PageChange>) {
                    line = "page " + std::to_string(c.index) + " " + (c.page ? c.page->name : "-");
                } else {
                    // The last branch takes what the others leave, which is the page layer change.
                    // A new kind of change would land here too and needs a branch of its own
                    // before it.
                    line = "layer " + pathText(c.index) + " " + (c.layer ? c.layer->name : "-");
                }
                lines.push_back(line + " " + actions[static_cast<int>(c.action)]);
            },
            change);
    }
    return lines;
}

// Starts each test with a page P that holds the group G at {0, 0}, with the children G0, G1 and
// G2, then X at {0, 1} and Y at {0, 2}. Recording is already running when a test body begins.
class LayerChangeTrackerTest : public ::testing::Test {
protected:
    // Also called by hand in the table tests, to give each case a new document and a new
    // recording. The controller object stays the same, so the tracker and references to
    // `controller->document` remain usable.
    void SetUp() override {
        controller->document = makeDocument({{makeLayer<Data::PageGroup>(
                                                  "G", {makeLayer("G0"), makeLayer("G1"), makeLayer("G2")}),
                                              makeLayer("X"), makeLayer("Y")}});
        controller->document.pageList[0]->name = "P";
        tracker.begin();
    }

    // The path must lead to a layer, since the result of the lookup is dereferenced unchecked.
    Key keyAt(const IndexPath& path) { return controller->document.pageLayerAt(path)->key; }
    // Changes the name first and reports second. The other way round, the tracker would copy the
    // old name.
    void rename(const IndexPath& path, const std::string& name) {
        controller->document.pageLayerAt(path)->name = name;
        tracker.recordPageLayerChange(keyAt(path), path, ChangeAction::Modify);
    }
    // Reads the key before the layer is moved into the list, and reports after the insertion, when
    // the path leads to the new layer. The last index may equal the list's length, which appends.
    // Later siblings move back by one, so paths used after this call must count the new layer.
    Key insert(const IndexPath& path, const std::string& name) {
        auto& list = controller->listAt(path);
        Data::PageLayer layer = makeLayer(name);
        const Key key = layer.key;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(path.back()),
                    Foundation::Memory::ClonePtr<Data::PageLayer>::make(std::move(layer)));
        tracker.recordPageLayerChange(key, path, ChangeAction::Insert);
        return key;
    }
    // Takes the key first, because after the deletion the path leads to the next sibling or to
    // nothing. The reported path is the place where the layer stood.
    void remove(const IndexPath& path) {
        const Key key = keyAt(path);
        Data::Detail::deleteItem(controller->listAt(path), path.back());
        tracker.recordPageLayerChange(key, path, ChangeAction::Delete);
    }

    // Declared before the tracker, whose initialiser reads it. This is the only lasting owner: the
    // tracker does not keep the controller alive, which a test below relies on.
    std::shared_ptr<FakeDocumentController> controller = std::make_shared<FakeDocumentController>();
    Tracker tracker{controller};
};

TEST_F(LayerChangeTrackerTest, RepeatedModificationsFoldIntoTheLatest) {
    rename({0, 1}, "X1");
    rename({0, 1}, "X2");
    EXPECT_EQ(describe(tracker.end()), (std::vector<std::string>{"layer 0.1 X2 modify"}));
    EXPECT_FALSE(tracker.isRecording());
}

// A layer modified step after step has its latest copy written over the
// step before's; what lies inside it, what was modified between and what was
// inserted between must come out as with a fresh copy each time.
TEST_F(LayerChangeTrackerTest, StepByStepModificationsKeepTheLatestWholeCopyInOrder) {
    struct Step {
        // `RenameUnreported` changes the document behind the tracker's back, so the new name can
        // reach the list only through a later copy of a layer that contains it.
        enum { Rename, RenameUnreported, Insert } kind;
        IndexPath path;
        const char* name;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> expected;
        // The children of the group's last copy, when the list holds one.
        std::vector<std::string> groupChildren;
    };
    const Case cases[] = {
        {"the same layer three times",
         {{Step::Rename, {0, 1}, "X1"}, {Step::Rename, {0, 1}, "X2"}, {Step::Rename, {0, 1}, "X3"}},
         {"layer 0.1 X3 modify"},
         {}},
        {"a group whose child changed unreported between its steps",
         {{Step::Rename, {0, 0}, "Ga"}, {Step::RenameUnreported, {0, 0, 2}, "G2b"}, {Step::Rename, {0, 0}, "Gb"}},
         {"layer 0.0 Gb modify"},
         {"G0", "G1", "G2b"}},
        {"a group, its child, the group again",
         {{Step::Rename, {0, 0}, "Ga"}, {Step::Rename, {0, 0, 1}, "G1a"}, {Step::Rename, {0, 0}, "Gb"}},
         {"layer 0.0 Gb modify"},
         {"G0", "G1a", "G2"}},
        {"a child, then its group twice",
         {{Step::Rename, {0, 0, 1}, "G1a"}, {Step::Rename, {0, 0}, "Ga"}, {Step::Rename, {0, 0}, "Gb"}},
         {"layer 0.0 Gb modify"},
         {"G0", "G1a", "G2"}},
        {"two layers taking turns",
         {{Step::Rename, {0, 1}, "X1"}, {Step::Rename, {0, 2}, "Y1"}, {Step::Rename, {0, 1}, "X2"}},
         {"layer 0.2 Y1 modify", "layer 0.1 X2 modify"},
         {}},
        {"an insertion between the steps",
         {{Step::Rename, {0, 1}, "X1"},
          {Step::Insert, {0, 3}, "Z"},
          {Step::Rename, {0, 1}, "X2"},
          {Step::Rename, {0, 1}, "X3"}},
         {"layer 0.1 X1 modify", "layer 0.3 Z insert", "layer 0.1 X3 modify"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already run this once before the body; each case needs it again, because
        // the one before left a changed document and an ended recording.
        SetUp();
        for (const Step& step : c.steps) {
            if (step.kind == Step::Insert) {
                insert(step.path, step.name);
            } else if (step.kind == Step::RenameUnreported) {
                controller->document.pageLayerAt(step.path)->name = step.name;
            } else {
                rename(step.path, step.name);
            }
        }
        const ChangeList list = tracker.end();
        EXPECT_EQ(describe(list), c.expected);
        // An empty list here means that the case has no group copy to look into, not that the
        // group should have no children.
        if (c.groupChildren.empty()) {
            continue;
        }
        // In the cases that get here the list holds one entry, the group's, so the last entry is
        // the one to look at.
        const auto* group = std::get_if<PageLayerChange>(&list.back());
        ASSERT_TRUE(group != nullptr && group->layer);
        std::vector<std::string> children;
        for (const auto& child : group->layer->layerList) {
            children.push_back(child->name);
        }
        // Proves that the whole group is copied again at its latest step. In the unreported case
        // G2b is seen by no report of its own, yet the last copy must have it and not the G2 of
        // the first copy.
        EXPECT_EQ(children, c.groupChildren);
    }
}

TEST_F(LayerChangeTrackerTest, AGroupModificationSupersedesItsDescendantsButNotTheOtherWayRound) {
    // The later copy of the group already contains G1b, so the child's own entry would say nothing
    // new and is dropped.
    rename({0, 0, 1}, "G1b");
    rename({0, 0}, "Gb");
    EXPECT_EQ(describe(tracker.end()), (std::vector<std::string>{"layer 0.0 Gb modify"}));

    tracker.begin();
    rename({0, 0}, "Gc");
    // In this order the group's copy was made before the child changed and lacks G1c. Both entries
    // are needed, and their order matters.
    rename({0, 0, 1}, "G1c");
    EXPECT_EQ(describe(tracker.end()), (std::vector<std::string>{"layer 0.0 Gc modify", "layer 0.0.1 G1c modify"}));

    // A page modification supersedes its layers.
    tracker.begin();
    rename({0, 2}, "Yb");
    controller->document.pageList[0]->name = "Pb";
    // Pages are reported by index rather than by path. The page's copy holds the renamed layer, so
    // the entry for Yb goes.
    tracker.recordPageChange(controller->document.pageList[0]->key, 0, ChangeAction::Modify);
    EXPECT_EQ(describe(tracker.end()), (std::vector<std::string>{"page 0 Pb modify"}));
}

TEST_F(LayerChangeTrackerTest, FoldingNeverCrossesAnInsertion) {
    rename({0, 1}, "X1");
    // Stands between the two renames of X, so X2 may not replace X1: the list keeps both, with the
    // insertion at its place between them.
    insert({0, 3}, "Z");
    rename({0, 1}, "X2");
    EXPECT_EQ(describe(tracker.end()),
              (std::vector<std::string>{"layer 0.1 X1 modify", "layer 0.3 Z insert", "layer 0.1 X2 modify"}));
}

TEST_F(LayerChangeTrackerTest, InsertionsKeepTheCopiesMadeWhenTheyWereReported) {
    Data::Document& document = controller->document;
    rename({0, 1}, "X1");
    rename({0, 1}, "X2"); // superseded: dropped before the insertion is logged

    // A group inserted with a child, both renamed afterwards.
    Data::PageLayer group = makeLayer<Data::PageGroup>("H", {makeLayer("H0")});
    // Read before the group is moved into the list, since the local layer must not be relied on
    // afterwards.
    const Key groupKey = group.key;
    auto& layers = document.pageList[0]->layerList;
    // Goes in at the front and pushes X from {0, 1} to {0, 2}. The earlier change of X still comes
    // out as "0.1", the place where it was reported.
    layers.insert(layers.begin(), Foundation::Memory::ClonePtr<Data::PageLayer>::make(std::move(group)));
    tracker.recordPageLayerChange(groupKey, {0, 0}, ChangeAction::Insert);
    rename({0, 0, 0}, "H0b");
    // The group's new copy contains H0b, so the child's own modification disappears. The
    // insertion's copy is left alone and still holds H0.
    rename({0, 0}, "Hb");

    // A page, a material and a material layer, each renamed after its insertion.
    auto& page = document.pageList.append();
    page.name = "Q";
    tracker.recordPageChange(page.key, 1, ChangeAction::Insert);
    page.name = "Qb";
    tracker.recordPageChange(page.key, 1, ChangeAction::Modify);
    auto& material = document.materialList.append();
    material.name = "M";
    tracker.recordMaterialChange(material.key, 0, ChangeAction::Insert);
    auto& layer = material.layerList.append();
    layer.name = "L";
    tracker.recordMaterialLayerChange(layer.key, {0, 0}, ChangeAction::Insert);
    layer.name = "Lb";
    tracker.recordMaterialLayerChange(layer.key, {0, 0}, ChangeAction::Modify);
    material.name = "Mb";
    // Replaces the modification of the material layer reported just before, because the material's
    // copy contains Lb. The expected list therefore has no entry with that name.
    tracker.recordMaterialChange(material.key, 0, ChangeAction::Modify);

    const ChangeList list = tracker.end();
    // Material changes come before those of pages and page layers, although they were reported
    // last. Within each of the two groups the order of reporting is kept.
    EXPECT_EQ(describe(list), (std::vector<std::string>{"material 0 M insert", "material-layer 0.0 L insert",
                                                        "material 0 Mb modify", "layer 0.1 X2 modify",
                                                        "layer 0.0 H insert", "layer 0.0 Hb modify", "page 1 Q insert",
                                                        "page 1 Qb modify"}));
    // Stops the test here if the count is off, as the checks below read the entries by fixed
    // positions.
    ASSERT_EQ(list.size(), 8u);
    const auto& inserted = std::get<PageLayerChange>(list[4]);
    EXPECT_EQ(inserted.key, groupKey);
    EXPECT_EQ(inserted.parentKey, document.pageList[0]->key);
    ASSERT_TRUE(inserted.layer.has_value());
    ASSERT_EQ(inserted.layer->layerList.size(), 1u);
    EXPECT_EQ(inserted.layer->layerList[0]->name, "H0");
    const auto& modified = std::get<PageLayerChange>(list[5]);
    // A modification leaves the parent key empty; the insertion checked above carries the key of
    // the page that holds the group.
    EXPECT_EQ(modified.parentKey, Key{});
    ASSERT_TRUE(modified.layer.has_value());
    EXPECT_EQ(modified.layer->layerList[0]->name, "H0b");
    EXPECT_EQ(std::get<MaterialChange>(list[0]).key, material.key);
    EXPECT_EQ(std::get<MaterialLayerChange>(list[1]).parentKey, material.key);
    EXPECT_EQ(std::get<MaterialLayerChange>(list[1]).key, layer.key);
    EXPECT_EQ(std::get<PageChange>(list[6]).key, page.key);
}

TEST_F(LayerChangeTrackerTest, AnInsertionDeletedAgainCancelsWithItsChanges) {
    insert({0, 0, 1}, "N");    // G holds G0, N, G1, G2
    rename({0, 0, 1}, "N2");   // a change of the inserted layer
    rename({0, 0}, "Gb");      // a copy of the group that holds it
    rename({0, 0, 3}, "G2b");  // a sibling behind it
    // Deleting N removes its insertion, its modification and the deletion itself. G2b was reported
    // at 0.0.3 while N stood before it and must come out at 0.0.2, as if N had not been there.
    remove({0, 0, 1});
    EXPECT_EQ(describe(tracker.end()), (std::vector<std::string>{"layer 0.0 Gb modify", "layer 0.0.2 G2b modify"}));

    // The group's copy no longer holds the inserted layer.
    tracker.begin();
    insert({0, 0, 1}, "N");
    rename({0, 0}, "Gc");
    // The copy of the group was made while N was inside, so N has to be taken out of that copy
    // too. Otherwise the list would bring in a layer that no entry inserts.
    remove({0, 0, 1});
    const ChangeList list = tracker.end();
    ASSERT_EQ(list.size(), 1u);
    const auto& group = std::get<PageLayerChange>(list[0]);
    ASSERT_TRUE(group.layer.has_value());
    std::vector<std::string> children;
    for (const auto& child : group.layer->layerList) {
        children.push_back(child->name);
    }
    // G2b is still there from the first half of the test, because the document was not set up
    // again.
    EXPECT_EQ(children, (std::vector<std::string>{"G0", "G1", "G2b"}));
}

TEST_F(LayerChangeTrackerTest, AnInsertionIsCarriedForwardBeforeItIsCompared) {
    insert({0, 0, 2}, "A"); // G0, G1, A, G2
    insert({0, 0, 0}, "B"); // B, G0, G1, A, G2
    // A was reported at 0.0.2 but is deleted at 0.0.3, since B went in before it. Comparing the
    // two paths as they stand would miss the match. B stood before A, so its own index stays 0.
    remove({0, 0, 3});      // A
    EXPECT_EQ(describe(tracker.end()), (std::vector<std::string>{"layer 0.0.0 B insert"}));
}

TEST_F(LayerChangeTrackerTest, AnInsertionMadeWhereTheCancelledElementStoodIsKept) {
    insert({0, 0, 1}, "A"); // G0, A, G1, G2
    insert({0, 0, 1}, "B"); // G0, B, A, G1, G2
    // A and B were both inserted at index 1, and A moved to 2 when B came. Cancelling A must leave
    // B at 0.0.1; lowering whatever was inserted at or behind A's first index would turn it into
    // 0.0.0.
    remove({0, 0, 2});      // A
    EXPECT_EQ(describe(tracker.end()), (std::vector<std::string>{"layer 0.0.1 B insert"}));
}

TEST_F(LayerChangeTrackerTest, DeletionsOfUnmatchedInsertionsStayAsDeletions) {
    // Y was in the document before the recording began, so there is no insertion to cancel and the
    // deletion must be reported. It carries no copy, hence the "-" in the text.
    remove({0, 2});
    insert({0, 0, 0}, "N");
    remove({0, 1}); // X: not inserted during the recording
    EXPECT_EQ(describe(tracker.end()),
              (std::vector<std::string>{"layer 0.2 - delete", "layer 0.0.0 N insert", "layer 0.1 - delete"}));
}

TEST_F(LayerChangeTrackerTest, MaterialsImagesAndTheirOrder) {
    Data::Document& document = controller->document;
    auto& material = document.materialList.append();
    material.name = "M";
    auto& layer = material.layerList.append();
    layer.name = "L";
    document.imageList.append(Data::ImageTexture{});
    const Key imageKey = std::get<Data::ImageTexture>(*document.imageList[0]).key;

    rename({0, 1}, "X1");
    // The layer was appended before, without a report. What counts as inserted is what is
    // reported, not what the tracker could find out from the document.
    tracker.recordMaterialLayerChange(layer.key, {0, 0}, ChangeAction::Insert);
    tracker.recordImageChange(imageKey, 0, ChangeAction::Modify);
    tracker.recordMaterialLayerChange(layer.key, {0, 0}, ChangeAction::Modify);
    tracker.recordMaterialLayerChange(layer.key, {0}, ChangeAction::Modify);       // wrong length: ignored
    tracker.recordMaterialLayerChange(layer.key, {0, 0, 0}, ChangeAction::Insert); // likewise
    // Takes the place of the layer's modification reported above, as the material's copy includes
    // its layers. The layer's insertion stays, since folding does not remove insertions.
    tracker.recordMaterialChange(material.key, 0, ChangeAction::Modify);
    const ChangeList list = tracker.end();
    // Images come first, then materials, then page layers, though the page layer was reported
    // first. The two reports with paths of one and three indices leave no trace.
    EXPECT_EQ(describe(list), (std::vector<std::string>{"image 0 modify", "material-layer 0.0 L insert", "material 0 M modify",
                                                        "layer 0.1 X1 modify"}));
    EXPECT_EQ(std::get<MaterialLayerChange>(list[1]).parentKey, material.key);
    EXPECT_EQ(std::get<ImageChange>(list[0]).action, ChangeAction::Modify);
    EXPECT_TRUE(std::get<ImageChange>(list[0]).image.has_value());

    // A modified then deleted material layer reports only the deletion.
    tracker.begin();
    tracker.recordMaterialLayerChange(layer.key, {0, 0}, ChangeAction::Modify);
    // Copied out because `layer` refers into the element that the next line deletes.
    const Key layerKey = layer.key;
    Data::Detail::deleteItem(material.layerList, 0);
    tracker.recordMaterialLayerChange(layerKey, {0, 0}, ChangeAction::Delete);
    const ChangeList deleted = tracker.end();
    EXPECT_EQ(describe(deleted), (std::vector<std::string>{"material-layer 0.0 - delete"}));
    // A deletion leaves the parent key empty, unlike an insertion.
    EXPECT_EQ(std::get<MaterialLayerChange>(deleted[0]).parentKey, Key{});
}

TEST_F(LayerChangeTrackerTest, AnImageInsertedAndDeletedAgainLeavesNothing) {
    Data::Document& document = controller->document;
    document.imageList.append(Data::ImageTexture{});
    document.imageList.append(Data::ImageTexture{});
    const Key first = std::get<Data::ImageTexture>(*document.imageList[0]).key;
    const Key second = std::get<Data::ImageTexture>(*document.imageList[1]).key;
    // Reports just the second image as inserted; the first counts as an old one. When the second
    // goes again, its insertion and deletion cancel, and the first keeps index 0 because it stood
    // before it.
    tracker.recordImageChange(second, 1, ChangeAction::Insert);
    tracker.recordImageChange(first, 0, ChangeAction::Modify);
    Data::Detail::deleteItem(document.imageList, 1);
    tracker.recordImageChange(second, 1, ChangeAction::Delete);
    const ChangeList list = tracker.end();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(std::get<ImageChange>(list[0]).key, first);
    EXPECT_EQ(std::get<ImageChange>(list[0]).index, 0u);
}

TEST_F(LayerChangeTrackerTest, ChangesOutsideARecordingOrDuringClientEditsNeverReachAList) {
    // Ends the recording that `SetUp` began without producing a list. The rename that follows
    // meets a tracker that is not recording, and `end` then gives an empty list instead of
    // failing.
    tracker.discard();
    rename({0, 1}, "X1");
    EXPECT_TRUE(tracker.end().empty());

    tracker.begin();
    rename({0, 1}, "X2");
    // While this is set, reports are left out although the recording goes on. X4 may not fold into
    // X2 afterwards, because an unrecorded change lies between them, so both come out.
    tracker.clientEditInProgress = true;
    rename({0, 1}, "X3"); // not recorded, and splits the folding
    tracker.clientEditInProgress = false;
    rename({0, 1}, "X4");
    EXPECT_EQ(describe(tracker.end()), (std::vector<std::string>{"layer 0.1 X2 modify", "layer 0.1 X4 modify"}));
}

TEST_F(LayerChangeTrackerTest, ElementsNotFoundAreIgnoredAndADeadControllerThrows) {
    // Neither the key nor the place exists in the document, so there is nothing to copy and the
    // report is dropped without an error.
    tracker.recordPageLayerChange(Key{99}, {0, 7}, ChangeAction::Modify);
    tracker.recordPageChange(Key{98}, 4, ChangeAction::Insert);
    EXPECT_TRUE(tracker.end().empty());

    tracker.begin();
    // Has to be read while the controller still exists.
    const Key key = keyAt({0, 1});
    // Destroys the controller, as the tracker holds no share in it. A modification then throws
    // because it must copy from the document, while a deletion needs just the key and path it is
    // given.
    controller.reset();
    EXPECT_THROW(tracker.recordPageLayerChange(key, {0, 1}, ChangeAction::Modify), std::bad_weak_ptr);
    tracker.recordPageLayerChange(key, {0, 1}, ChangeAction::Delete); // needs no document
    // Ending the recording looks the elements up in the document, so it needs the controller as
    // well. The cast states that the result is dropped on purpose.
    EXPECT_THROW(static_cast<void>(tracker.end()), std::bad_weak_ptr);
}

TEST_F(LayerChangeTrackerTest, AnInsertedLayerReportsItsParent) {
    const Key page = controller->document.pageList[0]->key;
    const Key group = keyAt({0, 0});
    // Index 3 is one past Y, so T goes to the end of the page and its parent is the page. U goes
    // into the group, whose key was read above and does not change with the insertion.
    insert({0, 3}, "T");
    insert({0, 0, 0}, "U");
    const ChangeList list = tracker.end();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(std::get<PageLayerChange>(list[0]).parentKey, page);
    EXPECT_EQ(std::get<PageLayerChange>(list[1]).parentKey, group);
}

// `end` keeps the changes of elements the document still holds, whether the
// recording touched one element or several, and looks keys up with at most
// one rebuild of the key index however many are gone.
TEST_F(LayerChangeTrackerTest, EndKeepsOnlyWhatTheDocumentStillHolds) {
    struct Case {
        const char* name;
        std::vector<IndexPath> renamed;
        std::vector<IndexPath> droppedUnreported; // removed last first, never reported
        std::vector<std::string> expected;
    };
    // Covers one reported element and several, with none, some or all of them gone. In "one twice,
    // gone" the same layer is reported two times, which must still count as a single missing
    // element.
    const std::vector<Case> cases{
        {"one held", {{0, 1}}, {}, {"layer 0.1 R modify"}},
        {"one gone", {{0, 1}}, {{0, 1}}, {}},
        {"one twice, gone", {{0, 1}, {0, 1}}, {{0, 1}}, {}},
        {"two held", {{0, 1}, {0, 2}}, {}, {"layer 0.1 R modify", "layer 0.2 R modify"}},
        {"two, one gone", {{0, 1}, {0, 2}}, {{0, 2}}, {"layer 0.1 R modify"}},
        {"two, both gone", {{0, 1}, {0, 2}}, {{0, 2}, {0, 1}}, {}},
        {"nested and page", {{0, 0, 1}, {0, 2}}, {{0, 0, 1}}, {"layer 0.2 R modify"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const IndexPath& path : c.renamed) {
            rename(path, "R");
        }
        for (const IndexPath& path : c.droppedUnreported) {
            // Deletes without telling the tracker. Paths are listed from the back, {0, 2} before
            // {0, 1}, so that the first deletion does not move the element the second one means.
            Data::Detail::deleteItem(controller->listAt(path), path.back());
        }
        // Read just before `end`, so rebuilds caused by setting up the case are not counted. The
        // bound of one holds for the cases with two missing layers too: a rebuild for each missing
        // key would break it.
        const std::size_t rebuilds = controller->keyIndex.pageRebuildCount();
        EXPECT_EQ(describe(tracker.end()), c.expected);
        EXPECT_LE(controller->keyIndex.pageRebuildCount(), rebuilds + 1);
    }
}

// `end` keeps a change exactly when the document holds its element, wherever
// that stands now: where it was reported, or moved by edits never reported
// (pages, layers, materials, material layers and images alike). An element
// whose place another took is gone; an element without a key is never found.
TEST_F(LayerChangeTrackerTest, EndFindsElementsWhereverTheyNowStand) {
    Data::Document& document = controller->document;
    // Copies the layer with its key, deletes the original and inserts the copy. The target path is
    // read after the deletion: moving {0, 2} to {0, 1} puts Y in front of X.
    const auto moveUnreported = [&](const IndexPath& from, const IndexPath& to) {
        Data::PageLayer moved = *document.pageLayerAt(from);
        Data::Detail::deleteItem(controller->listAt(from), from.back());
        auto& list = controller->listAt(to);
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(to.back()),
                    Foundation::Memory::ClonePtr<Data::PageLayer>::make(std::move(moved)));
    };
    // Appends a material without reporting it, with layers named after it: "M" and 2 give M0 and
    // M1.
    const auto addMaterial = [&](const std::string& name, std::size_t layers) -> Data::Material& {
        auto& material = document.materialList.append();
        material.name = name;
        for (std::size_t i = 0; i < layers; ++i) {
            material.layerList.append().name = name + std::to_string(i);
        }
        return material;
    };
    // Reads the key of whichever image stands at the index at that moment, so it has to be called
    // before a deletion moves the images.
    const auto imageKey = [&](std::size_t i) { return std::get<Data::ImageTexture>(*document.imageList[i]).key; };
    struct Case {
        const char* name;
        std::function<void()> edit;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"a layer moved into a group",
         [&] {
             rename({0, 1}, "R");
             // The layer now stands at {0, 0, 0}, yet its entry keeps 0.1. Entries hold the place
             // at the time of the report; the search through the document just decides whether
             // they stay.
             moveUnreported({0, 1}, {0, 0, 0});
         },
         {"layer 0.1 R modify"}},
        {"two layers that swapped places",
         [&] {
             rename({0, 1}, "R");
             rename({0, 2}, "S");
             // R now stands at index 2 and S at index 1. Both are found by key, and both keep the
             // index they were reported with.
             moveUnreported({0, 2}, {0, 1});
         },
         {"layer 0.1 R modify", "layer 0.2 S modify"}},
        {"a layer whose place another took",
         [&] {
             rename({0, 0, 1}, "R");
             // G2 moves up into the place of R. A check that asked merely whether something stands
             // at 0.0.1 would keep the change of a layer that is gone.
             Data::Detail::deleteItem(controller->listAt({0, 0, 1}), 1);
         },
         {}},
        {"a layer without a key",
         [&] {
             // Cleared before the rename, so the report carries the empty key as well.
             document.pageLayerAt({0, 1})->key = Key{};
             rename({0, 1}, "R");
         },
         {}},
        {"a page behind a new one",
         [&] {
             tracker.recordPageChange(document.pageList[0]->key, 0, ChangeAction::Modify);
             document.pageList.insert(document.pageList.begin(),
                                      Foundation::Memory::ClonePtr<Data::Page>::make(Data::Page{}));
         },
         {"page 0 P modify"}},
        {"a material behind a new one",
         [&] {
             const Data::Material& material = addMaterial("M", 0);
             tracker.recordMaterialChange(material.key, 0, ChangeAction::Modify);
             Data::Material front;
             front.name = "F";
             document.materialList.insert(document.materialList.begin(),
                                          Foundation::Memory::ClonePtr<Data::Material>::make(std::move(front)));
         },
         {"material 0 M modify"}},
        {"a material layer moved up, another whose place it took",
         [&] {
             Data::Material& material = addMaterial("M", 2);
             tracker.recordMaterialLayerChange(material.layerList[0]->key, {0, 0}, ChangeAction::Modify);
             tracker.recordMaterialLayerChange(material.layerList[1]->key, {0, 1}, ChangeAction::Modify);
             // M1 moves to index 0, where M0 was. M0's change goes because its key is gone, and
             // M1's stays with the index 0.1 under which it was reported.
             Data::Detail::deleteItem(material.layerList, 0);
         },
         {"material-layer 0.1 M1 modify"}},
        {"an image moved up, another whose place it took",
         [&] {
             document.imageList.append(Data::ImageTexture{});
             document.imageList.append(Data::ImageTexture{});
             tracker.recordImageChange(imageKey(0), 0, ChangeAction::Modify);
             tracker.recordImageChange(imageKey(1), 1, ChangeAction::Modify);
             Data::Detail::deleteItem(document.imageList, 0);
         },
         {"image 1 modify"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.edit();
        EXPECT_EQ(describe(tracker.end()), c.expected);
    }
}

// A deletion is dropped with the insertion it cancels, also when other
// insertions and deletions of other keys surround it.
TEST_F(LayerChangeTrackerTest, DeletionsCancelOnlyTheirOwnInsertions) {
    const Key inserted = insert({0, 3}, "T");
    insert({0, 0, 0}, "U");
    // Moves T from {0, 3} to {0, 2}; U went into the group and did not shift the layers of the
    // page. The assertion below makes sure that the path really means T before it is removed.
    remove({0, 1}); // X, held before the recording
    const IndexPath at{0, 2};
    ASSERT_EQ(keyAt(at), inserted);
    remove(at);
    // T's deletion takes T's insertion with it. The deletion of X stands between them but has
    // another key, so it stays.
    EXPECT_EQ(describe(tracker.end()), (std::vector<std::string>{"layer 0.0.0 U insert", "layer 0.1 - delete"}));
}

} // namespace

namespace {

// Whether two model values are the same to the bit: every listed member,
// every identity key, every alternative and list entry.
class SameValue {
public:
    // Chooses by type and calls itself for what lies inside, until it reaches plain values.
    // Wrappers, lists and variants are taken apart first, then records through their described
    // members; what remains, such as names, flags and keys, is compared with `==`.
    template <typename T>
    bool operator()(const T& a, const T& b) {
        namespace Describe = Data::Describe;
        namespace DataDetail = Data::Detail;
        if constexpr (std::is_same_v<T, double>) {
            // Compares bits, as `==` on doubles would be wrong in two ways here: it calls 0.0 and
            // -0.0 equal, and a NaN unequal to itself. The cases below use both values.
            return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
        } else if constexpr (DataDetail::IsClonePtr<T>::value) {
            // Two empty pointers are the same, one empty pointer is not, and otherwise the
            // elements pointed to are compared rather than the addresses.
            return static_cast<bool>(a) == static_cast<bool>(b) && (!a || (*this)(*a, *b));
        } else if constexpr (DataDetail::IsOptional<T>::value) {
            return a.has_value() == b.has_value() && (!a || (*this)(*a, *b));
        } else if constexpr (DataDetail::IsArray<T>::value) {
            // A list has an identity key of its own, so two empty lists with different keys are
            // not the same. Comparing the sizes first keeps the index loop inside both lists.
            if (a.key != b.key || a.size() != b.size()) {
                return false;
            }
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (!(*this)(a[i], b[i])) {
                    return false;
                }
            }
            return true;
        } else if constexpr (DataDetail::IsVariant<T>::value) {
            // The alternatives are compared before the values, so that `std::get` below asks for
            // the one that `b` really holds and cannot throw.
            return a.index() == b.index() && std::visit(
                                                 [&](const auto& left) {
                                                     using Alternative = std::remove_cvref_t<decltype(left)>;
                                                     return (*this)(left, std::get<Alternative>(b));
                                                 },
                                                 a);
        } else if constexpr (Describe::Described<T>) {
            bool same = true;
            if constexpr (Data::KeyedNode<T>) {
                // The key is compared apart from the described members, so a copy that kept the
                // old key fails even when its values are right.
                same = a.key == b.key;
            }
            Describe::forEachMemberPair(a, b, [&](std::string_view, const auto& left, const auto& right) {
                // Testing `same` first skips the deep comparison of the members that follow a
                // difference, and keeps a later equal member from hiding it.
                same = same && (*this)(left, right);
            });
            return same;
        } else {
            return a == b;
        }
    }
};

// The layers a drag's log copies over each other: literal and equation
// expressions in every combination, each kind of content record, lists of
// children on either side.
TEST(LayerCopyAssignment, WritesWhatCopyAssignmentWrites) {
    // Builds a rectangle layer in which two of the transform's values are literals; the other
    // members keep what `makeLayer` gives them.
    const auto rectangle = [](double x, double y) {
        Data::PageLayer layer = makeLayer("R");
        layer.transform.translate.x = Data::makeExpression(x);
        layer.transform.scale.y = Data::makeExpression(y);
        return layer;
    };
    // `to` builds the layer that is written over. `from` builds the source and is given that
    // layer, so that a case can start from an exact copy with the same keys and change just what
    // it is about.
    struct Case {
        const char* name;
        std::function<Data::PageLayer()> to;
        std::function<Data::PageLayer(const Data::PageLayer&)> from;
        // Whether the member-by-member copy takes it, or leaves it to `=`.
        bool written;
    };
    // The expected flag is false when an expression changes between literal and equation, when the
    // kind of content changes, for path content, and when a side has children. Literal over
    // literal and equation over equation are taken by the fast copy.
    const Case cases[] = {
        {"a drag step: new literals and keys", [&] { return rectangle(1.0, 2.0); },
         [&](const Data::PageLayer& to) {
             Data::PageLayer layer = to;
             layer.transform.translate = Data::TransformTranslate{.x = Data::makeExpression(3.0)};
             // Negative zero equals zero under `==`, so a copy that skips values found equal would
             // lose the sign. The bit comparison notices it.
             layer.transform.scale.x = Data::makeExpression(-0.0);
             return layer;
         },
         true},
        {"another layer altogether", [&] { return rectangle(1.0, 2.0); },
         [&](const Data::PageLayer&) {
             // NaN differs from itself under `==`, which makes it a test of both the copy and the
             // comparison.
             Data::PageLayer layer = rectangle(5.0, std::numeric_limits<double>::quiet_NaN());
             layer.name = "another name that no short string holds";
             layer.hidden = layer.locked = layer.expanded = true;
             layer.compositing.alpha = Enum::AlphaCompositing::XOR;
             layer.compositing.legacy = true;
             layer.compositing.opacity = Data::makeExpression(0.5);
             layer.clipping.padding.left = Data::makeExpression(4.0);
             layer.building.fileName = "out";
             return layer;
         },
         true},
        {"equations over literals", [&] { return rectangle(1.0, 2.0); },
         [&](const Data::PageLayer& to) {
             Data::PageLayer layer = to;
             layer.transform.scale.x = Data::makeEquation("width / 2");
             layer.transform.centerRotate.angle = Data::makeEquation("spin");
             layer.compositing.sharpness = Data::makeEquation("s");
             layer.clipping.slicing.bottom = Data::makeEquation("b");
             std::get<Data::PageRectangleShape>(layer.content).topLeftRadius = Data::makeEquation("r");
             return layer;
         },
         false},
        {"equations over equations",
         [&] {
             Data::PageLayer layer = rectangle(1.0, 2.0);
             layer.transform.scale.x = Data::makeEquation("a");
             layer.transform.scale.y = Data::makeEquation("b");
             layer.compositing.opacity = Data::makeEquation("o");
             std::get<Data::PageRectangleShape>(layer.content).endAngle = Data::makeEquation("e");
             return layer;
         },
         [&](const Data::PageLayer& to) {
             Data::PageLayer layer = to;
             layer.transform.scale.x = Data::makeEquation("a");
             // Longer than the text it replaces, so the copy has to cope with an equation that
             // grows.
             layer.transform.scale.y = Data::makeEquation("a much longer equation text than before");
             layer.compositing.opacity = Data::makeEquation("");
             layer.transform.translate.y = Data::makeExpression(8.0);
             return layer;
         },
         true},
        {"a literal over an equation",
         [&] {
             Data::PageLayer layer = rectangle(1.0, 2.0);
             std::get<Data::PageRectangleShape>(layer.content).endAngle = Data::makeEquation("e");
             return layer;
         },
         [&](const Data::PageLayer& to) {
             Data::PageLayer layer = to;
             std::get<Data::PageRectangleShape>(layer.content).endAngle = Data::makeExpression(90.0);
             return layer;
         },
         false},
        {"another kind of content", [&] { return rectangle(1.0, 2.0); },
         [&](const Data::PageLayer& to) {
             Data::PageLayer layer = to;
             Data::PagePathShape shape;
             shape.path.unserialise("M 0 0 L 10 0 10 10 Z");
             layer.content = std::move(shape);
             return layer;
         },
         false},
        {"the same kind of content, not all expressions",
         [&] {
             Data::PageLayer layer = makeLayer<Data::PagePathShape>("P");
             std::get<Data::PagePathShape>(layer.content).path.unserialise("M 0 0 L 1 1 Z");
             return layer;
         },
         [&](const Data::PageLayer& to) {
             Data::PageLayer layer = to;
             std::get<Data::PagePathShape>(layer.content).path.unserialise("M 0 0 L 5 0 5 5 0 5 Z");
             return layer;
         },
         false},
        {"a star with an equation",
         [&] { return makeLayer<Data::PageStarShape>("S"); },
         [&](const Data::PageLayer& to) {
             Data::PageLayer layer = to;
             std::get<Data::PageStarShape>(layer.content).points = Data::makeEquation("n");
             return layer;
         },
         false},
        {"a star with new literals",
         [&] { return makeLayer<Data::PageStarShape>("S"); },
         [&](const Data::PageLayer& to) {
             Data::PageLayer layer = to;
             // Assigns a newly built star, so the literals and whatever keys they bring come from
             // another object than the target's, while the kind of content stays the same.
             std::get<Data::PageStarShape>(layer.content) = Data::PageStarShape{};
             layer.transform.centerShear.xy = Data::makeExpression(10.0);
             return layer;
         },
         true},
        {"a group of no children, renamed",
         [&] { return makeLayer<Data::PageVectorGroup>("V"); },
         [&](const Data::PageLayer& to) {
             Data::PageLayer layer = to;
             layer.name = "W";
             std::get<Data::PageVectorGroup>(layer.content).materialKey = Foundation::Hash::MakeKey();
             // The list has no children but does have a key, which must be copied all the same.
             layer.layerList.key = Foundation::Hash::MakeKey();
             return layer;
         },
         true},
        {"children gained", [&] { return makeLayer<Data::PageGroup>("G"); },
         [&](const Data::PageLayer& to) {
             Data::PageLayer layer = to;
             layer.layerList.append(rectangle(1.0, 1.0));
             layer.layerList.append(makeLayer<Data::PageVectorGroup>("V", {rectangle(2.0, 3.0)}));
             return layer;
         },
         false},
        {"children lost and replaced",
         [&] { return makeLayer<Data::PageGroup>("G", {rectangle(1.0, 1.0), rectangle(2.0, 2.0)}); },
         [&](const Data::PageLayer& to) {
             Data::PageLayer layer = to;
             // After this the former second child stands at index 0 and is given an equation. The
             // source thus differs from the target in the number of children and in the content of
             // the one that is left.
             Data::Detail::deleteItem(layer.layerList, 0);
             layer.layerList[0]->transform.translate.y = Data::makeEquation("y");
             return layer;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Data::PageLayer to = c.to();
        const Data::PageLayer from = c.from(to);
        // Kept so that the source can be checked afterwards: the copy must not take anything out
        // of it.
        const Data::PageLayer fromBefore = from;
        // Starts as the old layer and is then assigned, instead of being built from the source, so
        // that both ways write over the same earlier state.
        Data::PageLayer plain = to;
        plain = from;
        Data::PageLayer fast = to;
        // The return value tells the caller whether the layer was written. On false the target
        // must be untouched, not half copied, so that a plain assignment can follow.
        const bool written = Graphics::Interaction::Support::Detail::assignLayerCopy(fast, from);
        EXPECT_EQ(written, c.written);
        // What it writes is what `=` writes; what it leaves, it leaves whole.
        EXPECT_TRUE(SameValue{}(fast, written ? plain : to));
        EXPECT_TRUE(SameValue{}(from, fromBefore));
        // Written over itself, a layer stays as it was.
        Data::PageLayer self = from;
        // Must return true for all the sources in the table, including those with children or a
        // path, which the routine declines when they come from another layer.
        EXPECT_TRUE(Graphics::Interaction::Support::Detail::assignLayerCopy(self, self));
        EXPECT_TRUE(SameValue{}(self, from));
    }
    // The comparison itself tells a changed key, value or text.
    Data::PageLayer a = rectangle(1.0, 2.0);
    Data::PageLayer b = a;
    EXPECT_TRUE(SameValue{}(a, b));
    // The numbers stay the same and one key changes, so a comparison of values alone would call
    // the two layers equal.
    b.transform.scale.key = Foundation::Hash::MakeKey();
    EXPECT_FALSE(SameValue{}(a, b));
    b = a;
    b.transform.translate.x = Data::makeExpression(-0.0);
    // Gives the new expression the old key, so that the change from 1.0 to -0.0 is the one
    // difference left. Otherwise the check could pass because of the key.
    std::get<Data::ExpressionValue>(b.transform.translate.x).key = std::get<Data::ExpressionValue>(a.transform.translate.x).key;
    EXPECT_TRUE(SameValue{}(a, a));
    EXPECT_FALSE(SameValue{}(a, b));
}

// Through the tracker: a layer whose transform, content and children change
// at every reported step ends as a whole copy of the layer as it then is.
TEST_F(LayerChangeTrackerTest, ADraggedLayerEndsAsAFreshCopyOfItsLastStep) {
    using Edit = std::function<void(Data::PageLayer&)>;
    // The edits of a sequence build on each other, as the later star edit shows: it reads the
    // layer's content as a star, which holds because the first edit made it one.
    const std::vector<std::pair<const char*, std::vector<Edit>>> sequences = {
        {"scale steps",
         {[](Data::PageLayer& l) { l.transform.scale.x = Data::makeExpression(4.0); },
          [](Data::PageLayer& l) { l.transform.scale.x = Data::makeExpression(12.0); },
          [](Data::PageLayer& l) {
              l.transform.scale = Data::TransformScale{.x = Data::makeExpression(20.0), .y = Data::makeExpression(10.0)};
          }}},
        {"equations come and go",
         {[](Data::PageLayer& l) { l.transform.translate.x = Data::makeEquation("x"); },
          [](Data::PageLayer& l) { l.transform.translate.x = Data::makeExpression(1.0); },
          [](Data::PageLayer& l) { l.compositing.opacity = Data::makeEquation("o"); },
          [](Data::PageLayer& l) {
              // Relies on X being a rectangle, the content `makeLayer` gives when no other is
              // named; `std::get` would throw for another kind.
              std::get<Data::PageRectangleShape>(l.content).cornerExponent = Data::makeEquation("e");
          }}},
        {"content and children",
         {[](Data::PageLayer& l) { l.content = Data::PageStarShape{}; },
          [](Data::PageLayer& l) { l.layerList.append(makeLayer("child")); },
          [](Data::PageLayer& l) {
              std::get<Data::PageStarShape>(l.content).points = Data::makeExpression(7.0);
              l.name = "renamed";
          }}},
    };
    for (const auto& [name, edits] : sequences) {
        SCOPED_TRACE(name);
        SetUp();
        for (const Edit& edit : edits) {
            edit(*controller->document.pageLayerAt({0, 1}));
            // Reports after every edit, so the copy is brought up to date step by step, through
            // changes that the fast copy takes and others that it declines.
            tracker.recordPageLayerChange(keyAt({0, 1}), {0, 1}, ChangeAction::Modify);
        }
        const ChangeList list = tracker.end();
        // The three reports of a sequence concern the same layer with nothing inserted between
        // them, so they fold into one entry.
        ASSERT_EQ(list.size(), 1u);
        const auto* change = std::get_if<PageLayerChange>(&list.front());
        ASSERT_TRUE(change != nullptr && change->layer);
        // Compares with the layer as it stands in the document, keys included. A member left over
        // from an earlier step would show up here, whichever way the copy was made.
        EXPECT_TRUE(SameValue{}(*change->layer, *controller->document.pageLayerAt({0, 1})));
    }
}

} // namespace
