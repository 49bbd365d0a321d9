/*
 * Copies nodes from one open document to another and checks what has to come along: materials,
 * constants and build group references. A table of cases loads the source as doc1 and a target as
 * doc2 into a fresh store, runs the copy calls in order and compares the last answer with its new
 * ids masked. After every case the source must read as it did before. A separate test follows the
 * ids from the answer into the target and takes the whole copy back with one undo.
 */
#include "TarvoCLI/mcp/CopyTools.hpp"
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PaintFixture.hpp"

namespace {

using TarvoTest::masked;

// Each reference serves a case: B1 uses the unshared material D1 and the build group F1, its shape
// C1 reads margin in an equation, and B2 uses the shared material D2. Nothing reads spare, so it
// must never turn up among the added constants.
constexpr const char* source = R"({"size":{"width":100,"height":100},
  "constants":[{"type":"valueConstant","name":"margin","value":8},{"type":"valueConstant","name":"spare","value":1}],
  "pages":[{"id":"A1","name":"Board","layers":[
    {"type":"vectorGroup","id":"B1","name":"Card","materialKey":"D1","building":{"buildGroupKey":"F1"},
     "layers":[{"type":"rectangleShape","id":"C1","name":"Card Shape","topLeftRadius":":=margin * 2"}]},
    {"type":"vectorGroup","id":"B2","name":"Chip","materialKey":"D2","layers":[{"type":"rectangleShape","id":"C2"}]}]}],
  "materials":[{"id":"D1","name":"Red","layers":[{"type":"colorGenerator","id":"E1","color":"#FF0000FF"}]},
               {"id":"D2","name":"Common","shared":true,"layers":[{"type":"colorGenerator","id":"E2","color":"#00FF00FF"}]}],
  "buildGroups":[{"id":"F1","name":"Icons"}]})";

// Margin with a capital doesn't count as the source's margin: the first case expects margin to be
// added beside it.
constexpr const char* target = R"({"size":{"width":50,"height":50},
  "constants":[{"type":"valueConstant","name":"Margin","value":2}],
  "pages":[{"id":"1A","name":"Target"}],
  "materials":[{"id":"1D","name":"Mine"}]})";

// Here the spelling is the same, so the target's own margin with the value 2 stays and is reported
// as kept.
constexpr const char* targetWithMargin = R"({"size":{"width":50,"height":50},
  "constants":[{"type":"valueConstant","name":"margin","value":2}],"pages":[{"id":"1A","name":"Target"}]})";

// One row of the table. A refusal is written as its full text in answer and leaves copy empty.
struct Case {
    const char* name;
    const char* targetJSON;
    // Run in order on the same store, so that a later call meets what the earlier one brought.
    // Only the last answer is compared.
    std::vector<std::string> calls;
    // A star stands for an id that was newly made and can't be known beforehand. Ids that must
    // stay the same, such as D2, are written out.
    std::string answer;
    // A node of the target afterwards: the first id of the answer.
    std::string copy = "";
};

