/*
 * Runs add_export on a small fixed document and checks which build group the layers and pages end
 * up in: an existing one whose task matches the request, or a new one. A table of cases covers
 * matching, the names and suffixes of new groups, and refused arguments. A second test checks that
 * the new group and the keys on the layers form a single change for undo. Ids made during a run
 * differ each time, so answers are masked before they are compared, and * stands for such an id.
 */
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PaintFixture.hpp"

namespace {

using TarvoTest::masked;

// F1 matches a PNG export at scale 1 to out/, although neither its name nor its task's name
// follows the pattern of generated ones. F2 has the folder, type and scale of a plain TGA export
// but another dither filter, so it serves as the near miss.
constexpr const char* board = R"({"size":{"width":100,"height":100},"pages":[{"id":"A1","name":"Board","layers":[
    {"type":"rectangleShape","id":"C1","name":"One"},{"type":"rectangleShape","id":"C2","name":"Two"}]}],
  "materials":[{"id":"D1","name":"Red"}],
  "buildGroups":[{"id":"F1","name":"Named otherwise","tasks":[{"name":"Mine","path":"out/",
     "exportOptions":{"type":"imageExport","outputs":[{"scale":1}]},"formatOptions":{"type":"pngFormat","ditherFilter":"BlueNoise"}}]},
    {"id":"F2","name":"Bayer","tasks":[{"name":"TGA","path":"export/",
     "exportOptions":{"type":"imageExport","outputs":[{"scale":1}]},"formatOptions":{"type":"tgaFormat","ditherFilter":"Bayer"}}]}]})";

