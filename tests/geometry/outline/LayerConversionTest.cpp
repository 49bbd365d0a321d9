/*
 * Checks turning a layer into a path layer: the path is stretched to fill the box from 0 to 1, and
 * the layer's scale and translation take up the difference so that the drawing stays in place.
 * Transform members that need no change must keep their equations and keys, so many checks compare
 * keys or text instead of values. The later tests drive setLayerTransform, which writes a matrix
 * back into a transform, and compare it with a plainer reference writer defined here.
 */
#include "TarvoCore/geometry/outline/LayerConversion.hpp"

#include "OutlineTestSupport.hpp"

#include "TarvoCore/data/LayerMatrix.hpp"
#include "TarvoCore/geometry/outline/LayerOutline.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace OutlineTest;
namespace Action = TarvoCore::Action;
namespace Matrix = TarvoCore::Foundation::Math::Matrix;
using Action::OutlineSpace;

// Shared by the outline and conversion calls. Its default size is what w and h stand for in the
// equations below.
Data::Document const document{};

// An expression that is no literal gives NaN, which equals nothing, so a check against a number
// fails instead of passing by chance.
double valueOf(Data::ExpressionVariant const& e) {
    auto const v = Data::literalValue(e);
    return v ? *v : NAN;
}

// Every vertex of the converted layer, placed by its new transform, lies
// where the original layer's outline put it.
void expectSamePlace(Data::PageLayer const& original, Action::PathConversion const& conversion) {
    std::optional<Data::GeometryPath> const before = Action::outlineOfLayer(original, document, OutlineSpace::Transformed);
    ASSERT_TRUE(before);
    // Starting from a copy keeps everything but content and transform the same, so any shift comes
    // from the conversion.
    Data::PageLayer converted = original;
    converted.content = conversion.pathShape;
    converted.transform = conversion.transform;
    std::optional<Data::GeometryPath> const after = Action::outlineOfLayer(converted, document, OutlineSpace::Transformed);
    ASSERT_TRUE(after);
    // The counts have to match before the loops index both outlines side by side.
    ASSERT_EQ(before->subpaths.size(), after->subpaths.size());
    for (std::size_t i = 0; i < before->subpaths.size(); ++i) {
        ASSERT_EQ(before->subpaths[i].vertices.size(), after->subpaths[i].vertices.size());
        for (std::size_t j = 0; j < before->subpaths[i].vertices.size(); ++j) {
            EXPECT_NEAR(before->subpaths[i].vertices[j][0], after->subpaths[i].vertices[j][0], 1e-9);
            EXPECT_NEAR(before->subpaths[i].vertices[j][1], after->subpaths[i].vertices[j][1], 1e-9);
        }
    }
}

// The bounds come as smallest x, smallest y, largest x, largest y.
void expectUnitBounds(Data::GeometryPath const& path) {
    Math::double4 const b = boundsOf(path);
    EXPECT_NEAR(b[0], 0.0, 1e-9);
    EXPECT_NEAR(b[1], 0.0, 1e-9);
    EXPECT_NEAR(b[2], 1.0, 1e-9);
    EXPECT_NEAR(b[3], 1.0, 1e-9);
}

TEST(SnapValue, WholeNumbersWithinAMillionth) {
    // 99.9999997 is 3e-7 from 100 and snaps; 99.9999 is 1e-4 away and must come back unchanged.
    // -0.4999999 is close to a half, not to a whole number, so it stays as well.
    struct Case {
        double v;
        double snapped;
    } const cases[] = {{99.9999997, 100.0}, {99.9999, 99.9999},   {-2.0000001, -2.0}, {0.5, 0.5},
                       {1e-7, 0.0},         {-0.4999999, -0.4999999}, {-7.0, -7.0}};
    for (Case const& c : cases) {
        EXPECT_EQ(Action::snapValue(c.v), c.snapped) << c.v;
    }
}

