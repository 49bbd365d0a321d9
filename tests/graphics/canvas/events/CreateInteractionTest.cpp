// The creation base through the creation events: where new layers go, the
// end that keeps them and the cancel that takes them back, the recording
// of the changes, two begins before an end or a cancel, and the layer a
// client edit removes while it is being made.

#include "CreateEventsSupport.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;
using namespace TarvoCore::Graphics::Canvas::Events::Testing;
namespace Data = TarvoCore::Data;
using TarvoCore::Graphics::Interaction::InteractionMode;
using TarvoCore::Graphics::Interaction::RecordedInteraction;
using TarvoCore::Graphics::Interaction::Support::SelectionStatus;

class CreateInteraction : public CreateEventsTest {};

// No scale lies between begin and end, so it is the end that gives the shape its 100 x 100, while
// the translate stays at the clicked point (300, 100). The line guide takes the same route and
// keeps a scale of 1.
TEST_F(CreateInteraction, AClickWithoutADragMakesA100By100LayerAndALineGuideKeepsItsScale) {
    setMode(InteractionMode::CreateShapeRectangle);
    apply(CreateShapeRectangleInteractionBeginEvent{.location = {300, 100, 0}, .createAs = CreateShapeAs::NewGroup});
    const EndAnswer kept = end();
    // A new vector group at the top of the page holds the shape.
    ASSERT_EQ(page().layerList.size(), 4u);
    // The group goes in at the top and pushes Holder from {0, 0} to {0, 1}, so the new layers are
    // found at {0, 0} and {0, 0, 0}.
    const Data::PageLayer* group = layerAt({0, 0});
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(std::holds_alternative<Data::PageVectorGroup>(group->content));
    const Data::PageLayer* shape = layerAt({0, 0, 0});
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->name, "Rectangle");
    EXPECT_DOUBLE_EQ(value(shape->transform.scale.x), 100.0);
    EXPECT_DOUBLE_EQ(value(shape->transform.scale.y), 100.0);
    EXPECT_DOUBLE_EQ(value(shape->transform.scale.z), 1.0);
    EXPECT_DOUBLE_EQ(value(shape->transform.translate.x), 300.0);
    EXPECT_DOUBLE_EQ(value(shape->transform.translate.y), 100.0);
    EXPECT_FALSE(shape->locked);
    EXPECT_EQ(kept.selection.status, SelectionStatus::Changed);
    // When a group was made for the shape, the group is what ends up selected, not the shape.
    EXPECT_EQ(kept.selection.selectedKeys, std::vector<Key>{group->key});
    // The group comes before the shape, so a list replayed in order finds the parent already
    // there.
    EXPECT_EQ(insertedLayers(kept.changes), (std::vector<Key>{group->key, shape->key}));
    // An end leaves nothing behind: the recording, the creation and the state kept for a cancel
    // are all gone, which lets the next begin start afresh.
    EXPECT_FALSE(interactions->recordedInteraction.has_value());
    EXPECT_FALSE(mode()->create.has_value());
    EXPECT_FALSE(mode()->revert.has_value());

    setMode(InteractionMode::CreateGuideLine);
    apply(CreateGuideLineInteractionBeginEvent{.location = {10, 20, 0}, .angle = 0.0});
    static_cast<void>(end());
    // The guide goes in at the top as well, so {0, 0} now names the guide and the earlier group
    // has moved to {0, 1}.
    const Data::PageLayer* guide = layerAt({0, 0});
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(std::holds_alternative<Data::PageLineGuide>(guide->content));
    EXPECT_DOUBLE_EQ(value(guide->transform.scale.x), 1.0);
    EXPECT_DOUBLE_EQ(value(guide->transform.scale.y), 1.0);
    // A guide is locked once it has ended, whereas the shape above was left unlocked.
    EXPECT_TRUE(guide->locked);
}

