// The handle drags through the transform events over a real document
// controller and interaction controller on the software GPU, with a view
// whose view and document points coincide, in the move tool: a page of two
// vector groups, Square (a rectangle at (16, 16) 32 x 32, drawn with its own
// material) and Dot (a rectangle at (80, 24) 16 x 16). Snapping is off but
// where a test turns it on. Frames are row-vector matrices: rows 0 and 1
// the axes, row 3 the origin.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/graphics/interaction/TransformInteraction.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include "UpdateEventVisitorFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;
using namespace TarvoCore::Graphics::Canvas::Events::Testing;
namespace Data = TarvoCore::Data;
namespace Graphics = TarvoCore::Graphics;
namespace Support = Graphics::Interaction::Support;
using Graphics::Interaction::InteractionMode;
using Support::SelectionHandle;
using Point = TarvoCore::Foundation::Math::Vector::vec<double, 2>;
using Matrix = TarvoCore::Foundation::Math::Matrix::matrix<double, 4, 4>;
using Mode = Graphics::Interaction::Base::TransformInteraction<Backend>;

// Absolute, not relative. It suits frame values of a few hundred at most; the handle tests write
// the same 1e-9 out as a literal.
constexpr double tolerance = 1e-9;

// The position and size go on the inner shape, while the group keeps its default transform. The
// group's model matrix therefore starts as the identity, and a test can read a drag's whole effect
// straight from it: a Square dragged by 10 has modelAt({0, 0})(3, 0) == 10, not 26.
[[nodiscard]] Data::PageLayer holderOf(std::string name, double x, double y, double side, Key material = {}) {
    Data::PageLayer shape = layerNamed(name + " Shape", Data::PageRectangleShape{});
    shape.transform.translate.x = Data::makeExpression(x);
    shape.transform.translate.y = Data::makeExpression(y);
    shape.transform.scale.x = Data::makeExpression(side);
    shape.transform.scale.y = Data::makeExpression(side);
    // The name is moved only here, after the shape's name was built from it above.
    Data::PageLayer holder = layerNamed(std::move(name), Data::PageVectorGroup{.materialKey = material});
    holder.layerList.append(std::move(shape));
    return holder;
}

// An axis-aligned frame: origin (x, y), axes (width, 0) and (0, height).
struct Frame {
    double x, y, width, height;
};

// The zero checks on m(0, 1) and m(1, 0) make a rotated or sheared frame fail even where its
// origin and diagonal match. The z and w columns are not compared.
void expectFrame(const Matrix& m, const Frame& f) {
    EXPECT_NEAR(m(3, 0), f.x, tolerance);
    EXPECT_NEAR(m(3, 1), f.y, tolerance);
    EXPECT_NEAR(m(0, 0), f.width, tolerance);
    EXPECT_NEAR(m(1, 1), f.height, tolerance);
    EXPECT_NEAR(m(0, 1), 0.0, tolerance);
    EXPECT_NEAR(m(1, 0), 0.0, tolerance);
}

class TransformDragFixture : public UpdateEventVisitorTest {
protected:
    // The order matters: the view is attached before a document is loaded, the page is shown
    // before a test selects on it, and the signal handler is connected last so that layerSignals
    // holds nothing from the setup itself.
    void SetUp() override {
        UpdateEventVisitorTest::SetUp();
        interactions->setViewController(view);
        Data::Document document;
        document.size = {128.0, 64.0};
        Data::Material& material = document.materialList.append();
        material.layerList.append().content = Data::MaterialColorGenerator{};
        materialKey = material.key;
        Data::Page& page = document.pageList.append();
        page.layerList.append(holderOf("Square", 16, 16, 32, materialKey));
        page.layerList.append(holderOf("Dot", 80, 24, 16));
        // The paths follow the order of the appends: Square is {0, 0} and Dot is {0, 1} until a
        // test inserts or duplicates layers.
        square = page.layerList[0]->key;
        dot = page.layerList[1]->key;
        // Copied before the move into load(). The copy keeps the layers' keys, so square, dot and
        // materialKey still name the right items after reset().
        original = document;
        load(std::move(document));
        apply(ShowPagesEvent{IndexPathList{IndexPath{0}}}, InteractionModeEvent{InteractionMode::MoveTool});
        setSnapping(false);
        connections.emplace_back(bus->pageLayerChanged.connect(
            [this](Key key, const IndexPath& path, Graphics::Message::ChangeAction action) {
                layerSignals.push_back({key, path, action});
            }));
    }

    // The document as it began, shown, and the Square selected again.
    void reset() {
        // Loads a fresh copy so that original survives for the next reset. The tool, the handle
        // visibility and the settings are not set back here, nor is layerSignals cleared.
        load(Data::Document(original));
        apply(ShowPagesEvent{IndexPathList{IndexPath{0}}});
        selectSquare();
    }

