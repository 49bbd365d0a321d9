/*
 * Gives the creation tests one known document and short calls that each send an event and hand
 * back its answer. SetUp loads the document and shows its page, after which a test sets a mode,
 * sends a begin event, drags or steps the new layer through scale() and modify(), and closes with
 * end() or cancel(). These calls and the readers work on the controller and interactions that come
 * from the base fixture, so each event changes what the next reader sees. Paths are positions
 * counted from the top and shift when a layer goes in above them, while keys stay with their
 * layer.
 */
#pragma once
// The creation tests' fixture: the update visitor over a real document
// controller and interaction controller on the software GPU, with a view
// whose view and document points coincide and snapping off. One shown page
// of 512 x 512 holds, from the top:
//   [0, 0] "Holder", a vector group with its own material, holding the
//          rectangles "A" (at (16, 16), 32 x 32) and "B" (at (64, 16));
//   [0, 1] "Mask", a mask group holding the rectangle "M" (at (16, 96));
//   [0, 2] "Loose", a rectangle at (200, 200), 40 x 40.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/interaction/CreateInteraction.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include "UpdateEventVisitorFixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Canvas::Events::Testing {

using Create = Interaction::Base::CreateInteraction<Backend>;
using Matrix = Foundation::Math::Matrix::matrix<double, 4, 4>;

// The side goes into the scale and the position into the translate, so a 32 x 32 rectangle has a
// scale of 32 on x and y.
[[nodiscard]] inline Data::PageLayer rectangleAt(std::string name, double x, double y, double side) {
    Data::PageLayer shape = layerNamed(std::move(name), Data::PageRectangleShape{});
    shape.transform.translate.x = Data::makeExpression(x);
    shape.transform.translate.y = Data::makeExpression(y);
    shape.transform.scale.x = Data::makeExpression(side);
    shape.transform.scale.y = Data::makeExpression(side);
    return shape;
}

class CreateEventsTest : public UpdateEventVisitorTest {
protected:
    void SetUp() override {
        UpdateEventVisitorTest::SetUp();
        interactions->setViewController(view);
        controller->settingsController = settings;
        Data::Document document;
        document.size = {512.0, 512.0};
        Data::Material& material = document.materialList.append();
        material.layerList.append().content = Data::MaterialColorGenerator{};
        Data::Page& page = document.pageList.append();
        // The group refers to its material by key, so the material has to be appended, and its key
        // read, before the group is built.
        Data::PageLayer holder = layerNamed("Holder", Data::PageVectorGroup{.materialKey = material.key});
        holder.layerList.append(rectangleAt("A", 16, 16, 32));
        holder.layerList.append(rectangleAt("B", 64, 16, 32));
        // The children are appended before the group is moved into the page, because holder is
        // moved from here. The order of the appends sets the paths: Holder, Mask and Loose become
        // 0, 1 and 2.
        page.layerList.append(std::move(holder));
        Data::PageLayer mask = layerNamed("Mask", Data::PageMaskGroup{});
        mask.layerList.append(rectangleAt("M", 16, 96, 32));
        page.layerList.append(std::move(mask));
        page.layerList.append(rectangleAt("Loose", 200, 200, 40));
        // The copy has to be taken before the next line moves the document away. It holds the same
        // keys, so a test can tell whether a layer is the one it started with.
        original = document;
        load(std::move(document));
        apply(ShowPagesEvent{IndexPathList{IndexPath{0}}});
        // With any of these on, a dragged point near an edge, the centre or another box could be
        // pulled aside, and exact sizes such as 30 for a drag from x 50 to x 80 would no longer
        // hold.
        snapping->snapToCanvasEdges = false;
        snapping->snapToCanvasCenter = false;
        snapping->snapToPathPoints = false;
        snapping->snapToGuides = false;
        snapping->snapToBoundingBoxes = false;
    }

    void setMode(Interaction::InteractionMode mode) { apply(InteractionModeEvent{mode}); }

    // The result may be null when the interaction at hand is not a create one, so dereference it
    // only after a create mode has been set.
    [[nodiscard]] Create* mode() { return Interactions::get_as<Create>(&interactions->interaction); }

