/*
 * Checks the text forms of the error codes and the parameter kinds in both directions, and the
 * description that a ToolError builds from its code and message. The tables pair a case with its
 * text, so one row tests the way out and the way back. Text that names no case gives nullopt
 * instead of a default.
 */
#include "TarvoCLI/mcp/ToolModel.hpp"

#include <gtest/gtest.h>

namespace {

using TarvoCLI::MCP::ToolError;
using TarvoCLI::MCP::ToolParameter;

TEST(ToolModel, CodeTextsAreTheCaseNamesAndConvertBack) {
    const std::vector<std::pair<ToolError::Code, std::string_view>> cases{
        {ToolError::Code::unknownTool, "unknownTool"},
        {ToolError::Code::invalidArguments, "invalidArguments"},
        {ToolError::Code::unknownDocument, "unknownDocument"},
        {ToolError::Code::noPath, "noPath"},
        {ToolError::Code::nothingToUndo, "nothingToUndo"},
        {ToolError::Code::danglingReferences, "danglingReferences"},
        {ToolError::Code::noDevice, "noDevice"},
        {ToolError::Code::encodeFailed, "encodeFailed"},
        {ToolError::Code::imageFailed, "imageFailed"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(TarvoCLI::MCP::codeText(code), text);
        EXPECT_EQ(TarvoCLI::MCP::codeNamed(text), code) << text;
    }
    // Pins the number of this case. A case put ahead of it without a number of its own would shift
    // the value, and the nine rows above would not notice.
    EXPECT_EQ(static_cast<int>(ToolError::Code::imageFailed), 19);
    EXPECT_EQ(TarvoCLI::MCP::codeNamed("InvalidArguments"), std::nullopt);
    EXPECT_EQ(TarvoCLI::MCP::codeNamed(""), std::nullopt);
}

TEST(ToolModel, KindTextsConvertBothWays) {
    const std::vector<std::pair<ToolParameter::Kind, std::string_view>> cases{
        {ToolParameter::Kind::string, "string"},   {ToolParameter::Kind::number, "number"},
        {ToolParameter::Kind::integer, "integer"}, {ToolParameter::Kind::boolean, "boolean"},
        {ToolParameter::Kind::object, "object"},   {ToolParameter::Kind::array, "array"},
        {ToolParameter::Kind::any, "any"},
    };
    for (const auto& [kind, text] : cases) {
        EXPECT_EQ(TarvoCLI::MCP::kindText(kind), text);
        EXPECT_EQ(TarvoCLI::MCP::kindNamed(text), kind) << text;
    }
    EXPECT_EQ(TarvoCLI::MCP::kindNamed("float"), std::nullopt);
}

TEST(ToolModel, ErrorDescriptionIsCodeColonMessage) {
    const ToolError error(ToolError::Code::noPath, "The document was never saved. Give path");
    EXPECT_EQ(error.description(), "noPath: The document was never saved. Give path");
    // what() must carry the same text as description(), because a handler that catches
    // std::exception has nothing else to read.
    EXPECT_STREQ(error.what(), "noPath: The document was never saved. Give path");
    EXPECT_EQ(error.code(), ToolError::Code::noPath);
    EXPECT_EQ(error.message(), "The document was never saved. Give path");
}

} // namespace
