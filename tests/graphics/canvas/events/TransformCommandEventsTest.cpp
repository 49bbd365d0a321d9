// The one-shot transform commands, the numeric transform, snapping to the
// grid, the transform parameters and the box reset of the selected paths,
// through their canvas events over a real document controller and
// interaction controller on the software GPU, in the move tool with a view
// whose view and document points coincide. Each page layer is a plain
// shape whose box is its transform's scale and translation, so an item's
// box reads straight off its model matrix; results are read back from the
// document's layer transforms as well as from the render nodes.

#include "TarvoCore/graphics/canvas/events/UpdateEventVisitor.hpp"

#include "TarvoCore/data/LayerMatrix.hpp"
#include "TarvoCore/graphics/interaction/TransformCommands.hpp"
#include "TarvoCore/graphics/interaction/TransformInteraction.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include "UpdateEventVisitorFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;
using namespace TarvoCore::Graphics::Canvas::Events::Testing;
namespace Data = TarvoCore::Data;
namespace Graphics = TarvoCore::Graphics;
namespace Support = Graphics::Interaction::Support;
namespace Matrix = TarvoCore::Foundation::Math::Matrix;
namespace CommandDetail = Graphics::Interaction::Base::Detail;
using Graphics::Interaction::InteractionMode;
using Matrix4 = Matrix::matrix<double, 4, 4>;
using Point = TarvoCore::Foundation::Math::Vector::vec<double, 2>;
using Mode = Graphics::Interaction::Base::TransformInteraction<Backend>;

// The tests load boxes or paths, select them, send a command event and compare the resulting
// boxes. TransformCommandFixture supplies the steps: loadLayers replaces the document and the
// keys, selectAll selects the top-level layers, changesOf returns an event's change list, and
// expectBox compares a layer's box after checking that document and render node agree. Selecting
// comes after loading, and a test that loads again selects again. The live events are checked as a
// begin or updates followed by an end. Computed values are compared within this tolerance, since
// turns and divisions leave rounding errors.
constexpr double tolerance = 1e-9;

// An axis-aligned box: origin (x, y) and size (w, h).
struct Box {
    double x, y, w, h;
};

// The values are written as literal expressions, which lets documentAt read them back as numbers.
// pathAt and emptyGroupAt pass other content and so get their boxes through the same transform.
[[nodiscard]] Data::PageLayer shapeAt(std::string name, const Box& box,
                                      Data::PageLayerContentVariant content = Data::PageRectangleShape{}) {
    Data::PageLayer layer = layerNamed(std::move(name), std::move(content));
    layer.transform.translate.x = Data::makeExpression(box.x);
    layer.transform.translate.y = Data::makeExpression(box.y);
    layer.transform.scale.x = Data::makeExpression(box.w);
    layer.transform.scale.y = Data::makeExpression(box.h);
    return layer;
}

// The points are given in the unit square, which the box scales and moves: (1, 0.5) in the box (5,
// 5, 30, 10) is drawn at (35, 10). The angle is in degrees and turns the path about the centre of
// its box, so the box passed in is the one before turning.
[[nodiscard]] Data::PageLayer pathAt(std::string name, const Box& box, std::string_view points,
                                     double degrees = 0.0) {
    Data::PagePathShape shape;
    shape.path.unserialise(points);
    Data::PageLayer layer = shapeAt(std::move(name), box, std::move(shape));
    layer.transform.centerRotate.angle = Data::makeExpression(degrees);
    return layer;
}

class TransformCommandFixture : public UpdateEventVisitorTest {
protected:
    // No document is loaded here; each test loads its own. Entering the move tool matters to
    // mode(), which expects a transform interaction to be active.
    void SetUp() override {
        UpdateEventVisitorTest::SetUp();
        interactions->setViewController(view);
        apply(InteractionModeEvent{InteractionMode::MoveTool});
    }