    // Switches the five snapping sources together. It leaves snapping->dirty alone, so a test that
    // enables a source afterwards sets that flag itself.
    void setSnapping(bool on) {
        snapping->snapToCanvasEdges = on;
        snapping->snapToCanvasCenter = on;
        snapping->snapToPathPoints = on;
        snapping->snapToGuides = on;
        snapping->snapToBoundingBoxes = on;
    }

    // Looks the mode up at each call rather than caching it, because an InteractionModeEvent can
    // change what the interaction holds in the middle of a test.
    [[nodiscard]] Mode& mode() {
        Mode* transform = Interactions::get_as<Mode>(&interactions->interaction);
        EXPECT_NE(transform, nullptr);
        return *transform;
    }
    [[nodiscard]] Matrix frame() { return mode().selectionMatrix(); }
    // The model matrix of the page layer's node.
    [[nodiscard]] Matrix modelAt(const IndexPath& path) {
        // A path without a node records a failure and yields a default matrix, so the test goes on
        // to its other expectations.
        const auto* node = Graphics::Interaction::nodeAt(*controller, path);
        EXPECT_NE(node, nullptr);
        return node != nullptr ? node->modelMatrix : Matrix{};
    }

    // Selects by a click at (32, 32), the middle of the Square, so the selection passes through
    // the same event route as a user's. The ASSERTs end only this helper, not the test that called
    // it.
    void selectSquare() {
        std::vector<SelectionInfoResponse> answers;
        apply(SelectAtEvent{.location = {32, 32, 0}, .completion = [&](const auto& r) { answers.push_back(r); }});
        ASSERT_EQ(answers.size(), 1u);
        ASSERT_EQ(answers.front().selectedKeys, std::vector<Key>{square});
    }

    // Sends one event and hands back what its completion received. The completion captures a local
    // by reference, so it has to run before apply() returns; the count right after catches an
    // event that answers never or twice. With no answer, a default Response is returned, which
    // looks like the zeros of an idle mode, but the failure is already recorded.
    template <typename Response, typename Event>
    [[nodiscard]] Response answerOf(Event event) {
        std::vector<Response> answers;
        event.completion = [&](const Response& response) { answers.push_back(response); };
        apply(std::move(event));
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? Response{} : answers.front();
    }

    // The location becomes the reference for the steps that follow: they pass absolute pointer
    // positions, not distances from the previous step. After begin(32, 32), translate(42, 32)
    // followed by translate(52, 32) moves the layer by 20 in all, not by 30.
    void begin(double x, double y, TransformFlags flags = {}) {
        apply(TransformInteractionBeginEvent{.location = {x, y, 0}, .flags = TransformDragFlags::of(flags)});
    }
    TransformScaleResponse scale(double x, double y, TransformFlags flags = {}) {
        return answerOf<TransformScaleResponse>(
            TransformInteractionScaleEvent{.location = {x, y, 0}, .flags = TransformDragFlags::of(flags)});
    }
    // The angle comes back in degrees, while settings->transformShearAngleStep is in radians;
    // rotate() and its step setting differ in the same way.
    double shear(double x, double y, TransformFlags flags = {}) {
        return answerOf<TransformShearResponse>(
                   TransformInteractionShearEvent{.location = {x, y, 0}, .flags = TransformDragFlags::of(flags)})
            .angle;
    }
    double rotate(double x, double y, TransformFlags flags = {}) {
        return answerOf<TransformRotateResponse>(
                   TransformInteractionRotateEvent{.location = {x, y, 0}, .flags = TransformDragFlags::of(flags)})
            .angle;
    }
    // Unlike the other steps, this event takes the TransformFlags directly, without
    // TransformDragFlags::of.
    TransformTranslateResponse translate(double x, double y, TransformFlags flags = {}) {
        return answerOf<TransformTranslateResponse>(
            TransformInteractionTranslateEvent{.location = {x, y, 0}, .flags = flags});
    }
    // calls counts the completions, so end() can tell a missing answer from one that reports no
    // changes.
    struct EndAnswer {
        SelectionInfoResponse selection;
        ChangeList changes;
        int calls = 0;
    };
    EndAnswer end() {
        EndAnswer answer;
        apply(TransformInteractionEndEvent{.completion = [&](const SelectionInfoResponse& s, const ChangeList& c) {
            answer.selection = s;
            answer.changes = c;
            ++answer.calls;
        }});
        EXPECT_EQ(answer.calls, 1);
        return answer;
    }

    // The centre of a handle's zone, after the hover that arms the shear and
    // rotate zones of its corner.
    [[nodiscard]] Point armedHandle(SelectionHandle handle) {
        const auto* zone = interactions->selectionTracker->state.geometry.zone(handle);
        EXPECT_NE(zone, nullptr);
        if (zone == nullptr) {
            return {};
        }
        const Matrix& z = zone->matrix;
        // A zone's matrix maps the unit square, so its centre is the origin in row 3 plus half of
        // each axis row.
        const Point centre{0.5 * (z(0, 0) + z(1, 0)) + z(3, 0), 0.5 * (z(0, 1) + z(1, 1)) + z(3, 1)};
        static_cast<void>(answerOf<HoverInfoResponse>(HoverInfoEvent{.location = {centre[0], centre[1], 0}}));
        // Zones can lie close together, so this confirms that a hit at the centre resolves to the
        // wanted handle. Otherwise a later begin() there would grab something else and the test
        // would measure the wrong drag.
        EXPECT_EQ(interactions->selectionTracker->state.geometry.contactAt(centre).handle, handle);
        return centre;
    }

