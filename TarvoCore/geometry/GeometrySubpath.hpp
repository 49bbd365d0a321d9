// One subpath of a document geometry path: vertex flags and positions, one
// point range (span) and one command letter per element.
//
//   Data::GeometrySubpath s;
//   s.beginElement('M', pts({0, 0}));              // move: attributes 13
//   s.appendElement('L', pts({10, 0}));            // line
//   s.symmetricCurveTo(pts({15, 5}, {10, 10}));    // "S": control 1 mirrored
//   s.closeSubpath(std::nullopt);                  // "Z"
//   s.modifySelection(Enum::GeometrySubpathSelectAction::All);
//   s.transformIf([](auto a) { return a.isSelected(); }, matrix);
//   Path::SubpathView v = s.view();                // read in place by the path engine
//
// Points ("vertices" below, on-curve vertices and off-curve controls alike)
// and attributes are parallel; element k is (commands[k], segments[k]), its
// span the half-open point range it uses, starting at the previous element's
// last point. Letters and their point counts: "M" 1 when it begins the
// subpath, 2 after another "M"; "L" 2; "Q", "T" (symmetric), "U"
// (asymmetric) 3; "C", "S" (symmetric), "R" (asymmetric) 4; "Z" none when
// made by closing (one when copied). A well-formed subpath is empty, or has
// all four sequences non-empty ("complete"), a leading "M" over [0, 1),
// contiguous spans ending at the number of points and at most one "Z", last.
// The operations treat a subpath with any empty sequence as empty.
//
// Failure contract: no member throws except for exhausted memory. Documents
// come from files, so nothing here trusts the ranges: readers skip (and
// count) bad spans, a refused edit changes nothing and returns an empty
// optional, indices out of range are refused, and spans never grow past
// 32-bit point indices. Not thread-safe: one thread at a time per subpath.
//
// Sections: queries (GeometrySubpath.cpp), element editing
// (GeometrySubpathEditing.cpp), selection (GeometrySubpathSelection.cpp),
// transforms and control linking (GeometrySubpathTransform.cpp).
#pragma once

#include "TarvoCore/geometry/GeometryEditing.hpp"
#include "TarvoCore/geometry/GeometryIndex.hpp"
#include "TarvoCore/geometry/GeometryVertexAttribute.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Subpath.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

namespace TarvoCore::Data {

// The vertex range [begin, end) of one segment (32-bit unsigned indices).
using GeometrySegment = Foundation::Path::PointRange;
using GeometryPoint = Foundation::Math::Vector::vec<double, 2>;
using GeometryPoints = std::span<GeometryPoint const>;
using GeometryMatrix = Foundation::Math::Matrix::matrix<double, 4, 4>;
// The remembered selection of storeSelectionState: opaque position keys.
using GeometrySelectionState = std::unordered_set<std::size_t>;

struct GeometrySubpath {
    std::vector<GeometryVertexAttribute> attributes;
    std::vector<GeometryPoint> vertices;
    std::vector<GeometrySegment> segments;
    std::vector<char> commands;

    // ---- Structure -------------------------------------------------------

    // Segments that have both a range and a letter.
    [[nodiscard]] std::size_t segmentCount() const noexcept {
        return segments.size() < commands.size() ? segments.size() : commands.size();
    }
    // True when the segment exists and its range lies inside the vertices.
    [[nodiscard]] bool validSegment(std::size_t index) const noexcept {
        return view().validCommand(index);
    }
    // Segments whose range lies outside the vertices, plus segments without a
    // letter or letters without a segment.
    [[nodiscard]] std::uint64_t invalidSegmentCount() const noexcept;
    [[nodiscard]] bool closed() const noexcept { return !commands.empty() && commands.back() == 'Z'; }
    // All four sequences non-empty.
    [[nodiscard]] bool complete() const noexcept {
        return !attributes.empty() && !vertices.empty() && !segments.empty() && !commands.empty();
    }
    // The first and the last point coincide (within 2^-8).
    [[nodiscard]] bool endsCoincide() const noexcept;
    // Closed, and the first and last point coincide.
    [[nodiscard]] bool isLoop() const noexcept { return closed() && endsCoincide(); }
    // Closed, and the first and last point are one for selection (within about 0.35).
    [[nodiscard]] bool endsJoinedForSelection() const noexcept;
    // Every invariant of the model holds (see the header comment; a subpath
    // whose leading move was deleted passes when its first element starts at
    // point 0). Linear in the size.
    [[nodiscard]] bool isWellFormed() const noexcept;

