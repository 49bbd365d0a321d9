/*
 * Checks that a text popover is built from its class style and that its controller sizes and shows
 * it for a message. Construction takes font, text colour and appearance from a style object shared
 * by the whole class. Showing puts the message in the field, makes the content size the field's
 * intrinsic size plus padding, and positions the popover against the anchor view. Since the style
 * is shared, a test that alters it has to put the old value back.
 */
#include "Quenda/SimpleTextViewPopover.hpp"

#include "StyleTesting.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;

TEST(SimpleTextViewPopover, TheFieldIsAPlainLabelPinnedTwelveInside) {
    SimpleTextViewPopover popover;
    const auto& field = *popover.contentTextField;
    EXPECT_FALSE(field.isEditable || field.isSelectable || field.isBordered() || field.isBezeled());
    const auto cell = std::dynamic_pointer_cast<TextFieldCell>(field.cell());
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->drawsBackground);
    EXPECT_EQ(cell->focusRingType, TextFieldCell::focusRingNone);
    const auto style = SimpleTextViewPopover::classStyle();
    EXPECT_EQ(field.cell()->font, style->font());
    EXPECT_EQ(valueOf(cell->textColor), valueOf(style->textColor()));
    EXPECT_TRUE(popover.animates);
    EXPECT_EQ(popover.behavior, Popover::applicationDefined);
    ASSERT_TRUE(style->appearanceName());
    EXPECT_EQ(popover.appearance, *style->appearanceName());
    EXPECT_EQ(popover.controlState(), StyledControlState::default_);
    ASSERT_NE(popover.contentViewController, nullptr);
    const auto& content = popover.contentViewController->view();
    ASSERT_EQ(content->subviews().size(), 1u);
    EXPECT_EQ(content->subviews()[0], popover.contentTextField);
    EXPECT_FALSE(content->translatesAutoresizingMaskIntoConstraints);
    EXPECT_FALSE(field.translatesAutoresizingMaskIntoConstraints);
    ASSERT_EQ(field.constraints().size(), 4u);
    // The sign of a constant depends on which edge it pins, so only the distance is compared.
    for (const auto& constraint : field.constraints())
        EXPECT_EQ(std::abs(constraint->constant), 12);
}

TEST(SimpleTextViewPopover, AStyleWithoutAnAppearanceNameLeavesTheAppearance) {
    const auto style = SimpleTextViewPopover::classStyle();
    const auto kept = style->appearanceName();
    // This changes the style every popover reads, so the popover must be constructed between this
    // line and the one that restores the name.
    style->setAppearanceName(std::nullopt);
    SimpleTextViewPopover popover;
    // The appearance was settled during construction, so the name can go back before the check.
    // The restore comes ahead of the expectation, and other tests find the name in place.
    style->setAppearanceName(kept);
    EXPECT_EQ(popover.appearance, "");
}

TEST(SimpleTextViewPopoverController, TheMessageSizesThePopoverWithThePadding) {
    SimpleTextViewPopoverController controller;
    auto anchor = View::make<View>(Rect{{5, 5}, {100, 22}});
    const Size padding = SimpleTextViewPopover::classStyle()->padding();
    ASSERT_EQ(padding, (Size{10, 6}));

    TextField empty;
    // The reference field needs the style's font, otherwise its intrinsic size would not be
    // comparable with the popover's field.
    empty.cell()->font = SimpleTextViewPopover::classStyle()->font();
    const Size emptySize = empty.intrinsicContentSize();
    controller.show(std::nullopt, anchor, Popover::maxYEdge);
    EXPECT_EQ(controller.popover->contentTextField->stringValue(), "");
    // Padding counts on both sides: 2 · 10 across and 2 · 6 down. An absent message shows as an
    // empty string and still gets this size.
    EXPECT_EQ(controller.popover->contentSize, (Size{emptySize.width + 20, emptySize.height + 12}));
    EXPECT_TRUE(controller.popover->isShown());
    EXPECT_EQ(controller.popover->positioningRect(), anchor->bounds());
    EXPECT_EQ(controller.popover->preferredEdge(), Popover::maxYEdge);
    EXPECT_EQ(controller.popover->currentPositioningView(), anchor);

    // No width limit: a long message takes its whole width.
    const std::string message(400, 'm');
    // The same controller shows again without a close in between, and the content size follows the
    // new text.
    controller.show(message, anchor, Popover::maxYEdge);
    const Size text = controller.popover->contentTextField->intrinsicContentSize();
    EXPECT_GT(text.width, emptySize.width + 400);
    EXPECT_EQ(controller.popover->contentSize, (Size{text.width + 20, text.height + 12}));
}

TEST(SimpleTextViewPopover, CloseClearsThePositioningViewAndAShowSetsIt) {
    SimpleTextViewPopoverController controller;
    auto first = View::make<View>(Rect{{0, 0}, {50, 20}});
    auto second = View::make<View>(Rect{{0, 0}, {60, 20}});
    controller.show("One", first, Popover::maxYEdge);
    controller.popover->close();
    // Closing forgets the view it was attached to, so the next show has to supply one.
    EXPECT_EQ(controller.popover->currentPositioningView(), nullptr);
    EXPECT_FALSE(controller.popover->isShown());
    controller.show("Two", second, Popover::minYEdge);
    EXPECT_EQ(controller.popover->currentPositioningView(), second);
    EXPECT_EQ(controller.popover->positioningView(), second);
    EXPECT_EQ(controller.popover->preferredEdge(), Popover::minYEdge);
    // Held weakly.
    second.reset();
    EXPECT_EQ(controller.popover->currentPositioningView(), nullptr);
}