    [[nodiscard]] const Data::Page& page() const { return *controller->document.pageList[0]; }
    // The pointer leads into the live document and the path names a place, not a layer: after an
    // insertion above it, the same path gives another layer.
    [[nodiscard]] const Data::PageLayer* layerAt(const IndexPath& path) const {
        return controller->document.pageLayerAt(path);
    }
    // A path without a layer gives an empty key, so two missing layers would compare equal.
    [[nodiscard]] Key keyOf(const IndexPath& path) const {
        const Data::PageLayer* layer = layerAt(path);
        return layer != nullptr ? layer->key : Key{};
    }
    [[nodiscard]] Matrix modelAt(const IndexPath& path) const {
        const auto* node = Interaction::nodeAt(*controller, path);
        EXPECT_NE(node, nullptr);
        // EXPECT_NE does not stop the test, so a missing node still needs a matrix to return.
        return node != nullptr ? Matrix(node->modelMatrix) : Matrix{};
    }
    [[nodiscard]] double value(const Data::ExpressionVariant& expression) const {
        return solvers->expressionSolver(expression);
    }

    void select(const std::vector<IndexPath>& paths) {
        Keys keys;
        for (const IndexPath& path : paths) {
            // The paths are turned into keys before the event is sent, so they must be right for
            // the document as it stands now.
            keys.push_back(keyOf(path));
        }
        apply(SelectEvent{keys});
    }
    [[nodiscard]] std::vector<Key> selectedKeys() const { return interactions->selectionTracker->state.selectedKeys; }

    // The location is the point dragged to, not a factor: a layer begun at x 50 and scaled to x 80
    // gets a scale of 30. The answer is captured by reference, so the completion has to run before
    // apply returns.
    TransformScaleResponse scale(double x, double y, TransformFlags flags = {}) {
        TransformScaleResponse answer{};
        apply(TransformInteractionScaleEvent{.location = {x, y, 0},
                                             .flags = TransformDragFlags::of(flags),
                                             .completion = [&](const TransformScaleResponse& r) { answer = r; }});
        return answer;
    }
    TransformTranslateResponse translate(double x, double y) {
        TransformTranslateResponse answer{};
        apply(TransformInteractionTranslateEvent{
            .location = {x, y, 0}, .flags = {}, .completion = [&](const TransformTranslateResponse& r) { answer = r; }});
        return answer;
    }
    void modify(CreateModify kind) { apply(CreateInteractionModifyEvent{kind}); }

    struct EndAnswer {
        SelectionInfoResponse selection;
        ChangeList changes;
        int calls = 0;
    };
    EndAnswer end() {
        EndAnswer answer;
        apply(CreateInteractionEndEvent{.completion = [&](const SelectionInfoResponse& s, const ChangeList& c) {
            answer.selection = s;
            answer.changes = c;
            ++answer.calls;
        }});
        // One answer is required even when nothing is being made, since tests also call this
        // outside a create mode.
        EXPECT_EQ(answer.calls, 1);
        return answer;
    }
    ChangeList cancel() {
        ChangeList changes;
        int calls = 0;
        apply(CreateInteractionCancelEvent{.completion = [&](const ChangeList& c) {
            changes = c;
            ++calls;
        }});
        EXPECT_EQ(calls, 1);
        return changes;
    }

    // The inserted page layers a change list reports, by key.
    [[nodiscard]] static std::vector<Key> insertedLayers(const ChangeList& changes) {
        std::vector<Key> keys;
        for (const auto& change : changes) {
            // Modifications and material changes are passed over and the order of the list is
            // kept, so a test can expect a group ahead of the shape inside it.
            if (const auto* layer = std::get_if<Interaction::Support::PageLayerChange>(&change);
                layer != nullptr && layer->action == Message::ChangeAction::Insert) {
                keys.push_back(layer->key);
            }
        }
        return keys;
    }

    // Built with the fixture object, hence ready when SetUp hands it to the interactions. Tests
    // also read the guide colour from it.
    std::shared_ptr<View::ViewController<Backend>> view = std::make_shared<View::ViewController<Backend>>();
    Data::Document original{};
};

} // namespace TarvoCore::Graphics::Canvas::Events::Testing
