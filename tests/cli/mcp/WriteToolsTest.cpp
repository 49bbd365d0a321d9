// The write group's node tools on a session put into the store:
// insert_nodes, update_nodes and delete_nodes, each as tables of calls with
// their answers or refusals, and the all-or-nothing of a write.

#include "WritingFixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCLI::MCP;
using TarvoCLI::JSON::JSONValue;

using WriteTools = TarvoTest::WritingFixture;
using TarvoTest::Call;

// A valid item to splice into a call, so that a failure in the item after it is reported as
// nodes[1].
constexpr const char* rectangle = R"({"type":"rectangleShape","name":"N"})";

// Pairs insert calls with the exact refusal expected for them. The rows go from the choice of the
// parent and its list, over layers nested where none may be, to the decoding of the items and the
// range of index. The nested rows also fix which fault is reported first: the superellipseShape
// holds a child without a type, yet the answer is about the parent that cannot have layers.
TEST_F(WriteTools, InsertRefusals)
{
    // The two index values out of range are whole numbers beyond 64 bits: -1e19 lies below the
    // smallest value, about -9.22e18. They need a refusal of their own, since converting such a
    // double to an integer is undefined in C++. The value 1.5 is refused earlier, by its type.
    expectRefusals(
        "insert_nodes",
        {
            {R"({"doc":"doc1","parent":"document","nodes":[{"name":"P"}]})",
             "invalidArguments: The node document has more than one list. Give list: userNotes, images, materials, "
             "buildGroups, pages"},
            {R"({"doc":"doc1","parent":"Z9","nodes":[{}]})",
             "unknownNode: No node has the id Z9. Use get_outline or find_nodes to get ids"},
            {R"({"doc":"doc1","parent":"A1","list":"targets","nodes":[{}]})",
             "invalidParent: The node A1 has no list with the name targets. Its lists: layers"},
            {R"({"doc":"doc1","parent":"A1","nodes":[]})", "invalidArguments: The parameter nodes needs one item or more"},
            {R"({"doc":"doc1","parent":"B5","nodes":[{"type":"group"}]})",
             "invalidParent: A rectangleShape cannot have child layers. Only group, maskGroup and vectorGroup can"},
            {R"({"doc":"doc1","parent":"A1","nodes":[{"type":"rectangleShape","layers":[{"type":"group"}]}]})",
             "invalidParent: A rectangleShape cannot have child layers. Only group, maskGroup and vectorGroup can"},
            {R"({"doc":"doc1","parent":"A1","nodes":[{"type":"group","layers":[{"type":"superellipseShape","layers":[)"
             R"({"layers":[{"type":"group"}]}]}]}]})",
             "invalidParent: A superellipseShape cannot have child layers. Only group, maskGroup and vectorGroup can"},
            {R"({"doc":"doc1","parent":"A1","nodes":[{"name":"untyped"}]})", "invalidNode: nodes[0].type: The node needs a type. Allowed values: group, maskGroup, vectorGroup, lineGuide, "
             "rectangleGuide, gridGuide, tarvoInclude, imageInclude, pointLight, distantLight, irradianceLight, "
             "rectangleShape, superellipseShape, polygonShape, starShape, textShape, pathShape"},
            {R"({"doc":"doc1","parent":"A1","nodes":[{"type":"group","layers":[{"type":"group","id":"x"},)"
             R"({"type":"group","id":"x"}]}]})",
             "invalidNode: nodes[0]: The id x is on more than one node"},
            {R"({"doc":"doc1","parent":"A1","nodes":[)" + std::string(rectangle) +
                 R"(,{"type":"rectangleShape","name":7}]})",
             "invalidNode: nodes[1].name: Expected a string"},
            {R"({"doc":"doc1","parent":"A1","index":1e300,"nodes":[{"type":"group"}]})",
             "invalidArguments: The parameter index is out of range"},
            {R"({"doc":"doc1","parent":"A1","index":-1e19,"nodes":[{"type":"group"}]})",
             "invalidArguments: The parameter index is out of range"},
            {R"({"doc":"doc1","parent":"A1","index":1.5,"nodes":[{"type":"group"}]})",
             "invalidArguments: index must be of the type integer"},
            {R"({"doc":"doc1","parent":"document","list":"pages","nodes":[{"type":"group"}]})",
             "invalidNode: nodes[0].type: The type of a node cannot change. It is page"},
        });
}

TEST_F(WriteTools, InsertPlacesLayersAtTheTopAndOtherNodesAtTheEnd)
{
    const JSONValue top = parsed(call(
        "insert_nodes", R"({"doc":"doc1","parent":"A1","nodes":[{"type":"group","name":"first"},)"
                        R"({"type":"rectangleShape","name":"second"}]})"));
    // This refers into top, so the parsed answer has to outlive the uses of ids below.
    const auto& ids = *top.objectValue()->value("ids")->arrayValue();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(nodeName(*ids[0].stringValue()), "first");
    EXPECT_EQ(nodeName(*ids[1].stringValue()), "second");
    // The new layers go ahead of B1 as a block and keep the order of the call: first, second, then
    // B1, B4 and B5. Inserting them one by one at position 0 would turn the two around.
    EXPECT_EQ(children("A1"), *ids[0].stringValue() + "," + *ids[1].stringValue() + ",B1,B4,B5");
    // No node of the call had an id, so the answer leaves labels out instead of giving an empty
    // object.
    EXPECT_EQ(top.objectValue()->value("labels"), nullptr);
    EXPECT_TRUE(session->isDirty());

    const JSONValue page = parsed(call("insert_nodes", R"({"doc":"doc1","parent":"document","list":"pages",)"
                                                       R"("nodes":[{"type":"page","name":"Last"}]})"));
    const std::string pageID = *page.objectValue()->value("ids")->arrayValue()->front().stringValue();
    // A page is not a layer, so without an index it goes behind A1 and A2.
    EXPECT_EQ(children("document/pages"), "A1,A2," + pageID);

    // Below zero is the top; beyond the end appends.
    const JSONValue low =
        parsed(call("insert_nodes", R"({"doc":"doc1","parent":"A2","index":-3,"nodes":[{"type":"group"}]})"));
    const JSONValue high =
        parsed(call("insert_nodes", R"({"doc":"doc1","parent":"A2","index":99,"nodes":[{"type":"group"}]})"));
    const JSONValue zero =
        parsed(call("insert_nodes", R"({"doc":"doc1","parent":"A2","index":-3,"nodes":[{"type":"group"}]})"));
    const auto first = [](const JSONValue& answer) {
        return *answer.objectValue()->value("ids")->arrayValue()->front().stringValue();
    };
    // Traced from the empty page A2: low becomes the first layer, high is appended because 99 is
    // past the end, and zero then goes in front of low. The second call with -3 is what tells the
    // top from the end, as the first one met an empty list.
    EXPECT_EQ(children("A2"), first(zero) + "," + first(low) + "," + first(high));

    // A task has no key: its address.
    EXPECT_EQ(call("insert_nodes", R"({"doc":"doc1","parent":"C1","nodes":[{"type":"buildTask","name":"t3"}]})"),
              R"({"doc":"doc1","dirty":true,"ids":["C1/tasks/3"]})");
    // The group held t0 to t2, so the new task lands at position 3, the number in the address
    // above.
    EXPECT_EQ(taskNames(), "t0,t1,t2,t3");
}

// An id in an inserted node is a label for this call: the node gets a new id, and labels maps the
// one to the other. The same label on two items is accepted here, while twice within one item is
// refused, as the row with the id x in InsertRefusals shows.
TEST_F(WriteTools, InsertMapsLabelsToTheNewIDsAndKeepsReferencesToThem)
{
    const JSONValue answer = parsed(call(
        "insert_nodes",
        R"({"doc":"doc1","parent":"A2","nodes":[{"type":"group","id":"one","layers":[{"type":"group","id":"inner"}]},)"
        R"({"type":"group","id":"one"}]})"));
    const auto& ids = *answer.objectValue()->value("ids")->arrayValue();
    const auto* labels = answer.objectValue()->value("labels")->objectValue();
    ASSERT_NE(labels, nullptr);
    // The order of the keys is pinned as well: inner comes before one, although the call names one
    // first.
    EXPECT_EQ(labels->keys(), (std::vector<std::string>{"inner", "one"}));
    // The later item wins the label.
    EXPECT_EQ(*labels->value("one")->stringValue(), *ids[1].stringValue());
    // Losing the label does not cost the first item anything else. It is still inserted with its
    // child, and inner still leads to that child.
    EXPECT_EQ(children(*ids[0].stringValue()), *labels->value("inner")->stringValue());

    // A vector group naming the label of a new material in the same node
    // list is not possible; a key reference to an existing node is kept.
    const JSONValue vector = parsed(call(
        "insert_nodes", R"({"doc":"doc1","parent":"A2","nodes":[{"type":"vectorGroup","materialKey":"D1"}]})"));
    const std::string vectorID = *vector.objectValue()->value("ids")->arrayValue()->front().stringValue();
    // Searches for the one member instead of comparing the whole answer, so other properties of
    // the node can change without breaking the test.
    EXPECT_NE(call("get_node", R"({"doc":"doc1","id":")" + vectorID + R"("})").find(R"("materialKey":"D1")"),
              std::string::npos);
}

// The second filter names the first by its label a. The label is replaced by a new id on
// insertion, so the reference has to be rewritten along with it, or input would name a node that
// does not exist.
TEST_F(WriteTools, AFilterNamingALabelOfItsMaterialGetsTheNewKeyAndGoesWithIt)
{
    const JSONValue answer = parsed(call(
        "insert_nodes", R"({"doc":"doc1","parent":"document","list":"materials","nodes":[{"type":"material",)"
                        R"("name":"Glow","layers":[{"type":"blurFilter","id":"a"},{"type":"colorAdjustFilter","input":"a"}]}]})"));
    const auto* labels = answer.objectValue()->value("labels")->objectValue();
    ASSERT_NE(labels, nullptr);
    const std::string blur = *labels->value("a")->stringValue();
    // Guards the checks below: had the label been kept as the id, input would match without any
    // rewriting.
    EXPECT_NE(blur, "a");
    const std::string material = *answer.objectValue()->value("ids")->arrayValue()->front().stringValue();
    const std::string layers = children(material);
    // The list reads as the blur's id, a comma and the other filter's id, since layers keep the
    // order of the call. Cutting off the first part and its comma leaves the id of the
    // colorAdjustFilter.
    ASSERT_EQ(layers.substr(0, blur.size() + 1), blur + ",");
    const std::string adjust = layers.substr(blur.size() + 1);
    EXPECT_NE(call("get_node", R"({"doc":"doc1","id":")" + adjust + R"("})").find(R"("input":")" + blur + "\""),
              std::string::npos);
    // No force is needed, although one filter refers to another. Both are inside the deleted
    // material, so the reference does not outlive its target.
    EXPECT_EQ(call("delete_nodes", R"({"doc":"doc1","ids":[")" + material + R"("]})"),
              R"({"doc":"doc1","dirty":true,"ids":[")" + material + R"("]})");
}

// Pairs update calls with their refusals. The prefix names the item at fault, counted from zero,
// so a fault in the second update reads updates[1], and a decoding failure adds .patch and the
// path of the property. An empty patch is no fault in itself: the row with Z9 fails for its
// unknown id, and the first update beside the id 7 is passed over.
TEST_F(WriteTools, UpdateRefusals)
{
    expectRefusals(
        "update_nodes",
        {
            {R"({"doc":"doc1","updates":[]})", "invalidArguments: The parameter updates needs one item or more"},
            {R"({"doc":"doc1","updates":[{"id":"B1","patch":{},"extra":1}]})",
             "invalidArguments: updates[0] must have id and patch, and no other member"},
            {R"({"doc":"doc1","updates":[{"id":"B1","patch":{}},{"id":7,"patch":{}}]})",
             "invalidArguments: updates[1] must have id and patch, and no other member"},
            {R"({"doc":"doc1","updates":[{"id":"B1"}]})",
             "invalidArguments: updates[0] must have id and patch, and no other member"},
            {R"({"doc":"doc1","updates":[{"id":"B1","patch":[]}]})", "invalidNode: updates[0].patch: A patch is a JSON object"},
            {R"({"doc":"doc1","updates":[{"id":"B1","patch":{"layers":[]}}]})",
             "invalidNode: updates[0].patch.layers: A patch cannot contain layers. Use the tree tools to insert, move and "
             "delete layers"},
            {R"({"doc":"doc1","updates":[{"id":"Z9","patch":{}}]})",
             "unknownNode: No node has the id Z9. Use get_outline or find_nodes to get ids"},
            // The third of three patches fails: the first two are dropped too.
            {R"({"doc":"doc1","updates":[{"id":"B1","patch":{"name":"a"}},{"id":"B2","patch":{"name":"b"}},)"
             R"({"id":"B3","patch":{"name":3}}]})",
             "invalidNode: updates[2].patch.name: Expected a string"},
            // Equations are checked against the document's constants.
            {R"({"doc":"doc1","updates":[{"id":"B3","patch":{"topLeftRadius":":=nosuch * 2"}}]})",
             "invalidNode: updates[0].patch.topLeftRadius: Syntax Error, Line 0, Offset 0: ERR234 - Undefined symbol: "
             "'nosuch'"},
        });
}

// One call may mix layers, build tasks and the document itself, and may name a node twice. The
// answer repeats the ids as they were given, so B1 is in it two times and a client can match them
// to its updates by position.
TEST_F(WriteTools, UpdatePatchesNodesTasksAndTheDocumentInOrder)
{
    EXPECT_EQ(call("update_nodes", R"({"doc":"doc1","updates":[{"id":"B1","patch":{"name":"Mark"}},)"
                                   R"({"id":"C1/tasks/1","patch":{"name":"svg"}},)"
                                   R"({"id":"document","patch":{"size":{"width":100,"height":50}}},)"
                                   R"({"id":"B1","patch":{"name":"Brand"}},)"
                                   R"({"id":"B3","patch":{"topLeftRadius":":=margin + 1"}}]})"),
              R"({"doc":"doc1","dirty":true,"ids":["B1","C1/tasks/1","document","B1","B3"]})");
    // Both patches of B1 set the name, and the later one wins: Mark is replaced by Brand.
    EXPECT_EQ(nodeName("B1"), "Brand");
    EXPECT_EQ(taskNames(), "t0,svg,t2");
    EXPECT_EQ(session->document()->size().width, 100);
    // The property keeps the equation and not its result, so it can still follow the constant
    // margin.
    EXPECT_NE(call("get_node", R"({"doc":"doc1","id":"B3"})").find(R"("topLeftRadius":":=margin + 1")"),
              std::string::npos);
}

// Patches B2 before and after its ancestors B1 and A1 are patched in the same call. The second
// patch of B2 must reach the node that is in the tree at that point and must not bring back an
// earlier state of it.
TEST_F(WriteTools, APatchOfANodeBelowAPatchedGroupLands)
{
    EXPECT_EQ(call("update_nodes", R"({"doc":"doc1","updates":[{"id":"B1","patch":{"name":"Mark"}},)"
                                   R"({"id":"B2","patch":{"name":"Heading"}},{"id":"A1","patch":{"name":"Sheet"}},)"
                                   R"({"id":"B2","patch":{"hidden":true}}]})"),
              R"({"doc":"doc1","dirty":true,"ids":["B1","B2","A1","B2"]})");
    EXPECT_EQ(nodeName("A1"), "Sheet");
    EXPECT_EQ(nodeName("B1"), "Mark");
    EXPECT_EQ(nodeName("B2"), "Heading");
    // Walks down from the first page, A1, over B1 to B2 instead of looking the id up. A patch that
    // landed on a node outside the tree would go unseen by a lookup that still found that node.
    const auto title = session->document()->pages().front()->layers().front()->layers().front();
    // The name comes from the first patch of B2 and the hidden flag from the second, so both have
    // to survive the patch of A1 between them.
    EXPECT_EQ(title->name(), "Heading");
    EXPECT_TRUE(title->isHidden());
}

// The renames cover layers, pages, a material and a build group, so the single undo has to restore
// nodes from different lists of the document.
TEST_F(WriteTools, OneUndoTakesBackManyRenames)
{
    std::string updates;
    for (const char* id : {"B1", "B2", "B3", "B4", "B5", "A1", "A2", "D1", "C1"}) {
        updates += std::string(updates.empty() ? "" : ",") + R"({"id":")" + id + R"(","patch":{"name":"renamed"}})";
    }
    // The first 30 characters end inside the member ids, which is enough to tell an answer from a
    // refusal. The assertion stops the test if nothing was renamed, as the undo would then have no
    // meaning.
    ASSERT_EQ(call("update_nodes", R"({"doc":"doc1","updates":[)" + updates + "]}").substr(0, 30),
              R"({"doc":"doc1","dirty":true,"id)");
    EXPECT_EQ(nodeName("B5"), "renamed");
    EXPECT_EQ(nodeName("C1"), "renamed");
    EXPECT_EQ(call("undo_last_change", R"({"doc":"doc1"})"), R"({"doc":"doc1","path":null,"dirty":false})");
    // Three samples stand for the rest. B5 had no name before, so the undo must bring back the
    // empty one instead of leaving renamed.
    EXPECT_EQ(nodeName("B1"), "Logo");
    EXPECT_EQ(nodeName("B5"), "");
    EXPECT_EQ(nodeName("C1"), "Icons");
}

// A node that others refer to is deleted just with force. The refusal names the referring node,
// its property and the target, so a client can change B4.materialKey first. One unknown id refuses
// the whole call: B1 must not go when Z9 beside it does not exist.
TEST_F(WriteTools, DeleteRefusesDanglingReferencesUnlessForced)
{
    expectRefusals("delete_nodes",
                   {
                       {R"({"doc":"doc1","ids":["D1"]})",
                        "danglingReferences: Other nodes refer to the deleted nodes: B4.materialKey \u2192 D1. Change "
                        "them first, or delete with force"},
                       {R"({"doc":"doc1","ids":["C1","D1"],"force":"yes"})",
                        "invalidArguments: force must be of the type boolean"},
                       {R"({"doc":"doc1","ids":["B1","Z9"]})",
                        "unknownNode: No node has the id Z9. Use get_outline or find_nodes to get ids"},
                       {R"({"doc":"doc1","ids":["C1/tasks/3"]})",
                        "unknownNode: No node has the id C1/tasks/3. Use get_outline or find_nodes to get ids"},
                       {R"({"doc":"doc1","ids":[]})", "invalidArguments: The parameter ids needs one item or more"},
                       {R"({"doc":"doc1","ids":["B1",2]})", "invalidArguments: Each item of ids is a string"},
                   });
    EXPECT_EQ(call("delete_nodes", R"({"doc":"doc1","ids":["D1"],"force":true})"),
              R"({"doc":"doc1","dirty":true,"ids":["D1"],)"
              R"("danglingReferences":[{"id":"B4","property":"materialKey","target":"D1"}]})");
    // With force the material is gone, and the answer above lists the reference that B4 is left
    // with instead of refusing.
    EXPECT_EQ(children("document/materials"), "");
}

TEST_F(WriteTools, DeleteTakesEachNodeOutOnce)
{
    // The calls run in this order on one document, so a row starts from what the rows before it
    // left. The checks after the loop hold for their joint effect.
    const std::vector<Call> deletes{
        // A child goes with its group; both ids answer.
        {R"({"doc":"doc1","ids":["B2","B1"]})", R"({"doc":"doc1","dirty":true,"ids":["B2","B1"]})"},
        // Named twice: taken out once, its neighbour stays.
        {R"({"doc":"doc1","ids":["B5","B5"]})", R"({"doc":"doc1","dirty":true,"ids":["B5","B5"]})"},
        {R"({"doc":"doc1","ids":["C1/tasks/0","C1/tasks/2","C1/tasks/0"]})",
         R"({"doc":"doc1","dirty":true,"ids":["C1/tasks/0","C1/tasks/2","C1/tasks/0"]})"},
    };
    for (const Call& c : deletes) EXPECT_EQ(call("delete_nodes", c.arguments), c.answer) << c.arguments;
    // A1 held B1, B4 and B5. The first row took B1 with its child B2, and the second took B5. Had
    // the repeated id removed by position twice, B4 would be at risk as its neighbour.
    EXPECT_EQ(children("A1"), "B4");
    // The addresses mean the tasks as they stood before the call: t0 and t2 go, and t1 stays. If
    // they were resolved again after each removal, C1/tasks/2 would find nothing in a list of two,
    // and the repeated C1/tasks/0 would take t1.
    EXPECT_EQ(taskNames(), "t1");

    // A build group with one of its own tasks goes once; the reference to it is left.
    EXPECT_EQ(call("delete_nodes", R"({"doc":"doc1","ids":["C1/tasks/0","C1"],"force":true})"),
              R"({"doc":"doc1","dirty":true,"ids":["C1/tasks/0","C1"],)"
              R"("danglingReferences":[{"id":"B4","property":"buildGroupKey","target":"C1"}]})");
    // The address C1/tasks/0 named t1 by then, the one task left. It goes with its group, and
    // force is needed because B4 is outside the group and refers to it.
    EXPECT_EQ(children("document/buildGroups"), "");
    // References inside the deleted nodes go with them.
    EXPECT_EQ(call("delete_nodes", R"({"doc":"doc1","ids":["D1","A1"]})"),
              R"({"doc":"doc1","dirty":true,"ids":["D1","A1"]})");
    // B4 refers to D1, but it lies in A1, which goes in the same call. So the delete passes
    // without force and the answer has no danglingReferences, although D1 alone was refused in the
    // test before.
    EXPECT_EQ(children("document/pages"), "A2");
}

} // namespace