TEST_F(CreateInteraction, ADraggedCreationListsItsInsertionsAsMadeAndItsLastStateOnce) {
    using TarvoCore::Graphics::Interaction::Support::MaterialChange;
    using TarvoCore::Graphics::Interaction::Support::MaterialLayerChange;
    using TarvoCore::Graphics::Interaction::Support::PageLayerChange;
    using TarvoCore::Graphics::Message::ChangeAction;
    setMode(InteractionMode::CreateShapeRectangle);
    apply(CreateShapeRectangleInteractionBeginEvent{.location = {100, 100, 0}, .createAs = CreateShapeAs::NewGroup});
    // The drag passes through (110, 105), (130, 115) and (150, 125). Three events are sent so that
    // the folding of their changes into one entry per layer can be seen.
    for (const double d : {10.0, 30.0, 50.0}) {
        static_cast<void>(scale(100 + d, 100 + 0.5 * d));
    }
    const EndAnswer kept = end();
    const Data::PageLayer* group = layerAt({0, 0});
    const Data::PageLayer* shape = layerAt({0, 0, 0});
    ASSERT_NE(group, nullptr);
    ASSERT_NE(shape, nullptr);
    // The document starts with one material, so the one made for the new group is the second, at
    // index 1.
    ASSERT_EQ(controller->document.materialList.size(), 2u);
    const Data::Material& material = *controller->document.materialList[1];
    ASSERT_EQ(material.layerList.size(), 1u);

    // Materials before layers; insertions as they were made (the shape not
    // yet dragged), in order; then one modification per changed layer with
    // its last state.
    const ChangeList& changes = kept.changes;
    // One word is kept for each change, so that the order of the whole list can be checked after
    // the loop.
    std::vector<std::string> kinds;
    std::vector<const PageLayerChange*> insertions;
    std::vector<const PageLayerChange*> modifications;
    for (const auto& change : changes) {
        if (const auto* m = std::get_if<MaterialChange>(&change)) {
            kinds.push_back("material");
            EXPECT_EQ(m->key, material.key);
            EXPECT_EQ(m->index, 1u);
            EXPECT_EQ(m->action, ChangeAction::Insert);
            EXPECT_TRUE(m->material.has_value());
        } else if (const auto* l = std::get_if<MaterialLayerChange>(&change)) {
            kinds.push_back("material-layer");
            EXPECT_EQ(l->key, material.layerList[0]->key);
            EXPECT_EQ(l->parentKey, material.key);
            EXPECT_EQ(l->index, (IndexPath{1, 0}));
            EXPECT_EQ(l->action, ChangeAction::Insert);
            EXPECT_TRUE(l->layer.has_value());
        } else if (const auto* p = std::get_if<PageLayerChange>(&change)) {
            kinds.push_back(p->action == ChangeAction::Insert ? "insert" : "modify");
            (p->action == ChangeAction::Insert ? insertions : modifications).push_back(p);
        } else {
            kinds.push_back("other");
        }
    }
    // This has to stop the test when it fails, because the lines below read the first two entries
    // and step the iterator past them.
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds[0], "material");
    EXPECT_EQ(kinds[1], "material-layer");
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "other"), 0);
    // The check leans on the alphabet: "insert" sorts before "modify", so a sorted tail means that
    // no insertion follows a modification. The two material entries are skipped.
    EXPECT_TRUE(std::is_sorted(kinds.begin() + 2, kinds.end())) << "insertions before modifications";

    ASSERT_EQ(insertions.size(), 2u);
    EXPECT_EQ(insertions[0]->key, group->key);
    EXPECT_EQ(insertions[0]->index, (IndexPath{0, 0}));
    EXPECT_EQ(insertions[0]->parentKey, page().key);
    EXPECT_EQ(insertions[1]->key, shape->key);
    EXPECT_EQ(insertions[1]->index, (IndexPath{0, 0, 0}));
    EXPECT_EQ(insertions[1]->parentKey, group->key);
    ASSERT_TRUE(insertions[1]->layer.has_value());
    // The entry holds the shape as it was when inserted, before the drag. If it followed the live
    // layer, the two scales would be equal here.
    EXPECT_NE(value(insertions[1]->layer->transform.scale.x), value(shape->transform.scale.x));

    // Without this check, an empty list of modifications would let the loop below pass without
    // testing anything.
    ASSERT_FALSE(modifications.empty());
    std::vector<Key> modified;
    for (const PageLayerChange* change : modifications) {
        // A modification leaves the parent key empty, while the insertions above carry the key of
        // the page or of the group.
        EXPECT_EQ(change->parentKey, Key{});
        EXPECT_EQ(std::count(modified.begin(), modified.end(), change->key), 0) << "folded into one entry";
        modified.push_back(change->key);
        ASSERT_TRUE(change->layer.has_value());
        // The index of a modification must still lead to the same layer in the document as it is
        // after the end, which the key check confirms.
        const Data::PageLayer* now = layerAt(change->index);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(change->layer->key, now->key);
        // A modification may report the group with the shape inside it or the shape alone. Taking
        // the last child when there is one reaches the shape in both cases, since the new group
        // holds just that child.
        const Data::PageLayer& copied =
            change->layer->layerList.empty() ? *change->layer : *change->layer->layerList.back();
        const Data::PageLayer& current = now->layerList.empty() ? *now : *now->layerList.back();
        EXPECT_DOUBLE_EQ(value(copied.transform.scale.x), value(current.transform.scale.x));
        EXPECT_DOUBLE_EQ(value(copied.transform.scale.y), value(current.transform.scale.y));
        EXPECT_DOUBLE_EQ(value(copied.transform.translate.x), value(current.transform.translate.x));
    }
}

