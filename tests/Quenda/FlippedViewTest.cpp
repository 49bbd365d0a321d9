/*
 * Checks that both views are flipped and that a styled view takes its background from the class
 * style when it is built. Replacing that style affects only views built later.
 */
#include "Quenda/FlippedView.hpp"

#include "StyleTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using Quenda::Testing::asset;
using Quenda::Testing::valueOf;

TEST(FlippedView, BothViewsAreFlipped) {
    EXPECT_TRUE(FlippedView().isFlipped());
    EXPECT_TRUE(StyledFlippedView().isFlipped());
}

TEST(FlippedView, AStyledViewKeepsItsFirstColour) {
    // The class style is shared by all views of the class, so it is saved here and put back at the
    // end for later tests.
    const auto original = StyledFlippedView::classStyle();
    EXPECT_EQ(StyledFlippedView::classStyle(), original);
    EXPECT_EQ(original->appearanceName(), std::optional<std::string>("NSAppearanceNameDarkAqua"));
    const StyledFlippedView before({{0, 0}, {10, 10}});
    EXPECT_TRUE(before.wantsLayer);
    EXPECT_FALSE(before.translatesAutoresizingMaskIntoConstraints);
    EXPECT_EQ(valueOf(before.layer.backgroundColor), asset("Background/Normal"));
    auto replacement = std::make_shared<BaseStyle>();
    replacement->setBackgroundColor(makeColorRef(Color::sRGB(1, 0, 0)));
    StyledFlippedView::setClassStyle(replacement);
    const StyledFlippedView after({{0, 0}, {10, 10}});
    // The older view keeps the colour it read on construction; only the newer one is red.
    EXPECT_EQ(valueOf(before.layer.backgroundColor), asset("Background/Normal"));
    EXPECT_EQ(valueOf(after.layer.backgroundColor), Color::sRGB(1, 0, 0));
    EXPECT_EQ(after.style(), replacement);
    StyledFlippedView::setClassStyle(original);
}
