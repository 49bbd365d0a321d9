#pragma once
// The index paths that stand for a selection: addressed through the group
// that holds a shape, edited as shapes, toggled, or narrowed to the topmost
// hit.
//
//   namespace Detail = TarvoCore::Graphics::Interaction::Support::Detail;
//   IndexPathList holders = Detail::makeHolderPaths(controller, {{0, 1, 2}});      // {{0, 1}} in a vector group
//   IndexPathList shapes = Detail::makeShapePathsOfSelection(controller, {{0, 1}}); // the group's shown shapes
//   IndexPathList toggled = Detail::toggleIndexPaths(controller, {{0, 1}}, {{0, 1, 1}}, true);
//   IndexPathList top = Detail::topmostPaths(controller, hits);                    // at most one path
//
// The controller is the canvas's document controller (or a stand-in with
// its page node tree, `findNodesAt` and its find results). A path resolves
// when every index lies inside the child list reached from the page nodes;
// p lies inside q when q is a strict prefix of p.
//
// Failure contract: paths that do not resolve are passed over
// (`makeShapePathsOfSelection` drops them, `makeHolderPaths` keeps them,
// `makeShapePaths` finds nothing under them); a node whose content variant
// holds no value throws std::bad_variant_access. Nothing else throws or logs.

#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/graphics/interaction/DocumentAccess.hpp"
#include "TarvoCore/graphics/interaction/IndexPathRepeats.hpp"
#include "TarvoCore/graphics/interaction/PageNodeHitTests.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace TarvoCore::Graphics::Interaction::Support::Detail {

using Foundation::Locator::IndexPath;
using Foundation::Locator::IndexPathList;

// Whether `ancestor` is a non-empty strict prefix of `path`.
[[nodiscard]] inline bool isStrictPrefixOf(const IndexPath& ancestor, const IndexPath& path) noexcept {
    return !ancestor.empty() && ancestor.size() < path.size() &&
           std::equal(ancestor.begin(), ancestor.end(), path.begin());
}

// The paths, in order, that have no ancestor in the list.
[[nodiscard]] inline IndexPathList withoutDescendants(const IndexPathList& paths) {
    return paths.filter([&](const IndexPath& path) {
        return std::none_of(paths.begin(), paths.end(),
                            [&](const IndexPath& other) { return isStrictPrefixOf(other, path); });
    });
}

[[nodiscard]] inline IndexPath parentPathOf(const IndexPath& path) {
    return path.empty() ? IndexPath{} : IndexPath(path.begin(), path.end() - 1);
}

// The paths by which a selection is addressed: a shape in a vector or mask
// group stands for its group; sorted, without repeats and without paths
// inside other listed paths. Paths that do not resolve stay as they are.
template <typename Controller>
[[nodiscard]] IndexPathList makeHolderPaths(const Controller& controller, const IndexPathList& paths) {
    IndexPathList mapped;
    for (const IndexPath& path : withoutDescendants(paths)) {
        if (path.size() >= 3) {
            const IndexPath parentPath = parentPathOf(path);
            const auto* node = nodeAt(controller, path);
            const auto* parent = nodeAt(controller, parentPath);
            if (node != nullptr && parent != nullptr && isShapeOfHolder(*node, parent)) {
                mapped.push_back(parentPath);
                continue;
            }
        }
        mapped.push_back(path);
    }
    return withoutDescendants(mapped.sort().unique());
}

// The shown leaf page layers (line guides left out) in the subtrees of the
// paths, each path's own node included; sorted, without repeats.
template <typename Controller>
[[nodiscard]] IndexPathList makeShapePaths(const Controller& controller, const IndexPathList& paths) {
    using FindResult = typename Controller::FindResult;
    using Node = typename Controller::Node;
    return controller.findNodesAt(controller.pageTree, paths, [](const Node& node) -> FindResult {
        const bool match = node.template layer<Data::PageLayer>() != nullptr &&
                           contentOf<Data::PageLineGuide>(node) == nullptr && !node.isGroup() &&
                           node.children.empty() && isShownNode(node);
        return FindResult{.found = match, .stop = false, .descend = true, .next = true};
    });
}

