/*
 * Dashing runs in two stages: the pattern is first laid out as plain intervals of arc length, and
 * each interval is then turned back into trimmed curves. dashPieces drives both, calling
 * addIntervals once for the whole contour or once per stretch between corners, then
 * extractMeasured for each interval. Edge lengths are measured once there and shared by its
 * pieces, whereas extract measures on each call. Intervals have to stay in ascending order,
 * because neighbours are merged by looking only at the last one.
 */
#include "TarvoCore/math/Dash.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TarvoCore::Foundation::Offset {

namespace {

using Path::Contour;
using Path::Edge;
using Path::Point;

// Edge lengths and their running sums (sums[i] = length before edge i).
struct Lengths {
    std::vector<double> edge;
    std::vector<double> before;
    double total = 0.0;
};

Lengths measure(Contour const& contour) {
    Lengths l;
    l.edge.reserve(contour.edges.size());
    l.before.reserve(contour.edges.size());
    for (auto const& e : contour.edges) {
        // Stored before the length is added, so edges of 10 and 5 give before = {0, 10} and total
        // = 15.
        l.before.push_back(l.total);
        double const length = e.curve.length(0.0, 1.0);
        l.edge.push_back(length);
        l.total += length;
    }
    return l;
}

// Appends the edges covering arc lengths (x, y) to `out`.
void collect(Contour const& contour, Lengths const& lengths, double x, double y, Contour& out) {
    std::size_t const n = contour.edges.size();
    // The first edge that can overlap x: the last one starting at or before it.
    auto const it = std::upper_bound(lengths.before.begin(), lengths.before.end(), x);
    // With before = {0, 10, 15} and x = 10, upper_bound finds index 2 and the search starts at
    // edge 1. An x below 0 starts at edge 0.
    std::size_t i = it == lengths.before.begin() ? 0 : static_cast<std::size_t>(it - lengths.before.begin()) - 1;
    for (; i < n; ++i) {
        double const s = lengths.before[i];
        double const l = lengths.edge[i];
        if (s >= y) {
            break;
        }
        // Edges that end at or before x add nothing, and a zero-length edge has no arc length to
        // convert into parameters.
        if (x >= s + l || l <= 0.0) {
            continue;
        }
        Edge const& edge = contour.edges[i];
        double const t0 = x > s ? edge.curve.parameterAtLength(x - s) : 0.0;
        double const t1 = s + l > y ? edge.curve.parameterAtLength(y - s) : 1.0;
        // Rounding in the length inversion can close a tiny range; rangeOfPiece below relies on t0
        // < t1.
        if (t0 >= t1) {
            continue;
        }
        Edge piece;
        piece.curve = edge.curve.trim(t0, t1);
        piece.origin = edge.origin;
        piece.range = Path::rangeOfPiece(edge.range, t0, t1); // t0 < t1
        if (!out.edges.empty()) {
            // Each trim is computed on its own, so the start is pinned to the previous end to keep
            // the piece connected, also across the seam when extractMeasured calls twice with the
            // same out.
            piece.curve.points[0] = out.edges.back().curve.end();
        }
        out.edges.push_back(piece);
    }
}

Contour extractMeasured(Contour const& contour, Lengths const& lengths, double from, double to) {
    Contour out;
    out.closed = false;
    // With a total of 40, the range 35 to 45 becomes [35, 40] followed by [0, 5]. On an open
    // contour the excess is dropped, since collect ends with the last edge.
    if (contour.closed && to > lengths.total) {
        collect(contour, lengths, from, lengths.total, out);
        collect(contour, lengths, 0.0, to - lengths.total, out);
    } else {
        collect(contour, lengths, from, to, out);
    }
    return out;
}

} // namespace

Path::Contour extract(Path::Contour const& contour, double from, double to) {
    return extractMeasured(contour, measure(contour), from, to);
}

