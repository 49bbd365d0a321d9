// The graph passes of the arrangement builder: edges between the merged
// points, short edges collapsed, edges split where vertices lie on them and
// moved edges intersected again, until a pass changes nothing.
#include "TarvoCore/math/ArrangementBuilder.hpp"
#include "TarvoCore/math/ArrangementMovedCells.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

namespace TarvoCore::Foundation::Path::Arrangement::Detail {

namespace {

// Curve::controlBox and Curve::extent, a line's worked out here as they
// work it out (the box of its two points, in order): the passes ask for
// them of every edge. An edge's box is worked out where addEdgesOf makes
// the edge and kept beside it (`boxes`), copied wherever the edge is.
Box boxOf(Curve const& c) noexcept {
    if (c.degree != 1) {
        return c.controlBox();
    }
    Box box;
    box.add(c.points[0]);
    box.add(c.points[1]);
    return box;
}

double extentOf(Curve const& c) noexcept {
    return boxOf(c).extent();
}

// Per cluster root the number of the kept grids' vertex it roots (noVertex
// for none), into kept.oldOfRoot, for the first `held` kept vertices and
// roots below `points`. False where a root lies beyond or roots two.
[[nodiscard]] bool invertKeptRoots(JunctionGrids& kept, std::size_t held, std::size_t points) {
    std::vector<std::uint32_t>& oldOfRoot = kept.oldOfRoot;
    oldOfRoot.assign(points, noVertex);
    for (std::uint32_t old = 0; old < held; ++old) {
        std::uint32_t const r = kept.roots[old];
        if (r >= oldOfRoot.size() || oldOfRoot[r] != noVertex) {
            return false;
        }
        oldOfRoot[r] = old;
    }
    return true;
}

// A segment's vertices in increasing order, each once (two, as most
// segments have, are put in order and told apart without the sort).
template <typename Vertices>
void sortUnique(Vertices& vertices) {
    if (vertices.size() == 2) {
        if (vertices[1] < vertices[0]) {
            std::swap(vertices[0], vertices[1]);
        } else if (vertices[1] == vertices[0]) {
            vertices.pop_back();
        }
        return;
    }
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
}

} // namespace

// Stage 4 ---------------------------------------------------------------------

std::uint32_t Builder::vertexOfPoint(std::uint32_t point) noexcept {
    std::uint32_t const r = lists_.points.root(point);
    return r < lists_.rootVertex.size() ? lists_.rootVertex[r] : noVertex;
}

// A pass's edges, found in one of three ways. Where the segments the last
// pass changed give short edges, only those are looked for: the pass
// collapses them and builds no graph. Where every vertex keeps its number,
// the other segments' edges are taken over. Else all are built, those of
// segments unchanged since the last whole build taken over under the new
// numbers (see takeOverEdgesOf); once an
// edge is short enough to collapse, the pass ends in collapsing and its
// graph is built anew, unless it is the last pass: from the next segment on,
// only the short edges are looked for, on the clusters' roots (one to one
// with the vertices) and without the graph's records.
void Builder::buildEdges(bool last) {
    lists_.shortEdges.clear();
    lists_.reordered.assign(lists_.segments.size(), 0);
    for (std::uint32_t si = 0; si < lists_.segments.size(); ++si) {
        Segment& s = lists_.segments[si];
        // Most segments split only at their own ends: two splits are put in
        // order as the sort would.
        if (s.splits.size() == 2) {
            if (s.splits[1].t < s.splits[0].t) {
                std::swap(s.splits[0], s.splits[1]);
                lists_.reordered[si] = 1;
            }
        } else if (!strictlyAscending(s.splits)) {
            // Splits in strictly ascending order, as every pass after the
            // first finds those it added none to, are the sort's answer.
            std::sort(s.splits.begin(), s.splits.end(), [](Split const& a, Split const& b) { return a.t < b.t; });
            lists_.reordered[si] = 1;
        }
    }
    Reach const still(4.0 * tol_);
    if (!last && shortEdgesWhereChanged(still)) {
        // The graph is left as it was, the last whole build's: the pass
        // collapses, and the next build may take its edges over.
        return;
    }
    if (reuseEdges(still)) {
        noteWholeBuild();
        return;
    }
    // The last whole build's edges, where the segments that did not change
    // since take theirs over (see takeOverEdgesOf).
    bool const takeOver = shortcuts_.renumberedEdges && takesOverEdges();
    if (takeOver) {
        std::swap(graph_.edges, lists_.spareEdges);
        std::swap(lists_.sources, lists_.spareSources);
        std::swap(lists_.moved, lists_.spareMoved);
        std::swap(lists_.boxes, lists_.spareBoxes);
        std::swap(lists_.edgeStart, lists_.spareEdgeStart);
        std::swap(lists_.vertexRoot, lists_.spareVertexRoot);
    }
    graph_.vertices.clear();
    graph_.edges.clear();
    lists_.sources.clear();
    lists_.moved.clear();
    lists_.boxes.clear();
    bool onlyShort = false;
    lists_.rootVertex.assign(lists_.points.position.size(), noVertex);
    lists_.vertexRoot.clear();
    lists_.firstSegment.clear();
    lists_.edgeStart.assign(lists_.segments.size() + 1, 0);
    // A segment gives at most one edge fewer than its splits.
    std::size_t most = 0;
    for (Segment const& s : lists_.segments) {
        most += s.splits.size() - 1;
    }
    // With room for the splits later passes add, so that they reuse the
    // first pass's memory: a later pass that outgrew it would take fresh
    // pages for all three arrays again.
    if (graph_.edges.capacity() < most) {
        std::size_t const room = most + most / 8;
        graph_.edges.reserve(room);
        lists_.sources.reserve(room);
        lists_.moved.reserve(room);
        lists_.boxes.reserve(room);
    }
    for (std::uint32_t si = 0; si < lists_.segments.size(); ++si) {
        lists_.edgeStart[si] = static_cast<std::uint32_t>(graph_.edges.size());
        onlyShort = onlyShort || (!last && !lists_.shortEdges.empty());
        if (takeOver && !onlyShort && takeOverEdgesOf(si)) {
            continue;
        }
        addEdgesOf(si, onlyShort, still);
    }
    lists_.edgeStart.back() = static_cast<std::uint32_t>(graph_.edges.size());
    if (onlyShort) {
        // The graph is left unfinished: no later pass reads it.
        lists_.edgeStart.clear();
        return;
    }
    noteWholeBuild();
}

// Whether the graph's edges, their sources, moved marks and boxes and the
// vertices' roots are those of the last whole build, which `edgeStart`
// divides by segment, with the splits and joins since noted.
bool Builder::takesOverEdges() const noexcept {
    std::size_t const count = lists_.segments.size();
    std::size_t const edges = graph_.edges.size();
    return lists_.edgeStart.size() == count + 1 && lists_.edgeStart.back() == edges &&
           lists_.sources.size() == edges && lists_.moved.size() == edges && lists_.boxes.size() == edges &&
           lists_.builtSplits.size() == count &&
           lists_.vertexRoot.size() == graph_.vertices.size() &&
           lists_.joinedSince.size() <= lists_.points.position.size();
}

// A segment's edges as the last whole build gave them, renumbered, where
// the segment has the splits it had then, none put in order anew, each in a
// cluster no pass joined since; false, with only its vertices numbered,
// where it has not. Its vertices are numbered as addEdgesOf numbers them,
// split by split (so that addEdgesOf, numbering them again, numbers none
// anew). Splits are only ever added (and put in order where they were), so
// the same count means the same splits in the same order. The edges are
// made of the segment's curve, origin, range and number, the tolerance, and
// per split its parameter, its cluster's root and that root's position. A
// cluster keeps its root until a join, and a join marks the new root in
// `joinedSince` (see collapseShortEdges), so each split has the root it had;
// only the clusters a join changed, and those of points added since, are
// placed anew (Points::placeMarked), and a point added since roots no
// cluster of the earlier points, so each root lies where it did. So every
// edge, its source, its moved mark and its box come out bit for bit as
// then, between the vertices now numbered for the roots its ends had. None
// of them is short: the pass of that build either had no short edge or
// collapsed them all, and then each short edge's segment has a split in a
// cluster it joined.
bool Builder::takeOverEdgesOf(std::uint32_t si) {
    Segment& s = lists_.segments[si];
    bool unchanged = lists_.reordered[si] == 0 && s.splits.size() == lists_.builtSplits[si];
    s.vertices.clear();
    for (Split const& split : s.splits) {
        std::uint32_t const r = lists_.points.root(split.point);
        unchanged = unchanged && r < lists_.joinedSince.size() && lists_.joinedSince[r] == 0;
        if (lists_.rootVertex[r] == noVertex) {
            lists_.rootVertex[r] = static_cast<std::uint32_t>(graph_.vertices.size());
            graph_.vertices.push_back(lists_.points.position[r]);
            lists_.vertexRoot.push_back(r);
            lists_.firstSegment.push_back(si);
        }
        s.vertices.push_back(lists_.rootVertex[r]);
    }
    if (!unchanged) {
        return false;
    }
    sortUnique(s.vertices);
    std::uint32_t const from = lists_.spareEdgeStart[si];
    std::uint32_t const to = lists_.spareEdgeStart[si + 1];
    for (std::uint32_t k = from; k < to; ++k) {
        GraphEdge& e = graph_.edges.emplace_back(lists_.spareEdges[k]);
        e.from = lists_.rootVertex[lists_.spareVertexRoot[e.from]];
        e.to = lists_.rootVertex[lists_.spareVertexRoot[e.to]];
        lists_.sources.push_back(lists_.spareSources[k]);
        lists_.moved.push_back(lists_.spareMoved[k]);
        lists_.boxes.push_back(lists_.spareBoxes[k]);
    }
    return true;
}

// Notes the splits every segment has, for a later build to tell the
// segments changed since this one (see takeOverEdgesOf).
void Builder::noteWholeBuild() {
    std::size_t const count = lists_.segments.size();
    lists_.builtSplits.resize(count);
    for (std::size_t si = 0; si < count; ++si) {
        lists_.builtSplits[si] = static_cast<std::uint32_t>(lists_.segments[si].splits.size());
    }
    lists_.joinedSince.assign(lists_.points.position.size(), 0);
}

// After a pass that only split edges at T-junctions, at vertices that first
// appear in earlier segments, every vertex keeps its place and its number: a
// segment with neither new splits nor splits put in order anew gives the
// edges it gave in that pass, taken over as they are, and the others are
// built anew. False, with nothing changed, where that does not hold.
bool Builder::reuseEdges(Reach const& still) {
    std::size_t const count = lists_.segments.size();
    if (!splitsSettled_ || !numberingKept_ || lists_.edgeStart.size() != count + 1 || lists_.newSplits.size() != count) {
        return false;
    }
    auto const anew = [this](std::uint32_t si) { return lists_.newSplits[si] != 0 || lists_.reordered[si] != 0; };
    for (std::uint32_t si = 0; si < count; ++si) {
        if (!anew(si)) {
            continue;
        }
        for (Split const& split : lists_.segments[si].splits) {
            std::uint32_t const r = lists_.points.root(split.point);
            if (r >= lists_.rootVertex.size() || lists_.rootVertex[r] == noVertex) {
                return false;
            }
        }
    }
    std::swap(graph_.edges, lists_.spareEdges);
    std::swap(lists_.sources, lists_.spareSources);
    std::swap(lists_.moved, lists_.spareMoved);
    std::swap(lists_.boxes, lists_.spareBoxes);
    graph_.edges.clear();
    lists_.sources.clear();
    lists_.moved.clear();
    lists_.boxes.clear();
    std::size_t const room = lists_.spareEdges.size() + lists_.spareEdges.size() / 32;
    graph_.edges.reserve(room);
    lists_.sources.reserve(room);
    lists_.moved.reserve(room);
    lists_.boxes.reserve(room);
    std::vector<std::uint32_t> starts(count + 1);
    // The edges taken over run on from segment to segment (a segment's end
    // is the next one's start): each run of them is copied at once, where
    // a segment built anew ends it.
    std::uint32_t runFrom = 0;
    bool inRun = false;
    auto const copyRun = [&](std::uint32_t runTo) {
        auto const from = static_cast<std::ptrdiff_t>(runFrom);
        auto const to = static_cast<std::ptrdiff_t>(runTo);
        graph_.edges.insert(graph_.edges.end(), lists_.spareEdges.begin() + from, lists_.spareEdges.begin() + to);
        lists_.sources.insert(lists_.sources.end(), lists_.spareSources.begin() + from, lists_.spareSources.begin() + to);
        lists_.moved.insert(lists_.moved.end(), lists_.spareMoved.begin() + from, lists_.spareMoved.begin() + to);
        lists_.boxes.insert(lists_.boxes.end(), lists_.spareBoxes.begin() + from, lists_.spareBoxes.begin() + to);
        inRun = false;
    };
    for (std::uint32_t si = 0; si < count; ++si) {
        if (anew(si)) {
            if (inRun) {
                copyRun(lists_.edgeStart[si]);
            }
            starts[si] = static_cast<std::uint32_t>(graph_.edges.size());
            addEdgesOf(si, false, still);
            continue;
        }
        if (!inRun) {
            runFrom = lists_.edgeStart[si];
            inRun = true;
        }
        starts[si] = static_cast<std::uint32_t>(graph_.edges.size()) + (lists_.edgeStart[si] - runFrom);
    }
    if (inRun) {
        copyRun(lists_.edgeStart[count]);
    }
    starts[count] = static_cast<std::uint32_t>(graph_.edges.size());
    lists_.edgeStart = std::move(starts);
    return true;
}

// Every edge short enough to collapse lies in a segment that the last pass
// changed: one with a point of a cluster it joined, or with splits it added
// (or put in order anew). Any other segment gives the edges it gave then,
// between vertices where they were, and none of those was short: the last
// pass either collapsed all its short edges or had none. So the short edges
// of the changed segments are all of them; true where there are any.
bool Builder::shortEdgesWhereChanged(Reach const& still) {
    std::size_t const count = lists_.segments.size();
    if (lastChange_ == Change::everything || (lastChange_ == Change::splits && lists_.newSplits.size() != count) ||
        (lastChange_ == Change::joins && lists_.joinedRoot.size() != lists_.points.position.size())) {
        return false;
    }
    for (std::uint32_t si = 0; si < count; ++si) {
        bool changed = lists_.reordered[si] != 0;
        if (!changed && lastChange_ == Change::splits) {
            changed = lists_.newSplits[si] != 0;
        }
        if (!changed && lastChange_ == Change::joins) {
            for (Split const& split : lists_.segments[si].splits) {
                if (lists_.joinedRoot[lists_.points.root(split.point)] != 0) {
                    changed = true;
                    break;
                }
            }
        }
        if (changed) {
            addEdgesOf(si, true, still);
        }
    }
    return !lists_.shortEdges.empty();
}

// The edges of one segment, or with `onlyShort` only its short edges.
void Builder::addEdgesOf(std::uint32_t si, bool onlyShort, Reach const& still) {
    Segment& s = lists_.segments[si];
    std::vector<Entry>& entries = lists_.entries;
    entries.clear();
    if (onlyShort) {
        for (Split const& split : s.splits) {
            std::uint32_t const r = lists_.points.root(split.point);
            if (!entries.empty() && entries.back().vertex == r) {
                if (split.t == 1.0) {
                    entries.back().t = 1.0;
                }
                continue;
            }
            entries.push_back(Entry{split.t, r});
        }
        if (entries.size() < 2) {
            return;
        }
        entries.front().t = 0.0;
        entries.back().t = 1.0;
        for (std::size_t k = 0; k + 1 < entries.size(); ++k) {
            std::uint32_t const from = entries[k].vertex;
            std::uint32_t const to = entries[k + 1].vertex;
            double const t0 = entries[k].t;
            double const t1 = entries[k + 1].t;
            if (from == to || !(t0 < t1)) {
                continue;
            }
            Point const& a = lists_.points.position[from];
            Point const& b = lists_.points.position[to];
            Curve curve = s.curve;
            if (s.curve.degree == 1) {
                curve.points[0] = a;
                curve.points[1] = b;
            } else {
                curve = ((t0 == 0.0 && t1 == 1.0) ? s.curve : s.curve.trim(t0, t1)).withEnds(a, b);
            }
            if (extentOf(curve) <= 4.0 * tol_) {
                lists_.shortEdges.emplace_back(from, to);
            }
        }
        return;
    }
    s.vertices.clear();
    for (Split const& split : s.splits) {
        std::uint32_t const r = lists_.points.root(split.point);
        if (lists_.rootVertex[r] == noVertex) {
            lists_.rootVertex[r] = static_cast<std::uint32_t>(graph_.vertices.size());
            graph_.vertices.push_back(lists_.points.position[r]);
            lists_.vertexRoot.push_back(r);
            lists_.firstSegment.push_back(si);
        }
        std::uint32_t const v = lists_.rootVertex[r];
        s.vertices.push_back(v);
        if (!entries.empty() && entries.back().vertex == v) {
            if (split.t == 1.0) {
                entries.back().t = 1.0;
            }
            continue;
        }
        entries.push_back(Entry{split.t, v});
    }
    sortUnique(s.vertices);
    if (entries.size() < 2) {
        return;
    }
    entries.front().t = 0.0;
    entries.back().t = 1.0;
    for (std::size_t k = 0; k + 1 < entries.size(); ++k) {
        double const t0 = entries[k].t;
        double const t1 = entries[k + 1].t;
        if (!(t0 < t1)) {
            continue;
        }
        std::uint32_t const from = entries[k].vertex;
        std::uint32_t const to = entries[k + 1].vertex;
        Point const& a = graph_.vertices[from];
        Point const& b = graph_.vertices[to];
        Curve curve;
        Point trimmedStart;
        Point trimmedEnd;
        if (s.curve.degree == 1) {
            // Curve::trim and Curve::withEnds of a line, worked out as
            // they work it out: the trimmed ends are read only for the
            // moved test, and the edge is the line with its ends at the
            // vertices (its other points as they were).
            trimmedStart = s.curve.points[0];
            trimmedEnd = s.curve.points[1];
            if (!(t0 <= 0.0 && t1 >= 1.0)) {
                if (t1 < 1.0) {
                    trimmedEnd = trimmedStart * (1.0 - t1) + trimmedEnd * t1;
                }
                if (t0 > 0.0) {
                    double const u = t0 / std::min(t1, 1.0);
                    trimmedStart = trimmedStart * (1.0 - u) + trimmedEnd * u;
                }
            }
            curve = s.curve;
            curve.points[0] = a;
            curve.points[1] = b;
        } else {
            Curve const trimmed = (t0 == 0.0 && t1 == 1.0) ? s.curve : s.curve.trim(t0, t1);
            curve = trimmed.withEnds(a, b);
            trimmedStart = trimmed.start();
            trimmedEnd = trimmed.end();
        }
        Box const box = boxOf(curve);
        double const extent = box.extent();
        if (from == to && extent <= 2.0 * tol_) {
            continue;
        }
        if (from != to && extent <= 4.0 * tol_) {
            lists_.shortEdges.emplace_back(lists_.vertexRoot[from], lists_.vertexRoot[to]);
        }
        // Each field written once.
        graph_.edges.emplace_back(curve, s.origin, rangeOfPiece(s.range, t0, t1), from, to);
        lists_.sources.push_back(Source{si, t0, t1});
        lists_.moved.push_back(still.within(trimmedStart, a) && still.within(trimmedEnd, b) ? 0 : 1);
        lists_.boxes.push_back(box);
    }
}

bool Builder::collapseShortEdges() {
    bool joined = false;
    for (auto const& [from, to] : lists_.shortEdges) {
        joined = lists_.points.join(from, to) || joined;
    }
    if (joined) {
        // Every cluster a join changed holds the first end of a short edge.
        lists_.joinedRoot.assign(lists_.points.position.size(), 0);
        for (auto const& [from, to] : lists_.shortEdges) {
            std::uint32_t const r = lists_.points.root(from);
            lists_.joinedRoot[r] = 1;
            if (r < lists_.joinedSince.size()) {
                lists_.joinedSince[r] = 1;
            }
        }
        lists_.points.placeMarked(lists_.joinedRoot);
    }
    return joined;
}

// Where a whole build of the edges gave every vertex of the grids' build
// again, at bit for bit the same position, only under another number (a
// vertex is told by the root of its cluster: one vertex per root), the
// grids a build on the new numbers would give hold in every cell the same
// positions, their vertices renumbered and in ascending order: which
// Grid::renumber makes of them. Every cell lookup of the pass, and so every
// vertex it visits and the order it visits them in, is then the same as
// with new grids. False, with nothing changed, where that does not hold.
bool Builder::renumberJunctionGrids(double cell) {
    JunctionGrids& kept = lists_.junctionGrids;
    std::size_t const n = graph_.vertices.size();
    if (!kept.coarseBuilt || kept.cell != cell || kept.vertices.size() != n || kept.roots.size() != n ||
        lists_.vertexRoot.size() != n) {
        return false;
    }
    if (!invertKeptRoots(kept, n, lists_.points.position.size())) {
        return false;
    }
    std::vector<std::uint32_t> const& oldOfRoot = kept.oldOfRoot;
    // Per old number the new one: one to one, as the roots of the vertices
    // are distinct and as many.
    std::vector<std::uint32_t>& newOf = kept.newOf;
    newOf.assign(n, noVertex);
    for (std::uint32_t v = 0; v < n; ++v) {
        std::uint32_t const r = lists_.vertexRoot[v];
        std::uint32_t const old = r < oldOfRoot.size() ? oldOfRoot[r] : noVertex;
        if (old == noVertex || newOf[old] != noVertex ||
            std::memcmp(&kept.vertices[old], &graph_.vertices[v], sizeof(Point)) != 0) {
            return false;
        }
        newOf[old] = v;
    }
    kept.coarse.renumber(newOf, graph_.vertices);
    if (kept.fineBuilt) {
        kept.fine.renumber(newOf, graph_.vertices);
    }
    kept.vertices.assign(graph_.vertices.begin(), graph_.vertices.end());
    kept.roots.assign(lists_.vertexRoot.begin(), lists_.vertexRoot.end());
    return true;
}

// Where the grids hold the vertices of an earlier pass and most of them are
// still vertices (told by the root of their cluster) at bit for bit the same
// position, the grids serve as they are: an item of theirs stands for the
// vertex its root now roots (`newOf`), or for none where that root roots no
// vertex or its vertex moved; the vertices no item stands for (`strays`) are
// listed by x. Every vertex then lies at its position in the grid or in that
// list, each once, so a pass that reads every grid cell an edge's box covers
// and every stray within the box's sides in x visits every vertex within the
// box once, as new grids would, and tests it as they would: the vertices it
// splits at are the same, only found in another order, which it then puts in
// the order of new grids (see splitTJunctions). False, with the grids
// unchanged, where too many vertices are strays or gone for the grids to
// serve well, or a stray lies at no position in x.
bool Builder::mapJunctionGrids() {
    JunctionGrids& kept = lists_.junctionGrids;
    std::size_t const n = graph_.vertices.size();
    std::size_t const held = kept.vertices.size();
    if (!kept.coarseBuilt || kept.roots.size() != held || lists_.vertexRoot.size() != n) {
        return false;
    }
    if (!invertKeptRoots(kept, held, lists_.points.position.size())) {
        return false;
    }
    std::vector<std::uint32_t> const& oldOfRoot = kept.oldOfRoot;
    std::size_t const most = n / 8;
    std::vector<std::uint32_t>& newOf = kept.newOf;
    newOf.assign(held, noVertex);
    std::vector<std::uint32_t>& strays = kept.strays;
    strays.clear();
    for (std::uint32_t v = 0; v < n; ++v) {
        std::uint32_t const r = lists_.vertexRoot[v];
        std::uint32_t const old = r < oldOfRoot.size() ? oldOfRoot[r] : noVertex;
        if (old != noVertex && std::memcmp(&kept.vertices[old], &graph_.vertices[v], sizeof(Point)) == 0) {
            newOf[old] = v;
            continue;
        }
        if (std::isnan(graph_.vertices[v][0]) || std::isnan(graph_.vertices[v][1]) || strays.size() == most) {
            return false;
        }
        strays.push_back(v);
    }
    // Items standing for no vertex: the cells they leave behind cost reads.
    if (held - (n - strays.size()) > held / 8) {
        return false;
    }
    std::sort(strays.begin(), strays.end(), [this](std::uint32_t a, std::uint32_t b) {
        return graph_.vertices[a][0] < graph_.vertices[b][0];
    });
    kept.strayAt.resize(strays.size());
    for (std::size_t k = 0; k < strays.size(); ++k) {
        kept.strayAt[k] = graph_.vertices[strays[k]];
    }
    return true;
}

bool Builder::splitTJunctions() {
    std::size_t const n = graph_.vertices.size();
    double const side = std::max(settings_.bounds.width(), settings_.bounds.height());
    double cell = side / std::sqrt(n == 0 ? 1.0 : static_cast<double>(n));
    if (!(cell >= 4.0 * tol_)) {
        cell = 4.0 * tol_;
    }
    cell = std::max(cell, minimumCell_);
    // The coarse cells of the current vertices: the order the vertices an
    // edge splits at are taken in, and whether the edge walks all vertices.
    Grid const cells(gridOrigin_, cell);
    JunctionGrids& kept = lists_.junctionGrids;
    bool const same = kept.coarseBuilt && kept.cell == cell && kept.vertices.size() == n &&
                      (n == 0 || std::memcmp(kept.vertices.data(), graph_.vertices.data(), n * sizeof(Point)) == 0);
    std::vector<std::uint32_t> all;
    auto const numbered = [&all](std::size_t count) {
        if (all.size() != count) {
            all.resize(count);
            for (std::uint32_t v = 0; v < count; ++v) {
                all[v] = v;
            }
        }
    };
    // Whether the grids hold an earlier pass's vertices (see mapJunctionGrids).
    bool stale = false;
    if (!same && renumberJunctionGrids(cell)) {
        // The grids now hold the current vertices (see renumberJunctionGrids).
    } else if (!same && shortcuts_.staleJunctionGrids && mapJunctionGrids()) {
        stale = true;
    } else if (!same) {
        kept.vertices.assign(graph_.vertices.begin(), graph_.vertices.end());
        kept.roots.assign(lists_.vertexRoot.begin(), lists_.vertexRoot.end());
        kept.cell = cell;
        kept.coarse.reset(gridOrigin_, cell);
        kept.fineBuilt = false;
        numbered(n);
        kept.coarse.build(graph_.vertices, all);
        kept.coarseBuilt = true;
    }
    Grid const& grid = kept.coarse;
    // A finer grid for straight edges through crowded cells: only the cells
    // along the edge are read there. Both grids are of the cell they were
    // built for, the current one unless they are stale.
    double const fineCell = std::max(kept.cell / 8.0, minimumCell_);
    // The fine grid's cells (its items are listed once a line needs them).
    Grid const fineCells(gridOrigin_, fineCell);
    std::vector<std::uint32_t> const& newOf = kept.newOf;
    std::vector<std::uint32_t> const& strays = kept.strays;
    std::vector<Point> const& strayAt = kept.strayAt;
    bool changed = false;
    double const margin = 2.0 * tol_;
    // The vertices an edge splits at, taken in the order the coarse cells
    // give (cell by cell in x, then y, then by number) or by number when the
    // vertices are walked, whichever way they were found.
    struct Found {
        CellKey key;
        std::uint32_t vertex;
        double t;
    };
    std::vector<Found> found;
    std::vector<Grid::Cell> runs;
    // The vertices read so far by lines the fine grid would serve.
    std::size_t fineDemand = 0;
    // After a pass that only split at T-junctions, an edge of a segment
    // that got no split then found nothing then and finds nothing now.
    std::vector<char> const dirty = std::exchange(lists_.newSplits, std::vector<char>(lists_.segments.size(), 0));
    bool const onlyDirty = splitsSettled_ && dirty.size() == lists_.segments.size();
    numberingKept_ = true;
    // An edge's test reads only these: its curve; the margin; the vertices
    // whose positions lie in its control box grown by the margin (every
    // vertex outside it is passed over unread, and every way of walking
    // below reads every vertex within the margin of the curve); for each of
    // those its position, and whether it is one of its segment's vertices.
    // Call a vertex seen where its root rooted a vertex in the last
    // T-junction pass too, at bit for bit the same position, and fresh
    // otherwise (a cluster a collapse joined or moved since, or a point a
    // re-intersection added). Say an edge of segment s between the vertices
    // of roots a and b, over s's parameters t0 to t1, found no vertex in the
    // last pass, and an edge now has the same s, a, b, t0 and t1, with no
    // fresh vertex in its grown box. Then it finds nothing again:
    // - its ends lie in its box, so a and b are seen: addEdgesOf made both
    //   curves from s's curve, t0, t1 and the same two positions, so they
    //   are bit for bit the same curve, with the same box;
    // - a seen vertex in the box was in the same box then, and the same
    //   nearest-point test on the same curve and position answers as then;
    // - a seen vertex that was one of s's vertices then still is: it is the
    //   root of a split of s, joins keep every root that stays a root, and
    //   no pass takes a split away. So the vertices tested now are among
    //   those tested then, all of which failed;
    // - vertices gone since then (joined into others) are no longer tested.
    // With few fresh vertices, such an edge is skipped. Edges skipped either
    // way found nothing, and are quiet for the next pass as well.
    std::vector<Point> fresh;
    bool skipQuiet = !lists_.quiet.empty();
    if (skipQuiet) {
        for (std::uint32_t v = 0; v < n && skipQuiet; ++v) {
            std::uint32_t const r = lists_.vertexRoot[v];
            bool const seen = r < lists_.seenRoot.size() && lists_.seenRoot[r] != 0 &&
                              std::memcmp(&lists_.seenAt[r], &graph_.vertices[v], sizeof(Point)) == 0;
            if (!seen) {
                fresh.push_back(graph_.vertices[v]);
                skipQuiet = fresh.size() <= fewFresh;
            }
        }
    }
    // The fresh vertices by x, where none lies at no position in x: those
    // within a box's sides in x are a run of them. (A side that is no number
    // bounds nothing, in the run as in the test of all four sides.)
    bool const freshByX = shortcuts_.freshByX && skipQuiet &&
                          std::none_of(fresh.begin(), fresh.end(), [](Point const& p) { return std::isnan(p[0]); });
    if (freshByX) {
        std::sort(fresh.begin(), fresh.end(), [](Point const& a, Point const& b) { return a[0] < b[0]; });
    }
    std::size_t cursor = 0;
    auto const quietBefore = [&](std::size_t ei, Box const& box) {
        Source const& src = lists_.sources[ei];
        while (cursor < lists_.quiet.size() && (lists_.quiet[cursor].segment < src.segment ||
                                          (lists_.quiet[cursor].segment == src.segment && lists_.quiet[cursor].t0 < src.t0))) {
            ++cursor;
        }
        if (cursor == lists_.quiet.size()) {
            return false;
        }
        QuietEdge const& q = lists_.quiet[cursor];
        GraphEdge const& e = graph_.edges[ei];
        if (q.segment != src.segment || q.t0 != src.t0 || q.t1 != src.t1 || q.fromRoot != lists_.vertexRoot[e.from] ||
            q.toRoot != lists_.vertexRoot[e.to]) {
            return false;
        }
        if (freshByX) {
            auto p = std::lower_bound(fresh.begin(), fresh.end(), box.min[0],
                                      [](Point const& f, double x) { return f[0] < x; });
            for (; p != fresh.end() && !((*p)[0] > box.max[0]); ++p) {
                if (!((*p)[1] < box.min[1]) && !((*p)[1] > box.max[1])) {
                    return false;
                }
            }
            return true;
        }
        for (Point const& p : fresh) {
            bool const outside = (p[0] < box.min[0]) | (p[0] > box.max[0]) | (p[1] < box.min[1]) |
                                 (p[1] > box.max[1]);
            if (!outside) {
                return false;
            }
        }
        return true;
    };
    std::vector<QuietEdge>& quietNow = lists_.quietNext;
    quietNow.clear();
    quietNow.reserve(graph_.edges.size());
    auto const keepQuiet = [&](std::size_t ei) {
        Source const& src = lists_.sources[ei];
        GraphEdge const& e = graph_.edges[ei];
        quietNow.push_back(QuietEdge{src.t0, src.t1, src.segment, lists_.vertexRoot[e.from], lists_.vertexRoot[e.to]});
    };
    for (std::size_t ei = 0; ei < graph_.edges.size(); ++ei) {
        if (onlyDirty && dirty[lists_.sources[ei].segment] == 0) {
            keepQuiet(ei);
            continue;
        }
        GraphEdge const& e = graph_.edges[ei];
        Box box = lists_.boxes[ei];
        box.min -= Point{margin, margin};
        box.max += Point{margin, margin};
        if (skipQuiet && quietBefore(ei, box)) {
            keepQuiet(ei);
            continue;
        }
        CellKey const lo = cells.keyOf(box.min);
        CellKey const hi = cells.keyOf(box.max);
        Source const src = lists_.sources[ei];
        Segment& seg = lists_.segments[src.segment];
        found.clear();
        auto const visitAt = [&](std::uint32_t v, Point const& p) {
            // One test of all four sides, without a branch between them:
            // most vertices of a cell lie outside the box.
            bool const outside = (p[0] < box.min[0]) | (p[0] > box.max[0]) | (p[1] < box.min[1]) |
                                 (p[1] > box.max[1]);
            if (outside) {
                return;
            }
            // The edge's own ends, met by every edge, are among its
            // segment's vertices: told apart without the search.
            if (v == e.from || v == e.to || std::binary_search(seg.vertices.begin(), seg.vertices.end(), v)) {
                return;
            }
            auto const [t, d] = e.curve.nearest(p);
            if (d <= margin && t > parameterEpsilon && t < parameterUpper) {
                found.push_back(Found{CellKey{0, 0}, v, t});
            }
        };
        auto const visit = [&](std::uint32_t v) { visitAt(v, graph_.vertices[v]); };
        auto const visitCell = [&](Grid::Cell const& c) {
            if (!stale) {
                for (std::size_t k = 0; k < c.items.size(); ++k) {
                    visitAt(c.items[k], c.positions[k]);
                }
                return;
            }
            // A stale grid's item is the vertex of that number then: now
            // the vertex newOf names, at the same position, or none.
            for (std::size_t k = 0; k < c.items.size(); ++k) {
                std::uint32_t const v = newOf[c.items[k]];
                if (v != noVertex) {
                    visitAt(v, c.positions[k]);
                }
            }
        };
        // The vertices a stale grid lacks, by x: those within the box's
        // sides in x.
        auto const visitStrays = [&] {
            if (!stale) {
                return;
            }
            auto k = static_cast<std::size_t>(
                std::lower_bound(strayAt.begin(), strayAt.end(), box.min[0],
                                 [](Point const& p, double x) { return p[0] < x; }) -
                strayAt.begin());
            for (; k < strays.size() && !(strayAt[k][0] > box.max[0]); ++k) {
                visitAt(strays[k], strayAt[k]);
            }
        };
        // The order the coarse cells of the current vertices give: by cell
        // in x, then y, then by number.
        auto const inCellOrder = [&] {
            if (found.size() < 2) {
                return;
            }
            for (Found& f : found) {
                f.key = cells.keyOf(graph_.vertices[f.vertex]);
            }
            std::sort(found.begin(), found.end(), [](Found const& a, Found const& b) {
                return a.key.x < b.key.x ||
                       (a.key.x == b.key.x && (a.key.y < b.key.y || (a.key.y == b.key.y && a.vertex < b.vertex)));
            });
        };
        auto const take = [&] {
            if (found.empty()) {
                keepQuiet(ei);
            }
            for (Found const& f : found) {
                numberingKept_ =
                    numberingKept_ && f.vertex < lists_.firstSegment.size() && lists_.firstSegment[f.vertex] < src.segment;
                lists_.newSplits[src.segment] = 1;
                seg.splits.push_back(Split{src.t0 + f.t * (src.t1 - src.t0), lists_.vertexRoot[f.vertex]});
                seg.vertices.insert(std::lower_bound(seg.vertices.begin(), seg.vertices.end(), f.vertex), f.vertex);
                changed = true;
            }
        };
        // A box covering more cells than there are vertices is served by
        // walking the vertices instead.
        double const cellsCovered = (static_cast<double>(hi.x - lo.x) + 1.0) * (static_cast<double>(hi.y - lo.y) + 1.0);
        if (cellsCovered > static_cast<double>(n)) {
            for (std::uint32_t v = 0; v < n; ++v) {
                visit(v);
            }
            take();
            continue;
        }
        // The coarse cells' runs, read once: visited in turn, or counted to
        // see whether a straight edge is better served by the fine grid.
        runs.clear();
        std::size_t crowd = 0;
        CellKey const gridLo = stale ? grid.keyOf(box.min) : lo;
        CellKey const gridHi = stale ? grid.keyOf(box.max) : hi;
        for (std::int64_t x = gridLo.x; x <= gridHi.x; ++x) {
            for (std::int64_t y = gridLo.y; y <= gridHi.y; ++y) {
                Grid::Cell const c = grid.cellAt(CellKey{x, y});
                if (!c.items.empty()) {
                    runs.push_back(c);
                    crowd += c.items.size();
                }
            }
        }
        // The fine grid serves only lines through more than 8 × (3 rows +
        // 1 column) vertices, never fewer than 32.
        bool coarse = e.curve.degree != 1 || crowd <= 32;
        CellKey fineLo{};
        CellKey fineHi{};
        if (!coarse) {
            fineLo = fineCells.keyOf(box.min);
            fineHi = fineCells.keyOf(box.max);
            double const rows = static_cast<double>(fineHi.y - fineLo.y) + 1.0;
            double const columns = static_cast<double>(fineHi.x - fineLo.x) + 1.0;
            coarse = !(static_cast<double>(crowd) > 8.0 * (3.0 * rows + columns));
        }
        // Either grid gives a line the same vertices in the same order, as
        // the choice by crowd above already takes for granted: the coarse
        // runs of the cells the box covers hold every vertex within the box,
        // the fine cells walked along the line every vertex within the
        // margin of it (one cell more on every side), and the tests turn
        // down all others alike. The coarse runs are read cell by cell in x,
        // then y, each run in ascending number (as built, or renumbered),
        // the order inCellOrder puts the fine grid's finds in; a stale
        // grid's finds are put in that order either way. So the fine grid
        // is built only once the lines have read enough of the coarse runs
        // to pay for it.
        if (!coarse && !kept.fineBuilt && shortcuts_.lateFineGrid) {
            fineDemand += crowd;
            coarse = fineDemand <= fineGridDemand * kept.vertices.size();
        }
        if (coarse) {
            for (Grid::Cell const& c : runs) {
                visitCell(c);
            }
            if (stale) {
                visitStrays();
                inCellOrder();
            }
            take();
            continue;
        }
        if (!kept.fineBuilt) {
            // Of the vertices the coarse grid holds: the current ones unless
            // it is stale.
            kept.fine.reset(gridOrigin_, fineCell);
            numbered(kept.vertices.size());
            kept.fine.build(kept.vertices, all);
            kept.fineBuilt = true;
        }
        Grid const& fine = kept.fine;
        // Row by row of the fine grid, the columns the line passes within
        // the margin of (one cell more on every side).
        Point const p0 = e.curve.start();
        Point const p1 = e.curve.end();
        double const dy = p1[1] - p0[1];
        for (std::int64_t y = fineLo.y; y <= fineHi.y; ++y) {
            double const below = gridOrigin_[1] + static_cast<double>(y - 1) * fineCell - margin;
            double const above = gridOrigin_[1] + static_cast<double>(y + 2) * fineCell + margin;
            double xMin = box.min[0];
            double xMax = box.max[0];
            if (std::fabs(dy) > 0.0) {
                double ta = std::clamp((below - p0[1]) / dy, 0.0, 1.0);
                double tb = std::clamp((above - p0[1]) / dy, 0.0, 1.0);
                double const xa = p0[0] + (p1[0] - p0[0]) * ta;
                double const xb = p0[0] + (p1[0] - p0[0]) * tb;
                xMin = std::max(xMin, std::min(xa, xb) - margin - fineCell);
                xMax = std::min(xMax, std::max(xa, xb) + margin + fineCell);
            }
            if (!(xMin <= xMax)) {
                continue;
            }
            std::int64_t const x0 = std::max(fineLo.x, fine.cellOf(xMin, gridOrigin_[0]));
            std::int64_t const x1 = std::min(fineHi.x, fine.cellOf(xMax, gridOrigin_[0]));
            for (std::int64_t x = x0; x <= x1; ++x) {
                visitCell(fine.cellAt(CellKey{x, y}));
            }
        }
        visitStrays();
        inCellOrder();
        take();
    }
    std::swap(lists_.quiet, lists_.quietNext);
    lists_.seenRoot.assign(lists_.points.position.size(), 0);
    lists_.seenAt.resize(lists_.points.position.size());
    for (std::uint32_t v = 0; v < n; ++v) {
        std::uint32_t const r = lists_.vertexRoot[v];
        lists_.seenRoot[r] = 1;
        lists_.seenAt[r] = graph_.vertices[v];
    }
    return changed;
}

// The pairs of reintersectMovedEdges when few edges moved: the moved edges'
// boxes by their left sides, each with the rightmost right side up to it,
// so that every edge reads only the moved boxes that can reach it in x.
void Builder::pairsOfFewMoved(std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs) const {
    std::size_t const count = graph_.edges.size();
    struct Moved {
        Box box;
        double reach; // the largest right side among this box and those before it
        std::uint32_t edge;
    };
    std::vector<Moved> moved;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (lists_.moved[i] != 0) {
            moved.push_back(Moved{lists_.boxes[i], 0.0, i});
        }
    }
    std::sort(moved.begin(), moved.end(), [](Moved const& x, Moved const& y) {
        return x.box.min[0] < y.box.min[0] || (x.box.min[0] == y.box.min[0] && x.edge < y.edge);
    });
    double reach = -std::numeric_limits<double>::infinity();
    for (Moved& m : moved) {
        reach = std::max(reach, m.box.max[0]);
        m.reach = reach;
    }
    // An edge whose box covers none of the cells the moved boxes reach
    // within the margin overlaps none of them (see MovedCells): it has no
    // pair, and is passed over.
    MovedCells cells;
    if (shortcuts_.movedCells) {
        std::vector<Box> boxes(moved.size());
        for (std::size_t k = 0; k < moved.size(); ++k) {
            boxes[k] = moved[k].box;
        }
        (void)cells.build(boxes, tol_);
    }
    for (std::uint32_t j = 0; j < count; ++j) {
        Box const& box = lists_.boxes[j];
        if (!cells.mayMeet(box)) {
            continue;
        }
        bool const jMoved = lists_.moved[j] != 0;
        // The moved boxes whose left sides lie within the margin of this
        // box's right side, walked back until none before can reach its
        // left side (in the terms of Box::overlaps, so that rounding keeps
        // exactly the pairs it keeps).
        auto k = static_cast<std::size_t>(
            std::upper_bound(moved.begin(), moved.end(), box.max[0] + tol_,
                             [](double x, Moved const& m) { return x < m.box.min[0]; }) -
            moved.begin());
        while (k > 0) {
            Moved const& m = moved[--k];
            if (m.reach + tol_ < box.min[0]) {
                break;
            }
            if (m.edge != j && !(jMoved && j < m.edge) && m.box.overlaps(box, tol_)) {
                pairs.emplace_back(m.edge, j);
            }
        }
    }
    std::sort(pairs.begin(), pairs.end());
}

