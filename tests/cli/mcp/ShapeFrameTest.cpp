/*
 * Turns a table of JSON arguments into the translate and scale members that frameTransform gives,
 * or into the text of its refusal. Each row goes through the same path: the text is parsed, its
 * object is handed to frameTransform, and one string comes back to compare, whichever way the call
 * ended.
 */
#include "TarvoCLI/mcp/ShapeFrame.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ToolFailure.hpp"

namespace {

using namespace TarvoCLI::MCP;

TEST(ShapeFrame, FrameTransform)
{
    struct Case {
        const char* arguments;
        const char* expected;
    };
    // The rows that break two rules fix the order of the checks: a name outside the list wins over
    // a missing width (w), x is named before height when both are missing, and a width of -1 is
    // reported before a height of 0.
    const Case cases[] = {
        {R"({"frame":{"height":4,"width":3,"y":2,"x":1}})", R"({"translate":{"x":1,"y":2},"scale":{"x":3,"y":4}})"},
        {R"({"frame":{"x":"left","y":0,"width":"w / 2","height":1}})", R"({"translate":{"x":"left","y":0},"scale":{"x":"w / 2","y":1}})"},
        {R"({})", "invalidArguments: The parameter frame is necessary"},
        {R"({"frame":[1,2]})", "invalidArguments: The parameter frame is necessary"},
        {R"({"frame":{"x":0,"y":0,"width":1}})", "invalidArguments: frame needs the member height"},
        {R"({"frame":{"y":0,"width":1}})", "invalidArguments: frame needs the member x"},
        {R"({"frame":{"x":0,"y":0,"width":1,"height":0}})", "invalidArguments: frame.height must be more than 0"},
        {R"({"frame":{"x":0,"y":0,"width":-1,"height":0}})", "invalidArguments: frame.width must be more than 0"},
        {R"({"frame":{"x":0,"y":0,"w":1}})", "invalidArguments: frame has no member with the name w. Its members: x, y, width, height"},
    };
    for (const Case& c : cases) {
        // Dereferenced without a check, so a row's arguments must be valid JSON with an object at
        // the top.
        const auto values = TarvoCLI::JSON::JSONValue::fromText(c.arguments);
        std::string answer;
        // A refusal leaves answer empty and fills failure instead.
        const std::string failure = TarvoTest::toolFailure(
            [&] { answer = TarvoCLI::JSON::JSONValue(frameTransform(*values->objectValue())).text(false); });
        EXPECT_EQ(failure.empty() ? answer : failure, c.expected) << c.arguments;
    }
}

} // namespace
