#pragma once
// A spatial index of the page layers of a node tree, at every depth: for
// each layer a box outside which its point test (`isInsidePageNode`, or the
// line of a line guide) and its box test (`isTouchingPageNode`) cannot
// hold, in two packed R-trees. The selection's searches ask it for the
// layers that may lie under a point or meet a box, then run the exact tests
// on those alone, so they answer what a walk over every layer answers.
//
//   const auto& index = Detail::pageLayerIndexOf(controller);   // cached
//   std::vector<std::uint32_t> ids;
//   index.candidatesAt(point, tolerance, ids);                  // ascending
//   const auto& entry = index.entries()[ids.front()];            // node, parent, path
//   if (Detail::isVisited(roots, shown, entry.path, descends)) { ... }
//
// The boxes are wider than every rounding margin of the exact tests: an
// include's raster box, a node with children its raster box grown by the
// reach of its own hit shape, a leaf drawn with rings the raster box grown
// by their reach, any other leaf its unit bounds (a path filled by the
// even-odd rule: the half strip from its control points' box towards the
// side the crossing ray starts). What no box bounds is always handed out:
// line guides, turned paths, leaves tested through an inverse matrix that
// is not a plain, well-conditioned plane map, nodes whose content variant
// holds no value, non-finite boxes. Layers whose test can never hold
// (groups, guides and lights without children; pages) are left out.
//
// The cache keeps the last two indexes made on each thread, keyed by the
// page tree, and makes one anew when the tree's change count, its roots or
// the process-wide node geometry revision (NodeGeometryRevision.hpp) moved.
// The searches ask for a settled index: the first search after a change
// walks the tree, the second makes the index, so that a tree edited between
// every two searches costs a walk each time rather than a rebuild.
// Visibility, opacity and locks are read by the searches, not stored.
//
// Failure contract: never throws except for exhausted memory; reads the
// tree only.

#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/graphics/document/nodes/NodeGeometryRevision.hpp"
#include "TarvoCore/graphics/interaction/PageBoxIndex.hpp"
#include "TarvoCore/graphics/interaction/PageNodeHitTests.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support::Detail {

// ---- Boxes of the index ---------------------------------------------------------

// A reach standing for "no end" on one side of a half strip.
inline constexpr double unboundedReach = 1e300;

// What bounds a layer's test: nothing can make it hold, a box does, or
// nothing does.
struct LayerReach {
    enum class Kind : std::uint8_t { Never, Boxed, Always };
    Kind kind = Kind::Never;
    HitBox box{};
};

// The margin a box of the index keeps beyond the exact tests' rounding.
[[nodiscard]] inline double indexMargin(const HitBox& box) noexcept {
    const double magnitude = std::max({std::fabs(box.min[0]), std::fabs(box.min[1]), std::fabs(box.max[0]),
                                       std::fabs(box.max[1])});
    return 1e-7 * (1.0 + magnitude);
}

[[nodiscard]] inline HitBox growEvenly(const HitBox& box, double grow) noexcept {
    return HitBox{HitPoint{box.min[0] - grow, box.min[1] - grow}, HitPoint{box.max[0] + grow, box.max[1] + grow}};
}

// A box grown by `reach` and the index margin; Always when a bound is not
// finite.
[[nodiscard]] inline LayerReach boxedReach(const HitBox& box, double reach) noexcept {
    const double grow = reach + 1e-7 * reach;
    HitBox grown = growEvenly(box, grow);
    grown = growEvenly(grown, indexMargin(grown));
    for (std::size_t axis = 0; axis < 2; ++axis) {
        if (!std::isfinite(grown.min[axis]) || !std::isfinite(grown.max[axis]) || !(grown.min[axis] <= grown.max[axis])) {
            return {LayerReach::Kind::Always, {}};
        }
    }
    return {LayerReach::Kind::Boxed, grown};
}

