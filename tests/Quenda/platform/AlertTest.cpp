/*
 * Checks that a modal alert answers 1000, its first button, unless the static responder chooses
 * another.
 */
#include "Quenda/platform/Alert.hpp"

#include <gtest/gtest.h>

using namespace Quenda::Platform;

TEST(Alert, AnswersTheFirstButtonUnlessTheResponderSays) {
    Alert alert;
    alert.addButton("OK");
    alert.addButton("Cancel");
    EXPECT_EQ(alert.runModal(), 1000);
    Alert::responder = [](const Alert& shown) { return 1000 + static_cast<long>(shown.buttons().size()) - 1; };
    EXPECT_EQ(alert.runModal(), 1001);
    // The responder is shared by all alerts, so it is cleared before other tests run.
    Alert::responder = nullptr;
}