    // A document of one 200 x 100 page holding the layers, shown; the keys
    // of its top-level layers in order. Nothing is selected.
    void loadLayers(std::vector<Data::PageLayer> layers) {
        Data::Document document;
        document.size = {200.0, 100.0};
        Data::Page& page = document.pageList.append();
        // A test may load several documents, so the keys of the last one go first. Each key is
        // noted before its layer is moved away, and after loading keys[i] belongs to the layer at
        // {0, i}.
        keys.clear();
        for (Data::PageLayer& layer : layers) {
            keys.push_back(layer.key);
            page.layerList.append(std::move(layer));
        }
        load(std::move(document));
        apply(ShowPagesEvent{IndexPathList{IndexPath{0}}});
    }
    void loadBoxes(const std::vector<Box>& boxes) {
        std::vector<Data::PageLayer> layers;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            layers.push_back(shapeAt("Box " + std::to_string(i), boxes[i]));
        }
        loadLayers(std::move(layers));
    }
    void selectAll() { apply(SelectEvent{keys}); }

    // Call this only in a mode whose interaction is a transform one, such as the move tool that
    // SetUp enters, because the pointer is dereferenced whether or not the expectation holds.
    [[nodiscard]] Mode& mode() {
        Mode* transform = Interactions::get_as<Mode>(&interactions->interaction);
        EXPECT_NE(transform, nullptr);
        return *transform;
    }
    [[nodiscard]] Matrix4 modelAt(const IndexPath& path) {
        const auto* node = Graphics::Interaction::nodeAt(*controller, path);
        // A missing node fails this expectation and yields a default matrix, so the test carries
        // on and reports its other checks too.
        EXPECT_NE(node, nullptr);
        return node != nullptr ? node->modelMatrix : Matrix4{};
    }
    // The layer's matrix as the document holds it (literal values).
    [[nodiscard]] Matrix4 documentAt(const IndexPath& path) {
        const Data::PageLayer* layer = controller->document.pageLayerAt(path);
        EXPECT_NE(layer, nullptr);
        if (layer == nullptr) {
            return {};
        }
        const std::optional<Data::LayerTransformValues> values = Data::literalValues(layer->transform);
        EXPECT_TRUE(values);
        return values ? Data::layerMatrix(*values) : Matrix4{};
    }
    // The box of the layer in the document and at its node, which agree.
    [[nodiscard]] Box boxAt(std::size_t index) {
        // unitCubeBox gives the upright box around the transformed unit cube, so its extents are
        // positive even for a mirrored layer: an x scale of -40 with translation 20 reads as min
        // -20 and extent 40. A mirror or a half turn therefore has to be checked on the matrix
        // itself. The index counts the layers directly on page 0.
        const IndexPath path{0, index};
        const CommandDetail::ItemBox fromDocument = CommandDetail::unitCubeBox(documentAt(path));
        const CommandDetail::ItemBox fromNode = CommandDetail::unitCubeBox(modelAt(path));
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_NEAR(fromDocument.min[i], fromNode.min[i], tolerance);
            EXPECT_NEAR(fromDocument.extent[i], fromNode.extent[i], tolerance);
        }
        return {fromDocument.min[0], fromDocument.min[1], fromDocument.extent[0], fromDocument.extent[1]};
    }
    void expectBox(std::size_t index, const Box& expected) {
        // Names the layer in a failure below, as the same four lines serve whichever layer is
        // asked for.
        SCOPED_TRACE("layer " + std::to_string(index));
        const Box actual = boxAt(index);
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.w, expected.w, tolerance);
        EXPECT_NEAR(actual.h, expected.h, tolerance);
    }

    std::shared_ptr<Graphics::View::ViewController<Backend>> view =
        std::make_shared<Graphics::View::ViewController<Backend>>();
    std::vector<Key> keys;
};

// The group has no children, so its box can come only from its own transform.
[[nodiscard]] Data::PageLayer emptyGroupAt(const Box& box) { return shapeAt("Group", box, Data::PageGroup{}); }

// The angle is in degrees about the negative z axis, and shear keeps its default unless the caller
// sets it. Sent with applyAbsolute the values describe a target frame; without it they are a
// change to the present one.
AffineTransform parametersOf(Vector3 scale, Vector3 translate = {}, double degrees = 0.0) {
    AffineTransform t;
    t.scale = scale;
    t.rotate.axis = Vector3{0, 0, -1};
    t.rotate.angle = degrees;
    t.translate = translate;
    return t;
}

// The five empty subclasses let GoogleTest report each group of commands as a suite of its own
// over the one fixture.
class TransformCommands : public TransformCommandFixture {};
class NumericTransform : public TransformCommandFixture {};
class SnapToGridCommand : public TransformCommandFixture {};
class ResetBoundingBox : public TransformCommandFixture {};
class TransformEvents : public TransformCommandFixture {};

// ---- Flip and rotate ---------------------------------------------------------------------

TEST_F(TransformCommands, FlipHorizontalAboutLeftKeepsTheLeftEdgeAndMirrorsToItsLeft) {
    loadBoxes({{20, 10, 40, 20}, {100, 50, 10, 10}});
    apply(SelectEvent{{keys[0]}});
    const ChangeList changes = changesOf(TransformFlipEvent{.direction = TransformDirection::Horizontal,
                                                            .origin = TransformOrigin::Left});
    EXPECT_EQ(modifiedKeys(changes), std::vector<Key>{keys[0]});
    // The box alone would not show the mirroring, so the matrix is read as well. A flip about x =
    // 20 takes x to 40 - x, and the span 20 .. 60 becomes -20 .. 20.
    const Matrix4 m = documentAt({0, 0});
    EXPECT_NEAR(m(0, 0), -40.0, tolerance);   // mirrored
    EXPECT_NEAR(m(3, 0), 20.0, tolerance);    // its left edge stays where it was
    expectBox(0, {-20, 10, 40, 20});
    expectBox(1, {100, 50, 10, 10});

    // For each: each box turns over the point of its own matrix, so the
    // mirrored one about its left edge in the document, at x = -20.
    selectAll();
    static_cast<void>(changesOf(TransformFlipEvent{.direction = TransformDirection::Horizontal,
                                                   .origin = TransformOrigin::Right,
                                                   .applyForEach = true}));
    // The mirrored box has its own right side at 20 - 40 = -20, so its span -20 .. 20 turns over
    // to -60 .. -20. The other box turns about x = 110 and comes to cover 110 .. 120.
    expectBox(0, {-60, 10, 40, 20});
    expectBox(1, {110, 50, 10, 10});
}

