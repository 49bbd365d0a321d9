#include "TarvoCLI/mcp/ComponentChange.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include <gtest/gtest.h>

#include <iostream>

#include "TestFolder.hpp"
#include "TestPaths.hpp"
#include "ToolAnswer.hpp"

namespace {

using namespace TarvoCLI::MCP;
namespace fs = std::filesystem;

class ComponentTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& file : fs::directory_iterator(fs::path(TARVO_SOURCE_DIR) / "tests/data/components")) {
            fs::copy_file(file.path(), folder / file.path().filename());
        }
        ASSERT_EQ(call("open_document", R"({"path":")" + (folder / "Host.tarvo").string() + "\"}").substr(0, 13),
                  R"({"doc":"doc1")");
    }

    [[nodiscard]] std::string call(const std::string& name, const std::string& arguments)
    {
        return TarvoTest::toolAnswer(store, name, arguments);
    }

    SessionStore store;
    TarvoTest::TestFolder scratch{"component-tools"};
    const fs::path& folder = scratch.path;
};

TEST_F(ComponentTools, Explore)
{
    for (const auto& [name, arguments] : std::vector<std::pair<std::string, std::string>>{
             {"get_component", R"({"doc":"doc1","id":"D101"})"},
             {"get_component", R"({"doc":"doc1","id":"D102"})"},
             {"list_component_issues", R"({"doc":"doc1"})"},
             {"get_bounds", R"({"doc":"doc1","ids":["D103","D101"]})"},
             {"set_component", R"({"doc":"doc1","id":"D101","path":"Host.tarvo"})"},
             {"set_component", R"({"doc":"doc1","id":"D102","path":"Deep1.tarvo"})"},
             {"set_component", R"({"doc":"doc1","id":"D101","page":"Back","overrides":[{"name":"accent","color":"constant:accent"},{"name":"angle","value":":= hour * 30"},{"name":"offset","definition":"corner"},{"name":"label","string":"Hi"}]})"},
             {"get_component", R"({"doc":"doc1","id":"D101"})"},
             {"set_component", R"({"doc":"doc1","id":"D101","page":""})"},
             {"undo_last_change", R"({"doc":"doc1"})"},
             {"get_component", R"({"doc":"doc1","id":"D101"})"},
             {"set_component", R"({"doc":"doc1","id":"D101","removeUnused":true,"overrides":[{"name":"accent","color":"#00FF00FF"}]})"},
             {"list_component_issues", R"({"doc":"doc1"})"},
             {"get_outline", R"({"doc":"doc1","bounds":true,"depth":1})"},
             {"get_node", R"({"doc":"doc1","id":"D100","bounds":true,"depth":1})"},
         }) {
        std::cout << name << " " << arguments << "\n  " << call(name, arguments) << "\n";
    }
}

} // namespace
