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
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], button);
    EXPECT_EQ(changes[1], window);
}

TEST(Window, BackingScaleAndTheFieldEditor) {
    auto window = Window::make({{0, 0}, {100, 100}});
    EXPECT_EQ(window->backingScaleFactor(), 1);
    window->screen = std::make_shared<Screen>(Rect{{0, 0}, {800, 600}}, 2);
    EXPECT_EQ(window->backingScaleFactor(), 2);
    EXPECT_EQ(window->fieldEditor(false), nullptr);
    const auto editor = window->fieldEditor(true);
    EXPECT_EQ(window->fieldEditor(false), editor);

    auto field = std::make_shared<TextField>();
    EXPECT_FALSE(field->beginEditing());  // no window
    window->setContentView(field);
    field->isEditable = false;
    field->isSelectable = false;
    EXPECT_FALSE(window->makeFirstResponder(field));
    EXPECT_EQ(field->currentEditor(), nullptr);
}
