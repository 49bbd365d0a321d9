// Transforms of GeometrySubpath points that carry the neighbouring controls
// along, and the re-linking of controls across smooth joins after a drag.
#include "TarvoCore/geometry/GeometrySubpath.hpp"

#include "TarvoCore/geometry/GeometryTolerance.hpp"

#include <cmath>

namespace TarvoCore::Data {

namespace {

bool isQuadraticLetter(char c) noexcept { return c == 'Q' || c == 'T' || c == 'U'; }
bool isCurveLetter(char c) noexcept {
    return c == 'Q' || c == 'T' || c == 'U' || c == 'C' || c == 'S' || c == 'R';
}
// These letters tie an element's first control to the last control of the curve before it.
bool isLinkedLetter(char c) noexcept { return c == 'T' || c == 'S' || c == 'U' || c == 'R'; }

// The curve elements (valid spans of more than two points) get free
// quadratic letters, and the controls next to moved ends follow them.
void followControls(GeometrySubpath& s, std::vector<bool>& moved,
                    std::function<GeometryPoint(GeometryPoint)> const& map) {
    std::size_t const count = s.segmentCount();
    for (std::size_t k = 0; k < count; ++k) {
        if (!s.validSegment(k) || s.segments[k].size() <= 2) {
            continue;
        }
        // This happens to each quadratic curve, even when none of its points moved; cubic letters
        // stay as they are.
        if (isQuadraticLetter(s.commands[k])) {
            s.commands[k] = 'Q';
        }
        std::size_t const b = s.segments[k].begin;
        std::size_t const e = s.segments[k].end;
        // The moved flags keep a control from being mapped twice. A quadratic over points 4, 5, 6
        // has b + 1 and e - 2 both equal to 5, so with both ends moved by 10 its control would
        // otherwise shift by 20. Controls the predicate already picked are skipped in the same
        // way.
        if (moved[b] && !moved[b + 1]) {
            s.vertices[b + 1] = map(s.vertices[b + 1]);
            moved[b + 1] = true;
        }
        if (moved[e - 1] && !moved[e - 2]) {
            s.vertices[e - 2] = map(s.vertices[e - 2]);
            moved[e - 2] = true;
        }
    }
}

// The control on the far side of the join at v, linked to the near control d
// by the letter: mirrored for "S" and "T", on the tangent at its own length
// for "R" and "U".
GeometryPoint linkedControl(char letter, GeometryPoint const& v, GeometryPoint const& d, GeometryPoint const& o) noexcept {
    if (letter == 'S' || letter == 'T') {
        // Mirrors d through v: a join at (10, 0) with the near control at (7, 1) gives (13, -1).
        return GeometryPoint{2.0 * v[0] - d[0], 2.0 * v[1] - d[1]};
    }
    double const dx = v[0] - d[0];
    double const dy = v[1] - d[1];
    double const l = std::hypot(dx, dy);
    // A near control on the join gives no direction, and dividing by its length would fail, so the
    // far control is put on the join as well.
    if (geometryNearZero(l)) {
        return v;
    }
    // The old far control o supplies only its distance from the join. With v at (0, 0), d at (-3,
    // -4) and o at distance 10, the direction is (0.6, 0.8) and the result (6, 8).
    double const keep = std::hypot(o[0] - v[0], o[1] - v[1]);
    return GeometryPoint{v[0] + keep * (dx / l), v[1] + keep * (dy / l)};
}

bool curveSpan(GeometrySubpath const& s, std::size_t k) noexcept {
    return k < s.segmentCount() && s.validSegment(k) && s.segments[k].size() >= 3;
}

} // namespace

// Moves the picked points first and lets the controls beside them follow. The predicate sees
// attributes only, never an index, so callers that choose by position have to mark the attributes
// beforehand. Arrays of unequal length leave the subpath untouched.
void GeometrySubpath::transformIf(std::function<bool(GeometryVertexAttribute)> const& predicate,
                                  std::function<GeometryPoint(GeometryPoint)> const& map) {
    if (!predicate || !map || attributes.size() != vertices.size() || vertices.empty()) {
        return;
    }
    std::size_t const p = vertices.size();
    std::vector<bool> moved(p, false);
    bool const loop = isLoop();
    // The first and last point of a loop are left out here and handled together below.
    std::size_t const from = loop ? 1 : 0;
    std::size_t const to = loop ? p - 1 : p;
    for (std::size_t i = from; i < to; ++i) {
        if (predicate(attributes[i])) {
            vertices[i] = map(vertices[i]);
            moved[i] = true;
        }
    }
    // Picking either end of a loop moves both. The map runs once, on the first point, and the
    // result is written to both, so the ends become exactly equal and the loop stays closed.
    if (loop && ((predicate(attributes[0]) && !moved[0]) || (predicate(attributes[p - 1]) && !moved[p - 1]))) {
        GeometryPoint const m = map(vertices[0]);
        vertices[p - 1] = m;
        vertices[0] = m;
        moved[0] = true;
        moved[p - 1] = true;
    }
    followControls(*this, moved, map);
}

void GeometrySubpath::transformIf(std::function<bool(GeometryVertexAttribute)> const& predicate,
                                  GeometryMatrix const& matrix) {
    transformIf(predicate, [&matrix](GeometryPoint q) { return geometryTransformPoint(q, matrix); });
}

// Moves one point by index, plus the controls beside it when it is an end of a curve. Loop ends
// are not paired here: moving point 0 leaves the last point in place.
void GeometrySubpath::transformAt(GeometryVertexIndex v, std::function<GeometryPoint(GeometryPoint)> const& map) {
    std::size_t const i = v.value();
    if (!map || i >= vertices.size()) {
        return;
    }
    std::vector<bool> moved(vertices.size(), false);
    vertices[i] = map(vertices[i]);
    moved[i] = true;
    followControls(*this, moved, map);
}

void GeometrySubpath::transformAt(GeometryVertexIndex v, GeometryMatrix const& matrix) {
    transformAt(v, [&matrix](GeometryPoint q) { return geometryTransformPoint(q, matrix); });
}

void GeometrySubpath::transformAll(GeometryMatrix const& matrix) noexcept {
    for (GeometryPoint& q : vertices) {
        q = geometryTransformPoint(q, matrix);
    }
}

namespace Detail {

// Call after a control has been moved: it recomputes the controls linked to it across the joins. A
// first control spreads backward and a last control forward; a quadratic's only control is both,
// so both walks run. An index that is no curve's control changes nothing.
void controlMovedAt(GeometrySubpath& s, GeometryVertexIndex control) {
    std::size_t const c = control.value();
    std::size_t const count = s.segmentCount();
    std::size_t i = count;
    for (std::size_t k = 0; k < count; ++k) {
        if (curveSpan(s, k) && (s.segments[k].begin + 1 == c || s.segments[k].end - 2 == c)) {
            i = k;
            break;
        }
    }
    if (i == count) {
        return;
    }
    bool const loop = s.isLoop();
    bool const leadingMove = count > 0 && s.commands[0] == 'M';
    bool const isFirst = s.segments[i].begin + 1 == c;
    bool const isLast = s.segments[i].end - 2 == c;

    if (isFirst) {
        // Backward: the element before j ends at j's start.
        std::size_t j = i;
        // The step limit guarantees an end even if the walk were to go round.
        for (std::size_t steps = 0; steps <= count; ++steps) {
            if (j == 0) {
                break;
            }
            std::size_t neighbour = j - 1;
            bool crossed = false;
            // Element 1 follows only the move, so in a loop its predecessor is the last element
            // before the closing one: in M, C, S, Z that is index 2.
            if (j == 1 && leadingMove && loop) {
                // The loop's last drawing element enters the closing vertex.
                if (count < 2 || s.commands[count - 1] != 'Z') {
                    break;
                }
                neighbour = count - 2;
                crossed = true;
            }
            // The link is named by the later element of a join, so the backward walk checks the
            // letter of j and the forward walk that of the neighbour.
            if (!curveSpan(s, neighbour) || !isCurveLetter(s.commands[neighbour]) || !isLinkedLetter(s.commands[j]) ||
                !curveSpan(s, j)) {
                break;
            }
            // The neighbour's last control is the far one and j's first control the near one; the
            // join is the neighbour's end point.
            std::size_t const o = s.segments[neighbour].end - 2;
            GeometryPoint const vertex = s.vertices[s.segments[neighbour].end - 1];
            GeometryPoint const d = s.vertices[s.segments[j].begin + 1];
            s.vertices[o] = linkedControl(s.commands[j], vertex, d, s.vertices[o]);
            // A changed quadratic control also shapes the join at its other end, so the walk goes
            // on. A cubic has a separate control there, which did not move, so it stops. Crossing
            // the closing point also ends the walk.
            if (!isQuadraticLetter(s.commands[neighbour]) || crossed || neighbour == j) {
                break;
            }
            j = neighbour;
        }
    }
    if (isLast) {
        // Forward: the element after j starts at j's end.
        std::size_t j = i;
        for (std::size_t steps = 0; steps <= count; ++steps) {
            if (j + 1 >= count) {
                break;
            }
            std::size_t neighbour = j + 1;
            bool crossed = false;
            // The closing letter draws no curve, so a loop continues at its first drawing element:
            // index 1 after a leading move, otherwise 0.
            if (neighbour == count - 1 && s.commands[neighbour] == 'Z') {
                if (!loop) {
                    break;
                }
                neighbour = leadingMove ? 1 : 0;
                crossed = true;
            }
            if (!curveSpan(s, j) || !curveSpan(s, neighbour) || !isCurveLetter(s.commands[j]) ||
                !isLinkedLetter(s.commands[neighbour])) {
                break;
            }
            // Roles are swapped against the backward walk: j's last control is the near one and
            // the neighbour's first control is recomputed.
            std::size_t const o = s.segments[neighbour].begin + 1;
            GeometryPoint const vertex = s.vertices[s.segments[j].end - 1];
            GeometryPoint const d = s.vertices[s.segments[j].end - 2];
            s.vertices[o] = linkedControl(s.commands[neighbour], vertex, d, s.vertices[o]);
            if (!isQuadraticLetter(s.commands[neighbour]) || crossed || neighbour == j) {
                break;
            }
            j = neighbour;
        }
    }
}

} // namespace Detail

} // namespace TarvoCore::Data
