/*
 * Checks a text field description that makes and updates a styled field, with a coordinator as the
 * field's delegate carrying edits back to a binding. WrapperScene performs the steps in their
 * required order: coordinator, field, first update, window. Text flows outwards when typing
 * reaches the coordinator, which writes the binding, and inwards only when updateNSView() reads
 * the binding again. The tests compare the scene's logs of writes and editing calls with what was
 * typed.
 */
#include "Quenda/TarvoStyledTextField.hpp"

#include "ControlTesting.hpp"

#include "Quenda/platform/Window.hpp"
#include "TarvoCore/foundation/MainQueue.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;

namespace {

// Runs what the main queue holds, also what that work queues.
void settle() {
    auto& queue = TarvoCore::Foundation::Concurrency::MainQueue::shared();
    while (queue.runPending() != 0) {
    }
}

// A wrapper over a stored text that logs the binding's writes and the
// callback's calls, and its field made and updated once in a window.
struct WrapperScene {
    std::string stored;
    std::vector<std::string> writes;
    std::vector<bool> editing;
    TarvoStyledTextField wrapper;
    TarvoStyledTextField::Context context;
    std::shared_ptr<StyledTextField> field;
    std::unique_ptr<HeldWindow> held;

    // The binding and the callback capture this, so a scene must stay where it was made. Its
    // unique_ptr member rules out copying, and the declared destructor keeps a move constructor
    // from being generated.
    explicit WrapperScene(std::optional<std::string> placeholder = "Name", EnvironmentValues environment = {})
        : wrapper{std::move(placeholder), binding()}, context(nullptr, environment) {
        // Has to be set before makeCoordinator(), because the coordinator goes on using the
        // description as it was at that moment.
        wrapper.onEditingChanged = [this](bool flag) { editing.push_back(flag); };
        // The context must hold the coordinator before the field is made, as the field's delegate
        // comes from there. The delegate is a weak reference, so the context is also what keeps
        // the coordinator alive.
        context.coordinator = wrapper.makeCoordinator();
        field = wrapper.makeNSView(context);
        wrapper.updateNSView(*field, context);
        held = std::make_unique<HeldWindow>(field, true, false);
    }
    ~WrapperScene() {
        // The window goes first, then the queue is drained while the strings and logs that queued
        // work may still write to exist.
        held.reset();
        settle();
    }
    [[nodiscard]] Binding<std::string> binding() {
        return {[this] { return stored; },
                [this](std::string value) {
                    // Copied before the move below; the other way round stored would be left with
                    // a moved-from string.
                    stored = value;
                    writes.push_back(std::move(value));
                }};
    }
    void type(std::string_view keys) {
        // The field must already be first responder when this is called. A failed ASSERT leaves
        // only this function, and the calling test goes on.
        const auto editor = held->window->fieldEditor(false);
        ASSERT_TRUE(editor);
        for (const char key : keys)
            editor->insertText(std::string(1, key));
    }
};

} // namespace

TEST(TarvoStyledTextField, MakesAStyledFieldFromTheDescriptionAndEnvironment) {
    struct Case {
        EnvironmentValues environment;
        NSTextAlignment alignment;
        NSLineBreakMode breaking;
        int lines;
    };
    // An empty environment gives left alignment, truncation at the tail and a line maximum of 0.
    // The other two cases change every setting, so a value that isn't passed on shows up.
    const Case cases[] = {
        {{}, NSTextAlignment::left, NSLineBreakMode::byTruncatingTail, 0},
        {{true, 3, TextAlignment::center, TruncationMode::head, false}, NSTextAlignment::center,
         NSLineBreakMode::byTruncatingHead, 3},
        {{false, 1, TextAlignment::trailing, TruncationMode::middle, true}, NSTextAlignment::right,
         NSLineBreakMode::byTruncatingMiddle, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        WrapperScene scene("Name", c.environment);
        const auto cell = scene.field->styledCell();
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->placeholderString(), "Name");
        EXPECT_FALSE(scene.field->translatesAutoresizingMaskIntoConstraints);
        EXPECT_TRUE(scene.field->allowsExpansionToolTips);
        EXPECT_EQ(scene.field->delegate.lock(), scene.context.coordinator);
        EXPECT_EQ(cell->alignment, c.alignment);
        EXPECT_EQ(cell->lineBreakMode, c.breaking);
        EXPECT_EQ(cell->allowsDefaultTighteningForTruncation, c.environment.allowsTightening);
        EXPECT_EQ(scene.field->maximumNumberOfLines, c.lines);
        EXPECT_EQ(scene.field->isEnabled(), c.environment.isEnabled);
        // The style given is kept with the description.
        EXPECT_TRUE(scene.wrapper.style);
    }
}