TEST(SnapValue, ZeroAndWhatSnapsToItKeepTheirSign) {
    struct Case {
        double v;
        bool negative;
    } const cases[] = {{0.0, false}, {-0.0, true}, {1e-7, false}, {-1e-7, true}};
    for (Case const& c : cases) {
        // 0.0 and -0.0 compare equal, so the sign bit needs a check of its own.
        double const snapped = Action::snapValue(c.v);
        EXPECT_EQ(snapped, 0.0) << c.v;
        EXPECT_EQ(std::signbit(snapped), c.negative) << c.v;
    }
    EXPECT_TRUE(std::isnan(Action::snapValue(std::nan(""))));
}

TEST(PathLayerFitting, WrapsAPathIntoAFittedLayer) {
    Data::GeometryPath path;
    path.unserialise("M 10 20 L 110 20 L 110 70 L 10 70 Z");
    // Read before fitting, to show further down that the fitted path still carries the key of the
    // path it came from.
    Data::Hash::Key const pathKey = path.key;
    Data::PageLayer const fresh;
    std::optional<Data::PageLayer> const layer = Action::pathLayerFitting(path);
    ASSERT_TRUE(layer);
    Data::LayerTransform const& t = layer->transform;
    // The path spans 10 to 110 in x and 20 to 70 in y. The extents 100 and 50 become the scale and
    // the smallest corner the translation, so (110, 70) is stored as (1, 1).
    EXPECT_EQ(valueOf(t.scale.x), 100.0);
    EXPECT_EQ(valueOf(t.scale.y), 50.0);
    EXPECT_EQ(valueOf(t.scale.z), 1.0);
    EXPECT_EQ(valueOf(t.translate.x), 10.0);
    EXPECT_EQ(valueOf(t.translate.y), 20.0);
    EXPECT_EQ(valueOf(t.translate.z), 0.0);
    // Shear and rotation are the default layer's, untouched.
    EXPECT_EQ(valueOf(t.centerRotate.z), -1.0);
    EXPECT_EQ(valueOf(t.centerRotate.angle), 0.0);
    auto const* shape = std::get_if<Data::PagePathShape>(&layer->content);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->path.key, pathKey);
    EXPECT_EQ(shape->path.serialise(), "M 0 0 L 1 0 1 1 0 1 Z");
    // An empty path has no bounds to fit, so no layer is made.
    EXPECT_FALSE(Action::pathLayerFitting(Data::GeometryPath{}));
}

TEST(PathLayerFitting, FlatPathKeepsItsPlaceWithoutDividingByZero) {
    struct Case {
        const char* text;
        Math::double3 scale;
        Math::double3 translate;
        const char* fitted;
    } const cases[] = {
        {"M 10 20 L 110 20", {100, 1, 1}, {10, 20, 0}, "M 0 0 L 1 0"},
        {"M 30 5 L 30 45", {1, 40, 1}, {30, 5, 0}, "M 0 0 L 0 1"},
        {"M 7 8 L 7 8", {1, 1, 1}, {7, 8, 0}, "M 0 0 L 0 0"},
    };
    // A side without extent gets scale 1 in place of 0. The line at y = 20 is stored at (20 - 20)
    // / 1 = 0, and the translation alone carries the 20.
    for (Case const& c : cases) {
        Data::GeometryPath path;
        path.unserialise(c.text);
        std::optional<Data::PageLayer> const layer = Action::pathLayerFitting(path);
        ASSERT_TRUE(layer) << c.text;
        Data::LayerTransform const& t = layer->transform;
        EXPECT_EQ(valueOf(t.scale.x), c.scale[0]) << c.text;
        EXPECT_EQ(valueOf(t.scale.y), c.scale[1]) << c.text;
        EXPECT_EQ(valueOf(t.translate.x), c.translate[0]) << c.text;
        EXPECT_EQ(valueOf(t.translate.y), c.translate[1]) << c.text;
        EXPECT_EQ(std::get<Data::PagePathShape>(layer->content).path.serialise(), c.fitted) << c.text;
        // Placing the fitted path again must give back the original text: 1 * 100 + 10 is 110.
        std::optional<Data::GeometryPath> const placed = Action::outlineOfLayer(*layer, document, OutlineSpace::Transformed);
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->serialise(), path.serialise()) << c.text;
    }
}

