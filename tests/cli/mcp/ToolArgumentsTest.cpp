/*
 * Checks how tool arguments are validated and read, and the exact text of the failures.
 * checkArguments compares a whole argument object with a tool's definition, while the static
 * readers of ToolArguments take single values out of an object. The tests build their inputs from
 * JSON text with objectOf and turn a thrown ToolError into a string with failure, so that passing
 * and failing calls fit the same comparison.
 */
#include "TarvoCLI/mcp/ToolModel.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using TarvoCLI::JSON::JSONObject;
using TarvoCLI::JSON::JSONValue;
using TarvoCLI::MCP::ToolArguments;
using TarvoCLI::MCP::ToolDefinition;
using TarvoCLI::MCP::ToolError;
using TarvoCLI::MCP::ToolParameter;
using Kind = ToolParameter::Kind;

// The text has to be JSON with an object at its top; the result is a copy that outlives the parsed
// value.
[[nodiscard]] JSONObject objectOf(const char* text)
{
    auto value = JSONValue::fromText(text);
    EXPECT_TRUE(value.has_value()) << text;
    return *value->objectValue();
}

// The message of the invalidArguments failure, or "" when the call passes.
template <typename Call>
[[nodiscard]] std::string failure(Call&& call)
{
    // Only ToolError is caught. Another exception type leaves this helper and fails the test, so
    // it cannot be mistaken for an argument failure.
    try {
        call();
    } catch (const ToolError& error) {
        EXPECT_EQ(error.code(), ToolError::Code::invalidArguments);
        return error.description();
    }
    return "";
}

// path is the one required parameter, so most rows below pass it as "" to get past that check and
// reach the one they are about. The order matters as well: failures list the parameters in this
// order, not sorted by name.
[[nodiscard]] ToolDefinition sampleTool()
{
    return ToolDefinition{
        "sample",
        "A tool with every kind.",
        {{"a", Kind::string, "", false, {}, std::nullopt},
         {"b", Kind::integer, "", false, {}, std::nullopt},
         {"mode", Kind::string, "", false, {"fast", "slow"}, std::nullopt},
         {"value", Kind::any, "", false, {"none"}, std::nullopt},
         {"path", Kind::string, "", true, {}, std::nullopt},
         {"flag", Kind::boolean, "", false, {}, std::nullopt}},
        false,
        {}};
}

// Several rows break two rules at once, which fixes the order of the checks and not just their
// messages.
TEST(ToolArguments, CheckArgumentsGivesThePartsMessages) {
    const ToolDefinition openDocument{
        "open_document", "", {{"path", Kind::string, "", true, {}, std::nullopt}}, true, {}};
    const ToolDefinition listDocuments{"list_documents", "", {}, true, {}};
    const ToolDefinition sample = sampleTool();
    struct Case {
        // Points to one of the definitions above, which have to stay in scope while the table is
        // used.
        const ToolDefinition* tool;
        const char* arguments;
        std::string expected;
    };
    // An integer is judged by value, not by spelling: 2.0 passes and 2.5 has the wrong type. 1e300
    // is whole but does not fit, and 9223372036854775808 is 2^63, one more than the largest 64-bit
    // integer, so both are out of range. For the kind any, the allowed values restrict strings
    // alone: "some" is refused, while 4 and null pass. A tool without parameters leaves the list
    // after "Its parameters: " empty.
    const std::vector<Case> cases{
        {&openDocument, "{}", "invalidArguments: open_document needs the parameter path"},
        {&openDocument, R"({"path":"a.tarvo"})", ""},
        {&listDocuments, R"({"x":1})", "invalidArguments: list_documents has no parameter with the name x. Its parameters: "},
        {&sample, R"({"x":1})",
         "invalidArguments: sample has no parameter with the name x. Its parameters: a, b, mode, value, path, flag"},
        // An unknown argument is reported before a missing required one.
        {&sample, R"({"zzz":1})",
         "invalidArguments: sample has no parameter with the name zzz. Its parameters: a, b, mode, value, path, flag"},
        // Of two wrong arguments, the first in key order is reported.
        {&sample, R"({"b":"x","a":3,"path":""})", "invalidArguments: a must be of the type string"},
        {&sample, R"({"b":2.0,"path":""})", ""},
        {&sample, R"({"b":2.5,"path":""})", "invalidArguments: b must be of the type integer"},
        {&sample, R"({"b":-3,"path":""})", ""},
        {&sample, R"({"b":1e300,"path":""})", "invalidArguments: The parameter b is out of range"},
        {&sample, R"({"b":9223372036854775808,"path":""})", "invalidArguments: The parameter b is out of range"},
        {&sample, R"({"a":null,"path":""})", "invalidArguments: a must be of the type string"},
        {&sample, R"({"value":null,"path":""})", ""},
        // The kind is checked before the allowed values.
        {&sample, R"({"mode":3,"path":""})", "invalidArguments: mode must be of the type string"},
        {&sample, R"({"mode":"medium","path":""})",
         "invalidArguments: mode cannot be medium. Allowed values: fast, slow"},
        {&sample, R"({"value":"some","path":""})", "invalidArguments: value cannot be some. Allowed values: none"},
        {&sample, R"({"value":4,"path":""})", ""},
        {&sample, R"({"flag":"yes","path":""})", "invalidArguments: flag must be of the type boolean"},
        // A required parameter given as null is present, and fails on its kind.
        {&sample, R"({"path":null})", "invalidArguments: path must be of the type string"},
        {&sample, R"({"flag":true})", "invalidArguments: sample needs the parameter path"},
    };
    for (const Case& item : cases) {
        const ToolArguments arguments{objectOf(item.arguments)};
        EXPECT_EQ(failure([&] { item.tool->checkArguments(arguments); }), item.expected) << item.arguments;
    }
}