TEST(TarvoStyledTextField, KeepsTheGivenStyleElseANewOne) {
    const Binding<std::string> none{[] { return std::string(); }, [](std::string) {}};
    auto given = std::make_shared<TextFieldCellStyle>();
    EXPECT_EQ(TarvoStyledTextField(std::nullopt, none, given).style, given);
    const TarvoStyledTextField plain(std::nullopt, none);
    ASSERT_TRUE(plain.style);
    // Both styles are alive during the comparison, so differing pointers prove that each
    // description without a style gets a new one instead of a common default.
    EXPECT_NE(plain.style, TarvoStyledTextField(std::nullopt, none).style);
    EXPECT_FALSE(plain.onEditingChanged);
}

TEST(TarvoStyledTextField, EachKeystrokeWritesTheBindingAndLeavingEndsEditingOnce) {
    WrapperScene scene;
    ASSERT_TRUE(scene.held->window->makeFirstResponder(scene.field));
    scene.type("abc");
    // The binding gets the whole text after each keystroke, not the typed character.
    EXPECT_EQ(scene.writes, (std::vector<std::string>{"a", "ab", "abc"}));
    // The callback hears true on every keystroke, not just at the start. Leaving the field adds a
    // single false and writes nothing more.
    EXPECT_EQ(scene.editing, (std::vector<bool>{true, true, true}));
    ASSERT_TRUE(scene.held->window->makeFirstResponder(nullptr));
    EXPECT_EQ(scene.editing, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(scene.writes.size(), 3u);
}

TEST(TarvoStyledTextField, AnOutsideChangeShowsAtTheNextUpdateAndTypingGoesOnFromIt) {
    WrapperScene scene;
    // Set behind the binding's back, so the field can't know of it until updateNSView() reads the
    // binding again.
    scene.stored = "xyz";
    EXPECT_EQ(scene.field->stringValue(), "");
    scene.wrapper.updateNSView(*scene.field, scene.context);
    EXPECT_EQ(scene.field->stringValue(), "xyz");
    ASSERT_TRUE(scene.held->window->makeFirstResponder(scene.field));
    scene.type("w");
    EXPECT_EQ(scene.stored, "xyzw");
}

TEST(TarvoStyledTextField, UpdatesFollowThePlaceholderAndTheEnvironment) {
    WrapperScene scene;
    const auto cell = scene.field->styledCell();
    // A changed copy applied to the same field and context, as when a new description replaces an
    // earlier one.
    TarvoStyledTextField changed = scene.wrapper;
    changed.placeholder = "Title";
    changed.updateNSView(*scene.field, scene.context);
    EXPECT_EQ(cell->placeholderString(), "Title");
    // A missing placeholder must clear the one in the cell; leaving it alone would keep showing
    // "Title".
    changed.placeholder.reset();
    changed.updateNSView(*scene.field, scene.context);
    EXPECT_FALSE(cell->placeholderString());

    scene.context.environment.isEnabled = false;
    scene.context.environment.lineLimit = 2;
    changed.updateNSView(*scene.field, scene.context);
    EXPECT_FALSE(scene.field->isEnabled());
    EXPECT_EQ(scene.field->maximumNumberOfLines, 2);
    scene.context.environment.isEnabled = true;
    changed.updateNSView(*scene.field, scene.context);
    EXPECT_TRUE(scene.field->isEnabled());
}

TEST(TarvoStyledTextField, TheCoordinatorKeepsTheDescriptionItWasMadeWith) {
    WrapperScene scene;
    std::string elsewhere;
    TarvoStyledTextField other = scene.wrapper;
    other.text = {[&] { return elsewhere; }, [&](std::string v) { elsewhere = std::move(v); }};
    // This update reads the empty elsewhere, but the edit that follows still goes to stored, since
    // the coordinator holds the first description.
    other.updateNSView(*scene.field, scene.context);
    ASSERT_TRUE(scene.held->window->makeFirstResponder(scene.field));
    scene.type("q");
    EXPECT_EQ(scene.stored, "q");
    EXPECT_EQ(elsewhere, "");
    // A change told of another object writes nothing.
    Object notAField;
    scene.context.coordinator->controlTextDidChange(&notAField);
    EXPECT_EQ(scene.writes.size(), 1u);
}