    // A view of the vertices, ranges and letters in place (for the path engine).
    [[nodiscard]] Foundation::Path::SubpathView view() const noexcept {
        return Foundation::Path::SubpathView{vertices, segments, commands};
    }

    // ---- Queries ---------------------------------------------------------

    // The first (last) element whose span holds at least `count` points: with
    // 1 closing elements are skipped, with 2 the first drawing element is
    // found, with 3 the first curve. Invalid spans hold no points.
    [[nodiscard]] std::optional<GeometrySegmentIndex> firstSegmentIndexIf(std::size_t count) const noexcept;
    [[nodiscard]] std::optional<GeometrySegmentIndex> lastSegmentIndexIf(std::size_t count) const noexcept;
    // The points of the element, writable; empty for an index out of range or
    // an invalid span.
    [[nodiscard]] std::span<GeometryPoint> segmentSpanAt(GeometrySegmentIndex index) noexcept;
    [[nodiscard]] GeometryPoints segmentSpanAt(GeometrySegmentIndex index) const noexcept;
    // The points of the last element the predicate accepts; empty if none (or
    // the predicate is empty).
    [[nodiscard]] GeometryPoints lastSegmentSpanIf(std::function<bool(GeometryPoints)> const& predicate) const;
    // The last element with at least two points that ends at v; on a loop,
    // vertex 0 is entered by the last drawing element.
    [[nodiscard]] std::optional<GeometrySegmentIndex> incomingSegmentIndexAt(GeometryVertexIndex v) const noexcept;
    // The first element with at least two points that starts at v; on a loop,
    // the last point leaves through the first drawing element.
    [[nodiscard]] std::optional<GeometrySegmentIndex> outgoingSegmentIndexAt(GeometryVertexIndex v) const noexcept;
    // The first point of the first element with a point (the last point of
    // the last one); null if there is none.
    [[nodiscard]] GeometryPoint const* firstVertex() const noexcept;
    [[nodiscard]] GeometryPoint const* lastVertex() const noexcept;
    // The first control a symmetric element added at the end would get: the
    // last control mirrored through the end vertex (2E − P) after a curve,
    // the end vertex after a line or move, the fallback without elements.
    [[nodiscard]] GeometryPoint reflectLastControl(GeometryPoint const& fallback) const noexcept;
    // The same for an asymmetric element: E + length·(E − P)/|E − P| after a
    // curve (E when the last handle has zero length).
    [[nodiscard]] GeometryPoint reflectLastControl(double length, GeometryPoint const& fallback) const noexcept;

    // ---- Element editing -------------------------------------------------