// The box `isInRasterBox` reads: from t to t + the length of each axis.
template <typename Backend>
[[nodiscard]] HitBox rasterBoxOf(const Document::Nodes::Node<Backend>& node) noexcept {
    const HitMatrix& r = node.rasterMatrix;
    HitBox box;
    for (std::size_t axis = 0; axis < 2; ++axis) {
        box.min[axis] = r(3, axis);
        box.max[axis] = r(3, axis) + std::hypot(r(axis, 0), r(axis, 1), r(axis, 2));
    }
    return box;
}

// Whether the tests that take a point into the unit square by the inverse
// matrix stay within the margins: a plane map (no z or projective part)
// whose two axes are far from parallel.
[[nodiscard]] inline bool isPlainPlaneMap(const HitMatrix& m) noexcept {
    const bool plane = m(0, 2) == 0.0 && m(1, 2) == 0.0 && m(2, 0) == 0.0 && m(2, 1) == 0.0 && m(0, 3) == 0.0 &&
                       m(1, 3) == 0.0 && m(2, 3) == 0.0 && m(3, 3) == 1.0;
    const double det = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
    const double norm = m(0, 0) * m(0, 0) + m(0, 1) * m(0, 1) + m(1, 0) * m(1, 0) + m(1, 1) * m(1, 1);
    return plane && std::isfinite(norm) && std::fabs(det) > 1e-6 * norm;
}

// Where the even-odd test of a path can hold: its control points' box in
// its own space, from there on towards −x (the crossing ray runs to +x, so
// points on its right cross nothing), mapped by an axis-aligned model
// matrix. Always for any other matrix and for paths without points.
template <typename Backend>
[[nodiscard]] LayerReach pathFillReach(const Document::Nodes::Node<Backend>& node, const Data::GeometryPath& path) {
    const HitMatrix& m = node.modelMatrix;
    if (!isPlainPlaneMap(m) || m(0, 1) != 0.0 || m(1, 0) != 0.0) {
        return {LayerReach::Kind::Always, {}};
    }
    bool any = false;
    HitBox hull{};
    for (const Data::GeometrySubpath& subpath : path.subpaths) {
        for (const Data::GeometryPoint& v : subpath.vertices) {
            for (std::size_t axis = 0; axis < 2; ++axis) {
                hull.min[axis] = any ? std::min(hull.min[axis], v[axis]) : v[axis];
                hull.max[axis] = any ? std::max(hull.max[axis], v[axis]) : v[axis];
            }
            any = true;
        }
    }
    if (!any) {
        return {LayerReach::Kind::Never, {}};
    }
    // Widened in the path's own space for the inverse matrix's rounding,
    // then in the page's; the side towards −x is unbounded.
    hull = growEvenly(hull, indexMargin(hull));
    HitBox box;
    for (std::size_t axis = 0; axis < 2; ++axis) {
        const double a = hull.min[axis] * m(axis, axis) + m(3, axis);
        const double b = hull.max[axis] * m(axis, axis) + m(3, axis);
        box.min[axis] = std::min(a, b);
        box.max[axis] = std::max(a, b);
    }
    LayerReach reach = boxedReach(box, 0.0);
    if (reach.kind == LayerReach::Kind::Boxed) {
        if (m(0, 0) > 0.0) {
            reach.box.min[0] = -unboundedReach;
        } else {
            reach.box.max[0] = unboundedReach;
        }
    }
    return reach;
}

