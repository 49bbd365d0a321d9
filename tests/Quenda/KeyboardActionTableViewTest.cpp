/*
 * Checks that a table view sends its keyboard action when a trigger key is released, and only
 * then. Key events are built by hand and passed straight to the table. A recording target notes
 * each sender and the number of releases already handled, which reveals the order of the two
 * steps.
 */
#include "Quenda/KeyboardActionTableView.hpp"

#include "ControlTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;

namespace {

[[nodiscard]] Event key(std::uint32_t type, std::u16string characters) {
    Event e;
    e.type = type;
    e.characters = std::move(characters);
    return e;
}

// Keeps, with each sender, how many releases the table had handled then.
class OrderRecorder : public ActionRecorder {
public:
    using ActionRecorder::ActionRecorder;
    std::vector<int> handledAtSend;
    bool perform(std::string_view name, Object* sender) override {
        // The count is taken before the base class records the sender; a sender that is no table
        // adds no entry.
        if (auto* table = dynamic_cast<TableView*>(sender))
            handledAtSend.push_back(table->handledKeyUps());
        return ActionRecorder::perform(name, sender);
    }
};

} // namespace

TEST(KeyboardActionTableView, ReleasedReturnOrEnterSendsTheActionOnceAfterThePlatform) {
    auto table = View::make<KeyboardActionTableView>(Rect{{0, 0}, {200, 100}});
    EXPECT_EQ(table->keyboardActionTriggers, (std::vector<char16_t>{Event::carriageReturn, Event::enter}));
    EXPECT_FALSE(table->keyboardAction());
    auto target = std::make_shared<OrderRecorder>("open:");
    table->setTarget(target);
    table->setKeyboardAction("open:");
    table->keyDown(key(Event::keyDown, u"\r"));
    // Pressing the key alone must not send anything.
    EXPECT_TRUE(target->senders.empty());
    table->keyUp(key(Event::keyUp, u"\r"));
    table->keyUp(key(Event::keyUp, std::u16string(1, Event::enter)));
    ASSERT_EQ(target->senders.size(), 2u);
    EXPECT_EQ(target->senders[0], table.get());
    EXPECT_EQ(target->senders[1], table.get());
    // Counts of 1 and 2 mean each release was handled before its action went out; sending first
    // would record 0 and 1.
    EXPECT_EQ(target->handledAtSend, (std::vector<int>{1, 2}));
}

TEST(KeyboardActionTableView, OtherKeysOrNoActionSendNothing) {
    auto table = View::make<KeyboardActionTableView>(Rect{{0, 0}, {200, 100}});
    auto target = std::make_shared<ActionRecorder>("open:");
    table->setTarget(target);
    table->setKeyboardAction("open:");
    // The empty string matters because there is no first character to compare with the triggers.
    for (const std::u16string& characters : {std::u16string(u"a"), std::u16string(1, char16_t(0xF700)),
                                             std::u16string(u"\t"), std::u16string()})
        table->keyUp(key(Event::keyUp, characters));
    EXPECT_TRUE(target->senders.empty());
    // Releases that send no action still go through the normal handling.
    EXPECT_EQ(table->handledKeyUps(), 4);
    table->setKeyboardAction(std::nullopt);
    table->keyUp(key(Event::keyUp, u"\r"));
    EXPECT_TRUE(target->senders.empty());
    EXPECT_EQ(table->handledKeyUps(), 5);
}
