#pragma once
// The geometric and structural tests the selection strategies apply to
// render nodes: which nodes take part in a search, when a line guide is
// picked, when a marquee box touches a leaf or a page layer, which layers
// can be selected, and which page layers lie under a point.
//
//   namespace Detail = TarvoCore::Graphics::Interaction::Support::Detail;
//   if (!Detail::isEligibleNode(node)) { ... }                          // hidden, transparent or locked
//   bool picked = Detail::isNearGuideLine(guide, point, 9.0);          // the infinite line
//   bool touched = Detail::isTouchingPageNode(node, parent, box);      // parent may be null
//   IndexPathList under = Detail::findInterceptingPageLayers(controller, point, 9.0, 3.0);
//   IndexPathList touched = Detail::findTouchedPageLayers(controller, box);   // the marquee
//
// Boxes are axis-aligned, in canvas coordinates; a node's oriented box is
// its unit square under the model matrix (the raster matrix for groups and
// includes), its unit bounds the axis-aligned box of the unit cube under the
// model matrix. Every box test first rejects by the separating-axis test of
// the oriented boxes, the box grown by the reach of the material.
//
// Failure contract: a node whose content variant holds no value throws
// std::bad_variant_access; nothing else throws or logs. Missing parts (hit
// shape, attachment, parent, fill answer) take the documented fallbacks;
// empty ring lists and empty children give false.

#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/graphics/interaction/PageLayerIndex.hpp"
#include "TarvoCore/graphics/interaction/PageNodeHitTests.hpp"
#include "TarvoCore/math/AlignedBox.hpp"
#include "TarvoCore/math/OrientedBox.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support::Detail {

using NodeBox = Foundation::Geometry::OrientedBox<HitPoint>;

// Which sides of a leaf's outline some samples of a box fall on: inside its
// fill, and outside it (or without a fill answer).
struct LeafSides {
    bool inside = false;
    bool outside = false;

    [[nodiscard]] friend bool operator==(const LeafSides&, const LeafSides&) = default;
};

// ---- Boxes -----------------------------------------------------------------------

// The box grown by `grow` on every side.
[[nodiscard]] inline HitBox grownBox(const HitBox& box, double grow) noexcept {
    return HitBox{HitPoint{box.min[0] - grow, box.min[1] - grow}, HitPoint{box.max[0] + grow, box.max[1] + grow}};
}

// The box moved by −offset.
[[nodiscard]] inline HitBox shiftedBox(const HitBox& box, const HitPoint& offset) noexcept {
    return HitBox{box.min - offset, box.max - offset};
}

// The oriented box of the unit square under a matrix: centre ½x + ½y + t,
// half extents ½|x| and ½|y|, unit axes (zero for an axis of nearly zero
// length).
[[nodiscard]] inline NodeBox orientedBoxOf(const HitMatrix& m) noexcept {
    return Foundation::Geometry::makeOrientedBox(m);
}

[[nodiscard]] inline NodeBox orientedBoxOf(const HitBox& box) noexcept {
    return Foundation::Geometry::makeOrientedBox(box);
}

// Whether the oriented box of the unit square under m surely misses the
// box: their axis-aligned bounds lie apart by more than a rounding margin.
// The cheap first step of the oriented-box test, never its replacement.
[[nodiscard]] inline bool isClearOfBox(const HitMatrix& m, const HitBox& box) noexcept {
    const HitBox bounds = unitBoundsOf(m);
    for (std::size_t axis = 0; axis < 2; ++axis) {
        const double margin = 1e-9 * (1.0 + std::fabs(bounds.min[axis]) + std::fabs(bounds.max[axis]) +
                                      std::fabs(box.min[axis]) + std::fabs(box.max[axis]));
        if (bounds.max[axis] + margin < box.min[axis] || bounds.min[axis] - margin > box.max[axis]) {
            return true;
        }
    }
    return false;
}

// Whether the box meets the oriented box of the unit square under m.
[[nodiscard]] inline bool isMeetingBox(const HitMatrix& m, const HitBox& box) noexcept {
    return !isClearOfBox(m, box) && Foundation::Geometry::intersectionTest(orientedBoxOf(box), orientedBoxOf(m));
}

// ---- Eligibility and guides --------------------------------------------------------

