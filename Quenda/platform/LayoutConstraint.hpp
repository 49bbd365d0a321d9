#pragma once

// Layout constraints as data: first.anchor (relation) second.anchor x
// multiplier + constant, at a priority. Views keep the constraints activated
// on them; nothing solves them here.
//
//   auto c = LayoutConstraint::equal(view, Anchor::leading, other, Anchor::leading, 20);
//   LayoutConstraint::activate({c});

#include <memory>
#include <vector>

namespace Quenda::Platform {

class View;

enum class Anchor { leading, trailing, left, right, top, bottom, width, height, centerX, centerY };
enum class Relation { lessThanOrEqual = -1, equal = 0, greaterThanOrEqual = 1 };
enum class Orientation { horizontal = 0, vertical = 1 };

struct LayoutConstraint {
    std::weak_ptr<View> firstItem;
    Anchor firstAnchor = Anchor::leading;
    Relation relation = Relation::equal;
    std::weak_ptr<View> secondItem;
    Anchor secondAnchor = Anchor::leading;
    double multiplier = 1;
    double constant = 0;
    double priority = 1000;
    bool isActive = false;

    [[nodiscard]] static std::shared_ptr<LayoutConstraint> equal(const std::shared_ptr<View>& first, Anchor firstAnchor,
                                                                 const std::shared_ptr<View>& second,
                                                                 Anchor secondAnchor, double constant = 0);
    // Marks each active and adds it, in order, to its first item's
    // constraints.
    static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
};

using LayoutConstraintRef = std::shared_ptr<LayoutConstraint>;

} // namespace Quenda::Platform