    // One pageLayerChanged signal. The path is copied as it was when the signal came, since later
    // inserts and removals shift the indexes.
    struct LayerSignal {
        Key key;
        IndexPath path;
        Graphics::Message::ChangeAction action;
    };
    std::shared_ptr<Graphics::View::ViewController<Backend>> view =
        std::make_shared<Graphics::View::ViewController<Backend>>();
    Data::Document original{};
    Key square{}, dot{}, materialKey{};
    // Grows from the end of SetUp onwards. A test that cares only about a later phase clears it
    // first.
    std::vector<LayerSignal> layerSignals;
};

class TransformDrags : public TransformDragFixture {};
class TranslateDrag : public TransformDragFixture {};
class TransformDragEvents : public TransformDragFixture {};

// ---- Scale, shear, rotate -------------------------------------------------------------------

TEST_F(TransformDrags, CornerScaleStepsFollowThePointerAboutTheAnchorOrTheCentre) {
    // Grabbed 2 units beyond corner (1, 1), so the pointer 2 units beyond
    // unit (2, 3) of the frame, at (80, 112) + (2, 2), drags that corner there.
    struct Case {
        // The pointer is where the drag goes, expected is the resulting frame, and scale is the
        // ratio to the 32 x 32 start. Centred, the corner at (80, 112) is 48 and 80 from the
        // centre (32, 32), giving 96 x 160 and ratios 3 and 5. Constrained with x dominant, the
        // corner at (80, 64) asks for ratios 2 and 1.5, and the larger one serves both axes.
        const char* name;
        TransformFlags flags;
        Point pointer;
        Frame expected;
        Point scale;
    } const cases[] = {
        {"free", {}, {82, 114}, {16, 16, 64, 96}, {2, 3}},
        {"centred", {.shouldCenterItems = true}, {82, 114}, {-16, -48, 96, 160}, {3, 5}},
        {"constrained, x dominant", {.shouldConstrainItems = true}, {82, 66}, {16, 16, 64, 64}, {2, 2}},
        {"constrained, y dominant", {.shouldConstrainItems = true}, {66, 82}, {16, 16, 64, 64}, {2, 2}},
        {"constrained, equal: x", {.shouldConstrainItems = true}, {82, 82}, {16, 16, 64, 64}, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the 32 x 32 Square, since the previous case left it scaled.
        reset();
        // (50, 50) lies outside the frame but still within reach of corner (48, 48). If the handle
        // zones shrank, the cases below would no longer test a corner drag, hence the ASSERT.
        ASSERT_EQ(interactions->selectionTracker->state.geometry.contactAt({50, 50}).handle, SelectionHandle::Corner2);
        begin(50, 50, c.flags);
        const TransformScaleResponse response = scale(c.pointer[0], c.pointer[1], c.flags);
        expectFrame(frame(), c.expected);
        // The answered scale is the new size of the frame, not a ratio: 64 for the free case,
        // where the group's matrix holds 2.
        EXPECT_NEAR(response.scale[0], c.expected.width, tolerance);
        EXPECT_NEAR(response.scale[1], c.expected.height, tolerance);
        EXPECT_NEAR(response.position[0], c.expected.x, tolerance);
        EXPECT_NEAR(response.position[1], c.expected.y, tolerance);
        // The group's model matrix is the scale about the fixed point.
        const Matrix group = modelAt({0, 0});
        EXPECT_NEAR(group(0, 0), c.scale[0], tolerance);
        EXPECT_NEAR(group(1, 1), c.scale[1], tolerance);
        static_cast<void>(end());
    }
}

// Covers two uses of the frame contact: on an ordinary layer a scale moves the top edge, and on a
// line guide it is refused without leaving a change.
TEST_F(TransformDrags, TheFrameActsAsTheTopEdgeAndALineFrameDoesNotScale) {
    selectSquare();
    // Grabbed at the centre: offset (-0.5, -0.5) in frame units, so the
    // pointer at (32, 16) drags the edge y = 0 to y = 0 - 16... about y = 48.
    begin(32, 32);
    ASSERT_TRUE(mode().transform);
    EXPECT_EQ(mode().transform->contact.handle, SelectionHandle::Frame);
    static_cast<void>(scale(32, 16));
    // The pointer went up by 16, so the top edge goes from 16 to 0 while the bottom stays at 48,
    // and the height grows from 32 to 48.
    expectFrame(frame(), {16, 0, 32, 48});
    static_cast<void>(end());

    Data::PageLayer guide = layerNamed("Guide", Data::PageLineGuide{});
    guide.transform.translate.x = Data::makeExpression(0.0);
    guide.transform.translate.y = Data::makeExpression(56.0);
    // The key is read before the layer is moved into the event below.
    const Key guideKey = guide.key;
    // Index 2 puts the guide behind Square and Dot, which gives the path {0, 2} selected next.
    apply(InsertPageLayerIntoParentEvent{
        .layer = Boxed<Data::PageLayer>(std::move(guide)), .key = controller->document.pageList[0]->key, .index = 2});
    interactions->selectionTracker->select(IndexPathList{{0, 2}});
    ASSERT_EQ(interactions->selectionTracker->state.selectedKeys, std::vector<Key>{guideKey});
    ASSERT_EQ(interactions->selectionTracker->state.geometry.constraint, Support::SelectionConstraint::LineGuide);
    const Matrix before = frame();
    // The grab point is worked out from the frame, so the test does not depend on how long the
    // guide's frame is.
    const Point centre{0.5 * (before(0, 0) + before(1, 0)) + before(3, 0),
                       0.5 * (before(0, 1) + before(1, 1)) + before(3, 1)};
    begin(centre[0], centre[1]);
    ASSERT_TRUE(mode().transform);
    const TransformScaleResponse response = scale(centre[0] + 40, centre[1] + 30);
    // Exact equality on purpose: a refused scale must leave the matrix untouched, not merely
    // close, although the pointer moved by (40, 30).
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(response.position[1], before(3, 1));
    const EndAnswer answer = end();
    EXPECT_TRUE(answer.changes.empty());
}

// Steps are measured from the begin point, so the offsets in the loop are independent of one
// another and may change sign freely.
TEST_F(TransformDrags, ConstrainedShearMovesInWholeStepsAndStopsAt75Degrees) {
    // The handles are shown before the selection is made and hovered; without a shear zone,
    // armedHandle() would find nothing to grab.
    apply(ShowSelectionHandlesEvent{.showCornerHandles = true, .showShearHandles = true, .opacity = 1.0});
    settings->transformShearAngleStep = 0.2617993877991494;  // 15°
    selectSquare();
    const Point handle = armedHandle(SelectionHandle::Shear0);
    begin(handle[0], handle[1], {.shouldConstrainItems = true});
    ASSERT_TRUE(mode().transform);
    // The small offsets stay in the ordinary range, while 4000 either way pushes past the limit of
    // 75 degrees, which is five steps of 15.
    for (const double dy : {5.0, 13.0, 21.0, -9.0, 4000.0, -4000.0}) {
        SCOPED_TRACE(dy);
        const double angle = shear(handle[0], handle[1] + dy, {.shouldConstrainItems = true});
        EXPECT_NEAR(angle / 15.0, std::round(angle / 15.0), 1e-9);
        EXPECT_LE(std::abs(angle), 75.0 + 1e-9);
        const Matrix m = frame();
        // The tangent of a shear angle grows without bound towards 90 degrees, so an angle that
        // escaped the limit could ruin the whole matrix.
        for (const double v : m.elements) {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
    // The loop bounds only the size of the angle. This pins down the sign too: dragging this
    // handle towards larger y gives a negative angle, and the limit itself is reached.
    EXPECT_NEAR(shear(handle[0], handle[1] + 4000.0, {.shouldConstrainItems = true}), -75.0, 1e-9);
    static_cast<void>(end());
}

// Each answer carries the angle that held before its step, while the frame already shows the new
// one. The pointer at 50 degrees turns the frame to 45 and answers 0; at 100 degrees it turns to
// 90 and answers 45; repeating the same position answers 90.
TEST_F(TransformDrags, ConstrainedRotateTurnsInStepsAndAnswersOneStepBehind) {
    apply(ShowSelectionHandlesEvent{.showCornerHandles = true, .showRotateHandles = true, .opacity = 1.0});
    settings->transformRotateAngleStep = std::numbers::pi / 4.0;
    selectSquare();
    const Point handle = armedHandle(SelectionHandle::Rotate2);
    const TransformFlags constrained{.shouldConstrainItems = true};
    begin(handle[0], handle[1], constrained);
    ASSERT_TRUE(mode().transform);
    // About the centre (32, 32): the pointer 50°, then 100° round from the grab.
    const Point r0 = handle - Point{32, 32};
    // Turns the grab point about the centre at a constant radius, so only the angle differs
    // between steps.
    const auto turned = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180.0;
        return Point{32 + std::cos(a) * r0[0] - std::sin(a) * r0[1], 32 + std::sin(a) * r0[0] + std::cos(a) * r0[1]};
    };
    // Reads the turn from the frame's x axis. The callers compare absolute values and so do not
    // depend on the direction of rotation.
    const auto frameTurn = [&] {
        const Matrix m = frame();
        return std::atan2(m(0, 1), m(0, 0)) * 180.0 / std::numbers::pi;
    };
    const Point first = turned(50.0);
    EXPECT_NEAR(rotate(first[0], first[1], constrained), 0.0, tolerance);
    EXPECT_NEAR(std::abs(frameTurn()), 45.0, 1e-9);
    const Point second = turned(100.0);
    EXPECT_NEAR(std::abs(rotate(second[0], second[1], constrained)), 45.0, 1e-9);
    EXPECT_NEAR(std::abs(frameTurn()), 90.0, 1e-9);
    EXPECT_NEAR(std::abs(rotate(second[0], second[1], constrained)), 90.0, 1e-9);
    // The centre stays.
    const Matrix m = frame();
    // A rotation that also shifted the frame would pass the angle checks above, so the midpoint is
    // checked separately.
    EXPECT_NEAR(0.5 * (m(0, 0) + m(1, 0)) + m(3, 0), 32.0, 1e-9);
    EXPECT_NEAR(0.5 * (m(0, 1) + m(1, 1)) + m(3, 1), 32.0, 1e-9);
    static_cast<void>(end());
}

// A begin that hits nothing leaves the mode without a transform, yet the later events must still
// answer once each, with default values.
TEST_F(TransformDrags, ABeginOnEmptySpaceAnswersZerosAndOnlyClearsTheSnapping) {
    selectSquare();
    // On the page but clear of both layers: Square ends at x = 48 and Dot at x = 96.
    begin(120, 60);
    EXPECT_FALSE(mode().transform);
    // The snapping state is set up even though no transform began, which is why the end still has
    // something to clear.
    EXPECT_TRUE(snapping->translateSnap);
    EXPECT_FALSE(snapping->translateSnap->anchorOnly);
    const TransformScaleResponse scaled = scale(100, 50);
    EXPECT_EQ(scaled.scale, (Vector3{}));
    EXPECT_EQ(scaled.position, (Vector3{}));
    EXPECT_EQ(shear(100, 50), 0.0);
    EXPECT_EQ(rotate(100, 50), 0.0);
    const TransformTranslateResponse moved = translate(100, 50);
    EXPECT_EQ(moved.position, (Vector3{}));
    EXPECT_EQ(moved.size, (Vector3{}));
    expectFrame(frame(), {16, 16, 32, 32});
    const EndAnswer answer = end();
    EXPECT_TRUE(answer.changes.empty());
    EXPECT_EQ(answer.selection.status, Support::SelectionStatus::Unchanged);
    EXPECT_FALSE(snapping->translateSnap);
    EXPECT_FALSE(snapping->velocityState);
    // Nothing at all was signalled since SetUp, so neither the selection nor the idle steps count
    // as a layer change.
    EXPECT_TRUE(layerSignals.empty());
}

// The pointer stays where the drag began, so the steps amount to no movement and no turn. Touching
// a layer anyway would make the end report a change that never happened.
TEST_F(TransformDrags, StepsThatChangeNothingLeaveNothingToReshapeOrSignal) {
    selectSquare();
    begin(32, 32);
    static_cast<void>(translate(32, 32));
    static_cast<void>(rotate(32, 32));
    ASSERT_TRUE(mode().transform);
    // layerKeys gathers the layers a step really altered; being in the selection is not enough.
    EXPECT_TRUE(mode().transform->layerKeys.empty());
    const EndAnswer answer = end();
    EXPECT_TRUE(answer.changes.empty());
    EXPECT_EQ(answer.selection.status, Support::SelectionStatus::Unchanged);
    EXPECT_TRUE(layerSignals.empty());
    EXPECT_FALSE(mode().transform);
}

// Drives the transform by matrices instead of a pointer. Without a selection, the three calls must
// pass harmlessly and create no transform.
TEST_F(TransformDrags, ThePointerLessTransformAppliesPerLayerDeltasAndReshapesTheFrameAtItsEnd) {
    mode().beginTransform();
    EXPECT_FALSE(mode().transform);
    mode().updateDeltaTransforms(Matrix::identity());
    mode().endTransform();

    selectSquare();
    mode().beginTransform();
    ASSERT_TRUE(mode().transform);
    EXPECT_EQ(mode().transform->contact.handle, SelectionHandle::None);
    Matrix shift = Matrix::identity();
    shift(3, 0) = 5.0;
    // Dot is given the identity, which counts as no change: only Square's key may turn up in
    // layerKeys below.
    mode().updateDeltaTransforms(std::vector<std::pair<IndexPath, Matrix>>{{IndexPath{0, 0}, shift},
                                                                          {IndexPath{0, 1}, Matrix::identity()}});
    EXPECT_NEAR(modelAt({0, 0})(3, 0), 5.0, tolerance);
    EXPECT_NEAR(modelAt({0, 1})(3, 0), 0.0, tolerance);
    EXPECT_TRUE(mode().transform->reshapeSelectionAtEnd);
    EXPECT_EQ(mode().transform->layerKeys, (std::unordered_set<Key>{square}));
    mode().endTransform();
    EXPECT_FALSE(mode().transform);
    // Checked after endTransform(), because the frame is reshaped at the end; its origin moves
    // from 16 to 21 with the shift of 5.
    expectFrame(frame(), {21, 16, 32, 32});
}

// ---- Translate ---------------------------------------------------------------------------------

TEST_F(TranslateDrag, TheConstrainedAxisIsChosenOnceFromTheOffsetToTheStart) {
    selectSquare();
    const TransformFlags constrained{.shouldConstrainItems = true};
    begin(32, 32);
    // The offset from the begin is (5, 3). x is larger, so the drag locks to x: hint 0, origin x
    // 16 + 5 = 21, and y stays at 16.
    TransformTranslateResponse moved = translate(37, 35, constrained);
    EXPECT_EQ(moved.hint, 0);
    EXPECT_NEAR(moved.position[0], 21.0, tolerance);
    EXPECT_NEAR(moved.position[1], 16.0, tolerance);
    // The offset is now (2, 40). y dominates, but the axis chosen earlier holds while the flag
    // stays pressed, so only x moves, to 18.
    moved = translate(34, 72, constrained);
    expectFrame(frame(), {18, 16, 32, 32});
    EXPECT_NEAR(moved.size[0], 32.0, tolerance);
    // Released, both axes are free; pressed again, the axis is chosen anew.
    static_cast<void>(translate(34, 72));
    expectFrame(frame(), {18, 56, 32, 32});
    // With the flag pressed again, the offset (1, 40) picks y. x falls back to its value at the
    // begin, 16, rather than keeping the 18 of the free step.
    static_cast<void>(translate(33, 72, constrained));
    expectFrame(frame(), {16, 56, 32, 32});
    static_cast<void>(end());

    // Equal distances lock x.
    begin(32, 72);
    static_cast<void>(translate(39, 79, constrained));
    expectFrame(frame(), {23, 56, 32, 32});
    const EndAnswer answer = end();
    EXPECT_EQ(answer.selection.status, Support::SelectionStatus::Changed);
    ASSERT_EQ(answer.changes.size(), 1u);
    const Matrix group = modelAt({0, 0});
    // The group's matrix adds up both drags: 7 in x from the second and 40 in y from the first.
    EXPECT_NEAR(group(3, 0), 7.0, tolerance);
    EXPECT_NEAR(group(3, 1), 40.0, tolerance);
}

// The line's own restriction takes precedence over the constrain flag. The offset (10, -7) would
// lock an ordinary layer to x, but a horizontal line has to ignore x and move by -7 in y.
TEST_F(TranslateDrag, AHorizontalLineFrameMovesOnlyAcrossItsLine) {
    Data::PageLayer guide = layerNamed("Guide", Data::PageLineGuide{});
    guide.transform.translate.y = Data::makeExpression(56.0);
    apply(InsertPageLayerIntoParentEvent{
        .layer = Boxed<Data::PageLayer>(std::move(guide)), .key = controller->document.pageList[0]->key, .index = 2});
    // Selected by path, so the test does not rely on a click hitting the line.
    interactions->selectionTracker->select(IndexPathList{{0, 2}});
    ASSERT_EQ(interactions->selectionTracker->state.geometry.constraint, Support::SelectionConstraint::LineGuide);
    const Matrix before = frame();
    ASSERT_NEAR(before(0, 1), 0.0, tolerance);  // horizontal
    const Point centre{0.5 * (before(0, 0) + before(1, 0)) + before(3, 0),
                       0.5 * (before(0, 1) + before(1, 1)) + before(3, 1)};
    begin(centre[0], centre[1], {.shouldConstrainItems = true});
    ASSERT_TRUE(mode().transform);
    static_cast<void>(translate(centre[0] + 10, centre[1] - 7, {.shouldConstrainItems = true}));
    const Matrix after = frame();
    EXPECT_NEAR(after(3, 0), before(3, 0), tolerance);
    EXPECT_NEAR(after(3, 1), before(3, 1) - 7.0, tolerance);
    static_cast<void>(end());
}

TEST_F(TranslateDrag, DuplicatesComeAndGoWithTheFlagDuringOneDrag) {
    selectSquare();
    // The baseline count, used to see that the duplicate's material is added and later removed
    // again.
    const std::size_t materials = controller->document.materialList.size();
    begin(32, 32);
    static_cast<void>(translate(42, 32));
    EXPECT_NEAR(modelAt({0, 0})(3, 0), 10.0, tolerance);

    // Pressed: the source goes back, its duplicate stays under the pointer
    // with a material of its own, and becomes the selection.
    static_cast<void>(translate(42, 32, {.shouldDuplicateItems = true}));
    // A reference, not a copy, so the checks after the flag is released read the list as it is by
    // then.
    const auto& layers = controller->document.pageList[0]->layerList;
    ASSERT_EQ(layers.size(), 3u);
    const Key duplicate = layers[0]->key;
    EXPECT_NE(duplicate, square);
    // The copy needs fresh keys all the way down. Were the inner shapes to share a key, a lookup
    // by key could reach the wrong one.
    EXPECT_NE(layers[0]->layerList[0]->key, layers[1]->layerList[0]->key);
    EXPECT_EQ(layers[1]->key, square);
    EXPECT_NEAR(modelAt({0, 0})(3, 0), 10.0, tolerance);
    EXPECT_NEAR(modelAt({0, 1})(3, 0), 0.0, tolerance);
    EXPECT_EQ(controller->document.materialList.size(), materials + 1);
    const auto* copy = std::get_if<Data::PageVectorGroup>(&layers[0]->content);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->materialKey, materialKey);
    EXPECT_EQ(interactions->selectionTracker->state.selectedKeys, std::vector<Key>{duplicate});
    // Another step with the flag still pressed moves the existing duplicate on to 20, while the
    // source stays at 0.
    static_cast<void>(translate(52, 32, {.shouldDuplicateItems = true}));
    EXPECT_NEAR(modelAt({0, 0})(3, 0), 20.0, tolerance);
    EXPECT_NEAR(modelAt({0, 1})(3, 0), 0.0, tolerance);

    // Released: the duplicate and its material go, the source takes its place.
    static_cast<void>(translate(52, 32));
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->key, square);
    // The source takes the full offset from the begin, 52 - 32 = 20, not just the 10 it had moved
    // before it was duplicated.
    EXPECT_NEAR(modelAt({0, 0})(3, 0), 20.0, tolerance);
    EXPECT_EQ(controller->document.materialList.size(), materials);
    EXPECT_EQ(interactions->selectionTracker->state.selectedKeys, std::vector<Key>{square});
    expectFrame(frame(), {36, 16, 32, 32});
    static_cast<void>(end());
}

