/*
 * Builds equality constraints and switches them on and off through the view of their first item.
 * The isActive flag guards both directions, so a null entry, a repeat in the list or a second call
 * changes nothing.
 */
#include "Quenda/platform/LayoutConstraint.hpp"

#include "Quenda/platform/View.hpp"

namespace Quenda::Platform {

std::shared_ptr<LayoutConstraint> LayoutConstraint::equal(const std::shared_ptr<View>& first, Anchor firstAnchor,
                                                          const std::shared_ptr<View>& second, Anchor secondAnchor,
                                                          double constant) {
    auto constraint = std::make_shared<LayoutConstraint>();
    // Both views are held weakly, so a constraint kept by a view does not keep that view alive.
    constraint->firstItem = first;
    constraint->firstAnchor = firstAnchor;
    constraint->secondItem = second;
    constraint->secondAnchor = secondAnchor;
    // Relation, multiplier and priority keep their defaults, so a constant of 20 means first =
    // second x 1 + 20.
    constraint->constant = constant;
    return constraint;
}

void LayoutConstraint::activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) {
        if (!constraint || constraint->isActive)
            continue;
        constraint->isActive = true;
        if (auto first = constraint->firstItem.lock())
            first->addConstraint(constraint);
    }
}

void LayoutConstraint::deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) {
        if (!constraint || !constraint->isActive)
            continue;
        constraint->isActive = false;
        if (auto first = constraint->firstItem.lock())
            first->removeConstraint(constraint);
    }
}

} // namespace Quenda::Platform
