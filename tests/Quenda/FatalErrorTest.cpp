/*
 * Checks that fatalError writes exactly its text and a newline before ending the process.
 */
#include "Quenda/FatalError.hpp"

#include <gtest/gtest.h>

namespace {

using FatalErrorDeathTest = ::testing::Test;

TEST(FatalErrorDeathTest, WritesTheTextAndAborts) {
    EXPECT_DEATH(Quenda::fatalError("Unknown truncation mode"), "^Unknown truncation mode\n$");
}

} // namespace
