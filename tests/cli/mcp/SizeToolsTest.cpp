/*
 * Checks set_document_size and tidy_document through their answers, the position of one rectangle
 * and the effect of an undo. Each row starts from a fresh store with the same document, makes one
 * call, and then has to end at the outline it started with: a success gets there through one undo,
 * a refusal by having changed nothing. The two tools share one table because this sequence is the
 * same for both.
 */
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include <gtest/gtest.h>

#include <string>

#include "PaintFixture.hpp"

namespace {

// Holds one constant and one material that nothing refers to, so tidying has exactly one of each
// to remove. The rectangle sits away from the origin at 20, 30, which lets a shift along either
// axis be told apart.
constexpr const char* board = R"({"size":{"width":100,"height":100},
  "constants":[{"type":"valueConstant","name":"unused","value":1}],
  "pages":[{"id":"A1","name":"Board","layers":[
    {"type":"rectangleShape","id":"C1","name":"Box","transform":{"translate":{"x":20,"y":30},"scale":{"x":10,"y":10}}}]}],
  "materials":[{"id":"D1","name":"Unused"}]})";

struct Case {
    const char* name;
    std::string tool;
    // Chosen for each row, as the table mixes two tools.
    std::string arguments;
    std::string answer;
    // The rectangle afterwards.
    std::string box = "";
};

TEST(SizeTools, ResizeCropAndTidy)
{
    // The untouched rectangle as the store writes it, with scale before translate, unlike in the
    // board. The comparison is by text, so the order matters.
    const std::string box = R"({"type":"rectangleShape","id":"C1","name":"Box","transform":{"scale":{"x":10,"y":10},"translate":{"x":20,"y":30}}})";
    // An inset is taken off the size and off the position: left 10 makes the width 100 - 10 = 90
    // and moves x from 20 to 10. A negative one adds: top -5 gives a height of 105 and moves y
    // from 30 to 35. Left 50 and right 50 leave a width of 0, which is refused. A crop with empty
    // insets and a flattening with nothing to remove still count as changes, so their answers say
    // dirty.
    const Case cases[] = {
        {"canvas changes the size only", "set_document_size", R"({"doc":"doc1","mode":"canvas","width":800,"height":600})",
         R"({"doc":"doc1","dirty":true,"ids":[],"size":{"width":800,"height":600}})", box},
        {"crop by a left inset moves the content", "set_document_size", R"({"doc":"doc1","mode":"crop","insets":{"left":10}})",
         R"({"doc":"doc1","dirty":true,"ids":[],"size":{"width":90,"height":100}})",
         R"({"type":"rectangleShape","id":"C1","name":"Box","transform":{"scale":{"x":10,"y":10},"translate":{"x":10,"y":30}}})"},
        {"negative insets grow the document", "set_document_size", R"({"doc":"doc1","mode":"crop","insets":{"top":-5}})",
         R"({"doc":"doc1","dirty":true,"ids":[],"size":{"width":100,"height":105}})",
         R"({"type":"rectangleShape","id":"C1","name":"Box","transform":{"scale":{"x":10,"y":10},"translate":{"x":20,"y":35}}})"},
        {"an empty crop keeps the size", "set_document_size", R"({"doc":"doc1","mode":"crop","insets":{}})",
         R"({"doc":"doc1","dirty":true,"ids":[],"size":{"width":100,"height":100}})", box},
        {"insets that leave nothing", "set_document_size", R"({"doc":"doc1","mode":"crop","insets":{"left":50,"right":50}})",
         "invalidArguments: The insets leave no document. The size is 100.0 × 100.0"},
        {"crop without insets", "set_document_size", R"({"doc":"doc1","mode":"crop"})", "invalidArguments: crop needs insets"},
        {"insets with another name", "set_document_size", R"({"doc":"doc1","mode":"crop","insets":{"middle":1}})",
         "invalidArguments: insets takes numbers with the names: top, left, bottom, right"},
        {"canvas without height", "set_document_size", R"({"doc":"doc1","mode":"canvas","width":8})",
         "invalidArguments: The parameter height is necessary"},
        {"canvas of no width", "set_document_size", R"({"doc":"doc1","mode":"canvas","width":0,"height":8})",
         "invalidArguments: width and height must be more than 0"},
        {"tidy removes what nothing uses", "tidy_document", R"({"doc":"doc1","cleanConstants":true,"cleanMaterials":true})",
         R"({"doc":"doc1","dirty":true,"ids":[],"removed":{"buildGroups":0,"constants":1,"images":0,"materials":1}})", box},
        {"flattening alone removes nothing", "tidy_document", R"({"doc":"doc1","flattenTransforms":true})",
         R"({"doc":"doc1","dirty":true,"ids":[],"removed":{"buildGroups":0,"constants":0,"images":0,"materials":0}})", box},
        {"snapping to a grid of 8", "tidy_document", R"({"doc":"doc1","snapToGrid":{"width":8,"height":8}})",
         R"({"doc":"doc1","dirty":true,"ids":[],"removed":{"buildGroups":0,"constants":0,"images":0,"materials":0}})"},
        {"no option on", "tidy_document", R"({"doc":"doc1","cleanImages":false,"roundValues":false})",
         "invalidArguments: Give one option or more. tidy_document does nothing by default"},
        {"a grid of one side", "tidy_document", R"({"doc":"doc1","snapToGrid":{"width":8}})",
         "invalidArguments: snapToGrid needs a width and a height that are more than 0"},
        {"a grid with another name", "tidy_document", R"({"doc":"doc1","snapToGrid":{"depth":8}})",
         "invalidArguments: snapToGrid takes numbers with the names: width, height"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TarvoTest::PaintStore store;
        store.add(board);
        // Has to be read before the call under test, as it is the state that both a refusal and an
        // undo must lead to.
        const std::string before = store.call("get_outline", R"({"doc":"doc1","section":"all"})");
        EXPECT_EQ(store.call(c.tool, c.arguments), c.answer);
        if (!c.box.empty()) EXPECT_EQ(store.node("C1"), c.box);
        // Only a success is a JSON object; refusals start with their error code. Undo is called
        // just for the former, because a refused call has left no change to take back.
        if (c.answer.starts_with("{")) {
            EXPECT_EQ(store.call("undo_last_change", R"({"doc":"doc1"})"), R"({"doc":"doc1","path":null,"dirty":false})");
        }
        // Runs for both outcomes. After a refusal it shows that the arguments were rejected before
        // anything was written.
        EXPECT_EQ(store.call("get_outline", R"({"doc":"doc1","section":"all"})"), before);
    }
}

} // namespace
