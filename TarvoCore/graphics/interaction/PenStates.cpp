/*
 * Turns a pending pen segment into the state type of another mode, and bends the first segment of
 * a subpath so that it continues a given direction. Conversion moves the held state through a
 * visitor, which sends the five drawing states to one template and hands the others back. Bending
 * works in place: linkClosedStart picks the segment, the direction point and the handle length,
 * and linkStart computes the control and writes it.
 */
#include "TarvoCore/graphics/interaction/PenStates.hpp"

#include "TarvoCore/math/Scalar.hpp"

#include <cmath>
#include <type_traits>
#include <utility>

namespace TarvoCore::Graphics::Interaction::Support::Detail {

namespace {

namespace Vector = Foundation::Math::Vector;
namespace Scalar = Foundation::Math::Scalar;
using Point = Data::GeometryPoint;

// Takes the squared length so that linkStart can test it before the square root and the division.
[[nodiscard]] bool isTiny(double squaredLength) noexcept { return Scalar::nearZero(squaredLength, 0x1p-16); }

template <typename From>
[[nodiscard]] PenState convertDrawing(From&& s, PenMode mode, bool alternate) {
    using S = std::decay_t<From>;
    const auto& p = s.points;
    if constexpr (std::is_same_v<S, LineToState> || std::is_same_v<S, TangentToState>) {
        switch (mode) {
        case PenMode::Tangent:
            return TangentToState{s.locator, p};
        case PenMode::Extend:
            // Doubling each end puts both controls on the ends, so the cubic still draws the
            // straight line: (a, b) becomes (a, a, b, b).
            return ExtendToState{s.locator, {p[0], p[0], p[1], p[1]}};
        case PenMode::Arc:
            return ArcToState{s.locator, {p[0], p[0], p[1], p[1]}, {}};
        default:
            return LineToState{s.locator, p};
        }
    } else if constexpr (std::is_same_v<S, CurveToState>) {
        switch (mode) {
        case PenMode::Tangent:
            // Only the ends survive here; converting back later gives controls on the ends, not
            // the old ones.
            return TangentToState{s.locator, {p[0], p[3]}};
        case PenMode::Extend:
            return ExtendToState{s.locator, p};
        case PenMode::Arc:
            return ArcToState{s.locator, p, {}};
        default: {
            CurveToState curve = std::forward<From>(s);
            // Only the first control is chosen again. The moved state keeps its second control,
            // defaultControl and savedStart, which conversion to another mode drops.
            curve.points[1] = alternate ? curve.points[0] : curve.defaultControl;
            return curve;
        }
        }
    } else {
        // Extend and arc states.
        switch (mode) {
        case PenMode::Tangent:
            return TangentToState{s.locator, {p[0], p[3]}};
        case PenMode::Extend:
            if constexpr (std::is_same_v<S, ExtendToState>) {
                return std::forward<From>(s);
            } else {
                return ExtendToState{s.locator, p};
            }
        case PenMode::Arc:
            if constexpr (std::is_same_v<S, ArcToState>) {
                // Returned whole so that the arc keeps its pieces; an arc made from another state
                // starts with none.
                return std::forward<From>(s);
            } else {
                return ArcToState{s.locator, p, {}};
            }
        default:
            // The current first control also becomes the default, so a later freehand conversion
            // without `alternate` restores it.
            return CurveToState{s.locator, p, p[1], std::nullopt};
        }
    }
}

} // namespace

PenState convertPenState(PenState state, PenMode mode, bool alternate) {
    return std::visit(
        [&](auto&& s) -> PenState {
            using S = std::decay_t<decltype(s)>;
            // A state listed here without its own branch in convertDrawing falls into the last
            // one, which needs four points.
            if constexpr (std::is_same_v<S, LineToState> || std::is_same_v<S, TangentToState> ||
                          std::is_same_v<S, CurveToState> || std::is_same_v<S, ExtendToState> ||
                          std::is_same_v<S, ArcToState>) {
                return convertDrawing(std::move(s), mode, alternate);
            } else {
                return std::move(s);
            }
        },
        std::move(state));
}

bool isLinkableStart(char letter, std::size_t points) noexcept {
    if (letter == 'L' || letter == 'M') {
        return points == 2;
    }
    // linkStart checks the point count but not the letter, so other four-point segments are
    // refused here.
    if (letter == 'C' || letter == 'R' || letter == 'S') {
        return points == 4;
    }
    return false;
}

void linkStart(Data::GeometrySubpath& subpath, Data::GeometrySegmentIndex i, Point point, double length) {
    const std::span<Point> segment = subpath.segmentSpanAt(i);
    if (segment.size() != 2 && segment.size() != 4) {
        return;
    }
    const Point s = segment.front();
    const Point f = s - point;
    const double f2 = Vector::lengthSquared(f);
    if (isTiny(f2)) {
        return;
    }
    // With point (0, 0), start (3, 4) and length 10, the unit direction is (0.6, 0.8) and the
    // control (9, 12).
    const Point control = s + length * (f / std::sqrt(f2));
    if (segment.size() == 2) {
        const Point end = segment.back();
        // The start is left out of the new element's points; the second control sits on the end.
        const std::array<Point, 3> points{control, end, end};
        (void)subpath.replaceElementAt(i, 'R', points);
        return;
    }
    segment[1] = control;
    subpath.commands[i.value()] = 'R';
}

void linkClosedStart(Data::GeometrySubpath& subpath) {
    if (subpath.segmentCount() == 0) {
        return;
    }
    const std::size_t pos = subpath.commands.front() == 'M' ? 1 : 0;
    if (pos >= subpath.segmentCount()) {
        return;
    }
    const Data::GeometrySegmentIndex first{pos};
    const Data::GeometryPoints start = std::as_const(subpath).segmentSpanAt(first);
    if (!isLinkableStart(subpath.commands[pos], start.size())) {
        return;
    }
    const std::optional<Data::GeometrySegmentIndex> last = subpath.lastSegmentIndexIf(1);
    if (!last) {
        return;
    }
    const Data::GeometryPoints closing = std::as_const(subpath).segmentSpanAt(*last);
    if (closing.size() < 3) {
        return;
    }
    const Point f = closing[closing.size() - 2];
    const Point s = start.front();
    const Point q = start.size() == 4 ? start[1] : s;
    double length = Vector::length(q - s);
    // A line, or a cubic whose first control lies on its start, has no handle length of its own
    // and takes the closing control's distance.
    if (Scalar::nearZero(length, 0x1p-16)) {
        length = Vector::length(f - s);
    }
    linkStart(subpath, first, f, length);
}

} // namespace TarvoCore::Graphics::Interaction::Support::Detail