// Where `isInsidePageNode` (or, for a line guide, the guide line test) can
// hold for some tolerance t ≥ 0, before growing by t.
template <typename Backend>
[[nodiscard]] LayerReach pointReachOf(const Document::Nodes::Node<Backend>& node,
                                      const Document::Nodes::Node<Backend>* parent) {
    if (node.content.valueless_by_exception()) {
        return {LayerReach::Kind::Always, {}};
    }
    if (node.template layer<Data::PageLayer>() == nullptr) {
        return {};
    }
    if (contentOf<Data::PageLineGuide>(node) != nullptr) {
        return {LayerReach::Kind::Always, {}};
    }
    if (contentOf<Data::PageImageInclude>(node) != nullptr || contentOf<Data::PageTarvoInclude>(node) != nullptr) {
        return boxedReach(rasterBoxOf(node), 0.0);
    }
    if (!node.children.empty()) {
        return boxedReach(rasterBoxOf(node), hitShapeReach(hitShapeOf(&node)));
    }
    if (node.isGroup() || node.isGuide() || node.isLight()) {
        return {};
    }
    const Renderer::MaterialHitShape* shape = hitShapeOf(parent);
    if (shape != nullptr && !shape->discs.empty()) {
        return boxedReach(rasterBoxOf(node), hitShapeReach(shape));
    }
    if (const Data::PagePathShape* content = contentOf<Data::PagePathShape>(node)) {
        return pathFillReach(node, content->path);
    }
    // The shapes with an outline answer only within their unit bounds; the
    // other kinds through the unit square, by the inverse matrix.
    const bool outlined = contentOf<Data::PageRectangleShape>(node) != nullptr ||
                          contentOf<Data::PageSuperellipseShape>(node) != nullptr ||
                          contentOf<Data::PagePolygonShape>(node) != nullptr ||
                          contentOf<Data::PageStarShape>(node) != nullptr;
    if (!outlined && !isPlainPlaneMap(node.modelMatrix)) {
        return {LayerReach::Kind::Always, {}};
    }
    return boxedReach(unitBoundsOf(node.modelMatrix), 0.0);
}

// Where `isTouchingPageNode` can hold.
template <typename Backend>
[[nodiscard]] LayerReach touchReachOf(const Document::Nodes::Node<Backend>& node,
                                      const Document::Nodes::Node<Backend>* parent) {
    if (node.content.valueless_by_exception()) {
        return {LayerReach::Kind::Always, {}};
    }
    if (node.template layer<Data::PageLayer>() == nullptr) {
        return {};
    }
    if (contentOf<Data::PageTarvoInclude>(node) != nullptr || contentOf<Data::PageImageInclude>(node) != nullptr) {
        return boxedReach(unitBoundsOf(node.rasterMatrix), 0.0);
    }
    if (!node.children.empty()) {
        return boxedReach(unitBoundsOf(node.rasterMatrix), hitShapeReach(hitShapeOf(&node)));
    }
    if (node.isGroup() || node.isGuide() || node.isLight()) {
        return {};
    }
    return boxedReach(unitBoundsOf(node.modelMatrix), hitShapeReach(hitShapeOf(parent)));
}

// ---- The index --------------------------------------------------------------------

template <typename Node>
class PageLayerIndex {
public:
    struct Entry {
        const Node* node = nullptr;
        const Node* parent = nullptr;
        Foundation::Locator::IndexPath path{};
    };

    // The roots: a list like a node's children.
    using Roots = std::remove_cvref_t<decltype(std::declval<const Node&>().children)>;

    explicit PageLayerIndex(const Roots& roots) {
        std::vector<std::pair<HitBox, std::uint32_t>> pointBoxes;
        std::vector<std::pair<HitBox, std::uint32_t>> touchBoxes;
        Foundation::Locator::IndexPath path;
        for (std::size_t i = 0; i < roots.size(); ++i) {
            path.assign(1, i);
            add(roots[i], nullptr, path, pointBoxes, touchBoxes);
        }
        pointBoxes_ = PageBoxIndex(pointBoxes);
        touchBoxes_ = PageBoxIndex(touchBoxes);
    }

    [[nodiscard]] const std::vector<Entry>& entries() const noexcept { return entries_; }

    // Whether some leaf page layer is an include, a rectangle or grid guide
    // or a light: a leaf whose own fill-or-square test (the shapes
    // strategy's) the boxes here do not bound.
    [[nodiscard]] bool holdsUnboundedLeaves() const noexcept { return holdsUnboundedLeaves_; }

