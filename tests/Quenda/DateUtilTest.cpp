/*
 * Checks isRecent and isOlder, which compare how far a date lies from now, in either direction,
 * with a limit in seconds. The tests pass a fixed now where the result must be exact.
 */
#include "Quenda/DateUtil.hpp"

#include <gtest/gtest.h>

namespace {

namespace DateUtil = Quenda::DateUtil;
using namespace std::chrono_literals;

TEST(DateUtil, AgeInEitherDirection) {
    DateUtil::Date const now{std::chrono::seconds(1'700'000'000)};
    DateUtil::Date const future = now + 30s;
    DateUtil::Date const past = now - 30s;
    // The date is 30 seconds away: within 60, so recent, and beyond 10, so also older.
    EXPECT_TRUE(DateUtil::isRecent(future, 60, false, now));
    EXPECT_TRUE(DateUtil::isOlder(future, 10, false, now));
    EXPECT_TRUE(DateUtil::isOlder(past, 10, false, now));
    EXPECT_FALSE(DateUtil::isRecent(past, 10, true, now));
    // Exactly that far away is neither.
    EXPECT_FALSE(DateUtil::isOlder(past, 30, true, now));
    EXPECT_FALSE(DateUtil::isRecent(past, 30, true, now));
}

TEST(DateUtil, AbsentDatesGiveTheFlag) {
    // The third argument is the answer for an absent date and has no effect on a present one.
    EXPECT_TRUE(DateUtil::isOlder(std::nullopt, 5, true));
    EXPECT_FALSE(DateUtil::isOlder(std::nullopt, 5, false));
    EXPECT_FALSE(DateUtil::isRecent(std::nullopt, 5, false));
    EXPECT_TRUE(DateUtil::isRecent(std::nullopt, 5, true));
}

TEST(DateUtil, AgainstTheClock) {
    // The clock moves on before each check, but 30 seconds leaves ample room above the limit of
    // 10.
    auto const soon = std::chrono::system_clock::now() + 30s;
    EXPECT_TRUE(DateUtil::isRecent(soon, 3600, false));
    EXPECT_TRUE(DateUtil::isOlder(soon, 10, false));
}

} // namespace