TEST_F(TransformCommands, RotateClockwiseAboutTheCentreOfAWideFrameGivesATallOneAndCounterClockwiseUndoesIt) {
    loadBoxes({{20, 10, 40, 20}});
    selectAll();
    // The frame's centre is (40, 20), so the 40 x 20 box becomes 20 x 40 and starts at (40 - 10,
    // 20 - 20) = (30, 0).
    const ChangeList changes = changesOf(TransformRotateEvent{.rotation = TransformRotation::Clockwise,
                                                              .origin = TransformOrigin::Center});
    EXPECT_EQ(modifiedKeys(changes), std::vector<Key>{keys[0]});
    expectBox(0, {30, 0, 20, 40});
    // +x now points down the page.
    EXPECT_NEAR(documentAt({0, 0})(0, 1), 40.0, tolerance);
    static_cast<void>(changesOf(TransformRotateEvent{.rotation = TransformRotation::CounterClockwise,
                                                     .origin = TransformOrigin::Center}));
    // The sign matters here: a second clockwise turn would give the same box with -40 in the first
    // element, so the box on its own could not prove the undo.
    const Matrix4 back = documentAt({0, 0});
    EXPECT_NEAR(back(0, 0), 40.0, tolerance);
    EXPECT_NEAR(back(0, 1), 0.0, tolerance);
    expectBox(0, {20, 10, 40, 20});
}

// The cast values lie outside what flip, rotate and align accept, and each answers an empty list.
// Distribution treats such a direction as horizontal instead, as its own test shows.
TEST_F(TransformCommands, ValuesOutsideTheTablesAndAnEmptySelectionChangeNothing) {
    loadBoxes({{20, 10, 40, 20}});
    // Nothing selected: no change, an empty list.
    EXPECT_TRUE(changesOf(TransformNudgeEvent{.delta = {5, 5, 0}}).empty());
    expectBox(0, {20, 10, 40, 20});
    selectAll();
    EXPECT_TRUE(changesOf(TransformFlipEvent{.direction = static_cast<TransformDirection>(2)}).empty());
    EXPECT_TRUE(changesOf(TransformRotateEvent{.rotation = static_cast<TransformRotation>(5)}).empty());
    EXPECT_TRUE(changesOf(TransformAlignEvent{.alignment = static_cast<TransformAlignment>(7)}).empty());
    expectBox(0, {20, 10, 40, 20});
    // A command that did nothing must not leave a transform open in the interaction.
    EXPECT_FALSE(mode().transform);
    // Numbers that are not finite never reach the document.
    const double nan = std::nan("");
    EXPECT_TRUE(changesOf(TransformNudgeEvent{.delta = {nan, 0, 0}}).empty());
    EXPECT_TRUE(changesOf(TransformSelectionEvent{.parameters = parametersOf({nan, 1, 1})}).empty());
    EXPECT_TRUE(changesOf(TransformSnapEvent{.gridSize = {nan, INFINITY}}).empty());
    // The same rule through the live events: after an update with a NaN translation, the end finds
    // nothing to write.
    apply(TransformSelectionUpdateEvent{.parameters = parametersOf({1, 1, 1}, {nan, 0, 0})});
    EXPECT_TRUE(changesOf(TransformSelectionEndEvent{}).empty());
    expectBox(0, {20, 10, 40, 20});
    EXPECT_TRUE(problems.empty());
}

// ---- Align and distribute ----------------------------------------------------------------

TEST_F(TransformCommands, AlignUsesTheDocumentForOneLayerAndTheSelectionForMore) {
    loadBoxes({{20, 10, 40, 20}, {100, 50, 10, 10}, {70, 30, 20, 5}});
    // With one layer the reference is the 200 x 100 page, since a layer aligned to its own box
    // could not move. Aligned right, its right edge goes to 200 and its x to 200 - 10 = 190.
    apply(SelectEvent{{keys[1]}});
    static_cast<void>(changesOf(TransformAlignEvent{.alignment = TransformAlignment::Left, .origin = TransformOrigin::Left}));
    expectBox(1, {0, 50, 10, 10});
    static_cast<void>(
        changesOf(TransformAlignEvent{.alignment = TransformAlignment::Right, .origin = TransformOrigin::Right}));
    expectBox(1, {190, 50, 10, 10});

    // Three layers: the selection spans x 20 .. 200 and y 10 .. 60.
    selectAll();
    // alignment picks the line and origin the edge of each box that goes onto it: here the bottoms
    // go to the selection's top, y = 10. A box 20 high lands at y = -10, one 10 high at 0 and one
    // 5 high at 5.
    const ChangeList changes =
        changesOf(TransformAlignEvent{.alignment = TransformAlignment::Top, .origin = TransformOrigin::Bottom});
    EXPECT_EQ(modifiedKeys(changes).size(), 3u);
    expectBox(0, {20, -10, 40, 20});
    expectBox(1, {190, 0, 10, 10});
    expectBox(2, {70, 5, 20, 5});
}

