#pragma once
// One tool call on a store, as the tests compare it: the compact JSON text
// of the answer, or the failure's text ("<code>: <message>" for a
// ToolError).

#include "TarvoCLI/mcp/SessionStore.hpp"

#include <gtest/gtest.h>

#include <string>

namespace TarvoTest {

[[nodiscard]] inline std::string toolAnswer(TarvoCLI::MCP::SessionStore& store, const std::string& name,
                                            const std::string& arguments)
{
    const auto values = TarvoCLI::JSON::JSONValue::fromText(arguments);
    EXPECT_TRUE(values.has_value() && values->objectValue() != nullptr) << arguments;
    if (!values || values->objectValue() == nullptr) return "no arguments";
    try {
        return store.runTool(store.admit(), name, TarvoCLI::MCP::ToolArguments{*values->objectValue()})
            .json.text(false);
    } catch (const std::exception& error) {
        return error.what();
    }
}

// The answer as a JSON object (keys sorted as the reader gives them); a
// test failure and an empty object when the call answers anything else.
[[nodiscard]] inline TarvoCLI::JSON::JSONObject toolAnswerObject(TarvoCLI::MCP::SessionStore& store,
                                                                 const std::string& name, const std::string& arguments)
{
    const std::string text = toolAnswer(store, name, arguments);
    const auto value = TarvoCLI::JSON::JSONValue::fromText(text);
    if (!value || value->objectValue() == nullptr) {
        ADD_FAILURE() << name << ": " << text;
        return {};
    }
    return *value->objectValue();
}

} // namespace TarvoTest
