// The document encoder: defaults left out, verbose and hidden members,
// flattened contents, keyed lists to a depth then as outline entries or
// counts, size fitting, outline entries, and its errors. A small table over
// the landed client classes pins each rule; the shipped table is used where
// its answer cannot change as the client interface grows.

#include "TarvoCLI/json/DocumentEncoder.hpp"

#include "TarvoCore/api/TarvoCoreDataBuildTask.hpp"
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataImage.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreDataLayerBuilding.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TarvoCLI::JSON;
using Key = TarvoCore::Foundation::Hash::Key;

// Pages and layers without the members the client interface adds later,
// building settings, an expression vector whose "x" is flattened, and the
// expression value it holds.
constexpr std::string_view miniTable = R"({"enums": {}, "types": [
  {"objc": "TarvoCoreDataLayerBuilding", "group": "Layer", "role": "object", "name": "layerBuilding", "properties": [
    {"objc": "disabled", "name": "disabled", "kind": "bool", "getter": "isDisabled"},
    {"objc": "buildGroupKey", "name": "buildGroupKey", "kind": "keyReference", "nullable": true},
    {"objc": "fileName", "name": "fileName", "kind": "string"}]},
  {"objc": "TarvoCoreDataPageLayer", "group": "Page", "role": "object", "name": "pageLayer", "keyed": true, "properties": [
    {"objc": "name", "name": "name", "kind": "string"},
    {"objc": "hidden", "name": "hidden", "kind": "bool", "getter": "isHidden"},
    {"objc": "expanded", "name": "expanded", "kind": "bool", "getter": "isExpanded", "hidden": true},
    {"objc": "building", "name": "building", "kind": "object", "class": "TarvoCoreDataLayerBuilding"},
    {"objc": "layers", "name": "layers", "kind": "objectArray", "class": "TarvoCoreDataPageLayer"}]},
  {"objc": "TarvoCoreDataPage", "group": "Page", "role": "object", "name": "page", "keyed": true, "properties": [
    {"objc": "name", "name": "name", "kind": "string"},
    {"objc": "building", "name": "building", "kind": "object", "class": "TarvoCoreDataLayerBuilding"},
    {"objc": "layers", "name": "layers", "kind": "objectArray", "class": "TarvoCoreDataPageLayer"}]},
  {"objc": "TarvoCoreDataExpressionValue", "group": "Expression", "role": "object", "name": "value", "properties": [
    {"objc": "value", "name": "value", "kind": "number"}]},
  {"objc": "TarvoCoreDataExpressionVariant", "group": "Expression", "role": "variant", "name": "expressionVariant",
   "members": ["TarvoCoreDataExpressionValue"], "properties": [{"objc": "object", "name": "object", "kind": "payload"}]},
  {"objc": "TarvoCoreDataExpressionVector", "group": "Expression", "role": "object", "name": "expressionVector", "properties": [
    {"objc": "x", "name": "x", "kind": "variant", "class": "TarvoCoreDataExpressionVariant", "flatten": true},
    {"objc": "y", "name": "y", "kind": "expression"}]},
  {"objc": "TarvoCoreDataBuildGroup", "group": "Build", "role": "object", "name": "buildGroup", "keyed": true, "properties": [
    {"objc": "name", "name": "name", "kind": "string"},
    {"objc": "tasks", "name": "tasks", "kind": "objectArray", "class": "TarvoCoreDataBuildTask"}]},
  {"objc": "TarvoCoreDataBuildTask", "group": "Build", "role": "object", "name": "buildTask", "properties": [
    {"objc": "name", "name": "name", "kind": "string"},
    {"objc": "missing", "name": "missing", "kind": "objectArray", "class": "TarvoCoreDataBuildTask"}]}
]})";

// Parsed on the first call and shared after that. Callers get a reference, and one test keeps a
// reference to an entry inside the table, so it has to live as long as the tests run.
const TypeTable& mini() {
    static const TypeTable table = *TypeTable::load(miniTable);
    return table;
}

// The base that tests copy and then change by one member: defaults left out, hidden members left
// out, and no depth limit.
const EncodeOptions plain{.verbose = false, .includeHidden = false, .depth = std::nullopt, .lossless = false};

// Makes a fresh object with a chosen key, so the id in the expected JSON is known beforehand. The
// number comes back as upper-case hexadecimal: 0xFF is the id "FF". Object needs a static init and
// a setKey.
template <typename Object>
std::shared_ptr<Object> keyed(std::uint64_t key) {
    auto object = Object::init();
    object->setKey(TarvoCoreDataKey::initWithImpl(Key{key}));
    return object;
}

