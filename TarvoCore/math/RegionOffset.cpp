#include "TarvoCore/math/RegionOffset.hpp"

#include "TarvoCore/math/ContourOffset.hpp"
#include "TarvoCore/math/Resolution.hpp"
#include "TarvoCore/math/Stroke.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace TarvoCore::Foundation::Offset {

namespace {

namespace Boolean = Path::Boolean;
using Path::Contour;
using Path::Point;

Boolean::Result emptyResult(Options const& options) {
    Boolean::Result r;
    r.tag = options.tag;
    return r;
}

std::uint64_t drawingLetters(std::vector<Path::Subpath> const& subpaths) noexcept {
    std::uint64_t n = 0;
    for (auto const& s : subpaths) {
        for (char c : s.commands) {
            n += c != 'M' && c != 'Z';
        }
    }
    return n;
}

Boolean::Operand nonZero(std::vector<Path::Subpath> const& subpaths) {
    return Boolean::Operand{Path::PathInput(subpaths), Path::FillRule::NonZero};
}

// The band the distance sweeps on the side of the merged outline that the
// result keeps: outside it for a growing distance, inside for a shrinking
// one. The other side of a full stroke only covers points that the union
// already holds or the subtraction leaves out, so only its own folds and
// covering triangles would reach the arrangement. Each closed contour gives
// its offset on the kept side and its covering triangles; for a shrinking
// distance also itself, whose winding cancels the inner offset's inside it,
// so that the band is the strip the subtraction takes away. A growing band
// needs no such copy: without it the band's winding differs only inside the
// region, which the union holds anyway, and the copy's edges would only
// meet the region's own, one for one. An open contour, which a merge does
// not give, is stroked on both sides.
std::vector<Contour> keptSideBand(std::vector<Path::Subpath> const& merged, StrokeStyle const& style, bool grow,
                                  Options const& options) {
    std::vector<Contour> band;
    Path::ResolveOptions resolveOptions;
    resolveOptions.tolerance = Path::defaultRelativeTolerance;
    resolveOptions.closeOpen = false;
    resolveOptions.splitLoops = true;
    std::vector<Contour> const contours = Path::resolve(Path::PathInput(merged), 0, resolveOptions).first;
    Path::Box box;
    for (auto const& c : contours) {
        box.unite(c.bounds());
    }
    double const tolerance = Detail::strokeTolerance(options, style.width, box.extent());
    double const h = style.width / 2.0;
    WidthFunction const width = [h](double) { return h; };
    band.reserve(2 * contours.size());
    for (auto const& contour : contours) {
        if (contour.edges.empty()) {
            continue;
        }
        if (!contour.closed) {
            double length = 0.0;
            for (auto const& e : contour.edges) {
                length += e.curve.length(0.0, 1.0);
            }
            Detail::strokeContour(contour, 0.0, length, style, tolerance, band);
            continue;
        }
        // The region lies left of its outline, so the offset to the right
        // of the travel runs outside it.
        Contour const reversed = grow ? Contour{} : contour.reversed();
        Contour const& travel = grow ? contour : reversed;
        Contour side = offsetContour(travel, width, style.join, style.miterLimit, tolerance, &band, true);
        band.push_back(std::move(side));
        if (grow) {
            continue;
        }
        Contour cancel = contour;
        for (auto& e : cancel.edges) {
            e = Detail::sourceless(e.curve);
        }
        band.push_back(std::move(cancel));
    }
    return band;
}

} // namespace