// Whether a node and its subtree take part in a search: visible, an opacity
// that is not zero within float precision, and not a locked page layer.
template <typename Backend>
[[nodiscard]] bool isEligibleNode(const Document::Nodes::Node<Backend>& node) {
    if (!isShownNode(node)) {
        return false;
    }
    const Data::PageLayer* layer = node.template layer<Data::PageLayer>();
    return layer == nullptr || !layer->locked;
}

// Whether the point lies within the tolerance of the infinite line through
// the centre of the guide's unit cube along its x axis.
template <typename Backend>
[[nodiscard]] bool isNearGuideLine(const Document::Nodes::Node<Backend>& node, const HitPoint& point,
                                   double tolerance) noexcept {
    using Foundation::Math::Vector::dot;
    const HitMatrix& m = node.modelMatrix;
    const auto centre = Foundation::Math::Matrix::transformPoint(Foundation::Math::Vector::vec<double, 3>{0.5, 0.5, 0.5}, m);
    const HitPoint d{m(0, 0), m(0, 1)};
    const HitPoint v{point[0] - centre[0], point[1] - centre[1]};
    const double dd = dot(d, d);
    const double t = Foundation::Math::Scalar::nearZero(dd) ? 0.0 : dot(v, d) / dd;
    const HitPoint off = d * t - v;
    return tolerance * tolerance >= dot(off, off);
}

// ---- Leaves ----------------------------------------------------------------------------

// Samples an 8 × 8 grid over the box clipped to the node's unit bounds grown
// by the tolerance, and reports which sides of the fill it met; stops once
// both are seen. A clipped box empty on either axis meets neither.
template <typename Backend>
[[nodiscard]] LeafSides leafSidesIn(const Document::Nodes::Node<Backend>& node, const HitBox& box, double tolerance) {
    const HitBox bounds = grownBox(unitBoundsOf(node.modelMatrix), tolerance);
    const HitPoint lo{std::max(box.min[0], bounds.min[0]), std::max(box.min[1], bounds.min[1])};
    const HitPoint hi{std::min(box.max[0], bounds.max[0]), std::min(box.max[1], bounds.max[1])};
    LeafSides sides;
    if (!(lo[0] <= hi[0]) || !(lo[1] <= hi[1])) {
        return sides;
    }
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            const HitPoint sample{lo[0] + i * (hi[0] - lo[0]) / 7.0, lo[1] + j * (hi[1] - lo[1]) / 7.0};
            if (isInsideLeafFill(node, sample).value_or(false)) {
                sides.inside = true;
            } else {
                sides.outside = true;
            }
            if (sides.inside && sides.outside) {
                return sides;
            }
        }
    }
    return sides;
}

// Whether the box touches a leaf drawn with the hit shape (null: a material
// that fills and has no strokes).
template <typename Backend>
[[nodiscard]] bool isTouchingLeafNode(const Document::Nodes::Node<Backend>& node,
                                      const Renderer::MaterialHitShape* shape, const HitBox& box) {
    if (!isMeetingBox(node.modelMatrix, grownBox(box, hitShapeReach(shape)))) {
        return false;
    }
    const HitBox bounds = unitBoundsOf(node.modelMatrix);
    if (bounds.min[0] >= box.min[0] && bounds.max[0] <= box.max[0] && bounds.min[1] >= box.min[1] &&
        bounds.max[1] <= box.max[1]) {
        return true;
    }
    const bool fills = shape == nullptr || shape->whole;
    const auto radiusOf = [](const Renderer::MaterialHitDisc& ring) { return std::max(0.0, ring.radius); };

    if (const Data::PagePathShape* content = contentOf<Data::PagePathShape>(node)) {
        const Data::GeometryPath& path = content->path;
        if (fills) {
            if (Utility::isBezierOutlineTouchingBox(path, node.modelMatrix, box, true)) {
                return true;
            }
            const bool inside = isInsidePathGeometry(path, toUnitSquare(node, box.min));
            if (shape == nullptr || inside) {
                return inside;
            }
        }
        for (const Renderer::MaterialHitDisc& ring : shape->discs) {
            const HitBox ringBox = grownBox(shiftedBox(box, ring.centre), radiusOf(ring));
            if (Utility::isBezierOutlineTouchingBox(path, node.modelMatrix, ringBox, false)) {
                return true;
            }
        }
        return false;
    }

    if (!isInsideLeafFill(node, box.min)) {
        return isMeetingBox(node.modelMatrix, box);
    }
    if (fills) {
        const LeafSides sides = leafSidesIn(node, box, 0.0);
        if (shape == nullptr || sides.inside) {
            return sides.inside;
        }
    }
    for (const Renderer::MaterialHitDisc& ring : shape->discs) {
        const double radius = radiusOf(ring);
        const LeafSides sides = leafSidesIn(node, grownBox(shiftedBox(box, ring.centre), radius), radius);
        if (sides.inside && sides.outside) {
            return true;
        }
    }
    return false;
}

