// Rich-text members into stored RTF: round trips through the encoder for
// every style and paragraph member, what is kept from the old text, runs and
// their ranges, and the refusals with their paths. Uses the Liberation fonts
// the setup script installs.

#include "TarvoCLI/json/RichTextCoding.hpp"

#include "TarvoCLI/json/DecodeError.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace TarvoCLI::JSON;

// Sends JSON members through RichTextCoding::decode and judges the stored bytes by encoding them
// again, so expectations are written as JSON and not as RTF. roundTrip serves the accepted inputs,
// with or without a current text, and failure serves the refused ones by returning the thrown
// error. Both parse their input through members and make the old text with bytesOf. Because the
// encoder is not verbose here, members at their default values do not show in the results.
JSONObject members(std::string_view text) {
    auto value = JSONValue::fromText(text);
    // EXPECT is used because ASSERT cannot return from a function with a result. The test goes on
    // after a failure, so the next line falls back to an empty object instead of dereferencing
    // null.
    EXPECT_TRUE(value.has_value() && value->objectValue() != nullptr) << text;
    return value && value->objectValue() != nullptr ? *value->objectValue() : JSONObject();
}

std::vector<std::byte> bytesOf(std::string_view text) {
    const auto* data = reinterpret_cast<const std::byte*>(text.data());
    return {data, data + text.size()};
}

// The encoded form of the decoded members over the current bytes.
std::string roundTrip(std::string_view json, std::optional<std::string_view> current = std::nullopt) {
    // Held in a local since decode receives its address. No current text is passed as a null
    // pointer, which differs from a pointer to an empty vector.
    const std::vector<std::byte> old = current ? bytesOf(*current) : std::vector<std::byte>{};
    const std::vector<std::byte> rtf = RichTextCoding::decode(members(json), current ? &old : nullptr, "");
    return JSONValue(RichTextCoding::encode(rtf, false)).text(false);
}

