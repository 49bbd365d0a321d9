/*
 * Checks when a validating text field shows, updates and closes its message popover, and how
 * validity changes its look. Focus and text changes are what bring the popover up to date; setting
 * the message or the validity does not do so by itself. Most tests use a scene with a second field
 * to move the focus to, and drain the main queue after each focus change.
 */
#include "Quenda/ValidatingTextField.hpp"

#include "Quenda/Styles.hpp"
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

// Callbacks may queue more callbacks, so it stops only when a pass has run none.
void settle() {
    auto& queue = TarvoCore::Foundation::Concurrency::MainQueue::shared();
    while (queue.runPending() != 0) {
    }
}

// Holds the field under test and a second field in one window. The constructor drains the queue so
// that a test starts from a settled state.
struct Scene {
    std::shared_ptr<ValidatingTextField> field = View::make<ValidatingTextField>(Rect{{0, 0}, {100, 22}});
    std::shared_ptr<TextField> other = View::make<TextField>(Rect{{0, 40}, {100, 22}});
    std::unique_ptr<HeldWindow> held;

    Scene() {
        held = std::make_unique<HeldWindow>(field, true, false);
        held->content->addSubview(other);
        settle();
    }
    ~Scene() {
        // The window has to go before the queue is drained, while both fields still exist. Left to
        // the implicit member destruction, it would go after settle, and work it queued would
        // remain for the next test.
        held.reset();
        settle();
    }
    // A fatal assertion returns only from this helper, so on failure the calling test carries on.
    // ASSERT macros also require the void return type.
    void focus(const std::shared_ptr<TextField>& view) {
        ASSERT_TRUE(held->window->makeFirstResponder(view));
        settle();
    }
    SimpleTextViewPopover& popover() { return *field->popoverController->popover; }
};

} // namespace

TEST(ValidatingTextField, FocusWithAMessageShowsThePopoverAndLeavingClosesIt) {
    Scene scene;
    scene.field->message = "Not a number";
    scene.focus(scene.field);
    EXPECT_TRUE(scene.popover().isShown());
    EXPECT_EQ(scene.popover().preferredEdge(), Popover::maxYEdge);
    EXPECT_EQ(scene.popover().currentPositioningView(), scene.field);
    EXPECT_EQ(scene.popover().contentTextField->stringValue(), "Not a number");
    scene.focus(scene.other);
    EXPECT_FALSE(scene.popover().isShown());
    // Losing the focus must close the popover exactly once, not once per notification.
    EXPECT_EQ(scene.popover().closeCount(), 1);
}

TEST(ValidatingTextField, AMessageClearedInTheTextChangeClosesAtOnceAndANewOneKeepsTheSize) {
    Scene scene;
    scene.field->message = "Short";
    scene.focus(scene.field);
    ASSERT_TRUE(scene.popover().isShown());
    // Taken before the longer message is set, to compare with the size afterwards.
    const Size size = scene.popover().contentSize;
    // A longer message while shown: new text, same size.
    scene.field->textDidChangeHandler = [&](TextField&) { scene.field->message = std::string(80, 'x'); };
    // The change is reported directly, without typing. The handler's new message is already
    // visible in the popover when this call returns, so no settle is needed.
    scene.field->textDidChange();
    EXPECT_TRUE(scene.popover().isShown());
    EXPECT_EQ(scene.popover().contentTextField->stringValue(), std::string(80, 'x'));
    EXPECT_EQ(scene.popover().contentSize, size);
    EXPECT_EQ(scene.popover().showCount(), 1);
    // The owner clears the message in its handler: closed in the same change.
    scene.field->textDidChangeHandler = [&](TextField&) { scene.field->message.reset(); };
    scene.field->textDidChange();
    EXPECT_FALSE(scene.popover().isShown());
}

TEST(ValidatingTextField, ValidityAloneRedrawsButShowsNothing) {
    Scene scene;
    scene.focus(scene.field);
    // Focusing may itself request a redraw, so the flag is cleared before validity changes.
    scene.field->needsDisplay = false;
    scene.field->message = "Bad";
    scene.field->setValid(false);
    EXPECT_TRUE(scene.field->needsDisplay);
    EXPECT_FALSE(scene.popover().isShown());
    const auto cell = std::dynamic_pointer_cast<ValidatingTextFieldCell>(scene.field->cell());
    EXPECT_FALSE(cell->isValid());
    EXPECT_TRUE(cell->controlState().contains(StyledControlState::invalid));
    EXPECT_EQ(nameOf(cell->currentBezelImage()), "qui-textfield-error");
    // The next text change shows it.
    scene.field->textDidChange();
    EXPECT_TRUE(scene.popover().isShown());
}

TEST(ValidatingTextField, InvalidDrawsTheInvalidColoursAndAValidFieldWithAMessageStillShowsIt) {
    auto field = View::make<ValidatingTextField>(Rect{{0, 0}, {100, 22}});
    field->setBezeled(true);
    field->styledCell()->drawsBackground = true;
    field->setStringValue("abc");
    field->setValid(false);
    const auto calls = record(*field);
    const auto texts = callsOf(calls, Kind::drawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(valueOf(texts[0].color), valueOf(StyledTextFieldCell::classStyle()->invalidTextColor()));
    // No message: no popover, also focused.
    {
        // This scene ends with its block, so its window is torn down before the next scene takes
        // the focus.
        Scene scene;
        scene.field->setValid(false);
        scene.focus(scene.field);
        EXPECT_FALSE(scene.popover().isShown());
    }
    Scene scene;
    scene.field->message = "Note";
    scene.focus(scene.field);
    EXPECT_TRUE(scene.field->isValid());
    EXPECT_TRUE(scene.popover().isShown());
}

TEST(ValidatingTextField, TheInterfaceDefaults) {
    auto field = View::make<ValidatingTextField>();
    // Calls go through the interface to reach its defaults. The accent setter has no effect for
    // this class: isAccented stays false after setAccented(true).
    ValidatingField& validating = *field;
    EXPECT_EQ(&validating.textField(), field.get());
    EXPECT_FALSE(validating.isAccented());
    validating.setAccented(true);
    EXPECT_FALSE(validating.isAccented());
    EXPECT_EQ(valueOf(validating.accentedTextColor()), valueOf(Styles::TextInput::accentedTextColor()));
    validating.setToolTipText("Width");
    EXPECT_EQ(field->toolTip, "Width");
    validating.setValidationMessage("m");
    EXPECT_EQ(field->message, "m");
}

TEST(ValidatingTextFieldDeathTest, AnotherCellClassStops) {
    // The threadsafe style runs the death test in a freshly started process instead of continuing
    // from a plain fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto field = View::make<ValidatingTextField>();
    EXPECT_DEATH(field->setCell(std::make_shared<StyledTextFieldCell>()),
                 "ValidatingTextField needs a ValidatingTextFieldCell");
}
