/*
 * Pins the tool registry as a client sees it: the names and their order, the read-only hints, the
 * lookup by name, and the exact text of some schemas and descriptions. The listing, allTools and
 * toolNamed are held against one another, so they must describe the same set of tools. A change to
 * the wording of a tool checked here needs the same change in the expected text.
 */
#include "TarvoCLI/mcp/ToolRegistry.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace TarvoCLI::MCP;

// Compared as a vector, so a new tool needs its name here at its own position, and the count of 51
// in the listing test has to follow.
const std::vector<std::string> registryOrder{
    "create_document", "open_document", "list_documents", "save_document", "reload_document", "close_document",
    "undo_last_change", "get_outline", "get_node", "find_nodes", "describe_type", "get_bounds", "evaluate",
    "insert_nodes", "update_nodes", "delete_nodes", "set_constants", "delete_constants", "move_nodes", "copy_nodes",
    "duplicate_nodes", "set_document_size", "tidy_document", "build_document", "build_layers", "build_group",
    "build_page", "render_preview", "add_shape", "add_text", "import_image", "add_image_layer", "set_fill",
    "set_gradient", "set_stroke", "add_effect", "add_export", "get_component", "set_component",
    "list_component_issues", "create_collection", "open_collection", "get_collection", "save_collection",
    "close_collection", "undo_last_collection_change", "add_collection_documents", "add_collection_group",
    "rename_collection_group", "move_collection_items", "remove_collection_items"};

// Opening a document or a collection counts as read-only, while creating one does not. A tool
// missing here is expected to have the hint false, so a new reading tool must be added to this set
// too.
const std::set<std::string> readOnlyTools{"open_document", "list_documents", "get_outline", "get_node",
                                          "find_nodes",    "describe_type",  "get_bounds",  "evaluate",
                                          "render_preview", "get_component", "list_component_issues",
                                          "open_collection", "get_collection"};

TEST(ToolRegistry, ListingHoldsEveryToolInOrderWithTheReadOnlyHint) {
    const std::vector<ToolDescription> listing = toolListing();
    std::vector<std::string> names;
    for (const ToolDescription& tool : listing) {
        names.push_back(tool.name);
        // The hint is optional, and the next check dereferences it. The assertion ends the test
        // before an empty one is read.
        ASSERT_TRUE(tool.readOnlyHint.has_value()) << tool.name;
        EXPECT_EQ(*tool.readOnlyHint, readOnlyTools.contains(tool.name)) << tool.name;
        EXPECT_FALSE(tool.description.empty()) << tool.name;
    }
    EXPECT_EQ(names, registryOrder);
    EXPECT_EQ(allTools().size(), 51u);
}

TEST(ToolRegistry, ToolNamedComparesWholeNamesExactly) {
    ASSERT_NE(toolNamed("open_document"), nullptr);
    EXPECT_EQ(toolNamed("open_document")->name, "open_document");
    // Comparing addresses shows that the lookup returns the registry's own element and not a copy.
    // It also pins remove_collection_items as the last tool.
    EXPECT_EQ(toolNamed("remove_collection_items"), &allTools().back());
    // The near misses are another case, one letter too few and a trailing space, so neither
    // prefixes nor trimmed names match.
    for (const char* name : {"OPEN_DOCUMENT", "open_documen", "open_document ", "", "foo"}) {
        EXPECT_EQ(toolNamed(name), nullptr) << name;
    }
}

TEST(ToolRegistry, SchemasOfSomeTools) {
    // The schemas are compared as compact text, so the order of the members matters as well as
    // their values. In close_document, discard is optional: it is among the properties, but
    // required holds doc alone.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"list_documents", R"({"type":"object","properties":{},"required":[],"additionalProperties":false})"},
        {"open_document",
         R"({"type":"object","properties":{"path":{"type":"string","description":"The path of the document."}},)"
         R"("required":["path"],"additionalProperties":false})"},
        {"close_document",
         R"({"type":"object","properties":{"doc":{"type":"string","description":"The document handle from )"
         R"(open_document or create_document, such as doc1."},"discard":{"type":"boolean","description":"Closes )"
         R"(the document and loses the changes."}},"required":["doc"],"additionalProperties":false})"},
        {"get_bounds",
         R"({"type":"object","properties":{"doc":{"type":"string","description":"The document handle from )"
         R"(open_document or create_document, such as doc1."},"ids":{"type":"array","description":"The ids of )"
         R"(page layers.","items":{"type":"string"}}},"required":["doc","ids"],"additionalProperties":false})"},
        {"remove_collection_items",
         R"({"type":"object","properties":{"collection":{"type":"string","description":"The collection handle )"
         R"(from open_collection or create_collection, such as col1."},"ids":{"type":"array","description":"The )"
         R"(ids of the items.","items":{"type":"string"}}},"required":["collection","ids"],)"
         R"("additionalProperties":false})"},
    };
    for (const auto& [name, schema] : cases) {
        ASSERT_NE(toolNamed(name), nullptr) << name;
        EXPECT_EQ(toolNamed(name)->inputSchema().text(false), schema) << name;
    }
}

TEST(ToolRegistry, DescriptionsMadeWhenTheGroupsAreBuilt) {
    const struct {
        const char* tool;
        const char* parameter;
        const char* description;
    } cases[]{
        {"get_node", "depth",
         "The levels of children that are full nodes. Below that, children are outline entries. The default is 1."},
        {"render_preview", "ids",
         "The id of one page, or the ids of 1 to 8 page layers. Each id gives one image."},
        {"render_preview", "maxDimension",
         "The longest side of an image in pixels. The default is 1024, and the limit is 2048."},
    };
    for (const auto& item : cases) {
        const ToolDefinition* tool = toolNamed(item.tool);
        ASSERT_NE(tool, nullptr);
        // Without this flag a renamed parameter would match no round of the loop, and the test
        // would pass without comparing a description.
        bool found = false;
        for (const ToolParameter& parameter : tool->parameters) {
            if (parameter.name != item.parameter) continue;
            found = true;
            EXPECT_EQ(parameter.description, item.description);
        }
        EXPECT_TRUE(found) << item.tool << " " << item.parameter;
    }
    EXPECT_EQ(toolNamed("build_document")->description,
              "Runs all builds of the document, as Build All does in Tarvo. The build uses the document in memory, "
              "with the changes that are not saved. The result has the written paths and the issues. An issue does "
              "not make the tool fail.");
}

TEST(ToolRegistry, EveryParameterNameIsUniqueInItsTool) {
    for (const ToolDefinition& tool : allTools()) {
        std::set<std::string> names;
        for (const ToolParameter& parameter : tool.parameters) {
            // insert gives false in second when the name is already in the set, which is how a
            // repeated parameter shows up. The set is made anew for each tool, so different tools
            // may share names such as doc.
            EXPECT_TRUE(names.insert(parameter.name).second) << tool.name << " " << parameter.name;
            EXPECT_FALSE(parameter.description.empty()) << tool.name << " " << parameter.name;
            // The two sides must agree: an array without an item kind fails, and so does a
            // parameter of another kind that has one.
            EXPECT_EQ(parameter.items.has_value(), parameter.kind == ToolParameter::Kind::array)
                << tool.name << " " << parameter.name;
        }
    }
}

} // namespace
