/*
 * Builds the geometry and layer values behind the edit tool's vertex commands. To duplicate, it
 * turns each matched segment group into a run, chains the runs into one subpath, and moves the
 * selection from the source to that copy. The other helpers turn a matrix into a layer transform,
 * supply plain compositing, and carry a selection across a segment edit. They share no state: what
 * they change is the subpath passed in.
 */
#include "TarvoCore/graphics/interaction/EditToolVertexCommands.hpp"

#include "TarvoCore/geometry/GeometrySubpathJoining.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <numbers>
#include <utility>

namespace TarvoCore::Graphics::Interaction::Support::VertexCommands {

namespace {

using Join = Enum::GeometrySubpathJoinAction;

// The run of one matched group: from its first selected vertex along its
// segments to its last selected vertex, opened by a straight segment of zero
// length (which a join turns into the straight segment from the run
// before); nothing when the group holds no drawn segment to run along.
[[nodiscard]] Data::Detail::GeometrySubpathDivision runOf(const Data::GeometrySubpath& source,
                                                          const Data::Detail::GeometrySegmentGroup& group) {
    Data::GeometrySubpath stretch;
    for (const Data::GeometrySegmentRange& range : group.ranges) {
        // A group can hold several ranges. They are gathered into one stretch, so the indices
        // below count within the stretch and not within the source.
        Data::joinWith(stretch, source.copyElementsAt(range), Join::Move);
    }
    // The run is built open even from a closed stretch; whether the copy closes is decided by the
    // caller once the runs are merged.
    if (stretch.closed()) {
        Data::Detail::reopenSubpath(stretch);
    }
    const std::optional<Data::GeometrySegmentIndex> first = stretch.firstSegmentIndexIf(2);
    const std::optional<Data::GeometrySegmentIndex> last = stretch.lastSegmentIndexIf(2);
    const bool fromStart = group.ends.firstPicked();
    const bool toEnd = group.ends.lastPicked();
    // A single segment with neither end picked has no selected vertex. Without this test the code
    // below would still emit its end point as a lone vertex.
    if (!first || !last || (*first == *last && !fromStart && !toEnd)) {
        return {};
    }
    const Data::GeometryPoints opening = stretch.segmentSpanAt(*first);
    if (opening.empty()) {
        return {};
    }
    const Data::GeometryPoint start = fromStart ? opening.front() : opening.back();
    Data::GeometrySubpath run;
    const Data::GeometryPoint at[1] = {start};
    (void)run.beginElement('M', at);
    (void)run.appendElement('L', at);
    // An unpicked first vertex drops the first segment, and an unpicked last vertex drops the
    // last. With drawn segments 1 to 3 and only the far end picked, the run starts at the end of
    // segment 1 and takes 2 and 3. With segments 1 and 2 and neither end picked, begin and end are
    // both 2, leaving just the vertex they share.
    const std::size_t begin = first->value() + (fromStart ? 0 : 1);
    const std::size_t end = last->value() + (toEnd ? 1 : 0);
    for (std::size_t k = begin; k < end; ++k) {
        const char letter = stretch.commands[k];
        const Data::GeometryPoints points = stretch.segmentSpanAt(Data::GeometrySegmentIndex{k});
        // Moves and closes are skipped so that the run stays one open piece. For the rest, the
        // first point of the span is where the run already stands, so only the points after it are
        // appended.
        if (letter == 'M' || letter == 'Z' || points.size() < 2) {
            continue;
        }
        (void)run.appendElement(letter, points.subspan(1));
    }
    return {true, std::move(run)};
}

} // namespace

std::optional<Data::GeometrySubpath> duplicateSelectedVertices(Data::GeometrySubpath& source) {
    source.fillEndLine(Join::Line);
    Data::Detail::GeometrySegmentMatchResult match = Data::Detail::matchSegmentGroupsIf(source, &Support::Detail::isSelectedVertex, false);
    bool wholeLoop = false;
    Data::Detail::GeometrySubpathDivisions pieces;
    for (const Data::Detail::GeometrySegmentGroup& group : match.groups) {
        if (!group.matched) {
            continue;
        }
        wholeLoop = wholeLoop || group.ends.isWholeLoop;
        pieces.push_back(runOf(source, group));
    }
    // Groups that gave no run are pushed too, so this asks whether any group matched, not whether
    // anything was drawn.
    if (pieces.empty()) {
        return std::nullopt;
    }

    // The pieces combine as the divisions of a segment-group edit do: across
    // a closed subpath's closing vertex the first run continues the last.
    const bool closed = source.closed();
    if (closed) {
        // Each pass appends the front piece to the back one, swaps the result to the front and
        // pops the emptied piece. Flagged pieces A, B, C become CA, B and then BCA, which keeps
        // their order around the loop. The size test keeps front and back distinct objects.
        while (pieces.size() >= 2 && pieces.front().joinsPrevious) {
            Data::joinWith(pieces.back().subpath, std::move(pieces.front().subpath), Join::Move);
            std::swap(pieces.front(), pieces.back());
            pieces.pop_back();
        }
        // A lone piece that continues its predecessor continues itself, so it is closed into a
        // ring.
        if (pieces.size() == 1 && pieces.front().joinsPrevious) {
            pieces.front().subpath.closeSubpath(std::nullopt);
        }
    }
    std::vector<Data::GeometrySubpath> outputs;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The first piece has nothing before it and opens an output even when it is flagged.
        if (pieces[i].joinsPrevious && i > 0 && !outputs.empty()) {
            Data::joinWith(outputs.back(), std::move(pieces[i].subpath), Join::Move);
        } else {
            outputs.push_back(std::move(pieces[i].subpath));
        }
    }
    std::erase_if(outputs, [](const Data::GeometrySubpath& subpath) { return !subpath.complete(); });
    if (outputs.empty()) {
        return std::nullopt;
    }
    // Merging may have left another run in front, as in BCA above, so the ring is turned to begin
    // at the source's own opening point before it may be reopened below.
    if (closed && outputs.size() == 1) {
        if (const std::optional<Data::GeometrySegmentIndex> opening = source.firstSegmentIndexIf(1)) {
            const Data::GeometryPoints points = source.segmentSpanAt(*opening);
            if (!points.empty()) {
                Data::Detail::rotateToStartAt(outputs.front(), points.front());
            }
        }
    }

