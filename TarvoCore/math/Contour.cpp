/*
 * Walks a contour's edges to reverse them, box them or sum their area, leaving the contour itself
 * unchanged.
 */
#include "TarvoCore/math/Contour.hpp"

#include "TarvoCore/math/CurveQueries.hpp"

#include <algorithm>

namespace TarvoCore::Foundation::Path {

Contour Contour::reversed() const {
    Contour r;
    r.closed = closed;
    r.edges.reserve(edges.size());
    for (auto it = edges.rbegin(); it != edges.rend(); ++it) {
        // Walking backwards and flipping each curve keeps the joints exact. A range of (0.25,
        // 0.75) becomes (0.75, 0.25), so it still follows the curve's direction.
        r.edges.push_back(Edge{it->curve.reversed(), it->origin, Point{it->range[1], it->range[0]}});
    }
    return r;
}

Box Contour::bounds() const {
    Box result;
    for (Edge const& e : edges) {
        Box box;
        box.add(e.curve.start());
        box.add(e.curve.end());
        // A line has no extrema between its ends.
        for (unsigned axis = 0; axis < 2 && e.curve.degree != 1; ++axis) {
            for (double t : extrema(e.curve, axis)) {
                box.add(e.curve.evaluate(t));
            }
        }
        result.unite(box);
    }
    return result;
}

double Contour::area() const noexcept {
    if (edges.empty()) {
        return 0.0;
    }
    // Taking the first start point as origin makes an open contour's closing line contribute
    // nothing, as that line passes through the origin.
    Point const o = edges.front().curve.start();
    double sum = 0.0;
    for (Edge const& e : edges) {
        sum += e.curve.areaTerm(o);
    }
    return sum;
}

} // namespace TarvoCore::Foundation::Path
