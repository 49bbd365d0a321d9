// The document decoder over the shipped type table: labels and their keys,
// variant and flattened-content members, unknown members, ids and types,
// text members, whole documents and the nesting bound.

#include "TarvoCLI/json/DocumentDecoder.hpp"

#include "TarvoCLI/json/NodeIndex.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreObject.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include "DecodingTestSupport.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace TarvoCLI::JSON;
using DecodingTestSupport::parse;
using DecodingTestSupport::objectAt;
using DecodingTestSupport::keyAt;

// Runs decode for its failure alone: the decoded object is dropped, and nullopt means that
// decoding succeeded. Exceptions of other types are not caught here and fail the calling test.
std::optional<DecodeError> decodeError(DocumentDecoder& decoder, std::string_view json, std::string_view className) {
    try {
        (void)decoder.decode(parse(json), className);
    } catch (const DecodeError& error) {
        return error;
    }
    return std::nullopt;
}

// The JSON node is flat, but the objects are not: the layer holds a wrapper under "content", and
// the wrapper holds the text shape under "object". The type picks the class of that inner object,
// while the name lands on the layer itself.
TEST(DocumentDecoder, DecodesAFlattenedLayerWithItsContent) {
    auto decoder = DocumentDecoder::init(TypeTable::shared(), {});
    const auto layer = decoder->decode(parse(R"({"type":"textShape","id":"t","name":"Title","verticalAlignment":"Middle"})"),
                                       "TarvoCoreDataPageLayer");
    ASSERT_TRUE(layer);
    EXPECT_EQ(std::get<std::string>(layer->valueForKey("name")), "Title");
    const auto wrapper = objectAt(*layer, "content");
    ASSERT_TRUE(wrapper);
    const auto content = objectAt(*wrapper, "object");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->className(), "TarvoCoreDataPageTextShape");
    // Maps the label in the JSON to the text of the key that the decoded layer holds, which lets a
    // caller find the node afterwards.
    const auto ids = decoder->assignedIDs();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids.at("t"), keyText(layer.get()));
    EXPECT_FALSE(ids.at("t").empty());
}

// A label connects nodes within one decode: the filter's input says "base" and ends up holding the
// key of the first layer, not the word from the JSON.
TEST(DocumentDecoder, AReferenceToALabelGetsTheNewKey) {
    auto decoder = DocumentDecoder::init(TypeTable::shared(), {});
    const auto material = decoder->decode(parse(R"({"name":"M","layers":[
        {"type":"colorGenerator","id":"base"},
        {"type":"colorAdjustFilter","id":"adjust","input":"base"}]})"),
                                          "TarvoCoreDataMaterial");
    const TarvoCoreValue layers = material->valueForKey("layers");
    const auto& list = std::get<TarvoCoreArray<TarvoCoreObject>>(layers);
    ASSERT_EQ(list.size(), 2u);
    // The input belongs to the filter object, two steps below the layer. The wrapper is
    // dereferenced at once, so the layer must have one.
    const auto content = objectAt(*objectAt(*list[1], "content"), "object");
    const auto input = keyAt(*content, "input");
    ASSERT_TRUE(input);
    EXPECT_EQ(input->string(), keyText(list[0].get()));
    EXPECT_EQ(decoder->assignedIDs().at("base"), keyText(list[0].get()));
    EXPECT_EQ(decoder->assignedIDs().at("adjust"), keyText(list[1].get()));
}

TEST(DocumentDecoder, KeepsIDsTakesTheExistingKey) {
    const auto existing = TarvoCoreDataKey::keyWithHashString("1F");
    ASSERT_TRUE(existing);
    // The key source answers an id with a key, or with null when it has none. It captures existing
    // by reference, and so do copies of these options, so existing must outlive every decode that
    // uses them.
    const DecodeOptions keeping{.keySource = [&](std::string_view id) { return id == "1F" ? existing : nullptr; },
                                .keepsIDs = true};
    auto decoder = DocumentDecoder::init(TypeTable::shared(), keeping);
    const auto layer = decoder->decode(parse(R"({"type":"group","id":"1F"})"), "TarvoCoreDataPageLayer");
    EXPECT_EQ(keyText(layer.get()), "1F");

    // The key source stays in place and keepsIDs alone changes. The same JSON then gets another
    // key, so it is the flag that decides whether a known id is kept.
    DecodeOptions fresh = keeping;
    fresh.keepsIDs = false;
    decoder->setOptions(fresh);
    const auto other = decoder->decode(parse(R"({"type":"group","id":"1F"})"), "TarvoCoreDataPageLayer");
    EXPECT_NE(keyText(other.get()), "1F");
}