// ---- Page nodes ------------------------------------------------------------------------

// Whether the box touches the node's shown content: an include through its
// raster box, a node with children through a shown child (within its raster
// box grown by the reach of its own hit shape; locks are not looked at), a
// leaf by `isTouchingLeafNode` with the hit shape of its parent.
template <typename Backend>
[[nodiscard]] bool isTouchingPageNode(const Document::Nodes::Node<Backend>& node,
                                      std::type_identity_t<const Document::Nodes::Node<Backend>*> parent, const HitBox& box) {
    if (contentOf<Data::PageTarvoInclude>(node) != nullptr || contentOf<Data::PageImageInclude>(node) != nullptr) {
        return isMeetingBox(node.rasterMatrix, box);
    }
    if (!node.children.empty()) {
        if (!isMeetingBox(node.rasterMatrix, grownBox(box, hitShapeReach(hitShapeOf(&node))))) {
            return false;
        }
        for (const Document::Nodes::Node<Backend>& child : node.children) {
            if (isShownNode(child) && isTouchingPageNode(child, &node, box)) {
                return true;
            }
        }
        return false;
    }
    if (node.isGroup() || node.isGuide() || node.isLight()) {
        return false;
    }
    return isTouchingLeafNode(node, hitShapeOf(parent), box);
}

// A group is selectable through any selectable child; any other node unless
// it is a light. The flag changes nothing.
template <typename Backend>
[[nodiscard]] bool isSelectable(const Document::Nodes::Node<Backend>& node, bool unused = false) {
    static_cast<void>(unused);
    if (node.isGroup()) {
        return std::any_of(node.children.begin(), node.children.end(),
                           [](const Document::Nodes::Node<Backend>& child) { return isSelectable(child); });
    }
    return !node.isLight();
}

// ---- Searches over the shown pages -------------------------------------------------

// Whether a search descends into the node and tests it: shown, not a locked
// page layer, not an empty group.
template <typename Backend>
[[nodiscard]] bool isSearchedNode(const Document::Nodes::Node<Backend>& node) {
    const Data::PageLayer* layer = node.template layer<Data::PageLayer>();
    return isShownNode(node) && (layer == nullptr || !layer->locked) && !(node.isGroup() && node.children.empty());
}

// One step of the point search: searched nodes are descended into; page
// layers among them are found on their line (line guides, with the guide
// tolerance) or by `isInsidePageNode`.
template <typename Backend>
[[nodiscard]] bool isInterceptedLayer(const Document::Nodes::Node<Backend>* parent,
                                      const Document::Nodes::Node<Backend>& node, const HitPoint& point,
                                      double guideTolerance, double tolerance) {
    if (node.template layer<Data::PageLayer>() == nullptr) {
        return false;
    }
    return contentOf<Data::PageLineGuide>(node) != nullptr ? isNearGuideLine(node, point, guideTolerance)
                                                           : isInsidePageNode(node, parent, point, tolerance);
}

// The walk over every node of the shown pages that a search's indexed form
// must answer like: the nodes for which `found(parent, node)` holds, below
// searched nodes only, sorted and without repeats.
template <typename Controller, typename Found>
[[nodiscard]] Foundation::Locator::IndexPathList walkShownPages(const Controller& controller, Found&& found) {
    using FindResult = typename Controller::FindResult;
    using Node = typename Controller::Node;
    return controller.findPageChildNodesAt(
        controller.shownPagePaths, [&](const Node* parent, const Node& node) -> FindResult {
            if (!isSearchedNode(node)) {
                return FindResult{.found = false, .stop = false, .descend = false, .next = true};
            }
            return FindResult{.found = found(parent, node), .stop = false, .descend = true, .next = true};
        });
}

