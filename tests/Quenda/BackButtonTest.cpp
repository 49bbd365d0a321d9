#include "Quenda/BackButton.hpp"

#include "Quenda/CornerButton.hpp"
#include "Quenda/StyledCheckBox.hpp"
#include "Quenda/ToolButton.hpp"

#include "StyleTesting.hpp"

#include <gtest/gtest.h>

#include <type_traits>

using namespace Quenda;
using namespace Quenda::Testing;

TEST(BackButton, AlphaDecidesVisibility) {
    struct Case {
        bool hiddenBefore;
        double alpha;
        bool hiddenAfter;
    };
    const Case cases[] = {
        {false, 0, true}, {true, 0.01, false}, {true, 0, true}, {false, 1, false}, {true, -1, true}, {false, -1, false},
    };
    for (const Case& c : cases) {
        BackButton button;
        button.isHidden = c.hiddenBefore;
        button.setAlphaValue(c.alpha);
        EXPECT_EQ(button.alphaValue, c.alpha);
        EXPECT_EQ(button.isHidden, c.hiddenAfter) << c.hiddenBefore << " " << c.alpha;
    }
}

TEST(BackButton, CellAndStyle) {
    BackButton button({{0, 0}, {20, 20}}, 30.0);
    EXPECT_EQ(button.fixedWidth, 30.0);
    EXPECT_EQ(button.alignmentRectInsets(), (EdgeInsets{6, 5, 4, 4}));
    const auto cell = std::dynamic_pointer_cast<BackButtonCell>(button.cell());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->bezelStyle, Platform::ButtonCell::shadowlessSquare);
    EXPECT_EQ(cell->buttonType(), Platform::ButtonCell::toggle);
    EXPECT_EQ(cell->style(), BackButtonCell::classStyle());
    cell->isHighlighted = true;
    EXPECT_EQ(nameOf(cell->currentBezelImage()), "organiser-navbar-back-down");
}

TEST(BackButton, OnlyTheBackButtonAndTheCheckBoxesTakeAFixedWidth) {
    static_assert(std::is_constructible_v<BackButton, Rect, std::optional<double>>);
    static_assert(std::is_constructible_v<StyledCheckBox, Rect, std::optional<double>>);
    static_assert(std::is_constructible_v<FavouriteCheckBox, Rect, std::optional<double>>);
    static_assert(!std::is_constructible_v<CornerButton, Rect, std::optional<double>>);
    static_assert(!std::is_constructible_v<ToolButton, Rect, std::optional<double>>);
    SUCCEED();
}
