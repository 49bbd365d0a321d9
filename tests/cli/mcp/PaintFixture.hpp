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

namespace TarvoTest {

// The text with every fresh key (twelve to sixteen hexadecimal digits in
// quotes) written "*", so that answers with new ids compare literally.
[[nodiscard]] inline std::string masked(const std::string& text)
{
    std::string result;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            std::size_t j = i + 1;
            while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || (text[j] >= 'A' && text[j] <= 'F'))) ++j;
            if (j < text.size() && text[j] == '"' && j - i - 1 >= 12 && j - i - 1 <= 16) {
                result += "\"*\"";
                i = j + 1;
                continue;
            }
        }
        result += text[i++];
    }
    return result;
}

// The board of the paint tests: vector groups with their own and shared
// materials, a bare shape, a plain group, a group without material.
inline constexpr const char* paintBoard = R"({"size":{"width":100,"height":100},"pages":[{"id":"A1","name":"Board","layers":[
  {"type":"vectorGroup","id":"B1","name":"Square","materialKey":"D1","layers":[{"type":"rectangleShape","id":"C1","name":"Square Shape"}]},
  {"type":"vectorGroup","id":"B2","name":"Dot","materialKey":"D2","layers":[{"type":"rectangleShape","id":"C2"}]},
  {"type":"vectorGroup","id":"B3","name":"Twin","materialKey":"D2","layers":[{"type":"rectangleShape","id":"C3"}]},
  {"type":"vectorGroup","id":"B4","name":"Third","materialKey":"D2","layers":[{"type":"rectangleShape","id":"C4"}]},
  {"type":"rectangleShape","id":"C5","name":"Bare"},
  {"type":"group","id":"B5","name":"Folder","layers":[{"type":"rectangleShape","id":"C6","name":"Inside"}]},
  {"type":"vectorGroup","id":"B6","name":"Plain","layers":[{"type":"rectangleShape","id":"C7"}]}]}],
  "materials":[{"id":"D1","name":"Red","layers":[{"type":"colorGenerator","id":"E1","color":"#FF0000FF"}]},
               {"id":"D2","name":"Blue","layers":[{"type":"colorGenerator","id":"E2","color":"#0000FFFF"}]}]})";

} // namespace TarvoTest
