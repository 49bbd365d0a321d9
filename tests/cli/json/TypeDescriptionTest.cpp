// Type descriptions: the listing by family, which names describe, the
// member descriptions with their kinds, values, types and flags, the places
// that hold a type, and the example object.

#include "TarvoCLI/json/TypeDescription.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TarvoCLI::JSON;

// Checks the JSON answers that TypeDescription gives for the shipped type table. types() makes one
// description on first use and keeps it for the whole run, so the tests share it and can only read
// it. The helpers take the answers apart: strings() turns a JSON array into a list that can be
// compared, and member() finds the entry of one property. The tests cover the listing by family
// and describe() for single types, then call describeProperty(), parents(), flatteningOwner() and
// textMembers() directly.
const TypeDescription& types() {
    static const TypeDescription description = TypeDescription::init(TypeTable::shared());
    return description;
}

// An element that is not a string comes out as its compact JSON text. A null pointer or a value
// that is no array gives an empty list, so a missing member shows as a difference in the
// comparison and not as a crash.
std::vector<std::string> strings(const JSONValue* value) {
    std::vector<std::string> result;
    if (value == nullptr || value->arrayValue() == nullptr) {
        return result;
    }
    for (const JSONValue& element : *value->arrayValue()) {
        result.push_back(element.stringValue() ? *element.stringValue() : element.text(false));
    }
    return result;
}

// Gives null when no entry has the name. The lookups are dereferenced unchecked, so the
// description needs a properties array whose entries each have a string as name. The result points
// into the description and must not outlive it.
const JSONObject* member(const JSONValue& description, std::string_view name) {
    for (const JSONValue& entry : *description.objectValue()->value("properties")->arrayValue()) {
        if (*entry.objectValue()->value("name")->stringValue() == name) {
            return entry.objectValue();
        }
    }
    return nullptr;
}

TEST(TypeDescription, TheListingGroupsOfferedObjectTypesByFamily) {
    // Kept in a variable because families below refers into it.
    const JSONValue listing = types().listByFamily();
    const JSONObject& families = *listing.objectValue();
    EXPECT_EQ(families.keys().front(), "Build");
    EXPECT_EQ(strings(families.value("Export")), (std::vector<std::string>{"imageExport", "spriteSheetExport"}));
    EXPECT_EQ(strings(families.value("Shape")), (std::vector<std::string>{"rectangleShape", "superellipseShape",
                                                                           "polygonShape", "starShape", "textShape",
                                                                           "pathShape"}));
    // The names are searched for with their quotes, so "value" matches a whole JSON string only
    // and not a part of a longer name.
    const std::string text = listing.text(false);
    for (const char* absent : {"\"pageLayer\"", "\"materialLayer\"", "\"buildExportVariant\"", "\"colorVariant\"",
                               "\"snippet\"", "\"mipmapExport\"", "\"value\""}) {
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    }
}

TEST(TypeDescription, OnlyOfferedObjectTypesAreDescribed) {
    // The reasons differ: snippet is excluded, colorVariant is scalar, mipmapExport is unreleased,
    // and the last two name no type. The answer is nullopt for each, not an exception.
    for (const char* name : {"snippet", "constantVariant", "mipmapExport", "colorVariant", "geometryPath", "nothing", ""}) {
        EXPECT_EQ(types().describe(name), std::nullopt) << name;
    }
}

TEST(TypeDescription, ABuildTaskHasNoIdAndListsItsReleasedExportKinds) {
    const std::optional<JSONValue> task = types().describe("buildTask");
    ASSERT_TRUE(task);
    const JSONObject& answer = *task->objectValue();
    // An ordered list is compared, so the order of the members is fixed here as well as their
    // names.
    EXPECT_EQ(answer.keys(), (std::vector<std::string>{"type", "family", "properties", "parents", "example"}));
    EXPECT_EQ(*answer.value("family")->stringValue(), "Build");
    std::vector<std::string> names;
    for (const JSONValue& entry : *answer.value("properties")->arrayValue()) {
        names.push_back(*entry.objectValue()->value("name")->stringValue());
    }
    // There is no id in front, unlike the keyed page in the next test.
    EXPECT_EQ(names, (std::vector<std::string>{"name", "path", "nameTransform", "exportOptions", "formatOptions"}));
    const JSONObject* exportOptions = member(*task, "exportOptions");
    ASSERT_NE(exportOptions, nullptr);
    EXPECT_EQ(*exportOptions->value("kind")->stringValue(), "object");
    // mipmapExport is missing because only released kinds are listed.
    EXPECT_EQ(strings(exportOptions->value("types")), (std::vector<std::string>{"imageExport", "spriteSheetExport"}));
    const JSONObject* path = member(*task, "path");
    EXPECT_EQ(path->keys(), (std::vector<std::string>{"name", "kind", "nullable", "default"}));
    // The default is there and is JSON null. That differs from an entry without a default, for
    // which value() gives a null pointer, as in the last test.
    EXPECT_TRUE(path->value("default")->isNull());
    EXPECT_EQ(strings(member(*task, "nameTransform")->value("values")),
              (std::vector<std::string>{"None", "CamelCase", "PascalCase", "SnakeCase", "KebabCase"}));
    // A place is written as the holding type and its member, joined by a dot.
    EXPECT_EQ(strings(answer.value("parents")), std::vector<std::string>{"buildGroup.tasks"});
}