// The shapes a selection stands for: the selected leaves as they are (even
// hidden ones and guides), and the shapes found inside the selected groups.
template <typename Controller>
[[nodiscard]] IndexPathList makeShapePathsOfSelection(const Controller& controller, const IndexPathList& paths) {
    IndexPathList groups;
    IndexPathList leaves;
    for (const IndexPath& path : withoutDescendants(paths)) {
        const auto* node = nodeAt(controller, path);
        if (node == nullptr) {
            continue;
        }
        (node->isGroup() ? groups : leaves).push_back(path);
    }
    leaves.append(makeShapePaths(controller, groups));
    return leaves.sort().unique();
}

// The current list with each toggled path added when neither it nor a path
// inside it is listed, and removed with those otherwise. With
// `expandGroups`, a listed ancestor of a toggled path takes part: it is
// replaced by its other shapes. Repeats keep their first place.
template <typename Controller>
[[nodiscard]] IndexPathList toggleIndexPaths(const Controller& controller, const IndexPathList& current,
                                             const IndexPathList& toggled, bool expandGroups) {
    IndexPathList result = current;
    for (const IndexPath& p : toggled) {
        const auto isOrInside = [&](const IndexPath& entry) { return entry == p || isStrictPrefixOf(p, entry); };
        IndexPathList ancestors;
        if (expandGroups && !p.empty()) {
            ancestors = result.filter([&](const IndexPath& entry) { return isStrictPrefixOf(entry, p); });
        }
        const bool covered = std::any_of(result.begin(), result.end(), isOrInside);
        if (ancestors.empty() && !covered) {
            result.push_back(p);
            continue;
        }
        IndexPathList rebuilt = result.filter([&](const IndexPath& entry) {
            return !isOrInside(entry) && !(expandGroups && isStrictPrefixOf(entry, p));
        });
        for (const IndexPath& shape : makeShapePaths(controller, ancestors)) {
            if (!isOrInside(shape)) {
                rebuilt.push_back(shape);
            }
        }
        result = std::move(rebuilt);
    }
    return withoutRepeats(std::move(result));
}

// The topmost of the hits, as a list of at most one path: an ancestor wins
// over its descendants; inside a vector group a branch that is not a shape
// of the group wins over one that is; otherwise the smaller index at the
// first difference (further up in the stacking order).
template <typename Controller>
[[nodiscard]] IndexPathList topmostPaths(const Controller& controller, const IndexPathList& paths) {
    if (paths.empty()) {
        return {};
    }
    const auto isShapeBranch = [&](const IndexPath& path, std::size_t length) {
        const IndexPath branch(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(length));
        const auto* node = nodeAt(controller, branch);
        const auto* parent = nodeAt(controller, parentPathOf(branch));
        return node != nullptr && isShapeOfHolder(*node, parent);
    };
    IndexPath best = paths.front();
    for (std::size_t i = 1; i < paths.size(); ++i) {
        const IndexPath& c = paths[i];
        const auto [onC, onBest] = std::mismatch(c.begin(), c.end(), best.begin(), best.end());
        if (onC == c.end() || onBest == best.end()) {
            if (std::lexicographical_compare(c.begin(), c.end(), best.begin(), best.end())) {
                best = c;
            }
            continue;
        }
        const std::size_t k = static_cast<std::size_t>(onC - c.begin());
        if (k > 0) {
            const auto* holder = nodeAt(controller, IndexPath(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(k)));
            if (holder != nullptr && contentOf<Data::PageVectorGroup>(*holder) != nullptr) {
                const bool cIsShape = isShapeBranch(c, k + 1);
                const bool bestIsShape = isShapeBranch(best, k + 1);
                if (cIsShape != bestIsShape) {
                    if (bestIsShape) {
                        best = c;
                    }
                    continue;
                }
            }
        }
        if (c[k] < best[k]) {
            best = c;
        }
    }
    return IndexPathList{best};
}

} // namespace TarvoCore::Graphics::Interaction::Support::Detail
