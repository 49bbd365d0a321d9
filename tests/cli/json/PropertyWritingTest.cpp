// Merge patches of existing nodes and the writing of one property: objects
// merge, arrays and kind-changing variants replace, null and read-only
// properties, "layers" and ids.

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

// Decodes small JSON texts into objects, patches them through one decoder, and checks either the
// patched object or the exact DecodeError. The usual path is decode for a starting object, then
// applyPatch for a changed copy, then valueForKey or a second encoding to look at the result.
// Refusals go through patchError, which turns the thrown error into a value that can be compared.
// GoogleTest builds a new fixture for each test, so no test sees objects, keys or decoder state
// left by another.
class PropertyWriting : public ::testing::Test {
protected:
    std::shared_ptr<TarvoCoreObject> decode(std::string_view json, std::string_view className) {
        return decoder->decode(parse(json), className);
    }
    // An empty result means the patch was accepted, so comparing it with an expected DecodeError
    // fails the test. Exceptions of other types are not caught here and fail the test by
    // themselves.
    std::optional<DecodeError> patchError(TarvoCoreObject& object, std::string_view json) {
        try {
            (void)decoder->applyPatch(object, parse(json));
        } catch (const DecodeError& error) {
            return error;
        }
        return std::nullopt;
    }
    std::string encode(TarvoCoreObject& object) {
        return DocumentEncoder::init(TypeTable::shared())->encode(object, {}).text(false);
    }

    // Must stay declared above decoder: members are initialized in declaration order, and the key
    // source below reads group through the captured this. That capture also means the decoder must
    // not be used after the fixture is gone.
    std::shared_ptr<TarvoCoreDataKey> group = TarvoCoreDataKey::keyWithHashString("2A");
    std::shared_ptr<DocumentDecoder> decoder = DocumentDecoder::init(
        TypeTable::shared(), {.keySource = [this](std::string_view id) { return id == "2A" ? group : nullptr; },
                              .keepsIDs = true});
};

TEST_F(PropertyWriting, APatchIsAnObject) {
    const auto layer = decode(R"({"type":"group","name":"g"})", "TarvoCoreDataPageLayer");
    const std::string before = encode(*layer);
    // An array, a string and a number are all valid JSON, so the refusal comes from the kind of
    // the patch and not from parsing. The path is empty because no member is at fault.
    for (const char* patch : {"[]", R"("name")", "3"}) {
        EXPECT_EQ(patchError(*layer, patch), DecodeError("", "A patch is a JSON object")) << patch;
    }
    EXPECT_EQ(encode(*layer), before);
}

TEST_F(PropertyWriting, APatchChangesTheCopyOnly) {
    const auto layer = decode(R"({"type":"textShape","name":"a"})", "TarvoCoreDataPageLayer");
    const std::string before = encode(*layer);
    // Repeating the current type is accepted. The alignment is given at the top of the patch but
    // lands in the object inside content, which is where it is read back below.
    const auto patched =
        decoder->applyPatch(*layer, parse(R"({"name":"b","verticalAlignment":"Bottom","type":"textShape"})"));
    EXPECT_EQ(encode(*layer), before);
    EXPECT_EQ(std::get<std::string>(patched->valueForKey("name")), "b");
    const auto content = objectAt(*objectAt(*patched, "content"), "object");
    // The expected number is looked up by name in the type table, so the test does not depend on
    // how the enum is numbered.
    const auto bottom = TypeTable::shared().enumNamed("PageTextVerticalAlignment");
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(std::get<NSInteger>(content->valueForKey("verticalAlignment")), *bottom->valueNamed("Bottom"));

    EXPECT_EQ(patchError(*layer, R"({"type":"group"})"),
              DecodeError("type", "The type of a node cannot change. It is textShape"));
}

