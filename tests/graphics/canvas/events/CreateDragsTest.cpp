// The handle drags while a creation runs: drag-to-size with its limits and
// its answers, moving the new layer, and the selection's own transforms,
// which stay off until the creation ends. The rectangle mode begins at
// (100, 100) with nothing selected, so the shape sits in a new vector group
// at [0, 0, 0].

#include "CreateEventsSupport.hpp"

#include <algorithm>
#include <cmath>

namespace {

using namespace TarvoCore::Graphics::Canvas::Events;
using namespace TarvoCore::Graphics::Canvas::Events::Testing;
namespace Data = TarvoCore::Data;
using TarvoCore::Graphics::Interaction::InteractionMode;

constexpr double tolerance = 1e-9;
constexpr double m = 0x1p-10;

// The tolerance of a value: 1e-9 of its magnitude, at least 1e-9.
[[nodiscard]] double near(double expected) { return tolerance * std::max(1.0, std::abs(expected)); }

class CreateDrags : public CreateEventsTest {
protected:
    void begin(double x = 100, double y = 100) {
        setMode(InteractionMode::CreateShapeRectangle);
        apply(CreateShapeRectangleInteractionBeginEvent{.location = {x, y, 0}, .createAs = CreateShapeAs::NewGroup});
        ASSERT_TRUE(mode()->create.has_value());
    }
    // The new shape's box: origin and the axes' lengths.
    void expectBox(double x, double y, double w, double h) {
        const Matrix model = modelAt({0, 0, 0});
        EXPECT_NEAR(model(3, 0), x, near(x));
        EXPECT_NEAR(model(3, 1), y, near(y));
        EXPECT_NEAR(model(0, 0), w, near(w));
        EXPECT_NEAR(model(1, 1), h, near(h));
        EXPECT_NEAR(model(0, 1), 0.0, tolerance);
        EXPECT_NEAR(model(1, 0), 0.0, tolerance);
    }
    void expectAnswer(const TransformScaleResponse& r, Vector3 scale, Vector3 position) {
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(r.scale[i], scale[i], near(scale[i])) << i;
            EXPECT_NEAR(r.position[i], position[i], near(position[i])) << i;
        }
    }
};

TEST_F(CreateDrags, BackToTheAnchorLeavesATinyBoxAndTheEndMakesIt100By100) {
    begin();
    expectAnswer(scale(130, 140), {30, 40, 0}, {100, 100, 0});
    expectBox(100, 100, 30, 40);
    EXPECT_TRUE(mode()->create->sized);
    expectAnswer(scale(100, 100), {m, m, 0}, {100, 100, 0});
    expectBox(100, 100, m, m);
    EXPECT_FALSE(mode()->create->sized);
    static_cast<void>(end());
    const Data::PageLayer* shape = layerAt({0, 0, 0});
    EXPECT_DOUBLE_EQ(value(shape->transform.scale.x), 100.0);
    EXPECT_DOUBLE_EQ(value(shape->transform.scale.y), 100.0);
    EXPECT_DOUBLE_EQ(value(shape->transform.scale.z), 1.0);
}

