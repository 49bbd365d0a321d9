/*
 * Turns subpaths into contours of edges and writes contours back as subpaths. The two directions
 * meet in the origin and parameter range that each edge carries: resolve sets them, and restore
 * uses them to find the pieces of one segment, merge them and cut the exact curve from the source
 * again. Because origins are plain indexes, the inputs given to restore must be in the order of
 * the input indexes given to resolve. Between those steps the edges of a contour are kept end to
 * start by copying points, so that neighbours meet exactly instead of within a tolerance. Joint
 * letters are looked up in the source and written only after a check against the present geometry.
 */
#include "TarvoCore/math/Resolution.hpp"

#include "TarvoCore/math/CurveQueries.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TarvoCore::Foundation::Path {

namespace {

double squaredDistance(Point const& a, Point const& b) noexcept {
    double const dx = a[0] - b[0];
    double const dy = a[1] - b[1];
    return dx * dx + dy * dy;
}

// |a − b| ≤ tol, with tol2 = tol²; far-off points whose squared distance
// overflows are compared by their distance itself.
bool within(Point const& a, Point const& b, double tol, double tol2) noexcept {
    double const d2 = squaredDistance(a, b);
    if (std::isfinite(d2)) {
        return d2 <= tol2;
    }
    return std::hypot(a[0] - b[0], a[1] - b[1]) <= tol;
}

bool isJointLetter(char c) noexcept {
    return c == 'R' || c == 'S' || c == 'T' || c == 'U';
}

// One NaN or infinite coordinate rejects the whole span. An empty span passes, so resolve tests
// for missing points separately.
bool finitePoints(std::span<Point const> points) noexcept {
    for (Point const& p : points) {
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) {
            return false;
        }
    }
    return true;
}

char defaultLetter(Curve const& c) noexcept {
    return c.degree == 1 ? 'L' : c.degree == 2 ? 'Q' : 'C';
}

// A vector of zero or NaN length gives the zero vector instead of a division by zero. Its dot
// product with anything finite is 0, so the tangent test in letterFor then fails.
Point unitOf(Point const& p) noexcept {
    double const l = std::hypot(p[0], p[1]);
    if (!(l > 0.0)) {
        return Point{};
    }
    return p / l;
}

// Whether edge e can be glued onto list entry l (consecutive pieces of one
// source segment running the same way).
bool gluable(Edge const& l, Edge const& e) noexcept {
    // The parameters are compared exactly, which works because neighbouring pieces carry the same
    // split value. Ranges [0, 0.4] and [0.4, 1] glue, as do the reversed [1, 0.4] and [0.4, 0];
    // [0, 0.4] followed by [0.4, 0] turns back on itself and does not. Pieces with an empty range
    // have no direction and are refused.
    return l.origin.hasSource() && l.origin == e.origin && l.range[1] == e.range[0] && e.range[0] != e.range[1] &&
           l.range[1] != l.range[0] && (e.range[0] > e.range[1]) == (l.range[1] < l.range[0]);
}

// Moves only the range and the end point. The inner controls of a curve still belong to the first
// piece afterwards, so restore has to trim the source again for each glued entry.
void glue(Edge& l, Edge const& e) noexcept {
    l.range[1] = e.range[1];
    l.curve.end() = e.curve.end();
}

// A contour of lines only, written as the loop in restore writes it (every
// letter after "M" is "L", every line's range its start and its end), each
// list sized once and filled in place.
void writeLines(Subpath& s, std::span<Edge const> list, bool closed, bool skipLast) {
    // With skipLast the final line is left to "Z". A closed square of four lines gives drawn = 3,
    // hence 4 points and the 5 commands M, L, L, L, Z.
    std::size_t const drawn = list.size() - (skipLast ? 1 : 0);
    std::size_t const commandCount = 1 + drawn + (closed ? 1 : 0);
    s.points.resize(drawn + 1);
    s.segments.resize(commandCount);
    s.commands.assign(commandCount, 'L');
    Point* const points = s.points.data();
    PointRange* const segments = s.segments.data();
    points[0] = list.front().curve.points[0];
    segments[0] = PointRange{0, 1};
    s.commands.front() = 'M';
    for (std::size_t i = 0; i < drawn; ++i) {
        points[i + 1] = list[i].curve.points[1];
        // Ranges are half-open and overlap by one point: the command at i + 1 covers points i and
        // i + 1, starting where the previous command ended.
        segments[i + 1] = PointRange{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 2)};
    }
    if (closed) {
        if (!skipLast) {
            points[drawn] = points[0];
        }
        auto const end = static_cast<std::uint32_t>(drawn + 1);
        segments[drawn + 1] = PointRange{end, end};
        s.commands.back() = 'Z';
    }
}