TEST(ToolArguments, RequireStringAndNumber) {
    const JSONObject values = objectOf(R"({"name":"Board","size":12.5,"flag":true})");
    EXPECT_EQ(ToolArguments::requireString("name", values), "Board");
    EXPECT_EQ(ToolArguments::requireNumber("size", values), 12.5);
    // A value of the wrong type gets the same message as a missing one, as the next check shows.
    EXPECT_EQ(failure([&] { (void)ToolArguments::requireString("size", values); }),
              "invalidArguments: The parameter size is necessary");
    EXPECT_EQ(failure([&] { (void)ToolArguments::requireString("missing", values); }),
              "invalidArguments: The parameter missing is necessary");
    EXPECT_EQ(failure([&] { (void)ToolArguments::requireNumber("flag", values); }),
              "invalidArguments: The parameter flag is necessary");
}

// This reader is looser than checkArguments, which refuses 2.5 for an integer parameter: here a
// fraction is cut. A missing value or one of another type gives nullopt, but a number that does
// not fit throws and is not clamped.
TEST(ToolArguments, OptionalIntegerCutsTowardZeroAndRefusesWhatDoesNotFit) {
    const JSONObject values = objectOf(
        R"({"up":3.9,"down":-3.9,"whole":7,"text":"3","big":1e300,"low":-9223372036854775808,"high":9223372036854775808})");
    EXPECT_EQ(ToolArguments::optionalInteger("up", values), 3);
    // Cutting toward zero gives -3; rounding down would give -4.
    EXPECT_EQ(ToolArguments::optionalInteger("down", values), -3);
    EXPECT_EQ(ToolArguments::optionalInteger("whole", values), 7);
    EXPECT_EQ(ToolArguments::optionalInteger("text", values), std::nullopt);
    EXPECT_EQ(ToolArguments::optionalInteger("missing", values), std::nullopt);
    // -2^63 is the smallest 64-bit integer and still fits, while its positive counterpart 2^63 is
    // refused below. The two ends of the range are not symmetric.
    EXPECT_EQ(ToolArguments::optionalInteger("low", values), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(failure([&] { (void)ToolArguments::optionalInteger("big", values); }),
              "invalidArguments: The parameter big is out of range");
    EXPECT_EQ(failure([&] { (void)ToolArguments::optionalInteger("high", values); }),
              "invalidArguments: The parameter high is out of range");

    // JSON text has no spelling for NaN or infinity, so these values are put into the object
    // directly. setValue takes the value first and the key second.
    JSONObject special;
    special.setValue(JSONValue(std::numeric_limits<double>::quiet_NaN()), "nan");
    special.setValue(JSONValue(-std::numeric_limits<double>::infinity()), "infinite");
    // NaN compares false with everything, so a check that refuses numbers below the minimum or
    // above the maximum would let it through. It has to be refused as well.
    EXPECT_EQ(failure([&] { (void)ToolArguments::optionalInteger("nan", special); }),
              "invalidArguments: The parameter nan is out of range");
    EXPECT_EQ(failure([&] { (void)ToolArguments::optionalInteger("infinite", special); }),
              "invalidArguments: The parameter infinite is out of range");
}

TEST(ToolArguments, ArraysNeedItemsAndStringArraysNeedStrings) {
    const JSONObject values = objectOf(R"({"ids":["a","b"],"empty":[],"mixed":["a",2],"text":"a"})");
    // nonEmptyArray looks at the array and not at its items, so the mixed one passes with 2 items;
    // stringArray refuses the same array below.
    EXPECT_EQ(ToolArguments::nonEmptyArray("mixed", values).size(), 2u);
    EXPECT_EQ(ToolArguments::stringArray("ids", values), (std::vector<std::string>{"a", "b"}));
    // An empty array, a value that is no array and a missing one share one message. A wrong item
    // type has its own.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"empty", "invalidArguments: The parameter empty needs one item or more"},
        {"text", "invalidArguments: The parameter text needs one item or more"},
        {"missing", "invalidArguments: The parameter missing needs one item or more"},
        {"mixed", "invalidArguments: Each item of mixed is a string"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(failure([&] { (void)ToolArguments::stringArray(name, values); }), expected) << name;
    }
}

// The reader separates three outcomes: a map for an object whose members fit, nullopt for a
// missing value or one that is no object, and a failure for an object with an unlisted name or a
// value that is not a number.
TEST(ToolArguments, NamedNumbers) {
    const JSONObject values =
        objectOf(R"({"offset":{"y":2,"x":1},"empty":{},"other":{"z":1},"text":{"x":"1"},"list":[1]})");
    const std::vector<std::string> names{"x", "y"};
    const auto offset = ToolArguments::namedNumbers("offset", values, names);
    ASSERT_TRUE(offset.has_value());
    EXPECT_EQ(*offset, (std::map<std::string, double>{{"x", 1.0}, {"y", 2.0}}));
    // An empty object is present and gives an empty map, unlike the missing one on the next line.
    // Names from the list may be left out.
    EXPECT_EQ(ToolArguments::namedNumbers("empty", values, names), (std::map<std::string, double>{}));
    EXPECT_EQ(ToolArguments::namedNumbers("missing", values, names), std::nullopt);
    EXPECT_EQ(ToolArguments::namedNumbers("list", values, names), std::nullopt);
    // "other" has the unlisted name z and "text" has a string under the listed name x. Both get
    // the same message, which gives the accepted names and not the member that failed.
    for (const char* name : {"other", "text"}) {
        EXPECT_EQ(failure([&] { (void)ToolArguments::namedNumbers(name, values, names); }),
                  std::string("invalidArguments: ") + name + " takes numbers with the names: x, y");
    }
}

} // namespace
