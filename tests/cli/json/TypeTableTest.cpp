// The type table: the shipped table's content and invariants, its lookups,
// every type made by class name with every property read by its key-value
// name, and the loader's errors for records that do not match the format.

#include "TarvoCLI/json/TypeTable.hpp"

#include "TarvoCore/api/TarvoCoreClassRegistry.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace TarvoCLI::JSON;

// Checks the type table from three sides. The first tests pin the counts, cross references and
// lookups of the shipped table, which they share and only read. The next ones hold it against the
// live classes: objects are made by class name, and their listed properties are read by key and
// compared with the recorded kind. The last two give TypeTable::load small JSON texts of their
// own, to check its error messages and how it treats unknown members and duplicates.
const TypeTable& table() { return TypeTable::shared(); }

TEST(TypeTable, TheShippedTableHoldsTheWholeModel) {
    // The counts are written by hand and must change together with the shipped data. They catch a
    // lost record even where the remaining ones still fit together.
    EXPECT_EQ(table().types().size(), 85u);
    EXPECT_EQ(table().enums().size(), 33u);
    std::size_t properties = 0;
    // A set counts a kind once, however many properties have it.
    std::set<PropertyKind> kinds;
    for (const TypeEntry& type : table().types()) {
        properties += type.properties.size();
        for (const PropertyEntry& property : type.properties) {
            kinds.insert(property.kind);
        }
    }
    EXPECT_EQ(properties, 336u);
    // fitsKind() below has cases for the same 23 kinds, so a new kind needs a change in both
    // places.
    EXPECT_EQ(kinds.size(), 23u);  // every kind is used
    // The first and last names also fix that the records keep their order.
    EXPECT_EQ(table().types().front().name, "buildOutput");
    EXPECT_EQ(table().types().back().name, "userNote");
}

TEST(TypeTable, ClassesNamesEnumsAndMembersAreConsistent) {
    std::set<std::string> jsonNames;
    for (const TypeEntry& type : table().types()) {
        // insert() reports false for a name already taken. This has to be checked here, because
        // the loader accepts a repeated JSON name and keeps the first, as the last test shows.
        EXPECT_TRUE(jsonNames.insert(type.name).second) << type.name;
        EXPECT_EQ(type.objc.rfind("TarvoCoreData", 0), 0u) << type.objc;
        for (const PropertyEntry& property : type.properties) {
            if (property.className) {
                // The lookup by class name also finds scalar and excluded types, which
                // entryNamed() would miss.
                EXPECT_NE(table().entryForClassName(*property.className), nullptr) << type.name << "." << property.name;
            }
            if (property.kind == PropertyKind::enumeration) {
                // Stops the test, since the next line dereferences the name.
                ASSERT_TRUE(property.enumName) << type.name << "." << property.name;
                EXPECT_NE(table().enumNamed(*property.enumName), nullptr) << *property.enumName;
            }
            // The only JSON name that may differ from its key-value name is contentTransform, read
            // as transform. Another rename in the data has to be allowed here.
            if (property.name != property.objc) {
                EXPECT_EQ(property.name, "contentTransform") << type.name;
                EXPECT_EQ(property.objc, "transform") << type.name;
            }
        }
        // Membership is recorded on both sides: a variant lists its members, and each member names
        // its variant. This loop goes from the list to the members, and the block after it checks
        // the way back.
        for (const std::string& member : type.members) {
            const TypeEntry* entry = table().entryForClassName(member);
            ASSERT_NE(entry, nullptr) << member;
            // memberOf is optional, and an absent one is unequal to a class name, so a member
            // without the back reference fails here.
            EXPECT_EQ(entry->memberOf, type.objc) << member;
        }
        if (type.memberOf) {
            const TypeEntry* variant = table().entryForClassName(*type.memberOf);
            ASSERT_NE(variant, nullptr) << type.name;
            const bool listed = std::find(variant->members.begin(), variant->members.end(), type.objc) !=
                                variant->members.end();
            // The two expression parts name the scalar expression variant, which lists none.
            EXPECT_TRUE(listed || (variant->name == "expressionVariant" && variant->members.empty())) << type.name;
        }
    }
    for (const auto& [name, entry] : table().enums()) {
        EXPECT_EQ(entry.objc, "TarvoCoreEnum" + name);
        // These two have a different name in xsd; the first, for example, is ImageMagFilter there.
        const bool renamed = name == "ImageMagnificationFilter" || name == "ImageMinificationFilter";
        // The comparison works both ways: a renamed enumeration must differ from its xsd name, and
        // each other one must equal it.
        EXPECT_EQ(entry.xsd == name, !renamed) << name;
        for (const EnumEntry::Case& c : entry.cases) {
            // Case names equal their objc except in MediaType, which uses names such as image/png
            // for PNG. There each case has to differ, so a media type left under its objc fails.
            EXPECT_EQ(c.objc == c.name, name != "MediaType") << name << " " << c.name;
        }
    }
}