// The default text "Hello" has five UTF-16 units, which the range limits in the refusal cases rely
// on. The "content" passed to decode becomes the start of each error path, as in
// content.runs[0].range.
std::optional<DecodeError> failure(std::string_view json, std::string_view current = "Hello") {
    const std::vector<std::byte> old = bytesOf(current);
    try {
        (void)RichTextCoding::decode(members(json), &old, "content");
    } catch (const DecodeError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(RichTextDecoding, EveryMemberRoundTrips) {
    // Each value differs from its default, such as kern 1.5 and not 0, because a default would be
    // left out of the output and its loss would go unnoticed.
    EXPECT_EQ(roundTrip(R"({"text":"Hi","font":"LiberationSerif-Bold","size":24,"color":"#FF0000FF","kern":1.5,)"
                        R"("underline":true,"strikethrough":true,"baselineOffset":2,"alignment":"center",)"
                        R"("lineHeight":3,"paragraphSpacing":4,"paragraphSpacingBefore":5})"),
              R"({"text":"Hi","font":"LiberationSerif-Bold","size":24,"color":"#FF0000FF","kern":1.5,)"
              R"("underline":true,"strikethrough":true,"baselineOffset":2,"alignment":"center",)"
              R"("lineHeight":3,"paragraphSpacing":4,"paragraphSpacingBefore":5})");
}

TEST(RichTextDecoding, NewTextGetsTheDefaultsOrTheOldFirstStyle) {
    EXPECT_EQ(roundTrip(R"({"text":"Hi"})"), R"({"text":"Hi","font":"LiberationSans","size":16,"color":"#000000FF"})");
    // RTF gives font sizes in half points, so \fs40 is size 20 and \fs20 is size 10. The old text
    // thus has two styles that differ only in size.
    const std::string old =
        R"({\rtf1\ansi{\fonttbl\f0\fnil LiberationSerif;}{\colortbl;\red255\green0\blue0;}\f0\fs40\cf1 Old \fs20 tail})";
    // The new text takes the style at the start of the old one: size 20 from "Old ", not 10 from
    // "tail", with the same serif font and red color.
    EXPECT_EQ(roundTrip(R"({"text":"Hi"})", old), R"({"text":"Hi","font":"LiberationSerif","size":20,"color":"#FF0000FF"})");
    // Sizes change, fonts stay.
    EXPECT_EQ(roundTrip(R"({"size":12})", old),
              R"({"text":"Old tail","font":"LiberationSerif","size":12,"color":"#FF0000FF"})");
}

TEST(RichTextDecoding, RunsRebuildTheStyles) {
    // The text has 13 units and the runs cover [0,3) and [4,8). The uncovered parts [3,4) and
    // [8,13) come back as runs in the base style, so the result has four runs that leave no gap.
    EXPECT_EQ(roundTrip(R"({"runs":[{"range":[0,3],"underline":true},{"range":[4,8],"size":30}]})", "one two three"),
              R"({"text":"one two three","runs":[)"
              R"({"range":[0,3],"font":"LiberationSans","size":16,"color":"#000000FF","underline":true},)"
              R"({"range":[3,4],"font":"LiberationSans","size":16,"color":"#000000FF"},)"
              R"({"range":[4,8],"font":"LiberationSans","size":30,"color":"#000000FF"},)"
              R"({"range":[8,13],"font":"LiberationSans","size":16,"color":"#000000FF"}]})");
    // The underline reaches over all five units. With a single style left, the encoder puts it on
    // the object itself and writes no runs.
    EXPECT_EQ(roundTrip(R"({"runs":[{"range":[0,"x",5],"underline":true}]})", "Hello"),
              R"({"text":"Hello","font":"LiberationSans","size":16,"color":"#000000FF","underline":true})");
}

TEST(RichTextDecoding, RefusalsNameTheMember) {
    const std::string rangeMessage = "Expected [start, end) in UTF-16 units, inside the text of length 5";
    struct Case {
        const char* json;
        DecodeError expected;
    };
    // Each entry breaks one rule, so the expected path is unambiguous. The ranges probe the limits
    // for length 5: [0,0] is empty, [0,6] ends one unit too far, and a missing range gets the same
    // message as a malformed one. Alignment is refused inside a run although the object accepts
    // it, and the allowed names listed there hold no paragraph members.
    const Case cases[] = {
        {R"({"text":3})", DecodeError("content.text", "Expected a string")},
        {R"({"font":3})", DecodeError("content.font", "Expected a string")},
        {R"({"size":0})", DecodeError("content.size", "Expected a number above 0")},
        {R"({"color":"constant:Brand"})", DecodeError("content.color", "The color of text cannot be a constant. Give #RRGGBBAA")},
        {R"({"kern":"1"})", DecodeError("content.kern", "Expected a number")},
        {R"({"underline":1})", DecodeError("content.underline", "Expected true or false")},
        {R"({"alignment":"middle"})",
         DecodeError("content.alignment", "Unknown alignment", {"left", "center", "right", "justified", "natural"})},
        {R"({"lineHeight":-1})", DecodeError("content.lineHeight", "Expected a number that is 0 or more")},
        {R"({"runs":{}})", DecodeError("content.runs", "Expected an array")},
        {R"({"runs":[3]})", DecodeError("content.runs[0]", "Expected a JSON object")},
        {R"({"runs":[{"range":[0,0]}]})", DecodeError("content.runs[0].range", rangeMessage)},
        {R"({"runs":[{"range":[-1,3]}]})", DecodeError("content.runs[0].range", rangeMessage)},
        {R"({"runs":[{"range":[1.5,3]}]})", DecodeError("content.runs[0].range", rangeMessage)},
        {R"({"runs":[{"range":[0]}]})", DecodeError("content.runs[0].range", rangeMessage)},
        {R"({"runs":[{"range":[0,1,2]}]})", DecodeError("content.runs[0].range", rangeMessage)},
        {R"({"runs":[{"range":[0,6]}]})", DecodeError("content.runs[0].range", rangeMessage)},
        {R"({"runs":[{}]})", DecodeError("content.runs[0].range", rangeMessage)},
        {R"({"runs":[{"range":[0,5],"alignment":"left"}]})",
         DecodeError("content.runs[0].alignment", "Unknown member",
                     {"range", "font", "size", "color", "kern", "underline", "strikethrough", "baselineOffset"})},
        {R"({"runs":[{"range":[0,5],"font":3}]})", DecodeError("content.runs[0].font", "Expected a string")},
    };
    for (const Case& c : cases) {
        const std::optional<DecodeError> error = failure(c.json);
        // Stops the test if a case is accepted, since the next line dereferences error. A wrong
        // error is only recorded, so the remaining cases still run.
        ASSERT_TRUE(error.has_value()) << c.json;
        EXPECT_EQ(*error, c.expected) << c.json << ": " << error->description();
    }
    // The counterpart to the refusals: [0,5] ends exactly at the text length, and a run may carry
    // a range without any style.
    EXPECT_FALSE(failure(R"({"runs":[{"range":[0,5]}]})").has_value());
    // Nothing to style: nothing is checked.
    EXPECT_FALSE(failure(R"({"alignment":"middle","size":-1})", "").has_value());
}

TEST(RichTextDecoding, AnUnknownFontListsItsFamily) {
    const std::optional<DecodeError> error = failure(R"({"font":"LiberationSerifWobbly"})");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->path(), "content.font");
    EXPECT_EQ(error->message(), "The system has no font with the name LiberationSerifWobbly");
    // Vectors compare in order, so the faces must be listed in exactly this sequence, and the
    // system must have all four installed.
    EXPECT_EQ(error->allowed(),
              (std::vector<std::string>{"LiberationSerif", "LiberationSerif-Italic", "LiberationSerif-Bold",
                                        "LiberationSerif-BoldItalic"}));
    // A name whose family is not installed gives an empty list, not a list of unrelated fonts.
    EXPECT_TRUE(RichTextCoding::fontSuggestions("Zzyzx-Bold").empty());
}

} // namespace
