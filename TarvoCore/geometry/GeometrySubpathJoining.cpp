/*
 * Joins two subpaths end to end and reverses the direction of a subpath. The path-level join picks
 * the two subpaths and passes them to the vertex-level join, which reverses them where needed so
 * that the chosen ends become the last point of the first and the first point of the second. The
 * basic join then closes the gap as the action asks and appends the second's elements to the
 * first. A second subpath left empty is the sign that the join took place, and the path-level join
 * then removes it from its path.
 */
#include "TarvoCore/geometry/GeometrySubpathJoining.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace TarvoCore::Data {

namespace {

using Join = Enum::GeometrySubpathJoinAction;

// The index of the last point, 0 for an empty subpath.
std::size_t lastPointIndex(GeometrySubpath const& s) noexcept { return s.vertices.empty() ? 0 : s.vertices.size() - 1; }

// An index past the last point also counts as the end, so the vertex-level join treats it like the
// last point.
bool isEnd(GeometrySubpath const& s, GeometryVertexIndex v) noexcept {
    return v.value() == 0 || v.value() >= lastPointIndex(s);
}

} // namespace

// appendElements drops the first point of other, so its elements continue from whatever point ends
// subpath by then. Move therefore keeps e, Average puts both ends on the midpoint, and the line
// actions first draw from e to s. An empty subpath takes over other whole, whatever the action.
void joinWith(GeometrySubpath& subpath, GeometrySubpath&& other, Join action) {
    if (&other == &subpath || !other.complete()) {
        return;
    }
    Detail::reopenSubpath(subpath);
    if (!subpath.complete()) {
        subpath = std::move(other);
        other = GeometrySubpath{};
        return;
    }
    GeometryPoint const e = subpath.vertices.back();
    GeometryPoint const s = other.vertices.front();
    switch (action) {
    case Join::Move: other.vertices.front() = e; break;
    case Join::Average: {
        GeometryPoint const mid{(s[0] + e[0]) * 0.5, (s[1] + e[1]) * 0.5};
        other.vertices.front() = mid;
        subpath.vertices.back() = mid;
        break;
    }
    case Join::Line:
    case Join::Quadratic:
    case Join::Cubic: {
        GeometryPoint const to[1] = {s};
        std::optional<GeometrySegmentIndex> const line = subpath.appendElement('L', to);
        if (line && action != Join::Line) {
            subpath.convertAt(*line, action == Join::Quadratic ? Enum::GeometrySegmentConvertAction::Quadratic
                                                               : Enum::GeometrySegmentConvertAction::Cubic);
        }
        break;
    }
    default: break;
    }
    subpath.appendElements(std::move(other));
}

// All refusals come before the first reversal, so a refused join changes neither subpath. With va
// = 0 and vb at the last of several points, both are reversed.
void joinWith(GeometrySubpath& subpath, GeometryVertexIndex va, GeometrySubpath&& other, GeometryVertexIndex vb,
              Join action) {
    if (&other == &subpath || !other.complete() || subpath.closed() || other.closed() || !isEnd(subpath, va) ||
        !isEnd(other, vb)) {
        return;
    }
    if (va.value() == 0) {
        reverse(subpath);
    }
    if (vb.value() != 0) {
        reverse(other);
    }
    joinWith(subpath, std::move(other), action);
}

bool joinWith(GeometryPath& path, GeometryVertexLocator const& a, GeometryPath& other, GeometryVertexLocator const& b,
              Join action) {
    if (a.subpath >= path.subpaths.size() || b.subpath >= other.subpaths.size()) {
        return false;
    }
    GeometrySubpath& first = path.subpaths[a.subpath];
    GeometrySubpath& second = other.subpaths[b.subpath];
    if (&first == &second || !second.complete()) {
        return false;
    }
    // The call returns nothing, so success is read from second, which a completed join leaves
    // empty.
    joinWith(first, a.vertex, std::move(second), b.vertex, action);
    if (second.complete()) {
        return false; // refused: the other subpath is kept as it was
    }
    // If path and other are the same object, this also moves later subpaths down: joining 3 with 1
    // leaves the result at index 2.
    other.subpaths.erase(other.subpaths.begin() + static_cast<std::ptrdiff_t>(b.subpath));
    return true;
}

// The leading move and any trailing closes keep their places, and the elements between them change
// order. The spans are checked before anything is changed, so an unsuitable subpath stays as it
// was.
void reverse(GeometrySubpath& s) {
    if (!s.complete() || s.segments.size() != s.commands.size() || s.attributes.size() != s.vertices.size()) {
        return;
    }
    std::size_t n = s.commands.size();
    while (n > 0 && s.commands[n - 1] == 'Z') {
        --n;
    }
    std::size_t const m = s.commands[0] == 'M' ? 1 : 0;
    std::size_t const p = s.vertices.size();
    for (std::size_t k = m; k < n; ++k) {
        if (s.segments[k].end > p || s.segments[k].begin > s.segments[k].end) {
            return; // a span outside the points: leave the subpath alone
        }
    }
    std::reverse(s.attributes.begin(), s.attributes.end());
    std::reverse(s.vertices.begin(), s.vertices.end());
    if (m < n) {
        std::reverse(s.segments.begin() + static_cast<std::ptrdiff_t>(m),
                     s.segments.begin() + static_cast<std::ptrdiff_t>(n));
        std::reverse(s.commands.begin() + static_cast<std::ptrdiff_t>(m),
                     s.commands.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // With p points, [b,e) becomes [p-e,p-b). For M [0,1), L [0,2), C [1,5) and p = 5, the curve
    // becomes [0,4) and the line [3,5), so they still share a point.
    for (std::size_t k = m; k < n; ++k) {
        GeometrySegment const g = s.segments[k];
        s.segments[k] = GeometrySegment{static_cast<std::uint32_t>(p - g.end), static_cast<std::uint32_t>(p - g.begin)};
    }
    char before = s.commands[0];
    for (std::size_t k = m; k < n; ++k) {
        char& c = s.commands[k];
        // A smooth curve after a line or move has no preceding curve to take its control from, so
        // it becomes a plain one: M, L, S reverses to M, C, L. The points are unchanged, and
        // before holds the letter as already rewritten.
        bool const afterStraight = before == 'L' || before == 'M';
        if (c == 'M') {
            c = 'L';
        } else if (afterStraight && (c == 'R' || c == 'S')) {
            c = 'C';
        } else if (afterStraight && (c == 'T' || c == 'U')) {
            c = 'Q';
        }
        before = c;
    }
}

} // namespace TarvoCore::Data
