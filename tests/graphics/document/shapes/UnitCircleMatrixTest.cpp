/*
 * Checks that the matrix made from a layer's placement takes points of the parent's space to a
 * square from -1 to 1 around the layer's centre, and holds finite numbers when the layer has no
 * width.
 */
#include "TarvoCore/graphics/document/shapes/UnitCircleMatrix.hpp"

#include "ShapeTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace ShapeTest;
namespace Utility = TarvoCore::Graphics::Utility;

TEST(UnitCircleMatrix, MapsTheLayerBoxOntoTheCentredSquare) {
    // A 200 × 100 box at (10, 20): its corners and centre in parent units.
    Math::double4x4 const u = Utility::makeUnitCircleMatrix(placement(200.0, 100.0, 10.0, 20.0));
    struct Case {
        Math::double2 parent;
        Math::double2 centred;
    } const cases[] = {
        {{10.0, 20.0}, {-1.0, -1.0}},
        {{210.0, 120.0}, {1.0, 1.0}},
        {{110.0, 70.0}, {0.0, 0.0}},
        {{210.0, 20.0}, {1.0, -1.0}},
    };
    for (Case const& c : cases) {
        Math::double2 const p = Matrix::transformPoint(c.parent, u);
        EXPECT_NEAR(p[0], c.centred[0], 1e-12) << c.parent[0] << ", " << c.parent[1];
        EXPECT_NEAR(p[1], c.centred[1], 1e-12) << c.parent[0] << ", " << c.parent[1];
    }
}

TEST(UnitCircleMatrix, SingularPlacementGivesFiniteValues) {
    // With a width of 0 the placement has no inverse, since its determinant is 0; finiteness is
    // checked, not the values.
    Math::double4x4 const u = Utility::makeUnitCircleMatrix(placement(0.0, 100.0));
    for (double e : u.elements) {
        EXPECT_TRUE(std::isfinite(e));
    }
}

} // namespace