void appendCurve(Subpath& s, Curve const& c, char letter) {
    s.curveTo(std::span<Point const>(c.points.data() + 1, static_cast<std::size_t>(c.degree)), letter);
}

} // namespace

std::pair<std::vector<Contour>, ResolveReport> resolve(PathInput const& input, std::uint32_t inputIndex,
                                                       ResolveOptions const& options) {
    ResolveReport report;
    std::vector<Contour> contours;

    double tol = options.tolerance;
    // Written as a negation so that NaN takes the relative branch along with negative values.
    if (!(tol >= 0.0)) {
        Box box;
        for (SubpathView const& v : input.views) {
            // Subpaths with a non-finite coordinate are skipped below, and here they must not
            // stretch the extent that sets the tolerance for the others.
            if (finitePoints(v.points)) {
                for (Point const& p : v.points) {
                    box.add(p);
                }
            }
        }
        double const magnitude = std::isnan(tol) ? -defaultRelativeTolerance : -tol;
        // An extent of 1024 with the default gives 2^-40 * 2^10 = 2^-30. The lower bound, the
        // smallest normal double, keeps the product from using a zero extent when all points
        // coincide.
        tol = magnitude * std::max(2.2250738585072014e-308, box.extent());
    }
    double const tol2 = tol * tol;

    contours.reserve(input.views.size());
    for (std::size_t i = 0; i < input.views.size(); ++i) {
        SubpathView const& view = input.views[i];
        std::size_t const commandCount = view.commandCount();
        if (view.points.empty() || commandCount == 0 || !finitePoints(view.points)) {
            ++report.skippedSubpaths;
            continue;
        }
        bool const endsInZ = view.commands[commandCount - 1] == 'Z';
        bool const closed = endsInZ || options.closeOpen;
        std::uint32_t const subpathIndex = static_cast<std::uint32_t>(i);

        Contour contour;
        contour.closed = closed;
        // An edge a command (three for a split cubic) and the closing line.
        contour.edges.reserve(commandCount + 1);
        // Stays one past the last command if there is no "Z"; it becomes the segment index of a
        // closing line.
        std::size_t firstZ = commandCount;
        for (std::size_t c = 0; c < commandCount; ++c) {
            if (view.commands[c] == 'Z') {
                firstZ = c;
                break;
            }
            // A command that is skipped here or below leaves no hole, since the next edge is made
            // to start at the end of the last one kept.
            if (!view.validCommand(c)) {
                ++report.invalidSegments;
                continue;
            }
            PointRange const range = view.segments[c];
            std::size_t const k = range.size();
            // A command with fewer than two points, such as "M", draws nothing and is not counted
            // as a problem.
            if (k < 2) {
                continue;
            }
            Curve curve = Curve::fromSpan(view.points.subspan(range.begin, k));
            // Counted before the degenerate test, so a joint command that is dropped afterwards is
            // included.
            if (isJointLetter(view.commands[c])) {
                ++report.jointSegments;
            }
            // All controls are compared with the start, not just the end point, so a cubic that
            // returns to its start is kept as long as one control lies away from it.
            bool degenerate = true;
            for (std::int32_t j = 1; j <= curve.degree; ++j) {
                if (!within(curve.points[static_cast<std::size_t>(j)], curve.points[0], tol, tol2)) {
                    degenerate = false;
                    break;
                }
            }
            if (degenerate) {
                ++report.degenerateSegments;
                continue;
            }
            if (!contour.edges.empty()) {
                // Closes the gap left by a dropped command or a "M" in mid-path: the contour has
                // to be continuous, so the start gives way to the previous end.
                curve.points[0] = contour.edges.back().curve.end();
            }
            // Bounds of the pieces, one more than there are pieces: {0, 1} for a whole curve, {0,
            // lo, hi, 1} for a split cubic. A loop crossing itself at 0.2 and 0.7 gives [0, 0.2],
            // [0.2, 0.7] and [0.7, 1].
            double params[4] = {0.0, 1.0, 0.0, 0.0};
            std::size_t paramCount = 2;
            bool split = false;
            if (curve.degree == 3 && options.splitLoops) {
                std::vector<double> const s = Math::Bezier::singularities(curve.points);
                if (s.size() == 2) {
                    double const lo = std::min(s[0], s[1]);
                    double const hi = std::max(s[0], s[1]);
                    // The margins keep each of the three pieces from having a practically empty
                    // parameter range, as when the crossing lies at an end of the curve.
                    if (lo > 1e-9 && hi < 0.999999999 && hi - lo > 1e-9) {
                        params[1] = lo;
                        params[2] = hi;
                        params[3] = 1.0;
                        paramCount = 4;
                        split = true;
                        ++report.splitCubics;
                    }
                }
            }
            Origin const origin{inputIndex, subpathIndex, static_cast<std::uint32_t>(c)};
            for (std::size_t p = 0; p + 1 < paramCount; ++p) {
                Edge edge;
                edge.curve = curve.trim(params[p], params[p + 1]);
                // Trimming at lo and at hi can give slightly different points for the same
                // crossing. The middle piece is therefore closed onto its own start, and the third
                // starts there too, so all pieces share one exact point.
                if (p > 0) {
                    edge.curve.points[0] = contour.edges.back().curve.end();
                    if (split && p == 1) {
                        edge.curve.end() = edge.curve.points[0];
                    }
                }
                edge.origin = origin;
                edge.range = Point{params[p], params[p + 1]};
                contour.edges.push_back(edge);
            }
        }
        // Reached when each command was invalid, too short or degenerate, for example a lone "M".
        if (contour.edges.empty()) {
            ++report.skippedSubpaths;
            continue;
        }
        if (closed) {
            Point const first = contour.edges.front().curve.start();
            Point const last = contour.edges.back().curve.end();
            // A last edge that ends close enough is moved onto the start; adding a line there
            // would create an edge shorter than the tolerance. Otherwise a real line closes the
            // contour.
            if (within(first, last, tol, tol2)) {
                contour.edges.back().curve.end() = first;
            } else {
                Edge line;
                line.curve = Curve::line(last, first);
                // For a subpath with a "Z" this names that command, which sourceCurve answers with
                // a line. A forced closure without any "Z" names the index past the last command,
                // so there is no source letter or curve for it.
                line.origin = Origin{inputIndex, subpathIndex, static_cast<std::uint32_t>(firstZ)};
                line.range = Point{0.0, 1.0};
                contour.edges.push_back(line);
                if (endsInZ) {
                    ++report.closingLines;
                } else {
                    ++report.forcedClosures;
                }
            }
        }
        contours.push_back(std::move(contour));
    }
    return {std::move(contours), report};
}

