#pragma once
// The on-canvas frame of the selection and the handles around it: each
// handle is a zone, the unit square mapped by a 4×4 matrix into canvas
// coordinates, with a visible and a hittable flag.
//
//   Support::SelectionGeometry geometry;        // no zones yet
//   geometry.handleSize = 20.0;
//   geometry.reshape(frame);                    // 21 handle zones, 4 hover zones
//   const SelectionHandle* hit = geometry.interceptAt(point);
//   SelectionContactInfo contact = geometry.contactAt(point);   // handle and offset
//
// Matrices follow the library's row-vector convention (Math/Matrix.hpp): a
// zone's rows 0 and 1 are its x and y axes in canvas space, row 3 its
// origin. Frame coordinates (u, v) run along the frame's x and y axes, the
// frame covering 0 ≤ u, v ≤ 1. A value is approximately zero when
// |x| < 4ε·|x| + ε.
//
// Failure contract: nothing here fails except for exhausted memory;
// degenerate matrices give zones that no point lies in.

#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace TarvoCore::Graphics::Utility {
// The matrix with a degenerate x or y axis replaced by the unit vector
// perpendicular to the other axis (both by the unit axes when both are
// degenerate), so that it can be inverted.
[[nodiscard]] Foundation::Math::Matrix::matrix<double, 4, 4>
makeInvertibleMatrix(const Foundation::Math::Matrix::matrix<double, 4, 4>& matrix) noexcept;
} // namespace TarvoCore::Graphics::Utility

namespace TarvoCore::Graphics::Interaction::Support {

enum class SelectionHandle : std::uint32_t {
    None = 0,
    Frame = 1,
    Edge0 = 2,
    Edge1 = 3,
    Edge2 = 4,
    Edge3 = 5,
    Corner0 = 6,
    Corner1 = 7,
    Corner2 = 8,
    Corner3 = 9,
    Shear0 = 10,
    Shear1 = 11,
    Shear2 = 12,
    Shear3 = 13,
    Shear4 = 14,
    Shear5 = 15,
    Shear6 = 16,
    Shear7 = 17,
    Rotate0 = 18,
    Rotate1 = 19,
    Rotate2 = 20,
    Rotate3 = 21,
};

enum class SelectionConstraint : std::uint32_t {
    None = 0,      // free
    Locked = 1,    // the selected layer or an ancestor is locked
    LineGuide = 2, // the selection is one line guide
};

namespace Detail {
inline constexpr std::array<SelectionHandle, 4> edgeHandles{SelectionHandle::Edge0, SelectionHandle::Edge1,
                                                             SelectionHandle::Edge2, SelectionHandle::Edge3};
inline constexpr std::array<SelectionHandle, 4> cornerHandles{SelectionHandle::Corner0, SelectionHandle::Corner1,
                                                               SelectionHandle::Corner2, SelectionHandle::Corner3};
inline constexpr std::array<SelectionHandle, 8> shearHandles{
    SelectionHandle::Shear0, SelectionHandle::Shear1, SelectionHandle::Shear2, SelectionHandle::Shear3,
    SelectionHandle::Shear4, SelectionHandle::Shear5, SelectionHandle::Shear6, SelectionHandle::Shear7};
inline constexpr std::array<SelectionHandle, 4> rotateHandles{SelectionHandle::Rotate0, SelectionHandle::Rotate1,
                                                               SelectionHandle::Rotate2, SelectionHandle::Rotate3};

// The rotate handle and the two shear handles of a corner (6 to 9).
[[nodiscard]] std::array<SelectionHandle, 3> cornerFamily(SelectionHandle corner) noexcept;

// Whether |x| < 4ε·|x| + ε for doubles.
[[nodiscard]] constexpr bool isApproximatelyZero(double x) noexcept {
    const double magnitude = x < 0.0 ? -x : x;
    constexpr double epsilon = 2.220446049250313e-16;
    return magnitude < 4.0 * epsilon * magnitude + epsilon;
}
} // namespace Detail

struct SelectionHandleZone {
    Foundation::Math::Matrix::matrix<double, 4, 4> matrix = Foundation::Math::Matrix::matrix<double, 4, 4>::identity();
    bool isVisible = false;
    bool isHittable = false;
};

struct SelectionContactInfo {
    SelectionHandle handle = SelectionHandle::None;
    // In frame units: from the point to the frame's far side per axis when
    // the point lies beyond it, otherwise to its near side.
    Foundation::Math::Vector::vec<double, 2> offset{};
};

class SelectionGeometry {
public:
    using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;
    using Point = Foundation::Math::Vector::vec<double, 2>;

    struct SelectionHoverZone {
        Matrix4 matrix{};
    };

    std::unordered_map<SelectionHandle, SelectionHandleZone> handleZones{};
    std::unordered_map<SelectionHandle, SelectionHoverZone> hoverZones{};
    double handleSize = 20.0;
    double hoverZoneScale = 4.0;
    bool isCornerHandlesEnabled = true;
    bool isEdgeHandlesEnabled = false;
    bool isShearHandlesEnabled = false;
    bool isRotateHandlesEnabled = false;
    double handleOpacity = 1.0;
    double lineTolerance = 9.0;
    SelectionConstraint constraint = SelectionConstraint::None;

    // Rebuilds every zone and hover zone from the frame matrix and
    // `handleSize`, then applies the zone flag rule.
    void reshape(const Matrix4& frame);
    // Stores the matrix of a handle's zone; a new zone starts hidden and
    // not hittable, an existing one keeps its flags.
    void makeHandleZone(SelectionHandle handle, const Matrix4& matrix);
    // Stores the hover zone of a corner (6 to 9) made from the matrix of
    // that corner's handle zone.
    void makeHoverZone(SelectionHandle corner, const Matrix4& matrix);
    // Sets the visible and hittable flags of the existing zones from the
    // enabled switches and the constraint.
    void applyZoneFlags() noexcept;
    // Empties both maps and resets the constraint.
    void clear() noexcept;

    // The handle whose hittable zone holds the point (higher handles first),
    // or null.
    [[nodiscard]] const SelectionHandle* interceptAt(const Point& point) const noexcept;
    [[nodiscard]] SelectionContactInfo contactAt(const Point& point) const noexcept;
    // The contact of the frame itself, wherever the point lies.
    [[nodiscard]] SelectionContactInfo boxContactAt(const Point& point) const noexcept;
    // The diagnostic text of the selection-state log.
    [[nodiscard]] std::string debug() const;

    [[nodiscard]] const SelectionHandleZone* zone(SelectionHandle handle) const noexcept {
        const auto found = handleZones.find(handle);
        return found != handleZones.end() ? &found->second : nullptr;
    }

    // Whether the unit square mapped by the matrix holds the point (bounds
    // included); false for a degenerate matrix.
    [[nodiscard]] static bool contains(const Matrix4& matrix, const Point& point) noexcept;

private:
    [[nodiscard]] Point frameOffset(const Point& point) const noexcept;
};

} // namespace TarvoCore::Graphics::Interaction::Support