TEST(TypeTable, LookupsFollowRolesFamiliesAndMemberNames) {
    EXPECT_EQ(table().entryNamed("colorVariant"), nullptr);  // scalar
    EXPECT_EQ(table().entryNamed("snippet"), nullptr);       // excluded
    // Both types are found by class name, so a null from entryNamed() does not mean that the table
    // lacks the type.
    ASSERT_NE(table().entryForClassName("TarvoCoreDataColorVariant"), nullptr);
    ASSERT_NE(table().entryForClassName("TarvoCoreDataSnippet"), nullptr);
    EXPECT_EQ(table().entryForClassName("TarvoCoreDataSnippet")->role, TypeEntry::Role::excluded);
    EXPECT_EQ(table().entryForClassName("NoSuchClass"), nullptr);

    const TypeEntry* gradient = table().entryNamed("gradientGenerator");
    ASSERT_NE(gradient, nullptr);
    ASSERT_NE(gradient->property("contentTransform"), nullptr);
    EXPECT_EQ(gradient->property("contentTransform")->objc, "transform");
    EXPECT_EQ(gradient->property("transform"), nullptr);

    for (const char* name : {"group", "maskGroup", "vectorGroup"}) {
        EXPECT_TRUE(table().isGroupType(name)) << name;
    }
    // The names are matched with their case, so Group is no group type, and an unknown or empty
    // name gives false and not an error.
    for (const char* name : {"rectangleShape", "pageLayer", "Group", "nothing", ""}) {
        EXPECT_FALSE(table().isGroupType(name)) << name;
    }

    const TypeEntry* layer = table().entryNamed("pageLayer");
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isKeyed());
    EXPECT_FALSE(layer->property("name")->isNullable());
    EXPECT_TRUE(layer->property("expanded")->isHidden());
    // The recorded getter differs from the property name here.
    EXPECT_EQ(layer->property("expanded")->getter, "isExpanded");
    EXPECT_TRUE(layer->property("content")->isFlattened());
    EXPECT_FALSE(table().entryNamed("buildOutput")->isKeyed());
    EXPECT_TRUE(table().entryNamed("mipmapExport")->isUnreleased());
    EXPECT_TRUE(table().entryNamed("document")->property("version")->isReadonly());
    EXPECT_TRUE(table().entryNamed("imageVariant")->isKeyed());

    const EnumEntry* media = table().enumNamed("MediaType");
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->valueNamed("image/png"), 2);
    EXPECT_EQ(media->valueNamed("PNG"), std::nullopt);
    // Position and value agree for this case: index 2 holds the case whose value is 2.
    EXPECT_EQ(media->cases[2].objc, "PNG");
    EXPECT_EQ(media->xsdOnly, (std::vector<std::string>{"image/x.pvrtc", "image/x.s3tc"}));
    EXPECT_EQ(table().enumNamed("ImageMagnificationFilter")->xsd, "ImageMagFilter");
}

TEST(TypeTable, EntryForObjectNamesTheConcreteClass) {
    // The object is held through a pointer to its base class, so finding "page" shows that the
    // lookup goes by the class at run time.
    const std::shared_ptr<TarvoCoreObject> page = TarvoCoreClassRegistry::make("TarvoCoreDataPage");
    ASSERT_NE(page, nullptr);
    const TypeEntry* entry = table().entryForObject(page.get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "page");
    EXPECT_EQ(table().entryForObject(nullptr), nullptr);
}

