#pragma once
// The records of the type table (TypeTable.hpp): one per client data class,
// one per property of a class, one per enumeration with its cases. A record
// is plain data, fixed once the table is loaded; lookups never fail, they
// give none.
//
//   const TypeEntry* gradient = table.entryNamed("gradientGenerator");
//   const PropertyEntry* p = gradient->property("contentTransform");
//   p->objc;                                         // "transform", the key-value name
//   p->kind == PropertyKind::object;
//   table.enums().at("MediaType").valueNamed("image/png");   // 2
//
// Roles and kinds convert to and from their JSON texts; any other text is
// neither.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCLI::JSON {

// How a property's client value appears in JSON, in the table's order.
enum class PropertyKind : std::uint8_t {
    boolean,      // "bool"
    number,
    integer,
    string,
    url,
    data,
    text,
    size,
    vector,
    version,
    cgColor,
    color,
    expression,
    path,
    keyReference,
    foreignKey,
    enumeration,  // "enum"
    object,
    objectArray,
    variant,
    variantArray,
    payload,
    payloadArray,
};

// The JSON text of a kind, and the kind of a text.
[[nodiscard]] std::string_view propertyKindText(PropertyKind kind) noexcept;
[[nodiscard]] std::optional<PropertyKind> propertyKindNamed(std::string_view text) noexcept;

struct PropertyEntry {
    // The key-value name on the client object.
    std::string objc;
    // The JSON member name.
    std::string name;
    PropertyKind kind = PropertyKind::string;
    // The enumeration's name, for kind enumeration.
    std::optional<std::string> enumName;
    // The nested, element or wrapper class, for the object, array and variant kinds.
    std::optional<std::string> className;
    bool nullable = false;
    bool readonly = false;
    // The client getter of a boolean property ("isHidden").
    std::optional<std::string> getter;
    bool hidden = false;
    bool flatten = false;

    [[nodiscard]] bool isNullable() const noexcept { return nullable; }
    [[nodiscard]] bool isReadonly() const noexcept { return readonly; }
    [[nodiscard]] bool isHidden() const noexcept { return hidden; }
    [[nodiscard]] bool isFlattened() const noexcept { return flatten; }
};

struct TypeEntry {
    enum class Role : std::uint8_t { object, variant, scalar, excluded };

    // The client class name, "TarvoCoreData" and a suffix.
    std::string objc;
    std::string group;
    Role role = Role::object;
    // The JSON type name, a node's "type".
    std::string name;
    // The class of the variant that lists this type among its members.
    std::optional<std::string> memberOf;
    std::optional<std::string> family;
    bool keyed = false;
    bool unreleased = false;
    // A variant's member classes, in the order they are offered.
    std::vector<std::string> members;
    std::vector<PropertyEntry> properties;

    [[nodiscard]] bool isKeyed() const noexcept { return keyed; }
    [[nodiscard]] bool isUnreleased() const noexcept { return unreleased; }
    [[nodiscard]] bool isObjectOrVariant() const noexcept { return role == Role::object || role == Role::variant; }
    // The first property whose JSON member name is the name, or null.
    [[nodiscard]] const PropertyEntry* property(std::string_view name) const noexcept;
};

[[nodiscard]] std::string_view roleText(TypeEntry::Role role) noexcept;
[[nodiscard]] std::optional<TypeEntry::Role> roleNamed(std::string_view text) noexcept;

struct EnumEntry {
    struct Case {
        // The client case name.
        std::string objc;
        // The JSON text of the case.
        std::string name;
        // The raw value the client property holds.
        std::int64_t value = 0;
    };

    // The client enumeration type, "TarvoCoreEnum" and the name.
    std::string objc;
    // The name in the document file's schema.
    std::string xsd;
    std::vector<Case> cases;
    // Values the file schema knows that JSON does not offer.
    std::vector<std::string> xsdOnly;

    // The value of the first case of that JSON name, or none.
    [[nodiscard]] std::optional<std::int64_t> valueNamed(std::string_view name) const noexcept;
    // The JSON name of the first case of that value, or null.
    [[nodiscard]] const std::string* nameForValue(std::int64_t value) const noexcept;
};

} // namespace TarvoCLI::JSON
