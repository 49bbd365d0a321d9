/*
 * Checks how a material's layers are told apart and changed: which one counts as the fill or the
 * stroke, where a new fill goes, what a new content leaves alone, and how stroke arguments become
 * a merge patch. Layers are listed from the top, so index 0 is the topmost. Most tests build a
 * MaterialEdit from a few layer texts, call the functions on its edit, and read the result from
 * the return value or through the edit's encoder. The stroke arguments need no document and are
 * parsed straight from JSON.
 */
#include "TarvoCLI/mcp/PaintLayers.hpp"

#include "TarvoCLI/mcp/WriteTransaction.hpp"

#include <gtest/gtest.h>

#include <string>

#include "PaintFixture.hpp"
#include "ToolFailure.hpp"

namespace {

using namespace TarvoCLI::MCP;

// A document of one material D1 with the given layers, as an edit.
struct MaterialEdit {
    // The layers are the inside of a JSON array, joined with commas, and may be empty. The edit is
    // made on a copy of the session's document, so the session keeps its own.
    explicit MaterialEdit(const std::string& layers)
    {
        store.add(R"({"size":{"width":10,"height":10},"materials":[{"id":"D1","name":"M","layers":[)" + layers + "]}]}");
        copy = store.store.documentSessions().front()->document()->copy();
        edit = paintEdit(copy);
    }
    TarvoTest::PaintStore store;
    std::shared_ptr<TarvoCoreDataDocument> copy;
    std::shared_ptr<DocumentEdit> edit;
};

// Layer texts to be joined in any order. Their ids differ, so a result such as "E5" tells which
// layer was picked.
constexpr const char* fill = R"({"type":"colorGenerator","id":"E1"})";
constexpr const char* hiddenFill = R"({"type":"colorGenerator","id":"E2","hidden":true})";
constexpr const char* imageFill = R"({"type":"imageGenerator","id":"E3"})";
constexpr const char* gradientFill = R"({"type":"gradientGenerator","id":"E4"})";
// An outside stroke has a thickness and neither blur nor offset. The shadow and the glow below
// have the same "Outset" masking and differ from it by blur or offset alone.
constexpr const char* plainStroke = R"({"type":"colorGenerator","id":"E5","masking":{"type":"Outset","thickness":2}})";
constexpr const char* shadow = R"({"type":"colorGenerator","id":"E6","masking":{"type":"Outset","blur":16}})";
constexpr const char* glow = R"({"type":"colorGenerator","id":"E7","masking":{"type":"Outset","offset":{"y":1}}})";
// The equation comes to 0, yet the layer is no stroke: a blur given as an equation counts as a
// blur, whatever its result.
constexpr const char* equationBlur = R"({"type":"colorGenerator","id":"E8","masking":{"type":"Stroke","blur":"0 * 1"}})";
constexpr const char* centred = R"({"type":"gradientGenerator","id":"E9","masking":{"type":"Stroke"}})";

// The search passes over hidden layers and image generators for the fill, and over layers with
// blur or offset for the stroke. One material may have a fill, a stroke, both or neither, and
// neither gives nullopt.
TEST(PaintLayers, FindsTheFillAndTheStrokeByRule)
{
    struct Case {
        const char* name;
        std::string layers;
        std::optional<std::string> fillLayer;
        std::optional<std::string> strokeLayer;
    };
    const Case cases[] = {
        {"a colour fill", fill, "E1", std::nullopt},
        {"a hidden fill is passed over", std::string(hiddenFill) + "," + fill, "E1", std::nullopt},
        {"an image generator is never the fill", imageFill, std::nullopt, std::nullopt},
        {"a gradient fill", std::string(imageFill) + "," + gradientFill, "E4", std::nullopt},
        {"a plain outside stroke", std::string(shadow) + "," + plainStroke, std::nullopt, "E5"},
        {"blurs, offsets and equations are no stroke", std::string(shadow) + "," + glow + "," + equationBlur + "," + centred,
         std::nullopt, "E9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaterialEdit material(c.layers);
        EXPECT_EQ(findPaintLayer(*material.edit, LayerKind::fill, "D1"), c.fillLayer);
        EXPECT_EQ(findPaintLayer(*material.edit, LayerKind::stroke, "D1"), c.strokeLayer);
    }
}

// The index is just above the run of outer effects at the bottom. Stroke then shadow gives 1,
// between the two. Shadow then glow are both outer effects, which gives 0. Shadow then fill has no
// effect at the bottom, so the index is 2, the end.
TEST(PaintLayers, ANewFillGoesAboveTheOuterEffects)
{
    struct Case {
        const char* name;
        std::string layers;
        std::int64_t index;
    };
    const Case cases[] = {
        {"an empty material", "", 0},
        {"a stroke above a drop shadow", std::string(plainStroke) + "," + shadow, 1},
        {"a drop shadow and a glow", std::string(shadow) + "," + glow, 0},
        {"a fill at the bottom", std::string(shadow) + "," + fill, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaterialEdit material(c.layers);
        EXPECT_EQ(fillInsertIndex(*material.edit, "D1"), c.index);
    }
}

// A change from gradient to colour takes place inside the layer E1. Its id, name, masking and
// opacity stay, while "interpolation", which belongs to the gradient, goes away.
TEST(PaintLayers, ReplacingTheContentKeepsTheLayer)
{
    MaterialEdit material(R"({"type":"gradientGenerator","id":"E1","name":"Paint","masking":{"type":"Inset","thickness":3},"compositing":{"opacity":0.5},"interpolation":"Cosine"})");
    PaintResult result;
    // The second member of the paint is the opacity. It is empty here, and the layer's 0.5 stays.
    applyFill(*material.edit, "E1", {TarvoCLI::JSON::JSONValue("#00FF00FF"), std::nullopt}, "D1", result);
    EXPECT_EQ(result.materialLayerIds, std::vector<std::string>{"E1"});
    const auto json = material.edit->encoder().encode(*material.edit->index().find("E1")->object, {});
    EXPECT_EQ(json.text(false),
              R"({"type":"colorGenerator","id":"E1","name":"Paint","compositing":{"opacity":0.5},"masking":{"type":"Inset","thickness":3},"color":"#00FF00FF"})");
}

TEST(PaintLayers, StrokeArguments)
{
    using TarvoCLI::JSON::JSONObject;
    // Gives the text of the failure that parsing these arguments raises. The label is put before
    // the member's name in the message, so "stroke" gives "stroke.position" and an empty label
    // gives plain "position".
    const auto parsed = [](const std::string& text, const std::string& label) {
        return TarvoTest::toolFailure([&] {
            static_cast<void>(parseStrokePaint(*TarvoCLI::JSON::JSONValue::fromText(text)->objectValue(), label));
        });
    };
    EXPECT_EQ(parsed(R"({"position":"middle"})", ""),
              "invalidArguments: position cannot be middle. Allowed values: outside, inside, center");
    EXPECT_EQ(parsed(R"({"position":3})", "stroke"),
              "invalidArguments: stroke.position cannot be that value. Allowed values: outside, inside, center");
    // A member that is not known does not count as something to paint, so this fails just as an
    // empty object does.
    EXPECT_EQ(parsed(R"({"size":3})", ""), "invalidArguments: Give one or more of color, width, position and opacity");
    EXPECT_EQ(parsed(R"({})", "stroke"), "invalidArguments: Give one or more of color, width, position and opacity");
    // The width is an equation and goes into the patch as the same string, without being worked
    // out. The position "center" becomes the masking type "Stroke", and members that were not
    // given are left out of the patch.
    const StrokePaint stroke = parseStrokePaint(*TarvoCLI::JSON::JSONValue::fromText(R"({"opacity":0.5,"position":"center","width":"w * 2"})")->objectValue(), "");
    EXPECT_EQ(TarvoCLI::JSON::JSONValue(strokePatch(stroke)).text(false),
              R"({"masking":{"thickness":"w * 2","type":"Stroke"},"compositing":{"opacity":0.5}})");
}

} // namespace
