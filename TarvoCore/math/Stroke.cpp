/*
 * Turns a path into closed contours that cover its stroke, and can merge them into one filled
 * shape. Each contour, whole or cut into dashes, is offset along its own direction and again along
 * its reverse, so one offset routine serves both sides. Open pieces are then joined with caps into
 * a single outline, while closed ones give two contours. A tolerance taken from the whole path
 * governs all pieces, and a thousandth of it decides which gaps and curves are too small to keep.
 */
#include "TarvoCore/math/Stroke.hpp"

#include "TarvoCore/math/ContourOffset.hpp"
#include "TarvoCore/math/Dash.hpp"
#include "TarvoCore/math/Resolution.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Foundation::Offset {

namespace {

using Path::Contour;
using Path::Curve;
using Path::Edge;
using Path::Point;

// Handle length of a cubic quarter arc as a fraction of its radius, 4/3 · (√2 − 1).
constexpr double kappa = 0.5522847498307936;

using Math::Vector::lengthSquared;

// Turns v by a quarter towards the side that the profile's x multiplier scales: (1, 0) gives (0,
// −1). The length is kept, so a unit tangent times a half width gives an offset vector.
Point rightOf(Point const& v) noexcept {
    return Point{v[1], -v[0]};
}

double clamp01(double x) noexcept {
    if (x < 0.0) {
        return 0.0;
    }
    if (x > 1.0) {
        return 1.0;
    }
    return x;
}

Curve cubic(Point const& p0, Point const& p1, Point const& p2, Point const& p3) noexcept {
    Curve c;
    c.degree = 3;
    c.points = {p0, p1, p2, p3};
    return c;
}

bool finiteStyle(StrokeStyle const& style) noexcept {
    if (!std::isfinite(style.width) || !std::isfinite(style.dashOffset)) {
        return false;
    }
    for (double d : style.dashes) {
        if (!std::isfinite(d)) {
            return false;
        }
    }
    for (auto const& stop : style.profile.stops) {
        if (!std::isfinite(stop.position) || !std::isfinite(stop.width[0]) || !std::isfinite(stop.width[1])) {
            return false;
        }
    }
    return true;
}

// A list with no entry above 0 counts as undashed, so the contour is stroked whole.
bool hasDashes(StrokeStyle const& style) noexcept {
    return std::any_of(style.dashes.begin(), style.dashes.end(), [](double d) { return d > 0.0; });
}

// Splits the piece's edges where profile stops fall, so that every edge lies
// between two neighbouring stops.
Contour splitAtStops(Contour const& piece, std::vector<WidthStop> const& sorted, double start, double contourLength) {
    std::vector<double> cuts;
    cuts.reserve(sorted.size());
    for (auto const& stop : sorted) {
        // Measured from the piece's start, not the contour's: on a contour of length 100, a stop
        // at 0.5 falls 10 into a dash that starts at 40. Stops before the piece come out negative
        // and fail the range test below.
        cuts.push_back(stop.position * contourLength - start);
    }
    std::sort(cuts.begin(), cuts.end());
    Contour out;
    out.closed = piece.closed;
    out.edges.reserve(piece.edges.size() + cuts.size());
    std::size_t cursor = 0;
    double s = 0.0;
    for (auto const& edge : piece.edges) {
        double const l = edge.curve.length(0.0, 1.0);
        std::size_t const first = out.edges.size();
        double previous = 0.0;
        auto add = [&](double a, double b) {
            Edge e;
            e.curve = edge.curve.trim(a, b);
            e.origin = edge.origin;
            e.range = Path::rangeOfPiece(edge.range, a, b); // a < b
            out.edges.push_back(e);
        };
        while (cursor < cuts.size() && cuts[cursor] < s + l) {
            double const q = cuts[cursor] - s;
            ++cursor;
            // A cut within a billionth of the edge's length from either end would leave a sliver,
            // so it is dropped.
            if (!(l * 1e-9 < q && q < l - l * 1e-9)) {
                continue;
            }
            double const t = edge.curve.parameterAtLength(q);
            // Stops that share a position give the same t, and only the first of them cuts.
            if (!(previous < t && t < 1.0)) {
                continue;
            }
            add(previous, t);
            previous = t;
        }
        if (previous == 0.0) {
            out.edges.push_back(edge);
        } else {
            add(previous, 1.0);
        }
        // Neighbouring pieces are trimmed separately, so their shared point could differ in the
        // last bits; each start is set to the previous end to keep the contour joined.
        for (std::size_t i = first + 1; i < out.edges.size(); ++i) {
            Curve& c = out.edges[i].curve;
            c = c.withEnds(out.edges[i - 1].curve.end(), c.end());
        }
        s += l;
    }
    return out;
}

} // namespace