// Each index is checked before use, as an origin may refer to inputs other than those passed.
std::optional<Curve> sourceCurve(Origin const& origin, std::span<PathInput const> inputs) {
    if (!origin.hasSource() || origin.input >= inputs.size()) {
        return std::nullopt;
    }
    PathInput const& input = inputs[origin.input];
    if (origin.subpath >= input.views.size()) {
        return std::nullopt;
    }
    SubpathView const& view = input.views[origin.subpath];
    if (origin.segment >= view.commands.size()) {
        return std::nullopt;
    }
    if (view.commands[origin.segment] == 'Z') {
        if (view.points.empty()) {
            return std::nullopt;
        }
        // "Z" has no points of its own; its line runs from the last point of the view to the
        // first, the same direction as the closing line in resolve.
        return Curve::line(view.points.back(), view.points.front());
    }
    if (!view.validCommand(origin.segment)) {
        return std::nullopt;
    }
    PointRange const range = view.segments[origin.segment];
    if (range.size() < 2) {
        return std::nullopt;
    }
    return Curve::fromSpan(view.points.subspan(range.begin, range.size()));
}

// Answers only if the joint between the edges is a whole joint of the source: both edges come from
// one subpath, the first reaches the end of its segment, the second begins at the start of the
// next, and both run the same way.
char jointCommand(Edge const& a, Edge const& b, std::span<PathInput const> inputs) {
    if (!a.origin.hasSource() || a.origin.input != b.origin.input || a.origin.subpath != b.origin.subpath ||
        a.origin.input >= inputs.size()) {
        return 0;
    }
    PathInput const& input = inputs[a.origin.input];
    if (a.origin.subpath >= input.views.size()) {
        return 0;
    }
    SubpathView const& view = input.views[a.origin.subpath];
    std::uint32_t earlier = 0;
    std::uint32_t later = 0;
    // A descending range means that the edge runs against its source. The edge that comes second
    // is then the earlier segment, while the letter still sits on the later command: segment 3 as
    // [1, 0] followed by segment 2 as [1, 0] reads the letter of command 3.
    if (a.range[0] > a.range[1]) {
        if (!(b.range[0] > b.range[1]) || a.range[1] != 0.0 || b.range[0] != 1.0) {
            return 0;
        }
        earlier = b.origin.segment;
        later = a.origin.segment;
    } else {
        if (!(b.range[0] <= b.range[1]) || a.range[1] != 1.0 || b.range[0] != 0.0) {
            return 0;
        }
        earlier = a.origin.segment;
        later = b.origin.segment;
    }
    if (later >= view.commands.size() || nextSegment(view, earlier) != later) {
        return 0;
    }
    // This can be any letter, "C" or "L" included; callers have to filter for joint letters.
    return view.commands[later];
}

