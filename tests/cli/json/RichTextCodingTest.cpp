// Stored text bytes in the rich-text form: plain UTF-8, RTF with one style
// and with several, runs joined across attributes the form does not show,
// the paragraph members, and bytes that only look like RTF.

#include "TarvoCLI/json/RichTextCoding.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TarvoCLI::JSON;

std::string encoded(std::string_view bytes, bool verbose = false) {
    return JSONValue(RichTextCoding::encode(std::as_bytes(std::span(bytes.data(), bytes.size())), verbose)).text(false);
}

TEST(RichTextCoding, PlainAndEmptyTexts) {
    EXPECT_EQ(encoded(""), R"({"text":""})");
    EXPECT_EQ(encoded("", true), R"({"text":""})");
    EXPECT_EQ(encoded("Hello"), R"({"text":"Hello"})");
    EXPECT_EQ(encoded("Hello", true),
              R"({"text":"Hello","kern":0,"underline":false,"strikethrough":false,"baselineOffset":0,)"
              R"("alignment":"natural","lineHeight":0,"paragraphSpacing":0,"paragraphSpacingBefore":0})");
    EXPECT_EQ(encoded("a\xFF" "b"), "{\"text\":\"a\xEF\xBF\xBD" "b\"}");
    // Looks like RTF but does not read as such (groups nested too deep):
    // shown as its own text.
    const std::string deep = "{\\rtf1" + std::string(300, '{') + "x";
    EXPECT_EQ(encoded(deep), R"({"text":"{\\rtf1)" + std::string(300, '{') + R"(x"})");
}

TEST(RichTextCoding, OneStyleStandsOnTheObjectAndSeveralMakeRuns) {
    const std::string one =
        R"({\rtf1\ansi{\fonttbl\f0\fnil LiberationSans;}{\colortbl;\red255\green0\blue0;})"
        R"(\f0\fs48\cf1\qc Hi\par})";
    EXPECT_EQ(encoded(one), R"({"text":"Hi\n","font":"LiberationSans","size":24,"color":"#FF0000FF","alignment":"center"})");

    const std::string three = R"({\rtf1\ansi{\fonttbl\f0\fnil LiberationSans;}\f0\fs24 one \ul two\ulnone  three})";
    EXPECT_EQ(encoded(three), R"({"text":"one two three","runs":[)"
                              R"({"range":[0,4],"font":"LiberationSans","size":12},)"
                              R"({"range":[4,7],"font":"LiberationSans","size":12,"underline":true},)"
                              R"({"range":[7,13],"font":"LiberationSans","size":12}]})");
    // A language the form does not show splits no run.
    const std::string language = R"({\rtf1\ansi{\fonttbl\f0\fnil LiberationSans;}\f0\fs24 one \lang1036 two})";
    EXPECT_EQ(encoded(language), R"({"text":"one two","font":"LiberationSans","size":12})");
}

TEST(RichTextCoding, RangesCountUTF16CodeUnits) {
    const std::string emoji = R"({\rtf1\ansi{\fonttbl\f0\fnil LiberationSans;}\f0\fs24 \u-10179?\u-8704?\ul x})";
    EXPECT_EQ(encoded(emoji), "{\"text\":\"\xF0\x9F\x98\x80x\",\"runs\":["
                              R"({"range":[0,2],"font":"LiberationSans","size":12},)"
                              R"({"range":[2,3],"font":"LiberationSans","size":12,"underline":true}]})");
}

TEST(RichTextCoding, TheThirteenMemberNames) {
    for (const char* name : {"text", "runs", "font", "size", "color", "kern", "underline", "strikethrough",
                             "baselineOffset", "alignment", "lineHeight", "paragraphSpacing", "paragraphSpacingBefore"}) {
        EXPECT_TRUE(RichTextCoding::isMemberName(name)) << name;
    }
    for (const char* name : {"", "range", "Text", "type", "fontSize"}) {
        EXPECT_FALSE(RichTextCoding::isMemberName(name)) << name;
    }
}

} // namespace