TEST_F(CreateInteraction, AddGoesIntoTheSelectedShapesGroupAndNothingSelectedMakesANewGroup) {
    setMode(InteractionMode::CreateShapeStar);
    select({{0, 0, 1}});
    // The key is read before the begin, because the path will not stay with B: the star takes {0,
    // 0, 1} and B moves on to {0, 0, 2}.
    const Key b = keyOf({0, 0, 1});
    apply(CreateShapeStarInteractionBeginEvent{.location = {100, 100, 0}, .createAs = CreateShapeAs::Add});
    const Data::PageLayer* added = layerAt({0, 0, 1});
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(std::holds_alternative<Data::PageStarShape>(added->content));
    EXPECT_EQ(keyOf({0, 0, 2}), b);
    EXPECT_EQ(page().layerList.size(), 3u);
    // With no new group made, the added shape itself is selected, and the page still has its three
    // layers.
    EXPECT_EQ(selectedKeys(), std::vector<Key>{added->key});
    // Adding composites above-over.
    EXPECT_EQ(added->compositing.alpha, TarvoCore::Enum::AlphaCompositing::AboveOver);
    static_cast<void>(end());

    // A new group in spite of the selection.
    select({{0, 0, 0}});
    apply(CreateShapeStarInteractionBeginEvent{.location = {100, 100, 0}, .createAs = CreateShapeAs::NewGroup});
    // NewGroup wins over the selected star: the page grows from 3 layers to 4, and the group
    // brings a material of its own, making 2.
    ASSERT_EQ(page().layerList.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<Data::PageVectorGroup>(layerAt({0, 0})->content));
    EXPECT_EQ(controller->document.materialList.size(), 2u);
    static_cast<void>(end());

    // With nothing selected there is no group to subtract from, so a new one is made all the same:
    // 5 layers and 3 materials.
    apply(DeselectEvent{});
    apply(CreateShapeStarInteractionBeginEvent{.location = {100, 100, 0}, .createAs = CreateShapeAs::Subtract});
    ASSERT_EQ(page().layerList.size(), 5u);
    const Data::PageLayer* group = layerAt({0, 0});
    ASSERT_TRUE(std::holds_alternative<Data::PageVectorGroup>(group->content));
    // The compositing follows the way the shape was asked for, even though it is the only shape in
    // its new group.
    EXPECT_EQ(layerAt({0, 0, 0})->compositing.alpha, TarvoCore::Enum::AlphaCompositing::BelowOutside);
    EXPECT_EQ(selectedKeys(), std::vector<Key>{group->key});
    EXPECT_EQ(controller->document.materialList.size(), 3u);
}

