// The offset of one curve by a constant or varying distance, fitted with
// Bézier curves within a tolerance.
//
//   namespace Detail = TarvoCore::Foundation::Offset::Detail;
//   Detail::Context context;
//   context.curve = edge.curve;
//   context.isConstant = true;
//   context.constant = 5.0;                 // towards (T.y, −T.x)
//   context.tolerance = 1e-4;
//   context.handleFolds = true;
//   Detail::fillArcLengths(context);
//   std::vector<Path::Curve> offset = Detail::offsetWith(context);
//
// Where the distance exceeds the radius of curvature the true offset folds
// back on itself (1 + κ·d < 0); with `handleFolds` the fitted offset follows
// the centres of curvature (the evolute) over the folded stretch, and when
// `extra` is given, each folded loop (the region between the evolute and the
// true offset) is appended there as a closed, positively oriented contour.
//
// Pure functions; nothing is reported for geometric reasons. A missing width
// function, when it is needed, raises std::bad_function_call.
#pragma once

#include "TarvoCore/math/Offset.hpp"

#include <array>
#include <cmath>
#include <vector>

namespace TarvoCore::Foundation::Offset::Detail {

// The description of one edge to be offset.
struct Context {
    Path::Curve curve;
    // arcLengths[0] = 0, arcLengths[i + 1] = arcLengths[i] + length(i/64, (i+1)/64).
    std::array<double, 65> arcLengths{};
    // Arc length along the contour at which the edge starts.
    double base = 0.0;
    // Distance as a function of arc length along the contour (not owned);
    // not consulted when isConstant is set.
    WidthFunction const* width = nullptr;
    double constant = 0.0;
    bool isConstant = false;
    double tolerance = 0.0;
    // Folded stretches follow the evolute.
    bool handleFolds = false;
    // The distance at a parameter is −1/κ there: the context describes the evolute.
    bool evolute = false;
    // Receives the loops of folded stretches; may be null.
    std::vector<Path::Contour>* extra = nullptr;

    // The distance at a parameter of the edge.
    [[nodiscard]] double distanceAt(double t) const;
    // The unit direction of the offset curve at t, looking towards `toward`
    // (the forward direction of the curve when toward > t, as seen from the
    // other side otherwise); (0, 0) when it vanishes.
    [[nodiscard]] Path::Point direction(double t, double toward) const;
    // The offset point Q(t) = P(t) + d(t)·(T.y, −T.x).
    [[nodiscard]] Path::Point offsetPoint(double t) const;
};

// Plane vector helpers of the offsetting code, written out so that their
// rounding (and the sign of a zero) stays fixed.
[[nodiscard]] inline double dot(Path::Point const& a, Path::Point const& b) noexcept {
    return a[0] * b[0] + a[1] * b[1];
}
[[nodiscard]] inline double cross(Path::Point const& a, Path::Point const& b) noexcept {
    return a[0] * b[1] - a[1] * b[0];
}
[[nodiscard]] inline double norm(Path::Point const& a) noexcept {
    return std::hypot(a[0], a[1]);
}
// The unit vector of p, or (0, 0) when its length is 0 (or not finite).
[[nodiscard]] inline Path::Point unit(Path::Point const& p) noexcept {
    double const l = norm(p);
    if (!(l > 0.0) || !std::isfinite(l)) {
        return Path::Point{};
    }
    return p / l;
}

// True when every control point lies within `limit` of the first one (and for
// a curve of degree 0 or less).
[[nodiscard]] bool degenerate(Path::Curve const& c, double limit) noexcept;

// Fills context.arcLengths from context.curve (all 0 for a non-finite curve).
void fillArcLengths(Context& context) noexcept;

// The signed curvature (B′ × B″) / |B′|³ of a curve; 0 where |B′| is 0.
[[nodiscard]] double curvature(Path::Curve const& curve, double t) noexcept;

// The offset of the context's edge, chained (each curve starts where the
// previous one ends).
[[nodiscard]] std::vector<Path::Curve> offsetWith(Context const& context);

// Fits the offset of the parameter range [a, b] (a < b) and appends the
// curves to `output`; splits in halves until the tolerance is met or the
// depth reaches 12.
void fitPiece(Context const& context, double a, double b, int depth, std::vector<Path::Curve>& output);

} // namespace TarvoCore::Foundation::Offset::Detail
