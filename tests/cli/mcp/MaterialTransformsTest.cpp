// Material-layer transforms moved to the place the core reads them from,
// and the strict form's refusals.

#include "TarvoCLI/mcp/MaterialTransforms.hpp"

#include "TarvoCLI/json/DocumentDecoder.hpp"
#include "TarvoCLI/json/DocumentEncoder.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TarvoCLI;
using namespace TarvoCLI::MCP;

// Each test decodes a layer from JSON, normalises it and looks at where its transforms ended up.
// The layer is changed in place, so the order of calls on one object matters within a test.
class MaterialTransforms : public ::testing::Test {
protected:
    std::shared_ptr<TarvoCoreObject> layer(std::string_view json) {
        auto value = JSON::JSONValue::fromText(json);
        EXPECT_TRUE(value.has_value()) << json;
        // The name given here is the general type for material layers; the "type" member in the
        // JSON says which kind is made.
        return decoder->decode(*value, "TarvoCoreDataMaterialLayer");
    }
    // The layer's members that say where its transforms are.
    std::string placement(TarvoCoreObject& object) {
        // The encoder leaves out members that have their default value, so a member missing from
        // the JSON is shown as "default". Each member is followed by a space, the last one too,
        // which is why the expected texts end with one.
        const JSON::JSONValue json = encoder->encode(object, {});
        std::string text;
        for (const char* member : {"transform", "contentTransform"}) {
            const JSON::JSONValue* value = json.objectValue()->value(member);
            text += std::string(member) + "=" + (value != nullptr ? value->text(false) : "default") + " ";
        }
        return text;
    }
    // Gives the message of the refusal, or an empty text if the layer was accepted. It also moves
    // the transforms of an accepted layer, so a test calls it for its effect as well as for its
    // result.
    std::string refusal(TarvoCoreObject& object, TransformCheck form) {
        try {
            normaliseMaterialLayerTransforms(object, *encoder, form);
        } catch (const ToolError& error) {
            EXPECT_EQ(error.code(), ToolError::Code::invalidNode);
            return error.message();
        }
        return "";
    }

    std::shared_ptr<JSON::DocumentDecoder> decoder = JSON::DocumentDecoder::init(JSON::TypeTable::shared(), {});
    std::shared_ptr<JSON::DocumentEncoder> encoder = JSON::DocumentEncoder::init(JSON::TypeTable::shared());
};

TEST_F(MaterialTransforms, MovesEachTransformToWhereItsGeneratorReadsIt) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // A gradientGenerator reads contentTransform and an imageGenerator reads transform. The first
    // two cases have the value in the other member and it must move, leaving a default behind. The
    // last two have it in the right place and must stay as they are.
    const Case cases[] = {
        {R"({"type":"gradientGenerator","name":"g","transform":{"translate":{"x":5}}})",
         R"(transform=default contentTransform={"translate":{"x":5}} )"},
        {R"({"type":"imageGenerator","name":"i","contentTransform":{"translate":{"y":3}}})",
         R"(transform={"translate":{"y":3}} contentTransform=default )"},
        {R"({"type":"gradientGenerator","name":"g","contentTransform":{"translate":{"x":5}}})",
         R"(transform=default contentTransform={"translate":{"x":5}} )"},
        {R"({"type":"imageGenerator","name":"i","transform":{"translate":{"y":3}}})",
         R"(transform={"translate":{"y":3}} contentTransform=default )"},
    };
    for (const Case& c : cases) {
        const auto object = layer(c.json);
        // Even the strict form accepts these layers, because only one transform is given and
        // moving it loses nothing.
        EXPECT_EQ(refusal(*object, TransformCheck::strict), "") << c.json;
        EXPECT_EQ(placement(*object), c.expected) << c.json;
    }
}

