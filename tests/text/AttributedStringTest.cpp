/*
 * Tests attributed text from three sides: conversion between UTF-8 and UTF-16, the splitting and
 * joining of attribute runs, and the sharing of characters between copies. Ranges are a start and
 * a length in UTF-16 code units, and neighbouring runs with equal attributes are expected to be
 * one run. The sharing test measures a copy with an AllocationScope as well as comparing its
 * contents.
 */
#include "TarvoCore/text/AttributedString.hpp"

#include "text/AllocationCounter.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace Text = TarvoCore::Foundation::Text;

TEST(AttributedStringTest, DecodesUTF8ReplacingEachInvalidSequence) {
    struct Case {
        std::string_view input;
        std::u16string expected;
    };
    // A cut-off sequence gives one U+FFFD for the bytes that could still have begun a character:
    // E2 82 gives one. ED cannot be followed by A0, so each of the three bytes of the encoded
    // surrogate gives its own.
    Case const cases[] = {
        {"abc", u"abc"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},      // outside the BMP: two code units
        {"a\xFF" "b", u"a\uFFFDb"},                // a byte that never starts a sequence
        {"\xC0\xAF", u"\uFFFD\uFFFD"},             // overlong form
        {"\xE2\x82", u"\uFFFD"},                   // truncated at the end
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},   // an encoded surrogate
        {"\xE2\x82x", u"\uFFFDx"},                 // truncated before a plain byte
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Text::utf16FromUTF8(c.input), c.expected) << c.input;
    }
    // On the way back a surrogate pair becomes one four-byte sequence, and the lone D800 becomes
    // EF BF BD, which is U+FFFD.
    EXPECT_EQ(Text::utf8FromUTF16(u"x\U0001F600\xD800y"), "x\xF0\x9F\x98\x80\xEF\xBF\xBDy");
}

TEST(AttributedStringTest, UpdatesSplitAndJoinRuns) {
    Text::TextAttributes plain;
    Text::AttributedString s = Text::AttributedString::fromUTF8("Hello world", plain);
    ASSERT_EQ(s.runs().size(), 1u);
    // The text has 11 units, so {6, 5} is exactly "world" and the single run splits in two at 6.
    s.update({6, 5}, [](Text::TextAttributes& a) { a.underline = Text::UnderlineStyle::single; });
    ASSERT_EQ(s.runs().size(), 2u);
    EXPECT_EQ(s.runs()[0].range, (Text::TextRange{0, 6}));
    EXPECT_EQ(s.runs()[1].range, (Text::TextRange{6, 5}));
    Text::TextRange effective;
    // Index 8 lies inside the second run; effective receives the range of that whole run, not just
    // the index asked for.
    EXPECT_EQ(s.attributesAt(8, &effective).underline, Text::UnderlineStyle::single);
    EXPECT_EQ(effective, (Text::TextRange{6, 5}));
    // Undoing the change joins the runs again.
    s.update({6, 5}, [](Text::TextAttributes& a) { a.underline.reset(); });
    EXPECT_EQ(s.runs().size(), 1u);
    // A range past the end is clamped.
    s.update({9, 100}, [](Text::TextAttributes& a) { a.kern = 2.0; });
    // Of {9, 100} only units 9 and 10 exist, so the new run is {9, 2}.
    ASSERT_EQ(s.runs().size(), 2u);
    EXPECT_EQ(s.runs()[1].range, (Text::TextRange{9, 2}));
    // A range that starts past the end changes nothing and adds no run.
    s.update({50, 3}, [](Text::TextAttributes& a) { a.kern = 3.0; });
    EXPECT_EQ(s.runs().size(), 2u);
    // Index 11 equals the length. The query is allowed there, and does not give the kern of the
    // last run.
    EXPECT_FALSE(s.attributesAt(11).kern.has_value());
}

TEST(AttributedStringTest, SubstringAndAppendKeepAttributes) {
    Text::TextAttributes red;
    red.foreground = Text::TextColor{1, 0, 0, 1};
    Text::AttributedString s = Text::AttributedString::fromUTF8("ab");
    s.append(u"cd", red);
    s.append(u"e", red);
    // "cd" and "e" are appended with equal attributes, so they share the run {2, 3} after the
    // plain "ab".
    ASSERT_EQ(s.runs().size(), 2u);
    EXPECT_EQ(s.runs()[1].range, (Text::TextRange{2, 3}));
    // The range crosses the run boundary at 2, so the part keeps one run for "b" and one for "c".
    Text::AttributedString const sub = s.substring({1, 2});
    EXPECT_EQ(sub.string(), u"bc");
    ASSERT_EQ(sub.runs().size(), 2u);
    EXPECT_EQ(sub.runs()[1].attributes.foreground, red.foreground);
    EXPECT_TRUE(s.substring({10, 2}).empty());
    EXPECT_TRUE(Text::AttributedString().runs().empty());
}

TEST(AttributedStringTest, CopiesShareTheirCharactersUntilOneAppends) {
    Text::TextAttributes bold;
    bold.font = Text::FontSpec{"LiberationSans-Bold", 12.0};
    // Made before the scope opens, so its own memory is not counted. Its 1,048,576 characters take
    // 2 MiB in UTF-16, so copying them would go far past the limit of 4096 bytes.
    const Text::AttributedString large = Text::AttributedString::fromUTF8(std::string(1 << 20, 'a'), bold);
    Text::AttributedString copy;
    {
        TarvoTest::AllocationScope scope;
        copy = large;
        EXPECT_LT(scope.peakBytes(), 4096);
    }
    EXPECT_EQ(copy, large);
    // The addresses are compared, not the contents: both strings must refer to the same storage.
    EXPECT_EQ(&copy.string(), &large.string());
    // Appending to either leaves the other as it was.
    copy.append(u"b", {});
    EXPECT_EQ(copy.length(), large.length() + 1);
    EXPECT_EQ(large.length(), 1u << 20);
    EXPECT_EQ(large.string().back(), u'a');
    EXPECT_EQ(copy.string().back(), u'b');
    EXPECT_NE(copy, large);
    Text::AttributedString other = large;
    const Text::AttributedString kept = other;
    // At this point other still shares its characters with large, so the text appended is the very
    // storage it starts from, and kept holds it too.
    other.append(large);
    EXPECT_EQ(other.length(), 2u << 20);
    EXPECT_EQ(kept, large);
    // Equal characters and runs are equal however they were made; the empty
    // text, copied and appended to, stays empty.
    Text::AttributedString built = Text::AttributedString::fromUTF8("ab", bold);
    built.append(u"c", bold);
    EXPECT_EQ(built, Text::AttributedString::fromUTF8("abc", bold));
    EXPECT_NE(built, Text::AttributedString::fromUTF8("abd", bold));
    const Text::AttributedString empty;
    Text::AttributedString grown = empty;
    grown.append(u"x", bold);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty, Text::AttributedString());
    EXPECT_EQ(grown.string(), u"x");
}

} // namespace
