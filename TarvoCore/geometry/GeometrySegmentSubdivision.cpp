/*
 * Cuts elements at equal fractions of their arc length and puts the pieces back as linked
 * elements. subdivideAt measures one element, finds the cut parameters, splits its points and
 * hands the pieces to replaceWithSubcurves, which works on a copy and assigns it back only after
 * every step has succeeded. subdivideAll repeats this over a subpath and carries the selection
 * across by position. The three editors at the end wrap subdivideAll for the segment-group
 * reassembly.
 */
#include "TarvoCore/geometry/GeometrySegmentSubdivision.hpp"

#include "TarvoCore/geometry/BezierSpanUtilities.hpp"
#include "TarvoCore/math/ArcParameters.hpp"
#include "TarvoCore/math/CurveFitting.hpp"

#include <utility>

namespace TarvoCore::Data {

namespace {

namespace Bezier = Foundation::Math::Bezier;
using Subdivide = Enum::GeometrySegmentSubdivideAction;

std::size_t piecesOf(Subdivide action) noexcept {
    switch (action) {
    case Subdivide::Bisect: return 2;
    case Subdivide::Trisect: return 3;
    case Subdivide::Quadrisect: return 4;
    default: return 0;
    }
}

// Reads N + 1 points without a check, so N must match the span; subdivideAt chooses it from
// p.size().
template <std::size_t N>
double parameterAt(GeometryPoints p, double length) noexcept {
    Bezier::Bezier<GeometryPoint, N> c;
    for (std::size_t i = 0; i <= N; ++i) {
        c[i] = p[i];
    }
    return Bezier::arcparameter(c, length, Bezier::geometryConvergence);
}

// Repeated de Casteljau splitting of the last piece at the parameters (in
// increasing order, strictly inside (0, 1)).
template <std::size_t N>
std::vector<std::vector<GeometryPoint>> splitRepeatedly(GeometryPoints p, std::vector<double> const& ts) {
    std::vector<std::vector<GeometryPoint>> pieces{std::vector<GeometryPoint>(p.begin(), p.end())};
    double previous = 0.0;
    for (double t : ts) {
        // A parameter that is NaN, repeated or on an end is skipped, so the result may hold fewer
        // pieces than were asked for.
        if (!(t > 0.0 && t < 1.0 && t > previous)) {
            continue;
        }
        std::vector<GeometryPoint> const lastPiece = pieces.back();
        // t counts along the whole curve but the last piece covers only [previous, 1], so it is
        // rescaled: after a cut at 0.25, a cut at 0.5 is (0.5 - 0.25) / 0.75 = 1/3 of what
        // remains.
        auto [a, b] = Detail::bezierSpanSplit<N>(lastPiece, (t - previous) / (1.0 - previous));
        pieces.back() = std::move(a);
        pieces.push_back(std::move(b));
        previous = t;
    }
    return pieces;
}

bool isLinkedCubic(char c) noexcept { return c == 'C' || c == 'R' || c == 'S'; }
bool isLinkedQuadratic(char c) noexcept { return c == 'Q' || c == 'T' || c == 'U'; }

Detail::GeometrySubpathDivisions subdivided(GeometrySubpath&& piece, Subdivide action) {
    subdivideAll(piece, action);
    Detail::GeometrySubpathDivisions d;
    // Flagged as joining, so reassembly attaches the piece to the one before it instead of
    // starting a new subpath.
    d.push_back(Detail::GeometrySubpathDivision{true, std::move(piece)});
    return d;
}

} // namespace

void subdivideAll(GeometrySubpath& s, Subdivide action) {
    GeometrySelectionState const selection =
        s.storeSelectionState(GeometryVertexRange{GeometryVertexIndex{0}, GeometryVertexIndex{s.vertices.size()}});
    // Going down from the end, the pieces inserted at k move only elements already visited, so
    // each original element is cut once.
    for (std::size_t k = s.segmentCount(); k-- > 0;) {
        (void)Detail::subdivideAt(s, GeometrySegmentIndex{k}, action);
    }
    s.restoreSelectionState(selection);
}

namespace Detail {

std::size_t subdivideAt(GeometrySubpath& s, GeometrySegmentIndex index, Subdivide action) {
    std::size_t const n = piecesOf(action);
    std::size_t const k = index.value();
    if (n == 0 || k >= s.segmentCount() || !s.validSegment(k) || s.commands[k] == 'M' || s.commands[k] == 'Z') {
        return 0;
    }
    // Views the points of s in place, so it must not be read after replaceWithSubcurves has
    // assigned s.
    GeometryPoints const p = s.segmentSpanAt(index);
    if (p.size() < 2 || p.size() > 4) {
        return 0;
    }
    double const length = bezierSpanArclength(p);
    // Written as a negation so that a NaN length is refused too.
    if (!(length >= 0x1p-16 + 0x1p-50 * length)) {
        return 0;
    }
    // The cuts between the pieces; the last piece ends at the element's end,
    // so no parameter is sought for the whole length.
    std::vector<double> ts;
    // For a length of 12 and three pieces, the cuts lie at 4 and 8.
    for (std::size_t i = 1; i < n; ++i) {
        double const at = length * static_cast<double>(i) / static_cast<double>(n);
        ts.push_back(p.size() == 4   ? parameterAt<3>(p, at)
                     : p.size() == 3 ? parameterAt<2>(p, at)
                                     : parameterAt<1>(p, at));
    }
    std::vector<std::vector<GeometryPoint>> pieces;
    if (p.size() == 4) {
        Bezier::Bezier<GeometryPoint, 3> const c{{p[0], p[1], p[2], p[3]}};
        for (Bezier::Bezier<GeometryPoint, 3> const& piece : Bezier::split(c, ts)) {
            pieces.emplace_back(piece.points.begin(), piece.points.end());
        }
    } else if (p.size() == 3) {
        pieces = splitRepeatedly<2>(p, ts);
    } else {
        pieces = splitRepeatedly<1>(p, ts);
    }
    if (pieces.size() < 2) {
        return 0;
    }
    // replaceWithSubcurves reports nothing, so comparing with this copy is how a refused
    // replacement is noticed and 0 returned.
    GeometrySubpath const before = s;
    replaceWithSubcurves(s, index, pieces);
    return s == before ? 0 : pieces.size();
}

void replaceWithSubcurves(GeometrySubpath& s, GeometrySegmentIndex index,
                          std::vector<std::vector<GeometryPoint>> const& curves) {
    std::size_t const k = index.value();
    std::size_t const count = s.segmentCount();
    if (k >= count || curves.empty()) {
        return;
    }
    GeometrySubpath t = s;
    char const letter = t.commands[k];
    // Letter of the pieces after the first: trisecting "C" gives "C", "R", "R", while a line
    // repeats its own letter.
    char const inner = isLinkedCubic(letter) ? 'R' : isLinkedQuadratic(letter) ? 'U' : letter;
    std::optional<std::size_t> follower;
    if (k + 1 < count) {
        // Before a final closing element, the element that follows is the first drawing one, but
        // only when the ends meet; otherwise no handle is linked across the closing.
        if (k + 2 == count && t.commands[k + 1] == 'Z') {
            if (t.endsCoincide()) {
                if (std::optional<GeometrySegmentIndex> const f = t.firstSegmentIndexIf(2)) {
                    follower = f->value();
                }
            }
        } else {
            follower = k + 1;
        }
    }
    // Relinked before the deletion, while the index still counts the original elements.
    if (follower) {
        char& c = t.commands[*follower];
        c = c == 'S' ? 'R' : c == 'T' ? 'U' : c;
    }
    if (!t.deleteElementAt(index)) {
        return;
    }
    // Each curve goes in at the same index, in front of those already placed, so running backwards
    // leaves them in order. The start point is dropped because insertElementAt starts at the
    // previous element's last point.
    for (std::size_t j = curves.size(); j-- > 0;) {
        std::vector<GeometryPoint> const& curve = curves[j];
        if (curve.empty()) {
            return;
        }
        // "S" and "T" cannot keep their letter even on the first piece: its handle is shortened by
        // the cut and no longer mirrors the one before it.
        char const c = j == 0 ? ((letter == 'S' || letter == 'T') ? inner : letter) : inner;
        if (!t.insertElementAt(index, c, GeometryPoints(curve).subspan(1))) {
            return;
        }
    }
    s = std::move(t);
}

GeometrySubpathDivisions subdivideAndBisect(GeometrySubpath&& piece, GeometrySegmentGroupEnds const&) {
    return subdivided(std::move(piece), Subdivide::Bisect);
}

GeometrySubpathDivisions subdivideAndTrisect(GeometrySubpath&& piece, GeometrySegmentGroupEnds const&) {
    return subdivided(std::move(piece), Subdivide::Trisect);
}

GeometrySubpathDivisions subdivideAndQuadrisect(GeometrySubpath&& piece, GeometrySegmentGroupEnds const&) {
    return subdivided(std::move(piece), Subdivide::Quadrisect);
}

} // namespace Detail

} // namespace TarvoCore::Data
