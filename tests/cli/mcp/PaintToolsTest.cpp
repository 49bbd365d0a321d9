/*
 * Runs the paint tools by name, with JSON arguments, and compares their whole answers and failure
 * texts. Most tests are tables handed to runCases: each row gets a new store with the paint board
 * as doc1, runs its preparing calls, then the call under test, and may read one node afterwards.
 * Fresh ids are masked, since they cannot be foretold. The last two tests keep one store and
 * compare outlines instead, to show that a call is one undo step and that a failed call leaves
 * nothing behind.
 */
#include "TarvoCLI/mcp/ToolGroups.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PaintFixture.hpp"

namespace {

using TarvoTest::masked;

// The arguments are JSON text and go to the store as they stand.
struct Call {
    std::string tool;
    std::string arguments;
};

// The rows are filled by position, so the order of the members matters. The two at the end have
// defaults, which lets a row stop after its answer when no node is to be read.
struct Case {
    const char* name;
    std::vector<Call> before;
    Call call;
    // The answer, fresh ids masked, or the failure's text.
    std::string answer;
    // A node to read afterwards, and its JSON with fresh ids masked.
    std::string node = "";
    std::string nodeJSON = "";
};

void runCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is new for each row, so the board is doc1 each time, and no row sees the
        // changes or the undo steps of another.
        TarvoTest::PaintStore store;
        store.add(TarvoTest::paintBoard);
        // The answers of the preparing calls are not compared, so one that fails shows only in
        // what comes after it.
        for (const Call& call : c.before) static_cast<void>(store.call(call.tool, call.arguments));
        // Masking keeps the number of fresh ids but not which ones are equal: two "*" in an answer
        // may be the same id or two different ones.
        EXPECT_EQ(masked(store.call(c.call.tool, c.call.arguments)), c.answer);
        if (!c.node.empty()) EXPECT_EQ(masked(store.node(c.node)), c.nodeJSON);
    }
}