TEST(CopyTools, CopiesBetweenDocuments)
{
    // The rows with two calls show the difference between materials. D1 is unshared and is copied
    // again, while margin is by then already there and counts as kept. D2 is shared, keeps its id,
    // and is no longer listed the second time. Copying the page A1 brings both, hence the list
    // with a star and D2.
    const Case cases[] = {
        {"a layer brings its material and constant; the build group reference is cleared", target,
         {R"({"doc":"doc1","ids":["B1"],"toDoc":"doc2","parent":"1A"})"},
         R"({"doc":"doc2","dirty":true,"ids":["*"],"materialIds":["*"],"imageIds":[],"constantsAdded":["margin"],"constantsKept":[],"buildGroupsDropped":["Icons"]})",
         R"({"type":"vectorGroup","id":"*","name":"Card","materialKey":"*","layers":[{"type":"rectangleShape","id":"*","name":"Card Shape","topLeftRadius":":=margin * 2"}]})"},
        {"a constant the target has by name is kept", targetWithMargin,
         {R"({"doc":"doc1","ids":["C1"],"toDoc":"doc2","parent":"1A"})"},
         R"({"doc":"doc2","dirty":true,"ids":["*"],"materialIds":[],"imageIds":[],"constantsAdded":[],"constantsKept":["margin"]})"},
        {"an unshared material is copied each time", target,
         {R"({"doc":"doc1","ids":["B1"],"toDoc":"doc2","parent":"1A"})", R"({"doc":"doc1","ids":["B1"],"toDoc":"doc2","parent":"1A","index":1})"},
         R"({"doc":"doc2","dirty":true,"ids":["*"],"materialIds":["*"],"imageIds":[],"constantsAdded":[],"constantsKept":["margin"],"buildGroupsDropped":["Icons"]})"},
        {"a shared material is reused the second time", target,
         {R"({"doc":"doc1","ids":["B2"],"toDoc":"doc2","parent":"1A"})", R"({"doc":"doc1","ids":["B2"],"toDoc":"doc2","parent":"1A"})"},
         R"({"doc":"doc2","dirty":true,"ids":["*"],"materialIds":[],"imageIds":[],"constantsAdded":[],"constantsKept":[]})",
         R"({"type":"vectorGroup","id":"*","name":"Chip","materialKey":"D2","layers":[{"type":"rectangleShape","id":"*"}]})"},
        {"materials into the document's materials", target,
         {R"({"doc":"doc1","ids":["D1"],"toDoc":"doc2","parent":"document","list":"materials"})"},
         R"({"doc":"doc2","dirty":true,"ids":["*"],"materialIds":[],"imageIds":[],"constantsAdded":[],"constantsKept":[]})",
         R"({"type":"material","id":"*","name":"Red","layers":[{"type":"colorGenerator","id":"*","color":"#FF0000FF"}]})"},
        {"a page with its layers", target, {R"({"doc":"doc1","ids":["A1"],"toDoc":"doc2","parent":"document","list":"pages"})"},
         R"({"doc":"doc2","dirty":true,"ids":["*"],"materialIds":["*","D2"],"imageIds":[],"constantsAdded":["margin"],"constantsKept":[],"buildGroupsDropped":["Icons"]})"},
        {"a layer and a page", target, {R"({"doc":"doc1","ids":["B1","A1"],"toDoc":"doc2","parent":"1A"})"},
         "invalidArguments: copy_nodes takes page layers, pages, materials or build groups, and all ids must be of one kind"},
        {"pages into a material's layers", target, {R"({"doc":"doc1","ids":["A1"],"toDoc":"doc2","parent":"1D","list":"layers"})"},
         "invalidParent: The list layers of the parent does not take these nodes"},
        {"build groups into the document without a list", target, {R"({"doc":"doc1","ids":["F1"],"toDoc":"doc2","parent":"document"})"},
         "invalidArguments: The node document has more than one list. Give list: userNotes, images, materials, buildGroups, pages"},
        {"an unknown target", target, {R"({"doc":"doc1","ids":["B1"],"toDoc":"doc9","parent":"1A"})"},
         "unknownDocument: No open document has the handle doc9. Open documents: doc1, doc2"},
        {"an unknown id", target, {R"({"doc":"doc1","ids":["FF"],"toDoc":"doc2","parent":"1A"})"},
         "unknownNode: No node has the id FF. Use get_outline or find_nodes to get ids"},
    };
    // A new store for each row keeps the handles at doc1 and doc2 and lets no earlier copy affect
    // the next row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TarvoTest::PaintStore store;
        store.add(source);
        store.add(c.targetJSON);
        const std::string sourceBefore = store.call("get_outline", R"({"doc":"doc1","section":"all","depth":4})");
        std::string answer;
        for (const std::string& call : c.calls) answer = store.call("copy_nodes", call);
        EXPECT_EQ(masked(answer), c.answer);
        // Holds for the refused calls too: the source is only read.
        EXPECT_EQ(store.call("get_outline", R"({"doc":"doc1","section":"all","depth":4})"), sourceBefore);
        // Also skips the refusals, whose plain text could not be parsed as JSON below.
        if (c.copy.empty()) continue;
        const auto json = TarvoCLI::JSON::JSONValue::fromText(answer);
        // Takes the id from the raw answer, because the masked one no longer has it, and reads
        // that node in the target.
        EXPECT_EQ(masked(store.node(*(*json->objectValue()->value("ids")->arrayValue())[0].stringValue(), "doc2")), c.copy);
    }
}

// Uses the real ids, which the masked table can't do, to show that the copied layer points to the
// copied material.
TEST(CopyTools, TheCopyUsesTheNewMaterialAndOneUndoTakesItBack)
{
    TarvoTest::PaintStore store;
    store.add(source);
    store.add(target);
    // The state of the target before the copy, to which the undo has to return.
    const std::string before = store.call("get_outline", R"({"doc":"doc2","section":"all","depth":4})");
    const std::string answer = store.call("copy_nodes", R"({"doc":"doc1","ids":["B1"],"toDoc":"doc2","parent":"1A"})");
    const auto json = TarvoCLI::JSON::JSONValue::fromText(answer);
    // The lines below dereference the parsed answer without checks, so a refusal has to end the
    // test here and show its text.
    ASSERT_TRUE(json && json->objectValue() != nullptr) << answer;
    const std::string material = *(*json->objectValue()->value("materialIds")->arrayValue())[0].stringValue();
    const std::string copy = *(*json->objectValue()->value("ids")->arrayValue())[0].stringValue();
    // An unshared material gets an id of its own in the target. The next check makes sure that the
    // copied layer's materialKey was changed to that id and doesn't still say D1.
    EXPECT_NE(material, "D1");
    EXPECT_NE(store.node(copy, "doc2").find(R"("materialKey":")" + material + "\""), std::string::npos);
    EXPECT_EQ(masked(store.node(material, "doc2")),
              R"({"type":"material","id":"*","name":"Red","layers":[{"type":"colorGenerator","id":"*","color":"#FF0000FF"}]})");
    // The document has no path and had no earlier change, so after the undo it counts as unchanged
    // again.
    EXPECT_EQ(store.call("undo_last_change", R"({"doc":"doc2"})"), R"({"doc":"doc2","path":null,"dirty":false})");
    // Layer, material and constant are all gone after one undo, so the copy was a single step.
    EXPECT_EQ(store.call("get_outline", R"({"doc":"doc2","section":"all","depth":4})"), before);
}

} // namespace
