// Canonical equivalence of keys and strings.

#include "TarvoCLI/json/CanonicalText.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TarvoCLI::JSON;

// U+00E9 precomposed, and e followed by U+0301 COMBINING ACUTE ACCENT.
const std::string composed = "caf\xC3\xA9";
const std::string decomposed = "cafe\xCC\x81";

TEST(CanonicalText, EquatesAndHashesCanonicallyEquivalentTexts) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    const Case cases[] = {
        {composed, decomposed, true},
        {"abc", "abc", true},
        {"abc", "abd", false},
        {"", "", true},
        {"\xE2\x84\xAA", "K", true},          // KELVIN SIGN composes to K
        {"\xE2\x84\xAB", "\xC3\x85", true},   // ANGSTROM SIGN to A with ring
        {"e\xCC\x81", "e", false},
        {"\xC3\xA9", "\xC3\xA8", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canonicallyEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
        if (c.equal) {
            EXPECT_EQ(canonicalHash(c.a), canonicalHash(c.b)) << c.a;
        }
    }
}

TEST(CanonicalText, ComposesOnlyWhatNeedsIt) {
    EXPECT_EQ(canonicalForm(decomposed), composed);
    EXPECT_EQ(canonicalForm(composed), composed);
    EXPECT_EQ(canonicalForm("plain"), "plain");
    EXPECT_TRUE(isASCII("plain text 0123456789 {}"));
    EXPECT_FALSE(isASCII("twelve bytes" + composed));
}

TEST(CanonicalText, OrdersByCodePointsOfTheComposedForms) {
    EXPECT_TRUE(canonicallyLess("a", "b"));
    EXPECT_TRUE(canonicallyLess("B", "a"));
    EXPECT_TRUE(canonicallyLess("caf", composed));
    // The decomposed form sorts where the composed one does: after "cafz".
    EXPECT_TRUE(canonicallyLess("cafz", decomposed));
    EXPECT_FALSE(canonicallyLess(decomposed, composed));
    EXPECT_FALSE(canonicallyLess(composed, decomposed));
}

} // namespace