TEST(ConversionOfLayer, FilledRectangleKeepsItsTransform) {
    // A 200 by 100 layer at (10, 20). The full rectangle already fills its box, so fitting has
    // nothing to move and the transform text, keys included, must not change.
    Data::PageLayer const layer = layerOf(Data::PageRectangleShape{}, 200.0, 100.0, 0.0, 10.0, 20.0);
    std::optional<Action::PathConversion> const c = Action::conversionOfLayer(layer, document);
    ASSERT_TRUE(c);
    expectUnitBounds(c->pathShape.path);
    EXPECT_EQ(transformText(c->transform), transformText(layer.transform));
}

TEST(ConversionOfLayer, KindsWithoutOutlineGiveNothing) {
    EXPECT_FALSE(Action::conversionOfLayer(layerOf(Data::PageGroup{}, 10, 10), document));
    EXPECT_FALSE(Action::conversionOfLayer(layerOf(Data::PageImageInclude{}, 10, 10), document));
}

TEST(ConversionOfLayer, StarIsStretchedAndStaysInPlace) {
    // The star leaves part of its box empty, so unlike the rectangle it forces a new scale and
    // translation.
    Data::PageLayer const layer = layerOf(Data::PageStarShape{}, 200.0, 100.0, 0.0, 10.0, 20.0);
    std::optional<Action::PathConversion> const c = Action::conversionOfLayer(layer, document);
    ASSERT_TRUE(c);
    expectUnitBounds(c->pathShape.path);
    // The five points do not reach the bottom or the sides: smaller scale,
    // translation moved right, the top point still on the top edge.
    EXPECT_LT(valueOf(c->transform.scale.x), 200.0);
    EXPECT_LT(valueOf(c->transform.scale.y), 100.0);
    EXPECT_GT(valueOf(c->transform.translate.x), 10.0);
    EXPECT_EQ(valueOf(c->transform.translate.y), 20.0);
    // A rewritten member gets a new key and a kept one holds on to its old key, so the keys show
    // which members were written.
    EXPECT_NE(c->transform.scale.key, layer.transform.scale.key);
    EXPECT_EQ(c->transform.centerRotate.key, layer.transform.centerRotate.key);
    expectSamePlace(layer, *c);
}

TEST(ConversionOfLayer, UnchangedMembersKeepTheirEquations) {
    // The top-left quarter fills from the layer's origin: only the scale changes.
    Data::PageRectangleShape quarter;
    quarter.startAngle = Data::makeExpression(270.0);
    Data::PageLayer layer = layerOf(quarter, 1.0, 1.0);
    // In the default document w / 10 is 192 and h / 10 is 108. The quarter covers half the box
    // each way, so the fitted scale is 96 by 54, written as literals, while the translation keeps
    // its equation.
    layer.transform.scale.x = Data::makeEquation("w / 10");
    layer.transform.scale.y = Data::makeEquation("h / 10");
    layer.transform.translate.x = Data::makeEquation("w / 100");
    std::optional<Action::PathConversion> const c = Action::conversionOfLayer(layer, document);
    ASSERT_TRUE(c);
    EXPECT_EQ(valueOf(c->transform.scale.x), 96.0);
    EXPECT_EQ(valueOf(c->transform.scale.y), 54.0);
    EXPECT_EQ(memberText(c->transform.translate), memberText(layer.transform.translate));
    expectSamePlace(layer, *c);

    // The whole rectangle is already fitted: the equations stay everywhere.
    layer.content = Data::PageRectangleShape{};
    std::optional<Action::PathConversion> const whole = Action::conversionOfLayer(layer, document);
    ASSERT_TRUE(whole);
    EXPECT_EQ(transformText(whole->transform), transformText(layer.transform));
}

