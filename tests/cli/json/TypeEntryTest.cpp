// The type table's records: kind and role texts both ways, and the lookups
// of a property by member name and of an enumeration's cases.

#include "TarvoCLI/json/TypeEntry.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TarvoCLI::JSON;

// Checks the records of the type table without a table: the conversion of kinds and roles to their
// texts and back, and the lookups on records filled in by hand. Each listed pair is tried in both
// directions, and texts that merely resemble a valid one must give nullopt. The second test
// repeats a name and a value on purpose, to fix which of two matches a lookup returns.
TEST(TypeEntry, KindsAndRolesReadBackFromTheirTextsAndNothingElseIsOne) {
    const std::pair<PropertyKind, const char*> kinds[] = {
        {PropertyKind::boolean, "bool"},         {PropertyKind::integer, "integer"},
        {PropertyKind::url, "url"},              {PropertyKind::cgColor, "cgColor"},
        {PropertyKind::keyReference, "keyReference"}, {PropertyKind::enumeration, "enum"},
        {PropertyKind::variantArray, "variantArray"}, {PropertyKind::payloadArray, "payloadArray"},
    };
    for (const auto& [kind, text] : kinds) {
        EXPECT_EQ(propertyKindText(kind), text);
        EXPECT_EQ(propertyKindNamed(text), kind) << text;
    }
    const std::pair<TypeEntry::Role, const char*> roles[] = {
        {TypeEntry::Role::object, "object"}, {TypeEntry::Role::variant, "variant"},
        {TypeEntry::Role::scalar, "scalar"}, {TypeEntry::Role::excluded, "excluded"},
    };
    for (const auto& [role, text] : roles) {
        EXPECT_EQ(roleText(role), text);
        EXPECT_EQ(roleNamed(text), role) << text;
    }
    // The match is exact: a capital, a plural or a leading space is enough to fail, and so are the
    // enumerator names boolean and enumeration, whose texts are bool and enum. Each text goes to
    // both functions, so it must be valid for neither.
    for (const char* other : {"", "Bool", "boolean", "enumeration", "objects", " object"}) {
        EXPECT_EQ(propertyKindNamed(other), std::nullopt) << other;
        EXPECT_EQ(roleNamed(other), std::nullopt) << other;
    }
}

TEST(TypeEntry, PropertiesAreFoundByMemberNameAndCasesByNameAndValue) {
    // Only role and properties are filled in; the checks for keyed and nullable below rest on the
    // defaults.
    TypeEntry type;
    type.role = TypeEntry::Role::scalar;
    const auto property = [](const char* objc, const char* name) {
        PropertyEntry entry;
        entry.objc = objc;
        entry.name = name;
        return entry;
    };
    type.properties = {property("transform", "contentTransform"), property("a", "twice"), property("b", "twice")};
    ASSERT_NE(type.property("contentTransform"), nullptr);
    EXPECT_EQ(type.property("contentTransform")->objc, "transform");
    EXPECT_EQ(type.property("transform"), nullptr);
    EXPECT_EQ(type.property("twice")->objc, "a");  // the first of that name
    EXPECT_FALSE(type.isObjectOrVariant());
    EXPECT_FALSE(type.isKeyed());
    EXPECT_FALSE(type.property("twice")->isNullable());

    EnumEntry media;
    media.cases = {{"None", "application/x.none", 0}, {"PNG", "image/png", 2}, {"Again", "again", 2}};
    EXPECT_EQ(media.valueNamed("image/png"), 2);
    // PNG is the objc of the case, and lookups go by its name only.
    EXPECT_EQ(media.valueNamed("PNG"), std::nullopt);
    ASSERT_NE(media.nameForValue(2), nullptr);
    // Two cases have the value 2, and the first of them gives the name.
    EXPECT_EQ(*media.nameForValue(2), "image/png");
    EXPECT_EQ(media.nameForValue(7), nullptr);
}

} // namespace