TEST(DocumentDecoder, RefusalsCarryPathMessageAndAllowedValues) {
    // The types a page layer can hold, in the order in which the error lists them. Whole vectors
    // are compared below, so a type added or moved in the shipped table means an edit here.
    const std::vector<std::string> contentKinds{
        "group", "maskGroup", "vectorGroup", "lineGuide", "rectangleGuide", "gridGuide", "tarvoInclude", "imageInclude",
        "pointLight", "distantLight", "irradianceLight", "rectangleShape", "superellipseShape", "polygonShape", "starShape",
        "textShape", "pathShape"};
    struct Case {
        const char* json;
        const char* className;
        const char* path;
        const char* message;
        // True for the rows with a missing or unknown type, which must offer contentKinds. False
        // means that the list is not compared, not that it is empty: the nameTransform row does
        // have allowed values.
        bool contentAllowed;
    };
    // Paths lead from the root to the value at fault, as in layers[0].type. Duplicate ids concern
    // more than one node and have an empty path. They are also found ahead of the check for an
    // object: the first row is an array, like the [1] further down, yet its repeated id is what
    // gets reported. Unknown values appear as JSON, so 3 is bare and "circle" is in quotes. A
    // build task has no key, so "id" is an unknown property there.
    const Case cases[] = {
        {R"([{"id":"a"},{"id":"a"}])", "TarvoCoreDataPage", "", "The id a is on more than one node", false},
        {R"({"layers":[{"type":"group","id":"x"},{"type":"group","id":"x"}]})", "TarvoCoreDataPage", "",
         "The id x is on more than one node", false},
        {R"({"name":"n"})", "TarvoCoreDataPageLayer", "type", "The node needs a type", true},
        {R"({"type":3})", "TarvoCoreDataPageLayer", "type", "Unknown type 3", true},
        {R"({"type":"circle"})", "TarvoCoreDataPageLayer", "type", "Unknown type \"circle\"", true},
        {R"({"layers":[{"name":"n"}]})", "TarvoCoreDataPage", "layers[0].type", "The node needs a type", true},
        {R"([1])", "TarvoCoreDataPage", "", "Expected a JSON object", false},
        {R"({"type":"group","id":5})", "TarvoCoreDataPageLayer", "id", "An id is a string", false},
        {R"({"name":"t","id":"x"})", "TarvoCoreDataBuildTask", "id", "buildTask has no property with this name", false},
        {R"({"type":"group","layers":[{"type":"maskGroup","name":3}]})", "TarvoCoreDataPageLayer", "layers[0].name",
         "Expected a string", false},
        {R"({"nameTransform":7})", "TarvoCoreDataBuildTask", "nameTransform", "Unknown value 7", false},
    };
    // One decoder serves all the rows, so a refused decode must leave no labels behind. The id x
    // is a duplicate in the second row and comes back alone in the build task row, where it must
    // not count as one.
    auto decoder = DocumentDecoder::init(TypeTable::shared(), {});
    for (const Case& c : cases) {
        const std::optional<DecodeError> error = decodeError(*decoder, c.json, c.className);
        ASSERT_TRUE(error.has_value()) << c.json;
        EXPECT_EQ(error->path(), c.path) << c.json;
        EXPECT_EQ(error->message(), c.message) << c.json;
        if (c.contentAllowed) {
            EXPECT_EQ(error->allowed(), contentKinds) << c.json;
        }
    }
    // The loop compares allowed values for content types only, so the names of this enum are
    // checked here, through the full description.
    const auto transform = decodeError(*decoder, R"({"nameTransform":7})", "TarvoCoreDataBuildTask");
    EXPECT_EQ(transform->description(),
              "nameTransform: Unknown value 7. Allowed values: None, CamelCase, PascalCase, SnakeCase, KebabCase");
}

TEST(DocumentDecoder, FlattenedAndPayloadPropertiesAreUnknownByName) {
    auto decoder = DocumentDecoder::init(TypeTable::shared(), {});
    // The layer class does have a "content" property, but flattening hides it, so JSON may not
    // name it. The message speaks of the node by its type, group, not by the class that was asked
    // for.
    const auto content = decodeError(*decoder, R"({"type":"group","content":{}})", "TarvoCoreDataPageLayer");
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(content->path(), "content");
    EXPECT_EQ(content->message(), "group has no property with this name");
    const std::vector<std::string> allowed{"name", "hidden", "locked", "transform", "compositing", "building", "clipping",
                                           "layers"};
    // Hidden and flattened properties are not offered; the group content adds none.
    for (const std::string& name : allowed) {
        // Names are looked up one by one, so further allowed properties do not fail the test.
        EXPECT_NE(std::find(content->allowed().begin(), content->allowed().end(), name), content->allowed().end()) << name;
    }
    EXPECT_EQ(std::find(content->allowed().begin(), content->allowed().end(), "content"), content->allowed().end());

    // The "object" property that holds a variant's member is treated the same way: it exists on
    // the class, but not in JSON.
    const auto object = decodeError(*decoder, R"({"type":"jpegFormat","object":{}})", "TarvoCoreDataBuildFormatVariant");
    ASSERT_TRUE(object.has_value());
    EXPECT_EQ(object->path(), "object");
    EXPECT_EQ(object->message(), "jpegFormat has no property with this name");
}

