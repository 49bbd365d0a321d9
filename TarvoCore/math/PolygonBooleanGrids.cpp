// The polygon path's grids: the lines by the cells they come near, which
// find the lines near each crossing, and the live nodes by cell, which
// find the nodes near an edge where the partner lists are long.
#include "TarvoCore/math/PolygonTracer.hpp"

namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath {

// A line comes within `clear` of a point only if the point lies in a cell
// the line is listed in: a line is listed, band by band of the grid along
// the axis it runs along more, in the cells across within twice `clear` of
// its stretch over the band widened by twice `clear` (the margin beyond
// the reach covers the rounding, the tolerance lying far above the
// coordinates' rounding).
void Tracer::buildGrid() {
    // Built in place, in the memory of the tracer's last grid.
    LineGrid& g = grid_;
    g.built = false;
    std::size_t const n = lines_.size();
    double const margin = 2.0 * clear * tol_;
    g.lowX = std::numeric_limits<double>::infinity();
    g.lowY = g.lowX;
    double highX = -g.lowX;
    double highY = -g.lowX;
    for (Line const& l : lines_) {
        g.lowX = std::min({g.lowX, l.p0[0], l.p1[0]});
        highX = std::max({highX, l.p0[0], l.p1[0]});
        g.lowY = std::min({g.lowY, l.p0[1], l.p1[1]});
        highY = std::max({highY, l.p0[1], l.p1[1]});
    }
    // About a cell per line and crossing, so that few lines share the
    // crossings' cells.
    g.side = static_cast<std::size_t>(
        std::clamp(std::sqrt(static_cast<double>(n + crossings_.size())), 1.0, 2048.0));
    g.width = (highX - g.lowX) / static_cast<double>(g.side);
    g.height = (highY - g.lowY) / static_cast<double>(g.side);
    if (!(g.width > 0.0) || !(g.height > 0.0)) {
        return;
    }
    std::size_t const side = g.side;
    // The cells through products with the inverse sizes rather than
    // quotients: they may come out a cell apart where a coordinate lies
    // within rounding of a cell's side, which the margin (twice the reach
    // closeLines reads) covers many times over.
    double const perWidth = 1.0 / g.width;
    double const perHeight = 1.0 / g.height;
    // Through signed integers, as bandOf.
    auto const lastBand = static_cast<double>(static_cast<std::int64_t>(side - 1));
    auto const bandAt = [side, lastBand](double v, double low, double per) {
        double const q = (v - low) * per;
        if (!(q > 0.0)) {
            return std::size_t{0};
        }
        return q >= lastBand ? side - 1 : static_cast<std::size_t>(static_cast<std::int64_t>(q));
    };
    auto const column = [&](double x) { return bandAt(x, g.lowX, perWidth); };
    auto const row = [&](double y) { return bandAt(y, g.lowY, perHeight); };
    std::size_t const limit = std::min<std::size_t>(64 * n + 8 * side * side, 0x7FFFFFFF);
    std::size_t visited = 0;
    // Visits the cells of a line (column, row); false once past the limit.
    auto const cellsOf = [&](Line const& l, auto&& visit) {
        Point const d = l.p1 - l.p0;
        int const along = std::fabs(d[1]) > std::fabs(d[0]) ? 1 : 0;
        int const across = 1 - along;
        double const low = along == 0 ? g.lowX : g.lowY;
        double const size = along == 0 ? g.width : g.height;
        double const perAlong = 1.0 / d[along];
        auto const bandAlong = [&](double v) { return along == 0 ? column(v) : row(v); };
        auto const bandAcross = [&](double v) { return along == 0 ? row(v) : column(v); };
        double const from = std::min(l.p0[along], l.p1[along]) - margin;
        double const to = std::max(l.p0[along], l.p1[along]) + margin;
        std::size_t const first = bandAlong(from);
        std::size_t const last = bandAlong(to);
        for (std::size_t b = first; b <= last; ++b) {
            double const start = b == first ? from : std::max(from, low + static_cast<double>(b) * size - margin);
            double const end = b == last ? to : std::min(to, low + static_cast<double>(b + 1) * size + margin);
            double const t0 = std::clamp((start - l.p0[along]) * perAlong, 0.0, 1.0);
            double const t1 = std::clamp((end - l.p0[along]) * perAlong, 0.0, 1.0);
            double const v0 = l.p0[across] + d[across] * t0;
            double const v1 = l.p0[across] + d[across] * t1;
            double const lo = std::max(std::min(l.p0[across], l.p1[across]), std::min(v0, v1));
            double const hi = std::min(std::max(l.p0[across], l.p1[across]), std::max(v0, v1));
            std::size_t const a1 = bandAcross(hi + margin);
            for (std::size_t a = bandAcross(lo - margin); a <= a1; ++a) {
                if (++visited > limit) {
                    return false;
                }
                visit(along == 0 ? b : a, along == 0 ? a : b);
            }
        }
        return true;
    };
    g.start.assign(side * side + 1, 0);
    // The cells each line visits, line by line, counted and then listed
    // again in the same order.
    std::vector<std::uint32_t>& cells = scratch_.cells;
    std::vector<std::uint32_t>& cellsEnd = scratch_.cellsEnd;
    cells.clear();
    cellsEnd.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!cellsOf(lines_[i], [&g, &cells, side](std::size_t c, std::size_t r) {
                ++g.start[r * side + c + 1];
                cells.push_back(static_cast<std::uint32_t>(r * side + c));
            })) {
            return;
        }
        cellsEnd[i] = static_cast<std::uint32_t>(cells.size());
    }
    for (std::size_t i = 1; i < g.start.size(); ++i) {
        g.start[i] += g.start[i - 1];
    }
    g.listed.resize(g.start.back());
    std::vector<std::uint32_t>& fill = scratch_.fill;
    fill.assign(g.start.begin(), g.start.end() - 1);
    for (std::uint32_t i = 0, k = 0; i < n; ++i) {
        for (; k < cellsEnd[i]; ++k) {
            g.listed[fill[cells[k]]++] = i;
        }
    }
    g.built = true;
}