// Two selected layers with an unselected one between them, 5 and 7, show where copies land when
// the selection has gaps. The duplicates go in side by side at index 5, in the order of their
// sources.
TEST_F(TranslateDrag, DuplicatesLandTogetherAtTheFirstSelectedLayer) {
    Data::Document document;
    document.size = {256.0, 64.0};
    Data::Page& page = document.pageList.append();
    std::vector<Key> keys;
    for (int i = 0; i < 10; ++i) {
        // No material is passed, so the groups have none to duplicate, and materialKeys stays
        // empty at the end of the test.
        page.layerList.append(holderOf("Layer " + std::to_string(i), 10.0 * i, 0, 8));
        keys.push_back(page.layerList.back()->key);
    }
    load(std::move(document));
    apply(ShowPagesEvent{IndexPathList{IndexPath{0}}});
    interactions->selectionTracker->select(IndexPathList{{0, 5}, {0, 7}});
    // Called directly on the mode, without a drag around it.
    const Mode::Duplicates made = mode().duplicateSelection();
    const auto& layers = controller->document.pageList[0]->layerList;
    ASSERT_EQ(layers.size(), 12u);
    ASSERT_EQ(made.pairs.size(), 2u);
    // The pairs are (source, duplicate) and run from the last selected layer to the first, the
    // reverse of the order on the page.
    EXPECT_EQ(made.pairs[0].first, keys[7]);
    EXPECT_EQ(made.pairs[1].first, keys[5]);
    EXPECT_EQ(layers[5]->key, made.pairs[1].second);
    EXPECT_EQ(layers[6]->key, made.pairs[0].second);
    // Two inserts at index 5 push the sources back by two: 5 becomes 7, and 7 becomes 9.
    EXPECT_EQ(layers[7]->key, keys[5]);
    EXPECT_EQ(layers[9]->key, keys[7]);
    EXPECT_EQ(interactions->selectionTracker->state.selectedPaths, (IndexPathList{{0, 5}, {0, 6}}));
    EXPECT_TRUE(made.materialKeys.empty());
}

