// Document edits: locating nodes and addresses, choosing lists, inserting
// with type and parent checks, removing (ids twice included), replacing,
// subtrees, and writes that reach the document through every ancestor.

#include "TarvoCLI/mcp/DocumentEdit.hpp"

#include "TarvoCLI/json/DocumentDecoder.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace TarvoCLI;
using namespace TarvoCLI::MCP;

// The ids written here are labels for the tests. The decoder assigns its own, so a test reaches a
// node through ids.at("p") and not through "p". The tasks carry no id and can only be reached by
// position in their list.
constexpr std::string_view sample = R"({
  "materials":[{"id":"m","name":"M"}],
  "buildGroups":[{"id":"b","name":"B","tasks":[{"name":"t0"},{"name":"t1"},{"name":"t2"}]}],
  "pages":[{"id":"p","name":"P","layers":[
    {"type":"group","id":"g","name":"G","layers":[{"type":"group","id":"c","name":"C"}]},
    {"type":"rectangleShape","id":"r","name":"R"}]}]})";

class DocumentEditing : public ::testing::Test {
protected:
    void SetUp() override {
        auto json = JSON::JSONValue::fromText(sample);
        ASSERT_TRUE(json.has_value());
        auto document = decoder->decodeDocument(*json);
        // Read after decodeDocument, which does the assigning. The map is a copy, so objects
        // decoded later by make() leave it as it is.
        ids = decoder->assignedIDs();
        edit = DocumentEdit::init(document, nullptr);
    }
    // Decodes one element as the named class with the decoder that read the sample. EXPECT stands
    // here because the ASSERT macros return without a value, which a function with a result does
    // not allow.
    std::shared_ptr<TarvoCoreObject> make(std::string_view json, std::string_view className) {
        auto value = JSON::JSONValue::fromText(json);
        EXPECT_TRUE(value.has_value()) << json;
        return decoder->decode(*value, className);
    }
    std::string name(TarvoCoreObject& object) { return std::get<std::string>(object.valueForKey("name")); }
    std::vector<std::string> names(const DocumentEdit::List& list) {
        std::vector<std::string> result;
        for (const auto& object : list.objects()) {
            result.push_back(name(*object));
        }
        return result;
    }
    // Hands back the ToolError that the action throws, so that a test can check code and message.
    // With no throw it returns unknownTool, a code no test here expects, so a missing refusal
    // fails the comparison. Exceptions of another type pass through to the test runner.
    ToolError refusal(const std::function<void()>& action) {
        try {
            action();
        } catch (const ToolError& error) {
            return error;
        }
        return ToolError(ToolError::Code::unknownTool, "no refusal");
    }

    std::shared_ptr<JSON::DocumentDecoder> decoder = JSON::DocumentDecoder::init(JSON::TypeTable::shared(), {});
    std::map<std::string, std::string> ids;
    std::shared_ptr<DocumentEdit> edit;
};

TEST_F(DocumentEditing, TheDocumentNamesItsListsInTableOrder) {
    // Without a name a list is found only where the node has a single one. The document has five,
    // so the call is refused and the message offers their names.
    const ToolError error = refusal([&] { (void)edit->list("document", std::nullopt, true); });
    EXPECT_EQ(error.code(), ToolError::Code::invalidArguments);
    EXPECT_EQ(error.message(), "The node document has more than one list. Give list: userNotes, images, materials, buildGroups, pages");
    const ToolError named = refusal([&] { (void)edit->list("document", "constants", true); });
    EXPECT_EQ(named.code(), ToolError::Code::invalidParent);
    EXPECT_EQ(named.message(),
              "The node document has no list with the name constants. Its lists: userNotes, images, materials, buildGroups, pages");
    const ToolError unknown = refusal([&] { (void)edit->list("77", std::nullopt, true); });
    EXPECT_EQ(unknown.code(), ToolError::Code::unknownNode);
    EXPECT_EQ(unknown.message(), "No node has the id 77. Use get_outline or find_nodes to get ids");
}

TEST_F(DocumentEditing, InsertPositionsAndTheirDefaults) {
    // Page layers without a position go to the front, while the material further down goes to the
    // end. From G, R the steps give Top, G, R, then Low, Top, G, R since -3 is taken as 0, and
    // last End behind R since 99 is taken as the end.
    const auto layers = edit->list(ids.at("p"), std::nullopt, true);
    (void)edit->insert({make(R"({"type":"group","name":"Top"})", "TarvoCoreDataPageLayer")}, layers, std::nullopt);
    (void)edit->insert({make(R"({"type":"group","name":"Low"})", "TarvoCoreDataPageLayer")},
                       edit->list(ids.at("p"), std::nullopt, true), -3);
    (void)edit->insert({make(R"({"type":"group","name":"End"})", "TarvoCoreDataPageLayer")},
                       edit->list(ids.at("p"), std::nullopt, true), 99);
    EXPECT_EQ(names(edit->list(ids.at("p"), std::nullopt, true)), (std::vector<std::string>{"Low", "Top", "G", "R", "End"}));

    const auto materials = edit->list("document", "materials", true);
    const auto inserted = edit->insert({make(R"({"name":"N"})", "TarvoCoreDataMaterial")}, materials, std::nullopt);
    EXPECT_EQ(names(edit->list("document", "materials", true)), (std::vector<std::string>{"M", "N"}));
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_TRUE(edit->index().entry(inserted[0]).has_value());
}

TEST_F(DocumentEditing, WritesReachTheDocumentThroughEveryAncestor) {
    // The group c lies in g, which lies in p, so this write has to be carried through three nodes
    // before the document shows it.
    const auto inner = edit->list(ids.at("c"), std::nullopt, true);
    const auto inserted = edit->insert({make(R"({"type":"group","name":"Deep"})", "TarvoCoreDataPageLayer")}, inner, 0);
    const auto entry = edit->index().entry(inserted.at(0));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->parentID, std::optional<std::string>(ids.at("c")));
    // The index must be built over the document the edit now holds. One left on an earlier
    // document would give entries for nodes that are no longer there.
    EXPECT_EQ(edit->index().document(), edit->document());
}

TEST_F(DocumentEditing, OnlyGroupsTakeChildLayersAndListsTakeTheirClass) {
    // The last argument decides whether the check on child layers applies: with true the rectangle
    // is refused, with false its list is handed out without complaint.
    const ToolError shape = refusal([&] { (void)edit->list(ids.at("r"), std::nullopt, true); });
    EXPECT_EQ(shape.code(), ToolError::Code::invalidParent);
    EXPECT_EQ(shape.message(), "A rectangleShape cannot have child layers. Only group, maskGroup and vectorGroup can");
    EXPECT_NO_THROW((void)edit->list(ids.at("r"), std::nullopt, false));
    EXPECT_NO_THROW((void)edit->list(ids.at("g"), std::nullopt, true));

    const auto page = make(R"({"name":"Other"})", "TarvoCoreDataPage");
    const ToolError wrong = refusal([&] { (void)edit->insert({page}, edit->list(ids.at("p"), "layers", true), 0); });
    EXPECT_EQ(wrong.code(), ToolError::Code::invalidParent);
    EXPECT_EQ(wrong.message(), "The list layers of " + ids.at("p") + " does not take a page");
    // The refused insert left the list as it was, so the class check comes before the write.
    EXPECT_EQ(names(edit->list(ids.at("p"), std::nullopt, true)), (std::vector<std::string>{"G", "R"}));
}

TEST_F(DocumentEditing, UnkeyedElementsAreAddressedByPosition) {
    // A build group has one list, so no name is needed. It holds t0 to t2, which makes 3 the
    // position of the appended task and the end of its address.
    const auto tasks = edit->list(ids.at("b"), std::nullopt, true);
    const auto inserted = edit->insert({make(R"({"name":"t3"})", "TarvoCoreDataBuildTask")}, tasks, std::nullopt);
    EXPECT_EQ(inserted, (std::vector<std::string>{ids.at("b") + "/tasks/3"}));

    const auto third = edit->object(ids.at("b") + "/tasks/2");
    EXPECT_EQ(name(*third.object), "t2");
    EXPECT_EQ(third.index, 2);
    EXPECT_EQ(edit->object(ids.at("b") + "/tasks/+1").index, 1);
    // With t3 added the valid positions are 0 to 3, so 4 is the first one past the end. The long
    // number does not fit an integer and must be refused, not wrapped. Pages have ids of their
    // own, so a position does not address them.
    for (const std::string& bad : {ids.at("b") + "/tasks/-1", ids.at("b") + "/tasks/x", ids.at("b") + "/tasks/4",
                                   ids.at("b") + "/tasks", ids.at("b") + "/tasks/99999999999999999999",
                                   std::string("document/pages/0"), std::string("document")}) {
        const ToolError error = refusal([&] { (void)edit->object(bad); });
        EXPECT_EQ(error.code(), ToolError::Code::unknownNode) << bad;
        EXPECT_EQ(error.message(), "No node has the id " + bad + ". Use get_outline or find_nodes to get ids");
    }
}

TEST_F(DocumentEditing, RemovesExactlyTheNamedNodes) {
    const std::string b = ids.at("b");
    const auto removed = edit->remove({b + "/tasks/2", b + "/tasks/0"});
    ASSERT_EQ(removed.size(), 2u);
    // The removed objects come back in the order of the request, t2 before t0, not in list order.
    EXPECT_EQ(name(*removed[0]), "t2");
    EXPECT_EQ(name(*removed[1]), "t0");
    EXPECT_EQ(names(edit->list(b, std::nullopt, false)), (std::vector<std::string>{"t1"}));

    // Named twice: taken out once, the neighbour stays.
    const auto twice = edit->remove({ids.at("g"), ids.at("g")});
    EXPECT_EQ(twice.size(), 2u);
    EXPECT_EQ(names(edit->list(ids.at("p"), std::nullopt, false)), (std::vector<std::string>{"R"}));
    // The group c went with its parent g and has left the index too.
    EXPECT_FALSE(edit->index().entry(ids.at("c")).has_value());

    // The id of r is valid and stands first, yet r stays: one unknown id refuses the whole call
    // before anything is taken out.
    const ToolError unknown = refusal([&] { (void)edit->remove({ids.at("r"), "77"}); });
    EXPECT_EQ(unknown.code(), ToolError::Code::unknownNode);
    EXPECT_EQ(names(edit->list(ids.at("p"), std::nullopt, false)), (std::vector<std::string>{"R"}));
}

TEST_F(DocumentEditing, ReplaceNeedsTheNodeStillInItsList) {
    auto where = edit->object(ids.at("r"));
    (void)edit->replace(where, make(R"({"type":"rectangleShape","name":"R2"})", "TarvoCoreDataPageLayer"));
    EXPECT_EQ(names(edit->list(ids.at("p"), std::nullopt, false)), (std::vector<std::string>{"G", "R2"}));
    (void)edit->remove({ids.at("g")});
    // R2 stood at index 1. With g gone it is the one layer left, at index 0, so the place found at
    // the start no longer holds and the replace is refused.
    const ToolError stale = refusal([&] { edit->replace(where, make(R"({"type":"group"})", "TarvoCoreDataPageLayer")); });
    EXPECT_EQ(stale.code(), ToolError::Code::unknownNode);
    EXPECT_EQ(stale.message(), "The node is not in its list any more");
}

TEST_F(DocumentEditing, SubtreesFollowTheIndex) {
    EXPECT_EQ(edit->subtreeIDs(ids.at("p")), (std::set<std::string>{ids.at("p"), ids.at("g"), ids.at("c"), ids.at("r")}));
    // An id without a node gives a set of just that id and no error.
    EXPECT_EQ(edit->subtreeIDs("77"), (std::set<std::string>{"77"}));
}

} // namespace
