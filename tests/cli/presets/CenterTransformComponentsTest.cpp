/*
 * Checks the conversion between an affine matrix and its parts: scale, two shears, rotation in
 * degrees and translation. Known parts are composed and compared with matrices worked out by hand,
 * then other parts are composed, decomposed and compared with themselves. The last test takes the
 * identity and a matrix that flattens the plane, where no shear can be measured.
 */
#include "TarvoCLI/presets/CenterTransformComponents.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCLI::Presets;

constexpr double tolerance = 1e-12;

void expectNear(const AffineTransform& a, const AffineTransform& b)
{
    EXPECT_NEAR(a.a, b.a, tolerance);
    EXPECT_NEAR(a.b, b.b, tolerance);
    EXPECT_NEAR(a.c, b.c, tolerance);
    EXPECT_NEAR(a.d, b.d, tolerance);
    EXPECT_NEAR(a.tx, b.tx, tolerance);
    EXPECT_NEAR(a.ty, b.ty, tolerance);
}

TEST(CenterTransformComponents, ComposesKnownTransforms)
{
    struct Case {
        const char* name;
        // The parts stand in the order scale, shear, vertical shear, rotation, translation.
        CenterTransformComponents parts;
        // The matrix is a, b, c, d, tx, ty, with x' = a*x + c*y + tx and y' = b*x + d*y + ty.
        AffineTransform expected;
    };
    const Case cases[] = {
        {"identity", {{1, 1}, 0, 0, 0, {0, 0}}, {1, 0, 0, 1, 0, 0}},
        {"scaled and moved", {{2, 3}, 0, 0, 0, {5, 7}}, {2, 0, 0, 3, 5, 7}},
        // Turned about the centre (1, 0.5) of the 2 x 1 box: (0, 0) goes to (1.5, -0.5).
        {"a quarter turn", {{2, 1}, 0, 0, 90, {0, 0}}, {0, 2, -1, 0, 1.5, -0.5}},
        // x' = x + y about the centre (0.5, 0.5): (0, 0) goes to (-0.5, 0).
        {"a 45 degree shear", {{1, 1}, 45, 0, 0, {0, 0}}, {1, 0, 1, 1, -0.5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(c.parts.transform(), c.expected);
    }
}

TEST(CenterTransformComponents, DecomposesWhatItComposes)
{
    // The vertical shear is 0 in each case because decomposing reports 0 for it; other input would
    // not come back as the same parts. The height of -2 checks that a mirror returns as a negative
    // height and not as a negative width.
    const CenterTransformComponents cases[] = {
        {{1, 1}, 0, 0, 0, {0, 0}},  {{2, 0.5}, 10, 0, 30, {3, -4}}, {{0.25, 4}, -20, 0, -135, {0.5, 0.5}},
        {{3, -2}, 5, 0, 170, {1, 2}},
    };
    for (const CenterTransformComponents& parts : cases) {
        const CenterTransformComponents back(parts.transform());
        EXPECT_NEAR(back.scale.width, parts.scale.width, 1e-9);
        EXPECT_NEAR(back.scale.height, parts.scale.height, 1e-9);
        EXPECT_NEAR(back.shear, parts.shear, 1e-9);
        // This is compared exactly: the vertical shear is set to zero, not computed to something
        // near it.
        EXPECT_EQ(back.verticalShear, 0);
        EXPECT_NEAR(back.rotation, parts.rotation, 1e-9);
        EXPECT_NEAR(back.translate.x, parts.translate.x, 1e-9);
        EXPECT_NEAR(back.translate.y, parts.translate.y, 1e-9);
    }
}

TEST(CenterTransformComponents, IdentityAndFlatTransforms)
{
    EXPECT_EQ(CenterTransformComponents(AffineTransform::identity()), CenterTransformComponents({1, 1}, 0, 0, 0, {0, 0}));
    // Both columns along x: the scale height is 0 and so is the shear.
    const CenterTransformComponents flat(AffineTransform{2, 0, 3, 0, 0, 0});
    EXPECT_EQ(flat.scale.height, 0);
    EXPECT_EQ(flat.shear, 0);
}

} // namespace
