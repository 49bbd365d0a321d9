#include "docktile/support/NotificationNames.hpp"

#include <gtest/gtest.h>

namespace TarvoSupport {
namespace {

TEST(NotificationNamesTest, NamesTheTwoDockIconNotifications)
{
    EXPECT_EQ(showCanvasApplicationIcon(), "com.dravik.tarvo.ShowCanvasApplicationIcon");
    EXPECT_EQ(applicationIconChanged(), "com.dravik.tarvo.ApplicationIconChanged");
    // Made once: every reader gets the same object.
    EXPECT_EQ(&showCanvasApplicationIcon(), &showCanvasApplicationIcon());
    EXPECT_EQ(&applicationIconChanged(), &applicationIconChanged());
}

} // namespace
} // namespace TarvoSupport