TEST_F(PropertyWriting, AVariantOfAnotherTypeIsReplacedWhole) {
    const auto task = decode(R"({"name":"t","formatOptions":{"type":"jpegFormat","quality":50,"progressive":true}})",
                             "TarvoCoreDataBuildTask");
    // Without a type the patch merges into the variant already there: quality goes from 50 to 60,
    // and progressive, which the patch does not name, stays true.
    const auto merged = decoder->applyPatch(*task, parse(R"({"formatOptions":{"quality":60}})"));
    const auto jpeg = objectAt(*objectAt(*merged, "formatOptions"), "object");
    EXPECT_EQ(jpeg->className(), "TarvoCoreDataBuildFormatJPEG");
    EXPECT_EQ(std::get<NSInteger>(jpeg->valueForKey("quality")), 60);
    EXPECT_EQ(std::get<bool>(jpeg->valueForKey("progressive")), true);

    // Starts again from task, which the first patch left alone. Naming the type it already has
    // still merges, so progressive survives here too.
    const auto same = decoder->applyPatch(*task, parse(R"({"formatOptions":{"type":"jpegFormat","quality":70}})"));
    const auto sameJPEG = objectAt(*objectAt(*same, "formatOptions"), "object");
    EXPECT_EQ(std::get<bool>(sameJPEG->valueForKey("progressive")), true);

    // A different type gives an object of another class instead of a merge into the JPEG one.
    const auto replaced = decoder->applyPatch(*task, parse(R"({"formatOptions":{"type":"pngFormat"}})"));
    EXPECT_EQ(objectAt(*objectAt(*replaced, "formatOptions"), "object")->className(), "TarvoCoreDataBuildFormatPNG");
}

TEST_F(PropertyWriting, LayersCannotBePatchedEvenEmpty) {
    const std::string message = "A patch cannot contain layers. Use the tree tools to insert, move and delete layers";
    const auto page = decode(R"({"name":"p","layers":[{"type":"group"}]})", "TarvoCoreDataPage");
    // The page holds one layer and the patch gives an empty list. The member's presence is enough
    // for the refusal, whatever it contains.
    EXPECT_EQ(patchError(*page, R"({"layers":[]})"), DecodeError("layers", message));
    const auto layer = decode(R"({"type":"group","layers":[]})", "TarvoCoreDataPageLayer");
    EXPECT_EQ(patchError(*layer, R"({"layers":[{"type":"group"}]})"), DecodeError("layers", message));
}

TEST_F(PropertyWriting, NullClearsOnlyNullableProperties) {
    const auto layer = decode(R"({"type":"group","building":{"buildGroupKey":"2A"}})", "TarvoCoreDataPageLayer");
    const auto building = objectAt(*layer, "building");
    // Makes sure there is a key to clear; otherwise the check after the patch would pass without
    // proving anything.
    ASSERT_TRUE(std::get<std::shared_ptr<TarvoCoreDataKey>>(building->valueForKey("buildGroupKey")));
    const auto cleared = decoder->applyPatch(*layer, parse(R"({"building":{"buildGroupKey":null}})"));
    // The value is kept in a local because get_if returns a pointer into it.
    const TarvoCoreValue key = objectAt(*cleared, "building")->valueForKey("buildGroupKey");
    const auto* held = std::get_if<std::shared_ptr<TarvoCoreDataKey>>(&key);
    // Three states count as cleared: the value holds no key alternative, the key pointer is null,
    // or the key is not valid. The order matters, since each test guards the dereference in the
    // next.
    EXPECT_TRUE(held == nullptr || *held == nullptr || !(*held)->isValid());

    const auto constant = decode(R"({"type":"valueConstant","name":"gap","value":4})", "TarvoCoreDataConstantVariant");
    EXPECT_EQ(patchError(*constant, R"({"value":null})"), DecodeError("value", "The property cannot be null"));
    // The name is acceptable and the value is not. One bad member refuses the patch, and the path
    // names that member.
    EXPECT_EQ(patchError(*constant, R"({"name":"b","value":"x"})"), DecodeError("value", "Expected a number"));
}

