// Between protocol values and ordered JSON values.

#include "TarvoCLI/mcp/protocol/ValueConversion.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TarvoCLI::MCP;
using TarvoCLI::JSON::JSONValue;

// Numbers, bytes, lists, flags and nested objects go through one conversion, and the compact text
// shows each result.
TEST(ValueConversion, ArgumentsBecomeNumbersBase64AndSortedObjects) {
    ProtocolObject inner;
    inner.set("y", ProtocolValue(1));
    inner.set("x", ProtocolValue(2));
    ProtocolObject arguments;
    arguments.set("b", ProtocolValue(3));
    arguments.set("a", ProtocolValue(3.5));
    // The bytes 89 50 4E 47 encode to iVBORw==. The media type has no place in the converted text.
    arguments.set("bytes", ProtocolValue(ProtocolData{std::string("\x89PNG", 4), std::string("image/png")}));
    arguments.set("list", ProtocolValue(ProtocolArray{ProtocolValue(ProtocolObject(inner)), ProtocolValue()}));
    arguments.set("flag", ProtocolValue(false));
    const JSONValue converted = convertToJSONValue(ProtocolValue(arguments));
    // Keys are sorted at both depths although they were set as b, a, bytes and y, x. The list
    // keeps its order, and an empty ProtocolValue becomes null.
    EXPECT_EQ(converted.text(false), R"({"a":3.5,"b":3,"bytes":"iVBORw==","flag":false,"list":[{"x":2,"y":1},null]})");
    EXPECT_EQ(converted.objectValue()->value("b")->kind(), JSONValue::Kind::number);
    // 2^53 + 1 has no exact double, so the conversion to number rounds it to the even neighbour
    // 2^53.
    EXPECT_EQ(convertToJSONValue(ProtocolValue(INT64_C(9007199254740993))).numberValue(), 9007199254740992.0);
}

TEST(ValueConversion, SchemaNumbersBecomeIntsBelowTenToTheFifteenth) {
    struct Case {
        double number;
        bool isInt;
    };
    // A whole number below 1e15 becomes an int, and 1e15 itself stays a double. Negative zero
    // counts as whole.
    const Case cases[] = {{1.0, true}, {1.5, false}, {1e15, false}, {999999999999999.0, true}, {-3.0, true}, {-0.0, true}};
    for (const Case& c : cases) {
        const ProtocolValue value = convertToProtocolValue(JSONValue(c.number));
        EXPECT_EQ(value.intValue() != nullptr, c.isInt) << c.number;
        EXPECT_EQ(value.doubleValue() != nullptr, !c.isInt) << c.number;
    }
    TarvoCLI::JSON::JSONObject schema;
    schema.setValue(JSONValue("object"), "type");
    schema.setValue(JSONValue(TarvoCLI::JSON::JSONArray{JSONValue(1), JSONValue("a"), JSONValue(true)}), "enum");
    // In this direction the keys keep their insertion order: type stays before enum.
    EXPECT_EQ(convertToProtocolValue(JSONValue(schema)).text(), R"({"type":"object","enum":[1,"a",true]})");
}

TEST(ValueConversion, MakeSortedObjectOrdersKeysAscending) {
    EXPECT_TRUE(makeSortedObject({}).isEmpty());
    // The order is by unsigned bytes: B is 42, a is 61, b is 62 and the two-byte letter starts
    // with C3. A signed comparison would put that letter first.
    const auto sorted = makeSortedObject({{"b", JSONValue(1)}, {"\xC3\xA9", JSONValue(2)}, {"B", JSONValue(3)}, {"a", JSONValue(4)}});
    EXPECT_EQ(sorted.keys(), (std::vector<std::string>{"B", "a", "b", "\xC3\xA9"}));
}

} // namespace