// Children are passed in as finished layers, so a tree is built from the inside out.
std::shared_ptr<TarvoCoreDataPageLayer> layer(std::uint64_t key, const char* name,
                                              TarvoCoreArray<TarvoCoreDataPageLayer> children = {}) {
    auto made = keyed<TarvoCoreDataPageLayer>(key);
    made->setName(name);
    made->setLayers(children);
    return made;
}

// Page A1 "Board" with L1 (holding L2) and L3, hidden.
std::shared_ptr<TarvoCoreDataPage> board() {
    // The page has two levels of layers below it, which is what the depth and fitting tests count
    // on. A change to this tree changes their expected texts.
    auto page = keyed<TarvoCoreDataPage>(0xA1);
    page->setName("Board");
    auto l3 = layer(0xB3, "L3");
    l3->setHidden(true);
    page->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{layer(0xB1, "L1", {layer(0xB2, "L2")}), l3});
    return page;
}

// Compact text, without line breaks or blanks between members. Comparing it also pins the order of
// the members.
std::string text(const JSONValue& value) { return value.text(false); }

TEST(DocumentEncoder, AFreshObjectIsItsTypeAndIdAndDefaultsAreLeftOut) {
    // With the shipped table, a new page is only its type and id, whatever
    // members its class gains.
    const auto shipped = DocumentEncoder::init(TypeTable::shared());
    const auto page = keyed<TarvoCoreDataPage>(0xFF);
    EXPECT_EQ(text(shipped->encode(*page, plain)), R"({"type":"page","id":"FF"})");

    const auto encoder = DocumentEncoder::init(mini());
    // The same page now has two values that differ from a fresh one. The rule also holds inside
    // building, where "disabled" and the unset key are left out and the file name stays. A nested
    // object of this kind is written without type or id.
    page->setName("Board");
    page->building()->setFileName("board");
    EXPECT_EQ(text(encoder->encode(*page, plain)),
              R"({"type":"page","id":"FF","name":"Board","building":{"fileName":"board"}})");
}

TEST(DocumentEncoder, VerboseWritesEveryMemberAndHiddenOnesOnlyWhenAsked) {
    const auto encoder = DocumentEncoder::init(mini());
    const auto leaf = layer(0xB1, "");
    EncodeOptions verbose = plain;
    // Defaults are now written too, in the order of the type table: an unset key reference as
    // null, an empty list as []. The "expanded" member still stays out, because the table marks it
    // hidden.
    verbose.verbose = true;
    EXPECT_EQ(text(encoder->encode(*leaf, verbose)),
              R"({"type":"pageLayer","id":"B1","name":"","hidden":false,)"
              R"("building":{"disabled":false,"buildGroupKey":null,"fileName":""},"layers":[]})");
    // From here on "expanded" differs from its default, so its absence below is due to the hidden
    // mark alone. Either includeHidden or lossless brings it back, and neither writes the members
    // that are at their defaults.
    leaf->setExpanded(true);
    EXPECT_EQ(text(encoder->encode(*leaf, plain)).find("expanded"), std::string::npos);
    EncodeOptions hidden = plain;
    hidden.includeHidden = true;
    EXPECT_EQ(text(encoder->encode(*leaf, hidden)), R"({"type":"pageLayer","id":"B1","expanded":true})");
    EncodeOptions lossless = plain;
    lossless.lossless = true;
    EXPECT_EQ(text(encoder->encode(*leaf, lossless)), R"({"type":"pageLayer","id":"B1","expanded":true})");
}

