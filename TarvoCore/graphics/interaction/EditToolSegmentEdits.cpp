/*
 * Edits the segments and vertices of a geometry path in place: deletes, subdivides, aligns and
 * splits them, and keeps the list of open ends that a join works through. The geometry itself is
 * computed by the Data and Utility functions; the code here picks the segment, carries the vertex
 * selection across the change and files the resulting pieces. Subdividing and splitting renumber
 * points, so both store the selection of the segment first and restore it over the new points. A
 * piece that comes off a subpath goes to the end of path.subpaths, so cutting one subpath does not
 * shift the indexes of the others.
 */
#include "TarvoCore/graphics/interaction/EditToolSegmentEdits.hpp"

#include "TarvoCore/geometry/BezierSpanUtilities.hpp"
#include "TarvoCore/geometry/GeometrySegmentDeletion.hpp"
#include "TarvoCore/geometry/GeometrySegmentGroups.hpp"
#include "TarvoCore/geometry/GeometrySegmentSubdivision.hpp"
#include "TarvoCore/math/BezierSpan.hpp"

#include <cmath>
#include <iterator>
#include <utility>

namespace TarvoCore::Graphics::Interaction::Support::SegmentEdits {

namespace {

using Data::GeometryPoint;
using Data::GeometrySegmentIndex;
using Data::GeometrySubpath;
using Data::GeometryVertexIndex;
using Halves = std::pair<std::vector<GeometryPoint>, std::vector<GeometryPoint>>;

// The two halves of a line, quadratic or cubic at t; empty for other spans.
[[nodiscard]] Halves halvesOf(Data::GeometryPoints span, double t) {
    // The degree is a template argument, so the point count known only at run time is mapped to it
    // here: n points make a span of degree n - 1. Callers take empty halves as the sign to leave
    // the segment alone.
    switch (span.size()) {
    case 2:
        return Data::Detail::bezierSpanSplit<1>(span, t);
    case 3:
        return Data::Detail::bezierSpanSplit<2>(span, t);
    case 4:
        return Data::Detail::bezierSpanSplit<3>(span, t);
    default:
        return {};
    }
}

// The points of segment k, as the selection is stored over them.
[[nodiscard]] Data::GeometryVertexRange pointRangeOf(const GeometrySubpath& subpath, GeometrySegmentIndex k) noexcept {
    // An index that names no segment yields the default range, which alignSegmentAt tests with
    // empty(). For a valid one the end is exclusive: the last point of the segment lies at last -
    // 1.
    if (!subpath.validSegment(k.value())) {
        return {};
    }
    const Data::GeometrySegment segment = subpath.segments[k.value()];
    return {GeometryVertexIndex{segment.begin}, GeometryVertexIndex{segment.end}};
}

// Whether a closed subpath's last point repeats its first (within 2^-8).
[[nodiscard]] bool isRepeatedLoop(const GeometrySubpath& subpath) noexcept {
    if (!subpath.closed() || subpath.vertices.empty()) {
        return false;
    }
    const GeometryPoint& a = subpath.vertices.front();
    const GeometryPoint& b = subpath.vertices.back();
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double d2 = dx * dx + dy * dy;
    // Compares squared distances, so 2^-16 stands for a distance of 2^-8, about 0.0039. Points
    // 0.003 apart (9.0e-6 against 1.53e-5) count as the same, points 0.004 apart (1.6e-5) do not.
    // The 2^-50 term only adds a tiny relative allowance.
    return std::ldexp(1.0, -16) + d2 * std::ldexp(1.0, -50) > d2;
}

// An action outside 0 to 3 gives an empty handler, which lets deleteSelectedVertices refuse it
// before it touches the path.
[[nodiscard]] Data::Detail::GeometrySegmentEditor deleteHandlerOf(std::uint32_t action) {
    switch (action) {
    case 0:
        return &Data::Detail::deleteAndRemove;
    case 1:
        return &Data::Detail::deleteAndFlatten;
    case 2:
        return &Data::Detail::deleteAndMerge;
    case 3:
        return &Data::Detail::deleteAndRefit;
    default:
        return {};
    }
}

// Appends the curve (its points from its start) to the subpath; an emptied
// subpath is begun at the curve's start first, so the curve is kept whole.
void appendCurve(GeometrySubpath& subpath, char letter, const std::vector<GeometryPoint>& curve) {
    if (curve.empty()) {
        return;
    }
    if (!subpath.complete()) {
        (void)subpath.beginElement('M', Data::GeometryPoints(curve).first(1));
    }
    (void)subpath.appendElement(letter, Data::GeometryPoints(curve).subspan(1));
}

// Cuts subpath s at parameter t of segment k.
void cutSegmentAt(Data::GeometryPath& path, std::size_t s, GeometrySegmentIndex k, double t) {
    // This reference dies when path.subpaths grows, so the push_back below has to stay the last
    // step of its branch.
    GeometrySubpath& subpath = path.subpaths[s];
    subpath.fillEndLine(Enum::GeometrySubpathJoinAction::Line);
    // The halves are vectors of their own, so they outlive the removal of the segment they were
    // computed from.
    const auto [first, second] = halvesOf(subpath.segmentSpanAt(k), t);
    if (first.empty() || second.empty()) {
        return;
    }
    const Data::GeometrySelectionState selection = subpath.storeSelectionState(pointRangeOf(subpath, k));
    const char letter = k.value() < subpath.commands.size() ? subpath.commands[k.value()] : '\0';
    // Read before the delete, because removing a segment opens a closed subpath and the two cases
    // could no longer be told apart.
    const bool wasClosed = subpath.closed();
    std::optional<GeometrySubpath> rest = Data::deleteAt(subpath, k, Enum::GeometrySegmentDeleteAction::Remove);
    if (!rest && !wasClosed) {
        // The last segment of an open subpath: nothing follows the cut, so
        // the second half makes the second piece on its own.
        rest.emplace();
        (void)rest->beginElement('M', Data::GeometryPoints(second).first(1));
        (void)rest->appendElement(letter, Data::GeometryPoints(second).subspan(1));
    } else if (rest) {
        rest->prependElement(letter, second);
    }
    // Two pieces: with segments 0, 1, 2 cut at 1, the subpath keeps 0 plus the first half, and the
    // rest holds the second half plus 2. Both get the stored selection, as each holds a part of
    // the cut segment.
    if (rest) {
        appendCurve(subpath, letter, first);
        subpath.restoreSelectionState(selection);
        rest->restoreSelectionState(selection);
        path.subpaths.push_back(std::move(*rest));
        return;
    }
    // A closed subpath opened where the segment was: it now runs from the
    // segment's end round to its start, and the halves close the gap.
    subpath.prependElement(letter, second);
    // For a closed A, B, C cut at M between A and B, the result is the single open run M, B, C, A,
    // M. No subpath is added.
    appendCurve(subpath, letter, first);
    subpath.restoreSelectionState(selection);
}

} // namespace

// Returns false only for an unknown action; true does not mean that a vertex was selected.
bool deleteSelectedVertices(Data::GeometryPath& path, Enum::GeometryVertexDeleteAction action) {
    const Data::Detail::GeometrySegmentEditor handler = deleteHandlerOf(static_cast<std::uint32_t>(action));
    if (!handler) {
        return false;
    }
    // New subpaths are gathered aside, since appending to path.subpaths inside the loop would
    // invalidate the iteration over it.
    std::vector<GeometrySubpath> split;
    for (GeometrySubpath& subpath : path.subpaths) {
        subpath.fillEndLine(Enum::GeometrySubpathJoinAction::Line);
        Data::Detail::GeometrySegmentMatchResult match =
            Data::Detail::matchSegmentGroupsIf(subpath, &Support::Detail::isSelectedVertex, true);
        // At a selected end of an open subpath the group there goes with
        // its vertex (a loop has no ends).
        if (!isRepeatedLoop(subpath) && match.groups.size() >= 2) {
            // With three groups and both flags set, only the middle group reaches the handler. A
            // lone group is kept whatever the flags say.
            if (match.flags[0]) {
                match.groups.erase(match.groups.begin());
            }
            if (match.flags[1] && !match.groups.empty()) {
                match.groups.pop_back();
            }
        }
        std::vector<GeometrySubpath> others = Data::Detail::subpathEditMultiple(subpath, std::move(match), handler);
        std::move(others.begin(), others.end(), std::back_inserter(split));
    }
    std::move(split.begin(), split.end(), std::back_inserter(path.subpaths));
    (void)Data::tidy(path, Data::GeometryTidyOptions{false, false, false, true});
    return true;
}

void subdivideSegmentAt(GeometrySubpath& subpath, GeometrySegmentIndex k, Enum::GeometrySegmentSubdivideAction action) {
    const Data::GeometrySelectionState selection = subpath.storeSelectionState(pointRangeOf(subpath, k));
    const std::size_t pieces = Data::Detail::subdivideAt(subpath, k, action);
    // With k = 2 and 3 pieces, last is 4, and the selection is restored from the start of segment
    // 2 to the end of segment 4. For 0 pieces this value is meaningless, so the test below checks
    // pieces before it uses last.
    const std::size_t last = k.value() + pieces - 1;
    if (pieces == 0 || !subpath.validSegment(k.value()) || !subpath.validSegment(last)) {
        return;
    }
    const Data::GeometryVertexRange from = pointRangeOf(subpath, k);
    const Data::GeometryVertexRange to = pointRangeOf(subpath, GeometrySegmentIndex{last});
    subpath.restoreSelectionState({from.first, to.last}, selection);
}

// Moves only the first and last point of the segment; control points between them stay. For ends
// (0, 0) and (4, 2.6), action 0 puts both at (2, 1.3), 1 sets both x to 2, 2 sets both y to 1.3,
// and 3 rounds each end by itself to (0, 0) and (4, 3).
void alignSegmentAt(GeometrySubpath& subpath, GeometrySegmentIndex k, Enum::GeometrySegmentAlignAction action) {
    const std::uint32_t value = static_cast<std::uint32_t>(action);
    const Data::GeometryVertexRange range = pointRangeOf(subpath, k);
    if (range.empty() || value > 3) {
        return;
    }
    GeometryPoint& a = subpath.vertices[range.first.value()];
    GeometryPoint& b = subpath.vertices[range.last.value() - 1];
    switch (value) {
    case 0: {
        // Computed in full before either end is written, since a and b refer to the stored
        // vertices.
        const GeometryPoint middle{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
        a = middle;
        b = middle;
        break;
    }
    case 1:
        a[0] = b[0] = (a[0] + b[0]) / 2;
        break;
    case 2:
        a[1] = b[1] = (a[1] + b[1]) / 2;
        break;
    default:
        a = GeometryPoint{std::round(a[0]), std::round(a[1])};
        b = GeometryPoint{std::round(b[0]), std::round(b[1])};
        break;
    }
}

void deleteSegmentAt(Data::GeometryPath& path, std::size_t s, GeometrySegmentIndex k,
                     Enum::GeometrySegmentDeleteAction action) {
    std::optional<GeometrySubpath> rest = Data::deleteAt(path.subpaths[s], k, action);
    if (rest) {
        path.subpaths.push_back(std::move(*rest));
    }
}

// The parameter of the point on the span nearest to the given point, in the form splitSegmentAt
// takes as t. The 0 for an unsupported span looks the same as a nearest point at the span's start.
double splitParameterAt(Data::GeometryPoints span, const GeometryPoint& point) {
    if (span.size() < 2 || span.size() > 4) {
        return 0.0;
    }
    return Utility::bezierSpanDistance(span, point, Foundation::Math::Bezier::ConvergenceOptions{24, 64}).parameter;
}

void splitSegmentAt(Data::GeometryPath& path, std::size_t s, GeometrySegmentIndex k, double t,
                    Enum::GeometrySegmentSplitAction action) {
    switch (static_cast<std::uint32_t>(action)) {
    // Keeps one subpath and puts two segments in the place of one, while action 1 parts the
    // subpath at t. Other values change nothing.
    case 0: {
        GeometrySubpath& subpath = path.subpaths[s];
        auto [first, second] = halvesOf(subpath.segmentSpanAt(k), t);
        if (first.empty() || second.empty()) {
            return;
        }
        const Data::GeometrySelectionState selection = subpath.storeSelectionState(pointRangeOf(subpath, k));
        Data::Detail::replaceWithSubcurves(subpath, k, {std::move(first), std::move(second)});
        subpath.restoreSelectionState(selection);
        return;
    }
    case 1:
        cutSegmentAt(path, s, k, t);
        return;
    default:
        return;
    }
}

// Squared distances order the same way as distances, so no root is needed. On a tie the earlier
// endpoint wins. An empty list also gives 0, so check for that before indexing with the result.
std::size_t nearestEndpointTo(const std::vector<JoinableEndpoint>& endpoints, const GeometryPoint& point) noexcept {
    std::size_t best = 0;
    double bestDistance = 0.0;
    for (std::size_t i = 0; i < endpoints.size(); ++i) {
        const double d = Support::Detail::squaredDistance(endpoints[i].position, point);
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Renames the entries after the subpath of n has been joined onto that of e: what is left of e
// becomes the start of the joined subpath, what is left of n its end. Pass copies of e and n, not
// references into the list, because the second loop rewrites locators while it still compares with
// n.
void followJoin(std::vector<JoinableEndpoint>& endpoints, const JoinableEndpoint& e, const JoinableEndpoint& n) {
    // Has to run before the loop below; afterwards the entries taken over from n would carry e's
    // locator too and be turned into starts.
    for (JoinableEndpoint& entry : endpoints) {
        if (entry.locator == e.locator) {
            entry.atEnd = false;
        }
    }
    for (JoinableEndpoint& entry : endpoints) {
        if (entry.locator == n.locator) {
            entry.locator = e.locator;
            entry.atEnd = true;
        }
    }
}

// Lists the ends in subpath order, start before end, so one subpath can appear twice. With the end
// of subpath 0 and both ends of subpath 1 selected, the result is 0 end, 1 start, 1 end.
std::vector<JoinableEndpoint> joinableEndpointsOf(const IndexPath& key, const Data::GeometryPath& path) {
    std::vector<JoinableEndpoint> found;
    for (std::size_t s = 0; s < path.subpaths.size(); ++s) {
        const GeometrySubpath& subpath = path.subpaths[s];
        if (!subpath.complete() || subpath.closed()) {
            continue;
        }
        const BezierEditorSubpathLocator locator{key, Data::GeometrySubpathLocator{s}};
        if (Support::Detail::isSelectedEndpoint(subpath.attributes.front())) {
            found.push_back({locator, false, subpath.vertices.front()});
        }
        if (Support::Detail::isSelectedEndpoint(subpath.attributes.back())) {
            found.push_back({locator, true, subpath.vertices.back()});
        }
    }
    return found;
}

} // namespace TarvoCore::Graphics::Interaction::Support::SegmentEdits
