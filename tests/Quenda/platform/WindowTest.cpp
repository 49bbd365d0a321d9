/*
 * Drives windows through first responder changes, screen scale, field editor lookup, sheets and
 * the arithmetic between frame and content. Each test builds its own windows, so nothing carries
 * over from one to the next.
 */
#include "Quenda/platform/Window.hpp"

#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/Operators.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

TEST(Window, FirstResponderChangesAreSignalledAndRefusalsKeepTheOldOne) {
    auto window = Window::make({{0, 0}, {100, 100}});
    auto content = View::make();
    window->setContentView(content);
    std::vector<ResponderRef> changes;
    AnyCancellable c = sink(window->firstResponderChanged(), [&](const ResponderRef& r) { changes.push_back(r); });

    auto button = std::make_shared<Button>();
    content->addSubview(button);
    EXPECT_TRUE(window->makeFirstResponder(button));
    EXPECT_FALSE(window->makeFirstResponder(content));  // a plain view refuses
    EXPECT_EQ(window->firstResponder(), button);
    EXPECT_TRUE(window->makeFirstResponder(nullptr));
    EXPECT_EQ(window->firstResponder(), window);
    // Two entries for three calls: the refused change signals nothing, and clearing the responder
    // signals the window itself, not null.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], button);
    EXPECT_EQ(changes[1], window);
}

TEST(Window, BackingScaleAndTheFieldEditor) {
    auto window = Window::make({{0, 0}, {100, 100}});
    // A window without a screen counts as 1x.
    EXPECT_EQ(window->backingScaleFactor(), 1);
    window->screen = std::make_shared<Screen>(Rect{{0, 0}, {800, 600}}, 2);
    EXPECT_EQ(window->backingScaleFactor(), 2);
    // With false the call just looks for an editor; true makes one, which later lookups return.
    EXPECT_EQ(window->fieldEditor(false), nullptr);
    const auto editor = window->fieldEditor(true);
    EXPECT_EQ(window->fieldEditor(false), editor);

    auto field = std::make_shared<TextField>();
    EXPECT_FALSE(field->beginEditing());  // no window
    window->setContentView(field);
    // Neither editable nor selectable, the field refuses first responder and so gets no editor.
    field->isEditable = false;
    field->isSelectable = false;
    EXPECT_FALSE(window->makeFirstResponder(field));
    EXPECT_EQ(field->currentEditor(), nullptr);
}

TEST(Window, SheetsContentSizesAndControllers) {
    using namespace Quenda::Platform;
    auto parent = Window::make({{0, 0}, {400, 300}});
    auto sheet = Window::make({{0, 0}, {100, 50}});
    parent->beginSheet(sheet);
    EXPECT_EQ(sheet->sheetParent.lock(), parent);
    EXPECT_EQ(parent->attachedSheet(), sheet);
    // Ending a window that is not the attached sheet leaves the attached one in place.
    parent->endSheet(Window::make());
    EXPECT_EQ(parent->attachedSheet(), sheet);
    parent->endSheet(sheet);
    EXPECT_EQ(parent->attachedSheet(), nullptr);
    EXPECT_EQ(sheet->sheetParent.lock(), nullptr);

    auto titled = Window::make({{10, 10}, {200, 100}});
    // The title bar takes 28 of the height: 100 - 28 = 72, and a content height of 200 needs a
    // frame of 228.
    EXPECT_EQ(titled->contentRectForFrameRect(titled->frame), (Quenda::Rect{{10, 10}, {200, 72}}));
    titled->setContentSize({300, 200});
    EXPECT_EQ(titled->frame, (Quenda::Rect{{10, 10}, {300, 228}}));
    auto full = Window::make({{0, 0}, {200, 100}}, Window::titled | Window::fullSizeContentView);
    EXPECT_EQ(full->contentRectForFrameRect(full->frame).size.height, 100);

    auto controller = std::make_shared<ViewController>();
    controller->setView(View::make(Quenda::Rect{{0, 0}, {120, 80}}));
    auto hosted = Window::make(controller);
    EXPECT_EQ(hosted->contentViewController, controller);
    EXPECT_EQ(hosted->contentView(), controller->view());
    // The controller's view sizes the window: 80 + 28 = 108.
    EXPECT_EQ(hosted->frame.size, (Quenda::Size{120, 108}));
}