namespace Detail {

void joinCollinearLines(Path::Contour& contour, double tolerance) {
    auto& edges = contour.edges;
    std::size_t count = edges.size();
    if (count < 3) {
        return;
    }
    // Per edge, how far the vertices it has absorbed may lie from it: a
    // join is kept only while that stays within the tolerance, so long runs
    // of nearly collinear lines do not drift from the vertices they replace.
    // Joins b into a (a is followed by b) when they qualify.
    auto const join = [tolerance](Path::Edge& a, double& driftA, Path::Edge const& b, double driftB) {
        Path::Curve const& ca = a.curve;
        Path::Curve const& cb = b.curve;
        if (ca.degree != 1 || cb.degree != 1) {
            return false;
        }
        Point const da = ca.points[1] - ca.points[0];
        Point const db = cb.points[1] - cb.points[0];
        double const la = std::hypot(da[0], da[1]);
        if (!(la > 0.0 && da[0] * db[0] + da[1] * db[1] > 0.0)) {
            return false;
        }
        Point const r = cb.points[1] - ca.points[0];
        double const off = std::fabs(da[0] * r[1] - da[1] * r[0]) / la;
        // The shared vertex's distance from the joined line bounds how far
        // both edges move.
        double const lr = std::hypot(r[0], r[1]);
        double const moved = lr > 0.0 ? std::fabs(r[0] * da[1] - r[1] * da[0]) / lr : 0.0;
        double const absorbed = std::max(driftA, driftB) + moved;
        if (!(off <= tolerance && absorbed <= tolerance)) {
            return false;
        }
        a = sourceless(Path::Curve::line(ca.points[0], cb.points[1]));
        driftA = absorbed;
        return true;
    };
    // One pass in order, each edge absorbing the ones after it while they
    // qualify, then the last edge absorbing the first ones, cyclically;
    // joining stops for good once fewer than 3 edges are left.
    std::vector<Path::Edge> kept;
    std::vector<double> drift;
    kept.reserve(count);
    drift.reserve(count);
    Path::Edge current = edges[0];
    double currentDrift = 0.0;
    std::size_t next = 1;
    for (; next < edges.size() && count >= 3; ++next) {
        if (join(current, currentDrift, edges[next], 0.0)) {
            --count;
            continue;
        }
        kept.push_back(std::move(current));
        drift.push_back(currentDrift);
        current = edges[next];
        currentDrift = 0.0;
    }
    std::size_t front = 0;
    if (next == edges.size()) {
        while (count >= 3 && front < kept.size() && join(current, currentDrift, kept[front], drift[front])) {
            --count;
            ++front;
        }
    }
    std::vector<Path::Edge> joined;
    joined.reserve(count);
    joined.insert(joined.end(), std::make_move_iterator(kept.begin() + static_cast<std::ptrdiff_t>(front)),
                  std::make_move_iterator(kept.end()));
    joined.push_back(std::move(current));
    joined.insert(joined.end(), edges.begin() + static_cast<std::ptrdiff_t>(next), edges.end());
    edges = std::move(joined);
}

} // namespace Detail

namespace {

// The offset of a region that is already merged, at a finite distance.
Path::Boolean::Result offsetMerged(Path::Boolean::Result merged, double distance, Join join,
                                   Options const& options) {
    Boolean::Options const booleanOptions = Detail::booleanOptions(options);
    if (distance == 0.0 || merged.subpaths.empty()) {
        return merged;
    }
    StrokeStyle style;
    style.width = 2.0 * std::fabs(distance);
    style.cap = Cap::Butt;
    style.join = join;
    style.miterLimit = 10.0;
    style.dashes.clear();
    style.dashOffset = 0.0;
    style.dashAlignment = 0;
    style.cornerAngle = 30.0;
    style.profile = WidthProfile{};

    bool const grow = distance > 0.0;
    std::vector<Path::Subpath> const band = Path::restore(keptSideBand(merged.subpaths, style, grow, options), {});
    Boolean::Result result = Boolean::apply(nonZero(merged.subpaths), nonZero(band),
                                            grow ? Boolean::Operation::Unite : Boolean::Operation::Subtract,
                                            booleanOptions);

    std::vector<Contour> contours = Path::contoursOf(result.subpaths);
    double tolerance = options.tolerance;
    if (!(tolerance > 0.0) || !std::isfinite(tolerance)) {
        Path::Box box;
        for (auto const& c : contours) {
            box.unite(c.bounds());
        }
        tolerance = 0x1p-14 * std::max({1e-300, std::fabs(distance), box.extent()});
    }
    for (auto& c : contours) {
        if (c.edges.size() >= 3) {
            Detail::joinCollinearLines(c, tolerance);
        }
    }
    result.subpaths = Path::restore(contours, {});
    result.outputSegments = drawingLetters(result.subpaths);
    return result;
}

} // namespace

Path::Boolean::Result offset(Path::Boolean::Operand const& operand, double distance, Join join,
                             Options const& options) {
    if (!std::isfinite(distance)) {
        return emptyResult(options);
    }
    return offsetMerged(Boolean::merge(operand, Detail::booleanOptions(options)), distance, join, options);
}

Path::Boolean::Result inset(Path::Boolean::Operand const& operand, double distance, Join join,
                            Options const& options) {
    if (!std::isfinite(distance)) {
        return emptyResult(options);
    }
    Boolean::Options const booleanOptions = Detail::booleanOptions(options);
    Boolean::Result const merged = Boolean::merge(operand, booleanOptions);
    Boolean::Result const shrunk = offsetMerged(merged, -distance, join, options);
    return Boolean::apply(nonZero(merged.subpaths), nonZero(shrunk.subpaths), Boolean::Operation::Subtract,
                          booleanOptions);
}

Path::Boolean::Result outset(Path::Boolean::Operand const& operand, double distance, Join join,
                             Options const& options) {
    if (!std::isfinite(distance)) {
        return emptyResult(options);
    }
    Boolean::Options const booleanOptions = Detail::booleanOptions(options);
    Boolean::Result const merged = Boolean::merge(operand, booleanOptions);
    Boolean::Result const grown = offsetMerged(merged, distance, join, options);
    return Boolean::apply(nonZero(grown.subpaths), nonZero(merged.subpaths), Boolean::Operation::Subtract,
                          booleanOptions);
}

} // namespace TarvoCore::Foundation::Offset
