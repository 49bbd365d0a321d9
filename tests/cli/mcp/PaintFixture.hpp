#pragma once
// A store holding documents made from document JSON whose "id"s are kept
// as the nodes' keys (hexadecimal key texts such as "A1"), for the paint,
// shape, image, export, size and copy tool tests.
//
//   PaintStore store;
//   store.add(R"({"size":{"width":100,"height":100},"pages":[{"id":"A1","name":"Board"}]})");   // doc1
//   store.call("set_fill", R"({"doc":"doc1","ids":["B1"],"color":"#FF0000FF"})");   // compact JSON or "<code>: <message>"
//   store.node("B1");                                  // get_node at full depth, compact JSON

#include "TarvoCLI/json/DocumentDecoder.hpp"
#include "TarvoCLI/json/TypeTable.hpp"
#include "TarvoCLI/mcp/SessionStore.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ToolAnswer.hpp"

namespace TarvoTest {

class PaintStore {
public:
    // Adds the document under the next handle and gives the handle.
    std::string add(const std::string& documentJSON)
    {
        const auto json = TarvoCLI::JSON::JSONValue::fromText(documentJSON);
        EXPECT_TRUE(json.has_value()) << documentJSON;
        if (!json) return "";
        TarvoCLI::JSON::DecodeOptions options;
        options.keySource = [](std::string_view id) { return TarvoCoreDataKey::keyWithHashString(std::string(id)); };
        options.keepsIDs = true;
        const auto decoder = TarvoCLI::JSON::DocumentDecoder::init(TarvoCLI::JSON::TypeTable::shared(), options);
        auto document = std::dynamic_pointer_cast<TarvoCoreDataDocument>(decoder->decodeDocument(*json));
        return store.addDocument(std::move(document), std::nullopt)->handle;
    }

    [[nodiscard]] std::string call(const std::string& tool, const std::string& arguments)
    {
        return toolAnswer(store, tool, arguments);
    }

    // The node as get_node gives it, at full depth.
    [[nodiscard]] std::string node(const std::string& id, const std::string& doc = "doc1")
    {
        return call("get_node", R"({"doc":")" + doc + R"(","id":")" + id + R"(","depth":8})");
    }

    TarvoCLI::MCP::SessionStore store;
};

} // namespace TarvoTest
