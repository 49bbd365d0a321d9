// Editing a subpath by groups of segments around picked vertices: matching
// cuts the subpath into groups of consecutive elements linked by picked
// vertices, an editor turns each matched group (as a small subpath of its
// own, a "piece") into divisions, and reassembly joins the divisions and the
// unmatched stretches back into one or more subpaths.
//
//   using namespace TarvoCore::Data;
//   auto match = Detail::matchSegmentGroupsIf(s, [](GeometryVertexAttribute a) { return a.isSelected(); }, true);
//   Detail::subpathEditSingle(s, std::move(match), &Detail::deleteAndFlatten);
//   std::vector<GeometrySubpath> extra = Detail::subpathEditMultiple(s, std::move(match2), &Detail::splitAndCut);
//
// A division that continues the piece before it (`joinsPrevious`) is joined
// onto it; any other starts a new subpath. On a closed loop the group that
// runs over the closing vertex is one group whose ranges follow the loop,
// the divisions wrap around, and a loop that stays whole is closed again and
// started where it started before. When a closed subpath's ends lie apart,
// the pieces wrap around through an explicit closing line (its implicit
// closing line made explicit), so the outline keeps its shape. The selection is remembered by position
// and restored on the results (subpathEditSingle, subpathEditMultiple).
//
// Failure contract: nothing throws except for exhausted memory or an editor
// that throws. Ranges out of range are clipped; an edit whose outputs are all
// empty leaves the subpath unchanged (subpathEditSingle) or empties it
// (subpathEditMultiple).
#pragma once

#include "TarvoCore/geometry/GeometryIndex.hpp"
#include "TarvoCore/geometry/GeometrySubpath.hpp"

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace TarvoCore::Data::Detail {

// Where a matched group meets the ends of its subpath.
struct GeometrySegmentGroupEnds {
    bool isWholeLoop = false; // the group is the whole closed loop
    // Bit 0: the group reaches the subpath's first vertex and it was picked;
    // bit 1: the same for the last vertex.
    std::uint8_t endFlags = 0;

    [[nodiscard]] bool firstPicked() const noexcept { return (endFlags & 1u) != 0; }
    [[nodiscard]] bool lastPicked() const noexcept { return (endFlags & 2u) != 0; }

    [[nodiscard]] friend bool operator==(GeometrySegmentGroupEnds const&, GeometrySegmentGroupEnds const&) = default;
};

struct GeometrySegmentGroup {
    bool matched = false;
    // Segment ranges in the order their pieces are joined.
    std::vector<GeometrySegmentRange> ranges;
    GeometrySegmentGroupEnds ends; // meaningful for matched groups

    [[nodiscard]] friend bool operator==(GeometrySegmentGroup const&, GeometrySegmentGroup const&) = default;
};

struct GeometrySegmentMatchResult {
    std::vector<GeometrySegmentGroup> groups; // in subpath order
    std::bitset<2> flags;                     // bit 0: first vertex picked; bit 1: last vertex picked
};

struct GeometrySubpathDivision {
    bool joinsPrevious = false; // the piece continues the piece before it
    GeometrySubpath subpath;
};

using GeometrySubpathDivisions = std::vector<GeometrySubpathDivision>;
// The editor of one matched group: its piece and ends in, divisions out.
using GeometrySegmentEditor =
    std::function<GeometrySubpathDivisions(GeometrySubpath&&, GeometrySegmentGroupEnds const&)>;

// The groups around the vertices the predicate accepts (with the stretches
// between them as unmatched groups when `withUnmatched`).
[[nodiscard]] GeometrySegmentMatchResult
matchSegmentGroupsIf(GeometrySubpath const& subpath, std::function<bool(GeometryVertexAttribute)> const& predicate,
                     bool withUnmatched);

// The ranges between and around sorted, non-overlapping ranges, within
// [0, number of elements).
[[nodiscard]] std::vector<GeometrySegmentRange> invertSegmentRanges(GeometrySubpath const& subpath,
                                                                    std::vector<GeometrySegmentRange> const& ranges);

// Groups built from the ranges, sorted, wrapped over a loop's closing vertex
// and with their ends set; `flags` as in the match result.
[[nodiscard]] GeometrySegmentMatchResult makeMatchResult(GeometrySubpath const& subpath,
                                                         std::vector<GeometrySegmentRange> const& matched,
                                                         std::vector<GeometrySegmentRange> const& unmatched,
                                                         std::bitset<2> flags);

// The reassembled outputs of an edit (the three edit operations below share it).
[[nodiscard]] std::vector<GeometrySubpath> reassembleSegmentGroups(GeometrySubpath const& subpath,
                                                                   GeometrySegmentMatchResult const& match,
                                                                   GeometrySegmentEditor const& editor);

// Replaces the subpath with the last output, restoring the selection; with
// no output the subpath stays as it was (selection restored).
void subpathEditSingleWith(GeometrySubpath& subpath, GeometrySegmentMatchResult match,
                           GeometrySegmentEditor const& editor);

// Replaces the subpath with the last output and returns the others, the
// selection restored on each; with no output the subpath is emptied.
[[nodiscard]] std::vector<GeometrySubpath> subpathEditMultipleWith(GeometrySubpath& subpath,
                                                                   GeometrySegmentMatchResult match,
                                                                   GeometrySegmentEditor const& editor);

template <typename Editor>
void subpathEditSingle(GeometrySubpath& subpath, GeometrySegmentMatchResult&& match, Editor&& editor) {
    subpathEditSingleWith(subpath, std::move(match), GeometrySegmentEditor(std::forward<Editor>(editor)));
}

template <typename Editor>
[[nodiscard]] std::vector<GeometrySubpath> subpathEditMultiple(GeometrySubpath& subpath,
                                                               GeometrySegmentMatchResult&& match, Editor&& editor) {
    return subpathEditMultipleWith(subpath, std::move(match), GeometrySegmentEditor(std::forward<Editor>(editor)));
}

// All outputs; the source is not changed and no selection is restored.
template <typename Editor>
[[nodiscard]] std::vector<GeometrySubpath> subpathEditAt(GeometrySubpath const& subpath,
                                                         GeometrySegmentMatchResult&& match, Editor&& editor) {
    return reassembleSegmentGroups(subpath, match, GeometrySegmentEditor(std::forward<Editor>(editor)));
}

// Makes a closed loop (ends coinciding) start at the vertex on `point`; no
// such vertex, or a subpath that is not a loop, changes nothing. The result
// has fresh attributes.
void rotateToStartAt(GeometrySubpath& subpath, GeometryPoint const& point);

// The first and the last element of the subpath with at least two points
// (its first and last drawing element), when there are any.
struct GeometryDrawingEnds {
    std::size_t first = 0;
    std::size_t last = 0;
};
[[nodiscard]] std::optional<GeometryDrawingEnds> drawingEndsOf(GeometrySubpath const& subpath) noexcept;

} // namespace TarvoCore::Data::Detail
