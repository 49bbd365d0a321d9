/*
 * Answers questions about a subpath: whether its ends meet, whether its layout is sound, which
 * element enters or leaves a point, and where a linked handle would lie. The element lookups test
 * validSegment before they touch the vertices, so a bad range yields an empty result instead of a
 * read out of bounds. firstSegmentIndexIf and lastSegmentIndexIf do the skipping of elements with
 * too few points, and the vertex, loop and reflection queries build on them.
 */
#include "TarvoCore/geometry/GeometrySubpath.hpp"

#include "TarvoCore/geometry/GeometryTolerance.hpp"

#include <cmath>

namespace TarvoCore::Data {

namespace {

// The number of points an element of the letter holds (0 for an unknown
// letter); a move holds 1 at the start and 2 after other elements.
std::size_t pointCountOf(char letter, bool first) noexcept {
    switch (letter) {
    case 'M':
        return first ? 1 : 2;
    case 'L':
        return 2;
    case 'Q':
    case 'T':
    case 'U':
        return 3;
    case 'C':
    case 'S':
    case 'R':
        return 4;
    // "Z" lands here as well; isWellFormed deals with it before asking for a count.
    default:
        return 0;
    }
}

} // namespace

// Compares the outermost stored points, whatever elements use them. A single finite vertex
// coincides with itself, so a lone move that is closed counts as a loop.
bool GeometrySubpath::endsCoincide() const noexcept {
    return !vertices.empty() && geometryPointsCoincide(vertices.front(), vertices.back());
}

// Wider than isLoop: closed ends 0.1 apart are joined here, yet they are no loop because that
// exceeds 2^-8.
bool GeometrySubpath::endsJoinedForSelection() const noexcept {
    return closed() && !vertices.empty() && geometryPointsCoincideForSelection(vertices.front(), vertices.back());
}

bool GeometrySubpath::isWellFormed() const noexcept {
    // Wholly empty is well formed, but a mix of empty and filled sequences fails the next test,
    // which also makes segments[0] and commands.back() below valid to read.
    if (attributes.empty() && vertices.empty() && segments.empty() && commands.empty()) {
        return true;
    }
    if (!complete() || attributes.size() != vertices.size() || segments.size() != commands.size()) {
        return false;
    }
    std::size_t const points = vertices.size();
    std::size_t const n = commands.size();
    if (segments[0].begin != 0) {
        return false;
    }
    for (std::size_t k = 0; k < n; ++k) {
        GeometrySegment const s = segments[k];
        char const c = commands[k];
        if (s.end < s.begin || s.end > points) {
            return false;
        }
        if (c == 'Z') {
            // Last, at the end; one point when copied rather than closed.
            if (k + 1 != n || s.end != points || (s.size() != 0 && s.size() != 1) || k == 0) {
                return false;
            }
            continue;
        }
        // Neighbouring spans share exactly one point. A move [0, 1), a line [0, 2) and a cubic [1,
        // 5) pass, since 0 + 1 = 1 and 1 + 1 = 2.
        if (k > 0 && s.begin + 1 != segments[k - 1].end) {
            return false;
        }
        // A leading move holds one point, or two when the move before it was deleted.
        std::size_t const expected = pointCountOf(c, k == 0 && c == 'M' && s.size() == 1);
        // The test for 0 matters for an unknown letter with an empty span, whose sizes would
        // otherwise agree.
        if (expected == 0 || s.size() != expected) {
            return false;
        }
    }
    // A "Z" at index 0 was refused above, so n is at least 2 when one ends the list and n - 2
    // cannot wrap.
    std::size_t const lastDrawing = commands.back() == 'Z' ? n - 2 : n - 1;
    return segments[lastDrawing].end == points;
}

std::optional<GeometrySegmentIndex> GeometrySubpath::firstSegmentIndexIf(std::size_t count) const noexcept {
    std::size_t const n = segmentCount();
    for (std::size_t k = 0; k < n; ++k) {
        if (validSegment(k) && segments[k].size() >= count) {
            return GeometrySegmentIndex{k};
        }
    }
    return std::nullopt;
}

std::optional<GeometrySegmentIndex> GeometrySubpath::lastSegmentIndexIf(std::size_t count) const noexcept {
    for (std::size_t k = segmentCount(); k-- > 0;) {
        if (validSegment(k) && segments[k].size() >= count) {
            return GeometrySegmentIndex{k};
        }
    }
    return std::nullopt;
}

// The span points into vertices, so adding or removing points invalidates it.
std::span<GeometryPoint> GeometrySubpath::segmentSpanAt(GeometrySegmentIndex index) noexcept {
    std::size_t const k = index.value();
    if (k >= segmentCount() || !validSegment(k)) {
        return {};
    }
    return std::span<GeometryPoint>(vertices.data() + segments[k].begin, segments[k].size());
}

GeometryPoints GeometrySubpath::segmentSpanAt(GeometrySegmentIndex index) const noexcept {
    std::size_t const k = index.value();
    if (k >= segmentCount() || !validSegment(k)) {
        return {};
    }
    return GeometryPoints(vertices.data() + segments[k].begin, segments[k].size());
}

GeometryPoints GeometrySubpath::lastSegmentSpanIf(std::function<bool(GeometryPoints)> const& predicate) const {
    if (!predicate) {
        return {};
    }
    for (std::size_t k = segmentCount(); k-- > 0;) {
        GeometryPoints const span = segmentSpanAt(GeometrySegmentIndex{k});
        // validSegment concerns the range and not its size, so the predicate should be ready for
        // an empty span.
        if (validSegment(k) && predicate(span)) {
            return span;
        }
    }
    return {};
}

// Only on-curve ends match: for a cubic over [1, 5), vertex 4 finds it, while its controls 2 and 3
// find nothing.
std::optional<GeometrySegmentIndex> GeometrySubpath::incomingSegmentIndexAt(GeometryVertexIndex v) const noexcept {
    for (std::size_t k = segmentCount(); k-- > 0;) {
        if (validSegment(k) && segments[k].size() >= 2 && segments[k].end - 1 == v.value()) {
            return GeometrySegmentIndex{k};
        }
    }
    // An element of two or more points cannot end at vertex 0, so only the loop rule can give it
    // an incoming element.
    if (v.value() == 0 && isLoop()) {
        return lastSegmentIndexIf(2);
    }
    return std::nullopt;
}

std::optional<GeometrySegmentIndex> GeometrySubpath::outgoingSegmentIndexAt(GeometryVertexIndex v) const noexcept {
    std::size_t const n = segmentCount();
    for (std::size_t k = 0; k < n; ++k) {
        if (validSegment(k) && segments[k].size() >= 2 && segments[k].begin == v.value()) {
            return GeometrySegmentIndex{k};
        }
    }
    // The emptiness test comes first because size() - 1 would wrap to a huge index.
    if (!vertices.empty() && v.value() == vertices.size() - 1 && isLoop()) {
        return firstSegmentIndexIf(2);
    }
    return std::nullopt;
}

// The pointer leads into vertices and holds only until points are added or removed.
GeometryPoint const* GeometrySubpath::firstVertex() const noexcept {
    std::optional<GeometrySegmentIndex> const k = firstSegmentIndexIf(1);
    return k ? vertices.data() + segments[k->value()].begin : nullptr;
}

GeometryPoint const* GeometrySubpath::lastVertex() const noexcept {
    std::optional<GeometrySegmentIndex> const k = lastSegmentIndexIf(1);
    return k ? vertices.data() + segments[k->value()].end - 1 : nullptr;
}

GeometryPoint GeometrySubpath::reflectLastControl(GeometryPoint const& fallback) const noexcept {
    std::optional<GeometrySegmentIndex> const k = lastSegmentIndexIf(1);
    if (!k) {
        return fallback;
    }
    GeometryPoints const span = segmentSpanAt(*k);
    GeometryPoint const e = span.back();
    // Lines and moves have no control to mirror; from here on the span has at least three points,
    // so its second to last is a control.
    if (span.size() <= 2) {
        return e;
    }
    GeometryPoint const p = span[span.size() - 2];
    // With the last control at (5, 10) and the end at (10, 10), the result is (15, 10).
    return GeometryPoint{2.0 * e[0] - p[0], 2.0 * e[1] - p[1]};
}

GeometryPoint GeometrySubpath::reflectLastControl(double length, GeometryPoint const& fallback) const noexcept {
    std::optional<GeometrySegmentIndex> const k = lastSegmentIndexIf(1);
    if (!k) {
        return fallback;
    }
    GeometryPoints const span = segmentSpanAt(*k);
    GeometryPoint const e = span.back();
    if (span.size() <= 2) {
        return e;
    }
    GeometryPoint const p = span[span.size() - 2];
    double const dx = e[0] - p[0];
    double const dy = e[1] - p[1];
    double const l = std::hypot(dx, dy);
    // A handle of almost no length has no usable direction, and dividing by l would blow up.
    if (geometryNearZero(l)) {
        return e;
    }
    // The handle's direction is kept and its length replaced: control (5, 10), end (10, 10) and
    // length 4 give (14, 10).
    return GeometryPoint{e[0] + dx / l * length, e[1] + dy / l * length};
}

GeometryPoint geometryTransformPoint(GeometryPoint const& p, GeometryMatrix const& m) noexcept {
    // Row-vector form: row 3 holds the translation, column j gives output j.
    return GeometryPoint{m(0, 0) * p[0] + m(1, 0) * p[1] + m(3, 0), m(0, 1) * p[0] + m(1, 1) * p[1] + m(3, 1)};
}

} // namespace TarvoCore::Data
