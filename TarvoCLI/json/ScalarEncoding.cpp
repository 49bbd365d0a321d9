/*
 * Turns one scalar property of a client object into a JSON value. encodeScalar picks a branch by
 * the property's kind, while a small Reader, built for each call, reads values, checks numbers and
 * makes errors that carry the type's and the property's names. Apart from cgColor, which is taken
 * from the object itself, the value is read by key, tested for absence and then matched against
 * the alternative its kind expects. A branch returns on a match and otherwise breaks, so
 * mismatches meet in the one throw at the end.
 */
#include "TarvoCLI/json/ScalarEncoding.hpp"

#include "TarvoCLI/json/ColorJSON.hpp"
#include "TarvoCLI/json/ImageDataJSON.hpp"
#include "TarvoCLI/json/PropertyReading.hpp"
#include "TarvoCLI/json/RichTextCoding.hpp"
#include "TarvoCore/api/TarvoCoreDataColorVariant.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"
#include "TarvoCore/foundation/Base64.hpp"

#include <cmath>
#include <string>
#include <utility>

namespace TarvoCLI::JSON {

namespace {

// Reads one property of a scalar encoding; an error names the owner.
class Reader {
public:
    Reader(const PropertyEntry& property, const TypeEntry& type) : property_(property), type_(type) {}

    [[nodiscard]] EncodeError unexpected() const { return EncodeError::unexpectedValue(type_.objc, property_.objc); }
    [[nodiscard]] EncodeError notFinite() const { return EncodeError::notFinite(type_.objc, property_.objc); }

    // The value under a name, read for this property.
    [[nodiscard]] TarvoCoreValue read(TarvoCoreObject& object, std::string_view name) const {
        return readPropertyValue(object, name, type_.objc, property_.objc);
    }

    // Hands the value back unchanged, so the check can wrap a read; JSON has no form for NaN or
    // infinity.
    [[nodiscard]] double finite(double value) const {
        if (!std::isfinite(value)) {
            throw notFinite();
        }
        return value;
    }

    // A number of either numeric alternative.
    [[nodiscard]] double number(const TarvoCoreValue& value) const {
        // A bool is a separate alternative and is refused here, not read as 0 or 1.
        if (const auto* real = std::get_if<double>(&value)) {
            return finite(*real);
        }
        if (const auto* whole = std::get_if<NSInteger>(&value)) {
            // Whole numbers need no finite check, but a 64-bit one beyond 2^53 is rounded:
            // 9007199254740993 becomes 9007199254740992.
            return static_cast<double>(*whole);
        }
        throw unexpected();
    }

