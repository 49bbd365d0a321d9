// Oriented boxes (parallelograms) in the plane and their separating-axis
// intersection test, used by marquee selection.
//
//   using namespace TarvoCore::Foundation;
//   Geometry::OrientedBox<Math::double2> a = Geometry::makeOrientedBox(marquee);  // from an AlignedBox
//   Geometry::OrientedBox<Math::double2> b = Geometry::makeOrientedBox(model);    // from a model matrix:
//       // the unit box's image: centre = image of (0.5, 0.5, 0), axes = rows 0 and 1
//       // (x, y) normalised, half sizes = half their lengths
//   bool touched = Geometry::intersectionTest(a, b);   // overlap or touch
//
// The box is center + s·axis0 + t·axis1 with |s| ≤ halfSize.x, |t| ≤ halfSize.y.
// Axes are unit vectors but need not be orthogonal (sheared layers); a zero
// axis contributes no separating direction, so a box with two zero axes acts
// as its centre point.
#pragma once

#include "TarvoCore/math/AlignedBox.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <utility>

namespace TarvoCore::Foundation::Geometry {

template <typename V>
struct OrientedBox {
    V center{};
    V halfSize{};
    V axis0{};
    V axis1{};

    [[nodiscard]] friend constexpr bool operator==(OrientedBox const& a, OrientedBox const& b) noexcept {
        return a.center == b.center && a.halfSize == b.halfSize && a.axis0 == b.axis0 && a.axis1 == b.axis1;
    }
};

// The axes ((1, 0), (0, 1)).
inline constexpr std::pair<Math::double2, Math::double2> standardAxes{Math::double2{1.0, 0.0},
                                                                      Math::double2{0.0, 1.0}};

// The box of an aligned box: centre (min + max)·½, half size (max − min)·½,
// the standard axes.
[[nodiscard]] OrientedBox<Math::double2> makeOrientedBox(AlignedBox<Math::double2> const& box) noexcept;

// The image of the unit box under a model matrix (plane part).
[[nodiscard]] OrientedBox<Math::double2> makeOrientedBox(Math::matrix<double, 4, 4> const& model) noexcept;

template <typename A, typename B>
[[nodiscard]] bool intersectionTest(A const& a, B const& b) noexcept;

// True when the two boxes overlap or touch: no normal of their four sides
// separates their projections (strictly).
template <>
[[nodiscard]] bool intersectionTest<OrientedBox<Math::double2>, OrientedBox<Math::double2>>(
    OrientedBox<Math::double2> const& a, OrientedBox<Math::double2> const& b) noexcept;

} // namespace TarvoCore::Foundation::Geometry
