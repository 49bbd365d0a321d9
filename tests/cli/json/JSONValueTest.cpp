// JSON values: typed reads, equality, the compact and pretty texts, and
// reading bytes into values.

#include "TarvoCLI/json/JSONValue.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace TarvoCLI::JSON;

// Adds the members through setValue, so they stand in the order given. A JSONValue() in the list
// becomes a null member and does not remove the key.
JSONValue object(std::initializer_list<std::pair<const char*, JSONValue>> members) {
    JSONObject result;
    for (const auto& [key, value] : members) {
        result.setValue(value, key);
    }
    return JSONValue(std::move(result));
}

JSONValue array(std::initializer_list<JSONValue> items) {
    return JSONValue(JSONArray(items));
}

// Reads text that the test expects to be valid. A failure is recorded and null returned, so the
// caller can go on; an ASSERT is not possible in a function that returns a value.
JSONValue read(const std::string& text) {
    auto value = JSONValue::fromText(text);
    EXPECT_TRUE(value.has_value()) << text << ": " << (value ? "" : value.error().description());
    return value ? *value : JSONValue();
}

// Reads do not convert: the text "1" has no number and true is not 1. A mismatch gives an empty
// optional or, for strings, a null pointer.
TEST(JSONValue, TypedReadsGiveOnlyTheirOwnAlternative) {
    const JSONValue number(1.0);
    const JSONValue text("1");
    const JSONValue truth(true);
    EXPECT_EQ(number.numberValue(), 1.0);
    EXPECT_EQ(number.boolValue(), std::nullopt);
    EXPECT_EQ(number.stringValue(), nullptr);
    EXPECT_EQ(text.numberValue(), std::nullopt);
    ASSERT_NE(text.stringValue(), nullptr);
    EXPECT_EQ(*text.stringValue(), "1");
    EXPECT_EQ(truth.boolValue(), true);
    EXPECT_EQ(truth.numberValue(), std::nullopt);
    EXPECT_EQ(JSONValue().kind(), JSONValue::Kind::null);
    EXPECT_EQ(JSONValue(3).kind(), JSONValue::Kind::number);
    EXPECT_EQ(array({}).kind(), JSONValue::Kind::array);
    EXPECT_EQ(object({}).kind(), JSONValue::Kind::object);
    // Pins the number behind null, so moving or inserting kinds ahead of it fails here.
    EXPECT_EQ(static_cast<int>(JSONValue::Kind::null), 5);
}

// Numbers compare as doubles do, so NaN differs from itself and the two zeros are equal. Strings
// compare by canonical equivalence, arrays by position and objects by key.
TEST(JSONValue, EqualityFollowsTheAlternativesRules) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        JSONValue a;
        JSONValue b;
        bool equal;
    };
    const Case cases[] = {
        {JSONValue(nan), JSONValue(nan), false},
        {JSONValue(0.0), JSONValue(-0.0), true},
        {JSONValue(1.0), JSONValue(true), false},
        {JSONValue("1"), JSONValue(1.0), false},
        {JSONValue(), JSONValue(), true},
        {JSONValue(false), JSONValue(), false},
        {JSONValue("caf\xC3\xA9"), JSONValue("cafe\xCC\x81"), true},
        {array({JSONValue(1), JSONValue(2)}), array({JSONValue(1), JSONValue(2)}), true},
        {array({JSONValue(1), JSONValue(2)}), array({JSONValue(2), JSONValue(1)}), false},
        {array({JSONValue(1)}), array({JSONValue(1), JSONValue(1)}), false},
        {object({{"a", JSONValue(1)}, {"b", JSONValue(2)}}), object({{"b", JSONValue(2)}, {"a", JSONValue(1)}}), true},
        {object({{"a", array({})}}), object({{"a", object({})}}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.isEqual(c.b), c.equal) << c.a.text(false) << " / " << c.b.text(false);
    }
}