TEST(ConversionOfLayer, RotationSurvivesRefitting) {
    // The same star as above, turned by 45 degrees. Scale and translation are both rewritten, yet
    // the rotation member has to come through with its text intact.
    Data::PageLayer const layer = layerOf(Data::PageStarShape{}, 200.0, 100.0, 45.0, 10.0, 20.0);
    std::optional<Action::PathConversion> const c = Action::conversionOfLayer(layer, document);
    ASSERT_TRUE(c);
    EXPECT_EQ(memberText(c->transform.centerRotate), memberText(layer.transform.centerRotate));
    EXPECT_NE(c->transform.scale.key, layer.transform.scale.key);
    EXPECT_NE(c->transform.translate.key, layer.transform.translate.key);
    expectSamePlace(layer, *c);
}

TEST(ConversionOfLayer, PathLayerIsRefittedToItsBounds) {
    Data::PagePathShape shape;
    shape.path.unserialise("M 0.25 0.5 L 0.75 0.5 L 0.75 1 Z");
    // The path covers 0.25 to 0.75 in x and 0.5 to 1 in y. In a layer of 100 by 100 that is a box
    // of 50 by 50 at (25, 50), which becomes the new transform.
    Data::PageLayer const layer = layerOf(shape, 100.0, 100.0);
    std::optional<Action::PathConversion> const c = Action::conversionOfLayer(layer, document);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->pathShape.path.key, shape.path.key);
    EXPECT_EQ(c->pathShape.path.serialise(), "M 0 0 L 1 0 1 1 Z");
    EXPECT_EQ(valueOf(c->transform.scale.x), 50.0);
    EXPECT_EQ(valueOf(c->transform.translate.x), 25.0);
    EXPECT_EQ(valueOf(c->transform.translate.y), 50.0);
}

TEST(FittedConversion, ZeroScaleAndEmptyPathsStayUnfitted) {
    Data::GeometryPath path;
    path.unserialise("M 0.2 0.2 L 0.4 0.4");
    Action::ExpressionSolver solver;
    // With a width of 0 the path must come back as it went in, still running from 0.2 to 0.4, and
    // the transform untouched.
    Data::PageLayer const flat = layerOf(Data::PagePathShape{}, 0.0, 10.0);
    Action::PathConversion const a = Action::fittedConversion(path, flat.transform, solver);
    EXPECT_EQ(a.pathShape.path, path);
    EXPECT_EQ(transformText(a.transform), transformText(flat.transform));
    Data::PageLayer const normal = layerOf(Data::PagePathShape{}, 10.0, 10.0);
    // An empty path is returned empty here, with the transform as it was, where pathLayerFitting
    // gives no layer at all.
    Action::PathConversion const b = Action::fittedConversion(Data::GeometryPath{}, normal.transform, solver);
    EXPECT_TRUE(b.pathShape.path.subpaths.empty());
    EXPECT_EQ(transformText(b.transform), transformText(normal.transform));
}