    Data::GeometrySubpath copy = std::move(outputs.back());
    if (!wholeLoop) {
        Data::Detail::reopenSubpath(copy);
    }
    copy.selectAll();
    (void)Data::tidy(copy, Data::GeometryTidyOptions{false, true, false, false});
    // The source loses its selection only here, after both early returns, when a copy is certain
    // to exist.
    source.deselectAll();
    return copy;
}

Data::LayerTransform layerTransformOf(const Foundation::Math::Matrix::matrix<double, 4, 4>& box) {
    using Data::makeExpression;
    // Half pi gives 0.5 after the division by pi, then 90.
    const auto degrees = [](double radians) { return radians * (1.0 / std::numbers::pi) * 180.0; };
    const Foundation::Math::Matrix::CenterTransform<double> parts = Foundation::Math::Matrix::decomposeCenterTransform(box);
    Data::LayerTransform transform;
    transform.scale = Data::TransformScale{.x = makeExpression(parts.scale[0]),
                                           .y = makeExpression(parts.scale[1]),
                                           .z = makeExpression(parts.scale[2])};
    // The six shears are angles like the rotation and need converting; scale, axis and translation
    // go through unchanged.
    transform.centerShear = Data::TransformCenterShear{.xy = makeExpression(degrees(parts.shear[0])),
                                                       .yx = makeExpression(degrees(parts.shear[1])),
                                                       .xz = makeExpression(degrees(parts.shear[2])),
                                                       .zx = makeExpression(degrees(parts.shear[3])),
                                                       .yz = makeExpression(degrees(parts.shear[4])),
                                                       .zy = makeExpression(degrees(parts.shear[5]))};
    transform.centerRotate = Data::TransformCenterRotate{.x = makeExpression(parts.rotate.axis[0]),
                                                         .y = makeExpression(parts.rotate.axis[1]),
                                                         .z = makeExpression(parts.rotate.axis[2]),
                                                         .angle = makeExpression(degrees(parts.rotate.angle))};
    transform.translate = Data::TransformTranslate{.x = makeExpression(parts.translate[0]),
                                                   .y = makeExpression(parts.translate[1]),
                                                   .z = makeExpression(parts.translate[2])};
    return transform;
}

Data::LayerCompositing defaultCompositing() {
    Data::LayerCompositing compositing;
    compositing.alpha = Enum::AlphaCompositing::AboveOver;
    compositing.color = Enum::ColorCompositing::Default;
    compositing.legacy = false;
    compositing.opacity = Data::makeExpression(1.0);
    compositing.sharpness = Data::makeExpression(0.0);
    return compositing;
}

void editKeepingSelection(Data::GeometrySubpath& subpath, Data::Detail::GeometrySegmentMatchResult&& match,
                          const Data::Detail::GeometrySegmentEditor& editor) {
    // Taken before the edit, since the assignment below replaces the whole subpath. The range ends
    // one past the last vertex: five vertices give 0 to 5.
    const Data::GeometrySelectionState selection =
        subpath.storeSelectionState({Data::GeometryVertexIndex{0}, Data::GeometryVertexIndex{subpath.vertices.size()}});
    std::vector<Data::GeometrySubpath> outputs = Data::Detail::subpathEditAt(subpath, std::move(match), editor);
    if (!outputs.empty()) {
        subpath = std::move(outputs.back());
    }
    subpath.restoreSelectionState(selection);
}

} // namespace TarvoCore::Graphics::Interaction::Support::VertexCommands