TEST_F(TransformCommands, DistributeSpacesTheAnchorsEvenlyAndOtherDirectionsActOnX) {
    // The left edges 0, 10 and 40 become 0, 20 and 40: the outer two stay and the middle one goes
    // halfway between them. The y values have to stay, which shows that the direction cast from 5
    // acts on x alone.
    loadBoxes({{0, 0, 5, 5}, {10, 30, 5, 5}, {40, 60, 5, 5}});
    selectAll();
    static_cast<void>(changesOf(TransformDistributeEvent{.direction = static_cast<TransformDirection>(5),
                                                         .origin = TransformOrigin::Left}));
    expectBox(0, {0, 0, 5, 5});
    expectBox(1, {20, 30, 5, 5});
    expectBox(2, {40, 60, 5, 5});
    // Vertically by the bottoms: 5, 35 and 65 are even already.
    EXPECT_TRUE(changesOf(TransformDistributeEvent{.direction = TransformDirection::Vertical,
                                                   .origin = TransformOrigin::Bottom})
                    .empty());
    // One layer is too few.
    apply(SelectEvent{{keys[1]}});
    EXPECT_TRUE(changesOf(TransformDistributeEvent{}).empty());
    EXPECT_TRUE(changesOf(TransformDistributeGapsEvent{}).empty());
}

TEST_F(TransformCommands, DistributeGapsEvensTheGapsAndOverlapsAlike) {
    // The boxes span 0 .. 40 and fill 10 + 2 + 10 = 22 of it. That leaves 18 for two gaps of 9, so
    // the middle box starts at 10 + 9 = 19.
    loadBoxes({{0, 0, 10, 5}, {12, 0, 2, 5}, {30, 0, 10, 5}});
    selectAll();
    static_cast<void>(changesOf(TransformDistributeGapsEvent{.direction = TransformDirection::Horizontal}));
    expectBox(0, {0, 0, 10, 5});
    expectBox(1, {19, 0, 2, 5});
    expectBox(2, {30, 0, 10, 5});

    // The span ends at 15, the furthest bottom, although the last box ends at 12. The heights add
    // up to 24, so each gap is (15 - 24) / 2 = -4.5 and the tops come to 0, 10 - 4.5 = 5.5 and
    // 15.5 - 4.5 = 11. The last box moves too, and its bottom ends at 15.
    loadBoxes({{0, 0, 5, 10}, {0, 5, 5, 10}, {0, 8, 5, 4}});
    selectAll();
    static_cast<void>(changesOf(TransformDistributeGapsEvent{.direction = TransformDirection::Vertical}));
    expectBox(0, {0, 0, 5, 10});
    expectBox(1, {0, 5.5, 5, 10});
    expectBox(2, {0, 11, 5, 4});
    // Equal overlaps of 4.5.
    EXPECT_NEAR(boxAt(0).y + boxAt(0).h - boxAt(1).y, 4.5, tolerance);
    EXPECT_NEAR(boxAt(1).y + boxAt(1).h - boxAt(2).y, 4.5, tolerance);
}

TEST_F(TransformCommands, AnItemWhosePathNoLongerResolvesIsLeftOut) {
    loadBoxes({{0, 0, 10, 10}, {30, 0, 10, 10}});
    selectAll();
    // The path is written straight into the tracker's state. The page holds only layers 0 and 1,
    // so {0, 7} leads to no layer.
    interactions->selectionTracker->state.actionablePaths.push_back(IndexPath{0, 7});
    // Each box turns over its own top at y = 0, so 0 .. 10 becomes -10 .. 0. The item that does
    // not resolve must not stop the other two from being flipped.
    static_cast<void>(changesOf(TransformFlipEvent{.direction = TransformDirection::Vertical,
                                                   .origin = TransformOrigin::Top,
                                                   .applyForEach = true}));
    expectBox(0, {0, -10, 10, 10});
    expectBox(1, {30, -10, 10, 10});
    static_cast<void>(changesOf(TransformDistributeGapsEvent{}));
    // Left alignment takes the smallest x of the two boxes that resolve, 0, so the second one
    // moves there from 30 and keeps its y.
    static_cast<void>(changesOf(TransformAlignEvent{.alignment = TransformAlignment::Left}));
    expectBox(1, {0, -10, 10, 10});
    EXPECT_TRUE(problems.empty());
}

// ---- Snap to grid --------------------------------------------------------------------------

