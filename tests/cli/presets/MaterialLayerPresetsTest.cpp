/*
 * Pins the ready-made material layers to their exact document text. Each maker returns a layer
 * together with the place where it belongs in the stack, and the layer is encoded with the shared
 * type table and compared as one string. Because members at their default are left out of that
 * text, a changed default in the model shows up here just as a changed preset does. A last test
 * makes the same preset twice to show that the two results share no identity.
 */
#include "TarvoCLI/presets/MaterialLayerPresets.hpp"

#include "TarvoCLI/json/DocumentEncoder.hpp"
#include "TarvoCLI/json/NodeIndex.hpp"
#include "TarvoCLI/json/TypeTable.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCLI::Presets;

// The layer as document JSON without defaults and without its id.
std::string presetJSON(const PresetLayer& preset)
{
    // The encoder works from the shared type table, so the member names and their order in the
    // expected strings come from there and not from this test.
    auto encoder = TarvoCLI::JSON::DocumentEncoder::init(TarvoCLI::JSON::TypeTable::shared());
    TarvoCLI::JSON::JSONValue json = encoder->encode(*preset.layer, {});
    // Setting no value removes the member. The id differs with each layer made, so with it no
    // fixed text could match.
    json.objectValue()->setValue(std::nullopt, "id");
    return json.text(false);
}

TEST(MaterialLayerPresets, ExactValuesAndPlacements)
{
    struct Case {
        const char* name;
        // The maker is stored as a function pointer and called inside the loop, so a failure in it
        // is reported under the name of its case.
        PresetLayer (*make)();
        // The placement is returned beside the layer and is not part of its JSON, which is why it
        // has a check of its own.
        LayerPlacement placement;
        const char* json;
    };
    // What is missing from a text is at its default: the drop shadow names no colour, and its
    // offset gives y alone. Colours appear in two forms. One whose channels are all whole bytes is
    // written as hexadecimal, like white; otherwise the components are listed, as for the stroke,
    // where 0.7 * 255 = 178.5.
    const Case cases[] = {
        {"stroke", MaterialLayerPresets::stroke, LayerPlacement::top,
         R"({"type":"colorGenerator","name":"Stroke","masking":{"type":"Stroke","thickness":8},"color":{"space":"SRGB","components":[0.7,0.7,0.7,1]},"noiseType":"None"})"},
        {"dropShadow", MaterialLayerPresets::dropShadow, LayerPlacement::bottom,
         R"({"type":"colorGenerator","name":"Drop Shadow","compositing":{"opacity":0.5},"masking":{"type":"Outset","offset":{"y":8},"blur":16},"noiseType":"None"})"},
        {"outerGlow", MaterialLayerPresets::outerGlow, LayerPlacement::bottom,
         R"({"type":"colorGenerator","name":"Outer Glow","compositing":{"opacity":0.5},"masking":{"type":"Outset","blur":16},"color":"#FFFFFFFF","noiseType":"None"})"},
        {"innerHighlight", MaterialLayerPresets::innerHighlight, LayerPlacement::top,
         R"({"type":"colorGenerator","name":"Inner Highlight","compositing":{"opacity":0.25},"masking":{"type":"Inset","offset":{"y":1}},"color":"#FFFFFFFF","noiseType":"None"})"},
        {"innerShadow", MaterialLayerPresets::innerShadow, LayerPlacement::top,
         R"({"type":"colorGenerator","name":"Inner Shadow","compositing":{"opacity":0.5},"masking":{"type":"Inset","offset":{"y":4},"thickness":1,"blur":2},"noiseType":"None"})"},
        {"radialGradient", MaterialLayerPresets::radialGradient, LayerPlacement::top,
         // Grey 0.6 and 0.2 are whole bytes (153 and 51), so they read as hexadecimal.
         R"({"type":"gradientGenerator","name":"Radial Gradient","transformWithLayer":true,"interpolation":"Linear","topology":"Radial","legacy":true,"tiling":{"x":"ClampToEdge","y":"ClampToEdge"},"vertices":[{"color":"#999999FF","radius":0.4,"exponent":2,"blobbiness":0.5},{"position":{"x":1,"y":1},"color":"#333333FF","radius":0.4,"exponent":2,"blobbiness":0.5}]})"},
        {"blobGradient", MaterialLayerPresets::blobGradient, LayerPlacement::top,
         R"({"type":"gradientGenerator","name":"Blob Gradient","transformWithLayer":true,"interpolation":"Blobs","topology":"Cellular","legacy":true,"tiling":{"x":"ClampToEdge","y":"ClampToEdge"},"vertices":[{"position":{"x":0.3,"y":0.35},"color":{"space":"SRGB","components":[0.25,0.5,1,1]},"radius":0.3,"exponent":2,"blobbiness":0.5},{"position":{"x":0.7,"y":0.35},"color":{"space":"SRGB","components":[0.95,0.35,0.65,1]},"radius":0.3,"exponent":2,"blobbiness":0.5},{"position":{"x":0.5,"y":0.7},"color":{"space":"SRGB","components":[1,0.65,0.2,1]},"radius":0.3,"exponent":2,"blobbiness":0.5}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PresetLayer preset = c.make();
        EXPECT_EQ(preset.placement, c.placement);
        EXPECT_EQ(presetJSON(preset), c.json);
    }
}

TEST(MaterialLayerPresets, GaussianGradientHasTheFourSharedColours)
{
    // The first three colours are those of the blob gradient, in the same order, and a fourth is
    // added; the radius is 0.4 here and 0.3 there. The fourth colour is listed by components
    // although its 0.2 is the whole byte 51, because 0.85 * 255 = 216.75 is not, and one such
    // channel decides for the whole colour.
    const std::string json = presetJSON(MaterialLayerPresets::gaussianGradient());
    EXPECT_EQ(json,
              R"({"type":"gradientGenerator","name":"Gaussian Gradient","transformWithLayer":true,"interpolation":"Gaussian","topology":"Cellular","legacy":true,"tiling":{"x":"ClampToEdge","y":"ClampToEdge"},"vertices":[{"position":{"x":0.15,"y":0.2},"color":{"space":"SRGB","components":[0.25,0.5,1,1]},"radius":0.4,"exponent":2,"blobbiness":0.5},{"position":{"x":0.85,"y":0.25},"color":{"space":"SRGB","components":[0.95,0.35,0.65,1]},"radius":0.4,"exponent":2,"blobbiness":0.5},{"position":{"x":0.25,"y":0.85},"color":{"space":"SRGB","components":[1,0.65,0.2,1]},"radius":0.4,"exponent":2,"blobbiness":0.5},{"position":{"x":0.8,"y":0.75},"color":{"space":"SRGB","components":[0.2,0.85,0.75,1]},"radius":0.4,"exponent":2,"blobbiness":0.5}]})");
}

TEST(MaterialLayerPresets, EachCallMakesANewLayer)
{
    // Both results are kept alive together, so the second layer cannot be given the memory of the
    // first.
    const PresetLayer first = MaterialLayerPresets::stroke();
    const PresetLayer second = MaterialLayerPresets::stroke();
    EXPECT_NE(first.layer, second.layer);
    EXPECT_NE(TarvoCLI::JSON::keyText(first.layer.get()), TarvoCLI::JSON::keyText(second.layer.get()));
    // Two keys also differ when one of them is empty, so the check above needs this one beside it.
    EXPECT_FALSE(TarvoCLI::JSON::keyText(first.layer.get()).empty());
    // With the ids taken out, the two layers have to read the same.
    EXPECT_EQ(presetJSON(first), presetJSON(second));
}

} // namespace