TEST_F(CreateDrags, ConstrainedAndCentredDragsAndTheirLimits) {
    begin();
    const struct {
        const char* name;
        double dx, dy;
        TransformFlags flags;
        Vector3 scale;
        Vector3 position;
    } cases[] = {
        {"constrained", 30, -10, {.shouldConstrainItems = true}, {30, 30, 0}, {100, 70, 0}},
        {"centred", 5000, 0, {.shouldCenterItems = true}, {10000, 2 * m, 0}, {-4900, 100 - m, 0}},
        {"centred beyond the limit", 9000, 0, {.shouldCenterItems = true}, {16384, 2 * m, 0}, {100 - 8192, 100 - m, 0}},
        {"beyond the limit", 20000, -30000, {}, {16384, 16384, 0}, {100, 100 - 16384, 0}},
        {"negative", -20, -10, {}, {20, 10, 0}, {80, 90, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectAnswer(scale(100 + c.dx, 100 + c.dy, c.flags), c.scale, c.position);
        expectBox(c.position[0], c.position[1], c.scale[0], c.scale[1]);
    }
    // The constrained drag's far corner is the anchor + (30, −30).
    static_cast<void>(scale(130, 90, {.shouldConstrainItems = true}));
    EXPECT_EQ(mode()->create->end, (Vector2{130, 70}));
    EXPECT_EQ(mode()->create->start, (Vector2{100, 100}));
}

TEST_F(CreateDrags, TheTranslateDragMovesTheNewLayerAndALineGuidesScaleDragMovesIt) {
    begin();
    static_cast<void>(scale(140, 120));
    const TransformTranslateResponse moved = translate(150, 130);
    expectBox(110, 110, 40, 20);
    EXPECT_EQ(moved.hint, 0);
    EXPECT_NEAR(moved.position[0], 110, tolerance);
    EXPECT_NEAR(moved.size[0], 40, tolerance);
    EXPECT_EQ(mode()->create->anchor, (Vector2{110, 110}));
    static_cast<void>(end());

    setMode(InteractionMode::CreateGuideLine);
    apply(CreateGuideLineInteractionBeginEvent{.location = {50, 60, 0}, .angle = 0.0});
    const TransformScaleResponse r = scale(70, 65);
    EXPECT_NEAR(r.scale[0], 20, tolerance);
    EXPECT_NEAR(r.scale[1], 5, tolerance);
    static_cast<void>(end());
    const Data::PageLayer* guide = layerAt({0, 0});
    EXPECT_DOUBLE_EQ(value(guide->transform.translate.x), 70.0);
    EXPECT_DOUBLE_EQ(value(guide->transform.translate.y), 65.0);
    EXPECT_DOUBLE_EQ(value(guide->transform.scale.x), 1.0);
}

TEST_F(CreateDrags, SelectionTransformsWaitForTheEndOfTheCreation) {
    begin();
    static_cast<void>(scale(140, 120));
    const Matrix before = modelAt({0, 0, 0});
    ChangeList flipped;
    apply(TransformFlipEvent{.direction = TransformDirection::Horizontal,
                             .origin = TransformOrigin::Center,
                             .completion = [&](const ChangeList& c) { flipped = c; }},
          TransformNudgeEvent{.delta = {5, 5, 0}});
    EXPECT_EQ(modelAt({0, 0, 0}), before);
    double angle = 1.0;
    apply(TransformInteractionRotateEvent{.location = {10, 10, 0}, .completion = [&](const auto& r) { angle = r.angle; }});
    EXPECT_EQ(angle, 0.0);
    static_cast<void>(end());

    // Afterwards the flip acts on the selection again (the new group).
    apply(TransformFlipEvent{.direction = TransformDirection::Horizontal,
                             .origin = TransformOrigin::Center,
                             .completion = [&](const ChangeList& c) { flipped = c; }});
    const Matrix after = modelAt({0, 0, 0});
    EXPECT_NEAR(after(0, 0), -40, tolerance);
    EXPECT_NEAR(after(3, 0), 140, tolerance);
    EXPECT_FALSE(flipped.empty());
    // Nudges do nothing in a create mode at any time.
    apply(TransformNudgeEvent{.delta = {5, 5, 0}});
    EXPECT_EQ(modelAt({0, 0, 0}), after);
}

// Each step acts on the path the creation finds for its layer then: after a
// client edit moves the new group down, the steps size and move it where it
// now is, and the next creation's steps size its own shape, not the last one.
TEST_F(CreateDrags, StepsActWhereTheLayerIsNowAndEachCreationOnItsOwnLayer) {
    begin();
    expectAnswer(scale(130, 140), {30, 40, 0}, {100, 100, 0});
    const Key first = keyOf({0, 0, 0});
    apply(InsertPageLayerIntoParentEvent{rectangleAt("Top", 300, 300, 10), page().key, 0});
    ASSERT_EQ(keyOf({0, 1, 0}), first);
    const Matrix top = modelAt({0, 0});

    expectAnswer(scale(150, 120), {50, 20, 0}, {100, 100, 0});
    Matrix model = modelAt({0, 1, 0});
    EXPECT_NEAR(model(0, 0), 50, near(50));
    EXPECT_NEAR(model(1, 1), 20, near(20));
    const TransformTranslateResponse moved = translate(160, 130);
    EXPECT_NEAR(moved.position[0], 110, near(110));
    EXPECT_NEAR(moved.position[1], 110, near(110));
    model = modelAt({0, 1, 0});
    EXPECT_NEAR(model(3, 0), 110, near(110));
    EXPECT_NEAR(model(3, 1), 110, near(110));
    EXPECT_EQ(modelAt({0, 0}), top);
    static_cast<void>(end());
    const Matrix kept = modelAt({0, 1, 0});

    begin(20, 400);
    expectAnswer(scale(60, 410), {40, 10, 0}, {20, 400, 0});
    const IndexPath second = mode()->create->path;
    ASSERT_NE(keyOf(second), first);
    model = modelAt(second);
    EXPECT_NEAR(model(3, 0), 20, near(20));
    EXPECT_NEAR(model(3, 1), 400, near(400));
    EXPECT_NEAR(model(0, 0), 40, near(40));
    EXPECT_NEAR(model(1, 1), 10, near(10));
    const IndexPath firstNow = controller->keyIndex.pagePathOf(controller->document, first);
    ASSERT_EQ(firstNow.size(), 3u);
    EXPECT_EQ(modelAt(firstNow), kept);
    EXPECT_EQ(modelAt({0, 0}), top);
}

TEST_F(CreateDrags, DragsWithoutACreationAnswerZeros) {
    setMode(InteractionMode::CreateShapeRectangle);
    expectAnswer(scale(130, 140), {0, 0, 0}, {0, 0, 0});
    const TransformTranslateResponse moved = translate(150, 130);
    EXPECT_EQ(moved.position, (Vector3{0, 0, 0}));
    EXPECT_EQ(page().layerList.size(), 3u);
}

} // namespace
