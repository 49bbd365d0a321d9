// The decoder's reading of one scalar JSON value into the value a property
// of its kind stores (DocumentDecoder.hpp).

#include "TarvoCLI/json/DocumentDecoder.hpp"

#include "TarvoCLI/json/ScalarEncoding.hpp"
#include "TarvoCLI/json/ValueReading.hpp"
#include "TarvoCore/api/TarvoCoreDataColorVariant.hpp"
#include "TarvoCore/api/TarvoCoreDataExpression.hpp"
#include "TarvoCore/api/TarvoCoreDataGeometryPath.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"

#include <cmath>
#include <cstdint>
#include <utility>

namespace TarvoCLI::JSON {

namespace {

// Whole numbers of a magnitude below this are integers.
constexpr double integerMagnitudeLimit = 1e15;

// Empty text counts as blank too, since the search then finds nothing. The path kind relies on
// this to tell a path meant to be empty from text that could not be read.
[[nodiscard]] bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos;
}

// Returns a reference into the JSON value and not a copy, so the result may be used only while
// that value lives. The message comes from the caller because each kind words its refusal
// differently.
[[nodiscard]] const std::string& expectString(const JSONValue& value, const std::string& path, const char* message) {
    const std::string* text = value.stringValue();
    if (text == nullptr) {
        throw DecodeError(path, message);
    }
    return *text;
}

// The check's result; its refusal as a decode error at the path.
template <typename Check>
[[nodiscard]] auto checked(const std::string& path, Check check) {
    // Translates ValidationFailure alone; an exception of another type passes through unchanged.
    // The check itself knows nothing of JSON paths, so the path is added here.
    try {
        return check();
    } catch (const ValidationFailure& failure) {
        throw DecodeError(path, failure.description());
    }
}

} // namespace

