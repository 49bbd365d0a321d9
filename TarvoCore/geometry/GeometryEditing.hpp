// The arguments of geometry-path editing: the seven editing enumerations and
// the tidying options.
//
//   Enum::GeometrySubpathSelectAction a = Enum::GeometrySubpathSelectAction::Grow;   // 5
//   subpath.modifySelection(a);
//   subpath.convertAt(Data::GeometrySegmentIndex{2}, Enum::GeometrySegmentConvertAction::Cubic);
//
// The enumerations are scoped, stored in 32 unsigned bits and numbered from 0
// in the order given; they are arguments of editing calls and of the canvas's
// edit commands and are never written to a document file. The meaning of
// each case is documented with the operation that takes it.
#pragma once

#include <cstdint>

namespace TarvoCore::Enum {

// How the two ends meet when subpaths are joined or a subpath is closed.
enum class GeometrySubpathJoinAction : std::uint32_t {
    Move,      // the second end moves onto the first
    Average,   // both ends move to their midpoint
    Line,      // a line connects the ends
    Quadratic, // a line connects the ends, raised to a quadratic
    Cubic,     // a line connects the ends, raised to a cubic
};

// How the handles at picked vertices are changed.
enum class GeometryVertexConvertAction : std::uint32_t {
    Corner,       // handles retracted
    Disconnected, // handles of usable length, no longer tied
    Symmetrical,  // handles collinear and of equal length
    Asymmetrical, // handles collinear, each keeping its length
};

// The degree an element is re-expressed in (2, 3 or 4 points), keeping its
// kind (symmetric, asymmetric or free).
enum class GeometrySegmentConvertAction : std::uint32_t { Line, Quadratic, Cubic };

// Into how many pieces of equal arc length an element is cut (2, 3 or 4).
enum class GeometrySegmentSubdivideAction : std::uint32_t { Bisect, Trisect, Quadrisect };

// What deleting segments does to the outline around them.
enum class GeometrySegmentDeleteAction : std::uint32_t { Remove, Flatten, Merge, Refit };

// Selection changes over the vertices of a subpath.
enum class GeometrySubpathSelectAction : std::uint32_t {
    All,
    None,
    Invert,
    Next,
    Previous,
    Grow,
    Shrink,
    Alternate,
    Ends,
};

// Where picked vertices (with their neighbouring controls) are moved.
enum class GeometryVertexAlignAction : std::uint32_t {
    Average,           // onto a target point
    AverageHorizontal, // x becomes the target's x
    AverageVertical,   // y becomes the target's y
    Snap,              // coordinates rounded to whole numbers
};

// The path-edit commands of the canvas whose cases belong to the Edit tool's
// operations: held as the client's 32-bit value and passed on unchanged.
enum class GeometryVertexSplitAction : std::uint32_t { Add, Cut };
enum class GeometryVertexSubdivideAction : std::uint32_t { Bisect, Trisect, Quadrisect };
enum class GeometryVertexDuplicateAction : std::uint32_t { Subpaths, Layers };
enum class GeometryVertexDeleteAction : std::uint32_t {};
enum class GeometrySegmentSplitAction : std::uint32_t {};
enum class GeometrySegmentAlignAction : std::uint32_t {};

} // namespace TarvoCore::Enum

namespace TarvoCore::Data {

// What tidying a subpath cleans up, in member order.
struct GeometryTidyOptions {
    bool reduceFlatCurves = false; // curves whose controls add nothing become lines or quadratics
    bool removeZeroLength = false; // elements of zero length are deleted
    bool closeGaps = false;        // a closed subpath whose ends lie apart gets a closing line
    bool clearLoneMoves = false;   // a subpath that is only a move (and a close) is emptied

    [[nodiscard]] friend constexpr bool operator==(GeometryTidyOptions const&, GeometryTidyOptions const&) noexcept =
        default;
};

} // namespace TarvoCore::Data