    // Starts the subpath with a move over the points (a complete or partial
    // subpath is emptied first); the letter is not used. No points: refused.
    std::optional<GeometrySegmentIndex> beginElement(char letter, GeometryPoints points);
    // Appends an element starting at the current last point (reopening a
    // closed subpath; an incomplete one is begun at the first point).
    std::optional<GeometrySegmentIndex> appendElement(char letter, GeometryPoints points);
    // "S" (two points: control 2, end) or "T" (one point: end) with the first
    // control mirrored from the last element; other counts do nothing.
    void symmetricCurveTo(GeometryPoints points);
    // "R" or "U" with the first control on the last tangent at `length`.
    void asymmetricCurveTo(double length, GeometryPoints points);
    // Appends "Z" unless already closed; on a loop, re-links a leading "S" or
    // "T" (and "R" or "U" when a length is given) to the last control.
    void closeSubpath(std::optional<double> length);
    // On a closed subpath whose ends lie apart: brings them together as the
    // action says (moving, averaging, or a closing line raised as asked).
    void fillEndLine(Enum::GeometrySubpathJoinAction action);
    // Inserts an element at k (1 ≤ k ≤ elements; not after a closing element;
    // index 0 of a complete subpath is refused), starting at element k − 1's
    // last point; the following elements start at its end.
    std::optional<GeometrySegmentIndex> insertElementAt(GeometrySegmentIndex index, char letter, GeometryPoints points);
    // Puts a move to the first point and the element over the other points
    // before this subpath (whose attributes are made afresh); the last point
    // is meant to lie on the old start. With one point only the move is put.
    void prependElement(char letter, GeometryPoints points);
    // Appends the other subpath's elements (its leading move skipped, fresh
    // attributes); the other is left empty. Nothing for an incomplete other.
    void appendElements(GeometrySubpath&& other);
    // A new subpath of the elements [first, last), begun at element first's
    // first point, with fresh attributes; empty when the range is not usable.
    [[nodiscard]] GeometrySubpath copyElementsAt(GeometrySegmentRange range) const;
    // Delete, then insert at the same place; unchanged when either is refused.
    std::optional<GeometrySegmentIndex> replaceElementAt(GeometrySegmentIndex index, char letter, GeometryPoints points);
    // Removes the element and its own points (a leading move leaves its point
    // for the next element); returns where it stood. The ends of an open
    // result carry `endpoint`; a subpath left with nothing to draw is emptied.
    std::optional<GeometrySegmentIndex> deleteElementAt(GeometrySegmentIndex index);
    // The same for each element of the list, from the last to the first, in
    // one pass over the subpath: linear in its size. The indices ascend.
    void deleteElementsAt(std::span<std::size_t const> indices);
    // Re-expresses the element with 2, 3 or 4 points, keeping its kind; the
    // selection of its points is kept by position.
    void convertAt(GeometrySegmentIndex index, Enum::GeometrySegmentConvertAction action);
    // The same for each (index, action) of the list, from the last to the
    // first, in one pass over the subpath when every conversion lowers or
    // keeps a degree: linear in its size. The indices ascend.
    void convertElementsAt(std::span<std::pair<std::size_t, Enum::GeometrySegmentConvertAction> const> conversions);

    // ---- Selection -------------------------------------------------------

    void selectAll() noexcept;
    void deselectAll() noexcept;
    void modifySelection(Enum::GeometrySubpathSelectAction action);
    // Shows a curve's controls next to visible, selected vertices.
    void showControls() noexcept;
    // The position keys of the selected vertices in the range.
    [[nodiscard]] GeometrySelectionState storeSelectionState(GeometryVertexRange range) const;
    // Selects, in point order, one vertex in the range per remembered key.
    void restoreSelectionState(GeometryVertexRange range, GeometrySelectionState const& state);
    // The same over all points; then a loop's joined ends share their selection.
    void restoreSelectionState(GeometrySelectionState const& state);

    // ---- Transforms ------------------------------------------------------
    // The matrix forms map (x, y) to (x, y, 0, 1)·M without division (row-vector
    // convention: row 3 holds the translation).

    // Moves the accepted points, and the controls next to moved vertices,
    // each once; a loop's ends move together; "Q", "T", "U" become "Q".
    void transformIf(std::function<bool(GeometryVertexAttribute)> const& predicate,
                     std::function<GeometryPoint(GeometryPoint)> const& map);
    void transformIf(std::function<bool(GeometryVertexAttribute)> const& predicate, GeometryMatrix const& matrix);
    // Moves point v and the controls of the curves that start or end at v.
    void transformAt(GeometryVertexIndex v, std::function<GeometryPoint(GeometryPoint)> const& map);
    void transformAt(GeometryVertexIndex v, GeometryMatrix const& matrix);
    // Maps every point; letters and attributes stay.
    void transformAll(GeometryMatrix const& matrix) noexcept;

    [[nodiscard]] friend bool operator==(GeometrySubpath const&, GeometrySubpath const&) = default;
};

// (x, y, 0, 1)·M, the plane part, without fused operations.
[[nodiscard]] GeometryPoint geometryTransformPoint(GeometryPoint const& p, GeometryMatrix const& m) noexcept;

namespace Detail {

// After control point c of a curve has moved: the controls on the other side
// of linked joins ("S", "T" mirrored; "R", "U" on the tangent, keeping their
// length) follow, passing along runs of quadratics.
void controlMovedAt(GeometrySubpath& subpath, GeometryVertexIndex control);

// Removes every trailing closing element and marks the first and the last
// point as end points; an open subpath is left as it is.
void reopenSubpath(GeometrySubpath& subpath);

} // namespace Detail

} // namespace TarvoCore::Data
