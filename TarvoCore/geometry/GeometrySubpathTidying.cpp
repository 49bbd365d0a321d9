/*
 * Simplifies subpaths in place through a fixed chain of optional steps, each working on what the
 * step before it left. Lowering curves and removing short elements follow one pattern: scan the
 * elements without changing them, collect their indices, then hand the whole list to a single call
 * on the subpath, so that no index goes stale during the scan. The path form runs the chain on
 * each subpath and afterwards drops those that are not complete.
 */
#include "TarvoCore/geometry/GeometrySubpathTidying.hpp"

#include "TarvoCore/geometry/BezierSpanUtilities.hpp"
#include "TarvoCore/geometry/GeometryTolerance.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace TarvoCore::Data {

namespace {

using Convert = Enum::GeometrySegmentConvertAction;

// |v| < 2^-16 + 2^-50·|v|.
bool belowTolerance(double v) noexcept {
    // Callers pass squared lengths or cross products, so for a length the limit is about 2^-8. A
    // NaN fails the comparison and never counts as small.
    double const a = std::fabs(v);
    return a < 0x1p-16 + 0x1p-50 * a;
}

double crossOf(GeometryPoint const& a, GeometryPoint const& b) noexcept { return a[0] * b[1] - a[1] * b[0]; }

GeometryPoint minus(GeometryPoint const& a, GeometryPoint const& b) noexcept {
    return GeometryPoint{a[0] - b[0], a[1] - b[1]};
}

// Whether the control lies on the chord p0 → p1: the cross product of the
// control's offset and the chord is below the tolerance, and when the chord
// itself is degenerate the control lies on the start.
bool onChord(GeometryPoint const& offset, GeometryPoint const& chord) noexcept {
    if (belowTolerance(chord[0] * chord[0] + chord[1] * chord[1])) {
        return belowTolerance(offset[0] * offset[0] + offset[1] * offset[1]);
    }
    // The cross product is the control's distance from the chord's line times the chord length, so
    // long chords are stricter: at length 256 the control may be about 2^-24 off.
    return belowTolerance(crossOf(offset, chord));
}

// The flat curves of the subpath and the degree each is lowered to.
std::vector<std::pair<std::size_t, Convert>> flatCurves(GeometrySubpath const& s) {
    std::vector<std::pair<std::size_t, Convert>> marked;
    std::size_t const count = s.segmentCount();
    for (std::size_t k = 0; k < count; ++k) {
        if (s.commands[k] == 'M' || s.commands[k] == 'Z') {
            continue;
        }
        GeometryPoints const p = s.segmentSpanAt(GeometrySegmentIndex{k});
        if (p.size() == 3) {
            if (onChord(minus(p[1], p[0]), minus(p[2], p[0]))) {
                marked.emplace_back(k, Convert::Line);
            }
        } else if (p.size() == 4) {
            GeometryPoint const chord = minus(p[3], p[0]);
            // Tested before the chord, so a cubic whose controls coincide on its chord first
            // becomes a quadratic and is lowered to a line in the next round.
            if (belowTolerance(geometrySquaredDistance(p[1], p[2]))) {
                marked.emplace_back(k, Convert::Quadratic);
            } else if (onChord(minus(p[1], p[0]), chord) && onChord(minus(p[2], p[3]), chord)) {
                marked.emplace_back(k, Convert::Line);
            }
        }
    }
    return marked;
}

bool reduceFlatCurves(GeometrySubpath& s) {
    bool changed = false;
    // Each round lowers degrees, so three rounds reach lines; a round that
    // converts nothing (a refused conversion) ends it too.
    for (int round = 0; round < 3; ++round) {
        std::vector<std::pair<std::size_t, Convert>> const marked = flatCurves(s);
        if (marked.empty()) {
            break;
        }
        changed = true;
        GeometrySubpath const before = s;
        s.convertElementsAt(marked);
        if (s == before) {
            break;
        }
    }
    return changed;
}

bool zeroLength(GeometryPoints p) noexcept {
    bool allClose = true;
    for (std::size_t i = 1; i < p.size() && allClose; ++i) {
        allClose = geometrySquaredDistance(p[i - 1], p[i]) < 0x1p-16;
    }
    return allClose || Detail::bezierSpanArclength(p) < 0x1p-16;
}

bool removeZeroLength(GeometrySubpath& s) {
    std::vector<std::size_t> marked;
    std::size_t const count = s.segmentCount();
    for (std::size_t k = 0; k < count; ++k) {
        GeometryPoints const p = s.segmentSpanAt(GeometrySegmentIndex{k});
        // Spans of fewer than two points would pass the closeness test trivially, so they are kept
        // out here.
        if (p.size() >= 2 && zeroLength(p)) {
            marked.push_back(k);
        }
    }
    s.deleteElementsAt(marked);
    return !marked.empty();
}

} // namespace

bool tidy(GeometrySubpath& s, GeometryTidyOptions const& options) {
    bool changed = false;
    if (options.reduceFlatCurves && reduceFlatCurves(s)) {
        changed = true;
    }
    if (options.removeZeroLength && removeZeroLength(s)) {
        changed = true;
    }
    if (options.closeGaps) {
        // A change is recognised by the number of letters or points, taken before the call.
        std::size_t const letters = s.commands.size();
        std::size_t const points = s.vertices.size();
        s.fillEndLine(Enum::GeometrySubpathJoinAction::Line);
        if (s.commands.size() != letters || s.vertices.size() != points) {
            changed = true;
        }
    }
    // Runs last because removing short elements can leave a subpath with nothing but its move.
    if (options.clearLoneMoves) {
        bool const lone = (s.commands.size() == 1 && s.commands[0] == 'M') ||
                          (s.commands.size() == 2 && s.commands[0] == 'M' && s.commands[1] == 'Z');
        if (lone) {
            s = GeometrySubpath{};
            changed = true;
        }
    }
    return changed;
}

bool tidy(GeometryPath& path, GeometryTidyOptions const& options) {
    bool changed = false;
    for (GeometrySubpath& s : path.subpaths) {
        if (tidy(s, options)) {
            changed = true;
        }
    }
    // Must follow the loop, since emptied subpaths are among those removed here. Removal alone
    // does not set the result: a path that only loses a subpath that was already incomplete
    // returns false.
    std::erase_if(path.subpaths, [](GeometrySubpath const& s) { return !s.complete(); });
    return changed;
}

} // namespace TarvoCore::Data