TEST_F(PropertyWriting, ReadOnlyPropertiesTakeTheirOwnValueOnly) {
    const auto document = decoder->decodeDocument(parse("{}"));
    // The current version is read from a verbose encoding, so the test holds no fixed version
    // text. The version pointer below points into encoded, which has to stay alive until the last
    // check.
    const JSONValue encoded = DocumentEncoder::init(TypeTable::shared())->encode(*document, {.verbose = true});
    const JSONValue* version = encoded.objectValue()->value("version");
    ASSERT_NE(version, nullptr);
    ASSERT_NE(version->stringValue(), nullptr);

    JSONObject same;
    // Sending back exactly what was encoded is no change, so it is accepted even for a read-only
    // property.
    same.setValue(*version, "version");
    EXPECT_NO_THROW((void)decoder->applyPatch(*document, JSONValue(same)));
    EXPECT_EQ(patchError(*document, R"({"version":"0.0.1"})"),
              DecodeError("version", "The property is read-only. It is \"" + *version->stringValue() + "\""));
}

TEST_F(PropertyWriting, TheTopIDNamesThePatchedNode) {
    const auto layer = decode(R"({"type":"group","id":"g"})", "TarvoCoreDataPageLayer");
    // The id is read from the decoded node instead of assuming it equals the "g" in the JSON. The
    // patch is then built in code, because its id is known only at run time.
    const std::string id = keyText(layer.get());
    JSONObject same;
    same.setValue(JSONValue(id), "id");
    same.setValue(JSONValue("renamed"), "name");
    const auto patched = decoder->applyPatch(*layer, JSONValue(same));
    EXPECT_EQ(keyText(patched.get()), id);
    EXPECT_EQ(patchError(*layer, R"({"id":"1"})"), DecodeError("id", "The id of a node cannot change. It is " + id));
}

TEST_F(PropertyWriting, ArraysAreReplacedByNewElements) {
    const auto document = decoder->decodeDocument(parse(R"({"constants":[{"type":"valueConstant","name":"a","value":1}]})"));
    const auto patched =
        decoder->applyPatch(*document, parse(R"({"constants":[{"type":"valueConstant","name":"b","value":2},
                                                               {"type":"stringConstant","name":"c","string":"s"}]})"));
    // list below is a reference into this value, so the value needs a name that outlives it.
    const TarvoCoreValue constants = patched->valueForKey("constants");
    const auto& list = std::get<TarvoCoreArray<TarvoCoreObject>>(constants);
    // Two elements, not three: the old "a" is gone and nothing was appended to it. The assertion
    // also protects the indexing that follows.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(std::get<std::string>(objectAt(*list[0], "object")->valueForKey("name")), "b");
    EXPECT_EQ(objectAt(*list[1], "object")->className(), "TarvoCoreDataConstantString");
}

TEST_F(PropertyWriting, ObjectsMergeMemberByMember) {
    const auto layer = decode(R"({"type":"group","building":{"fileName":"a","disabled":true}})", "TarvoCoreDataPageLayer");
    // Only fileName is named, so disabled must keep its true from the starting object.
    const auto patched = decoder->applyPatch(*layer, parse(R"({"building":{"fileName":"b"}})"));
    const auto building = objectAt(*patched, "building");
    EXPECT_EQ(std::get<std::string>(building->valueForKey("fileName")), "b");
    EXPECT_EQ(std::get<bool>(building->valueForKey("disabled")), true);
    EXPECT_EQ(patchError(*layer, R"({"building":3})"), DecodeError("building", "Expected a JSON object"));
    // Compares the message alone. If the patch were accepted, value() would throw on the empty
    // optional and fail the test.
    EXPECT_EQ(patchError(*layer, R"({"building":{"nope":1}})").value().message(),
              "layerBuilding has no property with this name");
}

} // namespace
