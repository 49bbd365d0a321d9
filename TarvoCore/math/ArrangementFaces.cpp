// Sections: graph queries; exit points and angular order; successors,
// cycles, faces, holes and winding numbers; inside bits, chains and divide.
#include "TarvoCore/math/ArrangementFaces.hpp"

#include "TarvoCore/math/ArrangementBoxIndex.hpp"
#include "TarvoCore/math/CurveQueries.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <utility>

namespace TarvoCore::Foundation::Path::Arrangement {

namespace {

constexpr std::uint32_t none = 0xFFFFFFFFu;
constexpr double angleGap = 0.001;
// The most rays at a vertex that orderOutgoing puts in order without angles.
constexpr std::size_t plainMost = 8;
// The most holes traceFaces places by reading every face rather than an
// index of the faces' boxes: the index costs some hundreds of instructions
// a face to build, a pass over the faces a few a face.
constexpr std::size_t fewHoles = 16;

double distance(Point const& a, Point const& b) noexcept {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

// The difference a − b taken modulo 2π into [0, 2π).
double angleAbove(double a, double b) noexcept {
    // fmod is exact and leaves a difference below 2π as it is: the angles
    // of atan2 never need it.
    double d = a - b;
    if (!(std::fabs(d) < 2.0 * std::numbers::pi)) {
        d = std::fmod(d, 2.0 * std::numbers::pi);
    }
    if (d < 0.0) {
        d += 2.0 * std::numbers::pi;
    }
    if (d >= 2.0 * std::numbers::pi) {
        d = 0.0;
    }
    return d;
}

struct Leaving {
    Curve curve;
    Point direction{1.0, 0.0};
    double angle = 0.0;
    double reach = 0.0;
    std::uint32_t halfEdge = 0;
};

// The farthest the curve gets from the centre at t = 1/32, 2/32, … 1. A
// line leaving the centre itself gets farther at every step by far more than
// rounding, so its farthest sample is its end.
double reachOf(Curve const& curve, Point const& centre) noexcept {
    if (curve.degree == 1 && curve.points[0][0] == centre[0] && curve.points[0][1] == centre[1]) {
        Point const d = curve.points[1] - curve.points[0];
        double const size = std::max({std::fabs(centre[0]), std::fabs(centre[1]), std::fabs(curve.points[1][0]),
                                      std::fabs(curve.points[1][1])});
        if (std::max(std::fabs(d[0]), std::fabs(d[1])) > 0x1p-30 * size) {
            return std::max(0.0, distance(centre, curve.evaluate(1.0)));
        }
    }
    double reach = 0.0;
    for (int i = 1; i <= 32; ++i) {
        reach = std::max(reach, distance(centre, curve.evaluate(static_cast<double>(i) / 32.0)));
    }
    return reach;
}

// Curve::reversed, without the call for a line (its two points swapped).
Curve reversedCurve(Curve const& c) noexcept {
    if (c.degree == 1) {
        Curve r = c;
        std::swap(r.points[0], r.points[1]);
        return r;
    }
    return c.reversed();
}

// Curve::areaTerm of a half-edge's curve, run backwards where `backwards`,
// reading a line's two points in place.
double areaTermOf(Curve const& c, bool backwards, Point const& o) noexcept {
    if (c.degree == 1) {
        Point const p0 = c.points[backwards ? 1 : 0] - o;
        Point const p1 = c.points[backwards ? 0 : 1] - o;
        return Math::Vector::cross(p0, p1) / 2.0;
    }
    return backwards ? c.reversed().areaTerm(o) : c.areaTerm(o);
}

// The box of one curve as Contour::bounds reads each of its edges: the ends
// and the points at the extrema.
Box boundsOf(Curve const& curve) {
    Box box;
    box.add(curve.start());
    box.add(curve.end());
    // A line has no extrema between its ends.
    for (unsigned axis = 0; axis < 2 && curve.degree != 1; ++axis) {
        for (double t : extrema(curve, axis)) {
            box.add(curve.evaluate(t));
        }
    }
    return box;
}

// boundsOf a half-edge's curve, run backwards where `backwards`, reading a
// line's two points in place.
Box halfEdgeBounds(Curve const& curve, bool backwards) {
    if (curve.degree == 1) {
        Box box;
        box.add(curve.points[backwards ? 1 : 0]);
        box.add(curve.points[backwards ? 0 : 1]);
        return box;
    }
    return boundsOf(backwards ? curve.reversed() : curve);
}

// Per edge its ends, and whether it is a line whose control points are
// bit for bit its vertices' positions: the walks along cycles read such
// lines through the vertices, on arrays far smaller than the edges'.
struct EdgeEnds {
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    bool line = false;
};

std::vector<EdgeEnds> edgeEndsOf(Graph const& graph) {
    std::vector<EdgeEnds> ends(graph.edges.size());
    std::size_t const vertexCount = graph.vertices.size();
    for (std::size_t e = 0; e < ends.size(); ++e) {
        GraphEdge const& edge = graph.edges[e];
        ends[e].from = edge.from;
        ends[e].to = edge.to;
        ends[e].line = edge.curve.degree == 1 && edge.from < vertexCount && edge.to < vertexCount &&
                       std::memcmp(&edge.curve.points[0], &graph.vertices[edge.from], sizeof(Point)) == 0 &&
                       std::memcmp(&edge.curve.points[1], &graph.vertices[edge.to], sizeof(Point)) == 0;
    }
    return ends;
}

// The half-edges of a cycle from its start along `next`, handed to `visit`
// one by one, as cycleHalfEdges lists them.
template <class Visit>
void walkCycle(Graph const& graph, std::uint32_t cycle, Visit&& visit) {
    if (cycle >= graph.cycles.size()) {
        return;
    }
    std::uint32_t const start = graph.cycles[cycle].halfEdge;
    std::size_t const limit = graph.next.size() + 1;
    std::size_t count = 0;
    std::uint32_t h = start;
    do {
        visit(h);
        ++count;
        if (h >= graph.next.size()) {
            break;
        }
        h = graph.next[h];
    } while (h != start && count < limit);
}

// Whether the angular sort below puts a half-edge leaving along `a` before
// one leaving along `b`, when that is plain: the directions lie more than
// 0.01 apart, so neither the gap rule nor a run of near directions plays a
// part and the order of their atan2 angles, in (−π, π], follows from signs
// and one cross product (−π for a zero y of negative sign with x < 0, as
// atan2 has it). Empty when it is not plain.
std::optional<bool> leavesBefore(Point const& a, Point const& b) noexcept {
    double const dot = Math::Vector::dot(a, b);
    double const cross = a[0] * b[1] - a[1] * b[0];
    if (!(dot <= 0.0) && !(cross * cross > 1e-4 * Math::Vector::dot(a, a) * Math::Vector::dot(b, b))) {
        return std::nullopt;
    }
    auto const below = [](Point const& d) { return d[1] < 0.0 || (d[1] == 0.0 && std::signbit(d[1]) && d[0] < 0.0); };
    bool const aBelow = below(a);
    if (aBelow != below(b)) {
        return aBelow;
    }
    double const scale = std::max(std::fabs(a[0]), std::fabs(a[1])) * std::max(std::fabs(b[0]), std::fabs(b[1]));
    if (!(std::fabs(cross) > 1e-9 * scale)) {
        return std::nullopt;
    }
    return cross > 0.0;
}

} // namespace

// Graph queries} // namespace

// Graph queries -----------------------------------------------------------------

std::int32_t Graph::faceOf(std::uint32_t halfEdge) const noexcept {
    if (halfEdge >= cycleOf.size()) {
        return 0;
    }
    std::uint32_t const c = cycleOf[halfEdge];
    return c < cycles.size() ? cycles[c].face : 0;
}

std::span<Owner const> Graph::ownersOf(std::size_t edge) const noexcept {
    if (edge >= edges.size()) {
        return {};
    }
    GraphEdge const& e = edges[edge];
    if (e.firstOwner > owners.size() || e.ownerCount > owners.size() - e.firstOwner) {
        return {};
    }
    return std::span<Owner const>(owners).subspan(e.firstOwner, e.ownerCount);
}

std::span<std::int32_t const> Graph::windingsOf(std::size_t edge) const noexcept {
    auto const inputs = static_cast<std::size_t>(inputCount);
    if (edge >= edges.size() || edgeWindings.size() / std::max<std::size_t>(inputs, 1) <= edge) {
        return {};
    }
    return std::span<std::int32_t const>(edgeWindings).subspan(edge * inputs, inputs);
}

Edge Graph::edgeOf(std::uint32_t halfEdge) const {
    GraphEdge const& e = edges[halfEdge / 2];
    if ((halfEdge & 1u) == 0) {
        return Edge{e.curve, e.origin, e.range};
    }
    return Edge{reversedCurve(e.curve), e.origin, Point{e.range[1], e.range[0]}};
}

std::vector<std::uint32_t> Graph::cycleHalfEdges(std::uint32_t cycle) const {
    std::vector<std::uint32_t> out;
    walkCycle(*this, cycle, [&out](std::uint32_t h) { out.push_back(h); });
    return out;
}

Contour Graph::cycleContour(std::uint32_t cycle) const {
    Contour c;
    c.closed = true;
    for (std::uint32_t const h : cycleHalfEdges(cycle)) {
        if (h / 2 < edges.size()) {
            c.edges.push_back(edgeOf(h));
        }
    }
    return c;
}

// Exit points and angular order -------------------------------------------------

Point exitPoint(Curve const& curve, Point const& centre, double radius) noexcept {
    double previous = 0.0;
    for (int i = 1; i <= 64; ++i) {
        double const t = static_cast<double>(i) / 64.0;
        if (distance(curve.evaluate(t), centre) >= radius) {
            double lo = previous;
            double hi = t;
            for (int k = 0; k < 52; ++k) {
                double const mid = 0.5 * (lo + hi);
                if (distance(curve.evaluate(mid), centre) >= radius) {
                    hi = mid;
                } else {
                    lo = mid;
                }
            }
            return curve.evaluate(hi) - centre;
        }
        previous = t;
    }
    return curve.end() - centre;
}

namespace Detail {

void orderOutgoing(Graph& graph, double tolerance, std::vector<double> const& snapRadius) {
    // The lists a recycled graph left, emptied, take the first vertices:
    // they come out as new lists would, without taking fresh memory.
    graph.outgoing.resize(std::min(graph.outgoing.size(), graph.vertices.size()));
    for (auto& list : graph.outgoing) {
        list.clear();
    }
    graph.outgoing.resize(graph.vertices.size());
    std::vector<EdgeEnds> const edgeEnds = edgeEndsOf(graph);
    auto const originOf = [&edgeEnds](std::uint32_t h) {
        EdgeEnds const& e = edgeEnds[h / 2];
        return (h & 1u) == 0 ? e.from : e.to;
    };
    {
        // Every list is made at its size once.
        std::vector<std::uint32_t> degree(graph.vertices.size(), 0);
        for (std::uint32_t h = 0; h < graph.halfEdgeCount(); ++h) {
            ++degree[originOf(h)];
        }
        for (std::uint32_t v = 0; v < graph.vertices.size(); ++v) {
            graph.outgoing[v].reserve(degree[v]);
        }
    }
    for (std::uint32_t h = 0; h < graph.halfEdgeCount(); ++h) {
        graph.outgoing[originOf(h)].push_back(h);
    }
    std::vector<Leaving> leaving;
    for (std::uint32_t v = 0; v < graph.vertices.size(); ++v) {
        auto& list = graph.outgoing[v];
        if (list.size() < 2) {
            continue;
        }
        Point const centre = graph.vertices[v];
        double const resolution = 0x1p-32 * std::max(std::abs(centre[0]), std::abs(centre[1]));
        double const snap = v < snapRadius.size() ? snapRadius[v] : 0.0;
        if (list.size() <= plainMost && !(snap > 0.001 * tolerance)) {
            // Most vertices join two edges, or four where two cross, that
            // leave in plainly different directions: their order needs no
            // angles. Where every pair is plain, the order is the angles'
            // (every gap is wider than angleGap, so there are no runs, and
            // the sort's first entry stays first); each ray's place is the
            // number of rays before it.
            auto const direction = [&graph, &edgeEnds, &centre](std::uint32_t h) {
                EdgeEnds const& ends = edgeEnds[h / 2];
                if (ends.line) {
                    // The chord below, read through the vertices (the line
                    // leaves this vertex, the centre, for its target).
                    Point const d = graph.vertices[(h & 1u) == 0 ? ends.to : ends.from] - centre;
                    double const size = std::max(std::fabs(d[0]), std::fabs(d[1]));
                    if (size >= 0x1p-400 && size <= 0x1p400) {
                        return d;
                    }
                }
                Curve const& c = graph.edges[h / 2].curve;
                if (c.degree == 1) {
                    // A line of moderate size leaves along its chord: its
                    // unit tangent has the same signs and zeros, and the
                    // order below reads no more than that and ratios.
                    Point const d = (h & 1u) == 0 ? c.points[1] - c.points[0] : c.points[0] - c.points[1];
                    double const size = std::max(std::fabs(d[0]), std::fabs(d[1]));
                    if (size >= 0x1p-400 && size <= 0x1p400) {
                        return d;
                    }
                }
                Point const d = (h & 1u) == 0 ? c.startTangent() : reversedCurve(c).startTangent();
                return Math::Vector::dot(d, d) != 0.0 ? d : Point{1.0, 0.0};
            };
            std::array<Point, plainMost> directions;
            std::array<std::uint32_t, plainMost> place{};
            std::size_t const n = list.size();
            for (std::size_t k = 0; k < n; ++k) {
                directions[k] = direction(list[k]);
            }
            bool plain = true;
            for (std::size_t i = 0; i < n && plain; ++i) {
                for (std::size_t j = i + 1; j < n; ++j) {
                    std::optional<bool> const before = leavesBefore(directions[i], directions[j]);
                    if (!before.has_value()) {
                        plain = false;
                        break;
                    }
                    ++place[*before ? j : i];
                }
            }
            if (plain) {
                // The places are 0 to n - 1 each once, as the pairs' orders
                // are the order of the angles; anything else goes to the sort.
                std::array<std::uint32_t, plainMost> placed;
                std::array<bool, plainMost> taken{};
                for (std::size_t k = 0; k < n && plain; ++k) {
                    plain = place[k] < n && !taken[place[k]];
                    if (plain) {
                        taken[place[k]] = true;
                        placed[place[k]] = list[k];
                    }
                }
                if (plain) {
                    std::copy(placed.begin(), placed.begin() + static_cast<std::ptrdiff_t>(n), list.begin());
                    continue;
                }
            }
        }
        leaving.clear();
        for (std::uint32_t const h : list) {
            Leaving l;
            l.halfEdge = h;
            l.curve = (h & 1u) == 0 ? graph.edges[h / 2].curve : reversedCurve(graph.edges[h / 2].curve);
            Point const d = l.curve.startTangent();
            if (Math::Vector::dot(d, d) != 0.0) {
                l.direction = d;
            }
            l.angle = std::atan2(l.direction[1], l.direction[0]);
            // Where merging moved the vertex, the direction is read where the
            // curve leaves a circle a few snap radii wide, unless that circle
            // is too small for the coordinates' precision (a vertex far from
            // the origin whose points differ only by rounding). The reach is
            // read only where it is needed: here, or in a run below.
            l.reach = -1.0;
            if (snap > 0.001 * tolerance) {
                l.reach = reachOf(l.curve, centre);
            }
            double const radius = std::min(l.reach / 2.0, 4.0 * snap);
            if (snap > 0.001 * tolerance && radius >= resolution) {
                Point const e = exitPoint(l.curve, centre, radius);
                double const length = std::hypot(e[0], e[1]);
                if (length > 0.0) {
                    l.direction = e / length;
                    l.angle = std::atan2(l.direction[1], l.direction[0]);
                }
            }
            leaving.push_back(l);
        }
        auto const before = [](Leaving const& a, Leaving const& b) {
            return a.angle < b.angle || (a.angle == b.angle && a.halfEdge < b.halfEdge);
        };
        std::sort(leaving.begin(), leaving.end(), before);
        std::size_t const n = leaving.size();
        std::size_t start = 0;
        for (std::size_t k = 0; k < n; ++k) {
            if (angleAbove(leaving[k].angle, leaving[(k + n - 1) % n].angle) >= angleGap) {
                start = k;
                break;
            }
        }
        std::rotate(leaving.begin(), leaving.begin() + static_cast<std::ptrdiff_t>(start), leaving.end());
        std::size_t runStart = 0;
        while (runStart < n) {
            std::size_t runEnd = runStart + 1;
            while (runEnd < n && angleAbove(leaving[runEnd].angle, leaving[runEnd - 1].angle) < angleGap) {
                ++runEnd;
            }
            if (runEnd - runStart >= 2) {
                for (std::size_t i = runStart; i < runEnd; ++i) {
                    if (leaving[i].reach < 0.0) {
                        leaving[i].reach = reachOf(leaving[i].curve, centre);
                    }
                }
                Point const d = leaving[runStart].direction;
                auto const relative = [&](Leaving const& l, double r) {
                    Point const e = exitPoint(l.curve, centre, r);
                    return std::atan2(d[0] * e[1] - d[1] * e[0], d[0] * e[0] + d[1] * e[1]);
                };
                for (std::size_t i = runStart + 1; i < runEnd; ++i) {
                    for (std::size_t j = i; j > runStart; --j) {
                        Leaving const& p = leaving[j - 1];
                        Leaving const& c = leaving[j];
                        double const r = std::min(p.reach, c.reach) / 2.0;
                        double const ap = relative(p, r);
                        double const ac = relative(c, r);
                        bool const after = ap > ac || (ap == ac && before(c, p));
                        if (!after) {
                            break;
                        }
                        std::swap(leaving[j - 1], leaving[j]);
                    }
                }
            }
            runStart = runEnd;
        }
        for (std::size_t k = 0; k < n; ++k) {
            list[k] = leaving[k].halfEdge;
        }
    }
}

void traceFaces(Graph& graph, double tolerance) {
    std::size_t const halfEdges = graph.halfEdgeCount();
    std::size_t const inputs = static_cast<std::size_t>(graph.inputCount);
    // Position of every half-edge in its origin's list.
    std::vector<std::uint32_t> position(halfEdges, 0);
    for (auto const& list : graph.outgoing) {
        for (std::uint32_t k = 0; k < list.size(); ++k) {
            position[list[k]] = k;
        }
    }
    // Successors, reading each half-edge's target on the edges' ends rather
    // than on the far larger edges.
    std::vector<EdgeEnds> const edgeEnds = edgeEndsOf(graph);
    graph.next.assign(halfEdges, 0);
    for (std::uint32_t h = 0; h < halfEdges; ++h) {
        EdgeEnds const& ends = edgeEnds[h / 2];
        auto const& list = graph.outgoing[(h & 1u) == 0 ? ends.to : ends.from];
        std::size_t const p = position[h ^ 1u];
        graph.next[h] = list[p == 0 ? list.size() - 1 : p - 1];
    }
    // Cycles, each with its box (read while its edges are at hand), which
    // is the box of its face where the walk came back to its start, as
    // walkCycle then walks it.
    graph.cycleOf.assign(halfEdges, none);
    graph.cycles.clear();
    std::vector<Box> cycleBoxes;
    std::vector<std::uint8_t> cycleClosed;
    for (std::uint32_t h = 0; h < halfEdges; ++h) {
        if (graph.cycleOf[h] != none) {
            continue;
        }
        auto const number = static_cast<std::uint32_t>(graph.cycles.size());
        Point const o = graph.vertices[(h & 1u) == 0 ? edgeEnds[h / 2].from : edgeEnds[h / 2].to];
        double area = 0.0;
        Box box;
        std::uint32_t k = h;
        do {
            graph.cycleOf[k] = number;
            bool const backwards = (k & 1u) != 0;
            EdgeEnds const& ends = edgeEnds[k / 2];
            if (ends.line) {
                // areaTermOf and halfEdgeBounds of the line, on its vertices.
                Point const& start = graph.vertices[backwards ? ends.to : ends.from];
                Point const& end = graph.vertices[backwards ? ends.from : ends.to];
                area += Math::Vector::cross(start - o, end - o) / 2.0;
                Box piece;
                piece.add(start);
                piece.add(end);
                box.unite(piece);
            } else {
                Curve const& curve = graph.edges[k / 2].curve;
                area += areaTermOf(curve, backwards, o);
                box.unite(halfEdgeBounds(curve, backwards));
            }
            k = graph.next[k];
        } while (k != h && graph.cycleOf[k] == none);
        graph.cycles.push_back(Cycle{h, area, 0});
        cycleBoxes.push_back(box);
        cycleClosed.push_back(k == h ? 1 : 0);
    }
    // Faces.
    double const minimumArea = tolerance * tolerance;
    graph.faces.clear();
    graph.faces.reserve(1 + static_cast<std::size_t>(std::count_if(
                                graph.cycles.begin(), graph.cycles.end(),
                                [minimumArea](Cycle const& c) { return c.area > minimumArea; })));
    graph.faces.push_back(Face{-1, {}, {}, 0.0});
    for (std::uint32_t c = 0; c < graph.cycles.size(); ++c) {
        if (graph.cycles[c].area > minimumArea) {
            graph.cycles[c].face = static_cast<std::int32_t>(graph.faces.size());
            graph.faces.push_back(Face{static_cast<std::int32_t>(c), {}, {}, graph.cycles[c].area});
        }
    }
    // Holes.
    std::vector<std::uint32_t> piece(graph.vertices.size());
    for (std::uint32_t v = 0; v < piece.size(); ++v) {
        piece[v] = v;
    }
    auto const rootOf = [&piece](std::uint32_t v) {
        while (piece[v] != v) {
            piece[v] = piece[piece[v]];
            v = piece[v];
        }
        return v;
    };
    for (EdgeEnds const& e : edgeEnds) {
        std::uint32_t const a = rootOf(e.from);
        std::uint32_t const b = rootOf(e.to);
        if (a != b) {
            piece[std::max(a, b)] = std::min(a, b);
        }
    }
    // Every face's box is its outline's bounds, read edge by edge along the
    // cycle; the outline itself is made when a hole first needs it.
    std::vector<std::vector<Contour>> outlines(graph.faces.size());
    std::vector<Box> boxes(graph.faces.size());
    for (std::size_t f = 1; f < graph.faces.size(); ++f) {
        auto const outer = static_cast<std::uint32_t>(graph.faces[f].outerCycle);
        if (cycleClosed[outer] != 0) {
            boxes[f] = cycleBoxes[outer];
            continue;
        }
        Box box;
        walkCycle(graph, outer, [&](std::uint32_t h) {
            if (h / 2 < graph.edges.size()) {
                Curve const& curve = graph.edges[h / 2].curve;
                box.unite(halfEdgeBounds(curve, (h & 1u) != 0));
            }
        });
        boxes[f] = box;
    }
    auto const outlineOf = [&](std::size_t f) -> Contour const& {
        if (outlines[f].empty()) {
            outlines[f].push_back(graph.cycleContour(static_cast<std::uint32_t>(graph.faces[f].outerCycle)));
        }
        return outlines[f].front();
    };
    // The faces that may hold a hole's vertex: through the index of their
    // boxes, or, where only a few cycles are holes (one for each piece of
    // the graph, and most graphs are one piece), through every face in
    // turn, which costs each hole a pass over the boxes but spares building
    // the index over all of them. Either way the faces are met in
    // ascending order and every face whose box holds the vertex is met (the
    // index lists every non-empty box that holds a point, inclusive of its
    // bounds; the box test below passes over every other face, and the
    // pass over every face leaves out the empty boxes the index leaves
    // out), so that the same faces pass the same tests in the same order
    // and each hole goes to the same face. A vertex that is not finite
    // goes through the index, which answers it from the boxes it always
    // lists.
    std::size_t holeCycles = 0;
    for (Cycle const& cycle : graph.cycles) {
        holeCycles += cycle.area > minimumArea ? 0 : 1;
    }
    bool const everyFace = holeCycles <= fewHoles;
    std::optional<BoxIndex> index;
    std::vector<std::uint32_t> nonEmpty;
    std::vector<std::uint32_t> found;
    auto const facesAt = [&](Point const& p) -> std::vector<std::uint32_t> const& {
        if (everyFace && std::isfinite(p[0]) && std::isfinite(p[1])) {
            if (nonEmpty.empty()) {
                nonEmpty.resize(boxes.size());
                std::size_t kept = 0;
                for (std::uint32_t f = 0; f < boxes.size(); ++f) {
                    nonEmpty[kept] = f;
                    kept += boxes[f].empty() ? 0 : 1;
                }
                nonEmpty.resize(kept);
            }
            return nonEmpty;
        }
        if (!index.has_value()) {
            index.emplace(boxes);
        }
        index->candidates(p, found);
        return found;
    };
    // Each outline's edge boxes, made when a hole first needs them: edges the
    // ray from the point cannot meet are passed over without being read
    // (crossings gives them 0), and the winding number is windingNumber's.
    std::vector<std::vector<Box>> edgeBoxes(graph.faces.size());
    auto const windingOf = [&](std::size_t f, Point const& q) {
        Contour const& outline = outlineOf(f);
        std::vector<Box>& b = edgeBoxes[f];
        if (b.size() != outline.edges.size()) {
            b.clear();
            b.reserve(outline.edges.size());
            for (Edge const& e : outline.edges) {
                b.push_back(e.curve.controlBox());
            }
        }
        int sum = 0;
        for (std::size_t i = 0; i < outline.edges.size(); ++i) {
            if (b[i].min[1] > q[1] || q[1] >= b[i].max[1] || q[0] > b[i].max[0]) {
                continue;
            }
            sum += crossings(outline.edges[i].curve, q);
        }
        if (!outline.closed && !outline.edges.empty()) {
            sum += crossings(Curve::line(outline.edges.back().curve.end(), outline.edges.front().curve.start()), q);
        }
        return sum;
    };
    for (std::uint32_t c = 0; c < graph.cycles.size(); ++c) {
        if (graph.cycles[c].area > minimumArea) {
            continue;
        }
        std::uint32_t const vertex = graph.originOf(graph.cycles[c].halfEdge);
        Point const p = graph.vertices[vertex];
        std::uint32_t const ownPiece = rootOf(vertex);
        double best = std::numeric_limits<double>::infinity();
        std::int32_t taken = 0;
        for (std::uint32_t const f : facesAt(p)) {
            if (f == 0) {
                continue;
            }
            Face const& face = graph.faces[f];
            Box const& box = boxes[f];
            if (!(face.area < best) || p[0] < box.min[0] || p[0] > box.max[0] || p[1] < box.min[1] ||
                p[1] > box.max[1]) {
                continue;
            }
            std::uint32_t const outerVertex =
                graph.originOf(graph.cycles[static_cast<std::size_t>(face.outerCycle)].halfEdge);
            if (rootOf(outerVertex) == ownPiece || windingOf(f, p) == 0) {
                continue;
            }
            taken = static_cast<std::int32_t>(f);
            best = face.area;
        }
        graph.cycles[c].face = taken;
        graph.faces[static_cast<std::size_t>(taken)].holes.push_back(c);
    }
    graph.stats.faceCount = graph.faces.size();
    // Winding numbers, face by face from the unbounded one, on flat arrays
    // of `inputs` numbers per edge and per face; the faces take theirs at
    // the end.
    std::vector<std::uint8_t> reached(graph.faces.size(), 0);
    // The graph's own array where it holds every edge's (it always does
    // from build), else zeros.
    std::vector<std::int32_t> noWindings;
    if (graph.edgeWindings.size() != graph.edges.size() * inputs) {
        noWindings.assign(graph.edges.size() * inputs, 0);
    }
    std::vector<std::int32_t> const& edgeWindings = noWindings.empty() ? graph.edgeWindings : noWindings;
    std::vector<std::int32_t> faceWindings(graph.faces.size() * inputs, 0);
    reached[0] = 1;
    std::deque<std::size_t> queue{0};
    std::vector<std::int32_t> candidate(inputs, 0);
    // Graph::faceOf, here where the walk reads it for every half-edge.
    auto const faceAcross = [&graph](std::uint32_t halfEdge) -> std::size_t {
        if (halfEdge >= graph.cycleOf.size()) {
            return 0;
        }
        std::uint32_t const c = graph.cycleOf[halfEdge];
        return c < graph.cycles.size() ? static_cast<std::size_t>(graph.cycles[c].face) : 0;
    };
    // The one-input walk's arrays (which it does not change) and its count
    // of conflicting windings, added to the graph's at the end.
    std::uint32_t const* const next = graph.next.data();
    std::size_t const nextCount = graph.next.size();
    std::uint32_t const* const cycleOf = graph.cycleOf.data();
    std::size_t const cycleOfCount = graph.cycleOf.size();
    Cycle const* const cycles = graph.cycles.data();
    std::size_t const cycleCount = graph.cycles.size();
    std::size_t limits = 0;
    while (!queue.empty()) {
        std::size_t const f = queue.front();
        queue.pop_front();
        // The face's holes, then its outer cycle, each walked along `next`
        // as cycleHalfEdges gives it.
        std::size_t const holeCount = graph.faces[f].holes.size();
        std::size_t const walkCount = holeCount + (graph.faces[f].outerCycle >= 0 ? 1 : 0);
        for (std::size_t w = 0; w < walkCount; ++w) {
            std::uint32_t const c =
                w < holeCount ? graph.faces[f].holes[w] : static_cast<std::uint32_t>(graph.faces[f].outerCycle);
            if (inputs == 1) {
                // The same steps for one input, on single numbers, the
                // walk (walkCycle's) and the face across (faceAcross) read
                // on the graph's arrays held here: the stores below would
                // otherwise have them read again at every half-edge.
                if (c >= cycleCount) {
                    continue;
                }
                std::uint32_t const start = cycles[c].halfEdge;
                std::size_t count = 0;
                std::uint32_t h = start;
                do {
                    std::uint32_t const across = h ^ 1u;
                    std::size_t g = 0;
                    if (across < cycleOfCount && cycleOf[across] < cycleCount) {
                        g = static_cast<std::size_t>(cycles[cycleOf[across]].face);
                    }
                    std::int32_t const wf = faceWindings[f];
                    std::int32_t const we = edgeWindings[h / 2];
                    std::int32_t const value = (h & 1u) != 0 ? wf + we : wf - we;
                    if (reached[g] == 0) {
                        faceWindings[g] = value;
                        reached[g] = 1;
                        queue.push_back(g);
                    } else {
                        limits += value == faceWindings[g] ? 0 : 1;
                    }
                    ++count;
                    if (h >= nextCount) {
                        break;
                    }
                    h = next[h];
                } while (h != start && count < nextCount + 1);
                continue;
            }
            walkCycle(graph, c, [&](std::uint32_t h) {
                std::size_t const g = faceAcross(h ^ 1u);
                std::int32_t const* const wf = faceWindings.data() + f * inputs;
                std::int32_t const* const we = edgeWindings.data() + (h / 2) * inputs;
                for (std::size_t i = 0; i < inputs; ++i) {
                    candidate[i] = (h & 1u) != 0 ? wf[i] + we[i] : wf[i] - we[i];
                }
                std::int32_t* const wg = faceWindings.data() + g * inputs;
                if (reached[g] == 0) {
                    std::copy(candidate.begin(), candidate.end(), wg);
                    reached[g] = 1;
                    queue.push_back(g);
                } else {
                    // std::equal, without the call it makes for a few numbers.
                    bool same = true;
                    for (std::size_t i = 0; i < inputs; ++i) {
                        same = same && candidate[i] == wg[i];
                    }
                    graph.stats.limitCount += same ? 0 : 1;
                }
            });
        }
    }
    for (std::size_t f = 0; f < graph.faces.size(); ++f) {
        graph.faces[f].windings.assign(faceWindings.begin() + static_cast<std::ptrdiff_t>(f * inputs),
                                       faceWindings.begin() + static_cast<std::ptrdiff_t>((f + 1) * inputs));
    }
    graph.stats.limitCount += limits;
    for (std::size_t f = 0; f < graph.faces.size(); ++f) {
        if (reached[f] == 0) {
            ++graph.stats.limitCount;
        }
    }
}

} // namespace Detail

// Inside bits, chains and divide ------------------------------------------------

std::vector<bool> insideBits(Face const& face, std::span<Input const> inputs) {
    std::vector<bool> bits(inputs.size(), false);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (i < face.windings.size()) {
            bits[i] = insideUnder(inputs[i].fillRule, face.windings[i]);
        }
    }
    return bits;
}

std::vector<Chain> chain(Graph const& graph, std::vector<bool> const& selected) {
    std::size_t const halfEdges = graph.halfEdgeCount();
    auto const isSelected = [&](std::uint32_t h) { return h < selected.size() && selected[h]; };
    // Every half-edge's place in its origin's list, made when a turn first
    // needs it.
    std::vector<std::uint32_t> position;
    auto const placeOf = [&](std::uint32_t h) {
        if (position.size() != halfEdges) {
            position.assign(halfEdges, 0);
            for (auto const& list : graph.outgoing) {
                for (std::uint32_t k = 0; k < list.size(); ++k) {
                    if (list[k] < halfEdges) {
                        position[list[k]] = k;
                    }
                }
            }
        }
        return position[h];
    };
    // The successors traceFaces gave, each the first entry clockwise from
    // the half-edge's reverse at its target.
    bool const successors = graph.next.size() == halfEdges;
    std::vector<bool> visited(halfEdges, false);
    // The half-edges of all chains one after the other, each chain's end
    // beside them, so that every contour is made at its size and each of
    // its edges written once.
    std::vector<std::uint32_t> walked;
    std::vector<std::uint32_t> firsts;
    std::vector<std::uint32_t> ends;
    for (std::uint32_t n = 0; n < halfEdges; ++n) {
        if (!isSelected(n) || visited[n]) {
            continue;
        }
        std::uint32_t h = n;
        while (true) {
            visited[h] = true;
            walked.push_back(h);
            // Clockwise from where the walk came in: the entries before
            // its reverse's, going round. The first of them is the
            // half-edge's successor, where the graph has its successors
            // (taken from the target's list, so the target is in range).
            std::uint32_t found = none;
            if (successors && isSelected(graph.next[h])) {
                found = graph.next[h];
            } else {
                std::uint32_t const w = graph.targetOf(h);
                if (w >= graph.outgoing.size()) {
                    break;
                }
                auto const& list = graph.outgoing[w];
                std::size_t const k = list.size();
                std::size_t at = placeOf(h ^ 1u);
                for (std::size_t tries = 1; tries <= k; ++tries) {
                    at = at == 0 ? k - 1 : at - 1;
                    std::uint32_t const candidate = list[at];
                    if (isSelected(candidate)) {
                        found = candidate;
                        break;
                    }
                }
            }
            if (found == none || visited[found]) {
                break;
            }
            h = found;
        }
        firsts.push_back(n);
        ends.push_back(static_cast<std::uint32_t>(walked.size()));
    }
    std::vector<Chain> chains(firsts.size());
    std::uint32_t begin = 0;
    for (std::size_t k = 0; k < chains.size(); ++k) {
        Chain& c = chains[k];
        c.halfEdge = firsts[k];
        c.contour.closed = true;
        c.contour.edges.reserve(ends[k] - begin);
        for (std::uint32_t i = begin; i < ends[k]; ++i) {
            c.contour.edges.push_back(graph.edgeOf(walked[i]));
        }
        begin = ends[k];
    }
    return chains;
}

DivideResult divideFaces(Graph const& graph, std::span<Input const> inputs) {
    DivideResult result;
    result.stats = graph.stats;
    std::size_t const halfEdges = graph.halfEdgeCount();
    std::vector<bool> selected(halfEdges, false);
    for (std::uint32_t h = 0; h < halfEdges; ++h) {
        selected[h] = graph.faceOf(h) != graph.faceOf(h ^ 1u);
    }
    std::vector<std::vector<Contour>> perFace(graph.faces.size());
    for (Chain& c : chain(graph, selected)) {
        auto const f = static_cast<std::size_t>(graph.faceOf(c.halfEdge));
        if (f < perFace.size()) {
            perFace[f].push_back(std::move(c.contour));
        }
    }
    for (std::size_t f = 1; f < graph.faces.size(); ++f) {
        if (perFace[f].empty()) {
            continue;
        }
        std::vector<bool> bits = insideBits(graph.faces[f], inputs);
        if (std::find(bits.begin(), bits.end(), true) == bits.end()) {
            continue;
        }
        result.regions.push_back(FaceRegion{std::move(perFace[f]), graph.faces[f].windings, std::move(bits)});
    }
    return result;
}

} // namespace TarvoCore::Foundation::Path::Arrangement