std::vector<Path::Curve> makeCap(Path::Point const& a, Path::Point const& b, Path::Point const& c,
                                 Path::Point const& T, double w1, double w2, Cap cap) {
    // The reach is the mean of both sides: offsets of 3 and 1 put the tip F at a distance of 2
    // from c.
    Point const e = T * ((w1 + w2) / 2.0);
    Point const F = c + e;
    switch (cap) {
    case Cap::Round:
        // With c at the origin, T = (1, 0) and both offsets 1, a is (0, −1), and the first quarter
        // runs by (0.552, −1) and (1, −0.552) to F = (1, 0); the second mirrors it to b.
        return {cubic(a, a + e * kappa, F + (a - c) * kappa, F), cubic(F, F + (b - c) * kappa, b + e * kappa, b)};
    case Cap::Square:
        return {Curve::line(a, a + e), Curve::line(a + e, b + e), Curve::line(b + e, b)};
    case Cap::Triangle:
        return {Curve::line(a, F), Curve::line(F, b)};
    default:
        return {Curve::line(a, b)};
    }
}

namespace Detail {

// Takes only the tag from options: the caller's tolerance shapes the contours but is not passed on
// to the merge.
Path::Boolean::Options booleanOptions(Options const& options) noexcept {
    Path::Boolean::Options b;
    b.tag = options.tag;
    b.tolerance = 0.0;
    b.toleranceExponent = 20;
    b.spareExponent = 16;
    return b;
}

double strokeTolerance(Options const& options, double width, double extent) noexcept {
    if (options.tolerance > 0.0 && std::isfinite(options.tolerance)) {
        return options.tolerance;
    }
    // Width 4 on a path of extent 100 gives 100 / 16384, about 0.0061. The 1e-300 keeps the result
    // above zero when width and extent are both zero.
    return 0x1p-14 * std::max({1e-300, std::fabs(width), extent});
}

// An open piece becomes one outline walked in a fixed order: positive side, end cap, negative side
// backwards, start cap. A line from (0, 0) to (10, 0) of width 4 with butt caps has the corners
// (0, −2), (10, −2), (10, 2), (0, 2). Profile positions refer to the source contour, so a profile
// runs on across dashes instead of restarting in each.
void strokeContour(Path::Contour const& source, double start, double contourLength, StrokeStyle const& style,
                   double tolerance, std::vector<Path::Contour>& output) {
    if (source.edges.empty()) {
        return;
    }
    double const h = style.width / 2.0;
    double const epsilon = tolerance * 0.001;
    bool const profiled = contourLength > 0.0 && !style.profile.stops.empty();
    std::vector<WidthStop> sorted;
    Contour piece;
    if (profiled) {
        sorted = style.profile.stops;
        sortStops(sorted);
        piece = splitAtStops(source, sorted, start, contourLength);
    } else {
        piece = source;
    }
    double pieceLength = 0.0;
    for (auto const& e : piece.edges) {
        pieceLength += e.curve.length(0.0, 1.0);
    }
    std::int32_t const interpolation = style.profile.interpolation;
    auto multipliers = [&](double position) {
        return profileAt(sorted, interpolation, clamp01(position));
    };
    WidthFunction positive;
    WidthFunction negative;
    if (profiled) {
        // Holds sorted by reference, so neither width function may outlive this call.
        positive = [&sorted, interpolation, start, contourLength, h](double u) {
            return profileAt(sorted, interpolation, clamp01((u + start) / contourLength))[0] * h;
        };
        // The negative side is offset along the reversed piece, so u counts from the piece's end
        // and is mapped back. With contourLength 100, start 40 and pieceLength 20, u = 5 reads the
        // profile at 0.55 here but at 0.45 on the positive side.
        negative = [&sorted, interpolation, start, contourLength, h, pieceLength](double u) {
            return profileAt(sorted, interpolation, clamp01((pieceLength - u + start) / contourLength))[1] * h;
        };
    } else {
        positive = [h](double) { return h; };
        negative = positive;
    }
    Contour const reversed = piece.reversed();

    // The second contour follows the reversed piece, so its winding cancels the first one's inside
    // the ring and leaves the hole unfilled.
    if (piece.closed) {
        Contour left = offsetContour(piece, positive, style.join, style.miterLimit, tolerance, &output);
        Contour right = offsetContour(reversed, negative, style.join, style.miterLimit, tolerance, &output);
        output.push_back(std::move(left));
        output.push_back(std::move(right));
        return;
    }

    Contour const lo = offsetContour(piece, positive, style.join, style.miterLimit, tolerance, &output);
    Contour const ro = offsetContour(reversed, negative, style.join, style.miterLimit, tolerance, &output);
    if (lo.edges.empty() || ro.edges.empty()) {
        return;
    }
    Point const S = piece.edges.front().curve.points[0];
    Point const U = piece.edges.front().curve.startTangent();
    Point const E = piece.edges.back().curve.end();
    Point const T = endDirection(piece.edges.back().curve);
    double wLs = h, wRs = h, wLe = h, wRe = h;
    if (profiled) {
        Point const ms = multipliers(start / contourLength);
        Point const me = multipliers((pieceLength + start) / contourLength);
        wLs = ms[0] * h;
        wRs = ms[1] * h;
        wLe = me[0] * h;
        wRe = me[1] * h;
    }
    // The corners between sides and caps come from the centre line's ends and tangents, not from
    // the offset curves. Where an offset curve starts or stops more than epsilon away from its
    // corner, a line bridges the gap.
    Point const leftStart = S + rightOf(U) * wLs;
    Point const rightStart = S - rightOf(U) * wRs;
    Point const leftEnd = E + rightOf(T) * wLe;
    Point const rightEnd = E - rightOf(T) * wRe;

    Contour outline;
    outline.closed = true;
    auto append = [&outline, epsilon](Curve c) {
        if (c.degree <= 0) {
            return;
        }
        bool spread = false;
        for (int i = 1; i <= c.degree && !spread; ++i) {
            spread = !(lengthSquared(c.points[static_cast<std::size_t>(i)] - c.points[0]) <= epsilon * epsilon);
        }
        if (!spread) {
            return;
        }
        // Starting exactly at the previous end absorbs the gaps of up to epsilon that get no line.
        if (!outline.edges.empty()) {
            c.points[0] = outline.edges.back().curve.end();
        }
        outline.edges.push_back(sourceless(c));
    };
    auto currentEnd = [&outline](Point const& fallback) {
        return outline.edges.empty() ? fallback : outline.edges.back().curve.end();
    };
    auto far = [epsilon](Point const& a, Point const& b) { return lengthSquared(a - b) > epsilon * epsilon; };

    if (far(lo.edges.front().curve.points[0], leftStart)) {
        append(Curve::line(leftStart, lo.edges.front().curve.points[0]));
    }
    for (auto const& e : lo.edges) {
        append(e.curve);
    }
    if (far(leftEnd, currentEnd(leftStart))) {
        append(Curve::line(currentEnd(leftStart), leftEnd));
    }
    for (auto const& c : makeCap(leftEnd, rightEnd, E, T, wLe, wRe, style.cap)) {
        append(c);
    }
    if (far(ro.edges.front().curve.points[0], rightEnd)) {
        append(Curve::line(currentEnd(rightEnd), ro.edges.front().curve.points[0]));
    }
    for (auto const& e : ro.edges) {
        append(e.curve);
    }
    if (far(rightStart, currentEnd(rightStart))) {
        append(Curve::line(currentEnd(rightStart), rightStart));
    }
    // Outward at the start is −U, and this cap leads from the negative side back to where the
    // outline began.
    for (auto const& c : makeCap(rightStart, leftStart, S, -U, wRs, wLs, style.cap)) {
        append(c);
    }
    if (outline.edges.empty()) {
        return;
    }
    // The last curve may have been dropped as too small, so the outline is closed by assigning the
    // exact point.
    outline.edges.back().curve.end() = outline.edges.front().curve.points[0];
    output.push_back(std::move(outline));
}

} // namespace Detail