// The pretty text indents by two spaces a level and puts one space after the colon. Empty arrays
// and objects stay on one line at any depth, and plain values read the same in both forms.
TEST(JSONValue, WritesCompactAndPrettyTexts) {
    const JSONValue ab = object({{"a", JSONValue(1)}, {"b", array({JSONValue(true), JSONValue()})}});
    struct Case {
        JSONValue value;
        const char* compact;
        const char* pretty;
    };
    const Case cases[] = {
        {ab, "{\"a\":1,\"b\":[true,null]}", "{\n  \"a\": 1,\n  \"b\": [\n    true,\n    null\n  ]\n}"},
        {object({{"a", array({})}}), "{\"a\":[]}", "{\n  \"a\": []\n}"},
        {object({{"e", object({})}, {"z", array({})}}), "{\"e\":{},\"z\":[]}", "{\n  \"e\": {},\n  \"z\": []\n}"},
        {object({{"b", JSONValue(2)}, {"a", JSONValue(1)}}), "{\"b\":2,\"a\":1}", "{\n  \"b\": 2,\n  \"a\": 1\n}"},
        {array({}), "[]", "[]"},
        {object({}), "{}", "{}"},
        {JSONValue(false), "false", "false"},
        {JSONValue(), "null", "null"},
        {JSONValue("a\"b"), "\"a\\\"b\"", "\"a\\\"b\""},
        {array({array({JSONValue(-0.0)})}), "[[-0.0]]", "[\n  [\n    -0.0\n  ]\n]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.text(false), c.compact);
        EXPECT_EQ(c.value.text(true), c.pretty);
    }
}

// The depth applies to the lines after the first, since the opening bracket goes where the output
// already stands. At depth 2 the item sits one level deeper, behind six spaces, and the closing
// bracket behind four. The text already in the output is kept.
TEST(JSONValue, WriteAppendsAtTheGivenDepth) {
    std::string output = "x=";
    array({JSONValue(1)}).write(output, true, 2);
    EXPECT_EQ(output, "x=[\n      1\n    ]");
}

// Reading makes a double of each number and sorts the keys of each object, nested ones included. A
// byte order mark at the start is skipped.
TEST(JSONValue, ReadsEveryKindAndSortsObjectKeys) {
    struct Case {
        const char* text;
        JSONValue expected;
    };
    // A number too small for a double, 1e-400, reads as zero and is no error. The two surrogate
    // escapes join into one character of four bytes. 18446744073709551615 is rounded to the
    // nearest double, just as the literal beside it is.
    const Case cases[] = {
        {"true", JSONValue(true)},
        {"false", JSONValue(false)},
        {"null", JSONValue()},
        {"1", JSONValue(1.0)},
        {"1.0", JSONValue(1.0)},
        {"-12.5e1", JSONValue(-125.0)},
        {"\"1\"", JSONValue("1")},
        {" \"a\\u00e9\\n\" ", JSONValue("a\xC3\xA9\n")},
        {"\"\\ud83d\\ude00\"", JSONValue("\xF0\x9F\x98\x80")},
        {"18446744073709551615", JSONValue(18446744073709551615.0)},
        {"-9223372036854775808", JSONValue(-9223372036854775808.0)},
        {"1e-400", JSONValue(0.0)},
        {"[1,[2,{}],\"x\"]", array({JSONValue(1), array({JSONValue(2), object({})}), JSONValue("x")})},
        {"{\"b\":1,\"a\":{\"d\":2,\"c\":3}}",
         object({{"a", object({{"c", JSONValue(3)}, {"d", JSONValue(2)}})}, {"b", JSONValue(1)}})},
        {"\xEF\xBB\xBF[]", array({})},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(read(c.text).isEqual(c.expected)) << c.text;
    }
    // isEqual ignores the order of keys, so the cases above cannot show the sort. Here the keys
    // are compared as a list: B comes before a, and é after e.
    const JSONValue sorted = read("{\"b\":1,\"a\":2,\"B\":3,\"\xC3\xA9\":4,\"e\":5}");
    ASSERT_NE(sorted.objectValue(), nullptr);
    EXPECT_EQ(sorted.objectValue()->keys(), (std::vector<std::string>{"B", "a", "b", "e", "\xC3\xA9"}));
    EXPECT_EQ(sorted.text(false), "{\"B\":3,\"a\":2,\"b\":1,\"e\":5,\"\xC3\xA9\":4}");
}

// Each bad text must fail with an exact byte offset and a message that contains the given part.
// The offset counts bytes, not characters, from zero.
TEST(JSONValue, RefusesBadInputWithTheByteWhereItWentWrong) {
    struct Case {
        std::string text;
        std::size_t offset;
        const char* part; // of the message
    };
    // One level more than the 512 allowed, so the bracket at byte 512, the 513th, is the one
    // refused.
    std::string deep(513, '[');
    deep += std::string(513, ']');
    // A repeated key is reported at the brace that closes its object, byte 12 of the 13 in the
    // first such case, since the keys are compared once all members are there. Number overflow
    // points at the last digit. A high surrogate followed by an ordinary escape fails at the end
    // of that second escape, byte 12.
    const Case cases[] = {
        {"", 0, "unexpected end of input"},
        {"{\"a\":", 5, "unexpected end of input"},
        {"[1,2", 4, "unexpected end of input"},
        {"\"abc", 4, "missing closing quote"},
        {"1 2", 2, "expected end of input"},
        {"{} x", 3, "expected end of input"},
        {"\"a\xFF\"", 2, "ill-formed UTF-8"},
        {"\"\xC3\"", 2, "ill-formed UTF-8"},
        {"[\xE9]", 1, "invalid literal"},
        {"\"\\ud800\"", 7, "surrogate"},
        {"\"\\udc00\"", 6, "surrogate"},
        {"\"\\ud800\\u0041\"", 12, "surrogate"},
        {"1e400", 4, "number overflow"},
        {"-1e400", 5, "number overflow"},
        {deep, 512, "deeper than 512"},
        {"{\"a\":1,\"a\":2}", 12, "key \"a\" twice"},
        {"{\"\xC3\xA9\":1,\"e\xCC\x81\":2}", 15, "twice"},
        {"[NaN]", 1, "invalid literal"},
        {"01", 1, "expected end of input"},
        {"[1,]", 3, "unexpected ']'"},
        {"\"tab\there\"", 4, "control character"},
    };
    for (const Case& c : cases) {
        const auto value = JSONValue::fromText(c.text);
        // Stops the test if a text is wrongly accepted, since there is then no error to read
        // below.
        ASSERT_FALSE(value.has_value()) << c.text;
        EXPECT_EQ(value.error().byteOffset, c.offset) << c.text << ": " << value.error().description();
        EXPECT_NE(value.error().message.find(c.part), std::string::npos) << c.text << ": " << value.error().message;
        EXPECT_EQ(value.error().description(), value.error().message + " at byte " + std::to_string(c.offset));
    }
}

// The counterpart of the 513 levels refused above: 512 levels still pass. The byte limit is
// inclusive too, so seven bytes pass with a limit of 7 and fail with 6.
TEST(JSONValue, TakesTheDeepestAllowedNestingAndHonoursTheByteLimit) {
    std::string deep(512, '[');
    deep += std::string(512, ']');
    EXPECT_TRUE(JSONValue::fromText(deep).has_value());

    const auto limited = JSONValue::fromText("[1,2,3]", 6);
    ASSERT_FALSE(limited.has_value());
    EXPECT_EQ(limited.error().message, "The JSON text is 7 bytes long, more than the limit of 6 bytes");
    EXPECT_TRUE(JSONValue::fromText("[1,2,3]", 7).has_value());
}

// The sample covers both sides of the switch to exponents, a control character, a separator left
// unescaped and a null member. The keys come back sorted, which isEqual does not mind.
TEST(JSONValue, WrittenTextReadsBackEqual) {
    const JSONValue value = object({
        {"z", array({JSONValue(0.1), JSONValue(-0.0), JSONValue(1e15), JSONValue(999999999999999.0)})},
        {"text", JSONValue("tab\t \x01 \xE2\x80\xA8 / \"q\"")},
        {"nested", object({{"deeper", object({{"x", JSONValue()}})}})},
    });
    for (const bool pretty : {false, true}) {
        const JSONValue back = read(value.text(pretty));
        EXPECT_TRUE(back.isEqual(value)) << value.text(pretty);
        // -0.0 keeps its sign through the text.
        EXPECT_TRUE(std::signbit(*back.objectValue()->value("z")->arrayValue()->at(1).numberValue()));
    }
}

} // namespace