TEST_F(MaterialTransforms, BothTransformsAreRefusedOnlyWhenStrict) {
    const auto gradient = layer(R"({"type":"gradientGenerator","name":"Sky","transform":{"translate":{"x":1}},
                                    "contentTransform":{"translate":{"x":2}}})");
    EXPECT_EQ(refusal(*gradient, TransformCheck::strict),
              "The material layer Sky has both a transform and a contentTransform. Tarvo moves a gradientGenerator with "
              "contentTransform only, so give contentTransform alone and leave transform out");
    // The strict refusal comes first and the lenient form runs on the same object. Comparing with
    // the text taken in between shows that the lenient form keeps both transforms and does not
    // choose one.
    const std::string before = placement(*gradient);
    EXPECT_EQ(refusal(*gradient, TransformCheck::lenient), "");
    EXPECT_EQ(placement(*gradient), before);

    // For an image the advice is turned round: transform is the one to keep. The message also has
    // to say "an imageGenerator" where the gradient has "a".
    const auto image = layer(R"({"type":"imageGenerator","name":"Photo","transform":{"translate":{"x":1}},
                                 "contentTransform":{"translate":{"x":2}}})");
    EXPECT_EQ(refusal(*image, TransformCheck::strict),
              "The material layer Photo has both a transform and a contentTransform. Tarvo moves an imageGenerator with "
              "transform only, so give transform alone and leave contentTransform out");

    // A colorGenerator reads neither member, so there is no place to move the transform to. The
    // strict form refuses it, and the lenient form leaves it where it was given.
    const auto colour = layer(R"({"type":"colorGenerator","name":"Fill","transform":{"translate":{"x":1}}})");
    EXPECT_EQ(refusal(*colour, TransformCheck::strict),
              "The material layer Fill is a colorGenerator, which has no transform in Tarvo. Leave transform out");
    EXPECT_EQ(refusal(*colour, TransformCheck::lenient), "");
    EXPECT_EQ(placement(*colour), R"(transform={"translate":{"x":1}} contentTransform=default )");
}

TEST_F(MaterialTransforms, AMaterialStopsAtItsFirstRefusal) {
    // Layer a can be put right by a move, b must be refused, and c comes after the refusal. The
    // message must therefore name b, which shows that the layers are checked in order and that a
    // alone raises no error.
    auto value = JSON::JSONValue::fromText(R"({"name":"M","layers":[
        {"type":"gradientGenerator","name":"a","transform":{"translate":{"x":1}}},
        {"type":"colorGenerator","name":"b","transform":{"translate":{"x":1}}},
        {"type":"blurFilter","name":"c","transform":{"translate":{"x":1}}}]})");
    const auto material = decoder->decode(*value, "TarvoCoreDataMaterial");
    try {
        normaliseTransforms(*material, *encoder);
        // Reached only if nothing was thrown; without it the test would pass when the material is
        // accepted.
        FAIL();
    } catch (const ToolError& error) {
        EXPECT_EQ(error.message(), "The material layer b is a colorGenerator, which has no transform in Tarvo. Leave transform out");
    }

    // A document checks its materials leniently: the gradient's transform moves, the rest stays.
    auto documentJSON = JSON::JSONValue::fromText(R"({"materials":[{"name":"M","layers":[
        {"type":"gradientGenerator","name":"a","transform":{"translate":{"x":1}}},
        {"type":"colorGenerator","name":"b","transform":{"translate":{"x":1}}}]}]})");
    const auto document = decoder->decodeDocument(*documentJSON);
    normaliseTransforms(*document, *encoder);
    // The value needs a name of its own because list is a reference into it. Calling std::get on
    // the temporary result would leave that reference without an object. The same holds for layers
    // below.
    const TarvoCoreValue materials = document->valueForKey("materials");
    const auto& list = std::get<TarvoCoreArray<TarvoCoreObject>>(materials);
    const TarvoCoreValue layers = list.at(0)->valueForKey("layers");
    const auto& layerList = std::get<TarvoCoreArray<TarvoCoreObject>>(layers);
    // Stops the test before the two elements are read by index if a layer was lost.
    ASSERT_EQ(layerList.size(), 2u);
    EXPECT_EQ(placement(*layerList[0]), R"(transform=default contentTransform={"translate":{"x":1}} )");
    // The same kind of layer that made the material above fail keeps its transform here, and the
    // call on the document does not throw.
    EXPECT_EQ(placement(*layerList[1]), R"(transform={"translate":{"x":1}} contentTransform=default )");
}

} // namespace