// Chooses by the property's kind first and by the JSON type second, so the string "5" is refused
// for a number but is an equation for an expression. Only the size and vector kinds read the
// current value, to fill members that the JSON leaves out. The result is returned and not stored
// here, so a throw leaves the property as it was.
TarvoCoreValue DocumentDecoder::decodeValue(const PropertyEntry& property, const JSONValue& value,
                                            const TarvoCoreValue& current, const std::string& path) {
    switch (property.kind) {
    case PropertyKind::boolean:
        if (const std::optional<bool> truth = value.boolValue()) {
            return TarvoCoreValue(*truth);
        }
        throw DecodeError(path, "Expected true or false");
    case PropertyKind::number:
        if (const std::optional<double> number = value.numberValue()) {
            return TarvoCoreValue(*number);
        }
        throw DecodeError(path, "Expected a number");
    case PropertyKind::integer: {
        const std::optional<double> number = value.numberValue();
        // Infinity and NaN are ruled out before the rounding test, which infinity would pass. The
        // limit is exclusive on both sides: 999999999999999 is accepted, 1e15 and -1e15 are not.
        // Doubles hold every whole number of this size exactly, so the cast below changes nothing.
        if (!number || !std::isfinite(*number) || std::round(*number) != *number ||
            !(std::fabs(*number) < integerMagnitudeLimit)) {
            throw DecodeError(path, "Expected a whole number");
        }
        return TarvoCoreValue(static_cast<NSInteger>(*number));
    }
    case PropertyKind::string:
        return TarvoCoreValue(expectString(value, path, "Expected a string"));
    case PropertyKind::url: {
        const std::string* text = value.stringValue();
        // A value that is not a string gives an empty URL, so it meets the same refusal as a
        // string that does not parse.
        TarvoCoreURL url = text != nullptr ? TarvoCoreURL::URLWithString(*text) : TarvoCoreURL();
        if (!url) {
            throw DecodeError(path, "Expected a path or a URL as a string");
        }
        return TarvoCoreValue(std::move(url));
    }
    case PropertyKind::data: {
        const JSONObject* object = value.objectValue();
        const JSONValue* base64 = object != nullptr ? object->value(base64MemberName) : nullptr;
        std::vector<std::byte> bytes;
        // The pointer tests must come before the dereference in the last one. A value that is no
        // object, one without a base64 string and one with malformed base64 all get the same
        // message.
        if (base64 == nullptr || base64->stringValue() == nullptr || !decodeStrictBase64(*base64->stringValue(), bytes)) {
            throw DecodeError(path, "Image data cannot be written as JSON. Use import_image with a file path");
        }
        return TarvoCoreValue(TarvoCoreData(std::move(bytes)));
    }
    case PropertyKind::size: {
        TarvoCoreSize size{};
        // Without a current size the members start at zero: {"width": 10} gives 10 by 0, but over
        // a current 30 by 20 it gives 10 by 20.
        if (const auto* start = std::get_if<TarvoCoreSize>(&current)) {
            size = *start;
        }
        decodeNumberMembers(value, path, {{"width", [&size](double v) { size.width = v; }},
                                          {"height", [&size](double v) { size.height = v; }}});
        return TarvoCoreValue(size);
    }
    case PropertyKind::vector: {
        const auto* start = std::get_if<TarvoCoreDataVector>(&current);
        // Unlike a size, a vector needs a current value, even when the JSON names all three
        // members.
        if (start == nullptr) {
            throw DecodeError(path, "The property has no value to change");
        }
        // Works on a copy, as the current value is const: {"x": 1} over (4, 5, 6) gives (1, 5, 6).
        TarvoCoreDataVector vector = *start;
        decodeNumberMembers(value, path, {{"x", [&vector](double v) { vector.x = v; }},
                                          {"y", [&vector](double v) { vector.y = v; }},
                                          {"z", [&vector](double v) { vector.z = v; }}});
        return TarvoCoreValue(vector);
    }
    case PropertyKind::color: {
        std::shared_ptr<TarvoCoreDataColorVariant> variant;
        const std::string* text = value.stringValue();
        // Must be tested before decodeColor, which takes no string but the hex form and would
        // refuse a constant's name.
        if (text != nullptr && text->starts_with(constantColorPrefix)) {
            variant = TarvoCoreDataColorVariant::initWithName(text->substr(constantColorPrefix.size()));
        } else {
            variant = TarvoCoreDataColorVariant::initWithColor(decodeColor(value, path));
            // decodeColor lets "format" pass without reading it, so it is applied here. A hex
            // string has no members and leaves the variant's format alone.
            const JSONValue* format = value.objectValue() != nullptr ? value.objectValue()->value("format") : nullptr;
            if (format != nullptr) {
                variant->setFormat(expectString(*format, memberPath(path, "format"), "Expected a string"));
            }
        }
        // The validator's return value replaces the variant built above, so the object stored can
        // be a different one. Without a validator the variant goes on unchecked.
        if (options_.validator) {
            variant = checked(path, [&] { return options_.validator->validateColor(variant); });
        }
        return TarvoCoreValue(variant);
    }
    case PropertyKind::expression: {
        std::shared_ptr<TarvoCoreDataExpressionVariant> expression;
        // A string is an equation even when it holds only digits: "12" goes to initWithEquation,
        // 12 to initWithValue.
        if (const std::string* equation = value.stringValue()) {
            expression = TarvoCoreDataExpressionVariant::initWithEquation(*equation);
        } else if (const std::optional<double> number = value.numberValue()) {
            expression = TarvoCoreDataExpressionVariant::initWithValue(*number);
        } else {
            throw DecodeError(path, "Expected a number, or an equation as a string");
        }
        if (options_.validator) {
            expression = checked(path, [&] { return options_.validator->validateExpression(expression); });
        }
        return TarvoCoreValue(expression);
    }
    case PropertyKind::path: {
        const std::string& text = expectString(value, path, "Expected a path string");
        std::shared_ptr<TarvoCoreDataGeometryPath> geometry = TarvoCoreDataGeometryPath::init();
        geometry->setString(text);
        // An empty geometry is an error only if the text had something to read. The strings "" and
        // "  " therefore store an empty path.
        if (!isBlank(text) && geometry->isEmpty()) {
            throw DecodeError(path, "The path string has no path commands that TarvoCore can read");
        }
        return TarvoCoreValue(geometry);
    }
    case PropertyKind::keyReference: {
        const std::string& id = expectString(value, path, "Expected the id of a node, or null");
        // Labels win: an id found here is answered without asking the key source.
        if (const auto label = labels_.find(id); label != labels_.end()) {
            return TarvoCoreValue(label->second);
        }
        if (options_.keySource) {
            if (std::shared_ptr<TarvoCoreDataKey> key = options_.keySource(id)) {
                return TarvoCoreValue(std::move(key));
            }
        }
        // Reached both when the key source returns null and when the options have none.
        throw DecodeError(path, "No node has the id " + id);
    }
    case PropertyKind::foreignKey: {
        const std::string& id = expectString(value, path, "Expected the id of a node of another document, or null");
        // The key is made from the text alone. Neither labels_ nor the key source is asked, so an
        // id that names no node of this document is accepted.
        std::shared_ptr<TarvoCoreDataKey> key = TarvoCoreDataKey::keyWithHashString(id);
        if (!key) {
            throw DecodeError(path, id + " is not an id");
        }
        return TarvoCoreValue(std::move(key));
    }
    case PropertyKind::enumeration: {
        // A property without an enum name and a name the table lacks lead to the same error, which
        // concerns the table and not the input.
        const EnumEntry* entry = property.enumName ? table_.enumNamed(*property.enumName) : nullptr;
        if (entry == nullptr) {
            throw DecodeError(path, "The type table has no enum for the property");
        }
        if (const std::string* name = value.stringValue()) {
            if (const std::optional<std::int64_t> raw = entry->valueNamed(*name)) {
                return TarvoCoreValue(*raw);
            }
        }
        // A value that is not a string and an unknown name both arrive here. The error lists the
        // permitted names in the order of the table's cases.
        std::vector<std::string> allowed;
        allowed.reserve(entry->cases.size());
        for (const EnumEntry::Case& known : entry->cases) {
            allowed.push_back(known.name);
        }
        throw DecodeError(path, "Unknown value " + value.text(false), std::move(allowed));
    }
    // A kind without a case above is refused here, so a new PropertyKind stays unwritable until it
    // gets its own case.
    default:
        throw DecodeError(path, "The property cannot be written");
    }
}

} // namespace TarvoCLI::JSON