TEST(DocumentDecoder, ATypeOfTheSameKindWritesNothing) {
    auto decoder = DocumentDecoder::init(TypeTable::shared(), {});
    EXPECT_FALSE(decodeError(*decoder, R"({"type":"group","name":"g"})", "TarvoCoreDataPageLayer").has_value());
    // The format sits one step below the task's variant, and its class follows from the type name
    // in the JSON.
    const auto task = decoder->decode(parse(R"({"name":"t","formatOptions":{"type":"pngFormat"}})"), "TarvoCoreDataBuildTask");
    const auto format = objectAt(*objectAt(*task, "formatOptions"), "object");
    EXPECT_EQ(format->className(), "TarvoCoreDataBuildFormatPNG");
}

TEST(DocumentDecoder, UnreleasedMembersNeedTheOption) {
    auto decoder = DocumentDecoder::init(TypeTable::shared(), {});
    // Without the option an unreleased type is reported just like a misspelt one, and the allowed
    // values must not give it away.
    const auto refused = decodeError(*decoder, R"({"type":"mipmapExport"})", "TarvoCoreDataBuildExportVariant");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->message(), "Unknown type \"mipmapExport\"");
    EXPECT_EQ(std::find(refused->allowed().begin(), refused->allowed().end(), "mipmapExport"), refused->allowed().end());
    // The same decoder now takes the same JSON, so options can change between two decodes.
    decoder->setOptions({.allowUnreleased = true});
    EXPECT_FALSE(decodeError(*decoder, R"({"type":"mipmapExport"})", "TarvoCoreDataBuildExportVariant").has_value());
}

TEST(DocumentDecoder, TextMembersApplyAfterTheOthers) {
    auto decoder = DocumentDecoder::init(TypeTable::shared(), {});
    // Both members have a say in the stored media type, so their order matters. Were "mediaType"
    // applied last, the layer would claim plain text while its bytes are RTF.
    const auto layer = decoder->decode(parse(R"({"type":"textShape","text":"Hi","mediaType":"text/plain;charset=UTF-8"})"),
                                       "TarvoCoreDataPageLayer");
    const auto content = objectAt(*objectAt(*layer, "content"), "object");
    // The text comes last and stores RTF, whatever "mediaType" said before it.
    EXPECT_EQ(std::get<NSInteger>(content->valueForKey("mediaType")), 5);
    const TarvoCoreValue stored = content->valueForKey("text");
    const auto& bytes = std::get<TarvoCoreData>(stored);
    // Built from pointer and length, so the bytes need no terminating zero.
    const std::string rtf(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_TRUE(rtf.starts_with("{\\rtf")) << rtf;
    EXPECT_NE(rtf.find("Hi"), std::string::npos);
}

TEST(DocumentDecoder, AKeyedVariantAndItsMemberShareTheLabelsKey) {
    auto decoder = DocumentDecoder::init(TypeTable::shared(), {});
    // The label belongs to the variant, which has a key of its own. The texture is directly under
    // "object", without the content wrapper that a page layer has.
    const auto image = decoder->decode(parse(R"({"type":"textureImage","id":"tex"})"), "TarvoCoreDataImageVariant");
    const std::string id = decoder->assignedIDs().at("tex");
    EXPECT_EQ(keyText(image.get()), id);
    const auto member = objectAt(*image, "object");
    ASSERT_TRUE(member);
    EXPECT_EQ(member->className(), "TarvoCoreDataImageTexture");
}

TEST(DocumentDecoder, DocumentsMustBeObjects) {
    auto decoder = DocumentDecoder::init(TypeTable::shared(), {});
    try {
        (void)decoder->decodeDocument(parse("[]"));
        // FAIL returns from the test, so the second half runs only after the expected refusal.
        FAIL();
    } catch (const DecodeError& error) {
        EXPECT_EQ(error, DecodeError("", "A document is a JSON object"));
    }
    const auto document = decoder->decodeDocument(parse(R"({"size":{"width":64,"height":32},"pages":[{"name":"P","id":"p"}]})"));
    EXPECT_EQ(std::get<TarvoCoreSize>(document->valueForKey("size")), (TarvoCoreSize{64, 32}));
    // The page's label p is the one entry; the document has no id in the JSON and adds none.
    EXPECT_EQ(decoder->assignedIDs().size(), 1u);
}

TEST(DocumentDecoder, NestingIsBounded) {
    // Deeper than the reader takes, so the value is built by hand.
    JSONValue value = JSONValue(JSONObject());
    // Each round puts the previous value into the layers array of a new group node. That adds one
    // node per round, and 600 of them pass the bound of 512.
    for (int i = 0; i < 600; ++i) {
        JSONObject layer;
        layer.setValue(JSONValue("group"), "type");
        layer.setValue(JSONValue(JSONArray{std::move(value)}), "layers");
        value = JSONValue(std::move(layer));
    }
    auto decoder = DocumentDecoder::init(TypeTable::shared(), {});
    try {
        (void)decoder->decode(value, "TarvoCoreDataPageLayer");
        FAIL();
    } catch (const DecodeError& error) {
        EXPECT_NE(error.message().find("nested deeper than 512"), std::string::npos) << error.description();
    }
}

} // namespace
