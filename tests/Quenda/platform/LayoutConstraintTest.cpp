#include "Quenda/platform/LayoutConstraint.hpp"

#include "Quenda/platform/View.hpp"

#include <gtest/gtest.h>

using namespace Quenda::Platform;

TEST(LayoutConstraint, ActivationAddsToTheFirstItemOnceAndDeactivationRemoves) {
    auto a = View::make(), b = View::make();
    auto width = LayoutConstraint::equal(a, Anchor::width, b, Anchor::width, 5);
    auto top = LayoutConstraint::equal(a, Anchor::top, b, Anchor::top);
    EXPECT_FALSE(width->isActive);
    EXPECT_EQ(width->multiplier, 1);
    EXPECT_EQ(width->priority, 1000);
    LayoutConstraint::activate({width, top, width});
    EXPECT_TRUE(width->isActive);
    EXPECT_EQ(a->constraints(), (std::vector<LayoutConstraintRef>{width, top}));
    EXPECT_TRUE(b->constraints().empty());
    LayoutConstraint::deactivate({width});
    EXPECT_FALSE(width->isActive);
    EXPECT_EQ(a->constraints(), std::vector<LayoutConstraintRef>{top});
}
