#pragma once
// The "<code>: <message>" of the ToolError that a call throws, "" when it
// throws none.

#include "TarvoCLI/mcp/ToolModel.hpp"

#include <string>

namespace TarvoTest {

template <typename Call>
[[nodiscard]] std::string toolFailure(Call&& call)
{
    try {
        call();
    } catch (const TarvoCLI::MCP::ToolError& error) {
        return error.description();
    }
    return "";
}

} // namespace TarvoTest