std::vector<Path::Contour> strokeContours(Path::PathInput const& path, StrokeStyle const& style,
                                          Options const& options) {
    std::vector<Contour> result;
    if (!(style.width > 0.0) || !finiteStyle(style)) {
        return result;
    }
    Path::ResolveOptions resolveOptions;
    resolveOptions.tolerance = Path::defaultRelativeTolerance;
    resolveOptions.closeOpen = false;
    resolveOptions.splitLoops = true;
    std::vector<Contour> const contours = Path::resolve(path, 0, resolveOptions).first;

    // One box over all contours gives every piece the same tolerance, whatever the size of its own
    // subpath.
    Path::Box box;
    for (auto const& c : contours) {
        box.unite(c.bounds());
    }
    double const tolerance = Detail::strokeTolerance(options, style.width, box.extent());
    double const epsilon = tolerance * 0.001;
    bool const dashed = hasDashes(style);

    for (auto const& contour : contours) {
        double length = 0.0;
        for (auto const& e : contour.edges) {
            length += e.curve.length(0.0, 1.0);
        }
        if (dashed && length > 0.0) {
            for (auto const& piece : Detail::dashPieces(contour, style, tolerance, length)) {
                Detail::strokeContour(piece.contour, piece.start, piece.contourLength, style, tolerance, result);
            }
        } else {
            Detail::strokeContour(contour, 0.0, length, style, tolerance, result);
        }
    }

    // Dots: subpaths of a single point under round and square caps.
    if (!dashed && (style.cap == Cap::Round || style.cap == Cap::Square)) {
        double const r = style.width / 2.0;
        for (auto const& view : path.views) {
            if (view.points.empty()) {
                continue;
            }
            Point const o = view.points[0];
            if (!std::isfinite(o[0]) || !std::isfinite(o[1])) {
                continue;
            }
            // Points repeated within epsilon of the first still count as one, so a move followed
            // by a line to the same place gives a dot. A NaN among them fails the comparison and
            // gives none.
            bool const single = std::all_of(view.points.begin(), view.points.end(),
                                            [&](Point const& p) { return lengthSquared(p - o) <= epsilon * epsilon; });
            if (!single) {
                continue;
            }
            double const x = o[0];
            double const y = o[1];
            Contour dot;
            dot.closed = true;
            if (style.cap == Cap::Round) {
                double const k = r * kappa;
                // Both dot shapes turn from positive x towards positive y, as the open outlines
                // do, so overlaps add up under the non-zero rule instead of cancelling.
                dot.edges = {
                    Detail::sourceless(cubic({x + r, y}, {x + r, y + k}, {x + k, y + r}, {x, y + r})),
                    Detail::sourceless(cubic({x, y + r}, {x - k, y + r}, {x - r, y + k}, {x - r, y})),
                    Detail::sourceless(cubic({x - r, y}, {x - r, y - k}, {x - k, y - r}, {x, y - r})),
                    Detail::sourceless(cubic({x, y - r}, {x + k, y - r}, {x + r, y - k}, {x + r, y})),
                };
            } else {
                dot.edges = {
                    Detail::sourceless(Curve::line({x + r, y + r}, {x - r, y + r})),
                    Detail::sourceless(Curve::line({x - r, y + r}, {x - r, y - r})),
                    Detail::sourceless(Curve::line({x - r, y - r}, {x + r, y - r})),
                    Detail::sourceless(Curve::line({x + r, y - r}, {x + r, y + r})),
                };
            }
            result.push_back(std::move(dot));
        }
    }
    return result;
}

Path::Boolean::Result outlineStroke(Path::PathInput const& path, StrokeStyle const& style, Options const& options) {
    // Pieces may overlap, and the non-zero rule keeps doubly covered areas filled where even-odd
    // would leave holes.
    std::vector<Path::Subpath> subpaths = Path::restore(strokeContours(path, style, options), {});
    Path::Boolean::Operand operand{Path::PathInput(std::move(subpaths)), Path::FillRule::NonZero};
    return Path::Boolean::merge(operand, Detail::booleanOptions(options));
}

} // namespace TarvoCore::Foundation::Offset