TEST(TypeDescription, KeyedNodesStartWithTheIdEntry) {
    const std::optional<JSONValue> page = types().describe("page");
    ASSERT_TRUE(page);
    const JSONValue& first = page->objectValue()->value("properties")->arrayValue()->front();
    // The whole entry is compared, so an additional flag or a default would fail as well.
    EXPECT_EQ(first.text(false), R"({"name":"id","kind":"key","note":"Set by the server. Read only."})");
    // A property that holds one type names it under "of"; one with a choice, such as layers below,
    // lists the candidates under "types".
    EXPECT_EQ(*member(*page, "building")->value("of")->stringValue(), "layerBuilding");
    const JSONObject* layers = member(*page, "layers");
    EXPECT_EQ(*layers->value("kind")->stringValue(), "array");
    EXPECT_EQ(strings(layers->value("types")).size(), 17u);  // the content kinds of page layers
    EXPECT_EQ(strings(page->objectValue()->value("parents")), std::vector<std::string>{"document.pages"});
    // rfind from position 0 tests for a prefix. The text stops after the opening quote of the id,
    // so its value is left open.
    EXPECT_EQ(page->objectValue()->value("example")->text(false).rfind(R"({"type":"page","id":")", 0), 0u);
}

TEST(TypeDescription, PropertyFlagsNotesAndPlaces) {
    const TypeTable& table = TypeTable::shared();
    // With an empty second argument the entry has no default, although pageKey is nullable.
    const JSONObject pageKey = types().describeProperty(*table.entryNamed("tarvoInclude")->property("pageKey"), {});
    EXPECT_EQ(JSONValue(pageKey).text(false),
              std::string(R"({"name":"pageKey","kind":"keyReference","note":")") +
                  std::string(TypeDescription::foreignKeyNote) + R"(","nullable":true})");
    const JSONObject version = types().describeProperty(*table.entryNamed("document")->property("version"), {});
    EXPECT_EQ(JSONValue(version).text(false), R"({"name":"version","kind":"version","readOnly":true})");
    const JSONObject colour = types().describeProperty(*table.entryNamed("colorConstant")->property("color"), {});
    EXPECT_EQ(*colour.value("kind")->stringValue(), "color");

    // parents() takes class names, while the places it gives are written with JSON names.
    EXPECT_EQ(types().parents({"TarvoCoreDataPageLayer"}),
              (std::vector<std::string>{"group.layers", "maskGroup.layers", "vectorGroup.layers", "page.layers"}));
    // Both names are given because document.constants holds variants, which in turn hold the unit.
    EXPECT_EQ(types().parents({"TarvoCoreDataConstantUnit", "TarvoCoreDataConstantVariant"}),
              (std::vector<std::string>{"document.constants", "tarvoInclude.constants"}));  // snippets hold none: excluded
    EXPECT_EQ(types().parents({"TarvoCoreDataMaterialLayer"}), std::vector<std::string>{"material.layers"});
    // No property holds a document, which gives an empty list and not an error.
    EXPECT_TRUE(types().parents({"TarvoCoreDataDocument"}).empty());
    // The members of a textShape appear among those of its pageLayer, whose content property is
    // flattened. A page is not taken into another type that way, so it has no owner.
    EXPECT_EQ(types().flatteningOwner(*table.entryNamed("textShape"))->name, "pageLayer");
    EXPECT_EQ(types().flatteningOwner(*table.entryNamed("blurFilter"))->name, "materialLayer");
    EXPECT_EQ(types().flatteningOwner(*table.entryNamed("page")), nullptr);
}

TEST(TypeDescription, TextMembersTakeThePlaceOfATextProperty) {
    JSONObject defaults;
    // setValue takes the value first and the name second. Only text gets a default, so the first
    // member shows one and the last has none.
    defaults.setValue(JSONValue(""), "text");
    const std::vector<JSONValue> members = types().textMembers(defaults);
    ASSERT_EQ(members.size(), 13u);
    EXPECT_EQ(members[0].text(false),
              R"({"name":"text","kind":"string","note":"The plain text. A write of text alone keeps the style of the )"
              R"(first run. {name} inserts a constant.","default":""})");
    // Members are addressed by position, so one inserted further up shifts the indices here and
    // below.
    EXPECT_EQ(strings(members[9].objectValue()->value("values")),
              (std::vector<std::string>{"left", "center", "right", "justified", "natural"}));
    EXPECT_EQ(members[12].objectValue()->value("default"), nullptr);
}

} // namespace
