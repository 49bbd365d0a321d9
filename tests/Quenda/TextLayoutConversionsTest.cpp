/*
 * Pins the integer values that the alignment and truncation conversions produce, and checks that a
 * truncation mode outside the known ones stops the program.
 */
#include "Quenda/TextLayoutConversions.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Quenda;

TEST(TextLayoutConversions, RawValues) {
    EXPECT_EQ(static_cast<int>(textAlignment(TextAlignment::leading)), 0);
    EXPECT_EQ(static_cast<int>(textAlignment(TextAlignment::center)), 1);
    EXPECT_EQ(static_cast<int>(textAlignment(TextAlignment::trailing)), 2);
    EXPECT_EQ(static_cast<int>(lineBreakMode(TruncationMode::head)), 3);
    EXPECT_EQ(static_cast<int>(lineBreakMode(TruncationMode::tail)), 4);
    EXPECT_EQ(static_cast<int>(lineBreakMode(TruncationMode::middle)), 5);
}

using TextLayoutConversionsDeathTest = ::testing::Test;

// EXPECT_DEATH runs the call in a child process, so the stop doesn't end the test run.
TEST(TextLayoutConversionsDeathTest, UnknownTruncationModeStops) {
    EXPECT_DEATH((void)lineBreakMode(static_cast<TruncationMode>(3)), "Unknown truncation mode");
}

} // namespace