TEST_F(CreateInteraction, AMaskGroupHolderTakesTheNewShapeWhateverItIsMadeAs) {
    setMode(InteractionMode::CreateShapeSuperellipse);
    // M is selected, so its parent, the mask group, is the holder although NewGroup is asked for
    // below.
    select({{0, 1, 0}});
    apply(CreateShapeSuperellipseInteractionBeginEvent{.location = {40, 40, 0}, .createAs = CreateShapeAs::NewGroup});
    const Data::PageLayer* mask = layerAt({0, 1});
    // The new shape takes index 0 and M moves to index 1. The page count stays at 3, so no vector
    // group was made.
    ASSERT_EQ(mask->layerList.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<Data::PageSuperellipseShape>(mask->layerList[0]->content));
    EXPECT_EQ(page().layerList.size(), 3u);
    static_cast<void>(end());

    // The mask group itself selected: the new shape goes to its top.
    select({{0, 1}});
    apply(CreateShapeSuperellipseInteractionBeginEvent{.location = {40, 40, 0}, .createAs = CreateShapeAs::Exclude});
    ASSERT_EQ(layerAt({0, 1})->layerList.size(), 3u);
    // The holder decides the place only; the compositing still comes from createAs, here Exclude.
    EXPECT_EQ(layerAt({0, 1, 0})->compositing.alpha, TarvoCore::Enum::AlphaCompositing::XOR);
    static_cast<void>(end());

    // A shape outside the mask group selected too: placed by the other rules.
    select({{0, 1, 0}, {0, 2}});
    // Loose lies outside the mask group, so the group no longer takes the shape. The new vector
    // group lands at {0, 1}, where the mask group was, and the mask group moves to {0, 2} with its
    // three children unchanged.
    apply(CreateShapeSuperellipseInteractionBeginEvent{.location = {40, 40, 0}, .createAs = CreateShapeAs::NewGroup});
    EXPECT_EQ(page().layerList.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<Data::PageVectorGroup>(layerAt({0, 1})->content));
    EXPECT_EQ(layerAt({0, 2})->layerList.size(), 3u);
}

TEST_F(CreateInteraction, CancellingAShapeInANewGroupRemovesTheGroupAndItsMaterialAndRestoresTheSelection) {
    setMode(InteractionMode::CreateShapeRectangle);
    select({{0, 2}});
    // Keys are kept rather than paths, because the new group may shift the paths while it exists.
    const std::vector<Key> before = selectedKeys();
    apply(CreateShapeRectangleInteractionBeginEvent{.location = {100, 300, 0}, .createAs = CreateShapeAs::NewGroup});
    ASSERT_EQ(page().layerList.size(), 4u);
    ASSERT_EQ(controller->document.materialList.size(), 2u);
    // The drag makes sure that the cancel also has modifications to drop, not just the insertions.
    static_cast<void>(scale(150, 350));
    const ChangeList changes = cancel();
    // Nothing remains in the document, so nothing is reported: the list is empty rather than
    // holding insertions followed by removals.
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(controller->document.materialList.size(), 1u);
    ASSERT_EQ(page().layerList.size(), 3u);
    // The count alone would not show which layer was removed. The key proves that Holder is back
    // at the top.
    EXPECT_EQ(keyOf({0, 0}), original.pageList[0]->layerList[0]->key);
    EXPECT_EQ(selectedKeys(), before);
    EXPECT_FALSE(interactions->recordedInteraction.has_value());
    EXPECT_FALSE(mode()->create.has_value());
    EXPECT_FALSE(mode()->revert.has_value());
}

TEST_F(CreateInteraction, TwoBeginsThenACancelLeaveTheDocumentAsItWasAndThenAnEndListsBothLayers) {
    setMode(InteractionMode::CreateShapeRectangle);
    select({{0, 2}});
    const std::vector<Key> before = selectedKeys();
    // Both begins go out in one apply, so the second arrives while the first creation is still
    // open. Each adds a group and a material: 3 + 2 layers and 1 + 2 materials.
    apply(CreateShapeRectangleInteractionBeginEvent{.location = {100, 300, 0}, .createAs = CreateShapeAs::NewGroup},
          CreateShapeRectangleInteractionBeginEvent{.location = {300, 300, 0}, .createAs = CreateShapeAs::NewGroup});
    ASSERT_EQ(page().layerList.size(), 5u);
    ASSERT_EQ(controller->document.materialList.size(), 3u);
    // A single cancel takes back both creations, and the selection returns to what it was before
    // the first begin, not to what the first begin had selected.
    EXPECT_TRUE(cancel().empty());
    EXPECT_EQ(page().layerList.size(), 3u);
    EXPECT_EQ(controller->document.materialList.size(), 1u);
    EXPECT_EQ(selectedKeys(), before);

    // This time the begins are sent apart, so that the key of the first layer can be read before
    // the second begin puts its own in its place.
    apply(CreateShapeRectangleInteractionBeginEvent{.location = {100, 300, 0}, .createAs = CreateShapeAs::NewGroup});
    const Key first = mode()->create->layerKey;
    apply(CreateShapeRectangleInteractionBeginEvent{.location = {300, 300, 0}, .createAs = CreateShapeAs::NewGroup});
    const Key second = mode()->create->layerKey;
    EXPECT_NE(first, second);
    // One end closes both creations, and the first layer is kept although a second begin followed
    // it.
    const EndAnswer kept = end();
    ASSERT_EQ(page().layerList.size(), 5u);
    const std::vector<Key> inserted = insertedLayers(kept.changes);
    EXPECT_NE(std::find(inserted.begin(), inserted.end(), first), inserted.end());
    EXPECT_NE(std::find(inserted.begin(), inserted.end(), second), inserted.end());
    EXPECT_EQ(inserted.size(), 4u);   // both groups and both shapes
}