TEST(DocumentEncoder, KeyedListsExpandToTheDepthThenBecomeOutlinesOrCounts) {
    const auto encoder = DocumentEncoder::init(mini());
    const auto page = board();
    struct Case {
        std::optional<std::int64_t> depth;
        std::string json;
    };
    // No depth means no limit. Depth 1 gives the same text here, because L2 has only a name and
    // its outline entry looks like the full node. Depth 0 turns the page's own layers into outline
    // entries, so L1 counts its child instead of listing it. Depth -1 leaves out the list itself
    // and writes its count, 2, on the page.
    const Case cases[] = {
        {std::nullopt, R"({"type":"page","id":"A1","name":"Board","layers":[)"
                       R"({"type":"pageLayer","id":"B1","name":"L1","layers":[{"type":"pageLayer","id":"B2","name":"L2"}]},)"
                       R"({"type":"pageLayer","id":"B3","name":"L3","hidden":true}]})"},
        {1, R"({"type":"page","id":"A1","name":"Board","layers":[)"
            R"({"type":"pageLayer","id":"B1","name":"L1","layers":[{"type":"pageLayer","id":"B2","name":"L2"}]},)"
            R"({"type":"pageLayer","id":"B3","name":"L3","hidden":true}]})"},
        {0, R"({"type":"page","id":"A1","name":"Board","layers":[)"
            R"({"type":"pageLayer","id":"B1","name":"L1","layersCount":1},)"
            R"({"type":"pageLayer","id":"B3","name":"L3","hidden":true}]})"},
        {-1, R"({"type":"page","id":"A1","name":"Board","layersCount":2})"},
    };
    for (const Case& c : cases) {
        EncodeOptions options = plain;
        options.depth = c.depth;
        // The 99 labels the row without a limit in a failure message; the encoder never gets it.
        EXPECT_EQ(text(encoder->encode(*page, options)), c.json) << c.depth.value_or(99);
    }
    // Depth 1 from the page: its layers in full, their layers as outlines.
    EncodeOptions one = plain;
    one.depth = 1;
    auto deep = board();
    deep->setLayers(TarvoCoreArray<TarvoCoreDataPageLayer>{layer(0xC1, "G", {layer(0xC2, "H", {layer(0xC3, "I")})})});
    EXPECT_EQ(text(encoder->encode(*deep, one)),
              R"({"type":"page","id":"A1","name":"Board","layers":[{"type":"pageLayer","id":"C1","name":"G",)"
              R"("layers":[{"type":"pageLayer","id":"C2","name":"H","layersCount":1}]}]})");
}

TEST(DocumentEncoder, ListsOfObjectsWithoutKeysHaveNoTypeAndEmptyListsFollowTheDefault) {
    const auto encoder = DocumentEncoder::init(mini());
    auto group = keyed<TarvoCoreDataBuildGroup>(0xC1);
    auto task = TarvoCoreDataBuildTask::init();
    task->setName("icons");
    group->setTasks(TarvoCoreArray<TarvoCoreDataBuildTask>{task});
    // The task's "missing" list cannot be read: the error names its class and property.
    try {
        (void)encoder->encode(*group, plain);
        // ADD_FAILURE records the failure and goes on, so the empty list below is still checked.
        ADD_FAILURE() << "no error";
    } catch (const EncodeError& error) {
        EXPECT_EQ(error.description(), "TarvoCoreDataBuildTask.missing does not have the kind that the type table gives");
    }
    // With no task to visit, the unreadable property is never reached and the same encoder
    // succeeds. An empty list equals the default, so "tasks" is left out as well.
    group->setTasks(TarvoCoreArray<TarvoCoreDataBuildTask>{});
    EXPECT_EQ(text(encoder->encode(*group, plain)), R"({"type":"buildGroup","id":"C1"})");
}

TEST(DocumentEncoder, AFlattenedContentTypesTheNodeAndMergesItsMembers) {
    const auto encoder = DocumentEncoder::init(mini());
    auto vector = TarvoCoreDataExpressionVector::init();
    // The table flattens x, so the held value gives the vector's node its type and its "value"
    // member, and no "x" appears. The y member is not flattened: it keeps its name and is written
    // as a bare equation string.
    vector->x()->setObject(TarvoCoreDataExpressionValue::initWithValue(2.5));
    vector->setY(TarvoCoreDataExpressionVariant::expressionWithEquation("width / 2"));
    EXPECT_EQ(text(encoder->encode(*vector, plain)), R"({"type":"value","value":2.5,"y":"width / 2"})");
    EncodeOptions verbose = plain;
    verbose.verbose = true;
    // A fresh vector already holds a plain value in x, so the node has a type although nothing was
    // set. In verbose form both numbers show as 0: x merged under "value", y bare under its own
    // name.
    const auto fresh = TarvoCoreDataExpressionVector::init();
    EXPECT_EQ(text(encoder->encode(*fresh, verbose)), R"({"type":"value","value":0,"y":0})");
    // A variant with a member encodes as that member; the wrapper is not seen.
    EXPECT_EQ(text(encoder->encode(*TarvoCoreDataExpressionVariant::expressionWithValue(4), plain)),
              R"({"type":"value","value":4})");
}