TEST_F(TranslateDrag, ADragBegunOnAHandleSnapsOnlyTheAnchorNearestTheBegin) {
    selectSquare();
    snapping->snapToBoundingBoxes = true;
    // Set by hand because the flag above was written directly, after the fixture had switched all
    // snapping off.
    snapping->dirty = true;
    // Begun at corner (48, 48): moved by 62, corner 0 would meet the Dot's
    // left edge x = 80 but the dragged corner meets nothing.
    begin(50, 50);
    ASSERT_TRUE(mode().transform);
    ASSERT_TRUE(snapping->translateSnap->anchorOnly);
    // The index matches the grabbed Corner2, the corner at (48, 48).
    EXPECT_EQ(snapping->translateSnap->anchorIndex, 2u);
    static_cast<void>(translate(112, 50));
    // The origin goes to 16 + 62 = 78, just 2 short of the Dot's edge, and stays there: corner 0
    // may not snap, and the dragged corner is at 110.
    EXPECT_NEAR(frame()(3, 0), 78.0, tolerance);
    // Moved by 30 the dragged corner lands 2 short of x = 80 and snaps.
    static_cast<void>(translate(80, 50));
    // The dragged corner goes from 78 to 80, which makes the move 32 instead of 30 and puts the
    // origin at 48. The width checked next shows that the snap shifts the frame and does not
    // stretch it.
    EXPECT_NEAR(frame()(3, 0), 48.0, tolerance);
    EXPECT_NEAR(frame()(0, 0), 32.0, tolerance);
    static_cast<void>(end());
}