// Whether a value read by name fits the property's kind.
[[nodiscard]] bool fitsKind(const TarvoCoreValue& value, const PropertyEntry& property) {
    const TarvoCoreValueKind kind = TarvoCoreValueKindOf(value);
    // An absent value fits a nullable property of whatever kind. This comes before the switch,
    // whose cases would refuse it.
    if (kind == TarvoCoreValueKind::none) {
        return property.isNullable();
    }
    // There is no default label, so a compiler can warn when a new kind has no case. The return
    // after the switch then makes properties of that kind fail.
    switch (property.kind) {
    case PropertyKind::boolean: return kind == TarvoCoreValueKind::boolean;
    case PropertyKind::number: return kind == TarvoCoreValueKind::number;
    case PropertyKind::integer:
    // Enumerations are held as plain integers; their case names come in only when they are written
    // as JSON.
    case PropertyKind::enumeration: return kind == TarvoCoreValueKind::integer;
    case PropertyKind::string: return kind == TarvoCoreValueKind::text;
    case PropertyKind::url: return kind == TarvoCoreValueKind::url;
    case PropertyKind::data:
    // The text kind is stored as bytes, like data. Only string reads as text.
    case PropertyKind::text: return kind == TarvoCoreValueKind::bytes;
    case PropertyKind::size: return kind == TarvoCoreValueKind::size;
    case PropertyKind::vector: return kind == TarvoCoreValueKind::vector;
    case PropertyKind::version: return kind == TarvoCoreValueKind::version;
    // cgColor is a bare colour value, while color in the group below is an object that holds or
    // names one.
    case PropertyKind::cgColor: return kind == TarvoCoreValueKind::color;
    case PropertyKind::keyReference:
    case PropertyKind::foreignKey: return kind == TarvoCoreValueKind::key;
    // Colours and expressions are scalars in JSON but objects in the model, so they stand with the
    // object kinds here.
    case PropertyKind::color:
    case PropertyKind::expression:
    case PropertyKind::path:
    case PropertyKind::object:
    case PropertyKind::variant:
    case PropertyKind::payload: return kind == TarvoCoreValueKind::object;
    // Only the list itself is checked, not the class of its elements.
    case PropertyKind::objectArray:
    case PropertyKind::variantArray:
    case PropertyKind::payloadArray: return kind == TarvoCoreValueKind::list;
    }
    return false;
}

// Every type of the table is made by its class name, and every property it
// lists reads by its key-value name as a value of its kind.
TEST(TypeTable, EveryOfferedTypeIsMadeByNameAndReadsEveryProperty) {
    for (const TypeEntry& type : table().types()) {
        SCOPED_TRACE(type.objc);
        // The loop runs over the records and not over the JSON names, so scalar and excluded types
        // must be makeable too.
        const std::shared_ptr<TarvoCoreObject> object = TarvoCoreClassRegistry::make(type.objc);
        ASSERT_NE(object, nullptr) << type.objc << " is not made by name";
        // Addresses are compared: the lookup must return this very record of the table and not an
        // equal copy.
        EXPECT_EQ(table().entryForObject(object.get()), &type);
        const TarvoCorePropertyTable* offered = object->propertyTable();
        ASSERT_NE(offered, nullptr) << type.objc << " offers no properties";
        for (const PropertyEntry& property : type.properties) {
            // Recorded as a failure and skipped, so that one run reports each missing property
            // instead of stopping at the first.
            if (offered->find(property.objc) == nullptr) {
                ADD_FAILURE() << type.objc << "." << property.objc << " is not offered";
                continue;
            }
            TarvoCoreValue value;
            // An exception is tied to the property that caused it, and the loop goes on. Uncaught,
            // it would end the test and hide the remaining types.
            try {
                value = object->valueForKey(property.objc);
            } catch (const std::exception& error) {
                ADD_FAILURE() << type.objc << "." << property.objc << ": " << error.what();
                continue;
            }
            // Nothing has been set on the new object, so nullable properties may read as absent,
            // while the others need a value of the right kind from the start.
            EXPECT_TRUE(fitsKind(value, property))
                << type.objc << "." << property.objc << " reads as kind "
                << static_cast<int>(TarvoCoreValueKindOf(value)) << " for " << propertyKindText(property.kind);
        }
    }
}

// One text for the loader and the exact message expected for it.
struct LoadCase {
    const char* text;
    const char* error;
};

