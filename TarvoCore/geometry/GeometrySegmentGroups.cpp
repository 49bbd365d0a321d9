/*
 * Splits a subpath into groups of matched and unmatched elements, passes the matched ones through
 * an editor and puts the results back together. A match result comes from a vertex predicate, or
 * from ranges given to makeMatchResult directly. reassembleSegmentGroups then copies each group
 * out as an open piece, collects the divisions in path order and joins them, across the closing
 * point as well when the source is closed. The two subpathEdit functions wrap this and store the
 * selection before the subpath is replaced, so that it can be restored on the result.
 */
#include "TarvoCore/geometry/GeometrySegmentGroups.hpp"

#include "TarvoCore/geometry/GeometrySubpathJoining.hpp"
#include "TarvoCore/geometry/GeometryTolerance.hpp"

#include <algorithm>
#include <utility>

namespace TarvoCore::Data::Detail {

namespace {

using Join = Enum::GeometrySubpathJoinAction;

// The range is half-open: rangeOf(2, 4) covers elements 2 and 3.
GeometrySegmentRange rangeOf(std::size_t first, std::size_t last) noexcept {
    return GeometrySegmentRange{GeometrySegmentIndex{first}, GeometrySegmentIndex{last}};
}

// The piece of one group: the copies of its ranges joined in order, open.
GeometrySubpath pieceOf(GeometrySubpath const& source, GeometrySegmentGroup const& group) {
    GeometrySubpath piece;
    for (GeometrySegmentRange const& r : group.ranges) {
        joinWith(piece, source.copyElementsAt(r), Join::Move);
    }
    reopenSubpath(piece);
    return piece;
}

} // namespace

std::optional<GeometryDrawingEnds> drawingEndsOf(GeometrySubpath const& s) noexcept {
    std::optional<GeometrySegmentIndex> const f = s.firstSegmentIndexIf(2);
    std::optional<GeometrySegmentIndex> const l = s.lastSegmentIndexIf(2);
    if (!f || !l) {
        return std::nullopt;
    }
    return GeometryDrawingEnds{f->value(), l->value()};
}

GeometrySegmentMatchResult matchSegmentGroupsIf(GeometrySubpath const& s,
                                                std::function<bool(GeometryVertexAttribute)> const& predicate,
                                                bool withUnmatched) {
    GeometrySegmentMatchResult empty;
    // The attributes must run parallel to the vertices, because segment bounds are used below to
    // index them.
    if (!predicate || !s.complete() || s.attributes.size() != s.vertices.size()) {
        return empty;
    }
    std::vector<GeometrySegmentRange> ranges;
    std::size_t const count = s.segmentCount();
    for (std::size_t k = 0; k < count; ++k) {
        if (!s.validSegment(k) || s.segments[k].size() == 0) {
            continue;
        }
        // An element matches through its first or last vertex; the handles between them are not
        // asked.
        bool const first = predicate(s.attributes[s.segments[k].begin]);
        bool const last = predicate(s.attributes[s.segments[k].end - 1]);
        if (!first && !last) {
            continue;
        }
        // Neighbouring elements share a range only if the vertex between them matches. For three
        // lines over A, B, C, D with A and C matching, the first line gives [0, 1), the second
        // matches only at its end and starts [1, 2), and the third extends that to [1, 3).
        if (first && !ranges.empty() && ranges.back().last.value() == k) {
            ranges.back().last = GeometrySegmentIndex{k + 1};
        } else {
            ranges.push_back(rangeOf(k, k + 1));
        }
    }
    std::vector<GeometrySegmentRange> unmatched;
    if (withUnmatched) {
        unmatched = invertSegmentRanges(s, ranges);
    }
    std::bitset<2> flags;
    flags[0] = predicate(s.attributes.front());
    flags[1] = predicate(s.attributes.back());
    return makeMatchResult(s, ranges, unmatched, flags);
}

// Returns the gaps between the ranges, which must be in ascending order. With six elements, [1, 3)
// and [4, 5) give [0, 1), [3, 4) and [5, 6).
std::vector<GeometrySegmentRange> invertSegmentRanges(GeometrySubpath const& s,
                                                      std::vector<GeometrySegmentRange> const& ranges) {
    std::vector<GeometrySegmentRange> result;
    std::size_t const count = s.segmentCount();
    std::size_t cursor = 0;
    for (GeometrySegmentRange const& r : ranges) {
        std::size_t const f = std::min(r.first.value(), count);
        if (cursor < f) {
            result.push_back(rangeOf(cursor, f));
        }
        // Taking the maximum keeps the cursor from moving back when ranges overlap.
        cursor = std::max(cursor, std::min(r.last.value(), count));
    }
    if (cursor < count) {
        result.push_back(rangeOf(cursor, count));
    }
    return result;
}

GeometrySegmentMatchResult makeMatchResult(GeometrySubpath const& s, std::vector<GeometrySegmentRange> const& matched,
                                           std::vector<GeometrySegmentRange> const& unmatched, std::bitset<2> flags) {
    GeometrySegmentMatchResult result;
    result.flags = flags;
    std::size_t const count = s.segmentCount();
    auto add = [&](GeometrySegmentRange const& r, bool isMatched) {
        std::size_t const f = r.first.value();
        std::size_t const l = std::min(r.last.value(), count);
        // Drops ranges that are empty after clamping and those that begin at a closing element, as
        // they hold nothing to edit.
        if (!(f < l) || s.commands[f] == 'Z') {
            return;
        }
        result.groups.push_back(GeometrySegmentGroup{isMatched, {rangeOf(f, l)}, {}});
    };
    for (GeometrySegmentRange const& r : matched) {
        add(r, true);
    }
    for (GeometrySegmentRange const& r : unmatched) {
        add(r, false);
    }
    // Matched and unmatched ranges were added in two batches; sorting by first element restores
    // path order, which the joining later relies on.
    std::stable_sort(result.groups.begin(), result.groups.end(),
                     [](GeometrySegmentGroup const& a, GeometrySegmentGroup const& b) {
                         return a.ranges.front().first < b.ranges.front().first;
                     });
    bool const loop = s.isLoop();
    // On a loop the first and last group can be one run cut by the start vertex. The first group's
    // ranges go behind the last's, so matched [0, 2), unmatched [2, 4), matched [4, 6) becomes
    // unmatched [2, 4) and matched {[4, 6), [0, 2)}. The erase comes after the insert because
    // `first` refers into the vector.
    if (loop && result.groups.size() >= 2 && result.groups.front().matched == result.groups.back().matched &&
        flags[0] == flags[1]) {
        GeometrySegmentGroup& last = result.groups.back();
        GeometrySegmentGroup const& first = result.groups.front();
        last.ranges.insert(last.ranges.end(), first.ranges.begin(), first.ranges.end());
        result.groups.erase(result.groups.begin());
    }
    std::optional<GeometryDrawingEnds> const drawing = drawingEndsOf(s);
    if (!drawing) {
        return result;
    }
    std::size_t const f = drawing->first;
    std::size_t const l = drawing->last;
    bool const closed = s.closed();
    for (GeometrySegmentGroup& g : result.groups) {
        if (!g.matched) {
            continue;
        }
        bool const reachesFirst = g.ranges.front().first.value() <= f;
        bool const reachesLast = g.ranges.back().contains(GeometrySegmentIndex{l});
        g.ends = GeometrySegmentGroupEnds{};
        if (!closed) {
            // Bit 1 marks a group that reaches a matching start of the open subpath, bit 2 a
            // matching end; a group covering everything with both ends matching gets 3. In a
            // closed subpath the flags are set only for a single range around the whole loop.
            g.ends.endFlags =
                static_cast<std::uint8_t>((reachesFirst && flags[0] ? 1u : 0u) | (reachesLast && flags[1] ? 2u : 0u));
        } else if (flags[0] && flags[1] && reachesFirst && reachesLast && loop && g.ranges.size() == 1) {
            g.ends.isWholeLoop = true;
            g.ends.endFlags = 3;
        }
    }
    return result;
}

std::vector<GeometrySubpath> reassembleSegmentGroups(GeometrySubpath const& source,
                                                     GeometrySegmentMatchResult const& match,
                                                     GeometrySegmentEditor const& editor) {
    GeometrySubpathDivisions divisions;
    for (GeometrySegmentGroup const& group : match.groups) {
        GeometrySubpath piece = pieceOf(source, group);
        if (group.matched) {
            // Without an editor the matched groups are left out, and the unmatched pieces around
            // them are joined.
            if (!editor) {
                continue;
            }
            GeometrySubpathDivisions edited = editor(std::move(piece), group.ends);
            for (GeometrySubpathDivision& d : edited) {
                divisions.push_back(std::move(d));
            }
        } else {
            divisions.push_back(GeometrySubpathDivision{true, std::move(piece)});
        }
    }
    bool const closed = source.closed();
    if (closed) {
        // Across a loop's closing vertex the pieces meet end to start; across
        // the gap of a closed subpath whose ends lie apart, the implicit
        // closing line becomes an explicit one so the outline keeps its shape.
        Join const wrap = source.isLoop() ? Join::Move : Join::Line;
        // Moves pieces at the front behind the last one until the front is a cut or one division
        // is left. Joining divisions A, B, C become CA, B and then BCA, which is closed below.
        // With A, a cut and B, the result is BA with the cut's flag, so it stays open.
        while (divisions.size() >= 2 && divisions.front().joinsPrevious) {
            joinWith(divisions.back().subpath, std::move(divisions.front().subpath), wrap);
            std::swap(divisions.front(), divisions.back());
            divisions.pop_back();
        }
        if (divisions.size() == 1 && divisions.front().joinsPrevious) {
            divisions.front().subpath.closeSubpath(std::nullopt);
        }
    }
    std::vector<GeometrySubpath> outputs;
    for (std::size_t i = 0; i < divisions.size(); ++i) {
        if (divisions[i].joinsPrevious && i > 0 && !outputs.empty()) {
            joinWith(outputs.back(), std::move(divisions[i].subpath), Join::Move);
        } else {
            outputs.push_back(std::move(divisions[i].subpath));
        }
    }
    // Runs after the joining, because an empty division from a removed group first has to serve as
    // the start of a new output.
    std::erase_if(outputs, [](GeometrySubpath const& s) { return !s.complete(); });
    if (closed && outputs.size() == 1) {
        // The wrap above can move the start of the outline, so a single closed result is turned
        // back to the source's first vertex if that still exists.
        if (GeometryPoint const* start = source.firstVertex()) {
            rotateToStartAt(outputs.front(), *start);
        }
    }
    return outputs;
}

// Keeps the last output only. When there is none, s keeps its elements, unlike in
// subpathEditMultipleWith, which empties it.
void subpathEditSingleWith(GeometrySubpath& s, GeometrySegmentMatchResult match, GeometrySegmentEditor const& editor) {
    GeometrySelectionState const selection =
        s.storeSelectionState(GeometryVertexRange{GeometryVertexIndex{0}, GeometryVertexIndex{s.vertices.size()}});
    std::vector<GeometrySubpath> outputs = reassembleSegmentGroups(s, match, editor);
    if (!outputs.empty()) {
        s = std::move(outputs.back());
    }
    s.restoreSelectionState(selection);
}

std::vector<GeometrySubpath> subpathEditMultipleWith(GeometrySubpath& s, GeometrySegmentMatchResult match,
                                                     GeometrySegmentEditor const& editor) {
    GeometrySelectionState const selection =
        s.storeSelectionState(GeometryVertexRange{GeometryVertexIndex{0}, GeometryVertexIndex{s.vertices.size()}});
    std::vector<GeometrySubpath> outputs = reassembleSegmentGroups(s, match, editor);
    if (outputs.empty()) {
        s = GeometrySubpath{};
        return outputs;
    }
    for (GeometrySubpath& o : outputs) {
        o.restoreSelectionState(selection);
    }
    // The last output stays in s, and the earlier ones are returned in order for the caller to
    // store.
    s = std::move(outputs.back());
    outputs.pop_back();
    return outputs;
}

void rotateToStartAt(GeometrySubpath& s, GeometryPoint const& q) {
    if (!s.isLoop()) {
        return;
    }
    std::size_t const count = s.segmentCount();
    std::optional<std::size_t> found;
    for (std::size_t k = 0; k < count; ++k) {
        if (s.validSegment(k) && s.segments[k].size() >= 2 &&
            geometryPointsCoincide(s.vertices[s.segments[k].begin], q)) {
            found = k;
            break;
        }
    }
    if (!found) {
        return;
    }
    std::size_t const i = *found;
    std::size_t const m = s.commands[0] == 'M' ? 1 : 0;
    std::size_t j = count;
    while (j > 0 && s.commands[j - 1] == 'Z') {
        --j;
    }
    // Nothing is done when the outline already starts at q, or when the element found lies in the
    // closing part.
    if (!(m < i && i < j)) {
        return;
    }
    // For M, L1, L2, L3, Z with q at the start of L2, i is 2 and j is 4, so the order becomes L2,
    // L3, L1. The closing element is left out of both copies, which is why the result is closed
    // again.
    GeometrySubpath rotated = s.copyElementsAt(rangeOf(i, j));
    joinWith(rotated, s.copyElementsAt(rangeOf(0, i)), Join::Move);
    rotated.closeSubpath(std::nullopt);
    s = std::move(rotated);
}

} // namespace TarvoCore::Data::Detail
