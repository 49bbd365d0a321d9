/*
 * Turns the edited paths into plain lists for the overlay's draw jobs, without touching the GPU.
 * classifyBezierPaths walks each subpath and gathers nodes, and on request ends and joins, in one
 * classifier; makeBezierSpriteRecords then turns that classifier into sprite records.
 * bezierControlSegmentPoints reads the same paths separately for the control lines. Segment ranges
 * are checked in bezierSegmentPoints, so a broken range reaches the other functions as an empty
 * span that they must test for.
 */
#include "TarvoCore/graphics/view/BezierOverlay.hpp"

#include "TarvoCore/math/Scalar.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Graphics::View::Detail {

namespace {

using Foundation::Math::Scalar::nearZero;
using Foundation::Math::Vector::lengthSquared;
using Attribute = Data::GeometryVertexAttribute;

// Tangents are taken just inside the ends: exactly at an end, a Bézier's derivative is zero when
// the neighbouring control point lies on that end.
constexpr double startParameter = 1e-9;
constexpr double endParameter = 0.999999999;

[[nodiscard]] std::size_t pointCount(const Data::GeometrySubpath& subpath) noexcept { return subpath.vertices.size(); }

// The first (last) segment with at least `points` points.
[[nodiscard]] BezierPoints firstSegmentWith(const Data::GeometrySubpath& subpath, std::size_t points) noexcept {
    for (std::size_t k = 0; k < subpath.segmentCount(); ++k) {
        const BezierPoints span = bezierSegmentPoints(subpath, k);
        if (span.size() >= points) {
            return span;
        }
    }
    return {};
}

[[nodiscard]] BezierPoints lastSegmentWith(const Data::GeometrySubpath& subpath, std::size_t points) noexcept {
    // Counting down to 1 and reading k - 1 keeps the unsigned index from wrapping, also when there
    // are no segments.
    for (std::size_t k = subpath.segmentCount(); k > 0; --k) {
        const BezierPoints span = bezierSegmentPoints(subpath, k - 1);
        if (span.size() >= points) {
            return span;
        }
    }
    return {};
}

// The nodes of one subpath, sorted by their attributes.
void addNodes(const Data::GeometrySubpath& subpath, std::vector<BezierNode>& nodes) {
    // Points without an attribute get no node, so n can be smaller than the point count used
    // further down.
    const std::size_t n = std::min(pointCount(subpath), subpath.attributes.size());
    // Two separate marks per point, because a point can touch both a straight and a curved
    // segment.
    std::vector<std::uint8_t> straight(n, 0), curve(n, 0);
    const auto mark = [&](std::size_t i, bool isCurve) {
        if (i < n) {
            (isCurve ? curve : straight)[i] = 1;
        }
    };
    for (std::size_t k = 0; k < subpath.segmentCount(); ++k) {
        const BezierPoints span = bezierSegmentPoints(subpath, k);
        // A segment of fewer than two points has no sides to mark, and for an empty span the
        // computation of last would wrap.
        if (span.size() < 2) {
            continue;
        }
        const std::size_t first = subpath.segments[k].begin;
        const std::size_t last = first + span.size() - 1;
        mark(first, span.size() != 2);
        mark(last, span.size() != 2);
    }
    const std::size_t count = pointCount(subpath);
    const bool closed = count >= 2 && subpath.closed();
    // The tolerance applies to the squared distance between the first and last point, and count >=
    // 2 guarantees that these are different elements.
    const bool coincident =
        closed && nearZero(lengthSquared(subpath.vertices.front() - subpath.vertices.back()), 0x1p-3);
    if (closed && !coincident) {
        // The implicit closing line.
        mark(0, false);
        mark(count - 1, false);
    }
    // One straight neighbour is enough to make a node straight: a point between a line and a cubic
    // has both marks and yields false.
    const auto isCurve = [&](std::size_t i) { return curve[i] != 0 && straight[i] == 0; };
    const std::size_t firstNode = nodes.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t flags = subpath.attributes[i].flags;
        bool curved = isCurve(i);
        if (coincident && i == count - 1) {
            continue; // drawn as the first point
        }
        // The merged node is visible or selected if either end is, but curved only if both are.
        // Its other flags, vertex included, come from the first point alone.
        if (coincident && i == 0 && count - 1 < n) {
            flags |= subpath.attributes[count - 1].flags & (Attribute::visible | Attribute::selected);
            curved = curved && isCurve(count - 1);
        }
        if ((flags & Attribute::visible) == 0) {
            continue;
        }
        const std::uint32_t selected = (flags & Attribute::selected) != 0 ? 1 : 0;
        // Image index of the node: 0 and 1 for a straight vertex, 2 and 3 for a curved one, the
        // odd number being the selected state; 4 for a point that is not a vertex. A selected
        // curved vertex gives 2 * 1 + 1 = 3.
        const std::uint32_t kind = (flags & Attribute::vertex) != 0 ? 2 * (curved ? 1 : 0) + selected : 4;
        nodes.push_back(BezierNode{kind, flags, subpath.vertices[i]});
    }
    // Bit 1 weighs most, since it puts A at 2 or more and the key at 32 or more. The final XOR
    // reverses the order of bit 2, so with bit 1 equal a set bit 2 sorts first: bit 2 alone gives
    // 17 ^ 16 = 1, no bits give 16. Bit 3 decides after that.
    const auto key = [](const BezierNode& node) {
        const std::uint32_t a = node.attribute;
        const std::uint32_t bit1 = (a >> 1) & 1u, bit2 = (a >> 2) & 1u, bit3 = (a >> 3) & 1u;
        const std::uint32_t A = bit2 + 2 * bit1, B = bit3 + 2 * bit1;
        return ((A << 4) | (B << 2) | A) ^ 16u;
    };
    // Only this subpath's nodes are sorted, so earlier subpaths stay in front in the list.
    // Stability keeps nodes with equal keys in point order.
    std::stable_sort(nodes.begin() + static_cast<std::ptrdiff_t>(firstNode), nodes.end(),
                     [&](const BezierNode& x, const BezierNode& y) { return key(x) < key(y); });
}