TEST(TypeTable, LoadNamesTheFirstRecordThatDoesNotMatch) {
    // Each text breaks one rule, so only one message can be right. The first is 24 characters long
    // and ends inside the array, hence byte 24. Types, properties and cases are counted from 0.
    // Values are not converted: 1 is no boolean for keyed, and 1.5 is no integer. In the last text
    // the JSON names differ, so the repeated class alone is what is refused.
    const LoadCase cases[] = {
        {R"({"enums": {}, "types": [)", "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at byte 24"},
        {R"([])", "The table is not an object"},
        {R"({"types": []})", "The table lacks the required field \"enums\""},
        {R"({"enums": {}})", "The table lacks the required field \"types\""},
        {R"({"enums": {}, "types": [{"objc": "TarvoCoreDataA", "group": "Page", "name": "a", "properties": []}]})",
         "Type 0 lacks the required field \"role\""},
        {R"({"enums": {}, "types": [{"objc": "TarvoCoreDataA", "group": "Page", "role": "node", "name": "a", "properties": []}]})",
         "Type 0 has the unknown role \"node\""},
        {R"({"enums": {}, "types": [{"objc": "TarvoCoreDataA", "group": "Page", "role": "object", "name": "a", "keyed": 1, "properties": []}]})",
         "Type 0 field \"keyed\" is not a boolean"},
        {R"({"enums": {}, "types": [{"objc": "TarvoCoreDataA", "group": "Page", "role": "object", "name": "a", "properties": [{"objc": "x", "name": "x", "kind": "float"}]}]})",
         "Type 0 property 0 has the unknown kind \"float\""},
        {R"({"enums": {"E": {"objc": "TarvoCoreEnumE", "xsd": "E", "cases": [{"objc": "A", "name": "A", "value": 1.5}]}}, "types": []})",
         "Enumeration \"E\" case 0 field \"value\" is not an integer"},
        {R"({"enums": {}, "types": [{"objc": "TarvoCoreDataA", "group": "Page", "role": "object", "name": "a", "properties": []}, {"objc": "TarvoCoreDataA", "group": "Page", "role": "object", "name": "b", "properties": []}]})",
         "The class \"TarvoCoreDataA\" has two type records"},
    };
    for (const LoadCase& c : cases) {
        // The error comes back as a value, even for text that is not JSON, so no exception has to
        // be caught.
        const std::expected<TypeTable, std::string> loaded = TypeTable::load(c.text);
        // Stops the test, because error() may be read only when there is no value.
        ASSERT_FALSE(loaded.has_value()) << c.text;
        EXPECT_EQ(loaded.error(), c.error) << c.text;
    }
}

TEST(TypeTable, LoadIgnoresUnknownMembersAndKeepsTheFirstOfTwoJSONNames) {
    // Unknown members stand at each level: comment and future in the table, extra in a type and
    // note in a property. Two types share the JSON name a, but their classes differ, so the text
    // still loads.
    const std::expected<TypeTable, std::string> loaded = TypeTable::load(R"({
        "comment": "x", "future": [1],
        "enums": {},
        "types": [
          {"objc": "TarvoCoreDataA", "group": "Page", "role": "object", "name": "a", "properties": [], "extra": true},
          {"objc": "TarvoCoreDataB", "group": "Page", "role": "variant", "name": "a", "members": ["TarvoCoreDataA"],
           "properties": [{"objc": "object", "name": "object", "kind": "payload", "note": 3}]},
          {"objc": "TarvoCoreDataC", "group": "Color", "role": "scalar", "name": "c", "properties": []}
        ]})");
    // loaded.error() is evaluated only when the assertion fails, which is when there is an error
    // to read.
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    EXPECT_EQ(loaded->types().size(), 3u);
    EXPECT_EQ(loaded->typesByClass().size(), 3u);
    // Three records leave one name: the first two share a, where the first is kept, and c is
    // scalar and gets no entry by name.
    EXPECT_EQ(loaded->typesByName().size(), 1u);
    EXPECT_EQ(loaded->entryNamed("a")->objc, "TarvoCoreDataA");
    EXPECT_EQ(loaded->entryNamed("c"), nullptr);
    const TypeTable copy = *loaded;  // shares the content
    // Equal addresses show that copying the table does not duplicate its records, so an entry
    // found through one is the same object in the other.
    EXPECT_EQ(copy.entryForClassName("TarvoCoreDataB"), loaded->entryForClassName("TarvoCoreDataB"));
}

} // namespace
