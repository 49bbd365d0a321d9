// The polygon path's nodes and edges: the edges as the arrangement's edge
// pass makes them, split at junctions, coincident pairs and their windings,
// and the chains of the selected edges.
#include "TarvoCore/math/PolygonTracer.hpp"

namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath {

// Nodes and edges ---------------------------------------------------------------

// The edges as the arrangement's edge pass makes them: per line, from split
// to split in order, a split at the node before it dropped (the dropped
// split at the line's end takes the kept one's parameter to 1).
bool Tracer::makeEdges() {
    std::size_t const n = lines_.size();
    double const shortEdge = 4.0 * tol_;
    edgeStart_.resize(n + 1);
    edges_.clear();
    edges_.reserve(n + 2 * crossings_.size() + junctions_.size());
    std::vector<Along> splits;
    std::size_t nextJunction = 0;
    struct Entry {
        double t;
        std::uint32_t node;
    };
    std::vector<Entry> entries;
    for (std::uint32_t line = 0; line < n; ++line) {
        edgeStart_[line] = static_cast<std::uint32_t>(edges_.size());
        entries.clear();
        entries.push_back(Entry{0.0, startOf(line)});
        auto const add = [&entries](double t, std::uint32_t node) {
            if (entries.back().node == node) {
                if (t == 1.0) {
                    entries.back().t = 1.0;
                }
                return;
            }
            entries.push_back(Entry{t, node});
        };
        splits.assign(alongOf(line).begin(), alongOf(line).end());
        std::size_t const crossingCount = splits.size();
        for (; nextJunction < junctions_.size() && junctions_[nextJunction].line == line; ++nextJunction) {
            if (junctions_[nextJunction].t > 0.0) {
                splits.push_back(
                    Along{junctions_[nextJunction].t, static_cast<std::uint32_t>(crossings_.size() + nextJunction)});
            }
        }
        if (splits.size() > crossingCount) {
            std::sort(splits.begin(), splits.end(), [](Along const& x, Along const& y) { return x.t < y.t; });
        }
        for (Along const& split : splits) {
            add(split.t, split.crossing >= crossings_.size() ? junctions_[split.crossing - crossings_.size()].node
                                                              : crossings_[split.crossing].node);
        }
        add(1.0, endOf(line));
        entries.front().t = 0.0;
        entries.back().t = 1.0;
        for (std::size_t k = 0; k + 1 < entries.size(); ++k) {
            if (!(entries[k].t < entries[k + 1].t) ||
                !(extentBetween(nodes_[entries[k].node], nodes_[entries[k + 1].node]) > shortEdge)) {
                return false;
            }
            edges_.push_back(GraphEdge{line, entries[k].node, entries[k + 1].node, entries[k].t, entries[k + 1].t});
        }
    }
    edgeStart_[n] = static_cast<std::uint32_t>(edges_.size());
    return true;
}

bool Tracer::leavingLists() {
    leavingStart_.assign(nodes_.size() + 1, 0);
    for (GraphEdge const& e : edges_) {
        ++leavingStart_[e.from + 1];
        ++leavingStart_[e.to + 1];
    }
    for (std::size_t v = 1; v <= nodes_.size(); ++v) {
        leavingStart_[v] += leavingStart_[v - 1];
    }
    leaving_.resize(leavingStart_.back());
    std::vector<std::uint32_t>& fill = scratch_.fill;
    fill.assign(leavingStart_.begin(), leavingStart_.end() - 1);
    for (std::uint32_t e = 0; e < edges_.size(); ++e) {
        leaving_[fill[edges_[e].from]++] = 2 * e;
        leaving_[fill[edges_[e].to]++] = 2 * e + 1;
    }
    for (std::size_t v = 0; v < nodes_.size(); ++v) {
        std::uint32_t const degree = leavingStart_[v + 1] - leavingStart_[v];
        if ((degree == 1 && !dangling(leaving_[leavingStart_[v]] / 2, static_cast<std::uint32_t>(v))) ||
            degree > maximumDegree) {
            return false;
        }
    }
    return true;
}

// Two neighbours in a contour whose pieces from a node N to their shared
// vertex V (the end of the first, the start of the second) lie on the same
// two nodes (where both cross a third line at N, say): the arrangement merges
// the two into one edge whose owners cancel, and V keeps that edge alone.
// Faces on both sides of it are one, so that it is never part of a
// boundary; the edge is taken where the traced windings leave it
// unselected too (the chains then turn at N as the arrangement's, among
// the selected edges alone).
bool Tracer::dangling(std::uint32_t edge, std::uint32_t v) const {
    if (carried_.empty() || carried_[edge] == none || selected_[edge] != 0 || special_[v] != 0) {
        return false;
    }
    return cancelledAt(edges_[edge], removedEdges_[carried_[edge]]) == v;
}

std::uint32_t Tracer::cancelledAt(GraphEdge const& x, GraphEdge const& y) const noexcept {
    auto const piece = [this](GraphEdge const& in, GraphEdge const& out) {
        std::uint32_t const v = out.line;
        return lines_[v].previous == in.line && lines_[in.line].input == lines_[v].input && nodeOf_[v] == v &&
               in.to == v && in.t1 == 1.0 && out.from == v && out.t0 == 0.0 && out.to == in.from;
    };
    return piece(x, y) ? y.line : piece(y, x) ? x.line : none;
}

// A vertex split at: the line it lies on, found where the arrangement's
// edge pass finds it (within 2 tolerances of an edge, inside it), at the
// edge's parameter. Then the edges again, and what the next pass checks.
bool Tracer::splitAtJunctions() {
    double const margin = 2.0 * tol_;
    bool any = false;
    for (Junction& j : junctions_) {
        Point const& p = nodes_[j.node];
        int found = 0;
        for (std::uint32_t e = edgeStart_[j.line]; e < edgeStart_[j.line + 1]; ++e) {
            GraphEdge const& edge = edges_[e];
            Edge const piece = edgeOf(2 * e);
            Box box = piece.curve.controlBox();
            if (p[0] < box.min[0] - margin || p[0] > box.max[0] + margin || p[1] < box.min[1] - margin ||
                p[1] > box.max[1] + margin) {
                continue;
            }
            auto const [t, d] = piece.curve.nearest(p);
            if (d <= margin && t > parameterEpsilon && t < parameterUpper) {
                j.t = edge.t0 + t * (edge.t1 - edge.t0);
                ++found;
            }
        }
        if (found > 1 || (found == 1 && !(j.t > 0.0 && j.t < 1.0))) {
            return false;
        }
        any = any || found == 1;
    }
    special_.assign(nodes_.size(), 0);
    for (std::uint32_t const v : joined_) {
        special_[v] = 1;
    }
    for (Junction const& j : junctions_) {
        if (j.t > 0.0) {
            special_[j.node] = 1;
        }
    }
    return !any || makeEdges();
}

// The removed edges dropped, the others closing up in order.
void Tracer::closeUp() {
    if (coincident_.empty()) {
        return;
    }
    std::vector<std::uint8_t> removed(edges_.size(), 0);
    std::vector<std::uint32_t> carries(edges_.size(), none);
    for (std::size_t i = 0; i < coincident_.size(); ++i) {
        auto const [kept, gone] = coincident_[i];
        removed[gone] = 1;
        if (removedLeft_[i] != 2) {
            if (carries[kept] == none) {
                carries[kept] = static_cast<std::uint32_t>(removedEdges_.size());
            } else {
                carriedLeft_.back() |= 2;
            }
            removedEdges_.push_back(edges_[gone]);
            carriedLeft_.push_back(removedLeft_[i]);
        }
    }
    carried_.assign(edges_.size() - coincident_.size(), none);
    std::size_t out = 0;
    for (std::size_t e = 0; e < edges_.size(); ++e) {
        if (removed[e] == 0) {
            edges_[out] = edges_[e];
            selected_[out] = selected_[e];
            carried_[out] = carries[e];
            ++out;
        }
    }
    edges_.resize(out);
    selected_.resize(out);
}

// The rays leaving the nodes things joined or split at, and the far ends
// of their edges, lie clearly apart and keep the order the traced windings
// assume. At such a node every boundary passes through once: a line through
// it, or a contour at its vertex (in along the line before, out along the
// next). The windings change along one of them by the crossings at the node
// with each other; so the other must cross it there, from its right to its
// left where that change is -1 and from its left to its right where it is
// +1, and stay on one side where it is 0.
bool Tracer::nodesCrossAsAssumed() const {
    std::size_t const n = lines_.size();
    std::vector<std::uint8_t> check(special_);
    for (std::uint32_t i = 0; i < edges_.size(); ++i) {
        GraphEdge const& e = edges_[i];
        if (special_[e.from] != 0 || special_[e.to] != 0 || (!carried_.empty() && carried_[i] != none)) {
            check[e.from] = check[e.from] == 0 ? 2 : check[e.from];
            check[e.to] = check[e.to] == 0 ? 2 : check[e.to];
        }
    }
    // The boundary a line follows at a node: the line, or the contour at a
    // vertex of it there (numbered after the lines).
    auto const passOf = [&](std::uint32_t line, std::uint32_t node) {
        if (startOf(line) == node) {
            return static_cast<std::uint32_t>(n + startNode(line));
        }
        if (endOf(line) == node) {
            return static_cast<std::uint32_t>(n + endNode(line));
        }
        return line;
    };
    struct Ray {
        double angle;
        std::uint32_t pass;
        bool out;
        std::uint32_t halfEdge;
    };
    // The pass of an edge's ray at a node.
    auto const rayOf = [&](GraphEdge const& e, std::uint32_t v, double angle, std::uint32_t halfEdge) {
        bool const out = e.from == v;
        std::uint32_t const pass = out ? (e.t0 == 0.0 ? static_cast<std::uint32_t>(n + startNode(e.line)) : e.line)
                                       : (e.t1 == 1.0 ? static_cast<std::uint32_t>(n + endNode(e.line)) : e.line);
        return Ray{angle, pass, out, halfEdge};
    };
    std::vector<Ray> rays;
    std::vector<std::uint32_t> passes;
    std::vector<std::array<std::size_t, 2>> at; // per pass, the places of its rays in and out
    std::vector<std::int32_t> change;         // per pair of passes
    for (std::uint32_t v = 0; v < nodes_.size(); ++v) {
        std::uint32_t const degree = leavingStart_[v + 1] - leavingStart_[v];
        if (check[v] == 0 || degree < 3) {
            continue;
        }
        rays.clear();
        passes.clear();
        for (std::uint32_t i = leavingStart_[v]; i < leavingStart_[v + 1]; ++i) {
            std::uint32_t const h = leaving_[i];
            GraphEdge const& e = edges_[h / 2];
            bool const out = (h & 1u) == 0;
            // A line's first edge leaves its start vertex, its last one
            // comes in at its end vertex.
            Point const d = nodes_[out ? e.to : e.from] - nodes_[v];
            double const angle = std::atan2(d[1], d[0]);
            rays.push_back(rayOf(e, v, angle, h));
            passes.push_back(rays.back().pass);
            // The removed edges an edge carries leave along it, just to
            // the side of it where each lay, farther for each between.
            for (std::uint32_t c = carried_.empty() ? none : carried_[h / 2]; c != none;
                 c = (carriedLeft_[c] & 2) != 0 ? c + 1 : none) {
                double const turn = ((carriedLeft_[c] & 1) != 0) == out ? 1e-6 : -1e-6;
                rays.push_back(rayOf(removedEdges_[c], v, angle + turn * (1 + (carriedLeft_[c] >> 2)), h));
                passes.push_back(rays.back().pass);
            }
        }
        if (rays.size() < 4) {
            continue;
        }
        std::sort(rays.begin(), rays.end(), [](Ray const& a, Ray const& b) { return a.angle < b.angle; });
        std::sort(passes.begin(), passes.end());
        passes.erase(std::unique(passes.begin(), passes.end()), passes.end());
        std::size_t const count = passes.size();
        std::size_t const rayCount = rays.size();
        if (2 * count != rayCount) {
            return false;
        }
        auto const indexOf = [&](std::uint32_t pass) {
            return static_cast<std::size_t>(std::lower_bound(passes.begin(), passes.end(), pass) - passes.begin());
        };
        at.assign(count, {rayCount, rayCount});
        for (std::size_t i = 0; i < rayCount; ++i) {
            Ray const& next = rays[(i + 1) % rayCount];
            double const gap = i + 1 == rayCount ? next.angle + 2.0 * std::numbers::pi - rays[i].angle
                                                 : next.angle - rays[i].angle;
            if (!(gap > smallestGap) && !(next.halfEdge == rays[i].halfEdge && gap > 0.0)) {
                return false;
            }
            std::size_t& place = at[indexOf(rays[i].pass)][rays[i].out ? 1 : 0];
            if (place != rayCount) {
                return false;
            }
            place = i;
        }
        // The changes the walk applies along each boundary for the others.
        change.assign(count * count, 0);
        for (std::uint32_t const pass : passes) {
            std::size_t const p = indexOf(pass);
            // Where a tiny overlap joined two contours' vertices here, and
            // nothing else passes.
            if (!touches_.empty() && pass >= n) {
                auto const t = std::lower_bound(touches_.begin(), touches_.end(), pass - n,
                                                [](Touch const& x, std::uint32_t vertex) { return x.vertex < vertex; });
                if (t != touches_.end() && t->vertex == pass - n) {
                    auto const q = std::lower_bound(passes.begin(), passes.end(), n + t->other);
                    if (count != 2 || q == passes.end() || *q != n + t->other) {
                        return false;
                    }
                    change[p * count + static_cast<std::size_t>(q - passes.begin())] += t->change;
                }
            }
            std::array<std::uint32_t, 2> const own =
                pass < n ? std::array<std::uint32_t, 2>{pass, none}
                         : std::array<std::uint32_t, 2>{lines_[pass - n].previous, static_cast<std::uint32_t>(pass - n)};
            for (std::uint32_t const line : own) {
                if (line == none) {
                    continue;
                }
                Point const d = lines_[line].p1 - lines_[line].p0;
                for (Along const& along : alongOf(line)) {
                    Crossing const& k = crossings_[along.crossing];
                    if (k.node != v) {
                        continue;
                    }
                    std::uint32_t const other = k.first == line ? k.second : k.first;
                    auto const q = std::lower_bound(passes.begin(), passes.end(), passOf(other, v));
                    if (q == passes.end() || *q != passOf(other, v)) {
                        return false;
                    }
                    Line const& o = lines_[other];
                    change[p * count + static_cast<std::size_t>(q - passes.begin())] +=
                        Vector::cross(o.p1 - o.p0, d) > 0.0 ? 1 : -1;
                }
            }
        }
        for (std::size_t p = 0; p < count; ++p) {
            // On the left of p: from its ray out counter-clockwise to its ray in.
            std::size_t const width = (at[p][0] + rayCount - at[p][1]) % rayCount;
            auto const left = [&](std::size_t place) { return (place + rayCount - at[p][1]) % rayCount < width; };
            for (std::size_t q = 0; q < count; ++q) {
                if (q == p) {
                    continue;
                }
                bool const outLeft = left(at[q][1]);
                bool const inLeft = left(at[q][0]);
                std::int32_t const expected = outLeft == inLeft ? 0 : (outLeft ? -1 : 1);
                if (change[p * count + q] != expected) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool Tracer::splitAt(std::uint32_t line, std::uint32_t node) const noexcept {
    auto const j = std::lower_bound(junctions_.begin(), junctions_.end(), Junction{line, node, 0.0},
                                    [](Junction const& x, Junction const& y) {
                                        return x.line < y.line || (x.line == y.line && x.node < y.node);
                                    });
    return j != junctions_.end() && j->line == line && j->node == node && j->t > 0.0;
}

bool Tracer::crossesAt(std::uint32_t line, std::uint32_t node) const noexcept {
    std::span<Along const> const list = alongOf(line);
    return std::any_of(list.begin(), list.end(),
                       [&](Along const& along) { return crossings_[along.crossing].node == node; });
}

// Whether a junction made the pair: one edge ends at its line's vertex,
// where a junction split the other's line.
bool Tracer::junctionMade(std::uint32_t kept, std::uint32_t gone) const {
    auto const split = [this](std::uint32_t line, std::uint32_t node) {
        auto const j = std::lower_bound(junctions_.begin(), junctions_.end(), Junction{line, node, 0.0},
                                        [](Junction const& x, Junction const& y) {
                                            return x.line < y.line || (x.line == y.line && x.node < y.node);
                                        });
        return j != junctions_.end() && j->line == line && j->node == node && j->t > 0.0;
    };
    auto const made = [&](GraphEdge const& a, GraphEdge const& b) {
        return (a.to == endOf(a.line) && split(b.line, endNode(a.line))) ||
               (a.from == startOf(a.line) && split(b.line, startNode(a.line)));
    };
    return made(edges_[kept], edges_[gone]) || made(edges_[gone], edges_[kept]);
}

// Two lines a (the kept edge's) and b that both pass through the same two
// nodes, next to each other on both, where a cluster joined their points:
// the thin piece between them is gone. Where the two lines reach the end at
// which they lie farther apart tells on which side of a's edge b's lay; the
// merged edge has the numbers beside b's on that side, beside a's on the
// other, and the two sides must differ by both owners.
//
// Where each of the two lines ends at its own vertex and a junction there
// split the other (two lines running side by side, each end within 2
// tolerances of the other line), the other line reaches that vertex at the
// junction, and the two must lie on the same side of each other at both.
bool Tracer::windingsOfMet(std::size_t pair, bool atJunctions) {
    auto const [kept, gone] = coincident_[pair];
    GraphEdge const& ea = edges_[kept];
    GraphEdge const& eb = edges_[gone];
    Line const& la = lines_[ea.line];
    Line const& lb = lines_[eb.line];
    // Where a line reaches a node: at its own vertex, or at its first
    // crossing there (or at the junction there).
    auto const reaches = [this, atJunctions](std::uint32_t line, std::uint32_t node) -> Point {
        if (startOf(line) == node) {
            return lines_[line].p0;
        }
        if (endOf(line) == node) {
            return lines_[line].p1;
        }
        for (Along const& along : alongOf(line)) {
            if (crossings_[along.crossing].node == node) {
                return crossings_[along.crossing].point;
            }
        }
        if (atJunctions) {
            auto const j = std::lower_bound(junctions_.begin(), junctions_.end(), Junction{line, node, 0.0},
                                            [](Junction const& x, Junction const& y) {
                                                return x.line < y.line || (x.line == y.line && x.node < y.node);
                                            });
            if (j != junctions_.end() && j->line == line && j->node == node && j->t > 0.0) {
                Line const& l = lines_[line];
                return l.p0 + (l.p1 - l.p0) * j->t;
            }
        }
        return nodes_[node];
    };
    Point const a0 = reaches(ea.line, ea.from);
    Point const b0 = reaches(eb.line, ea.from);
    Point const a1 = reaches(ea.line, ea.to);
    Point const b1 = reaches(eb.line, ea.to);
    double const gap0 = std::hypot(b0[0] - a0[0], b0[1] - a0[1]);
    double const gap1 = std::hypot(b1[0] - a1[0], b1[1] - a1[1]);
    Point const d = nodes_[ea.to] - nodes_[ea.from];
    Point const apart = gap0 >= gap1 ? b0 - a0 : b1 - a1;
    double const side = Vector::cross(d, apart);
    if (!(std::fabs(side) > 1e-3 * std::hypot(d[0], d[1]) * std::max(gap0, gap1))) {
        return false;
    }
    // Neighbours that cancel reach their shared vertex at one point: the
    // thin piece is a triangle there.
    if (atJunctions && !(std::min(gap0, gap1) == 0.0 && cancelledAt(ea, eb) != none)) {
        double const otherSide = Vector::cross(d, gap0 >= gap1 ? b1 - a1 : b0 - a0);
        if (!(std::fabs(otherSide) > 1e-3 * std::hypot(d[0], d[1]) * std::min(gap0, gap1)) ||
            (otherSide > 0.0) != (side > 0.0)) {
            return false;
        }
    }
    bool const bLeft = side > 0.0;
    std::size_t const inputs = contours_.size();
    bool const sameWay = eb.from == ea.from;
    std::vector<std::int32_t> left(edgeWindings_.begin() + static_cast<std::ptrdiff_t>(kept * inputs),
                                   edgeWindings_.begin() + static_cast<std::ptrdiff_t>((kept + 1) * inputs));
    std::vector<std::int32_t> right(left);
    --right[la.input];
    // b's sides in a's direction.
    std::vector<std::int32_t> bLeftSide(edgeWindings_.begin() + static_cast<std::ptrdiff_t>(gone * inputs),
                                        edgeWindings_.begin() + static_cast<std::ptrdiff_t>((gone + 1) * inputs));
    std::vector<std::int32_t> bRightSide(bLeftSide);
    --bRightSide[lb.input];
    if (!sameWay) {
        std::swap(bLeftSide, bRightSide);
    }
    // The thin piece: beside both.
    if (bLeft ? left != bRightSide : right != bLeftSide) {
        return false;
    }
    if (bLeft) {
        left = bLeftSide;
    } else {
        right = bRightSide;
    }
    if (!ownersBetween(left, right, la.input, lb.input, sameWay ? 1 : -1)) {
        return false;
    }
    selected_[kept] = selection(left, right);
    removedLeft_[pair] = bLeft ? 1 : 0;
    return true;
}

// An edge of a line a from the crossing X with a line b to a's end V
// (or from V to X), which a junction at V moved b onto (or to a crossing V
// of a with a third line, where a junction split b): the thin piece
// between a and b beyond X is gone, so on its side the edge borders what
// lay across b from it. The traced numbers beside a's edge are those on
// the crossing's far side from V (before X or after it): on the thin
// piece's side the other side of b's crossing counts. The other side
// keeps a's own, and the two must differ by both owners.
bool Tracer::windingsOfCoincident() {
    std::size_t const inputs = contours_.size();
    std::vector<std::int32_t> left(inputs);
    std::vector<std::int32_t> right(inputs);
    removedLeft_.assign(coincident_.size(), 2);
    for (std::size_t pair = 0; pair < coincident_.size(); ++pair) {
        auto const [kept, gone] = coincident_[pair];
        std::size_t bundle = 1;
        while (pair + bundle < coincident_.size() && coincident_[pair + bundle].first == kept) {
            ++bundle;
        }
        if (bundle > 1) {
            if (!windingsOfBundle(pair, bundle)) {
                return false;
            }
            pair += bundle - 1;
            continue;
        }
        // A junction at a crossing of a (of two other lines) that split b.
        std::uint32_t crossingA = none;
        std::uint32_t crossingNode = none;
        for (auto const& [e1, e2] : {std::pair{kept, gone}, std::pair{gone, kept}}) {
            for (std::uint32_t const node : {edges_[e1].from, edges_[e1].to}) {
                if (crossingA == none && node >= lines_.size() && splitAt(edges_[e2].line, node) &&
                    crossesAt(edges_[e1].line, node)) {
                    crossingA = e1;
                    crossingNode = node;
                }
            }
        }
        // Neighbours whose pieces to their shared vertex cancel, where they
        // meet again at a crossing or a junction, or both.
        if (cancelledAt(edges_[kept], edges_[gone]) != none) {
            if (!windingsOfMet(pair, true)) {
                return false;
            }
            continue;
        }
        if (crossingA == none && !junctionMade(kept, gone)) {
            if (!windingsOfMet(pair, false)) {
                return false;
            }
            continue;
        }
        GraphEdge const& first = edges_[kept];
        GraphEdge const& second = edges_[gone];
        // a's edge: the one whose line ends at the junction's vertex.
        auto const endsAtVertex = [this](GraphEdge const& e) {
            return (e.to == endOf(e.line) && special_[e.to] != 0) || (e.from == startOf(e.line) && special_[e.from] != 0);
        };
        bool const aFirst = crossingA != none ? crossingA == kept : endsAtVertex(first);
        if (crossingA == none && aFirst && endsAtVertex(second)) {
            if (!windingsOfMet(pair, true)) {
                return false;
            }
            continue;
        }
        if (crossingA == none && aFirst == endsAtVertex(second)) {
            return false;
        }
        GraphEdge const& ea = aFirst ? first : second;
        GraphEdge const& eb = aFirst ? second : first;
        std::uint32_t const eaIndex = aFirst ? kept : gone;
        Line const& la = lines_[ea.line];
        Line const& lb = lines_[eb.line];
        // v: a's vertex, or the crossing where the junction met a.
        bool const vertexAtEnd = crossingA != none ? ea.to == crossingNode : ea.to == endOf(ea.line);
        std::uint32_t const x = vertexAtEnd ? ea.from : ea.to;
        std::uint32_t const v = vertexAtEnd ? ea.to : ea.from;
        if (x < lines_.size()) {
            return false;
        }
        // Where a and b do not cross at x (a cluster where a third line
        // crosses both), they run side by side from v to x, as between two
        // junctions, and stay on one side of each other.
        std::span<Along const> const alongA = alongOf(ea.line);
        if (std::none_of(alongA.begin(), alongA.end(), [&](Along const& along) {
                Crossing const& k = crossings_[along.crossing];
                return k.node == x && (k.first == eb.line || k.second == eb.line);
            })) {
            if (crossingA != none || !windingsOfMet(pair, true)) {
                return false;
            }
            continue;
        }
        // Otherwise the crossing at x must be theirs alone, and v join no crossings.
        if (!crowded_.empty() && (crowded_[x] != 0 || crowded_[v] != 0)) {
            return false;
        }
        // The numbers the walk traced beside a's edge, and the change at b's
        // crossing.
        std::copy(edgeWindings_.begin() + static_cast<std::ptrdiff_t>(eaIndex * inputs),
                  edgeWindings_.begin() + static_cast<std::ptrdiff_t>((eaIndex + 1) * inputs), left.begin());
        Point const da = la.p1 - la.p0;
        Point db = lb.p1 - lb.p0;
        std::int32_t const change = Vector::cross(db, da) > 0.0 ? 1 : -1;
        if (Vector::dot(db, nodes_[v] - nodes_[x]) < 0.0) {
            db = Point{-db[0], -db[1]};
        }
        bool const thinOnLeft = Vector::cross(da, db) > 0.0;
        // The other side of b's crossing: before X when the edge follows it,
        // after X when it precedes it.
        std::vector<std::int32_t> other(left);
        other[lb.input] += vertexAtEnd ? -change : change;
        std::vector<std::int32_t> plainRight(left);
        --plainRight[la.input];
        std::vector<std::int32_t> otherRight(other);
        --otherRight[la.input];
        // b's owner along a's edge.
        bool const sameWay = eb.from == ea.from;
        std::int32_t const bOwner = sameWay ? 1 : -1;
        if (thinOnLeft) {
            left = other;
            right = plainRight;
        } else {
            right = otherRight;
        }
        // Both owners between the two sides.
        if (!ownersBetween(left, right, la.input, lb.input, bOwner)) {
            return false;
        }
        std::uint8_t const flags = selection(left, right);
        // In the kept edge's direction.
        bool const keptAlongA = edges_[kept].from == ea.from;
        selected_[kept] = keptAlongA ? flags : static_cast<std::uint8_t>(((flags & 1) << 1) | ((flags & 2) >> 1));
        // At a crossing, the kept edge carries the removed one, on the thin
        // piece's side, so that the rays at both of its ends are checked with
        // b's: b beside a in a's direction on that side, a beside b on the
        // other (in b's direction where it runs the other way).
        if (crossingA != none) {
            removedLeft_[pair] = (kept == eaIndex || !sameWay) == thinOnLeft ? 1 : 0;
        }
    }
    return true;
}

// The chains -----------------------------------------------------------------

namespace {

// A stand-in for the angle of d, counter-clockwise from +x, from 0 to 4
// round (a quarter turn each 1): y / (|x| + |y|) within a quadrant. Its
// rate against the angle lies between 1/2 and 1, so that two directions
// farther apart in it than a gap are farther apart than the gap in angle
// too, in the same turning order. NaN where d is 0.
[[nodiscard]] double diamondAngle(Point const& d) noexcept {
    if (d[1] >= 0.0) {
        return d[0] >= 0.0 ? d[1] / (d[0] + d[1]) : 1.0 - d[0] / (d[1] - d[0]);
    }
    return d[0] < 0.0 ? 2.0 - d[1] / (-d[0] - d[1]) : 3.0 + d[0] / (d[0] - d[1]);
}

// Diamond angles this far apart put the angles beyond smallestGap by far
// more than either side's rounding (a few units in the last place).
constexpr double clearDiamondGap = smallestGap * (1.0 + 1e-4);

} // namespace

// The selected half-edge leaving the end of one, as the arrangement's chain
// turns there: the only one, or of two the first clockwise from where the
// walk came in (by the directions to the edges' other ends, which lie
// clearly apart); `none` otherwise.
std::uint32_t Tracer::successor(std::uint32_t halfEdge) const noexcept {
    GraphEdge const& e = edges_[halfEdge / 2];
    std::uint32_t const v = (halfEdge & 1u) == 0 ? e.to : e.from;
    std::uint32_t found = none;
    int count = 0;
    for (std::uint32_t i = leavingStart_[v]; i < leavingStart_[v + 1]; ++i) {
        std::uint32_t const h = leaving_[i];
        if (h != (halfEdge ^ 1u) && selected(h)) {
            found = h;
            ++count;
        }
    }
    if (count < 2) {
        return found;
    }
    std::size_t const degree = leavingStart_[v + 1] - leavingStart_[v];
    Rays rays;
    // First by the diamond angles of the directions, which need no arc
    // tangent: where they lie clearly apart, so do the angles, in the same
    // turning order (see diamondAngle).
    for (std::uint32_t i = 0; i < degree; ++i) {
        std::uint32_t const h = leaving_[leavingStart_[v] + i];
        GraphEdge const& out = edges_[h / 2];
        rays[i] = Ray{diamondAngle(nodes_[(h & 1u) == 0 ? out.to : out.from] - nodes_[v]), h};
    }
    if (std::optional<std::uint32_t> const turned = turnFrom(rays, degree, halfEdge, 4.0, clearDiamondGap)) {
        return *turned;
    }
    for (std::uint32_t i = 0; i < degree; ++i) {
        std::uint32_t const h = leaving_[leavingStart_[v] + i];
        // A node the boundary passes twice is met twice: its directions are
        // worked out once.
        double& angle = rayAngles_[h];
        if (std::isnan(angle)) {
            GraphEdge const& out = edges_[h / 2];
            Point const d = nodes_[(h & 1u) == 0 ? out.to : out.from] - nodes_[v];
            angle = std::atan2(d[1], d[0]);
        }
        rays[i] = Ray{angle, h};
    }
    return turnFrom(rays, degree, halfEdge, 2.0 * std::numbers::pi, smallestGap).value_or(none);
}

// The rays of a node in the order of their angles (a full turn `turn`),
// and the first selected one clockwise from the way back along `halfEdge`;
// empty where two neighbours lie no more than `gap` apart.
std::optional<std::uint32_t> Tracer::turnFrom(Rays& rays, std::size_t degree, std::uint32_t halfEdge, double turn,
                                              double gap) const noexcept {
    if (!inOrder(rays, degree, turn, gap)) {
        return std::nullopt;
    }
    return turnIn(rays, degree, halfEdge);
}

// Puts a handful of rays in order, four by a network and others one by one
// (a total order, or with a NaN, which no gap passes); false where two
// neighbours lie no more than `gap` apart.
bool Tracer::inOrder(Rays& rays, std::size_t degree, double turn, double gap) noexcept {
    if (degree == 4) {
        // The four rays of a crossing by a network of compare-exchanges,
        // without the insertion's branches, which no order predicts. Their
        // half-edges differ, so that without a NaN the order is total and
        // both sorts leave the one order there is; with a NaN the gaps
        // below refuse the node whatever the order (every ray has a gap
        // each side), and a refused node's rays are not read again.
        auto const exchange = [&rays](std::size_t i, std::size_t j) {
            Ray const x = rays[i];
            Ray const y = rays[j];
            bool const swap = y < x;
            rays[i] = swap ? y : x;
            rays[j] = swap ? x : y;
        };
        exchange(0, 1);
        exchange(2, 3);
        exchange(0, 2);
        exchange(1, 3);
        exchange(1, 2);
    } else {
        for (std::size_t i = 1; i < degree; ++i) {
            auto const ray = rays[i];
            std::size_t k = i;
            for (; k > 0 && ray < rays[k - 1]; --k) {
                rays[k] = rays[k - 1];
            }
            rays[k] = ray;
        }
    }
    for (std::size_t i = 0; i < degree; ++i) {
        double const apart = i + 1 == degree ? rays[0].angle + turn - rays[i].angle : rays[i + 1].angle - rays[i].angle;
        if (!(apart > gap)) {
            return false;
        }
    }
    return true;
}

// Of rays in order, the first selected one clockwise from the way back
// along `halfEdge`; `none` where that is not among them.
std::uint32_t Tracer::turnIn(Rays const& rays, std::size_t degree, std::uint32_t halfEdge) const noexcept {
    // The last ray that is the way back (there is one at most), chosen
    // without a branch: where it lies among the rays is in no order.
    std::size_t back = degree;
    for (std::size_t i = 0; i < degree; ++i) {
        back = rays[i].halfEdge == (halfEdge ^ 1u) ? i : back;
    }
    if (back == degree) {
        return none;
    }
    for (std::size_t tries = 1; tries < degree; ++tries) {
        // (back + degree - tries) % degree, without the division: the sum
        // lies in (back, back + degree), below twice the degree.
        std::size_t const at = back + degree - tries;
        std::uint32_t const h = rays[at >= degree ? at - degree : at].halfEdge;
        if (selected(h)) {
            return h;
        }
    }
    return none;
}

// successor() of every selected half-edge ending at node v, into `next`:
// the node's rays put in order once for all of them.
void Tracer::successorsAt(std::uint32_t v, std::vector<std::uint32_t>& next) const {
    std::uint32_t const begin = leavingStart_[v];
    std::uint32_t const end = leavingStart_[v + 1];
    std::size_t const degree = end - begin;
    int selectedLeaving = 0;
    for (std::uint32_t i = begin; i < end; ++i) {
        selectedLeaving += selected(leaving_[i]) ? 1 : 0;
    }
    Rays rays;
    enum class Order : std::uint8_t { unknown, diamond, angles } order = Order::unknown;
    for (std::uint32_t i = begin; i < end; ++i) {
        std::uint32_t const back = leaving_[i];
        std::uint32_t const in = back ^ 1u;
        if (!selected(in)) {
            continue;
        }
        if (selectedLeaving - (selected(back) ? 1 : 0) < 2) {
            // The only selected one but the way back, as successor finds it.
            std::uint32_t found = none;
            for (std::uint32_t j = begin; j < end; ++j) {
                if (leaving_[j] != back && selected(leaving_[j])) {
                    found = leaving_[j];
                }
            }
            next[in] = found;
            continue;
        }
        if (order == Order::unknown) {
            for (std::uint32_t j = 0; j < degree; ++j) {
                std::uint32_t const h = leaving_[begin + j];
                GraphEdge const& out = edges_[h / 2];
                rays[j] = Ray{diamondAngle(nodes_[(h & 1u) == 0 ? out.to : out.from] - nodes_[v]), h};
            }
            order = inOrder(rays, degree, 4.0, clearDiamondGap) ? Order::diamond : Order::angles;
        }
        if (order == Order::diamond) {
            next[in] = turnIn(rays, degree, in);
            continue;
        }
        // The directions' angles, worked out once each, are kept from the
        // first node that needs them on.
        if (rayAngles_.empty()) {
            rayAngles_.assign(2 * edges_.size(), std::numeric_limits<double>::quiet_NaN());
        }
        next[in] = successor(in);
    }
}

namespace {

// A line edge's range trimmed between its splits and its ends placed at the
// nodes, both by the half-edge's direction (the ends read without a branch).
// out starts as a copy of the source's curve and origin.
void trimLine(Edge& out, Edge const& source, GraphEdge const& e, std::uint32_t halfEdge,
              std::vector<Point> const& nodes) noexcept {
    out.range = rangeOfPiece(rangeOfPiece(source.range, 0.0, 1.0), e.t0, e.t1);
    bool const reverse = (halfEdge & 1u) != 0;
    std::array<std::uint32_t, 2> const ends{e.from, e.to};
    out.curve.points[0] = nodes[ends[reverse ? 1 : 0]];
    out.curve.points[1] = nodes[ends[reverse ? 0 : 1]];
    if (reverse) {
        out.range = Point{out.range[1], out.range[0]};
    }
}

} // namespace

// The edge as the arrangement builds it: the line trimmed between its
// splits, its ends placed at the nodes.
Edge Tracer::edgeOf(std::uint32_t halfEdge) const {
    GraphEdge const& e = edges_[halfEdge / 2];
    Edge const& source = *sources_[e.line];
    if (source.curve.degree == 1 && e.t0 <= e.t1) {
        // A line keeps its other points through the trim, and both its ends
        // move to the nodes.
        Edge out{source.curve, source.origin, Point{}};
        trimLine(out, source, e, halfEdge, nodes_);
        return out;
    }
    Curve const trimmed = (e.t0 == 0.0 && e.t1 == 1.0) ? source.curve : source.curve.trim(e.t0, e.t1);
    Edge out{trimmed.withEnds(nodes_[e.from], nodes_[e.to]), source.origin,
             rangeOfPiece(rangeOfPiece(source.range, 0.0, 1.0), e.t0, e.t1)};
    if ((halfEdge & 1u) != 0) {
        out.curve = out.curve.reversed();
        out.range = Point{out.range[1], out.range[0]};
    }
    return out;
}

void Tracer::appendEdge(std::vector<Edge>& edges, std::uint32_t halfEdge) const {
    GraphEdge const& e = edges_[halfEdge / 2];
    Edge const& source = *sources_[e.line];
    if (source.curve.degree != 1 || !(e.t0 <= e.t1)) {
        edges.push_back(edgeOf(halfEdge));
        return;
    }
    // edgeOf's line, made in its place in the list: the source's curve and
    // origin, its range trimmed, its ends at the nodes.
    trimLine(edges.emplace_back(source), source, e, halfEdge, nodes_);
}

bool Tracer::chains(Traced& out, std::vector<Contour>& spare) const {
    std::size_t const halfEdges = 2 * edges_.size();
    // Filled where a node first needs the angles (see successorsAt).
    rayAngles_.clear();
    // The half-edges of all chains are listed one after the other first, so
    // that the contours are counted before they are made and each is
    // allocated once.
    std::vector<std::uint32_t>& successors = scratch_.successors;
    std::vector<std::uint8_t>& visited = scratch_.visited;
    std::vector<std::uint32_t>& chained = scratch_.chained;
    std::vector<std::uint32_t>& chainEnd = scratch_.chainEnd;
    // Every selected half-edge's successor, node by node.
    successors.assign(halfEdges, none);
    for (std::uint32_t v = 0; v + 1 < leavingStart_.size(); ++v) {
        successorsAt(v, successors);
    }
    visited.assign(halfEdges, 0);
    chained.clear();
    chainEnd.clear();
    for (std::uint32_t n = 0; n < halfEdges; ++n) {
        if (!selected(n) || visited[n] != 0) {
            continue;
        }
        std::uint32_t h = n;
        while (true) {
            visited[h] = 1;
            chained.push_back(h);
            std::uint32_t const next = successors[h];
            if (next == none) {
                return false;
            }
            if (visited[next] != 0) {
                break;
            }
            h = next;
        }
        chainEnd.push_back(static_cast<std::uint32_t>(chained.size()));
    }
    // The contours are written into the spare ones' lists first, then into
    // new ones; spare contours left over go.
    std::vector<Contour>& contours = out.contours;
    std::size_t const first = contours.size();
    if (first == 0) {
        contours.swap(spare);
    }
    std::size_t const reused = std::min(contours.size() - first, chainEnd.size());
    contours.resize(first + reused);
    contours.reserve(first + chainEnd.size());
    std::uint32_t begin = 0;
    for (std::size_t k = 0; k < chainEnd.size(); ++k) {
        std::uint32_t const end = chainEnd[k];
        Contour& contour = k < reused ? contours[first + k] : contours.emplace_back();
        contour.closed = true;
        contour.edges.clear();
        contour.edges.reserve(end - begin);
        for (std::uint32_t i = begin; i < end; ++i) {
            appendEdge(contour.edges, chained[i]);
        }
        begin = end;
    }
    return true;
}

// Starting again --------------------------------------------------------------

// Every member as the constructor leaves it: the lists emptied (their
// memory kept), the grid unbuilt. The size check below fails when a member
// is added, so that it is added here too.
void Tracer::restart(std::span<std::vector<Contour> const> contours, std::span<FillRule const> fillRules,
                     std::span<Mode const> modes, double tolerance) noexcept {
    contours_ = contours;
    fillRules_ = fillRules;
    modes_ = modes;
    tol_ = tolerance;
    lines_.clear();
    sources_.clear();
    lengths_.clear();
    contourStart_.clear();
    shortLines_.clear();
    near_.clear();
    nearEnds_.clear();
    reachEnds_.clear();
    partnerStart_.clear();
    partners_.clear();
    crossings_.clear();
    overlaps_.clear();
    touches_.clear();
    rank_.clear();
    alongStart_.clear();
    along_.clear();
    nodes_.clear();
    nodeOf_.clear();
    joined_.clear();
    closeTo_.clear();
    crowded_.clear();
    bend_.clear();
    junctions_.clear();
    special_.clear();
    coincident_.clear();
    removedLeft_.clear();
    carried_.clear();
    removedEdges_.clear();
    carriedLeft_.clear();
    edgeWindings_.clear();
    edges_.clear();
    edgeStart_.clear();
    leavingStart_.clear();
    leaving_.clear();
    selected_.clear();
    rayAngles_.clear();
    grid_.built = false;
    grid_.side = 0;
    grid_.lowX = 0.0;
    grid_.lowY = 0.0;
    grid_.width = 0.0;
    grid_.height = 0.0;
    grid_.start.clear();
    grid_.listed.clear();
    crowdedCoincidence_ = false;
    crossed_.hits.clear();
    crossed_.overlap.reset();
    crossed_.truncated = false;
    scratch_.boxes.clear();
    scratch_.byLeft.clear();
    for (std::vector<Scratch::Active>& strip : scratch_.strips) {
        strip.clear();
    }
    scratch_.cells.clear();
    scratch_.cellsEnd.clear();
    scratch_.fill.clear();
    scratch_.successors.clear();
    scratch_.visited.clear();
    scratch_.chained.clear();
    scratch_.chainEnd.clear();
    scratch_.placeAt.clear();
    scratch_.along.spare.clear();
    scratch_.along.start.clear();
    arcs_.clear();
    chords_.clear();
    arcOfLine_.clear();
    arcCrossings_.clear();
}
static_assert(sizeof(Tracer) == 1616, "a member the tracer gained must be reset in Tracer::restart");

} // namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath
