// move_nodes and duplicate_nodes on a session put into the store: the
// refusals as a table, the positions after a move, and the copies with
// their materials and offsets; the node index that writes leave behind.

#include "TarvoCLI/json/NodeIndex.hpp"

#include "../json/SameIndex.hpp"
#include "WritingFixture.hpp"

#include <gtest/gtest.h>

namespace {

using TarvoCLI::JSON::JSONValue;
using TarvoTest::Call;
using StructureTools = TarvoTest::WritingFixture;

// The refused parents include B1 itself and its child B2, as either would make B1 its own
// ancestor. A list of ids may not hold a node together with one of its ancestors, and this also
// goes for path ids such as C1/tasks/1. The index 9.3e18 is above the largest signed 64-bit
// integer, about 9.22e18, so it must be refused before a conversion.
TEST_F(StructureTools, MoveRefusals)
{
    expectRefusals(
        "move_nodes",
        {
            {R"({"doc":"doc1","ids":["B1","B2"],"parent":"A2"})",
             "invalidArguments: B2 is inside B1. Move one of the two"},
            {R"({"doc":"doc1","ids":["B1"],"parent":"B2"})", "invalidParent: B1 cannot move into itself"},
            {R"({"doc":"doc1","ids":["B1"],"parent":"B1"})", "invalidParent: B1 cannot move into itself"},
            {R"({"doc":"doc1","ids":["C1/tasks/1","C1"],"parent":"document","list":"buildGroups"})",
             "invalidArguments: C1/tasks/1 is inside C1. Move one of the two"},
            {R"({"doc":"doc1","ids":["B2"],"parent":"B5"})",
             "invalidParent: A rectangleShape cannot have child layers. Only group, maskGroup and vectorGroup can"},
            {R"({"doc":"doc1","ids":["B2"],"parent":"document"})",
             "invalidArguments: The node document has more than one list. Give list: userNotes, images, materials, "
             "buildGroups, pages"},
            {R"({"doc":"doc1","ids":["B2"],"parent":"document","list":"pages"})",
             "invalidParent: The list pages of document does not take a pageLayer"},
            {R"({"doc":"doc1","ids":["Z9"],"parent":"A2"})",
             "unknownNode: No node has the id Z9. Use get_outline or find_nodes to get ids"},
            {R"({"doc":"doc1","ids":["B2"],"parent":"A2","index":9.3e18})",
             "invalidArguments: The parameter index is out of range"},
            {R"({"doc":"doc1","ids":["B2"]})", "invalidArguments: move_nodes needs the parameter parent"},
        });
}

TEST_F(StructureTools, MoveCountsPositionsAfterTakingTheNodesOut)
{
    // The calls run in this order on one document, and each builds on the one before. B5 and B2 go
    // into A2 first, and B4 and B3 then land above them, in the order in which they were named. A
    // task's id is its path, so moving C1/tasks/0 to the end of three tasks gives it the new id
    // C1/tasks/2.
    const std::vector<Call> moves{
        {R"({"doc":"doc1","ids":["B1"],"parent":"A1","index":1})", R"({"doc":"doc1","dirty":true,"ids":["B1"]})"},
        // Named twice: moved once, nothing else taken out.
        {R"({"doc":"doc1","ids":["B5","B2","B5"],"parent":"A2"})", R"({"doc":"doc1","dirty":true,"ids":["B5","B2"]})"},
        {R"({"doc":"doc1","ids":["A2"],"parent":"document","list":"pages","index":0})",
         R"({"doc":"doc1","dirty":true,"ids":["A2"]})"},
        {R"({"doc":"doc1","ids":["C1/tasks/0"],"parent":"C1"})", R"({"doc":"doc1","dirty":true,"ids":["C1/tasks/2"]})"},
        // Without an index: the top of a layers list, the end of any other.
        {R"({"doc":"doc1","ids":["B4","B3"],"parent":"A2"})", R"({"doc":"doc1","dirty":true,"ids":["B4","B3"]})"},
        {R"({"doc":"doc1","ids":["A2"],"parent":"document","list":"pages"})", R"({"doc":"doc1","dirty":true,"ids":["A2"]})"},
    };
    for (const Call& c : moves) EXPECT_EQ(call("move_nodes", c.arguments), c.answer) << c.arguments;
    // The positions are read once, after the last move. B1 has lost both its children but stays in
    // A1, as moving the contents of a group does not remove the group.
    EXPECT_EQ(children("A1"), "B1");
    EXPECT_EQ(children("B1"), "");
    EXPECT_EQ(children("A2"), "B4,B3,B5,B2");
    // A2 was moved to the front and then, without an index, to the end, so the pages are back in
    // their first order.
    EXPECT_EQ(children("document/pages"), "A1,A2");
    EXPECT_EQ(taskNames(), "t1,t2,t0");
}

TEST_F(StructureTools, DuplicateCopiesUnsharedMaterials)
{
    const JSONValue answer = parsed(call("duplicate_nodes", R"({"doc":"doc1","ids":["B4"]})"));
    // The new id is not known in advance, so it is taken from the answer and used to build the
    // expected lists below.
    const std::string copy = *answer.objectValue()->value("ids")->arrayValue()->front().stringValue();
    const JSONValue* materials = answer.objectValue()->value("materialIds");
    // Stops the test here if the answer has no materialIds, as the next lines dereference it.
    ASSERT_NE(materials, nullptr);
    ASSERT_EQ(materials->arrayValue()->size(), 1u);
    const std::string material = *materials->arrayValue()->front().stringValue();
    EXPECT_NE(copy, "B4");
    // The copy goes directly before its source, which in a layers list is the place above it. The
    // copied material, by contrast, goes to the end of its list.
    EXPECT_EQ(children("A1"), "B1," + copy + ",B4,B5");
    EXPECT_EQ(children("document/materials"), "D1," + material);
    EXPECT_EQ(nodeName(material), "Red");
    const std::string node = call("get_node", R"({"doc":"doc1","id":")" + copy + R"("})");
    // The copy must point to the new material and not to D1, or a later change to D1 would alter
    // both layers.
    EXPECT_NE(node.find(R"("materialKey":")" + material + "\""), std::string::npos) << node;
    // A build group is not copied along: the new layer keeps the reference to C1.
    EXPECT_NE(node.find(R"("buildGroupKey":"C1")"), std::string::npos) << node;

    // A shared material stays the copy's.
    ASSERT_EQ(call("update_nodes", R"({"doc":"doc1","updates":[{"id":"D1","patch":{"shared":true}}]})"),
              R"({"doc":"doc1","dirty":true,"ids":["D1"]})");
    const JSONValue shared = parsed(call("duplicate_nodes", R"({"doc":"doc1","ids":["B4"]})"));
    // With nothing copied the member is absent altogether, not an empty array. The materials list
    // still has the one copy from the first call.
    EXPECT_EQ(shared.objectValue()->value("materialIds"), nullptr);
    EXPECT_EQ(children("document/materials"), "D1," + material);
}

TEST_F(StructureTools, DuplicateGivesNewIDsInsideAndShiftsLayersOnly)
{
    // The same id twice gives two copies, unlike in move_nodes, where a repeated id counts once.
    // Both are placed before B1 in the order of the answer.
    const JSONValue group = parsed(call("duplicate_nodes", R"({"doc":"doc1","ids":["B1","B1"]})"));
    const auto& ids = *group.objectValue()->value("ids")->arrayValue();
    ASSERT_EQ(ids.size(), 2u);
    const std::string second = *ids[1].stringValue();
    EXPECT_EQ(children("A1"), *ids[0].stringValue() + "," + second + ",B1,B4,B5");
    // Looks into the second copy, whose two children must have ids of their own. If they kept B2
    // and B3, those ids would name more than one node in the document.
    const std::string inner = children(second);
    const std::size_t comma = inner.find(',');
    ASSERT_NE(comma, std::string::npos) << inner;
    for (const std::string& id : {inner.substr(0, comma), inner.substr(comma + 1)}) {
        EXPECT_FALSE(id.empty()) << inner;
        EXPECT_NE(id, "B2");
        EXPECT_NE(id, "B3");
    }

    // Gives B3 an equation as its x, so that the next call has to add an offset to something that
    // is not a plain number.
    ASSERT_EQ(call("update_nodes",
                   R"({"doc":"doc1","updates":[{"id":"B3","patch":{"transform":{"translate":{"x":":=margin"}}}}]})"),
              R"({"doc":"doc1","dirty":true,"ids":["B3"]})");
    // One call covers three kinds of source: an equation, a layer without an x of its own, and a
    // page.
    const JSONValue shifted = parsed(call("duplicate_nodes", R"({"doc":"doc1","ids":["B3","B5","A2"],"offset":{"x":20}})"));
    const auto& copies = *shifted.objectValue()->value("ids")->arrayValue();
    ASSERT_EQ(copies.size(), 3u);
    const std::string fromEquation = call("get_node", R"({"doc":"doc1","id":")" + *copies[0].stringValue() + R"("})");
    // The old equation is put in brackets before 20 is added, so the sum applies to all of it
    // whatever operators it holds.
    EXPECT_NE(fromEquation.find(R"("x":":= (margin) + 20.0")"), std::string::npos) << fromEquation;
    const std::string fromNothing = call("get_node", R"({"doc":"doc1","id":")" + *copies[1].stringValue() + R"("})");
    EXPECT_NE(fromNothing.find(R"("x":20)"), std::string::npos) << fromNothing;
    // The offset names x only, so y must not pick up the same value.
    EXPECT_EQ(fromNothing.find(R"("y":20)"), std::string::npos) << fromNothing;
    // Like a layer, a page is copied to the place before its source: A1, the copy, then A2.
    EXPECT_EQ(children("document/pages"), "A1," + *copies[2].stringValue() + ",A2");
}

