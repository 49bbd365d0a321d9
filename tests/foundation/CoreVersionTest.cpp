/*
 * Checks that the library's version object agrees with the generated build constants, and that
 * version texts of many shapes parse to three numbers.
 */
#include "TarvoCore/foundation/CoreVersion.hpp"

#include "TarvoCore/GeneratedVersion.hpp"

#include <gtest/gtest.h>

namespace {

using Version = std::array<std::int32_t, 3>;

TEST(CoreVersion, MatchesTheBuildVersion)
{
    EXPECT_EQ(TarvoCore::TarvoCoreVersion.numbers(),
              (std::array<int, 3>{TarvoCore::Build::kVersionMajor, TarvoCore::Build::kVersionMinor,
                                  TarvoCore::Build::kVersionPatch}));
    // The build text starts with the version; a git checkout adds what it describes.
    EXPECT_TRUE(TarvoCore::TarvoCoreVersion.build.starts_with(TarvoCore::Build::kVersionString))
        << TarvoCore::TarvoCoreVersion.build;
}

TEST(CoreVersion, VersionTexts)
{
    // Each dot-separated part gives its leading integer, or 0 if it has none or the number does
    // not fit in 32 bits. So "7.8.9beta" ends in 9, "3.x.4" has 0 in the middle, and 2147483648,
    // one above the limit, becomes 0. Missing parts are 0 and a fourth is ignored.
    struct Case {
        const char *text;
        Version expected;
    } const cases[] = {
        {"1.0.1", {1, 0, 1}},
        {"2.10", {2, 10, 0}},
        {"12", {12, 0, 0}},
        {"1.2.3.4", {1, 2, 3}},
        {"7.8.9beta", {7, 8, 9}},
        {"2.1.3b", {2, 1, 3}},
        {"2.1.3.7", {2, 1, 3}},
        {"3.x.4", {3, 0, 4}},
        {"-1.2.3", {-1, 2, 3}},
        {"2147483647.1.1", {2147483647, 1, 1}},
        {"2147483648.1.1", {0, 1, 1}},
        {"99999999999999999999.5.6", {0, 5, 6}},
        {"..5", {0, 0, 5}},
        {"", {0, 0, 0}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TarvoCore::Foundation::Version::parseVersionText(c.text), c.expected) << c.text;
    }
}

} // namespace