// The writer as first written: every current and new value snapped, then
// each member compared under the model's equality test. The writer under
// test must keep and replace the same members with the same values.
void referenceSetLayerTransform(Data::LayerTransform& transform, Action::ExpressionSolver& solver,
                                Math::double4x4 const& matrix) {
    // All four members are solved before any is written, so the comparisons below see the old
    // values throughout.
    Math::double3 currentScale = solver(transform.scale);
    Math::double6 currentShear = solver(transform.centerShear);
    Matrix::Rotate<double> currentRotate = solver(transform.centerRotate);
    Math::double3 currentTranslate = solver(transform.translate);
    Matrix::CenterTransform<double> next = Matrix::decomposeCenterTransform(matrix);
    // The decomposition gives radians and the transform holds degrees. The factors are applied one
    // after the other because the results are later compared bit for bit, and one combined factor
    // could round differently in the last place.
    for (std::size_t i = 0; i < 6; ++i) {
        next.shear[i] = next.shear[i] * 0.3183098861837907 * 180.0;
    }
    next.rotate.angle = next.rotate.angle * 0.3183098861837907 * 180.0;
    // Current and new values are both snapped, so 99.9999997 against 100 counts as no change and a
    // tiny rounding error does not replace an equation.
    auto const snap = [](double v) { return Action::snapValue(v); };
    for (std::size_t i = 0; i < 3; ++i) {
        currentScale[i] = snap(currentScale[i]);
        currentTranslate[i] = snap(currentTranslate[i]);
        next.scale[i] = snap(next.scale[i]);
        next.translate[i] = snap(next.translate[i]);
        next.rotate.axis[i] = snap(next.rotate.axis[i]);
    }
    for (std::size_t i = 0; i < 6; ++i) {
        currentShear[i] = snap(currentShear[i]);
        next.shear[i] = snap(next.shear[i]);
    }
    currentRotate.angle = snap(currentRotate.angle);
    next.rotate.angle = snap(next.rotate.angle);
    auto const differs = [](double a, double b) { return !Data::nearlyEqual(a, b); };
    auto const differs3 = [&](Math::double3 const& a, Math::double3 const& b) {
        return differs(a[0], b[0]) || differs(a[1], b[1]) || differs(a[2], b[2]);
    };
    // A member is replaced as a whole: when only x differs, y and z also become new literals with
    // new keys.
    if (differs3(currentScale, next.scale)) {
        transform.scale = Data::TransformScale{.x = Data::makeExpression(next.scale[0]),
                                               .y = Data::makeExpression(next.scale[1]),
                                               .z = Data::makeExpression(next.scale[2])};
    }
    // The six shear values form one member, so the result is gathered over all of them before
    // deciding on the write.
    bool shearDiffers = false;
    for (std::size_t i = 0; i < 6; ++i) {
        shearDiffers = shearDiffers || differs(currentShear[i], next.shear[i]);
    }
    if (shearDiffers) {
        transform.centerShear = Data::TransformCenterShear{.xy = Data::makeExpression(next.shear[0]),
                                                           .yx = Data::makeExpression(next.shear[1]),
                                                           .xz = Data::makeExpression(next.shear[2]),
                                                           .zx = Data::makeExpression(next.shear[3]),
                                                           .yz = Data::makeExpression(next.shear[4]),
                                                           .zy = Data::makeExpression(next.shear[5])};
    }
    // The angle alone decides whether the rotation is rewritten; the axis is written along with
    // it.
    if (differs(currentRotate.angle, next.rotate.angle)) {
        transform.centerRotate = Data::TransformCenterRotate{.x = Data::makeExpression(next.rotate.axis[0]),
                                                             .y = Data::makeExpression(next.rotate.axis[1]),
                                                             .z = Data::makeExpression(next.rotate.axis[2]),
                                                             .angle = Data::makeExpression(next.rotate.angle)};
    }
    if (differs3(currentTranslate, next.translate)) {
        transform.translate = Data::TransformTranslate{.x = Data::makeExpression(next.translate[0]),
                                                       .y = Data::makeExpression(next.translate[1]),
                                                       .z = Data::makeExpression(next.translate[2])};
    }
}

// A member as kept (its text, keys included) or as replaced (the bits of its
// new values, each under a fresh key), so two writes can be compared exactly
// although their fresh keys differ.
template <typename Member>
std::string memberShape(Member const& now, Member const& before) {
    if (now.key == before.key) {
        return "kept " + memberText(now);
    }
    // Both walks visit the fields of the same type in the same order, so index i pairs each new
    // expression with the key it replaced.
    std::vector<decltype(before.key)> oldKeys;
    Data::Describe::forEachMember(before, [&](std::string_view, auto const& e) {
        std::visit([&](auto const& x) { oldKeys.push_back(x.key); }, e);
    });
    std::string text = "new {";
    std::size_t i = 0;
    Data::Describe::forEachMember(now, [&](std::string_view name, auto const& e) {
        // The value is printed as its 64 bits, so 0.0 and -0.0, or two numbers one last bit apart,
        // give different texts. Printing decimals would hide that.
        auto const* v = std::get_if<Data::ExpressionValue>(&e);
        text += std::string(name) + "=";
        text += v ? std::to_string(std::bit_cast<std::uint64_t>(v->value)) : std::string("equation");
        // A value written under its old key is marked, so a writer that forgets to renew the key
        // does not match one that does.
        text += v && v->key != oldKeys[i] ? " " : "(old key) ";
        ++i;
    });
    return text + "}";
}