TEST_F(SnapToGridCommand, TheLeavesBoxComesOntoTheGrid) {
    // The edges are rounded to the grid, not the origin and the size. In the first row 3 .. 27
    // goes to 0 .. 30 and 4 .. 18 to 0 .. 20. In the second, 12 and 14 both round to 10, and the
    // box gets one grid step so as not to collapse. In the fourth, -5 goes to -10 and 5 to 10. A
    // width of zero has nothing to scale, so that box only moves in x.
    struct Case {
        const char* name;
        Point grid;
        Box box, expected;
    } const cases[] = {
        {"scaled about its corner and moved", {10, 10}, {3, 4, 24, 14}, {0, 0, 30, 20}},
        {"corners on one line keep a step", {10, 10}, {12, 12, 2, 2}, {10, 10, 10, 10}},
        {"zero width moves unscaled", {10, 10}, {7, 3, 0, 10}, {10, 0, 0, 10}},
        {"halves away from zero", {10, 10}, {-5, 5, 10, 10}, {-10, 10, 20, 10}},
        {"a zero component keeps its axis", {0, 10}, {3, 4, 24, 14}, {3, 0, 24, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading again for each row keeps a row from starting at the result of the one before.
        loadBoxes({c.box});
        selectAll();
        const ChangeList changes = changesOf(TransformSnapEvent{.gridSize = c.grid, .precision = 3});
        EXPECT_EQ(modifiedKeys(changes), std::vector<Key>{keys[0]});
        expectBox(0, c.expected);
    }
}

TEST_F(SnapToGridCommand, AZeroGridAndABoxOnTheGridChangeNothingAndAnEmptyGroupCounts) {
    // The edges lie at 10, 40, 20 and 60, already multiples of 10, so the second snap has nothing
    // to move. A grid that is zero on both axes leaves no axis to snap.
    loadBoxes({{10, 20, 30, 40}});
    selectAll();
    EXPECT_TRUE(changesOf(TransformSnapEvent{.gridSize = {0, 0}}).empty());
    EXPECT_TRUE(changesOf(TransformSnapEvent{.gridSize = {10, 10}}).empty());
    expectBox(0, {10, 20, 30, 40});

    // A group is measured by its leaves; an empty group inside it is one.
    Data::PageLayer group = layerNamed("Holder", Data::PageGroup{});
    // This empty group encloses the rectangle beside it, which covers only 10 .. 15. The holder
    // therefore spans 3 .. 27 by 4 .. 18 only if the empty group is counted, which is what the
    // numbers at the end depend on.
    group.layerList.append(emptyGroupAt({3, 4, 24, 14}));
    group.layerList.append(shapeAt("Inside", {10, 10, 5, 5}));
    loadLayers({std::move(group)});
    selectAll();
    // The holder has to be the one selected item, so that its leaves are reached through it and
    // not selected themselves.
    ASSERT_EQ(interactions->selectionTracker->state.actionablePaths, (IndexPathList{IndexPath{0, 0}}));
    EXPECT_FALSE(changesOf(TransformSnapEvent{.gridSize = {10, 10}}).empty());
    // boxAt reaches only the layers directly on the page, so the nested group is read at its node.
    // The result matches the first row of the table above: 3 .. 27 by 4 .. 18 goes to 0 .. 30 by 0
    // .. 20.
    const CommandDetail::ItemBox empty = CommandDetail::unitCubeBox(modelAt({0, 0, 0}));
    EXPECT_NEAR(empty.min[0], 0.0, tolerance);
    EXPECT_NEAR(empty.min[1], 0.0, tolerance);
    EXPECT_NEAR(empty.extent[0], 30.0, tolerance);
    EXPECT_NEAR(empty.extent[1], 20.0, tolerance);
}

// ---- The numeric transform ----------------------------------------------------------------

TEST_F(NumericTransform, RelativeParametersScaleAboutTheOriginAndMoveByTheTranslation) {
    loadBoxes({{20, 10, 40, 20}});
    selectAll();
    // The scale is a factor here. About the centre (40, 20) the 40 x 20 box doubles to 80 x 40,
    // which puts its corner at (0, 0).
    static_cast<void>(changesOf(
        TransformSelectionEvent{.parameters = parametersOf({2, 2, 1}), .origin = TransformOrigin::Center}));
    expectBox(0, {0, 0, 80, 40});
    // A translation without scale or turn must not depend on the origin. The box is loaded anew in
    // each round, because the moves would otherwise add up.
    for (const TransformOrigin origin : {TransformOrigin::TopLeft, TransformOrigin::BottomRight, TransformOrigin::Center}) {
        loadBoxes({{20, 10, 40, 20}});
        selectAll();
        static_cast<void>(
            changesOf(TransformSelectionEvent{.parameters = parametersOf({1, 1, 1}, {10, 0, 0}), .origin = origin}));
        expectBox(0, {30, 10, 40, 20});
    }
}

TEST_F(NumericTransform, AbsoluteParametersGiveThatFrameAndStackEachItemOnIt) {
    loadBoxes({{20, 10, 40, 20}, {100, 60, 10, 30}});
    selectAll();
    // With applyAbsolute these are no longer factors and offsets: the frame is to become 100 x 50
    // with its top left corner at (20, 30).
    const AffineTransform target = parametersOf({100, 50, 1}, {20, 30, 0});
    static_cast<void>(changesOf(TransformSelectionEvent{
        .parameters = target, .origin = TransformOrigin::TopLeft, .applyAbsolute = true}));
    // The selection spanned 20 .. 110 by 10 .. 90; it becomes 20 .. 120 by 30 .. 80.
    expectBox(0, {20, 30, 100.0 * 40 / 90, 50.0 * 20 / 80});
    // An item keeps its place in the frame as a fraction. This one starts (100 - 20) / 90 across
    // and (60 - 10) / 80 down, and takes 10 / 90 of the width and 30 / 80 of the height.
    expectBox(1, {20 + 100.0 * 80 / 90, 30 + 50.0 * 50 / 80, 100.0 * 10 / 90, 50.0 * 30 / 80});

    // With applyForEach each item's own box is taken to the target, so the two end up covering
    // each other exactly. The boxes are loaded again, since the first command moved them.
    loadBoxes({{20, 10, 40, 20}, {100, 60, 10, 30}});
    selectAll();
    static_cast<void>(changesOf(TransformSelectionEvent{
        .parameters = target, .origin = TransformOrigin::TopLeft, .applyAbsolute = true, .applyForEach = true}));
    expectBox(0, {20, 30, 100, 50});
    expectBox(1, {20, 30, 100, 50});
}

TEST_F(NumericTransform, AFlatFrameStillMovesItsTopLeftCornerToAnAbsoluteTranslation) {
    // No factor takes a height of 0 to the target's 1, so the frame cannot reach that size in y,
    // yet the translation still has to apply. Only the translation row of the matrix is checked.
    loadBoxes({{5, 7, 40, 0}});
    selectAll();
    static_cast<void>(changesOf(TransformSelectionEvent{.parameters = parametersOf({40, 1, 1}, {20, 30, 0}),
                                                        .origin = TransformOrigin::TopLeft,
                                                        .applyAbsolute = true}));
    const Matrix4 m = documentAt({0, 0});
    EXPECT_NEAR(m(3, 0), 20.0, tolerance);
    EXPECT_NEAR(m(3, 1), 30.0, tolerance);
}

TEST_F(NumericTransform, UpdatesReplaceEachOtherAndTheEndWritesThem) {
    loadBoxes({{20, 10, 40, 20}});
    selectAll();
    // Both axes scale by the same factor about the top left corner, so (20, 10) stays put in each
    // step below and only the size changes.
    const auto update = [&](double s) {
        apply(TransformSelectionUpdateEvent{.parameters = parametersOf({s, s, 1}), .origin = TransformOrigin::TopLeft});
    };
    update(2);
    update(3);
    // Three times the first state, not six.
    expectBox(0, {20, 10, 120, 60});
    EXPECT_TRUE(mode().liveTransform);
    EXPECT_EQ(interactions->recordedInteraction, Graphics::Interaction::RecordedInteraction::Transform);
    // Scales under 2^-10 change nothing; 0.001 applies.
    update(0.0005);
    // 2^-10 is about 0.00098, so 0.0005 is ignored and the box of the update before it stays, not
    // the box from before the edit.
    expectBox(0, {20, 10, 120, 60});
    // This lies just above the limit, and 40 x 20 shrinks to 0.04 x 0.02. The update after it gets
    // back to 120 x 60 because it starts from the first state, not from the shrunken one.
    update(0.001);
    expectBox(0, {20, 10, 0.04, 0.02});
    update(3);
    // The end writes the last update and has to close everything the updates opened. A recording
    // left open would take in the next command's changes, and that command would answer an empty
    // list.
    const ChangeList changes = changesOf(TransformSelectionEndEvent{});
    EXPECT_EQ(modifiedKeys(changes).front(), keys[0]);
    EXPECT_FALSE(mode().liveTransform);
    EXPECT_FALSE(mode().transform);
    EXPECT_FALSE(interactions->recordedInteraction);
    expectBox(0, {20, 10, 120, 60});
    // The selection frame followed.
    const Matrix4 frame = mode().selectionMatrix();
    EXPECT_NEAR(frame(0, 0), 120.0, tolerance);
    EXPECT_NEAR(frame(1, 1), 60.0, tolerance);

    // An end without an update does nothing.
    EXPECT_TRUE(changesOf(TransformSelectionEndEvent{}).empty());
    expectBox(0, {20, 10, 120, 60});
    EXPECT_TRUE(problems.empty());
}

TEST_F(NumericTransform, PerItemUpdatesTurnEachItemAboutItsOwnCentre) {
    // The 10 x 20 box turns about (5, 10) and becomes 20 x 10 from (-5, 5). The 20 x 10 box turns
    // about (60, 5) and becomes 10 x 20 from (55, -5).
    loadBoxes({{0, 0, 10, 20}, {50, 0, 20, 10}});
    selectAll();
    apply(TransformSelectionUpdateEvent{.parameters = parametersOf({1, 1, 1}, {}, 90),
                                        .origin = TransformOrigin::Center,
                                        .applyForEach = true});
    static_cast<void>(changesOf(TransformSelectionEndEvent{}));
    expectBox(0, {-5, 5, 20, 10});
    expectBox(1, {55, -5, 10, 20});
}

// ---- Box reset of the selected paths --------------------------------------------------------

// The path's points in the document: its node's model matrix over its points.
[[nodiscard]] std::vector<Point> drawnPoints(const Data::PageLayer& layer, const Matrix4& model) {
    // A reset rewrites the path's points and the layer's matrix together, so neither can be
    // compared alone; what has to stay is where the points are drawn. The layer must hold a path,
    // as std::get throws for other content.
    std::vector<Point> points;
    for (const auto& subpath : std::get<Data::PagePathShape>(layer.content).path.subpaths) {
        for (const auto& vertex : subpath.vertices) {
            points.push_back(Matrix::transformPoint(vertex, model));
        }
    }
    return points;
}

TEST_F(ResetBoundingBox, ARotatedPathEndsUprightWithItsCurveUnchanged) {
    loadLayers({pathAt("Turned", {40, 40, 20, 20}, "M 0 0 L 1 0 L 1 1 L 0 1 Z", 45.0)});
    selectAll();
    const IndexPath path{0, 0};
    const std::vector<Point> before = drawnPoints(*controller->document.pageLayerAt(path), modelAt(path));
    const ChangeList changes = changesOf(EditSelectedPathsResetBoundingBoxEvent{});
    EXPECT_EQ(modifiedKeys(changes), std::vector<Key>{keys[0]});
    const Matrix4 m = documentAt(path);
    // With the terms off the diagonal at zero no turn is left in the transform: the 45 degrees
    // have gone into the path's points.
    EXPECT_NEAR(m(0, 1), 0.0, tolerance);
    EXPECT_NEAR(m(1, 0), 0.0, tolerance);
    // The box of the turned square: its diagonal, 20·√2, about the centre (50, 50).
    const double side = 20.0 * std::numbers::sqrt2;
    expectBox(0, {50 - side / 2, 50 - side / 2, side, side});
    const std::vector<Point> after = drawnPoints(*controller->document.pageLayerAt(path), modelAt(path));
    // The sizes have to match before the loop reads both lists by one index.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(after[i][0], before[i][0], tolerance) << i;
        EXPECT_NEAR(after[i][1], before[i][1], tolerance) << i;
    }
    // Twice is once.
    const Matrix4 once = documentAt(path);
    // The second reset meets an upright box that already fits its points, so all 16 elements have
    // to come out as they were.
    static_cast<void>(changesOf(EditSelectedPathsResetBoundingBoxEvent{}));
    const Matrix4 twice = documentAt(path);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(twice.elements[i], once.elements[i], tolerance);
    }
}