void Tracer::closeLines(Crossing const& k, std::vector<std::uint32_t>& out) const {
    if (!grid_.built) {
        for (std::uint32_t const own : {k.first, k.second}) {
            for (std::uint32_t const p : partners(own)) {
                if (p != k.first && p != k.second && !beyond(k.point, p, clear)) {
                    out.push_back(p);
                }
            }
        }
        return;
    }
    std::size_t const cell = bandOf(k.point[1], grid_.lowY, grid_.height, grid_.side) * grid_.side +
                             bandOf(k.point[0], grid_.lowX, grid_.width, grid_.side);
    // The near lines, each once (a line crossing the cell's band twice is
    // listed twice), then in partner order.
    // Only the first `count` entries are read.
    std::array<std::uint32_t, 32> near;
    std::size_t count = 0;
    for (std::uint32_t i = grid_.start[cell]; i < grid_.start[cell + 1]; ++i) {
        std::uint32_t const l = grid_.listed[i];
        if (l == k.first || l == k.second || beyond(k.point, l, clear) ||
            std::find(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(count), l) !=
                near.begin() + static_cast<std::ptrdiff_t>(count)) {
            continue;
        }
        if (count == near.size()) {
            // Too crowded for the short list: the partner lists decide.
            for (std::uint32_t const own : {k.first, k.second}) {
                for (std::uint32_t const p : partners(own)) {
                    if (p != k.first && p != k.second && !beyond(k.point, p, clear)) {
                        out.push_back(p);
                    }
                }
            }
            return;
        }
        near[count++] = l;
    }
    if (count == 0) {
        return;
    }
    // One near line, without curves' pieces: it is in each partner list
    // once, so that the lists need not be read. It comes within `clear` of
    // the crossing, which lies on both lines to far less than a tolerance,
    // so that its box comes within about 5 tolerances of theirs in x and in
    // y (beyond() passes nothing farther than twice the reach outside the
    // box), within the sweep's reach: the sweep met it with each of them,
    // once, and meet lists every pair it meets apart in the contours in
    // near_ (only the pieces' pairs go elsewhere), while neighbours are
    // listed as such and never in near_ (nor is a line both neighbours of
    // another: contours have three lines or more). The lists then give the
    // line once for the first line and once for the second.
    if (count == 1 && arcOfLine_.empty()) {
        out.push_back(near[0]);
        out.push_back(near[0]);
        return;
    }
    for (std::uint32_t const own : {k.first, k.second}) {
        std::span<std::uint32_t const> const list = partners(own);
        for (std::uint32_t const p : list) {
            if (std::find(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(count), p) !=
                near.begin() + static_cast<std::ptrdiff_t>(count)) {
                out.push_back(p);
            }
        }
    }
}

// The nodes lines end at or cross at, by the cells of a side × side grid
// over their extent (unbuilt where it has no width or height).
Tracer::NodeGrid Tracer::nodeGrid() const {
    std::size_t const n = lines_.size();
    std::vector<std::uint8_t> live(nodes_.size(), 0);
    std::vector<std::uint32_t> nodes;
    auto const add = [&](std::uint32_t node) {
        if (live[node] == 0) {
            live[node] = 1;
            nodes.push_back(node);
        }
    };
    for (std::uint32_t v = 0; v < n; ++v) {
        add(nodeOf_[v]);
    }
    for (Crossing const& k : crossings_) {
        add(k.node);
    }
    NodeGrid g;
    g.lowX = std::numeric_limits<double>::infinity();
    g.lowY = g.lowX;
    double highX = -g.lowX;
    double highY = -g.lowX;
    for (std::uint32_t const node : nodes) {
        g.lowX = std::min(g.lowX, nodes_[node][0]);
        highX = std::max(highX, nodes_[node][0]);
        g.lowY = std::min(g.lowY, nodes_[node][1]);
        highY = std::max(highY, nodes_[node][1]);
    }
    g.side = static_cast<std::size_t>(std::clamp(std::sqrt(static_cast<double>(nodes.size())), 1.0, 2048.0));
    g.width = (highX - g.lowX) / static_cast<double>(g.side);
    g.height = (highY - g.lowY) / static_cast<double>(g.side);
    if (!(g.width > 0.0) || !(g.height > 0.0)) {
        return g;
    }
    auto const cellOf = [&g, this](std::uint32_t node) {
        return bandOf(nodes_[node][1], g.lowY, g.height, g.side) * g.side +
               bandOf(nodes_[node][0], g.lowX, g.width, g.side);
    };
    g.start.assign(g.side * g.side + 1, 0);
    for (std::uint32_t const node : nodes) {
        ++g.start[cellOf(node) + 1];
    }
    for (std::size_t i = 1; i < g.start.size(); ++i) {
        g.start[i] += g.start[i - 1];
    }
    g.listed.resize(nodes.size());
    std::vector<std::uint32_t>& fill = scratch_.fill;
    fill.assign(g.start.begin(), g.start.end() - 1);
    for (std::uint32_t const node : nodes) {
        g.listed[fill[cellOf(node)]++] = node;
    }
    g.built = true;
    return g;
}

} // namespace TarvoCore::Foundation::Path::Boolean::Detail::PolygonPath