namespace Detail {

void addIntervals(std::span<double const> pattern, double scale, double offset, double from, double to,
                  std::vector<Interval>& output) {
    double q = 0.0;
    for (double entry : pattern) {
        q += entry * scale;
    }
    // The negated comparison also rejects a NaN sum.
    if (!(q > 0.0) || !std::isfinite(q) || !std::isfinite(offset) || !std::isfinite(from) || !std::isfinite(to)) {
        return;
    }
    // Starts at a repeat at or before `from`: pattern {10, 5} with offset −3 and from 0 starts at
    // −3, so the first dash is clipped to [0, 7]. The small nudge starts one repeat earlier when
    // offset lies on `from` (−15 for offset 0), so rounding cannot lose the first dash; what falls
    // before `from` is discarded below.
    double pos = offset - std::ceil((offset - from) / q + 1e-12) * q;
    while (to > pos) {
        double const passStart = pos;
        for (std::size_t i = 0; i < pattern.size() && to > pos; ++i) {
            double const d = pattern[i] * scale;
            if (i % 2 == 0) {
                double const lo = std::max(from, pos);
                double const hi = std::min(to, pos + d);
                // The limit counts everything in output, so successive calls for the stretches of
                // one contour share it.
                if (output.size() >= maximumDashIntervals) {
                    return;
                }
                // A dash that only touches the range is dropped, but one of zero length is kept as
                // a point so that it can become a dot.
                if (hi > lo) {
                    output.push_back(Interval{lo, hi});
                } else if (d == 0.0 && from <= pos && pos <= to) {
                    output.push_back(Interval{lo, lo});
                }
            }
            pos += d;
        }
        if (!(pos > passStart)) {
            return; // the pattern no longer advances at this magnitude
        }
    }
}

std::vector<DashPiece> dashPieces(Path::Contour const& contour, StrokeStyle const& style, double tolerance,
                                  double length) {
    std::vector<DashPiece> pieces;
    if (contour.edges.empty() || !(length > 0.0) || !std::isfinite(length) || !std::isfinite(style.dashOffset)) {
        return pieces;
    }
    std::vector<double> pattern;
    pattern.reserve(style.dashes.size() * 2);
    for (double d : style.dashes) {
        if (!std::isfinite(d)) {
            return pieces;
        }
        pattern.push_back(d < 0.0 ? 0.0 : d);
    }
    if (pattern.size() % 2 == 1) {
        // Even entries are dashes and odd ones gaps, so an odd count would swap the roles on each
        // repeat; {1, 2, 3} becomes {1, 2, 3, 1, 2, 3}.
        std::size_t const n = pattern.size();
        for (std::size_t i = 0; i < n; ++i) {
            pattern.push_back(pattern[i]);
        }
    }
    double period = 0.0;
    for (double d : pattern) {
        period += d;
    }
    if (!(period > 0.0) || !std::isfinite(period)) {
        return pieces;
    }
    // This has to agree with the total found by measure: positions wrap at L here, but at that
    // total in extractMeasured.
    double const L = length;
    std::vector<Interval> intervals;
    if (style.dashAlignment == 0) {
        addIntervals(pattern, 1.0, -style.dashOffset, 0.0, L, intervals);
    } else {
        // Corners: where the direction turns by more than the corner angle.
        double const c = std::cos(style.cornerAngle * std::numbers::pi / 180.0);
        std::vector<double> corners{0.0};
        bool startCorner = false;
        double s = 0.0;
        std::size_t const n = contour.edges.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Only a closed contour has an edge before its first one, namely the last.
            if (i > 0 || contour.closed) {
                Path::Curve const& previous = contour.edges[i == 0 ? n - 1 : i - 1].curve;
                Point const e = endDirection(previous);
                Point const u = contour.edges[i].curve.startTangent();
                // For unit directions the dot product is the cosine of the turn, so a smaller
                // value means a sharper turn: a right angle gives 0, below the 0.866 of a 30
                // degree limit.
                if (u[0] * e[0] + u[1] * e[1] < c) {
                    if (i > 0) {
                        corners.push_back(s);
                    } else {
                        startCorner = true;
                    }
                }
            }
            s += contour.edges[i].curve.length(0.0, 1.0);
        }
        corners.push_back(L);
        // Without a corner at the start, the stretch across the seam must be fitted as one. With L
        // = 100, {0, 30, 70, 100} becomes {30, 70, 130}. With no corners at all, {0, L} stays and
        // the start acts as one.
        if (contour.closed && !startCorner && corners.size() > 2) {
            double const first = corners[1];
            corners.erase(corners.begin());
            corners.back() = first + L;
        }
        for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
            double const a = corners[i];
            double const b = corners[i + 1];
            if (!(b > a)) {
                continue;
            }
            // A stretch of 40 with period 15 takes round(2.67) = 3 repeats at scale 40 / 45; a
            // very short stretch still gets one.
            double const repeats = std::max(1.0, std::round((b - a) / period));
            double const scale = (b - a) / (repeats * period);
            // Half the first dash lies before the corner and is clipped off; the preceding stretch
            // supplies that half, and the merge below joins the two.
            double const offset = a - pattern[0] * scale / 2.0 - style.dashOffset * scale;
            addIntervals(pattern, scale, offset, a, b, intervals);
        }
        std::vector<Interval> merged;
        merged.reserve(intervals.size());
        for (auto const& interval : intervals) {
            if (!merged.empty() && std::fabs(merged.back().to - interval.from) <= tolerance) {
                merged.back().to = interval.to;
            } else {
                merged.push_back(interval);
            }
        }
        intervals = std::move(merged);
        if (contour.closed && intervals.size() >= 2) {
            Interval const& first = intervals.front();
            Interval& last = intervals.back();
            // Joins the dash across the seam: a last dash ending at 130 and a first one [30, 34]
            // with L = 100 give an end of 134. The new end must be set before the erase, which
            // invalidates both references.
            if (std::fabs(std::fmod(last.to, L) - first.from) <= tolerance && last.to >= L - tolerance) {
                last.to = L + first.to;
                intervals.erase(intervals.begin());
            }
        }
    }

    Lengths const lengths = measure(contour);
    pieces.reserve(intervals.size());
    for (auto const& interval : intervals) {
        // Stretches across the seam can start beyond L: [110, 118] with L = 100 becomes [10, 18].
        // An end past L is left for extractMeasured to wrap.
        double const m = std::fmod(interval.from, L);
        double end = m + (interval.to - interval.from);
        if (end - m <= tolerance) {
            end = m + tolerance;
            if (!contour.closed) {
                end = std::min(end, L);
            }
        }
        Path::Contour part = extractMeasured(contour, lengths, m, end);
        if (part.edges.empty()) {
            continue;
        }
        pieces.push_back(DashPiece{std::move(part), m, L});
    }
    return pieces;
}

} // namespace Detail

} // namespace TarvoCore::Foundation::Offset