TEST_F(ResetBoundingBox, AHorizontalLineGetsHeightOneAndItsPointsOnYZero) {
    // Both points have y = 0.5, which the box puts at 5 + 0.5 * 10 = 10. The line has no height,
    // and a y scale of 0 would give a matrix without an inverse; with a height of 1 the box starts
    // at y = 10 and the points sit on its top edge.
    loadLayers({pathAt("Line", {5, 5, 30, 10}, "M 0 0.5 L 1 0.5")});
    selectAll();
    static_cast<void>(changesOf(EditSelectedPathsResetBoundingBoxEvent{}));
    expectBox(0, {5, 10, 30, 1});
    const auto& subpath =
        std::get<Data::PagePathShape>(controller->document.pageLayerAt({0, 0})->content).path.subpaths.front();
    for (const auto& vertex : subpath.vertices) {
        EXPECT_NEAR(vertex[1], 0.0, tolerance);
    }
}

TEST_F(ResetBoundingBox, AGroupRebasesItsDirectPathsOnly) {
    // Direct will be at {0, 0, 0}, Nested one group further down at {0, 0, 1, 0}, and the
    // rectangle, which is no path, at {0, 0, 2}. Nested is turned by the same 30 degrees, so its
    // depth is what keeps it from being reset. It has to be appended before inner is moved into
    // the group.
    Data::PageLayer inner = layerNamed("Inner", Data::PageGroup{});
    inner.layerList.append(pathAt("Nested", {0, 0, 10, 10}, "M 0 0 L 1 1", 30.0));
    Data::PageLayer group = layerNamed("Group", Data::PageGroup{});
    group.layerList.append(pathAt("Direct", {10, 10, 10, 10}, "M 0 0 L 1 1", 30.0));
    group.layerList.append(std::move(inner));
    group.layerList.append(shapeAt("Rectangle", {0, 0, 5, 5}));
    loadLayers({std::move(group)});
    selectAll();
    const Matrix4 nested = documentAt({0, 0, 1, 0});
    const Matrix4 rectangle = documentAt({0, 0, 2});
    const ChangeList changes = changesOf(EditSelectedPathsResetBoundingBoxEvent{});
    EXPECT_EQ(modifiedKeys(changes).size(), 1u);
    const Matrix4 direct = documentAt({0, 0, 0});
    EXPECT_NEAR(direct(0, 1), 0.0, tolerance);
    // Plain equality and no tolerance: these two layers must keep their matrices to the last bit.
    EXPECT_EQ(documentAt({0, 0, 1, 0}), nested);
    EXPECT_EQ(documentAt({0, 0, 2}), rectangle);
}

