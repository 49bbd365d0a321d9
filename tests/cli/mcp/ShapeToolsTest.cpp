/*
 * Runs add_shape and add_text against a small document in a fresh PaintStore and compares the
 * answers, the new layer and the new material as JSON text. Table rows go through runCases, which
 * reads the new ids out of the real answer to fetch the nodes, and masks ids only for the
 * comparison. The last test works on a single store instead: it makes a change, undoes it and
 * expects the outline from before, so its calls depend on their order.
 */
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PaintFixture.hpp"

namespace {

using TarvoTest::masked;

// The ids here are fixed so that rows can name them: A1 is the usual parent, B1 a vector group
// that add_shape must refuse as a parent, C2 a shape that cannot hold children, D1 a material to
// reuse, and ink a constant that a colour can refer to.
constexpr const char* board = R"({"size":{"width":100,"height":100},"constants":[{"type":"colorConstant","name":"ink","color":"#112233FF"}],
  "pages":[{"id":"A1","name":"Board","layers":[
    {"type":"vectorGroup","id":"B1","name":"Square","materialKey":"D1","layers":[{"type":"rectangleShape","id":"C1"}]},
    {"type":"rectangleShape","id":"C2","name":"Bare"}]}],
  "materials":[{"id":"D1","name":"Red","layers":[{"type":"colorGenerator","id":"E1","color":"#FF0000FF"}]}]})";

struct Case {
    const char* name;
    std::string arguments;
    // Either the JSON of a success or the text of a refusal, which starts with its error code.
    // Both are compared whole, so a change in the wording of a message fails here.
    std::string answer;
    // The parent's first layer afterwards, fresh ids masked.
    std::string first = "";
    // The new material, when the answer names one.
    std::string material = "";
};

// The first id of an answer's list.
std::string firstID(const std::string& answer, const char* list)
{
    // The list must be present and hold at least one string, since nothing is checked on the way.
    // The result is a copy, so it outlives the parsed answer.
    const auto json = TarvoCLI::JSON::JSONValue::fromText(answer);
    return *(*json->objectValue()->value(list)->arrayValue())[0].stringValue();
}

// Each row gets its own store, so rows do not see each other's changes and can be reordered or
// removed freely.
void runCases(const std::string& tool, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TarvoTest::PaintStore store;
        store.add(board);
        const std::string answer = store.call(tool, c.arguments);
        // Masking turns fresh ids into * but leaves those of the board readable: the row that
        // reuses a material still expects D1 in materialIds.
        EXPECT_EQ(masked(answer), c.answer);
        // Refusals must leave first and material empty, because firstID needs an answer that
        // parses as JSON and has the list.
        if (!c.first.empty()) {
            const std::string page = store.node("A1");
            // The page's own layers list is the first one in its text, as those of its children
            // are nested inside it. The longer search text starts with the same word, so equal
            // positions mean that the new group is the first entry of that list. Had it been put
            // after Square, the longer text would be found further on, or not at all.
            EXPECT_EQ(page.find(R"("layers":[{"type":"vectorGroup","id":")" + firstID(answer, "ids")), page.find("\"layers\""))
                << page;
            EXPECT_EQ(masked(store.node(firstID(answer, "ids"))), c.first);
        }
        // A row that reuses D1 leaves this empty, since no new material is made there.
        if (!c.material.empty()) EXPECT_EQ(masked(store.node(firstID(answer, "materialIds"))), c.material);
    }
}

// Joins members onto a fixed document, parent and frame. They must be one or more complete JSON
// members without a comma at the end. The frame's x 1, y 2, width 30 and height 20 come back in
// the expected layers as translate 1, 2 and scale 30, 20.
std::string shape(const std::string& members)
{
    return R"({"doc":"doc1","parent":"A1","frame":{"x":1,"y":2,"width":30,"height":20},)" + members + "}";
}

// The masked answer for one new group, one new material and one layer in that material. Rows with
// another number of material layers, or with a reused material, spell out their own answer: fill
// none gives an empty materialLayerIds, and fill plus stroke gives two entries.
const std::string made = R"({"doc":"doc1","dirty":true,"ids":["*"],"materialIds":["*"],"materialLayerIds":["*"],"shapeId":"*"})";

