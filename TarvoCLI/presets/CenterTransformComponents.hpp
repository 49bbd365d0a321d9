#pragma once
// The centre-based components a document stores for a transform (scale,
// shear, vertical shear, rotation in degrees, translate) and the affine
// transform they stand for, both ways.
//
//   CenterTransformComponents parts{{2, 1}, 0, 0, 90, {0, 0}};
//   AffineTransform t = parts.transform();            // scaled, then turned about the box's centre
//   CenterTransformComponents back(t);                // the same parts (vertical shear 0)
//
// An affine transform (a, b, c, d, tx, ty) takes (x, y) to
// (a·x + c·y + tx, b·x + d·y + ty); the y axis points down, positive angles
// turn x towards y. The centre of the unit box ends at
// (width/2 + translate.x, height/2 + translate.y).
//
// Failure contract: nothing throws; a transform whose scale height comes
// out 0 decomposes with shear 0.

namespace TarvoCLI::Presets {

struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    [[nodiscard]] static AffineTransform identity() noexcept { return {}; }
    // This transform, then the other one.
    [[nodiscard]] AffineTransform then(const AffineTransform& other) const noexcept;
    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

struct CenterTransformComponents {
    struct Size {
        double width = 1, height = 1;
        friend bool operator==(const Size&, const Size&) = default;
    };
    struct Point {
        double x = 0, y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };

    Size scale;
    // Degrees.
    double shear = 0;
    double verticalShear = 0;
    double rotation = 0;
    Point translate;

    CenterTransformComponents() = default;
    CenterTransformComponents(Size scale, double shear, double verticalShear, double rotation, Point translate) noexcept
        : scale(scale), shear(shear), verticalShear(verticalShear), rotation(rotation), translate(translate)
    {
    }
    // The components of the transform, with vertical shear 0.
    explicit CenterTransformComponents(const AffineTransform& transform) noexcept;

    [[nodiscard]] AffineTransform transform() const noexcept;
    friend bool operator==(const CenterTransformComponents&, const CenterTransformComponents&) = default;
};

} // namespace TarvoCLI::Presets