TEST_F(CreateInteraction, AClientEditThatRemovesTheNewLayerEndsTheCreationWithOneReport) {
    setMode(InteractionMode::CreateShapePolygon);
    apply(CreateShapePolygonInteractionBeginEvent{.location = {100, 300, 0}, .createAs = CreateShapeAs::NewGroup});
    ASSERT_EQ(page().layerList.size(), 4u);
    // This takes away the shape but not the group around it, so the creation is left holding a key
    // without a layer.
    apply(DeletePageLayersByKeyEvent{{keyOf({0, 0, 0})}});
    // Cleared here so that the check below counts only what is reported from the next event on.
    problems.clear();
    // The creation learns of the removal at its next event. This drag finds no layer, answers
    // zeros and stops the creation.
    const TransformScaleResponse zero = scale(150, 350);
    EXPECT_EQ(zero.scale, (Vector3{0, 0, 0}));
    EXPECT_EQ(zero.position, (Vector3{0, 0, 0}));
    EXPECT_EQ(problems, std::vector<std::string>{"Stopped a create interaction, because a client edit removed its layer."});
    // The group the creation added went too, with its material.
    EXPECT_EQ(page().layerList.size(), 3u);
    EXPECT_EQ(controller->document.materialList.size(), 1u);
    EXPECT_FALSE(mode()->create.has_value());
    // An end after the creation has stopped still gets its one answer, with an unchanged status
    // and no keys.
    const EndAnswer kept = end();
    EXPECT_EQ(kept.selection.status, SelectionStatus::Unchanged);
    EXPECT_TRUE(kept.selection.selectedKeys.empty());
    // The end adds no second report: the count is still the one from the drag.
    EXPECT_EQ(problems.size(), 1u);
}

TEST_F(CreateInteraction, ABeginInAnotherModeStartsNoRecordingAndAnEndOutsideOneAnswersAnEmptyList) {
    setMode(InteractionMode::MoveTool);
    // Neither the begin nor the step reaches a creation in the move tool mode, so the page keeps
    // its 3 layers and no recording is opened.
    apply(CreateShapeRectangleInteractionBeginEvent{.location = {100, 100, 0}, .createAs = CreateShapeAs::NewGroup},
          CreateInteractionModifyEvent{CreateModify::Increase});
    EXPECT_EQ(page().layerList.size(), 3u);
    EXPECT_FALSE(interactions->recordedInteraction.has_value());
    // The completion is still called once, as end() checks, so a client that waits for the answer
    // is not left hanging.
    const EndAnswer kept = end();
    EXPECT_EQ(kept.selection.status, SelectionStatus::Unchanged);
    EXPECT_TRUE(kept.changes.empty());
    EXPECT_TRUE(cancel().empty());

    // In a create mode, the begin of another create mode is not offered either.
    setMode(InteractionMode::CreateShapeStar);
    // Being in some create mode is not enough: a rectangle begin has no effect while the star mode
    // is set.
    apply(CreateShapeRectangleInteractionBeginEvent{.location = {100, 100, 0}, .createAs = CreateShapeAs::NewGroup});
    EXPECT_EQ(page().layerList.size(), 3u);
    EXPECT_FALSE(interactions->recordedInteraction.has_value());
}

} // namespace
