// Protocol values: exact integers, sorted members, and their compact text.

#include "TarvoCLI/mcp/protocol/ProtocolValue.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TarvoCLI::MCP;

// Reads with the default limits. Text that can't be read fails the test and gives a null value in
// its place.
ProtocolValue read(const std::string& text) {
    auto value = ProtocolValue::fromData(text, {});
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : ProtocolValue();
}

TEST(ProtocolValue, ReadsIntegersExactlyAndOtherNumbersAsDoubles) {
    // This is 2^53 + 1, which a double can't hold: a detour through one would give
    // 9007199254740992.
    EXPECT_EQ(*read("9007199254740993").intValue(), 9007199254740993);
    EXPECT_EQ(*read("-9223372036854775808").intValue(), INT64_MIN);
    // One above INT64_MAX no longer fits an integer, so intValue() gives a null pointer and the
    // number is held as a double, here exactly 2^63.
    EXPECT_EQ(read("9223372036854775808").intValue(), nullptr);
    EXPECT_EQ(*read("9223372036854775808").doubleValue(), 9223372036854775808.0);
    // A fraction or an exponent makes the number a double even when its value is whole.
    EXPECT_EQ(*read("1.0").doubleValue(), 1.0);
    EXPECT_EQ(*read("1e2").doubleValue(), 100.0);
    // Text shaped like a data URL stays a string when read; it isn't turned into data.
    EXPECT_EQ(*read("\"data:text/plain;base64,SGk=\"").stringValue(), "data:text/plain;base64,SGk=");
    EXPECT_TRUE(read("null").isNull());
    EXPECT_EQ(*read("true").boolValue(), true);
}

TEST(ProtocolValue, WritesWhatItReadsWithMembersSorted) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {R"({"b":1,"a":[true,null,"x"],"c":{"z":2.5,"y":-0}})", R"({"a":[true,null,"x"],"b":1,"c":{"y":0,"z":2.5}})"},
        {"[]", "[]"},
        {"{}", "{}"},
        {"-12", "-12"},
        {"1.5e300", "1.5e+300"},
        {"\"tab\\t\\u00e9\"", "\"tab\\t\xC3\xA9\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.text).text(), c.written) << c.text;
    }
}

TEST(ProtocolValue, WritesDataAsADataURLAndBuiltObjectsInTheirOrder) {
    EXPECT_EQ(ProtocolValue(ProtocolData{"Hi", std::string("text/plain")}).text(), "\"data:text/plain;base64,SGk=\"");
    EXPECT_EQ(ProtocolValue(ProtocolData{"", std::nullopt}).text(), "\"data:application/octet-stream;base64,\"");
    ProtocolObject object;
    object.set("z", ProtocolValue(1));
    object.set("a", ProtocolValue("x"));
    // Setting a key again replaces its value in place, so z keeps its position before a.
    object.set("z", ProtocolValue(2));
    EXPECT_EQ(ProtocolValue(object).text(), R"({"z":2,"a":"x"})");
    ASSERT_NE(object.find("a"), nullptr);
    EXPECT_EQ(object.find("b"), nullptr);
}

TEST(ProtocolValue, RefusesRepeatedKeysAndDeepNesting) {
    const auto repeated = ProtocolValue::fromData(R"({"id":1,"id":2})", {});
    ASSERT_FALSE(repeated.has_value());
    EXPECT_EQ(repeated.error().message, "The object has the key \"id\" twice");
    TarvoCLI::JSON::JSONReadLimits limits;
    // The limit counts nested arrays, not the number inside them: three levels pass and four are
    // refused.
    limits.maximumDepth = 3;
    EXPECT_TRUE(ProtocolValue::fromData("[[[1]]]", limits).has_value());
    EXPECT_FALSE(ProtocolValue::fromData("[[[[1]]]]", limits).has_value());
}

} // namespace
