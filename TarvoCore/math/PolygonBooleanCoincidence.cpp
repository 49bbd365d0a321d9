// The polygon path's coincident edges: edges of different lines between
// the same two nodes, as the arrangement finds them.
#include "TarvoCore/math/PolygonTracer.hpp"

namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath {

// Two edges on the same two nodes (an edge of one line from a crossing to
// the vertex a junction moved the other line to, or two lines that cross
// and meet again at a cluster): the arrangement keeps the first, with both
// owners. Three on the same ends (thin triangles, where lines met again at
// both nodes) it merges alike: the first keeps all the owners, each of the
// others paired with it here in order. More are declined.
void Tracer::findCoincident() {
    if (junctions_.empty() && joined_.empty()) {
        return;
    }
    // Only lines through a node something joined or split at can share
    // two nodes: two lines cross once, and a contour's neighbours meet only
    // at their vertex.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byEnds;
    for (std::uint32_t e = 0; e < edges_.size(); ++e) {
        if (special_[edges_[e].from] == 0 && special_[edges_[e].to] == 0) {
            continue;
        }
        std::uint64_t const lo = std::min(edges_[e].from, edges_[e].to);
        std::uint64_t const hi = std::max(edges_[e].from, edges_[e].to);
        byEnds.emplace_back((lo << 32) | hi, e);
    }
    std::sort(byEnds.begin(), byEnds.end());
    for (std::size_t g = 0; g < byEnds.size();) {
        std::size_t h = g + 1;
        while (h < byEnds.size() && byEnds[h].first == byEnds[g].first) {
            ++h;
        }
        crowdedCoincidence_ = crowdedCoincidence_ || h - g > maximumBundle;
        for (std::size_t k = g + 1; k < h; ++k) {
            coincident_.emplace_back(byEnds[g].second, byEnds[k].second);
        }
        g = h;
    }
}

// Three edges (up to maximumBundle) on the same two nodes, the pairs from `pair` on
// (`count` of them, each with the kept edge): the arrangement merges them
// into the kept one, whose two sides then border what lay beside the
// outermost two. Each edge's traced numbers hold along it where the lines
// run side by side, between their crossings at the two nodes; so the lines
// are ordered across at three places along the chord, in the same order
// clearly apart at each, and each thin piece between two neighbours must
// have the same numbers from both sides. The merged edge takes the left of
// the leftmost and the right of the rightmost; each removed edge is carried
// on its side of the kept one, marked with how many lie between the two, so
// that the rays at both nodes are checked with it in its place.
bool Tracer::windingsOfBundle(std::size_t pair, std::size_t count) {
    std::size_t const inputs = contours_.size();
    std::uint32_t const kept = coincident_[pair].first;
    Point const p = nodes_[edges_[kept].from];
    Point const d = nodes_[edges_[kept].to] - p;
    double const length = std::hypot(d[0], d[1]);
    if (!(length > 0.0)) {
        return false;
    }
    struct Member {
        std::uint32_t edge;
        std::array<double, 3> offset; // left of the chord at a quarter, the middle and three quarters
    };
    std::array<Member, maximumBundle> members{};
    std::size_t const size = count + 1;
    // findCoincident refuses larger bundles; this keeps the members in bounds.
    if (size > maximumBundle) {
        return false;
    }
    for (std::size_t i = 0; i < size; ++i) {
        std::uint32_t const e = i == 0 ? kept : coincident_[pair + i - 1].second;
        Line const& l = lines_[edges_[e].line];
        Point const dl = l.p1 - l.p0;
        double const along = Vector::dot(dl, d);
        if (!(std::fabs(along) > 0.0)) {
            return false;
        }
        members[i].edge = e;
        for (std::size_t s = 0; s < 3; ++s) {
            Point const m = p + d * (0.25 * static_cast<double>(s + 1));
            // Where the line meets the chord's normal through m, within its edge.
            double const u = Vector::dot(m - l.p0, d) / along;
            GraphEdge const& g = edges_[e];
            if (!(u > std::min(g.t0, g.t1) && u < std::max(g.t0, g.t1))) {
                return false;
            }
            members[i].offset[s] = Vector::cross(d, l.p0 + dl * u - m) / length;
        }
    }
    std::sort(members.begin(), members.begin() + static_cast<std::ptrdiff_t>(size),
              [](Member const& x, Member const& y) { return x.offset[1] > y.offset[1]; });
    for (std::size_t s = 0; s < 3; ++s) {
        double const spread = members[0].offset[s] - members[size - 1].offset[s];
        for (std::size_t i = 0; i + 1 < size; ++i) {
            if (!(members[i].offset[s] - members[i + 1].offset[s] > 1e-3 * spread)) {
                return false;
            }
        }
    }
    // Each member's numbers on its left and its right, in the kept edge's direction.
    std::vector<std::int32_t> sides(2 * size * inputs);
    auto const leftOf = [&](std::size_t i) { return std::span<std::int32_t>(sides).subspan(2 * i * inputs, inputs); };
    auto const rightOf = [&](std::size_t i) {
        return std::span<std::int32_t>(sides).subspan((2 * i + 1) * inputs, inputs);
    };
    for (std::size_t i = 0; i < size; ++i) {
        std::uint32_t const e = members[i].edge;
        std::uint32_t const input = lines_[edges_[e].line].input;
        auto const traced = edgeWindings_.begin() + static_cast<std::ptrdiff_t>(e * inputs);
        bool const sameWay = edges_[e].from == edges_[kept].from;
        std::span<std::int32_t> const own = sameWay ? leftOf(i) : rightOf(i);
        std::span<std::int32_t> const across = sameWay ? rightOf(i) : leftOf(i);
        std::copy(traced, traced + static_cast<std::ptrdiff_t>(inputs), own.begin());
        std::copy(traced, traced + static_cast<std::ptrdiff_t>(inputs), across.begin());
        --across[input];
    }
    for (std::size_t i = 0; i + 1 < size; ++i) {
        if (!std::equal(rightOf(i).begin(), rightOf(i).end(), leftOf(i + 1).begin())) {
            return false;
        }
    }
    std::span<std::int32_t const> const left = leftOf(0);
    std::span<std::int32_t const> const right = rightOf(size - 1);
    selected_[kept] = selection(left, right);
    // The removed edges' sides of the kept one, and how far out on it.
    std::size_t at = 0;
    while (members[at].edge != kept) {
        ++at;
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (i == at) {
            continue;
        }
        std::uint32_t const e = members[i].edge;
        std::size_t k = 0;
        while (coincident_[pair + k].second != e) {
            ++k;
        }
        std::size_t const depth = i < at ? at - i : i - at;
        removedLeft_[pair + k] = static_cast<std::uint8_t>((i < at ? 1 : 0) | ((depth - 1) << 2));
    }
    return true;
}

} // namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath
