// The tools that change a document through one edit hand that edit's node
// index to the session instead of indexing the result anew: after every
// call of a long run of random calls (a fixed seed) of the paint tools,
// copy_nodes both ways, the image, export and constant tools and undo, each
// session's index is the one a fresh build of its document gives.

#include "TarvoCLI/json/NodeIndex.hpp"
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../json/SameIndex.hpp"
#include "PaintFixture.hpp"
#include "TestFolder.hpp"
#include "TestPaths.hpp"

namespace {

namespace fs = std::filesystem;
using TarvoCLI::JSON::NodeIndex;
using TarvoCLI::JSON::TypeTable;

// A second board: constants that an equation uses, a material of its own,
// a shared one and a build group that a layer names.
constexpr const char* otherBoard = R"({"size":{"width":100,"height":100},
  "constants":[{"type":"valueConstant","name":"margin","value":8}],
  "pages":[{"id":"1A","name":"Other","layers":[
    {"type":"vectorGroup","id":"1B","name":"Card","materialKey":"1D","building":{"buildGroupKey":"1F"},
     "layers":[{"type":"rectangleShape","id":"1C","name":"Card Shape","topLeftRadius":":=margin * 2"}]},
    {"type":"vectorGroup","id":"2B","name":"Chip","materialKey":"2D","layers":[{"type":"starShape","id":"2C"}]},
    {"type":"rectangleShape","id":"3C","name":"Loose"}]}],
  "materials":[{"id":"1D","name":"Red","layers":[{"type":"colorGenerator","id":"1E","color":"#FF0000FF"}]},
               {"id":"2D","name":"Common","shared":true,"layers":[{"type":"colorGenerator","id":"2E","color":"#00FF00FF"}]}],
  "buildGroups":[{"id":"1F","name":"Icons"}]})";

// Holds two open documents, doc1 with the paint board and doc2 with the board above, so that
// copies can go both ways. The helpers build random arguments from the present index of a
// document, which means that a wrong index would also steer the calls that follow.
class KeptIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.add(TarvoTest::paintBoard);
        store.add(otherBoard);
        for (const auto& entry : fs::directory_iterator(fs::path(TARVO_SOURCE_DIR) / "tests/data/cli/mcp/images")) {
            fs::copy_file(entry.path(), folder.path / entry.path().filename());
        }
    }

    // Fetches the session by the same lookup from a "doc" argument that a tool call goes through,
    // so the test sees the session that the tools have changed.
    [[nodiscard]] std::shared_ptr<TarvoCLI::MCP::DocumentSession> session(const std::string& doc)
    {
        return store.store.documentSession(TarvoCLI::MCP::ToolArguments{objectWithDoc(doc)}, "doc");
    }

    [[nodiscard]] const NodeIndex& index(const std::string& doc) { return session(doc)->index(); }

    [[nodiscard]] static TarvoCLI::JSON::JSONObject objectWithDoc(const std::string& doc)
    {
        TarvoCLI::JSON::JSONObject object;
        object["doc"] = TarvoCLI::JSON::JSONValue(doc);
        return object;
    }

    // One to three ids of the document's nodes that pass the test, most of
    // the time; now and then any node, which the tool may refuse.
    [[nodiscard]] std::string someIDs(const std::string& doc, const std::function<bool(const NodeIndex::Entry&)>& wanted)
    {
        std::vector<std::string> ids;
        const auto& entries = index(doc).entries();
        // True for about one call in eight. The wanted test is then skipped, so pages, materials
        // and other nodes can be drawn too.
        const bool anyNode = generator() % 8 == 0;
        for (const NodeIndex::Entry& entry : entries) {
            if (anyNode || wanted(entry)) ids.push_back(entry.id);
        }
        std::string text;
        const std::size_t count = 1 + generator() % 3;
        // Each draw is made from the full list, so the same id can come twice and the tools meet
        // duplicates. If no node fits, the loop does not run and the text is "[]".
        for (std::size_t i = 0; i < count && !ids.empty(); ++i) {
            text += std::string(text.empty() ? "" : ",") + "\"" + ids[generator() % ids.size()] + "\"";
        }
        return "[" + text + "]";
    }

    // The list must not be empty, since the draw is taken modulo its size.
    [[nodiscard]] std::string oneOf(const std::vector<std::string>& texts) { return texts[generator() % texts.size()]; }

    [[nodiscard]] std::string firstPage(const std::string& doc)
    {
        for (const NodeIndex::Entry& entry : index(doc).entries()) {
            if (entry.type == "page") return entry.id;
        }
        // No node was found to stand for a page, so the caller passes on an id that the tool can
        // refuse.
        return "none";
    }

    TarvoTest::TestFolder folder{"kept-index"};
    TarvoTest::PaintStore store;
    // All random choices come from this one generator. Adding or removing a draw anywhere, or a
    // tool in the table, changes every later call of the run.
    std::mt19937 generator{79};
};

[[nodiscard]] bool isPaintable(const NodeIndex::Entry& entry)
{
    return entry.type == "vectorGroup" || entry.type.ends_with("Shape");
}

[[nodiscard]] bool isPageLayer(const NodeIndex::Entry& entry)
{
    return entry.object->className() == "TarvoCoreDataPageLayer";
}

TEST_F(KeptIndex, EveryEditLeavesTheIndexAFreshBuildGives)
{
    // These are pieces of JSON put behind the last member, so each one that is not empty brings
    // its own comma.
    const std::vector<std::string> shared{"", R"(,"shared":"change")", R"(,"shared":"detach")"};
    // The last color names a constant that set_constants below does not create, since it only
    // writes margin and gap.
    const std::vector<std::string> colors{"#00FF00FF", "#FF00FF80", "none", "constant:nothing"};
    // Maps each tool to a function that builds its arguments for a document. The functions run at
    // each step and not when the table is made, because the ids have to come from the document as
    // it is then. Many calls may be refused; the index must be right after those as well.
    const std::map<std::string, std::function<std::string(const std::string&)>> calls{
        {"set_fill", [&](const std::string& doc) {
             return R"({"doc":")" + doc + R"(","ids":)" + someIDs(doc, isPaintable) + R"(,"color":")" + oneOf(colors) +
                    "\"" + oneOf(shared) + "}";
         }},
        {"set_stroke", [&](const std::string& doc) {
             // The width goes from 0 to 3, so a stroke without width is among the calls.
             return R"({"doc":")" + doc + R"(","ids":)" + someIDs(doc, isPaintable) + R"(,"color":")" + oneOf(colors) +
                    R"(","width":)" + std::to_string(generator() % 4) + R"(,"position":")" + oneOf({"outside", "inside", "center"}) +
                    "\"" + oneOf(shared) + "}";
         }},
        {"set_gradient", [&](const std::string& doc) {
             return R"({"doc":")" + doc + R"(","ids":)" + someIDs(doc, isPaintable) + R"(,"target":")" +
                    oneOf({"fill", "stroke"}) + R"(","type":")" + oneOf({"linear", "radial"}) +
                    R"(","stops":[{"offset":0,"color":"#FF0000FF"},{"offset":1,"color":"#0000FFFF"}])" + oneOf(shared) + "}";
         }},
        {"add_effect", [&](const std::string& doc) {
             return R"({"doc":")" + doc + R"(","ids":)" + someIDs(doc, isPaintable) + R"(,"effect":")" +
                    oneOf({"dropShadow", "innerShadow", "outerGlow", "innerHighlight"}) + "\"" + oneOf(shared) + "}";
         }},
        {"copy_nodes", [&](const std::string& doc) {
             // Mostly from the other document, whose images and materials are new here.
             const std::string from = generator() % 4 == 0 ? doc : (doc == "doc1" ? "doc2" : "doc1");
             // One copy in four takes a whole page into the list of pages of the target. The
             // others put single page layers into the first page of the target.
             if (generator() % 4 == 0) {
                 return R"({"doc":")" + from + R"(","ids":[")" + firstPage(from) + R"("],"toDoc":")" + doc +
                        R"(","parent":"document","list":"pages"})";
             }
             return R"({"doc":")" + from + R"(","ids":)" + someIDs(from, isPageLayer) + R"(,"toDoc":")" + doc +
                    R"(","parent":")" + firstPage(doc) + R"("})";
         }},
        {"import_image", [&](const std::string& doc) {
             return R"({"doc":")" + doc + R"(","path":")" + (folder.path / oneOf({"logo-png.png", "dot-3x2.jpg"})).string() + "\"}";
         }},
        {"add_image_layer", [&](const std::string& doc) {
             // Both ways of adding an image are drawn: embedded, which also makes a material and
             // an image, and linked, which makes one layer.
             return R"({"doc":")" + doc + R"(","parent":")" + firstPage(doc) + R"(","embed":)" + oneOf({"true", "false"}) +
                    R"(,"path":")" + (folder.path / "box-5x3.tga").string() + "\"}";
         }},
        {"add_export", [&](const std::string& doc) {
             return R"({"doc":")" + doc + R"(","ids":)" + someIDs(doc, isPageLayer) + R"(,"format":")" + oneOf({"png", "jpeg"}) + "\"}";
         }},
        {"set_constants", [&](const std::string& doc) {
             // The second board starts with margin, which an equation uses, and without gap. The
             // calls thus meet constants to change as well as constants to add.
             return R"({"doc":")" + doc + R"(","constants":[{"type":"valueConstant","name":")" + oneOf({"margin", "gap"}) +
                    R"(","value":)" + std::to_string(generator() % 20) + "}]}";
         }},
        {"delete_constants", [&](const std::string& doc) {
             return R"({"doc":")" + doc + R"(","names":[")" + oneOf({"margin", "gap"}) + R"("]})";
         }},
        {"undo_last_change", [&](const std::string& doc) { return R"({"doc":")" + doc + R"("})"; }},
    };
    std::vector<std::string> tools;
    // The map is sorted by name, so this list has the same order in every run, as a fixed seed
    // needs.
    for (const auto& [tool, arguments] : calls) tools.push_back(tool);
    std::map<std::string, int> written;
    for (int step = 0; step < 300; ++step) {
        const std::string tool = oneOf(tools);
        const std::string doc = oneOf({"doc1", "doc2"});
        const std::string arguments = calls.at(tool)(doc);
        const std::string answer = store.call(tool, arguments);
        // Counts only calls whose answer says that the document has unsaved changes. Refusals do
        // not count, but the checks below still follow them.
        if (answer.find(R"("dirty":true)") != std::string::npos) ++written[tool];
        // Both sessions are checked whichever document was drawn, since copy_nodes reads one and
        // may write to the other.
        for (const char* each : {"doc1", "doc2"}) {
            const std::string name = std::to_string(step) + " " + tool + " " + arguments + " -> " + answer + " (" + std::string(each) + ")";
            const auto now = session(each);
            // The index must belong to the very document object that the session holds now. An
            // index kept from before an edit could have the same ids and still point at nodes of
            // an older document.
            ASSERT_EQ(now->index().document(), now->document()) << name;
            TarvoTest::expectSameIndex(now->index(), *NodeIndex::init(now->document(), TypeTable::shared()), name);
            // A fatal failure inside a helper ends only that helper. Without this return the run
            // would go on and repeat the same mismatch at each later step.
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    // The run wrote through every tool that writes.
    for (const std::string& tool : tools) {
        // Undo is left out because its answer can say "dirty":false after it has worked, as when
        // it goes back to the saved state.
        if (tool != "undo_last_change") {
            // Keeps the run meaningful: if new arguments or another seed made a tool refuse every
            // call, the index checks would still pass without testing its edits. A tool that was
            // not counted reads as 0 here.
            EXPECT_GT(written[tool], 0) << tool;
        }
    }
}

} // namespace