// ---- The events ----------------------------------------------------------------------------

TEST_F(TransformDragEvents, AnEndAfterDuplicatesSignalsEachSourceOnceAndAnswersTheChanges) {
    selectSquare();
    begin(32, 32);
    static_cast<void>(translate(42, 32, {.shouldDuplicateItems = true}));
    // Drops the signals raised while duplicating, so the count below covers the end alone.
    layerSignals.clear();
    const EndAnswer answer = end();
    std::size_t modified = 0;
    for (const LayerSignal& signal : layerSignals) {
        if (signal.action == Graphics::Message::ChangeAction::Modified && signal.key == square) {
            ++modified;
            // The duplicate has taken index 0, so the signal must name the source's new place and
            // not the one it had at the begin.
            EXPECT_EQ(signal.path, (IndexPath{0, 1}));
        }
    }
    EXPECT_EQ(modified, 1u);
    EXPECT_EQ(answer.selection.status, Support::SelectionStatus::Changed);
    EXPECT_FALSE(answer.changes.empty());
    EXPECT_FALSE(interactions->recordedInteraction);
}

TEST_F(TransformDragEvents, AnEndWithoutARecordedTransformAnswersNoChanges) {
    selectSquare();
    // The mode's transform without the recording the begin event starts.
    mode().transformInteractionBegin({32, 32, 0}, {});
    static_cast<void>(translate(40, 32));
    const EndAnswer answer = end();
    // The list of changes comes from the recording, the status from the transform itself. So the
    // answer can say Changed and still list nothing, and the move from 16 to 24 stands.
    EXPECT_TRUE(answer.changes.empty());
    EXPECT_EQ(answer.selection.status, Support::SelectionStatus::Changed);
    expectFrame(frame(), {24, 16, 32, 32});
}