bool Builder::reintersectMovedEdges() {
    Reach const near(2.0 * tol_);
    bool changed = false;
    std::size_t const count = graph_.edges.size();
    std::size_t const movedCount = static_cast<std::size_t>(std::count(lists_.moved.begin(), lists_.moved.end(), char{1}));
    if (movedCount == 0) {
        return false;
    }
    // The pairs (i, j) of a moved edge i and an edge j whose boxes meet (a
    // moved j only after i), in the order of i, then j.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    if (movedCount <= fewMoved) {
        pairsOfFewMoved(pairs);
    } else {
        std::vector<Box> const& boxes = lists_.boxes;
        // Many are found by a sweep over x in which the moved edges meet
        // every edge and the others only the moved ones.
        std::vector<std::uint32_t> order(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            order[i] = i;
        }
        std::sort(order.begin(), order.end(), [&boxes](std::uint32_t x, std::uint32_t y) {
            return boxes[x].min[0] < boxes[y].min[0] || (boxes[x].min[0] == boxes[y].min[0] && x < y);
        });
        std::vector<std::uint32_t> active;
        std::vector<std::uint32_t> activeMoved;
        for (std::uint32_t const si : order) {
            double const minX = boxes[si].min[0];
            auto const gone = [&](std::uint32_t a) { return boxes[a].max[0] < minX - tol_; };
            bool const moved = lists_.moved[si] != 0;
            if (moved) {
                std::erase_if(active, gone);
            }
            std::erase_if(activeMoved, gone);
            for (std::uint32_t const a : moved ? active : activeMoved) {
                if (!boxes[a].overlaps(boxes[si], tol_)) {
                    continue;
                }
                bool const aMoved = lists_.moved[a] != 0;
                if (aMoved && moved) {
                    pairs.emplace_back(std::min(a, si), std::max(a, si));
                } else {
                    pairs.emplace_back(aMoved ? a : si, aMoved ? si : a);
                }
            }
            active.push_back(si);
            if (moved) {
                activeMoved.push_back(si);
            }
        }
        std::sort(pairs.begin(), pairs.end());
    }
    CurveIntersection x;
    for (auto const& [i, j] : pairs) {
        GraphEdge const& a = graph_.edges[i];
        GraphEdge const& b = graph_.edges[j];
        intersect(a.curve, b.curve, tol_, tol_, x);
        if (x.overlap) {
            continue;
        }
        Segment& sa = lists_.segments[lists_.sources[i].segment];
        Segment& sb = lists_.segments[lists_.sources[j].segment];
        for (CurveHit const& hit : x.hits) {
            bool ignored = false;
            for (std::uint32_t const v : {a.from, a.to, b.from, b.to}) {
                if (near.within(graph_.vertices[v], hit.point)) {
                    ignored = true;
                }
            }
            for (Segment const* s : {&sa, &sb}) {
                for (Split const& split : s->splits) {
                    if (ignored) {
                        break;
                    }
                    if (near.within(lists_.points.position[split.point], hit.point)) {
                        ignored = true;
                    }
                }
            }
            if (ignored) {
                continue;
            }
            std::uint32_t const p = lists_.points.add(hit.point, false);
            Source const si = lists_.sources[i];
            Source const sj = lists_.sources[j];
            sa.splits.push_back(Split{si.t0 + hit.a * (si.t1 - si.t0), p});
            sb.splits.push_back(Split{sj.t0 + hit.b * (sj.t1 - sj.t0), p});
            lists_.newSplits[si.segment] = 1;
            lists_.newSplits[sj.segment] = 1;
            changed = true;
        }
    }
    return changed;
}

bool Builder::graphPass(bool last) {
    buildEdges(last);
    if (collapseShortEdges()) {
        splitsSettled_ = false;
        lastChange_ = Change::joins;
        return true;
    }
    bool const split = splitTJunctions();
    bool const crossed = reintersectMovedEdges();
    // Only T-junction splits changed the graph: the next pass keeps every
    // vertex where it is, and an edge of a segment without new splits is
    // the same edge as in this pass.
    splitsSettled_ = !crossed;
    lastChange_ = Change::splits;
    return split || crossed;
}

} // namespace TarvoCore::Foundation::Path::Arrangement::Detail