char letterFor(Edge const& previous, Edge const& edge, std::span<PathInput const> inputs) {
    Curve const& e = edge.curve;
    Curve const& p = previous.curve;
    if (e.degree == 1) {
        return 'L';
    }
    char const fallback = defaultLetter(e);
    if (p.degree == 1) {
        return fallback;
    }
    char const j = jointCommand(previous, edge, inputs);
    if (!isJointLetter(j)) {
        return fallback;
    }
    // The joint is judged by the last control before it, the shared point and the first control
    // after it.
    Point const before = p.points[static_cast<std::size_t>(p.degree - 1)];
    Point const joint = e.points[0];
    Point const after = e.points[1];
    if (j == 'S' || j == 'T') {
        double const tol = 1e-9 * std::max(1e-300, std::max(p.extent(), e.extent()));
        // "S" and "T" need the next control to be the mirror image of the previous one: with
        // before (1, 2) and joint (3, 2) it must be at (5, 2), within a tolerance relative to the
        // larger curve. Trimming one side usually breaks this, and the weaker test below then
        // decides.
        if (within(after, joint * 2.0 - before, tol, tol * tol)) {
            return e.degree == 2 ? 'T' : 'S';
        }
    }
    Point const u = unitOf(joint - before);
    Point const w = unitOf(after - joint);
    // The cross product of unit vectors is the sine of the angle between them, so this accepts
    // nearly parallel tangents. The positive dot product rules out a cusp, where the path reverses
    // and the sine is just as small.
    if (std::fabs(Math::Vector::cross(u, w)) < 1e-9 && Math::Vector::dot(u, w) > 0.0) {
        return e.degree == 2 ? 'U' : 'R';
    }
    return fallback;
}

