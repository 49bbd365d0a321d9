// The writer's number and string texts.

#include "TarvoCLI/json/JSONText.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using TarvoCLI::JSON::numberText;
using TarvoCLI::JSON::quotedText;

// Whole numbers under 10^15 in size come without point or exponent, and others in a short form
// that reads back to the same double.
TEST(NumberText, WritesWholeNumbersBelowTenToTheFifteenthAsIntegers) {
    struct Case {
        double value;
        const char* expected;
    };
    // Negative zero is whole but keeps a point, as an integer text would lose its sign.
    // 999999999999999 is the last on the integer side and 1e15 the first with an exponent. The
    // literal 9007199254740993.0 is already rounded to the even neighbour before numberText sees
    // it.
    const Case cases[] = {
        {3.0, "3"},
        {0.0, "0"},
        {-0.0, "-0.0"},
        {-42.0, "-42"},
        {999999999999999.0, "999999999999999"},
        {-999999999999999.0, "-999999999999999"},
        {0.1, "0.1"},
        {123.25, "123.25"},
        {-2.5, "-2.5"},
        {1e15, "1e+15"},
        {-1e15, "-1e+15"},
        {1e16, "1e+16"},
        {1.5e300, "1.5e+300"},
        {5e-324, "5e-324"},
        {0.30000000000000004, "0.30000000000000004"},
        {9007199254740993.0, "9007199254740992"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numberText(c.value), c.expected) << c.expected;
    }
}

// JSON has no text for NaN or the infinities, so they become null and the output stays valid JSON.
TEST(NumberText, WritesNonFiniteNumbersAsNull) {
    EXPECT_EQ(numberText(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(numberText(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(numberText(-std::numeric_limits<double>::infinity()), "null");
}

// Tab, line feed and carriage return have short escapes; the other controls tested, backspace and
// form feed among them, take four lowercase hex digits.
TEST(QuotedText, EscapesOnlyQuotesBackslashesAndControls) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // The zero byte needs the constructor with a length, as a C string would end before it.
    // Delete, the slash and the separators U+2028 and U+2029 pass through unchanged, because JSON
    // does not require escapes for them.
    const Case cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"a\tb", "\"a\\tb\""},
        {"a\nb", "\"a\\nb\""},
        {"a\rb", "\"a\\rb\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"\x08", "\"\\u0008\""},
        {"\x0C", "\"\\u000c\""},
        {"\x1B", "\"\\u001b\""},
        {"\x1F", "\"\\u001f\""},
        {std::string("\0", 1), "\"\\u0000\""},
        {"\x7F", "\"\x7F\""},
        {"a/b", "\"a/b\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"\xE2\x80\xA8\xE2\x80\xA9", "\"\xE2\x80\xA8\xE2\x80\xA9\""},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quotedText(c.text), c.expected) << c.expected;
    }
}

// Bad bytes do not make the writer fail. It puts in U+FFFD and goes on with the next byte that can
// start a sequence.
TEST(QuotedText, ReplacesEachIllFormedSequenceWithOneReplacementCharacter) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string text;
        std::string expected;
    };
    // A cut-off but so far valid start counts as one error, so E2 82 gives one mark and the z
    // after it survives. Bytes that cannot belong together count singly: A0 may not follow ED, so
    // ED A0 80 gives three marks.
    const Case cases[] = {
        {"\xFF", "\"" + fffd + "\""},
        {"a\x80z", "\"a" + fffd + "z\""},
        {"\xC0\xAF", "\"" + fffd + fffd + "\""},              // overlong: two lone bytes
        {"\xED\xA0\x80", "\"" + fffd + fffd + fffd + "\""},   // a surrogate in UTF-8
        {"\xE2\x82", "\"" + fffd + "\""},                     // truncated at the end
        {"\xE2\x82z", "\"" + fffd + "z\""},                   // maximal subpart, then z
        {"\xF4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\""}, // above U+10FFFF
        {"\xF0\x9F\x98", "\"" + fffd + "\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quotedText(c.text), c.expected);
    }
}

} // namespace
