#pragma once
// What the path overlay marks on the edited paths besides their curves:
// the nodes of one frame, the joins of consecutive segments with their
// continuity, and the open ends and directions of open subpaths.
//
//   Detail::BezierSpriteClassifier sprites(view.showPathContinuity, view.showPathEndpoints);
//   sprites.addContinuity(incoming, outgoing);          // one join
//   sprites.addSubpathOpenEnd(points, points.size(), attribute, position, 1e-9);
//   for (const auto& join : sprites.joins) { ... }      // kind 1 to 4, direction
//
// Join kinds (the continuity image of the join): 1 a corner (the tangents
// differ), 2 smooth (tangents equal, curvatures differ), 3 curvature
// continuous, 4 a join with a degenerate side or a place where more than
// one join meets. An open end has kind 1 (the open-end image); the
// direction marks added beside it have kind 0.
//
// Failure contract: nothing here throws but for exhausted memory; point
// counts other than 2, 3 and 4 have a zero tangent, and a join whose sides
// do not meet adds nothing.

#include "TarvoCore/geometry/GeometryVertexAttribute.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace TarvoCore::Graphics::View::Detail {

using BezierPoint = Foundation::Math::Vector::vec<double, 2>;
using BezierPoints = std::span<const BezierPoint>;

// A node sprite: its image (a path-node texture index), the point's
// attribute byte and its place.
struct BezierNode {
    std::uint32_t kind = 0;
    std::uint8_t attribute = 0;
    BezierPoint position{};
};

// A join of two segments.
struct BezierJoin {
    std::uint64_t hash = 0;
    BezierPoint position{};
    std::uint32_t kind = 1;
    BezierPoint direction{};
};

// An end mark: 0 a direction, 1 an open end.
struct BezierEndpoint {
    std::uint32_t kind = 0;
    BezierPoint position{};
    BezierPoint direction{};
};

// The tangent of a segment of 2, 3 or 4 points at t; zero for other counts.
[[nodiscard]] BezierPoint bezierTangent(BezierPoints points, double t) noexcept;

// v / |v|, or zero when |v| < 2^-52 + 2^-50·|v|.
[[nodiscard]] BezierPoint normalisedOrZero(const BezierPoint& v) noexcept;

class BezierSpriteClassifier {
public:
    BezierSpriteClassifier(bool continuities, bool endpoints) noexcept
        : showContinuity(continuities), showEndpoints(endpoints) {}

    // An open end at the position when the flags are there with bits 0 and
    // 3 set, the count is there and not zero; its direction is the left
    // normal of the segment's tangent at t.
    void addSubpathOpenEnd(BezierPoints points, std::optional<std::size_t> count,
                           std::optional<Data::GeometryVertexAttribute> attribute,
                           std::optional<BezierPoint> position, double t);

    // The join of segment a into segment b (their points; the counts are
    // the spans' sizes).
    void addContinuity(BezierPoints a, BezierPoints b);

    std::vector<BezierNode> nodes{};
    // The joins in the order they were first met, and where each sits.
    std::vector<BezierJoin> joins{};
    std::unordered_multimap<std::uint64_t, std::size_t> joinAt{};
    std::vector<BezierEndpoint> endpoints{};
    bool showContinuity = true;
    bool showEndpoints = true;
};

} // namespace TarvoCore::Graphics::View::Detail