// ---- The events' own rules -----------------------------------------------------------------

TEST_F(TransformEvents, ANudgeDuringADragJoinsTheDragsChangeList) {
    loadBoxes({{20, 10, 40, 20}});
    selectAll();
    // The begin opens a recording. The nudge then moves the box at once, from x = 20 to 25, but
    // answers an empty list; its change is handed out by the end of the drag.
    apply(TransformInteractionBeginEvent{.location = {40, 20, 0}});
    ASSERT_EQ(interactions->recordedInteraction, Graphics::Interaction::RecordedInteraction::Transform);
    EXPECT_TRUE(changesOf(TransformNudgeEvent{.delta = {5, 0, 0}}).empty());
    expectBox(0, {25, 10, 40, 20});
    std::vector<Key> ended;
    apply(TransformInteractionEndEvent{.completion = [&](const SelectionInfoResponse&, const ChangeList& changes) {
        ended = modifiedKeys(changes);
    }});
    EXPECT_EQ(ended, std::vector<Key>{keys[0]});
}

TEST_F(TransformEvents, ANudgedDuplicateAnswersItsSelectionWithStatusOne) {
    loadBoxes({{20, 10, 40, 20}});
    selectAll();
    SelectionInfoResponse selection;
    ChangeList changes;
    apply(TransformNudgeDuplicateEvent{.delta = {0, 30, 0},
                                       .completion = [&](const SelectionInfoResponse& s, const ChangeList& c) {
                                           selection = s;
                                           changes = c;
                                       }});
    EXPECT_EQ(selection.status, Support::SelectionStatus::Changed);
    ASSERT_EQ(controller->document.pageList[0]->layerList.size(), 2u);
    // The duplicate went in front and moved; the source stayed.
    expectBox(0, {20, 40, 40, 20});
    // The duplicate takes index 0 and pushes the source to index 1, so from here on keys[0]
    // belongs to the layer at {0, 1}.
    expectBox(1, {20, 10, 40, 20});
    ASSERT_EQ(selection.selectedKeys.size(), 1u);
    EXPECT_NE(selection.selectedKeys.front(), keys[0]);
    EXPECT_FALSE(changes.empty());

    apply(DeselectEvent{});
    // Both variables still hold the first answer, Changed with a list that is not empty. Reading
    // Unchanged and an empty list afterwards therefore also shows that this completion was called.
    apply(TransformNudgeDuplicateEvent{.delta = {0, 30, 0},
                                       .completion = [&](const SelectionInfoResponse& s, const ChangeList& c) {
                                           selection = s;
                                           changes = c;
                                       }});
    EXPECT_EQ(selection.status, Support::SelectionStatus::Unchanged);
    EXPECT_TRUE(changes.empty());
}