// Has a suite name of its own because GoogleTest does not let TEST and TEST_F share one suite. It
// builds its store directly, which gives it the session to inspect after the refusals.
TEST(StructureToolsRefusals, DuplicateRefusesUnknownOffsetsAndIDs)
{
    TarvoCLI::MCP::SessionStore store;
    auto session = store.addDocument(TarvoTest::readingDocument(), std::nullopt);
    // The last row names the valid B1 before the unknown Z9, so a copy made before all the ids
    // were checked would show up in the layer count below.
    const std::vector<Call> refusals{
        {R"({"doc":"doc1","ids":["B1"],"offset":{"z":1}})", "invalidArguments: offset takes numbers with the names: x, y"},
        {R"({"doc":"doc1","ids":["B1"],"offset":{"x":"20"}})", "invalidArguments: offset takes numbers with the names: x, y"},
        {R"({"doc":"doc1","ids":["B1","Z9"]})", "unknownNode: No node has the id Z9. Use get_outline or find_nodes to get ids"},
    };
    for (const Call& c : refusals) EXPECT_EQ(TarvoTest::toolAnswer(store, "duplicate_nodes", c.arguments), c.answer);
    // Neither the dirty mark nor the number of layers may change, so a refusal leaves no partial
    // copy behind.
    EXPECT_FALSE(session->isDirty());
    EXPECT_EQ(session->document()->pages().front()->layers().size(), 3u);
}

// The writes keep the index of their edit up to date and hand it to the
// session: after each, it is the index a fresh build of the document gives.
TEST_F(StructureTools, WritesLeaveTheIndexAFreshBuildGives)
{
    // One sequence on one session, so an error in the index from an early write is carried into
    // the later ones. The order matters: B5 and B2 move to A2 before B1 and B5 are deleted, and A1
    // goes last, with the copies and inserted groups still inside it. Together the calls add,
    // move, rename and remove nodes, both in layers lists and in the lists of the document.
    const std::vector<std::pair<std::string, std::string>> calls{
        {"add_shape", R"({"doc":"doc1","parent":"A1","shape":"rectangle","frame":{"x":1,"y":2,"width":8,"height":8}})"},
        {"add_shape", R"({"doc":"doc1","parent":"B1","shape":"star","frame":{"x":0,"y":0,"width":4,"height":4},)"
                      R"("stroke":{"color":"#FF0000FF","width":1}})"},
        {"add_text", R"({"doc":"doc1","parent":"A2","text":"Hello","frame":{"x":0,"y":0,"width":40,"height":10}})"},
        {"insert_nodes", R"({"doc":"doc1","parent":"A1","index":2,"nodes":[{"type":"group","name":"G",)"
                         R"("layers":[{"type":"rectangleShape","name":"R"},{"type":"group","name":"H"}]}]})"},
        {"insert_nodes", R"({"doc":"doc1","parent":"document","list":"pages","nodes":[{"name":"P"}]})"},
        {"move_nodes", R"({"doc":"doc1","ids":["B5","B2"],"parent":"A2","index":1})"},
        {"move_nodes", R"({"doc":"doc1","ids":["A2"],"parent":"document","list":"pages","index":0})"},
        {"move_nodes", R"({"doc":"doc1","ids":["C1/tasks/0"],"parent":"C1"})"},
        {"duplicate_nodes", R"({"doc":"doc1","ids":["B4","B1"]})"},
        {"update_nodes", R"({"doc":"doc1","updates":[{"id":"B3","patch":{"name":"Renamed"}}]})"},
        {"delete_nodes", R"({"doc":"doc1","ids":["B1","B5"],"force":true})"},
        {"delete_nodes", R"({"doc":"doc1","ids":["A1"],"force":true})"},
    };
    for (const auto& [tool, arguments] : calls) {
        const std::string answer = call(tool, arguments);
        // A refused call would leave the index as it was and make the comparison meaningless, so
        // the test stops at once and shows the answer.
        ASSERT_TRUE(answer.starts_with(R"({"doc":"doc1","dirty":true)")) << tool << " " << arguments << ": " << answer;
        // Compared after each call and not just at the end, so that the failure names the tool and
        // arguments that first made the two differ.
        TarvoTest::expectSameIndex(session->index(),
                                   *TarvoCLI::JSON::NodeIndex::init(session->document(), TarvoCLI::JSON::TypeTable::shared()),
                                   tool + " " + arguments);
    }
}

} // namespace