// A vector group is its own target and a shape stands for the vector group around it. A shape
// without one is wrapped in a new group, and the answer then lists the pair under "wrapped". A
// group without a material gets a new one. Other nodes, such as a plain group or a material, are
// refused.
TEST(PaintTools, SetFillTargetsAndSharedMaterials)
{
    // D2 is used by B2, B3 and B4. Naming B2 alone fails and lists B3 and B4. Naming C3 as well
    // takes its group B3 off the list and leaves B4. With "change" the layer E2 of D2 itself is
    // painted, so B4 still points to D2 and changes along with it. With "detach" B2 and B3 move to
    // one copy, and D2 stays blue. The color "none" removes the fill layer, so materialLayerIds is
    // empty and the material is written without "layers".
    runCases({
        {"a colour generator fill is recoloured", {}, {"set_fill", R"({"doc":"doc1","ids":["C1"],"color":"#00FF00FF"})"},
         R"({"doc":"doc1","dirty":true,"ids":["B1"],"materialIds":["D1"],"materialLayerIds":["E1"]})", "D1",
         R"({"type":"material","id":"D1","name":"Red","layers":[{"type":"colorGenerator","id":"E1","color":"#00FF00FF"}]})"},
        {"a bare shape is wrapped in a new vector group", {},
         {"set_fill", R"({"doc":"doc1","ids":["C5"],"color":"#00FF00FF","opacity":0.5})"},
         R"({"doc":"doc1","dirty":true,"ids":["*"],"materialIds":["*"],"materialLayerIds":["*"],"wrapped":{"C5":"*"}})"},
        {"the wrapping group sits in the shape's place with its name", {},
         {"set_fill", R"({"doc":"doc1","ids":["C6"],"color":"#00FF00FF"})"},
         R"({"doc":"doc1","dirty":true,"ids":["*"],"materialIds":["*"],"materialLayerIds":["*"],"wrapped":{"C6":"*"}})",
         "B5", R"({"type":"group","id":"B5","name":"Folder","layers":[{"type":"vectorGroup","id":"*","name":"Inside","materialKey":"*","layers":[{"type":"rectangleShape","id":"C6","name":"Inside"}]}]})"},
        {"two ids inside one group give one target", {}, {"set_fill", R"({"doc":"doc1","ids":["C1","B1"],"color":"none"})"},
         R"({"doc":"doc1","dirty":true,"ids":["B1"],"materialIds":["D1"],"materialLayerIds":[]})", "D1",
         R"({"type":"material","id":"D1","name":"Red"})"},
        {"a group without material gets one named after it", {}, {"set_fill", R"({"doc":"doc1","ids":["B6"],"color":"#00FF00FF"})"},
         R"({"doc":"doc1","dirty":true,"ids":["B6"],"materialIds":["*"],"materialLayerIds":["*"]})", "B6",
         R"({"type":"vectorGroup","id":"B6","name":"Plain","materialKey":"*","layers":[{"type":"rectangleShape","id":"C7"}]})"},
        {"a shared material names the other groups", {}, {"set_fill", R"({"doc":"doc1","ids":["B2"],"color":"#00FF00FF"})"},
         R"(sharedMaterial: Other layers use the material D2: B3 (Twin), B4 (Third). Give shared: "change" to change it for all, or shared: "detach" to copy the material for this layer first)"},
        {"named groups are not others", {}, {"set_fill", R"({"doc":"doc1","ids":["B2","C3"],"color":"#00FF00FF"})"},
         R"(sharedMaterial: Other layers use the material D2: B4 (Third). Give shared: "change" to change it for all, or shared: "detach" to copy the material for this layer first)"},
        {"change paints every user", {}, {"set_fill", R"({"doc":"doc1","ids":["B2"],"color":"#00FF00FF","shared":"change"})"},
         R"({"doc":"doc1","dirty":true,"ids":["B2"],"materialIds":["D2"],"materialLayerIds":["E2"]})", "B4",
         R"({"type":"vectorGroup","id":"B4","name":"Third","materialKey":"D2","layers":[{"type":"rectangleShape","id":"C4"}]})"},
        {"detach makes one copy for the named groups", {},
         {"set_fill", R"({"doc":"doc1","ids":["B2","B3"],"color":"#00FF00FF","shared":"detach"})"},
         R"({"doc":"doc1","dirty":true,"ids":["B2","B3"],"materialIds":["*"],"materialLayerIds":["*"]})", "D2",
         R"({"type":"material","id":"D2","name":"Blue","layers":[{"type":"colorGenerator","id":"E2","color":"#0000FFFF"}]})"},
        {"a plain group is no target", {}, {"set_fill", R"({"doc":"doc1","ids":["B5"],"color":"#00FF00FF"})"},
         "invalidNode: B5 is a group with no vector group above it. Give a vector group, or a shape"},
        {"a material is no target", {}, {"set_fill", R"({"doc":"doc1","ids":["D1"],"color":"#00FF00FF"})"},
         "invalidNode: D1 is a material. Give a vector group, or a shape"},
        {"an unknown id", {}, {"set_fill", R"({"doc":"doc1","ids":["FF"],"color":"#00FF00FF"})"},
         "unknownNode: No node has the id FF. Use get_outline or find_nodes to get ids"},
        {"a colour the decoder refuses", {}, {"set_fill", R"({"doc":"doc1","ids":["B1"],"color":"red"})"},
         "invalidNode: color.color: Expected #RRGGBBAA, constant:name, or an object with space and components"},
    });
}

// The preparing call turns the layer E1 into a gradient and the call under test turns it back. The
// id E1 survives both, and nothing of the gradient, such as its vertices or tiling, is left. The
// opacity goes to "compositing", not into the colour.
TEST(PaintTools, SetFillOnGradientFillKeepsTheLayer)
{
    runCases({
        {"a gradient fill becomes a colour generator in its place",
         {{"set_gradient", R"({"doc":"doc1","ids":["B1"],"stops":[{"offset":0,"color":"#FF0000FF"},{"offset":1,"color":"#0000FFFF"}]})"}},
         {"set_fill", R"({"doc":"doc1","ids":["B1"],"color":"#00FF00FF","opacity":0.25})"},
         R"({"doc":"doc1","dirty":true,"ids":["B1"],"materialIds":["D1"],"materialLayerIds":["E1"]})", "D1",
         R"({"type":"material","id":"D1","name":"Red","layers":[{"type":"colorGenerator","id":"E1","compositing":{"opacity":0.25},"color":"#00FF00FF"}]})"},
    });
}

// The first stroke of a material comes from a preset and goes to index 0, above the fill. Later
// calls find that layer again and change only the members they name. The positions outside, inside
// and center are stored as the masking types Outset, Inset and Stroke.
TEST(PaintTools, SetStroke)
{
    // What a call leaves out comes from the preset: thickness 8 and type Stroke when only a colour
    // is given, the grey 0.7 when only width and position are. On a stroke that exists nothing is
    // filled in again: "inside" turns the type into Inset, and width 3 and the green stay. A width
    // of the wrong type passes the argument check and is refused by the decoder, so the message
    // names the place in the layer, stroke.masking.thickness, and not "width".
    runCases({
        {"a colour alone adds the stroke preset at the top", {}, {"set_stroke", R"({"doc":"doc1","ids":["B1"],"color":"#00FF00FF"})"},
         R"({"doc":"doc1","dirty":true,"ids":["B1"],"materialIds":["D1"],"materialLayerIds":["*"]})", "D1",
         R"({"type":"material","id":"D1","name":"Red","layers":[{"type":"colorGenerator","id":"*","name":"Stroke","masking":{"type":"Stroke","thickness":8},"color":"#00FF00FF","noiseType":"None"},{"type":"colorGenerator","id":"E1","color":"#FF0000FF"}]})"},
        {"outside and 2 points give an Outset stroke of 2", {},
         {"set_stroke", R"({"doc":"doc1","ids":["B1"],"width":2,"position":"outside"})"},
         R"({"doc":"doc1","dirty":true,"ids":["B1"],"materialIds":["D1"],"materialLayerIds":["*"]})", "D1",
         R"({"type":"material","id":"D1","name":"Red","layers":[{"type":"colorGenerator","id":"*","name":"Stroke","masking":{"type":"Outset","thickness":2},"color":{"space":"SRGB","components":[0.7,0.7,0.7,1]},"noiseType":"None"},{"type":"colorGenerator","id":"E1","color":"#FF0000FF"}]})"},
        {"inside on an existing stroke keeps its colour and width",
         {{"set_stroke", R"({"doc":"doc1","ids":["B1"],"color":"#00FF00FF","width":3})"}},
         {"set_stroke", R"({"doc":"doc1","ids":["B1"],"position":"inside"})"},
         R"({"doc":"doc1","dirty":true,"ids":["B1"],"materialIds":["D1"],"materialLayerIds":["*"]})", "D1",
         R"({"type":"material","id":"D1","name":"Red","layers":[{"type":"colorGenerator","id":"*","name":"Stroke","masking":{"type":"Inset","thickness":3},"color":"#00FF00FF","noiseType":"None"},{"type":"colorGenerator","id":"E1","color":"#FF0000FF"}]})"},
        {"none removes the stroke", {{"set_stroke", R"({"doc":"doc1","ids":["B1"],"width":3})"}},
         {"set_stroke", R"({"doc":"doc1","ids":["B1"],"color":"none"})"},
         R"({"doc":"doc1","dirty":true,"ids":["B1"],"materialIds":["D1"],"materialLayerIds":[]})", "D1",
         R"({"type":"material","id":"D1","name":"Red","layers":[{"type":"colorGenerator","id":"E1","color":"#FF0000FF"}]})"},
        {"nothing to paint", {}, {"set_stroke", R"({"doc":"doc1","ids":["B1"]})"},
         "invalidArguments: Give one or more of color, width, position and opacity"},
        {"a width the decoder refuses", {}, {"set_stroke", R"({"doc":"doc1","ids":["B1"],"width":true})"},
         "invalidNode: stroke.masking.thickness: Expected a number, or an equation as a string"},
    });
}

// An effect is a new layer each time and does not look for one of its kind to change. Outer
// effects go to the bottom of the material and inner ones to the top, which decides what they
// cover.
TEST(PaintTools, AddEffect)
{
    // The given members are merged into the effect's preset, down to single members of the offset:
    // {"x":2} on the drop shadow's y of 8 gives x 2 and y 8, and the blur of 16 stays. The second
    // drop shadow with blur 4 comes after the first, which keeps its 16. B2, B3 and B4 are all the
    // users of D2, so no choice about sharing is needed. The material is listed once, but a layer
    // is added for each named group, which makes three layer ids.
    runCases({
        {"a drop shadow goes to the bottom with the given x", {},
         {"add_effect", R"({"doc":"doc1","ids":["B1"],"effect":"dropShadow","offset":{"x":2}})"},
         R"({"doc":"doc1","dirty":true,"ids":["B1"],"materialIds":["D1"],"materialLayerIds":["*"]})", "D1",
         R"({"type":"material","id":"D1","name":"Red","layers":[{"type":"colorGenerator","id":"E1","color":"#FF0000FF"},{"type":"colorGenerator","id":"*","name":"Drop Shadow","compositing":{"opacity":0.5},"masking":{"type":"Outset","offset":{"x":2,"y":8},"blur":16},"noiseType":"None"}]})"},
        {"an inner shadow goes to the top", {}, {"add_effect", R"({"doc":"doc1","ids":["B1"],"effect":"innerShadow","color":"#FF00FFFF"})"},
         R"({"doc":"doc1","dirty":true,"ids":["B1"],"materialIds":["D1"],"materialLayerIds":["*"]})", "D1",
         R"({"type":"material","id":"D1","name":"Red","layers":[{"type":"colorGenerator","id":"*","name":"Inner Shadow","compositing":{"opacity":0.5},"masking":{"type":"Inset","offset":{"y":4},"thickness":1,"blur":2},"color":"#FF00FFFF","noiseType":"None"},{"type":"colorGenerator","id":"E1","color":"#FF0000FF"}]})"},
        {"a second drop shadow goes last", {{"add_effect", R"({"doc":"doc1","ids":["B1"],"effect":"dropShadow"})"}},
         {"add_effect", R"({"doc":"doc1","ids":["B1"],"effect":"dropShadow","blur":4})"},
         R"({"doc":"doc1","dirty":true,"ids":["B1"],"materialIds":["D1"],"materialLayerIds":["*"]})", "D1",
         R"({"type":"material","id":"D1","name":"Red","layers":[{"type":"colorGenerator","id":"E1","color":"#FF0000FF"},{"type":"colorGenerator","id":"*","name":"Drop Shadow","compositing":{"opacity":0.5},"masking":{"type":"Outset","offset":{"y":8},"blur":16},"noiseType":"None"},{"type":"colorGenerator","id":"*","name":"Drop Shadow","compositing":{"opacity":0.5},"masking":{"type":"Outset","offset":{"y":8},"blur":4},"noiseType":"None"}]})"},
        {"two groups of one material add two layers", {},
         {"add_effect", R"({"doc":"doc1","ids":["B2","B3","B4"],"effect":"outerGlow"})"},
         R"({"doc":"doc1","dirty":true,"ids":["B2","B3","B4"],"materialIds":["D2"],"materialLayerIds":["*","*","*"]})"},
        {"an offset member other than x and y", {},
         {"add_effect", R"({"doc":"doc1","ids":["B1"],"effect":"dropShadow","offset":{"z":1}})"},
         "invalidArguments: offset has no member with the name z. Its members: x, y"},
    });
}

// A gradient is stored as vertices, interpolation and topology with a transform of the content, so
// the table checks the numbers worked out for that transform. The other rows check which arguments
// go together: angle, or from with to, for a linear gradient, center for radial and angular ones,
// radius for radial only. A row with angle and from but no to gets the message about the two ways,
// so that check comes before the one for a missing partner.
TEST(PaintTools, SetGradient)
{
    const std::string stops = R"("stops":[{"offset":0,"color":"#FF0000FF"},{"offset":1,"color":"#0000FFFF"}])";
    // The same two stops as the layer stores them. An offset becomes the vertex's x position, and
    // the offset 0 is the default, so the first vertex has no "position" at all.
    const std::string vertices = R"("vertices":[{"color":"#FF0000FF"},{"position":{"x":1},"color":"#0000FFFF"}])";
    // The extra arguments follow the stops, so they have to begin with a comma, or be empty.
    const auto gradient = [&](const std::string& extra) {
        return R"({"doc":"doc1","ids":["B1"],)" + stops + extra + "}";
    };
    // Here the members come before the vertices, so they have to end with a comma.
    const auto fill = [&](const std::string& members) {
        return R"({"type":"material","id":"D1","name":"Red","layers":[{"type":"gradientGenerator","id":"E1",)" + members +
               vertices + "}]}";
    };
    // One answer serves all rows that paint the fill of B1, because the gradient replaces the
    // content of the layer E1 and adds no layer.
    const std::string answer = R"({"doc":"doc1","dirty":true,"ids":["B1"],"materialIds":["D1"],"materialLayerIds":["E1"]})";
    // The transforms start from a gradient along x over the unit square. From (0,0) to (1,1) the
    // length is the root of 2, so the x scale is 1.4142, the angle is 45, and x moves by (1 -
    // 1.4142) / 2 = -0.2071 to stay centred. The default radius is 0.5, so the radius 0.25 gives
    // the scale 0.5 and a move of 0.5 - 0.25 = 0.25. The centre (0.25, 0.75) moves by its distance
    // from the middle, (-0.25, 0.25). Parts that equal the default are left out, as with angle 0.
    runCases({
        {"stops alone: top to bottom, linear", {}, {"set_gradient", gradient("")}, answer, "D1",
         fill(R"("interpolation":"Linear","tiling":{"x":"ClampToEdge","y":"ClampToEdge"},"contentTransform":{"centerRotate":{"angle":90}},)")},
        {"angle 0 is the default transform", {}, {"set_gradient", gradient(R"(,"angle":0,"interpolation":"Cosine")")}, answer, "D1",
         fill(R"("interpolation":"Cosine","tiling":{"x":"ClampToEdge","y":"ClampToEdge"},)")},
        {"from the top left to the bottom right", {},
         {"set_gradient", gradient(R"(,"from":{"x":0,"y":0},"to":{"x":1,"y":1})")}, answer, "D1",
         fill(R"("interpolation":"Linear","tiling":{"x":"ClampToEdge","y":"ClampToEdge"},"contentTransform":{"scale":{"x":1.4142135623730951},"translate":{"x":-0.20710678118654757},"centerRotate":{"angle":45}},)")},
        {"a radial gradient of radius 0.25", {}, {"set_gradient", gradient(R"(,"type":"radial","radius":0.25)")}, answer, "D1",
         fill(R"("interpolation":"Linear","topology":"Radial","tiling":{"x":"ClampToEdge","y":"ClampToEdge"},"contentTransform":{"scale":{"x":0.5,"y":0.5},"translate":{"x":0.25,"y":0.25}},)")},
        {"an angular gradient has the default radius", {},
         {"set_gradient", gradient(R"(,"type":"angular","center":{"x":0.25,"y":0.75})")}, answer, "D1",
         fill(R"("interpolation":"Linear","topology":"Angular","tiling":{"x":"ClampToEdge","y":"ClampToEdge"},"contentTransform":{"translate":{"x":-0.25,"y":0.25}},)")},
        {"a stroke gradient keeps the stroke's masking",
         {{"set_stroke", R"({"doc":"doc1","ids":["B1"],"width":3})"}},
         {"set_gradient", gradient(R"(,"target":"stroke","type":"contour")")},
         R"({"doc":"doc1","dirty":true,"ids":["B1"],"materialIds":["D1"],"materialLayerIds":["*"]})"},
        {"from without to", {}, {"set_gradient", gradient(R"(,"from":{"x":0,"y":0})")},
         "invalidArguments: from and to go together"},
        {"angle with from", {}, {"set_gradient", gradient(R"(,"angle":0,"from":{"x":0,"y":0})")},
         "invalidArguments: Give angle, or from and to, not the two"},
        {"the same point twice", {}, {"set_gradient", gradient(R"(,"from":{"x":0,"y":0},"to":{"x":0,"y":0})")},
         "invalidArguments: from and to are the same point"},
        {"a point with a third member", {}, {"set_gradient", gradient(R"(,"from":{"x":0,"y":0,"z":0},"to":{"x":1,"y":0})")},
         "invalidArguments: from must be { x, y } with numbers"},
        {"a centre on a linear gradient", {}, {"set_gradient", gradient(R"(,"center":{"x":0,"y":0})")},
         "invalidArguments: center is not for a linear gradient"},
        {"a radius on an angular gradient", {}, {"set_gradient", gradient(R"(,"type":"angular","radius":0.5)")},
         "invalidArguments: radius is for a radial gradient only"},
        {"an angle on a radial gradient", {}, {"set_gradient", gradient(R"(,"type":"radial","angle":5)")},
         "invalidArguments: angle is for a linear gradient only"},
        {"a radius of 0", {}, {"set_gradient", gradient(R"(,"type":"radial","radius":0)")},
         "invalidArguments: radius must be more than 0"},
        {"a centre on a contour gradient", {}, {"set_gradient", gradient(R"(,"type":"contour","center":{"x":0,"y":0})")},
         "invalidArguments: center is not for a contour gradient"},
        {"a stop beyond 1", {},
         {"set_gradient", R"({"doc":"doc1","ids":["B1"],"stops":[{"offset":0,"color":"#FF0000FF"},{"offset":1.5,"color":"#0000FFFF"}]})"},
         "invalidArguments: stops[1] must have offset (0 to 1) and color, and no other member"},
        {"a stop with a third member", {},
         {"set_gradient", R"({"doc":"doc1","ids":["B1"],"stops":[{"offset":0,"color":"#FF0000FF","position":0},{"offset":1,"color":"#0000FFFF"}]})"},
         "invalidArguments: stops[0] must have offset (0 to 1) and color, and no other member"},
        {"one stop", {}, {"set_gradient", R"({"doc":"doc1","ids":["B1"],"stops":[{"offset":0,"color":"#FF0000FF"}]})"},
         "invalidArguments: stops needs two stops or more"},
        {"a stroke target without stroke", {}, {"set_gradient", gradient(R"(,"target":"stroke")")},
         "invalidNode: The material D1 has no stroke. Call set_stroke first, then set_gradient with target stroke"},
        {"a stop colour the decoder refuses", {},
         {"set_gradient", R"({"doc":"doc1","ids":["B1"],"stops":[{"offset":0,"color":"red"},{"offset":1,"color":"#0000FFFF"}]})"},
         "invalidNode: stops.vertices[0].color: Expected #RRGGBBAA, constant:name, or an object with space and components"},
    });
}

// A single call may wrap a shape, copy a material and add layers, and all of it has to be one undo
// step. The first call does several of these at once: it wraps C5 and detaches B2 and B3 from D2.
TEST(PaintTools, OneUndoTakesBackTheWholeCall)
{
    TarvoTest::PaintStore store;
    store.add(TarvoTest::paintBoard);
    // The outline covers all sections, so a material left behind by an undo would show as well as
    // a group.
    const std::string before = store.call("get_outline", R"({"doc":"doc1","section":"all","depth":4})");
    // Each text is an array of the tool's name and its arguments. The calls share one store, so
    // each one starts from what the undo before it left.
    for (const char* call : {R"(["set_fill",{"doc":"doc1","ids":["C5","B2","B3"],"color":"#00FF00FF","shared":"detach"}])",
                             R"(["set_stroke",{"doc":"doc1","ids":["C5"],"width":2}])",
                             R"(["add_effect",{"doc":"doc1","ids":["C6"],"effect":"outerGlow"}])",
                             R"(["set_gradient",{"doc":"doc1","ids":["C7"],"stops":[{"offset":0,"color":"#FF0000FF"},{"offset":1,"color":"#0000FFFF"}]}])"}) {
        const auto parsed = TarvoCLI::JSON::JSONValue::fromText(call);
        // A reference into parsed, which has to live as long as pair is used.
        const auto& pair = *parsed->arrayValue();
        SCOPED_TRACE(*pair[0].stringValue());
        const std::string answer = store.call(*pair[0].stringValue(), pair[1].text(false));
        // The text {"doc":"doc1", is 14 characters long, so "dirty" begins at index 14. A
        // failure's text does not have it there, so this also shows that the call succeeded.
        EXPECT_EQ(answer.find("\"dirty\":true"), 14U) << answer;
        // Without this check a call that did nothing would pass the comparison after the undo.
        EXPECT_NE(store.call("get_outline", R"({"doc":"doc1","section":"all","depth":4})"), before);
        // The undo brings the document back to its unchanged state, so dirty is false again. The
        // path is null because the document was added without one.
        EXPECT_EQ(store.call("undo_last_change", R"({"doc":"doc1"})"), R"({"doc":"doc1","path":null,"dirty":false})");
        EXPECT_EQ(store.call("get_outline", R"({"doc":"doc1","section":"all","depth":4})"), before);
    }
}

// The ids are handled in order, so the call has already done part of its work when it fails. C5
// comes first for that reason: with B2 first, the call could fail before there was anything to
// take back.
TEST(PaintTools, AFailedCallChangesNothing)
{
    TarvoTest::PaintStore store;
    store.add(TarvoTest::paintBoard);
    const std::string before = store.call("get_outline", R"({"doc":"doc1","section":"all","depth":4})");
    // The wrap of C5 happens before the shared material of B2 refuses the call.
    EXPECT_EQ(store.call("set_fill", R"({"doc":"doc1","ids":["C5","B2"],"color":"#00FF00FF"})").rfind("sharedMaterial", 0), 0U);
    // The group made around C5 and its material must not be in the session's document.
    EXPECT_EQ(store.call("get_outline", R"({"doc":"doc1","section":"all","depth":4})"), before);
    // A failed call must not leave an empty undo step either. Searching backwards from position 0
    // can match only at the start, so a result of 0 means that the text begins with this code.
    EXPECT_EQ(store.call("undo_last_change", R"({"doc":"doc1"})").rfind("nothingToUndo", 0), 0U);
}

} // namespace
