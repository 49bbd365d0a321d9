/*
 * Checks the JSON schema that a tool definition derives from its parameters, and the two
 * parameters that tools share for their handles. The definitions are built in place, so the schema
 * tests do not depend on the registry. The output is compared as text, which makes the order of
 * properties part of the contract.
 */
#include "TarvoCLI/mcp/ToolSchema.hpp"

#include <gtest/gtest.h>

namespace {

using TarvoCLI::MCP::ToolDefinition;
using TarvoCLI::MCP::ToolParameter;
using Kind = ToolParameter::Kind;

TEST(ToolSchema, ToolWithoutParametersHasTheEmptyObjectSchema) {
    const ToolDefinition tool{"list_documents", "", {}, true, {}};
    EXPECT_EQ(tool.inputSchema().text(false),
              R"({"type":"object","properties":{},"required":[],"additionalProperties":false})");
}

TEST(ToolSchema, PropertiesFollowTheParameters) {
    // The parameter z comes first and the values are b before a, so sorting either of them would
    // fail. The kind any writes no type, and as an item kind it gives an empty items object.
    const ToolDefinition tool{"sample",
                              "",
                              {{"z", Kind::string, "Last by name.", true, {}, std::nullopt},
                               {"color", Kind::any, "", false, {}, std::nullopt},
                               {"mode", Kind::string, "How.", false, {"b", "a"}, std::nullopt},
                               {"values", Kind::array, "Any items.", false, {}, Kind::any},
                               {"ids", Kind::array, "Ids.", true, {}, Kind::string},
                               {"count", Kind::integer, "A count.", false, {}, std::nullopt}},
                              false,
                              {}};
    // required lists the names of the required parameters in the order of declaration, here z and
    // ids. An empty description is still written, as color shows.
    EXPECT_EQ(tool.inputSchema().text(false),
              R"({"type":"object","properties":{)"
              R"("z":{"type":"string","description":"Last by name."},)"
              R"("color":{"description":""},)"
              R"("mode":{"type":"string","description":"How.","enum":["b","a"]},)"
              R"("values":{"type":"array","description":"Any items.","items":{}},)"
              R"("ids":{"type":"array","description":"Ids.","items":{"type":"string"}},)"
              R"("count":{"type":"integer","description":"A count."}},)"
              R"("required":["z","ids"],"additionalProperties":false})");
}

TEST(ToolSchema, SharedParameters) {
    const ToolParameter& doc = TarvoCLI::MCP::docParameter();
    EXPECT_EQ(doc.name, "doc");
    EXPECT_EQ(doc.kind, Kind::string);
    EXPECT_TRUE(doc.isRequired);
    EXPECT_EQ(doc.description, "The document handle from open_document or create_document, such as doc1.");
    EXPECT_TRUE(doc.values.empty());
    EXPECT_FALSE(doc.items.has_value());
    const ToolParameter& collection = TarvoCLI::MCP::collectionParameter();
    EXPECT_EQ(collection.name, "collection");
    EXPECT_TRUE(collection.isRequired);
    EXPECT_EQ(collection.description,
              "The collection handle from open_collection or create_collection, such as col1.");
    // Both calls must return the same object, so a reference such as doc stays good after a later
    // call.
    EXPECT_EQ(&doc, &TarvoCLI::MCP::docParameter());
}

} // namespace