// The same answer through the page layer index: its candidates that a walk
// from the shown paths would reach, tested by `found`.
template <typename Controller, typename Found>
[[nodiscard]] Foundation::Locator::IndexPathList findIndexedLayers(
    const Controller& controller, const PageLayerIndex<typename Controller::Node>& index,
    const std::vector<std::uint32_t>& candidates, Found&& found) {
    using Node = typename Controller::Node;
    std::vector<Foundation::Locator::IndexPath> shown;
    for (const Foundation::Locator::IndexPath& path : controller.shownPagePaths) {
        if (!path.empty()) {
            shown.push_back(path);
        }
    }
    std::sort(shown.begin(), shown.end());
    Foundation::Locator::IndexPathList result;
    for (const std::uint32_t id : candidates) {
        const auto& entry = index.entries()[id];
        if (isVisited(controller.pageTree.roots, std::span<const Foundation::Locator::IndexPath>(shown), entry.path,
                      [](const Node& node) { return isSearchedNode(node); }) &&
            isSearchedNode(*entry.node) && found(entry.parent, *entry.node)) {
            result.push_back(entry.path);
        }
    }
    return result.sort().unique();
}

// Every page layer under the point on the shown pages, at every depth,
// groups included, sorted and without repeats: eligible nodes only, empty
// groups skipped, line guides by their line and the guide tolerance, every
// other layer by `isInsidePageNode`. Through the page layer index once the
// tree held still since the last search; the first search after a change,
// and a point or tolerance that is not finite, take the walk over every node.
template <typename Controller>
[[nodiscard]] Foundation::Locator::IndexPathList findInterceptingPageLayers(const Controller& controller,
                                                                           const HitPoint& point,
                                                                           double guideTolerance, double tolerance) {
    using Node = typename Controller::Node;
    const auto found = [&](const Node* parent, const Node& node) {
        return isInterceptedLayer(parent, node, point, guideTolerance, tolerance);
    };
    if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(tolerance)) {
        return walkShownPages(controller, found);
    }
    const auto* index = settledPageLayerIndexOf(controller);
    if (index == nullptr) {
        return walkShownPages(controller, found);
    }
    std::vector<std::uint32_t> candidates;
    index->candidatesAt(point, tolerance, candidates);
    return findIndexedLayers(controller, *index, candidates, found);
}

// The same by the walk over every node of the shown pages.
template <typename Controller>
[[nodiscard]] Foundation::Locator::IndexPathList findInterceptingPageLayersByWalk(const Controller& controller,
                                                                                 const HitPoint& point,
                                                                                 double guideTolerance,
                                                                                 double tolerance) {
    using Node = typename Controller::Node;
    return walkShownPages(controller, [&](const Node* parent, const Node& node) {
        return isInterceptedLayer(parent, node, point, guideTolerance, tolerance);
    });
}

// Every page layer of the shown pages the box touches, at every depth,
// sorted and without repeats: below eligible nodes only, every layer by
// `isTouchingPageNode`. Through the page layer index once the tree held
// still since the last search; the first search after a change, and a box
// that is not finite or whose minimum lies above its maximum, take the walk.
template <typename Controller>
[[nodiscard]] Foundation::Locator::IndexPathList findTouchedPageLayers(const Controller& controller,
                                                                      const HitBox& box) {
    using Node = typename Controller::Node;
    const auto found = [&](const Node* parent, const Node& node) {
        return node.template layer<Data::PageLayer>() != nullptr && isTouchingPageNode(node, parent, box);
    };
    const bool ordinary = std::isfinite(box.min[0]) && std::isfinite(box.min[1]) && std::isfinite(box.max[0]) &&
                          std::isfinite(box.max[1]) && box.min[0] <= box.max[0] && box.min[1] <= box.max[1];
    const auto* index = ordinary ? settledPageLayerIndexOf(controller) : nullptr;
    if (index == nullptr) {
        return walkShownPages(controller, found);
    }
    std::vector<std::uint32_t> candidates;
    index->candidatesIn(box, candidates);
    return findIndexedLayers(controller, *index, candidates, found);
}

// The same by the walk over every node of the shown pages.
template <typename Controller>
[[nodiscard]] Foundation::Locator::IndexPathList findTouchedPageLayersByWalk(const Controller& controller,
                                                                            const HitBox& box) {
    using Node = typename Controller::Node;
    return walkShownPages(controller, [&](const Node* parent, const Node& node) {
        return node.template layer<Data::PageLayer>() != nullptr && isTouchingPageNode(node, parent, box);
    });
}

} // namespace TarvoCore::Graphics::Interaction::Support::Detail