TEST(DocumentEncoder, AKeyedVariantGivesItsKeyToTheMemberItHolds) {
    const auto shipped = DocumentEncoder::init(TypeTable::shared());
    // The id comes from the variant and the type from the member inside it. The full node and the
    // outline entry have to agree on both, so that one can be matched with the other. The shipped
    // table is needed because the small one has no image classes.
    auto image = TarvoCoreDataImageVariant::imageWithCubeFaces();
    image->setKey(TarvoCoreDataKey::initWithImpl(Key{0xE1}));
    EXPECT_EQ(text(shipped->encode(*image, plain)), R"({"type":"cubeFacesImage","id":"E1"})");
    EXPECT_EQ(text(shipped->outlineEntry(*image)), R"({"type":"cubeFacesImage","id":"E1"})");
}

TEST(DocumentEncoder, ClassesOutsideTheTableAreRefusedByName) {
    const auto encoder = DocumentEncoder::init(mini());
    // A key is a client object too, but the small table does not list its class. The kind of
    // failure is also held as a variant, so a caller can tell it apart without reading the text.
    try {
        (void)encoder->encode(*TarvoCoreDataKey::initWithImpl(Key{1}), plain);
        ADD_FAILURE() << "no error";
    } catch (const EncodeError& error) {
        EXPECT_EQ(error.description(), "The type table has no class TarvoCoreDataKey");
        EXPECT_TRUE(std::holds_alternative<EncodeError::UnknownClass>(error.error()));
    }
}

TEST(DocumentEncoder, FittingRetriesAtFewerLevelsAndMarksTheResult) {
    const auto encoder = DocumentEncoder::init(mini());
    const auto page = board();
    // The limit is compared with the length of the compact text, so this size is the smallest
    // limit that the whole page still fits.
    const std::string whole = text(encoder->encode(*page, plain));
    // Exactly the limit: whole, unmarked.
    DocumentEncoder::Fitted fitted = encoder->encodeFitting(*page, plain, whole.size());
    EXPECT_FALSE(fitted.truncated);
    EXPECT_EQ(text(fitted.value), whole);
    // One byte less: depth 7 and below still hold everything (two levels), so
    // the retries end at depth 0, where the inner list is an outline count.
    fitted = encoder->encodeFitting(*page, plain, whole.size() - 1);
    // The text is that of depth 0 with two members added at the end: "truncated", and the depth
    // that was reached.
    EXPECT_TRUE(fitted.truncated);
    EXPECT_EQ(text(fitted.value), R"({"type":"page","id":"A1","name":"Board","layers":[)"
                                  R"({"type":"pageLayer","id":"B1","name":"L1","layersCount":1},)"
                                  R"({"type":"pageLayer","id":"B3","name":"L3","hidden":true}],"truncated":true,"depth":0})");
    // Nothing fits: the last try, at -1, is returned as depth 0.
    fitted = encoder->encodeFitting(*page, plain, 10);
    EXPECT_TRUE(fitted.truncated);
    EXPECT_EQ(text(fitted.value), R"({"type":"page","id":"A1","name":"Board","layersCount":2,"truncated":true,"depth":0})");
}

TEST(DocumentEncoder, OutlineEntriesNameCountAndShowHiddenAndKeys) {
    const auto encoder = DocumentEncoder::init(mini());
    auto page = board();
    // The key reference belongs to the building object, but the entry shows it on the page's own
    // level, as key text. The count takes in direct children alone: 2 here, though the tree has
    // three layers.
    page->building()->setBuildGroupKey(TarvoCoreDataKey::initWithImpl(Key{0xC1}));
    EXPECT_EQ(text(encoder->outlineEntry(*page)),
              R"({"type":"page","id":"A1","name":"Board","buildGroupKey":"C1","layersCount":2})");
    // A layer without children gets no count at all, rather than a count of 0.
    EXPECT_EQ(text(encoder->outlineEntry(*layer(0xB9, "Lone"))), R"({"type":"pageLayer","id":"B9","name":"Lone"})");
}

TEST(DocumentEncoder, DefaultInstancesAreMadeOncePerClass) {
    const auto encoder = DocumentEncoder::init(mini());
    // Looked up by the short name used in JSON, not by the class name.
    const TypeEntry& type = *mini().entryNamed("page");
    TarvoCoreObject& first = encoder->defaultInstance(type);
    (void)encoder->encode(*board(), plain);
    // Addresses are compared, not contents. The encoder has to keep the instance in place while it
    // encodes a whole page in between, so a reference taken earlier stays valid and a second call
    // makes no new object.
    EXPECT_EQ(&encoder->defaultInstance(type), &first);
}

} // namespace