TEST_F(TransformEvents, ParametersAnswerTheIdentityUnlessAbsoluteAndShearAsYX) {
    loadBoxes({{10, 20, 40, 30}});
    selectAll();
    // The answers are gathered in a vector, so that the count also catches a completion called
    // twice.
    const auto parameters = [&](TransformOrigin origin, bool absolute) {
        std::vector<TransformParametersResponse> answers;
        apply(TransformParametersForSelectionEvent{
            .origin = origin, .asAbsolute = absolute, .completion = [&](const auto& r) { answers.push_back(r); }});
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? TransformParametersResponse{} : answers.front();
    };
    const TransformParametersResponse identity = parameters(TransformOrigin::Center, false);
    EXPECT_EQ(identity.scale, (Vector3{1, 1, 1}));
    EXPECT_EQ(identity.translate, (Vector3{}));
    EXPECT_EQ(identity.rotationAxis, (Vector3{0, 0, -1}));

    // The absolute parameters describe the frame at the chosen origin: its size 40 x 30 and its
    // centre at (10 + 20, 20 + 15) = (30, 35). originOffset gives that point as a fraction of the
    // frame.
    const TransformParametersResponse frame = parameters(TransformOrigin::Center, true);
    EXPECT_EQ(frame.scale, (Vector3{40, 30, 1}));
    EXPECT_EQ(frame.translate, (Vector3{30, 35, 0}));
    EXPECT_EQ(frame.originOffset, (Vector3{0.5, 0.5, 0}));

    // Doubled exactly: 2, not a few ulps away.
    static_cast<void>(changesOf(
        TransformSelectionEvent{.parameters = parametersOf({2, 2, 1}), .origin = TransformOrigin::TopLeft}));
    EXPECT_EQ(parameters(TransformOrigin::TopLeft, true).scale, (Vector3{80, 60, 1}));

    // Sheared along y by 30 degrees: shear XY 0, shear YX 30.
    AffineTransform shear = parametersOf({1, 1, 1});
    // Only the second component is set, so the first has to come back as exactly 0. The x scale
    // must still read 80, the width after the doubling above: the shear must not show up as a
    // change of scale.
    shear.shear[1] = 30.0;
    static_cast<void>(changesOf(TransformSelectionEvent{.parameters = shear, .origin = TransformOrigin::TopLeft}));
    const TransformParametersResponse sheared = parameters(TransformOrigin::TopLeft, true);
    EXPECT_EQ(sheared.shearXY[0], 0.0);
    EXPECT_NEAR(sheared.shearXY[1], 30.0, 1e-9);
    EXPECT_NEAR(sheared.scale[0], 80.0, 1e-9);
}

TEST_F(TransformEvents, ResetBoundingBoxInTheMoveToolAnswersItsChanges) {
    loadLayers({pathAt("Turned", {40, 40, 20, 20}, "M 0 0 L 1 0 L 1 1 Z", 30.0)});
    selectAll();
    // The reset has to work from the move tool itself, so the test makes sure that loading and
    // selecting have not changed the mode.
    ASSERT_EQ(interactions->interactionMode(), InteractionMode::MoveTool);
    EXPECT_EQ(modifiedKeys(changesOf(EditSelectedPathsResetBoundingBoxEvent{})), std::vector<Key>{keys[0]});
    // During a recorded interaction, the answer is empty and the change joins it.
    apply(TransformSelectionUpdateEvent{.parameters = parametersOf({1, 1, 1})});
    EXPECT_TRUE(changesOf(EditSelectedPathsResetBoundingBoxEvent{}).empty());
    EXPECT_TRUE(problems.empty());
}

} // namespace