// The direction mark and the open ends of one subpath.
void addEnds(const Data::GeometrySubpath& subpath, BezierSpriteClassifier& classifier) {
    const BezierPoints first = firstSegmentWith(subpath, 2);
    if (first.empty()) {
        return;
    }
    // The mark's direction is the start tangent turned by a quarter: a path leaving along (1, 0)
    // gets (0, 1).
    const BezierPoint d = normalisedOrZero(bezierTangent(first, startParameter));
    classifier.endpoints.push_back(BezierEndpoint{0, first.front(), BezierPoint{{-d[1], d[0]}}});
    const auto attributeAt = [&](std::size_t i) -> std::optional<Attribute> {
        if (i < subpath.attributes.size()) {
            return subpath.attributes[i];
        }
        return std::nullopt;
    };
    // The end positions may come from one-point segments, which have no tangent, so they are
    // looked up apart from the segments that supply the direction. Once first is non-empty, the
    // other three lookups find something too.
    const BezierPoints firstPoints = firstSegmentWith(subpath, 1);
    const BezierPoints lastPoints = lastSegmentWith(subpath, 1);
    const BezierPoints last = lastSegmentWith(subpath, 2);
    classifier.addSubpathOpenEnd(first, first.size(), attributeAt(0),
                                 firstPoints.empty() ? std::nullopt : std::optional(firstPoints.front()),
                                 startParameter);
    classifier.addSubpathOpenEnd(last, last.size(), attributeAt(pointCount(subpath) - 1),
                                 lastPoints.empty() ? std::nullopt : std::optional(lastPoints.back()), endParameter);
}

// The joins of one subpath, the closing one of a closed subpath included.
void addJoins(const Data::GeometrySubpath& subpath, BezierSpriteClassifier& classifier) {
    BezierPoints previous;
    for (std::size_t k = 0; k < subpath.segmentCount(); ++k) {
        const BezierPoints current = bezierSegmentPoints(subpath, k);
        // On the first pass previous is still empty. Each segment is then paired with the one
        // directly before it, even if that one is empty.
        classifier.addContinuity(previous, current);
        previous = current;
    }
    if (!subpath.closed()) {
        return;
    }
    const BezierPoints first = firstSegmentWith(subpath, 2);
    const BezierPoints last = lastSegmentWith(subpath, 2);
    // Both searches ask for two points, so they fail together and testing first also covers last.
    if (first.empty()) {
        return;
    }
    if (nearZero(lengthSquared(last.back() - first.front()), 0x1p-16)) {
        classifier.addContinuity(last, first);
        return;
    }
    // With a gap between the ends, the implicit closing line becomes a segment of its own and
    // gives two joins, one at each of its ends.
    const std::array<BezierPoint, 2> closing{last.back(), first.front()};
    classifier.addContinuity(last, closing);
    classifier.addContinuity(closing, first);
}

} // namespace