// What is abandoned is the report, not the edit: the layer keeps its move of 8, as the last
// expectation shows, while the next end has no changes to hand over.
TEST_F(TransformDragEvents, AModeChangeDuringADragAbandonsItsChanges) {
    selectSquare();
    begin(32, 32);
    static_cast<void>(translate(40, 32));
    apply(InteractionModeEvent{InteractionMode::EditTool});
    // Exactly one problem, raised by the mode change itself, before any end event arrives.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.front(),
              "Ended a transform interaction without reporting its changes, because the interaction mode changed.");
    // The new mode runs no drag: its end answers nothing moved and no changes.
    const EndAnswer answer = end();
    EXPECT_TRUE(answer.changes.empty());
    EXPECT_NE(answer.selection.status, Support::SelectionStatus::Changed);
    EXPECT_NEAR(modelAt({0, 0})(3, 0), 8.0, tolerance);
}

TEST_F(TransformDragEvents, AConstrainedRotateWithoutAStepFollowsThePointer) {
    apply(ShowSelectionHandlesEvent{.showCornerHandles = true, .showRotateHandles = true, .opacity = 1.0});
    selectSquare();
    const Point handle = armedHandle(SelectionHandle::Rotate2);
    const Point r0 = handle - Point{32, 32};
    const double a = 0.3;
    const Point pointer{32 + std::cos(a) * r0[0] - std::sin(a) * r0[1], 32 + std::sin(a) * r0[0] + std::cos(a) * r0[1]};
    for (const double step : {0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(step);
        reset();
        // reset() makes a new selection, so the rotate zone has to be armed by a hover again. The
        // handle point computed before the loop stays valid because the geometry is the same each
        // time.
        static_cast<void>(armedHandle(SelectionHandle::Rotate2));
        settings->transformRotateAngleStep = step;
        begin(handle[0], handle[1], {.shouldConstrainItems = true});
        ASSERT_TRUE(mode().transform);
        static_cast<void>(rotate(pointer[0], pointer[1], {.shouldConstrainItems = true}));
        const Matrix m = frame();
        for (const double v : m.elements) {
            EXPECT_TRUE(std::isfinite(v));
        }
        EXPECT_NEAR(std::abs(std::atan2(m(0, 1), m(0, 0))), a, 1e-9);
        static_cast<void>(end());
        // NaN never compares equal to itself, so it needs its own check. Both branches show that
        // the drag leaves the unusable setting as it was rather than replacing it.
        if (std::isnan(step)) {
            EXPECT_TRUE(std::isnan(settings->transformRotateAngleStep));
        } else {
            EXPECT_EQ(settings->transformRotateAngleStep, step);
        }
    }
}

// The drag events are accepted here but move nothing. That each is answered exactly once is
// checked inside scale() and end().
TEST_F(TransformDragEvents, AModeWithoutTransformsAnswersDefaultsOnce) {
    apply(InteractionModeEvent{InteractionMode::ViewSinglePage});
    // Every mode takes the transform events: the view modes too.
    ASSERT_NE(Interactions::get_as<Mode>(&interactions->interaction), nullptr);
    begin(32, 32);
    EXPECT_EQ(scale(40, 40).scale, (Vector3{}));
    const EndAnswer answer = end();
    EXPECT_TRUE(answer.changes.empty());
}

} // namespace