    // The entries whose point test may hold within `tolerance` of p (both
    // finite), ascending and without repeats. `out` is cleared first.
    void candidatesAt(const HitPoint& p, double tolerance, std::vector<std::uint32_t>& out) const {
        out.assign(alwaysAt_.begin(), alwaysAt_.end());
        const HitBox at{p, p};
        pointBoxes_.query(growEvenly(at, std::max(tolerance, 0.0) + indexMargin(at)), out);
        finish(out);
    }

    // The entries whose box test may hold for `box` (finite, its minimum
    // not above its maximum), ascending and without repeats. `out` is
    // cleared first.
    void candidatesIn(const HitBox& box, std::vector<std::uint32_t>& out) const {
        out.assign(alwaysIn_.begin(), alwaysIn_.end());
        touchBoxes_.query(growEvenly(box, indexMargin(box)), out);
        finish(out);
    }

private:
    static void finish(std::vector<std::uint32_t>& out) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

    void add(const Node& node, const Node* parent, Foundation::Locator::IndexPath& path,
             std::vector<std::pair<HitBox, std::uint32_t>>& pointBoxes,
             std::vector<std::pair<HitBox, std::uint32_t>>& touchBoxes) {
        const LayerReach point = pointReachOf(node, parent);
        const LayerReach touch = touchReachOf(node, parent);
        if (node.children.empty() && !node.isGroup() && node.template layer<Data::PageLayer>() != nullptr &&
            !node.content.valueless_by_exception()) {
            holdsUnboundedLeaves_ = holdsUnboundedLeaves_ || node.isLight() ||
                                    node.template contentAs<Data::PageTarvoInclude>() != nullptr ||
                                    node.template contentAs<Data::PageImageInclude>() != nullptr ||
                                    node.template contentAs<Data::PageRectangleGuide>() != nullptr ||
                                    node.template contentAs<Data::PageGridGuide>() != nullptr;
        }
        if (point.kind != LayerReach::Kind::Never || touch.kind != LayerReach::Kind::Never) {
            const auto id = static_cast<std::uint32_t>(entries_.size());
            entries_.push_back(Entry{&node, parent, path});
            const auto file = [id](const LayerReach& reach, std::vector<std::uint32_t>& always,
                                   std::vector<std::pair<HitBox, std::uint32_t>>& boxes) {
                if (reach.kind == LayerReach::Kind::Always) {
                    always.push_back(id);
                } else if (reach.kind == LayerReach::Kind::Boxed) {
                    boxes.emplace_back(reach.box, id);
                }
            };
            file(point, alwaysAt_, pointBoxes);
            file(touch, alwaysIn_, touchBoxes);
        }
        path.push_back(0);
        for (const Node& child : node.children) {
            add(child, &node, path, pointBoxes, touchBoxes);
            ++path.back();
        }
        path.pop_back();
    }

    std::vector<Entry> entries_{};
    bool holdsUnboundedLeaves_ = false;
    std::vector<std::uint32_t> alwaysAt_{};
    std::vector<std::uint32_t> alwaysIn_{};
    PageBoxIndex pointBoxes_{};
    PageBoxIndex touchBoxes_{};
};

// Whether a walk from the shown paths (sorted) reaches the node at `path`
// and tests it: a shown path is a prefix of it or the path itself, and every
// node from the last such one down to the node's parent lets the walk
// descend. False when the path does not resolve.
template <typename Roots, typename Descends>
[[nodiscard]] bool isVisited(const Roots& roots, std::span<const Foundation::Locator::IndexPath> shown,
                             const Foundation::Locator::IndexPath& path, Descends&& descends) {
    const auto isShownPrefix = [&](std::size_t length) {
        const auto prefixEnd = path.begin() + static_cast<std::ptrdiff_t>(length);
        const auto after = std::upper_bound(shown.begin(), shown.end(), path.begin(),
                                            [&](auto from, const Foundation::Locator::IndexPath& s) {
                                                return std::lexicographical_compare(from, prefixEnd, s.begin(), s.end());
                                            });
        if (after == shown.begin()) {
            return false;
        }
        const Foundation::Locator::IndexPath& candidate = *std::prev(after);
        return std::equal(candidate.begin(), candidate.end(), path.begin(), prefixEnd);
    };
    using Node = std::remove_cvref_t<decltype(roots[0])>;
    const Roots* level = &roots;
    bool visited = false;
    for (std::size_t depth = 0; depth < path.size(); ++depth) {
        if (path[depth] >= level->size()) {
            return false;
        }
        const Node& node = (*level)[path[depth]];
        if (isShownPrefix(depth + 1)) {
            visited = true;
        }
        if (depth + 1 == path.size()) {
            return visited;
        }
        if (visited && !descends(node)) {
            visited = false;
        }
        level = &node.children;
    }
    return false;
}