// The four parts always come in this order, so a failing comparison shows which member the writers
// disagree on.
std::string transformShape(Data::LayerTransform const& now, Data::LayerTransform const& before) {
    return memberShape(now.scale, before.scale) + " | " + memberShape(now.centerShear, before.centerShear) + " | " +
           memberShape(now.centerRotate, before.centerRotate) + " | " + memberShape(now.translate, before.translate);
}

// Writes the matrix with both writers into copies of the transform and
// compares what they kept and wrote.
void expectSameWrite(Data::LayerTransform const& start, Math::double4x4 const& matrix, std::string const& label) {
    Action::ExpressionSolver solver;
    // Both copies keep the keys of the start, which is how memberShape can tell a kept member from
    // a replaced one.
    Data::LayerTransform ours = start;
    Data::LayerTransform reference = start;
    Action::setLayerTransform(ours, solver, matrix);
    referenceSetLayerTransform(reference, solver, matrix);
    EXPECT_EQ(transformShape(ours, start), transformShape(reference, start)) << label;
    // Only members get new keys; the transform's own key must survive the write. The joined text
    // does not include it, hence this check.
    EXPECT_EQ(ours.key, start.key) << label;
}

// Turns plain numbers into a transform made up of literals. Nothing is snapped on the way, so a
// current value such as 100.0000001 reaches the writers as it is.
Data::LayerTransform literalTransform(Data::LayerTransformValues const& v) {
    Data::LayerTransform t;
    t.scale = Data::TransformScale{.x = Data::makeExpression(v.scale[0]),
                                   .y = Data::makeExpression(v.scale[1]),
                                   .z = Data::makeExpression(v.scale[2])};
    // The shear array runs xy, yx, xz, zx, yz, zy, the same order the reference writer uses.
    // Swapping two entries would test a different transform.
    t.centerShear = Data::TransformCenterShear{.xy = Data::makeExpression(v.shear[0]),
                                               .yx = Data::makeExpression(v.shear[1]),
                                               .xz = Data::makeExpression(v.shear[2]),
                                               .zx = Data::makeExpression(v.shear[3]),
                                               .yz = Data::makeExpression(v.shear[4]),
                                               .zy = Data::makeExpression(v.shear[5])};
    t.centerRotate = Data::TransformCenterRotate{.x = Data::makeExpression(v.axis[0]),
                                                 .y = Data::makeExpression(v.axis[1]),
                                                 .z = Data::makeExpression(v.axis[2]),
                                                 .angle = Data::makeExpression(v.angle)};
    t.translate = Data::TransformTranslate{.x = Data::makeExpression(v.translate[0]),
                                           .y = Data::makeExpression(v.translate[1]),
                                           .z = Data::makeExpression(v.translate[2])};
    return t;
}

// A matrix whose translation row is set directly, so values the
// decomposition would not give back (infinities, NaN) reach the writer.
Math::double4x4 withTranslation(Math::double4x4 m, double x, double y) {
    // The translation sits in the last row, so these two entries are its x and y.
    m(3, 0) = x;
    m(3, 1) = y;
    return m;
}

