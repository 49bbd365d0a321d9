/*
 * Checks how a validating field with an optional icon reacts to focus, validity, accent and a
 * message. The tests put the field in a window, move the first responder, drain the main queue,
 * and then read the field's state or record its drawing calls. Bezels show up as bitmap draws and
 * focus rings as path strokes. State that depends on focus is read only after the queue has been
 * drained.
 */
#include "Quenda/ValidatingPropertiesField.hpp"

#include "Quenda/NamedAssets.hpp"
#include "Quenda/Styles.hpp"
#include "Quenda/platform/Application.hpp"
#include "Quenda/platform/Window.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include "TarvoCore/foundation/MainQueue.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;
using Kind = RecordingContext::Kind;

namespace {

// Repeats until a pass runs nothing, because a callback may queue further work; a single pass
// could leave the field between two states.
void settle() {
    auto& queue = TarvoCore::Foundation::Concurrency::MainQueue::shared();
    while (queue.runPending() != 0) {
    }
}

// The colour is read from the cell, which must be a TextFieldCell: the cast result is used without
// a null check.
[[nodiscard]] Color textColorOf(ValidatingPropertiesField& field) {
    return valueOf(std::dynamic_pointer_cast<TextFieldCell>(field.textFieldView->cell())->textColor);
}

} // namespace

TEST(ValidatingPropertiesField, WithoutAnIconTheTextFieldFillsTheView) {
    auto field = ValidatingPropertiesField::make();
    EXPECT_EQ(field->iconView, nullptr);
    EXPECT_EQ(field->icon, nullptr);
    ASSERT_EQ(field->subviews().size(), 1u);
    EXPECT_EQ(field->textFieldView->constraints().size(), 4u);
    EXPECT_FALSE(field->textFieldView->isBordered());
    ASSERT_NE(field->textFieldView->cell()->font, nullptr);
    EXPECT_EQ(field->textFieldView->cell()->font->pointSize(), 10);
    EXPECT_EQ(textColorOf(*field), valueOf(Styles::TextInput::textColor()));
    // With no icon set this must be harmless and leave the template image null.
    field->updateIcon();
    EXPECT_EQ(field->templateIconImage(), nullptr);
    field->override_ = "kept";
    EXPECT_EQ(field->override_, "kept");
}

TEST(ValidatingPropertiesField, FocusIntoAnAccentedValidFieldChangesColourIconBezelAndRing) {
    auto image = Image::make({16, 16});
    auto field = ValidatingPropertiesField::make(image, true);
    ASSERT_NE(field->icon, nullptr);
    EXPECT_TRUE(field->icon->isContinuous());
    EXPECT_EQ(field->subviews().size(), 2u);
    field->setFrame({{0, 0}, {100, 22}});
    field->setAccented(true);
    EXPECT_EQ(textColorOf(*field), valueOf(Styles::TextInput::accentedTextColor()));
    // While accented and unfocused, the icon view shows the template version, which can take the
    // accent tint; focus later brings back the original image and clears the tint.
    EXPECT_EQ(field->iconView->image(), field->templateIconImage());
    EXPECT_TRUE(field->templateIconImage()->isTemplate());
    EXPECT_EQ(valueOf(field->iconView->contentTintColor), valueOf(Styles::TextInput::accentedIconTintColor()));
    const auto unfocused = record(*field);
    const auto images = callsOf(unfocused, Kind::drawBitmap);
    ASSERT_FALSE(images.empty());
    // The bezel bitmap reaches 2 beyond the frame on the left and right: x = 0 - 2, width = 100 +
    // 2 * 2 = 104.
    EXPECT_EQ(images[0].rect, (Rect{{-2, 0}, {104, 22}}));
    EXPECT_TRUE(callsOf(unfocused, Kind::strokePath).empty());
    {
        HeldWindow held(field, true, false);
        ASSERT_TRUE(held.window->makeFirstResponder(field->textFieldView));
        settle();
        EXPECT_TRUE(field->isSelected());
        // Focus takes precedence over the accent: the flag is still set, yet text, icon and tint
        // return to their plain look.
        EXPECT_EQ(textColorOf(*field), valueOf(Styles::TextInput::textColor()));
        EXPECT_EQ(field->iconView->image(), image);
        EXPECT_EQ(field->iconView->contentTintColor, nullptr);
        const auto focused = record(*field);
        const auto strokes = callsOf(focused, Kind::strokePath);
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_EQ(valueOf(strokes[0].color), asset("Highlight/System"));
        // The ring is inset by 2 at top and bottom only, so a height of 22 leaves 22 - 2 * 2 = 18
        // while the width stays 100.
        EXPECT_EQ(strokes[0].rect, (Rect{{0, 2}, {100, 18}}));
        // Invalid and focused: the plain bezel with an error ring.
        field->setValid(false);
        const auto invalid = callsOf(record(*field), Kind::strokePath);
        ASSERT_EQ(invalid.size(), 1u);
        EXPECT_EQ(valueOf(invalid[0].color), asset("Error"));
        EXPECT_EQ(textColorOf(*field), asset("Error"));
        ASSERT_TRUE(held.window->makeFirstResponder(nullptr));
        settle();
        EXPECT_FALSE(field->isSelected());
        EXPECT_TRUE(callsOf(record(*field), Kind::strokePath).empty());
    }
    // The window is gone here but the field is still alive, so work queued during teardown can run
    // before the test ends.
    settle();
}

