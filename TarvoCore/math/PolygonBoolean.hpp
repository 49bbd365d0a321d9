// Private to the boolean operations: the boundary of the combined area as
// closed contours, traced either from the arrangement's faces or, for plain
// polygons in general position, by a dedicated sweep that gives exactly the
// contours the arrangement would give.
//
//   std::optional<Detail::Traced> t = Detail::tracePolygons(contours, rules, modes, tolerance);
//   if (!t) t = Detail::traceArrangement(contours, rules, modes, tolerance, box);
//
// Plain polygons in general position: every operand contour is closed and
// made of lines (and of curves whose monotone pieces meet nothing but their
// neighbours, as chords of those pieces), each longer than 12 tolerances but where nothing but
// its neighbours comes within 16 tolerances of it (a line up to 4 across
// then joins its ends, as in the arrangement); lines cross at more
// than a thousandth of a radian; every crossing lies farther than 2.5
// tolerances from every line not through it (a crossing that joins nothing
// may come nearer a line no cluster bent: within 2 of the line's edge, as
// the arrangement's edge pass tests it, it splits the line there, and the
// pieces become edges of both owners with the crossing's lines), and so
// does every vertex, but for crossings and vertices within 4 tolerances of
// each other along a line (which join into one node, as in the
// arrangement) and a vertex
// within 2 of another line's edge (which splits that edge, as in the
// arrangement), where nothing else comes near. Two vertices near each
// other whose lines cross clearly between them join that crossing's node;
// two lines side by side, each end within 2 tolerances (and beyond 1) of
// the other line, split each other there and share the edge between (two
// edges, where a third line crosses both between their ends at one node);
// where such lines overlap by less than 4 tolerances between their end
// vertices, the two vertices join one node, as the arrangement's first
// pass joins them. Neighbours where one line, more than 4 tolerances
// across, folds back along the other so that its far end comes within 2.5
// tolerances of it (clearly within or clearly beyond the tolerance) split
// that line there where the arrangement does, and the two edges between
// the fold's vertices, which cancel, are left out.
// Anything else (touching vertices, collinear overlaps within the
// intersection's reach, distances at a threshold, non-finite input, any
// doubt of rounding) is declined, so that the arrangement decides it.
#pragma once

#include "TarvoCore/math/Arrangement.hpp"
#include "TarvoCore/math/Boolean.hpp"

#include <optional>
#include <span>
#include <vector>

namespace TarvoCore::Foundation::Path::Boolean::Detail {

// How a layer folds into the result r of the layers before it.
[[nodiscard]] constexpr bool combine(bool r, bool f, Mode mode) noexcept {
    switch (mode) {
    case Mode::Unite:
        return r || f;
    case Mode::Intersect:
        return r && f;
    case Mode::Subtract:
        return r && !f;
    case Mode::Exclude:
        return r != f;
    }
    return r;
}

// The traced boundary, in the order and with the start points of
// Arrangement::chain, before normalisation. Of the statistics, the
// boolean operations read the crossing, overlap and limit counts; the
// polygon path fills only those.
struct Traced {
    std::vector<Contour> contours;
    Arrangement::ArrangementStats stats;
};

// The boundary between the covered faces of the operands' arrangement and
// the rest. `fillRules` and `modes` hold one entry per operand (the first
// mode is ignored); `box` is the extent of all contours.
[[nodiscard]] Traced traceArrangement(std::span<std::vector<Contour> const> contours,
                                      std::span<FillRule const> fillRules, std::span<Mode const> modes,
                                      double tolerance, Box const& box);

// The same boundary for plain polygons in general position, bit for bit;
// empty when the operands are not such polygons (see above).
[[nodiscard]] std::optional<Traced> tracePolygons(std::span<std::vector<Contour> const> contours,
                                                  std::span<FillRule const> fillRules, std::span<Mode const> modes,
                                                  double tolerance);

// Hands back contours whose edges have been read (traced, cleaned up and
// restored): the next polygon trace on this thread writes its contours into
// their lists instead of asking for new ones. Lists beyond what a thread
// keeps are freed.
void recycle(std::vector<Contour>&& contours) noexcept;

} // namespace TarvoCore::Foundation::Path::Boolean::Detail
