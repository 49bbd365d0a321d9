#pragma once
// What the tool tests share: one call through the store as the server makes
// it, and a temporary folder of the running test.
//
//   std::string text = TarvoTest::callText(store, "list_documents", "{}");   // the answer or the error's text
//   TarvoTest::TestFolder folder("document-tools");                          // removed again at its end

#include "TarvoCLI/mcp/SessionStore.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <exception>
#include <filesystem>
#include <string>

namespace TarvoTest {

// The compact JSON answer of the call, or the text of what it threw.
[[nodiscard]] inline std::string callText(TarvoCLI::MCP::SessionStore& store, const std::string& name,
                                          const std::string& arguments)
{
    const auto values = TarvoCLI::JSON::JSONValue::fromText(arguments);
    EXPECT_TRUE(values.has_value() && values->objectValue() != nullptr) << arguments;
    if (!values || values->objectValue() == nullptr) return "";
    try {
        return store.runTool(store.admit(), name, TarvoCLI::MCP::ToolArguments{*values->objectValue()}).json.text(false);
    } catch (const std::exception& error) {
        return error.what();
    }
}

// An empty folder named after the label, the process and the running test.
class TestFolder {
public:
    explicit TestFolder(const std::string& label)
        : path(std::filesystem::temp_directory_path() /
               ("tarvo-" + label + "-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    ~TestFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }

    const std::filesystem::path path;
};

} // namespace TarvoTest
