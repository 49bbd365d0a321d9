#include "TarvoCore/foundation/ASCIICase.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using namespace TarvoCore::Foundation;

TEST(ASCIICase, OnlyTheLettersAToZAreLowered) {
    static_assert(String::lowerASCII('A') == 'a');
    static_assert(String::lowerASCII('Z') == 'z');
    EXPECT_EQ(String::lowerASCII('@'), '@'); // just before 'A'
    EXPECT_EQ(String::lowerASCII('['), '['); // just after 'Z'
    EXPECT_EQ(String::lowerASCII('q'), 'q');
    EXPECT_EQ(String::lowerASCII('\xC9'), '\xC9'); // Latin-1 capital E acute stays
}

TEST(ASCIICase, TextsEqualIgnoringTheCaseOfASCIILetters) {
    struct Case {
        std::string_view a;
        std::string_view b;
        bool equal;
    };
    constexpr Case cases[] = {
        {"Gzip", "gzip", true},
        {"HTTPS", "https", true},
        {"", "", true},
        {"identity", "identit", false},
        {"a", "", false},
        {"@", "`", false},               // 0x40 and 0x60 differ by 32 but are no letters
        {"[", "{", false},               // nor are 0x5B and 0x7B
        {"\xC3\x89", "\xC3\xA9", false}, // UTF-8 capital and small E acute
        {std::string_view("a\0b", 3), std::string_view("A\0B", 3), true},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(String::equalIgnoringASCIICase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
    static_assert(String::equalIgnoringASCIICase("Width", "wIDTH"));
}

} // namespace