std::vector<Subpath> restore(std::vector<Contour> const& contours, std::span<PathInput const> inputs) {
    std::vector<Subpath> result;
    result.reserve(contours.size());
    // Kept from contour to contour.
    std::vector<Edge> entries;
    std::vector<bool> flagged;
    for (Contour const& contour : contours) {
        if (contour.edges.empty()) {
            continue;
        }
        // Where no two edges glue, the contour's own edges are the entries.
        bool glues = false;
        // Without inputs there is no source curve to cut a glued piece from, so the edges stay
        // separate.
        if (!inputs.empty() && contour.edges.size() > 1) {
            for (std::size_t i = 1; i < contour.edges.size() && !glues; ++i) {
                glues = gluable(contour.edges[i - 1], contour.edges[i]);
            }
            // A closed contour may begin in the middle of a segment, so the seam between last and
            // first edge is tested too.
            glues = glues || (contour.closed && gluable(contour.edges.back(), contour.edges.front()));
        }
        std::span<Edge const> list = contour.edges;
        if (glues) {
            entries.clear();
            flagged.clear();
            for (Edge const& e : contour.edges) {
                if (!entries.empty() && gluable(entries.back(), e)) {
                    glue(entries.back(), e);
                    flagged.back() = true;
                } else {
                    entries.push_back(e);
                    flagged.push_back(false);
                }
            }
            // The size test stops a lone entry from being glued to itself. The last entry absorbs
            // the first, so [0, 0.6] at the back and [0.6, 1] at the front become [0, 1], and the
            // subpath now starts where the old first entry ended.
            if (contour.closed && entries.size() > 1 && gluable(entries.back(), entries.front())) {
                glue(entries.back(), entries.front());
                flagged.back() = true;
                entries.erase(entries.begin());
                flagged.erase(flagged.begin());
            }
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (!flagged[i]) {
                    continue;
                }
                Edge& entry = entries[i];
                std::optional<Curve> const source = sourceCurve(entry.origin, inputs);
                if (source && source->degree == entry.curve.degree) {
                    Point const first = entry.curve.start();
                    Point const last = entry.curve.end();
                    entry.curve = source->trim(entry.range[0], entry.range[1]);
                    // The trimmed curve may miss the contour's end points by rounding, or because
                    // they were moved when gaps were closed. Putting them back keeps the
                    // neighbours connected.
                    entry.curve.points[0] = first;
                    entry.curve.end() = last;
                }
            }
            list = entries;
        }

        std::size_t const n = list.size();
        // "Z" draws the final line by itself, so writing it as "L" as well would double it. A
        // contour of a single edge keeps that edge, or nothing would be drawn.
        bool const skipLast = contour.closed && n > 1 && list.back().curve.degree == 1;
        if (std::all_of(list.begin(), list.end(), [](Edge const& e) { return e.curve.degree == 1; })) {
            writeLines(result.emplace_back(), list, contour.closed, skipLast);
            continue;
        }
        // The subpath is written in place, each list reserved at its final
        // size, as moveTo, curveTo and close would build it: "M" at the
        // first start, one command for each edge drawn over the controls
        // after its start, and "Z" with the empty range at the end of a
        // closed contour.
        std::size_t const drawn = n - (skipLast ? 1 : 0);
        auto const controlsOf = [](Curve const& c) { return static_cast<std::size_t>(std::clamp(c.degree, 0, 3)); };
        std::size_t pointCount = 1;
        for (std::size_t i = 0; i < drawn; ++i) {
            pointCount += controlsOf(list[i].curve);
        }
        std::size_t const commandCount = 1 + drawn + (contour.closed ? 1 : 0);
        Subpath& s = result.emplace_back();
        s.points.reserve(pointCount);
        s.segments.reserve(commandCount);
        s.commands.reserve(commandCount);
        s.points.push_back(list.front().curve.start());
        s.segments.push_back(PointRange{0, 1});
        s.commands.push_back('M');
        std::uint32_t written = 1;
        auto const append = [&s, &written, &controlsOf](Curve const& c, char letter) {
            std::size_t const count = controlsOf(c);
            // One point at a time: a copy of one to three points is cheaper
            // inline than through memmove.
            for (std::size_t k = 1; k <= count; ++k) {
                s.points.push_back(c.points[k]);
            }
            // The previous end point serves as the start. After "M" a cubic gets {0, 4}, and a
            // line after it gets {3, 5}.
            std::uint32_t const start = written - 1;
            written += static_cast<std::uint32_t>(count);
            s.segments.push_back(PointRange{start, written});
            if (letter == 0) {
                letter = count == 1 ? 'L' : count == 2 ? 'Q' : 'C';
            }
            s.commands.push_back(letter);
        };
        char firstLetter = defaultLetter(list.front().curve);
        // Only a closed contour whose last edge is written out has a curve that can lead smoothly
        // into the first edge. An open start, or one reached through the closing line, takes the
        // plain letter.
        if (contour.closed && !skipLast) {
            firstLetter = letterFor(list.back(), list.front(), inputs);
        }
        append(list.front().curve, firstLetter);
        for (std::size_t i = 1; i < drawn; ++i) {
            append(list[i].curve, letterFor(list[i - 1], list[i], inputs));
        }
        if (contour.closed) {
            if (!skipLast) {
                // Makes the end equal to the start exactly, so "Z" adds no tiny line.
                s.points.back() = s.points.front();
            }
            s.segments.push_back(PointRange{written, written});
            s.commands.push_back('Z');
        }
    }
    return result;
}

std::vector<Contour> contoursOf(std::vector<Subpath> const& subpaths) {
    PathInput const input(subpaths);
    return resolve(input, 0, ResolveOptions{defaultRelativeTolerance, true, true}).first;
}

// Works on resolved contours, so subpaths that resolve skips, such as a lone "M" or one with a
// NaN, add nothing to the box.
Box bounds(std::vector<Subpath> const& subpaths) {
    Box result;
    for (Contour const& c : contoursOf(subpaths)) {
        result.unite(c.bounds());
    }
    return result;
}

} // namespace TarvoCore::Foundation::Path