    [[nodiscard]] JSONValue colour(const TarvoCoreColor& color, const TarvoCoreString& format) const {
        // An empty result means the colour could not be written, and is reported as a component
        // that is not finite.
        std::optional<JSONValue> value = colorJSONValue(color, format);
        if (!value) {
            throw notFinite();
        }
        return std::move(*value);
    }

private:
    // References, not copies: a Reader must not outlive the two entries it was built from.
    const PropertyEntry& property_;
    const TypeEntry& type_;
};

// The result points into the given value, so callers keep that value in a named local while they
// use it. A held null handle counts as no object, which lets callers dereference twice without
// another test.
[[nodiscard]] const std::shared_ptr<TarvoCoreObject>* objectOf(const TarvoCoreValue& value) {
    const auto* object = std::get_if<std::shared_ptr<TarvoCoreObject>>(&value);
    return object != nullptr && *object != nullptr ? object : nullptr;
}

// Gives a copy, unlike objectOf, so it can be called directly on the temporary that read returns.
[[nodiscard]] std::optional<std::string> textOf(const TarvoCoreValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return std::nullopt;
}

} // namespace

JSONValue encodeScalar(const PropertyEntry& property, TarvoCoreObject& object, const TypeEntry& type,
                       const TypeTable& table, bool lossless) {
    const Reader reader(property, type);
    // Handled before the read because the object itself holds the colour. Nullability is not
    // consulted: an object of neither class, or an empty colour, gives the default JSONValue.
    if (property.kind == PropertyKind::cgColor) {
        TarvoCoreColor color;
        if (const auto* variant = dynamic_cast<const TarvoCoreDataColorVariant*>(&object)) {
            color = variant->color();
        } else if (const auto* constant = dynamic_cast<const TarvoCoreDataConstantColor*>(&object)) {
            color = constant->color();
        }
        return color ? reader.colour(color, std::nullopt) : JSONValue();
    }

    const TarvoCoreValue value = reader.read(object, property.objc);
    // Has to come before the switch, where an absent value would match no alternative and a
    // nullable property would throw.
    if (TarvoCoreValueKindOf(value) == TarvoCoreValueKind::none) {
        if (property.isNullable()) {
            return JSONValue();
        }
        throw reader.unexpected();
    }

    switch (property.kind) {
    case PropertyKind::boolean:
        if (const auto* truth = std::get_if<bool>(&value)) {
            return JSONValue(*truth);
        }
        // Numbers count as truth values too: 0 gives false, 2 gives true. Going through number
        // makes NaN throw; compared directly, NaN != 0.0 would be true.
        return JSONValue(reader.number(value) != 0.0);
    case PropertyKind::number:
    case PropertyKind::integer:
        // Both kinds share one path and nothing is rounded to a whole number, so a double 2.5 in
        // an integer property is written as 2.5.
        return JSONValue(reader.number(value));
    case PropertyKind::string:
        if (std::optional<std::string> text = textOf(value)) {
            return JSONValue(std::move(*text));
        }
        break;
    case PropertyKind::url:
        if (const auto* url = std::get_if<TarvoCoreURL>(&value)) {
            return JSONValue(url->absoluteString());
        }
        break;
    case PropertyKind::data:
        if (const auto* bytes = std::get_if<TarvoCoreData>(&value)) {
            return imageDataJSON(*bytes, lossless);
        }
        break;
    case PropertyKind::text:
        if (const auto* bytes = std::get_if<TarvoCoreData>(&value)) {
            const JSONValue plain(RichTextCoding::attributedText(*bytes).utf8());
            if (!lossless) {
                return plain;
            }
            // The readable string stands beside the Base64 of the original bytes, from which the
            // exact data can be restored.
            return JSONValue(JSONObject::fromDistinctMembers(
                {{"string", plain}, {std::string(base64MemberName), JSONValue(TarvoCore::Foundation::Codec::base64Encode(*bytes))}}));
        }
        break;
    case PropertyKind::size:
        if (const auto* size = std::get_if<TarvoCoreSize>(&value)) {
            // A bad width or height throws before any object is built, and the error names the
            // whole property, not the member.
            const double width = reader.finite(size->width);
            const double height = reader.finite(size->height);
            return JSONValue(JSONObject::fromDistinctMembers({{"width", JSONValue(width)}, {"height", JSONValue(height)}}));
        }
        break;
    case PropertyKind::vector:
        if (const auto* vector = std::get_if<TarvoCoreDataVector>(&value)) {
            const double x = reader.finite(vector->x);
            const double y = reader.finite(vector->y);
            const double z = reader.finite(vector->z);
            return JSONValue(JSONObject::fromDistinctMembers({{"x", JSONValue(x)}, {"y", JSONValue(y)}, {"z", JSONValue(z)}}));
        }
        break;
    case PropertyKind::version:
        if (const auto* version = std::get_if<TarvoCoreDataVersion>(&value)) {
            // All three parts are written, zeros included: 1, 12 and 0 give "1.12.0".
            return JSONValue(std::to_string(version->major) + "." + std::to_string(version->minor) + "." +
                             std::to_string(version->patch));
        }
        break;
    case PropertyKind::color:
        if (const auto* variant = objectOf(value)) {
            // The name is tried first, so a variant with a text name is written as a reference,
            // such as "constant:Brand", even if it also has a colour. The colour is read only when
            // there is no such name.
            if (std::optional<std::string> name = textOf(reader.read(**variant, "name"))) {
                return JSONValue(std::string(constantColorPrefix) + *name);
            }
            const TarvoCoreValue color = reader.read(**variant, "color");
            if (const auto* handle = std::get_if<TarvoCoreColor>(&color); handle != nullptr && *handle) {
                // A format that is not text becomes nullopt, and the colour is then written
                // without one.
                return reader.colour(*handle, textOf(reader.read(**variant, "format")));
            }
        }
        break;
    case PropertyKind::expression:
        if (const auto* variant = objectOf(value)) {
            // The variant is a wrapper: the part under "object" decides the form, and its class
            // name tells a value from an equation. A value of 16 gives the number 16, an equation
            // gives its text; a missing part or another class ends in the throw below.
            const TarvoCoreValue inner = reader.read(**variant, "object");
            if (const auto* part = objectOf(inner)) {
                const std::string_view name = (*part)->className();
                if (name == "TarvoCoreDataExpressionValue") {
                    return JSONValue(reader.number(reader.read(**part, "value")));
                }
                if (name == "TarvoCoreDataExpressionEquation") {
                    if (std::optional<std::string> equation = textOf(reader.read(**part, "equation"))) {
                        return JSONValue(std::move(*equation));
                    }
                }
            }
        }
        break;
    case PropertyKind::path:
        if (const auto* path = objectOf(value)) {
            if (std::optional<std::string> text = textOf(reader.read(**path, "string"))) {
                return JSONValue(std::move(*text));
            }
        }
        break;
    case PropertyKind::keyReference:
    case PropertyKind::foreignKey:
        if (const auto* key = std::get_if<std::shared_ptr<TarvoCoreDataKey>>(&value); key != nullptr && *key) {
            return JSONValue((*key)->string());
        }
        break;
    case PropertyKind::enumeration: {
        // A property without an enum name, or with one the table lacks, is reported as an
        // unexpected value. Only a known enum with an unmatched raw value gets the error that
        // carries the number.
        const EnumEntry* entry = property.enumName ? table.enumNamed(*property.enumName) : nullptr;
        const auto* raw = std::get_if<NSInteger>(&value);
        if (entry == nullptr || raw == nullptr) {
            break;
        }
        if (const std::string* name = entry->nameForValue(*raw)) {
            return JSONValue(*name);
        }
        throw EncodeError::unknownEnumValue(type.objc, property.objc, *raw);
    }
    // These kinds have no scalar form and end in the throw. Listing them instead of using a
    // default label lets a compiler that checks switches point out a newly added kind.
    case PropertyKind::cgColor:  // read from the object itself, above
    case PropertyKind::object:
    case PropertyKind::objectArray:
    case PropertyKind::variant:
    case PropertyKind::variantArray:
    case PropertyKind::payload:
    case PropertyKind::payloadArray:
        break;
    }
    throw reader.unexpected();
}

} // namespace TarvoCLI::JSON