BezierPoints bezierSegmentPoints(const Data::GeometrySubpath& subpath, std::size_t k) noexcept {
    if (k >= subpath.segmentCount()) {
        return {};
    }
    const Data::GeometrySegment range = subpath.segments[k];
    // The order test keeps the subtraction below from wrapping, and the size test keeps subspan
    // within the vertices, which it does not check itself.
    if (range.begin > range.end || range.end > subpath.vertices.size()) {
        return {};
    }
    // The end is exclusive: begin 3 and end 7 give vertices 3 to 6. The result is a view, valid
    // only while the subpath's vertices stay in place.
    return BezierPoints(subpath.vertices).subspan(range.begin, range.end - range.begin);
}

BezierSpriteClassifier classifyBezierPaths(BezierPathList paths, bool continuities, bool endpoints) {
    BezierSpriteClassifier classifier(continuities, endpoints);
    for (const Data::GeometryPath& path : paths) {
        for (const Data::GeometrySubpath& subpath : path.subpaths) {
            addNodes(subpath, classifier.nodes);
            if (endpoints) {
                addEnds(subpath, classifier);
            }
            if (continuities) {
                addJoins(subpath, classifier);
            }
        }
    }
    return classifier;
}

std::vector<std::pair<BezierPoint, BezierPoint>> bezierControlSegmentPoints(BezierPathList paths) {
    std::vector<std::pair<BezierPoint, BezierPoint>> segments;
    for (const Data::GeometryPath& path : paths) {
        for (const Data::GeometrySubpath& subpath : path.subpaths) {
            // Visibility is asked of the control point, not of the vertex it hangs on; a point
            // without an attribute counts as hidden.
            const auto shown = [&](std::size_t i) {
                return i < subpath.attributes.size() && subpath.attributes[i].isVisible();
            };
            for (std::size_t k = 0; k < subpath.segmentCount(); ++k) {
                const BezierPoints span = bezierSegmentPoints(subpath, k);
                if (!isBezierCurveLetter(subpath.commands[k]) || span.size() < 2) {
                    continue;
                }
                // For a cubic over vertices 3 to 6 the pairs are (3, 4) and (6, 5). With three
                // points both tests hit the same control, which is then linked to both vertices.
                const std::size_t first = subpath.segments[k].begin;
                const std::size_t last = first + span.size() - 1;
                if (shown(first + 1)) {
                    segments.emplace_back(subpath.vertices[first], subpath.vertices[first + 1]);
                }
                if (shown(last - 1)) {
                    segments.emplace_back(subpath.vertices[last], subpath.vertices[last - 1]);
                }
            }
        }
    }
    return segments;
}

BezierSpriteRecords makeBezierSpriteRecords(const BezierSpriteClassifier& classifier, const BezierSpriteStyle& style) {
    BezierSpriteRecords records;
    const BezierPoint none{};
    records.nodes.reserve(classifier.nodes.size());
    for (const BezierNode& node : classifier.nodes) {
        records.nodes.push_back(
            makeBezierSprite(style.node1, style.node2, node.position, none, style.nodeSize, 0.0, node.kind));
    }
    // Half the larger side, so a 12 by 8 image is pushed out by 6.
    const double reach = std::max(style.continuitySize.x, style.continuitySize.y) / 2.0;
    records.continuities.reserve(2 * classifier.joins.size());
    for (const BezierJoin& join : classifier.joins) {
        const BezierPoint offset = join.direction * reach;
        // Two records per join, both with the same offset: first the pointer, image 0, with both
        // components negated to turn it half round, then the unturned marker whose image is the
        // join's kind.
        records.continuities.push_back(makeBezierSprite(style.continuity1, style.continuity2, join.position, offset,
                                                        style.continuitySize,
                                                        std::atan2(-join.direction[1], -join.direction[0]), 0));
        records.continuities.push_back(makeBezierSprite(style.continuity1, style.continuity2, join.position, offset,
                                                        style.continuitySize, 0.0, join.kind));
    }
    records.endpoints.reserve(classifier.endpoints.size());
    for (const BezierEndpoint& end : classifier.endpoints) {
        // Ends sit on their position without an offset, and their kind selects the image; the
        // direction mark from addEnds uses 0.
        records.endpoints.push_back(makeBezierSprite(style.endpoint1, style.endpoint2, end.position, none,
                                                     style.endpointSize,
                                                     std::atan2(end.direction[1], end.direction[0]), end.kind));
    }
    return records;
}

} // namespace TarvoCore::Graphics::View::Detail