namespace PageLayerIndexCache {

// What an index was made from: the tree, its change count, its first root
// and root count, and the node geometry revision.
struct Stamp {
    const void* tree = nullptr;
    std::uint64_t revision = 0;
    std::uint64_t changeCount = 0;
    const void* roots = nullptr;
    std::size_t rootCount = 0;

    [[nodiscard]] bool operator==(const Stamp&) const = default;
};

template <typename Controller>
[[nodiscard]] Stamp stampOf(const Controller& controller) noexcept {
    const auto& tree = controller.pageTree;
    const void* const first = tree.roots.empty() ? nullptr : static_cast<const void*>(&tree.roots[0]);
    return Stamp{&tree, Document::Nodes::nodeGeometryRevision(), tree.changeCount, first, tree.roots.size()};
}

template <typename Index>
struct Cached {
    Stamp stamp{};
    std::unique_ptr<const Index> index{};
};

// The last two indexes made on this thread, and the state the last search
// saw.
template <typename Index>
struct Slots {
    std::array<Cached<Index>, 2> cached{};
    std::size_t next = 0;
    Stamp lastSeen{};

    [[nodiscard]] const Index* find(const Stamp& stamp) const noexcept {
        for (const Cached<Index>& entry : cached) {
            if (entry.index && entry.stamp == stamp) {
                return entry.index.get();
            }
        }
        return nullptr;
    }
    template <typename Roots>
    [[nodiscard]] const Index& make(const Stamp& stamp, const Roots& roots) {
        Cached<Index>& slot = cached[next];
        next = (next + 1) % cached.size();
        slot.index.reset();
        slot.index = std::make_unique<const Index>(roots);
        slot.stamp = stamp;
        return *slot.index;
    }
};

template <typename Index>
[[nodiscard]] Slots<Index>& slots() {
    thread_local Slots<Index> kept{};
    return kept;
}

} // namespace PageLayerIndexCache

// The index of the controller's page tree, made anew when it changed.
template <typename Controller>
[[nodiscard]] const PageLayerIndex<typename Controller::Node>& pageLayerIndexOf(const Controller& controller) {
    auto& kept = PageLayerIndexCache::slots<PageLayerIndex<typename Controller::Node>>();
    const PageLayerIndexCache::Stamp now = PageLayerIndexCache::stampOf(controller);
    kept.lastSeen = now;
    if (const auto* index = kept.find(now)) {
        return *index;
    }
    return kept.make(now, controller.pageTree.roots);
}

// The index for a search, or null when the tree changed since the last
// search on this thread: a tree that changes between every two searches
// (a drag) is walked, as making the index costs several walks; one that
// held still since the last search gets its index.
template <typename Controller>
[[nodiscard]] const PageLayerIndex<typename Controller::Node>* settledPageLayerIndexOf(const Controller& controller) {
    auto& kept = PageLayerIndexCache::slots<PageLayerIndex<typename Controller::Node>>();
    const PageLayerIndexCache::Stamp now = PageLayerIndexCache::stampOf(controller);
    if (const auto* index = kept.find(now)) {
        kept.lastSeen = now;
        return index;
    }
    const bool settled = kept.lastSeen == now;
    kept.lastSeen = now;
    return settled ? &kept.make(now, controller.pageTree.roots) : nullptr;
}

} // namespace TarvoCore::Graphics::Interaction::Support::Detail
