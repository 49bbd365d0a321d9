/*
 * Builds the segment editors that align vertices to a target or snap them to whole coordinates.
 * Every editor ends in one shared routine, which marks the picked points in their attributes, lets
 * transformIf move them with their neighbouring controls, and then restores the marks. The editors
 * differ only in the point map they pass. Each takes over its piece and hands it back as a single
 * division.
 */
#include "TarvoCore/geometry/GeometryVertexAlignment.hpp"

#include <cmath>
#include <cstdint>
#include <utility>

namespace TarvoCore::Data::Detail {

namespace {

// A spare attribute bit marks the picked points while transformIf runs.
constexpr std::uint8_t pickedMark = 0x80;

// An outer vertex is picked only when the group ends say so, an inner one unless it is flagged as
// an endpoint, and a control never. Picked ends still carry their controls along, because
// transformIf does that itself.
GeometrySubpathDivisions aligned(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends,
                                 std::function<GeometryPoint(GeometryPoint)> const& map) {
    std::size_t const n =
        piece.attributes.size() < piece.vertices.size() ? piece.attributes.size() : piece.vertices.size();
    std::vector<std::uint8_t> marks(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        GeometryVertexAttribute const a = piece.attributes[i];
        bool picked = false;
        if (!a.isVertex()) {
            picked = false;
        } else if (i == 0 && ends.firstPicked()) {
            picked = true;
        } else if (i + 1 == n && ends.lastPicked()) {
            picked = true;
        } else {
            // An outer point whose end was not picked reaches this branch too; the index tests
            // keep it unpicked.
            picked = i != 0 && i + 1 != n && !a.isEndpoint();
        }
        // Keep whatever the spare bit held, and set it for the picked points.
        marks[i] = a.flags & pickedMark;
        piece.attributes[i].flags = static_cast<std::uint8_t>(
            picked ? (a.flags | pickedMark) : (a.flags & static_cast<std::uint8_t>(~pickedMark)));
    }
    // In a loop one marked end is enough to move both, as transformIf treats them as one point.
    piece.transformIf([](GeometryVertexAttribute a) { return (a.flags & pickedMark) != 0; }, map);
    // Must come after the transform, which reads the marks. Each point gets back the bit it held
    // before, so the mark does not leak into the result.
    for (std::size_t i = 0; i < n && i < piece.attributes.size(); ++i) {
        std::uint8_t& f = piece.attributes[i].flags;
        f = static_cast<std::uint8_t>((f & static_cast<std::uint8_t>(~pickedMark)) | marks[i]);
    }
    GeometrySubpathDivisions d;
    d.push_back(GeometrySubpathDivision{true, std::move(piece)});
    return d;
}

} // namespace

GeometrySubpathDivisions alignAndAverage(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends,
                                         GeometryPoint const& target) {
    // The map ignores its input, so the controls beside picked vertices land on the target too,
    // and a curve with both ends picked shrinks to that point.
    return aligned(std::move(piece), ends, [target](GeometryPoint) { return target; });
}

GeometrySubpathDivisions alignAndAverageHorizontal(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends,
                                                   GeometryPoint const& target) {
    // Takes x from the target and keeps y: (3, 7) with target (10, 2) becomes (10, 7), while the
    // vertical form gives (3, 2).
    return aligned(std::move(piece), ends, [target](GeometryPoint p) { return GeometryPoint{target[0], p[1]}; });
}

GeometrySubpathDivisions alignAndAverageVertical(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends,
                                                 GeometryPoint const& target) {
    return aligned(std::move(piece), ends, [target](GeometryPoint p) { return GeometryPoint{p[0], target[1]}; });
}

GeometrySubpathDivisions alignAndSnap(GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends) {
    return aligned(std::move(piece), ends, [](GeometryPoint p) {
        // Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3. Controls that follow
        // a vertex are rounded as well.
        return GeometryPoint{std::round(p[0]), std::round(p[1])};
    });
}

// The target is captured by value, so the returned editor may outlive the argument. Snap ignores
// the target, and an unknown action acts as Average.
GeometrySegmentEditor makeAlignEditor(GeometryPoint const& target, Enum::GeometryVertexAlignAction action) {
    using Align = Enum::GeometryVertexAlignAction;
    switch (action) {
    case Align::AverageHorizontal:
        return [target](GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends) {
            return alignAndAverageHorizontal(std::move(piece), ends, target);
        };
    case Align::AverageVertical:
        return [target](GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends) {
            return alignAndAverageVertical(std::move(piece), ends, target);
        };
    case Align::Snap: return &alignAndSnap;
    case Align::Average:
    default:
        return [target](GeometrySubpath&& piece, GeometrySegmentGroupEnds const& ends) {
            return alignAndAverage(std::move(piece), ends, target);
        };
    }
}

} // namespace TarvoCore::Data::Detail
