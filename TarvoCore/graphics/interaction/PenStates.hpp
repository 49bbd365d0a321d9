#pragma once
// The nine states of the pen state machine, as values: what is pending
// between two pointer steps, where it is drawn into, and the conversion of a
// pending segment between the pen modes.
//
//   PenState state = LineToState{{path, {1}}, {a, b}};
//   state = Detail::convertPenState(std::move(state), PenMode::Arc, false);  // ArcToState (a, a, b, b)
//   Detail::linkStart(subpath, Data::GeometrySegmentIndex{1}, control, 12.0);  // bends the first segment
//
// The first of the `points` of every drawing state is the current end of the
// subpath (the start of the pending segment), the last the pending end that
// follows the pointer. `MoveToState` and `CurveMoveToState` carry only the
// path, since their subpath does not exist yet.
//
// Failure contract: nothing throws except for exhausted memory; the subpath
// edits refuse what does not fit and change nothing then.

#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/geometry/GeometrySubpath.hpp"
#include "TarvoCore/graphics/interaction/BezierEditorIntercepts.hpp"
#include "TarvoCore/graphics/interaction/InteractionResponses.hpp"

#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support {

// The button is down on an open end that drawing will continue from.
struct ResumeState {
    BezierEditorSubpathLocator locator{};
    Data::GeometryPoint point{};

    [[nodiscard]] friend bool operator==(const ResumeState&, const ResumeState&) = default;
};

// The button is down where a new subpath will start.
struct MoveToState {
    Foundation::Locator::IndexPath path{};
    Data::GeometryPoint point{};

    [[nodiscard]] friend bool operator==(const MoveToState&, const MoveToState&) = default;
};

// A new subpath's start is being dragged out into a curve handle.
struct CurveMoveToState {
    Foundation::Locator::IndexPath path{};
    Data::GeometryPoint point{};
    Data::GeometryPoint handle{};

    [[nodiscard]] friend bool operator==(const CurveMoveToState&, const CurveMoveToState&) = default;
};

// A pending line from the subpath's end.
struct LineToState {
    BezierEditorSubpathLocator locator{};
    std::array<Data::GeometryPoint, 2> points{};

    [[nodiscard]] friend bool operator==(const LineToState&, const LineToState&) = default;
};

// The first segment's control (or start, for a line) and letter before a
// closing drag bent it.
struct PenSavedStart {
    Data::GeometryPoint point{};
    char letter = 0;

    [[nodiscard]] friend bool operator==(const PenSavedStart&, const PenSavedStart&) = default;
};

// A pending cubic: start, two controls, end.
struct CurveToState {
    BezierEditorSubpathLocator locator{};
    std::array<Data::GeometryPoint, 4> points{};
    // The first control in freehand mode while `alternate` is not held.
    Data::GeometryPoint defaultControl{};
    std::optional<PenSavedStart> savedStart{};

    [[nodiscard]] friend bool operator==(const CurveToState&, const CurveToState&) = default;
};

// A pending line in tangent mode.
struct TangentToState {
    BezierEditorSubpathLocator locator{};
    std::array<Data::GeometryPoint, 2> points{};

    [[nodiscard]] friend bool operator==(const TangentToState&, const TangentToState&) = default;
};

// A pending cubic in extend mode.
struct ExtendToState {
    BezierEditorSubpathLocator locator{};
    std::array<Data::GeometryPoint, 4> points{};

    [[nodiscard]] friend bool operator==(const ExtendToState&, const ExtendToState&) = default;
};

// A pending arc: its ends and outer controls, and the chain of its cubic
// pieces (4 + 3k points) when it has two pieces or more.
struct ArcToState {
    BezierEditorSubpathLocator locator{};
    std::array<Data::GeometryPoint, 4> points{};
    std::vector<Data::GeometryPoint> pieces{};

    [[nodiscard]] friend bool operator==(const ArcToState&, const ArcToState&) = default;
};

// Index 0 is the idle pen.
using PenState = std::variant<std::monostate, ResumeState, MoveToState, CurveMoveToState, LineToState, CurveToState,
                              TangentToState, ExtendToState, ArcToState>;

namespace Detail {

// The state type of the effective mode for a pending segment (the states
// without one, and the idle pen, are returned as they are). In freehand a
// pending curve's first control is its start with `alternate`, else its
// default control.
[[nodiscard]] PenState convertPenState(PenState state, PenMode mode, bool alternate);

// Bends segment i (of two or four points) so that it leaves its start away
// from `point`, its first control `length` from the start: a line becomes an
// "R" cubic, a cubic takes the "R" letter. Nothing for a point on the start,
// a missing segment or one of another size.
void linkStart(Data::GeometrySubpath& subpath, Data::GeometrySegmentIndex i, Data::GeometryPoint point,
               double length);

// After a curve closed the subpath: bends its first drawing segment so that
// it leaves the start smoothly, mirroring the closing curve's last control.
void linkClosedStart(Data::GeometrySubpath& subpath);

// Whether a segment of the first drawing position can be bent: "L" or "M"
// of two points, "C", "R" or "S" of four.
[[nodiscard]] bool isLinkableStart(char letter, std::size_t points) noexcept;

} // namespace Detail

} // namespace TarvoCore::Graphics::Interaction::Support