TEST(ValidatingPropertiesField, TheBezelImageFollowsTheFlags) {
    struct Case {
        bool valid, accented, selected;
        const ImageResource& resource;
    };
    // Selection wins over the other flags and gives the plain bezel, even for an invalid field.
    // Without selection, the error bezel wins over the accent. The ring depends on selection
    // alone.
    const Case cases[] = {
        {true, false, false, ImageResources::quiTextfield()},
        {true, true, false, ImageResources::quiTextfieldExpression()},
        {false, true, false, ImageResources::quiTextfieldError()},
        {false, false, true, ImageResources::quiTextfield()},
        {true, true, true, ImageResources::quiTextfield()},
    };
    for (const auto& c : cases) {
        auto field = ValidatingPropertiesField::make();
        field->setFrame({{0, 0}, {100, 22}});
        field->setValid(c.valid);
        field->setAccented(c.accented);
        field->setSelected(c.selected);
        EXPECT_EQ(field->bezelResource().name, c.resource.name);
        const auto calls = record(*field);
        const auto images = callsOf(calls, Kind::drawBitmap);
        ASSERT_FALSE(images.empty());
        EXPECT_EQ(images[0].rect, (Rect{{-2, 0}, {104, 22}}));
        EXPECT_EQ(callsOf(calls, Kind::strokePath).size(), c.selected ? 1u : 0u);
    }
}

TEST(ValidatingPropertiesField, SameAccentDoesNothingSameValidityRedraws) {
    auto field = ValidatingPropertiesField::make();
    // The flag is cleared by hand so that a later true can only come from the setter under test.
    // Setting the current accent returns early, while setting the current validity still asks for
    // a redraw.
    field->needsDisplay = false;
    field->setAccented(false);
    EXPECT_FALSE(field->needsDisplay);
    field->setValid(true);
    EXPECT_TRUE(field->needsDisplay);
}

TEST(ValidatingPropertiesField, AnIconClickFocusesTheFieldAndMakesTheWindowKey) {
    for (const bool tracking : {true, false}) {
        auto field = ValidatingPropertiesField::make(Image::make({16, 16}), tracking);
        {
            HeldWindow held(field, false, false);
            ASSERT_FALSE(held.window->isKeyWindow());
            field->iconView->handleClickGesture();
            EXPECT_TRUE(held.window->isKeyWindow());
            // The first responder of the window is the text field's editor, not the text field
            // itself, so the check compares against currentEditor.
            EXPECT_EQ(held.window->firstResponder(), field->textFieldView->currentEditor());
            settle();
            EXPECT_TRUE(field->isSelected());
        }
        settle();
    }
}

TEST(ValidatingPropertiesField, FocusedWithAMessageShowsThePopoverOverTheView) {
    auto field = ValidatingPropertiesField::make();
    field->message = "Out of range";
    {
        HeldWindow held(field, true, false);
        // The message alone is enough for the popover; this test never marks the field invalid.
        ASSERT_TRUE(held.window->makeFirstResponder(field->textFieldView));
        settle();
        const auto& popover = *field->popoverController->popover;
        EXPECT_TRUE(popover.isShown());
        // The popover is anchored to the whole field, not to the inner text field that has the
        // focus.
        EXPECT_EQ(popover.currentPositioningView(), field);
        EXPECT_EQ(popover.preferredEdge(), Popover::maxYEdge);
        ASSERT_TRUE(held.window->makeFirstResponder(nullptr));
        settle();
        EXPECT_FALSE(popover.isShown());
    }
    settle();
}