TEST(SetLayerTransform, KeepsAndWritesWhatTheFullComparisonDoes) {
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // Starts from the default values and lets the caller change some, so each case below spells
    // out only what sets it apart.
    auto const values = [](std::function<void(Data::LayerTransformValues&)> const& f) {
        Data::LayerTransformValues v;
        f(v);
        return v;
    };
    Data::LayerTransformValues const box = values([](auto& v) {
        v.scale = {20.0, 10.0, 1.0};
        v.translate = {5.0, 7.0, 0.0};
    });
    Data::LayerTransformValues const turned = values([](auto& v) {
        v.scale = {3.0, 2.0, 1.0};
        v.shear[0] = 10.0;
        v.angle = 90.0;
        v.translate = {-4.0, 2.5, 0.0};
    });
    Data::LayerTransform equations;
    equations.scale.x = Data::makeEquation("50 * 2");
    equations.translate.y = Data::makeEquation("3 + 4");
    // An equation in each part, among literals, for writes that replace
    // equations by literals in every part.
    Data::LayerTransform mixed = literalTransform(turned);
    // 1, 0 and 2 - 6 = -4 are the values the turned transform already has in those places, while
    // the 45 differs from its angle of 90.
    mixed.scale.z = Data::makeEquation("1");
    mixed.centerShear.zy = Data::makeEquation("0");
    mixed.centerRotate.x = Data::makeEquation("0");
    mixed.centerRotate.angle = Data::makeEquation("45");
    mixed.translate.x = Data::makeEquation("2 - 6");
    struct Case {
        char const* name;
        Data::LayerTransform start;
        Math::double4x4 matrix;
    };
    Math::double4x4 const boxMatrix = Data::layerMatrix(box);
    // The table holds no expected results: the reference writer decides what is kept. The rows
    // cover values that snap together, such as 1e-300 and 3e-300, which both become 0, as well as
    // signed zeros, infinities, NaN and equations.
    std::vector<Case> const cases{
        {"default, identity", Data::LayerTransform{}, Math::double4x4::identity()},
        {"default to a box", Data::LayerTransform{}, boxMatrix},
        {"box to itself", literalTransform(box), boxMatrix},
        {"box grown, same corner", literalTransform(box), Data::layerMatrix(values([&](auto& v) {
             // Copying the box first keeps the corner at (5, 7), so the case differs from the
             // start in its scale alone.
             v = box;
             v.scale = {24.0, 12.0, 1.0};
         }))},
        {"translation within a snap of whole",
         literalTransform(values([](auto& v) { v.translate = {100.0, 0.0, 0.0}; })),
         Data::layerMatrix(values([](auto& v) { v.translate = {99.9999997, 0.0, 0.0}; }))},
        {"unsnapped current equal to the new value",
         literalTransform(values([](auto& v) { v.translate = {100.0000001, 0.0, 0.0}; })),
         Data::layerMatrix(values([](auto& v) { v.translate = {100.0000001, 0.0, 0.0}; }))},
        {"tiny values apart", literalTransform(values([](auto& v) { v.translate = {1e-300, 0.0, 0.0}; })),
         Data::layerMatrix(values([](auto& v) { v.translate = {3e-300, 0.0, 0.0}; }))},
        {"negative zero", literalTransform(values([](auto& v) { v.translate = {-0.0, -0.0, 0.0}; })),
         Math::double4x4::identity()},
        {"infinite on both sides", literalTransform(values([&](auto& v) { v.translate = {inf, -inf, 0.0}; })),
         withTranslation(Math::double4x4::identity(), inf, -inf)},
        {"NaN on both sides", literalTransform(values([&](auto& v) { v.translate = {nan, 0.0, 0.0}; })),
         withTranslation(Math::double4x4::identity(), nan, 0.0)},
        {"NaN current", literalTransform(values([&](auto& v) { v.scale = {nan, 1.0, 1.0}; })),
         Math::double4x4::identity()},
        {"equations kept", equations,
         Data::layerMatrix(values([](auto& v) {
             // These are what 50 * 2 and 3 + 4 work out to, so the matrix asks for nothing that
             // the equations do not already give.
             v.scale = {100.0, 1.0, 1.0};
             v.translate = {0.0, 7.0, 0.0};
         }))},
        {"equations replaced", equations, boxMatrix},
        {"default to turned and sheared", Data::LayerTransform{}, Data::layerMatrix(turned)},
        {"turned to itself", literalTransform(turned), Data::layerMatrix(turned)},
        {"turned to a box", literalTransform(turned), boxMatrix},
        {"mixed to a box", mixed, boxMatrix},
        {"mixed to turned", mixed, Data::layerMatrix(turned)},
        {"mixed to identity", mixed, Math::double4x4::identity()},
    };
    for (Case const& c : cases) {
        expectSameWrite(c.start, c.matrix, c.name);
    }

    // Transforms and matrices drawn from values near the edges of the
    // comparison: equal, an ulp or a snap apart, tiny, huge, not finite.
    std::array<double, 16> const pool{0.0,  -0.0, 1.0,    -1.0,       0.5,        100.0,   99.9999997, 100.0000001,
                                      1e-300, 1e300, 8.0, 1.0 + 0x1p-40, 45.0, inf, -inf, nan};
    // The fixed seed repeats the same rounds on every run of a build, and the label passed below
    // names the failing one.
    std::mt19937 random(29);
    auto const draw = [&] { return pool[random() % pool.size()]; };
    // Gives a partner for v that is equal, one representable step up, 1e-7 higher, or unrelated.
    // For a whole v such as 100 the third choice still snaps back to the same number.
    auto const near = [&](double v) {
        switch (random() % 4) {
        case 0: return v;
        case 1: return std::nextafter(v, inf);
        case 2: return v + 1e-7;
        default: return draw();
        }
    };
    for (int round = 0; round < 400; ++round) {
        Data::LayerTransformValues current;
        current.scale = {draw(), draw(), random() % 2 ? 1.0 : draw()};
        current.shear[random() % 6] = random() % 3 ? 0.0 : draw();
        current.angle = random() % 2 ? 0.0 : draw();
        current.translate = {draw(), draw(), random() % 2 ? 0.0 : draw()};
        // The copy leaves the shear the same in both sets. Scale, translation and angle are then
        // varied one value at a time.
        Data::LayerTransformValues next = current;
        for (std::size_t i = 0; i < 3; ++i) {
            next.scale[i] = near(current.scale[i]);
            next.translate[i] = near(current.translate[i]);
        }
        next.angle = near(current.angle);
        // In about a quarter of the rounds the translation is set straight in the matrix, near the
        // current one, so infinities and NaN can appear on both sides of the comparison.
        Math::double4x4 const m = random() % 4 == 0
                                      ? withTranslation(Data::layerMatrix(next), near(current.translate[0]),
                                                        near(current.translate[1]))
                                      : Data::layerMatrix(next);
        expectSameWrite(literalTransform(current), m, "round " + std::to_string(round));
    }
}