TEST(ShapeTools, AddShape)
{
    // Some results differ by shape or option. A cornerRadius of 8 on a rectangle is written as
    // four radii of 8, while a star keeps its single cornerRadius. With fill none a material is
    // still made, but without layers. The first gradient stop, at offset 0, is written without a
    // position, and the stop at offset 1 gets x 1. B1 as a materialId is refused although the id
    // exists, because it belongs to a layer.
    runCases("add_shape", {
        {"a rectangle gets the grey fill, first in the parent", shape(R"("shape":"rectangle","cornerRadius":8)"), made,
         R"({"type":"vectorGroup","id":"*","name":"Rectangle","materialKey":"*","layers":[{"type":"rectangleShape","id":"*","name":"Rectangle","transform":{"scale":{"x":30,"y":20},"translate":{"x":1,"y":2}},"topLeftRadius":8,"topRightRadius":8,"bottomLeftRadius":8,"bottomRightRadius":8}]})",
         R"({"type":"material","id":"*","name":"Rectangle","layers":[{"type":"colorGenerator","id":"*","name":"Fill","color":"#808080FF"}]})"},
        {"a star takes cornerRadius as it is", shape(R"("shape":"star","cornerRadius":2,"points":7,"name":"Sun","fill":"none")"),
         R"({"doc":"doc1","dirty":true,"ids":["*"],"materialIds":["*"],"materialLayerIds":[],"shapeId":"*"})",
         R"({"type":"vectorGroup","id":"*","name":"Sun","materialKey":"*","layers":[{"type":"starShape","id":"*","name":"Sun","transform":{"scale":{"x":30,"y":20},"translate":{"x":1,"y":2}},"points":7,"cornerRadius":2}]})",
         R"({"type":"material","id":"*","name":"Sun"})"},
        {"a stroke goes above the fill", shape(R"("shape":"ellipse","stroke":{"width":2})"),
         R"({"doc":"doc1","dirty":true,"ids":["*"],"materialIds":["*"],"materialLayerIds":["*","*"],"shapeId":"*"})", "",
         R"({"type":"material","id":"*","name":"Ellipse","layers":[{"type":"colorGenerator","id":"*","name":"Stroke","masking":{"type":"Stroke","thickness":2},"color":{"space":"SRGB","components":[0.7,0.7,0.7,1]},"noiseType":"None"},{"type":"colorGenerator","id":"*","name":"Fill","color":"#808080FF"}]})"},
        {"a stroke of colour none adds nothing", shape(R"("shape":"ellipse","stroke":{"color":"none"})"), made},
        {"a gradient fill", shape(R"("shape":"polygon","gradient":{"target":"fill","angle":0,"stops":[{"offset":0,"color":"#FF0000FF"},{"offset":1,"color":"#0000FFFF"}]})"),
         made, "",
         R"({"type":"material","id":"*","name":"Polygon","layers":[{"type":"gradientGenerator","id":"*","name":"Fill","interpolation":"Linear","tiling":{"x":"ClampToEdge","y":"ClampToEdge"},"vertices":[{"color":"#FF0000FF"},{"position":{"x":1},"color":"#0000FFFF"}]}]})"},
        {"a material given by id", shape(R"("shape":"path","path":"M 0 0 L 1 1","materialId":"D1")"),
         R"({"doc":"doc1","dirty":true,"ids":["*"],"materialIds":["D1"],"materialLayerIds":[],"shapeId":"*"})"},
        {"an unknown shape", shape(R"("shape":"blob")"), "invalidArguments: shape cannot be blob. Allowed values: ellipse, path, polygon, rectangle, star, superellipse"},
        {"a member of another shape", shape(R"("shape":"ellipse","exponent":3)"),
         "invalidArguments: exponent is not for the shape ellipse. It is for: superellipse"},
        {"a path without path", shape(R"("shape":"path")"), "invalidArguments: The shape path needs the parameter path"},
        {"materialId with fill", shape(R"("shape":"rectangle","materialId":"D1","fill":"#FF0000FF")"),
         "invalidArguments: Give materialId, or fill, not the two"},
        {"fill with gradient", shape(R"("shape":"rectangle","fill":"#FF0000FF","gradient":{"stops":[]})"),
         "invalidArguments: Give fill, or gradient, not the two"},
        {"a stroke gradient", shape(R"("shape":"rectangle","gradient":{"target":"stroke","stops":[{"offset":0,"color":"#FF0000FF"},{"offset":1,"color":"#0000FFFF"}]})"),
         "invalidArguments: gradient.target is not for add_shape. The gradient is the fill"},
        {"a gradient member outside the list", shape(R"("shape":"rectangle","gradient":{"kind":"x"})"),
         "invalidArguments: gradient.kind is not a member of a gradient. Its members: target, type, stops, angle, from, to, center, radius, interpolation"},
        {"a stroke member outside the list", shape(R"("shape":"rectangle","stroke":{"size":1})"),
         "invalidArguments: stroke.size is not a member of a stroke. Its members: color, width, position, opacity"},
        {"a material that is a layer", shape(R"("shape":"rectangle","materialId":"B1")"),
         "unknownNode: No material has the id B1"},
        {"a vector group parent", R"({"doc":"doc1","parent":"B1","shape":"rectangle","frame":{"x":0,"y":0,"width":1,"height":1}})",
         "invalidParent: B1 is a vector group, which paints all its shapes with one material. Give a page, a group or a mask group, or put a shape in it with insert_nodes"},
        {"a width of 0", R"({"doc":"doc1","parent":"A1","shape":"rectangle","frame":{"x":0,"y":0,"width":0,"height":10}})",
         "invalidArguments: frame.width must be more than 0"},
        {"a width as an equation", R"({"doc":"doc1","parent":"A1","shape":"rectangle","frame":{"x":0,"y":0,"width":"10 * 2","height":10}})", made},
        {"a frame without height", R"({"doc":"doc1","parent":"A1","shape":"rectangle","frame":{"x":0,"y":0,"width":3}})",
         "invalidArguments: frame needs the member height"},
        {"a frame with depth", R"({"doc":"doc1","parent":"A1","shape":"rectangle","frame":{"x":0,"y":0,"z":0,"width":3,"height":1}})",
         "invalidArguments: frame has no member with the name z. Its members: x, y, width, height"},
    });
}

TEST(ShapeTools, AddText)
{
    // Has 50 characters, and the 40th is the space after lazy, so the expected default name ends
    // in a space. The text itself stays whole.
    const std::string fifty = "The quick brown fox jumps over the lazy dog, twice";
    // The name is cut by what a reader sees as one character, not by code points: after 39 letters
    // the flag counts as the 40th, though it consists of two code points, so both stay and the
    // name has 41. A cut after 40 code points would split the flag. A translate of 0, 0 is left
    // out of the written transform, which is why only scale appears here.
    runCases("add_text", {
        {"the default name is the first 40 characters",
         R"({"doc":"doc1","parent":"A1","frame":{"x":0,"y":0,"width":10,"height":10},"text":")" + fifty + R"(","verticalAlignment":"middle"})",
         made,
         R"({"type":"vectorGroup","id":"*","name":"The quick brown fox jumps over the lazy ","materialKey":"*","layers":[{"type":"textShape","id":"*","name":"The quick brown fox jumps over the lazy ","transform":{"scale":{"x":10,"y":10}},"verticalAlignment":"Middle","mediaType":"text/rtf","text":")" + fifty + R"(","font":"LiberationSans","size":16,"color":"#000000FF"}]})",
         R"({"type":"material","id":"*","name":"The quick brown fox jumps over the lazy ","layers":[{"type":"colorGenerator","id":"*","name":"Fill"}]})"},
        // The text's own colour stays the model's default black.
        {"a constant colour paints through the material only",
         R"({"doc":"doc1","parent":"A1","frame":{"x":0,"y":0,"width":10,"height":10},"text":"Ink","name":"Label","color":"constant:ink","size":20})",
         made,
         R"({"type":"vectorGroup","id":"*","name":"Label","materialKey":"*","layers":[{"type":"textShape","id":"*","name":"Label","transform":{"scale":{"x":10,"y":10}},"mediaType":"text/rtf","text":"Ink","font":"LiberationSans","size":20,"color":"#000000FF"}]})",
         R"({"type":"material","id":"*","name":"Label","layers":[{"type":"colorGenerator","id":"*","name":"Fill","color":"constant:ink"}]})"},
        {"a flag as the 40th character stays whole",
         R"({"doc":"doc1","parent":"A1","frame":{"x":0,"y":0,"width":10,"height":10},"text":")" + std::string(39, 'a') +
             "\U0001F1EB\U0001F1F7 and more" + R"("})",
         made, "",
         R"({"type":"material","id":"*","name":")" + std::string(39, 'a') + "\U0001F1EB\U0001F1F7" +
             R"(","layers":[{"type":"colorGenerator","id":"*","name":"Fill"}]})"},
        {"a shape parent", R"({"doc":"doc1","parent":"C2","frame":{"x":0,"y":0,"width":10,"height":10},"text":"x"})",
         "invalidParent: A rectangleShape cannot have child layers. Only group, maskGroup and vectorGroup can"},
    });
}

TEST(ShapeTools, OneUndoTakesBackTheWholeCall)
{
    TarvoTest::PaintStore store;
    store.add(board);
    // Taken before the first change, with all sections and a depth of 4, so that a material or a
    // nested shape left behind would show up as well as a new group.
    const std::string before = store.call("get_outline", R"({"doc":"doc1","section":"all","depth":4})");
    // These calls differ in how much they write: a group with a new material of two layers, a
    // group that reuses D1, and a text with its own material. In each case a single undo has to
    // remove all of it.
    const std::string calls[][2] = {
        {"add_shape", shape(R"("shape":"star","stroke":{"width":2,"position":"inside"})")},
        {"add_shape", shape(R"("shape":"rectangle","materialId":"D1")")},
        {"add_text", shape(R"("text":"Hello")")},
    };
    for (const auto& [tool, arguments] : calls) {
        SCOPED_TRACE(tool);
        // The text starts with {"doc":"doc1", which takes up positions 0 to 13, so the dirty
        // member of a success begins at 14. A refusal does not contain it, and find then gives
        // npos.
        EXPECT_EQ(store.call(tool, arguments).find(R"("dirty":true)"), 14U);
        // Makes sure that the call changed the outline; otherwise the comparison after the undo
        // would pass without proving anything.
        EXPECT_NE(store.call("get_outline", R"({"doc":"doc1","section":"all","depth":4})"), before);
        // dirty goes back to false because the document is again as it was when added. The next
        // call in the loop relies on this, as all of them share the store.
        EXPECT_EQ(store.call("undo_last_change", R"({"doc":"doc1"})"), R"({"doc":"doc1","path":null,"dirty":false})");
        EXPECT_EQ(store.call("get_outline", R"({"doc":"doc1","section":"all","depth":4})"), before);
    }
}

} // namespace