TEST(ExportTools, FindsOrMakesTheBuildGroup)
{
    // The calls of a case run in order on one store, and only the last answer is compared. An
    // empty group skips the checks on the group and the layer, as the error cases need. In the
    // cases, the folder out matches the stored out/, and left-out arguments mean PNG, scale 1 and
    // export/. Scale 1 gets no suffix and 0.5 gets @0.5x, while the style _2x turns scale 3 into
    // _3x. The values 2 and 2.0 count as one repeated scale, and 1e19 is above the largest signed
    // 64-bit number, about 9.22e18.
    struct Case {
        const char* name;
        std::vector<std::string> calls;
        std::string answer;
        std::string group = "";
    };
    // Scale 1 and the blue-noise dither filter are the model's defaults, which
    // get_node leaves out.
    const Case cases[] = {
        {"a group whose only task matches is found whatever its names",
         {R"({"doc":"doc1","ids":["C1"],"folder":"out"})"},
         R"({"doc":"doc1","dirty":true,"ids":["C1"],"buildGroupId":"F1","madeBuildGroup":false})"},
        {"a new group with the outputs and suffixes", {R"({"doc":"doc1","ids":["C1","A1"],"scales":[1,2,3],"suffixStyle":"_2x"})"},
         R"({"doc":"doc1","dirty":true,"ids":["C1","A1"],"buildGroupId":"*","madeBuildGroup":true})",
         R"({"type":"buildGroup","id":"*","name":"PNG export/","tasks":[{"name":"PNG","path":"export/","exportOptions":{"type":"imageExport","outputs":[{},{"scale":2,"suffix":"_2x"},{"scale":3,"suffix":"_3x"}]},"formatOptions":{"type":"pngFormat"}}]})"},
        {"the second call finds the first call's group",
         {R"({"doc":"doc1","ids":["C1"],"format":"webp","scales":[0.5]})", R"({"doc":"doc1","ids":["C2"],"format":"webp","scales":[0.5]})"},
         R"({"doc":"doc1","dirty":true,"ids":["C2"],"buildGroupId":"*","madeBuildGroup":false})",
         R"({"type":"buildGroup","id":"*","name":"WEBP export/","tasks":[{"name":"WEBP","path":"export/","exportOptions":{"type":"imageExport","outputs":[{"scale":0.5,"suffix":"@0.5x"}]},"formatOptions":{"type":"webpFormat"}}]})"},
        {"the folder of the document stays ./", {R"({"doc":"doc1","ids":["C1"],"folder":"./","format":"jpeg","scales":[1.5]})"},
         R"({"doc":"doc1","dirty":true,"ids":["C1"],"buildGroupId":"*","madeBuildGroup":true})",
         R"({"type":"buildGroup","id":"*","name":"JPEG ./","tasks":[{"name":"JPEG","path":"./","exportOptions":{"type":"imageExport","outputs":[{"scale":1.5,"suffix":"@1.5x"}]},"formatOptions":{"type":"jpegFormat"}}]})"},
        {"a task with another dither filter is not found", {R"({"doc":"doc1","ids":["C1"],"format":"tga"})"},
         R"({"doc":"doc1","dirty":true,"ids":["C1"],"buildGroupId":"*","madeBuildGroup":true})"},
        {"a repeated scale", {R"({"doc":"doc1","ids":["C1"],"scales":[2,2.0]})"},
         "invalidArguments: scales needs one scale or more, each one time"},
        {"no scale", {R"({"doc":"doc1","ids":["C1"],"scales":[]})"}, "invalidArguments: scales needs one scale or more, each one time"},
        {"a scale of 0", {R"({"doc":"doc1","ids":["C1"],"scales":[0]})"}, "invalidArguments: Each item of scales is a number above 0"},
        {"a whole scale beyond 64 bits", {R"({"doc":"doc1","ids":["C1"],"scales":[1e19]})"},
         "invalidArguments: The parameter scales is out of range"},
        {"an empty folder", {R"({"doc":"doc1","ids":["C1"],"folder":""})"},
         "invalidArguments: folder cannot be empty or /. Give ./ for the folder of the document"},
        {"the root folder", {R"({"doc":"doc1","ids":["C1"],"folder":"/"})"},
         "invalidArguments: folder cannot be empty or /. Give ./ for the folder of the document"},
        {"no ids", {R"({"doc":"doc1","ids":[]})"}, "invalidArguments: The parameter ids needs one item or more"},
        {"a material", {R"({"doc":"doc1","ids":["C1","D1"]})"},
         "invalidNode: D1 is a material. add_export takes page layers and pages"},
        {"an unknown id", {R"({"doc":"doc1","ids":["FF"]})"},
         "unknownNode: No node has the id FF. Use get_outline or find_nodes to get ids"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so that a group made by one case cannot be found by the next.
        TarvoTest::PaintStore store;
        store.add(board);
        std::string answer;
        for (const std::string& call : c.calls) answer = store.call("add_export", call);
        EXPECT_EQ(masked(answer), c.answer);
        if (c.group.empty()) continue;
        // Parses the answer before masking, because the real id is needed to look up the group.
        const auto json = TarvoCLI::JSON::JSONValue::fromText(answer);
        const std::string group = *json->objectValue()->value("buildGroupId")->stringValue();
        EXPECT_EQ(masked(store.node(group)), c.group);
        // The layer must point to the group as well. In the case with two calls, C1 got its key
        // from the first call and the id comes from the second, so this also proves that both used
        // one group.
        EXPECT_EQ(store.node("C1").find(R"("building":{"buildGroupKey":")" + group + "\"}") != std::string::npos, true)
            << store.node("C1");
    }
}

TEST(ExportTools, OneUndoTakesBackTheGroupAndTheKeys)
{
    TarvoTest::PaintStore store;
    store.add(board);
    // Taken before the export, as the state that the undo has to bring back exactly.
    const std::string before = store.call("get_outline", R"({"doc":"doc1","section":"all","depth":4})");
    const std::string layer = store.node("C1");
    // The board has no JPEG task, so this call both adds a group and sets keys on two layers.
    EXPECT_EQ(masked(store.call("add_export", R"({"doc":"doc1","ids":["C1","C2"],"format":"jpeg"})")),
              R"({"doc":"doc1","dirty":true,"ids":["C1","C2"],"buildGroupId":"*","madeBuildGroup":true})");
    // One undo must cover all of it. The document was clean before the export, so it is clean
    // again afterwards.
    EXPECT_EQ(store.call("undo_last_change", R"({"doc":"doc1"})"), R"({"doc":"doc1","path":null,"dirty":false})");
    EXPECT_EQ(store.call("get_outline", R"({"doc":"doc1","section":"all","depth":4})"), before);
    // Compares the layer's own text too, since that is where the building key would remain if only
    // the group were taken back.
    EXPECT_EQ(store.node("C1"), layer);
}

} // namespace