TEST(SetLayerTransform, RewritesOnlyChangedMembers) {
    Data::LayerTransform t;
    // This equation works out to 100, the x scale of the matrix below, so it must survive the
    // write as an equation.
    t.scale.x = Data::makeEquation("50 * 2");
    t.translate.x = Data::makeExpression(5.0);
    Data::LayerTransform const before = t;
    Action::ExpressionSolver solver;
    // Scale (100, 1, 1) with a translation of 99.9999997 in x: the scale
    // stays, the translation snaps to a whole 100.
    Math::double4x4 const m = Matrix::then(Matrix::scaling(Math::double3{100.0, 1.0, 1.0}),
                                           Matrix::translation(Math::double3{99.9999997, 0.0, 0.0}));
    Action::setLayerTransform(t, solver, m);
    EXPECT_EQ(memberText(t.scale), memberText(before.scale));
    EXPECT_EQ(memberText(t.centerShear), memberText(before.centerShear));
    EXPECT_EQ(memberText(t.centerRotate), memberText(before.centerRotate));
    EXPECT_NE(t.translate.key, before.translate.key);
    EXPECT_EQ(valueOf(t.translate.x), 100.0);
    // The y translation is 0 before and after, yet it gets a new key, because a change in x
    // replaces the whole member.
    EXPECT_NE(std::get<Data::ExpressionValue>(t.translate.y).key, std::get<Data::ExpressionValue>(before.translate.y).key);

    // A rotation of 90 degrees and a new scale.
    Data::LayerTransform r;
    Data::LayerTransformValues v;
    v.scale = {20.0, 10.0, 1.0};
    v.angle = 90.0;
    Action::setLayerTransform(r, solver, Data::layerMatrix(v));
    // The writer has to separate the turn from the size: the scale must read 20 by 10, not the 10
    // by 20 that the turned box covers.
    EXPECT_NEAR(valueOf(r.scale.x), 20.0, 1e-12);
    EXPECT_NEAR(valueOf(r.scale.y), 10.0, 1e-12);
    EXPECT_NEAR(valueOf(r.centerRotate.angle), 90.0, 1e-12);
    EXPECT_NEAR(valueOf(r.translate.x), 0.0, 1e-12);
}

} // namespace
