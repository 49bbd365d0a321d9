/*
 * Drives a combo box through its items, pop-up state and selection while an observer on the shared
 * default notification centre logs the names posted. The conversion of std::any values to numbers
 * and the centre's behaviour during a post are checked separately. The centre outlives each test,
 * so handlers that capture locals by reference are removed before those locals go out of scope.
 */
#include "Quenda/platform/ComboBox.hpp"

#include "Quenda/platform/NotificationCenter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quenda;
using namespace Quenda::Platform;

TEST(ComboBox, ItemsSelectionAndTheThreeNotifications) {
    auto box = View::make<ComboBox>(Rect{{0, 0}, {120, 22}});
    std::vector<std::string> heard;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The address of token serves as the observer's identity; its value is not used.
    int token = 0;
    for (const char* name : {comboBoxWillPopUpNotification, comboBoxWillDismissNotification,
                             comboBoxSelectionDidChangeNotification})
        center.addObserver(&token, name, box.get(), [&heard](const Notification& n) { heard.push_back(n.name); });
    box->addItem(12.5);
    box->addItem(std::string("twelve"));
    box->addItem(3);
    EXPECT_EQ(box->numberOfItems(), 3u);
    box->popUp();
    // Already shown, so no second will-pop-up notification.
    box->popUp();
    EXPECT_TRUE(box->isPopUpShown());
    box->selectItem(0);
    EXPECT_EQ(box->stringValue(), "12.5");
    box->selectItem(2);
    EXPECT_EQ(box->stringValue(), "3");
    box->selectItem(1);
    EXPECT_EQ(box->stringValue(), "twelve");
    // Index 7 is past the three items: the selection is cleared to -1, and that too posts a
    // change, the fourth.
    box->selectItem(7);
    EXPECT_EQ(box->indexOfSelectedItem(), -1);
    EXPECT_FALSE(box->itemObjectValue(7).has_value());
    box->dismiss();
    EXPECT_FALSE(box->isPopUpShown());
    center.removeObserver(&token);
    box->popUp();
    EXPECT_EQ(heard, (std::vector<std::string>{comboBoxWillPopUpNotification, comboBoxSelectionDidChangeNotification,
                                               comboBoxSelectionDidChangeNotification,
                                               comboBoxSelectionDidChangeNotification,
                                               comboBoxSelectionDidChangeNotification, comboBoxWillDismissNotification}));
}

TEST(ComboBox, NumbersAreArithmeticValuesButFlagsAndTextsAreNot) {
    EXPECT_EQ(numberValue(std::any(2.5)), 2.5);
    EXPECT_EQ(numberValue(std::any(2.5f)), 2.5);
    EXPECT_EQ(numberValue(std::any(-4)), -4);
    EXPECT_EQ(numberValue(std::any(7ULL)), 7);
    // bool is an arithmetic type in C++, so it has to be excluded explicitly.
    EXPECT_FALSE(numberValue(std::any(true)));
    EXPECT_FALSE(numberValue(std::any(std::string("12"))));
    EXPECT_FALSE(numberValue(std::any()));
}

TEST(NotificationCenter, HandlersMayRemoveObserversWhileAPostRuns) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    int first = 0;
    int second = 0;
    int told = 0;
    center.addObserver(&first, "Ping", nullptr, [&](const Notification&) {
        ++told;
        // The second observer is still waiting for its turn in this same post; once removed it
        // must not be called, so told stops at 1.
        center.removeObserver(&second);
    });
    center.addObserver(&second, "Ping", nullptr, [&](const Notification&) { ++told; });
    center.post("Ping", &told);
    EXPECT_EQ(told, 1);
    center.post("Pong", nullptr);
    EXPECT_EQ(told, 1);
    center.removeObserver(&first);
    EXPECT_EQ(center.observations(&first), 0u);
}
