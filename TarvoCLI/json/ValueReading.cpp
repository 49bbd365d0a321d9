/*
 * Turns JSON values into colours, numbers, bytes, node text and new client objects, and reports a
 * bad value as a DecodeError at its path. A colour string must pass a shape test before hexColor
 * parses it, while a colour object goes to objectColor, which translates the space name through a
 * table built on first use and unchanged after that. decodeStrictBase64 answers with a bool
 * instead of throwing, so that each caller words its own refusal. decodeText writes straight into
 * its target: first the bytes, then for rich text the media type, and only then does it read both
 * back for the validator, so a refused text is already stored when the error is thrown.
 */
#include "TarvoCLI/json/ValueReading.hpp"

#include "TarvoCLI/json/ColorJSON.hpp"
#include "TarvoCLI/json/DocumentDecoder.hpp"
#include "TarvoCLI/json/RichTextCoding.hpp"
#include "TarvoCLI/json/ScalarEncoding.hpp"
#include "TarvoCore/api/TarvoCoreClassRegistry.hpp"
#include "TarvoCore/api/TarvoCoreColorSpace.hpp"
#include "TarvoCore/api/TarvoCoreValue.hpp"
#include "TarvoCore/foundation/Base64.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>

namespace TarvoCLI::JSON {

namespace {

// Shared by the refusals of the string and the object form. "constant:name" is part of the wording
// although decodeValue handles that form before it calls decodeColor.
constexpr std::string_view colorFormMessage = "Expected #RRGGBBAA, constant:name, or an object with space and components";

// Maps JSON names back to client names. The map holds views, so the characters behind
// colorSpaceNames() must last as long as the process. If two entries share a JSON name, emplace
// keeps the first.
[[nodiscard]] const std::map<std::string_view, std::string_view, std::less<>>& reverseColorSpaceNames() {
    static const auto table = [] {
        std::map<std::string_view, std::string_view, std::less<>> names;
        for (const ColorSpaceName& name : colorSpaceNames()) {
            names.emplace(name.json, name.platform);
        }
        return names;
    }();
    return table;
}

// Expects '#' followed by six or eight hex digits, which decodeColor has checked. Eight digits
// fill the 32-bit number exactly, so the parse cannot overflow.
[[nodiscard]] TarvoCoreColor hexColor(std::string_view text, const std::string& path) {
    const std::string_view digits = text.substr(1);
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        throw DecodeError(path, std::string(colorFormMessage));
    }
    // Moves the colour up one byte and adds full alpha, so FF8000 becomes FF8000FF. Without the
    // shift the red digits would be read as green.
    if (digits.size() == 6) {
        number = (number << 8) | 0xFFu;
    }
    // For #FF000080 this gives 1, 0, 0 and 128/255, about 0.502.
    const double components[4] = {
        static_cast<double>((number >> 24) & 0xFFu) / 255.0,
        static_cast<double>((number >> 16) & 0xFFu) / 255.0,
        static_cast<double>((number >> 8) & 0xFFu) / 255.0,
        static_cast<double>(number & 0xFFu) / 255.0,
    };
    const TarvoCoreColorSpace space = TarvoCoreColorSpaceObject::createWithName(TarvoCoreColorSpaceName::extendedSRGB);
    TarvoCoreColor color = space ? TarvoCoreColorObject::create(space, components) : TarvoCoreColor();
    if (!color) {
        throw DecodeError(path, "The color cannot be made");
    }
    return color;
}

[[nodiscard]] bool isHexDigit(char c) noexcept {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The checks run from the outside in: shape, numbers, unknown members, space, then the number of
// components. Input with several mistakes is reported for the first of these.
[[nodiscard]] TarvoCoreColor objectColor(const JSONObject& object, const std::string& path) {
    const JSONValue* space = object.value("space");
    const JSONValue* components = object.value("components");
    if (space == nullptr || space->stringValue() == nullptr || components == nullptr || components->arrayValue() == nullptr) {
        throw DecodeError(path, std::string(colorFormMessage));
    }
    std::vector<double> numbers;
    for (const JSONValue& component : *components->arrayValue()) {
        const std::optional<double> number = component.numberValue();
        if (!number) {
            throw DecodeError(path, std::string(colorFormMessage));
        }
        numbers.push_back(*number);
    }
    // A misspelt member is refused at its own path instead of being ignored. "format" is let
    // through for decodeValue, which reads it after the colour is made.
    for (const JSONObject::Entry& entry : object.entries()) {
        if (entry.key != "space" && entry.key != "components" && entry.key != "format") {
            throw DecodeError(memberPath(path, entry.key), "Unknown member", {"space", "components", "format"});
        }
    }
    const std::string& name = *space->stringValue();
    // A name missing from the table goes to the core as it stands, so a name the core itself knows
    // is accepted as well.
    const std::string_view* platform = platformColorSpaceName(name);
    const TarvoCoreColorSpace colorSpace =
        TarvoCoreColorSpaceObject::createWithName(platform != nullptr ? *platform : std::string_view(name));
    if (!colorSpace) {
        std::vector<std::string> allowed;
        for (const ColorSpaceName& known : colorSpaceNames()) {
            allowed.emplace_back(known.json);
        }
        // Puts the suggestions in alphabetical order, whatever order the table has.
        std::sort(allowed.begin(), allowed.end());
        throw DecodeError(memberPath(path, "space"), "Unknown color space " + name, std::move(allowed));
    }
    // The space's own count leaves out alpha, hence the one added. A space of three components
    // needs four numbers, and [1, 0, 0] is refused with "Expected 4 numbers, with alpha last". The
    // length is compared before create is given the numbers.
    const std::size_t expected = colorSpace->numberOfComponents() + 1;
    TarvoCoreColor color = numbers.size() == expected ? TarvoCoreColorObject::create(colorSpace, numbers) : TarvoCoreColor();
    if (!color) {
        throw DecodeError(memberPath(path, "components"),
                          "Expected " + std::to_string(expected) + " numbers, with alpha last");
    }
    return color;
}

// The first property of kind enum over MediaType.
[[nodiscard]] const PropertyEntry* mediaTypeProperty(const TypeEntry& entry) {
    for (const PropertyEntry& property : entry.properties) {
        if (property.kind == PropertyKind::enumeration && property.enumName == std::optional<std::string>("MediaType")) {
            return &property;
        }
    }
    return nullptr;
}

// Raw values of the MediaType enumeration, stored and compared as plain numbers. They have to
// agree with the cases in the type table, and a change there must be repeated here.
constexpr std::int64_t rtfMediaType = 5;
constexpr std::int64_t plainTextMediaType = 6;
constexpr std::int64_t lastMediaType = 13;

} // namespace

// The pointer leads into the static table, so it stays valid for the rest of the process.
const std::string_view* platformColorSpaceName(std::string_view jsonName) {
    const auto& table = reverseColorSpaceNames();
    const auto found = table.find(jsonName);
    return found == table.end() ? nullptr : &found->second;
}

TarvoCoreColor decodeColor(const JSONValue& value, const std::string& path) {
    if (const std::string* text = value.stringValue()) {
        // Lengths 7 and 9 count the '#', so the short form "#F00" is refused. The length tests
        // come first because begin() + 1 is not valid on empty text.
        const bool hexShaped = text->size() >= 1 && (*text)[0] == '#' && (text->size() == 7 || text->size() == 9) &&
                               std::all_of(text->begin() + 1, text->end(), isHexDigit);
        if (!hexShaped) {
            throw DecodeError(path, std::string(colorFormMessage));
        }
        return hexColor(*text, path);
    }
    if (const JSONObject* object = value.objectValue()) {
        return objectColor(*object, path);
    }
    throw DecodeError(path, std::string(colorFormMessage));
}

// Each setter runs as soon as its member is read, so an error in a later member leaves the earlier
// ones applied. Callers should therefore pass setters that write to a local copy, as decodeValue
// does. An empty object changes nothing.
void decodeNumberMembers(const JSONValue& value, const std::string& path, const std::vector<NumberSetter>& setters) {
    const JSONObject* object = value.objectValue();
    if (object == nullptr) {
        throw DecodeError(path, "Expected a JSON object");
    }
    for (const JSONObject::Entry& entry : object->entries()) {
        const std::string member = memberPath(path, entry.key);
        const auto setter = std::find_if(setters.begin(), setters.end(),
                                         [&](const NumberSetter& candidate) { return candidate.first == entry.key; });
        if (setter == setters.end()) {
            std::vector<std::string> allowed;
            for (const NumberSetter& candidate : setters) {
                allowed.emplace_back(candidate.first);
            }
            throw DecodeError(member, "Unknown member", std::move(allowed));
        }
        const std::optional<double> number = entry.value.numberValue();
        if (!number) {
            throw DecodeError(member, "Expected a number");
        }
        setter->second(*number);
    }
}

bool decodeStrictBase64(std::string_view text, std::vector<std::byte>& bytes) {
    using TarvoCore::Foundation::Codec::Detail::base64DecodeTable;
    using TarvoCore::Foundation::Codec::Detail::base64Padding;
    // Padded base64 comes in groups of four, so "TWFu" passes and "TWF" does not. Empty text
    // passes this test and the next one, and base64Decode decides on it.
    if (text.size() > JSONValue::defaultByteLimit || text.size() % 4 != 0) {
        return false;
    }
    // Keeps the strictness independent of what base64Decode tolerates. The cast to unsigned char
    // is needed because a negative char would index before the table. Padding is accepted at any
    // position here; where it may stand is left to base64Decode.
    const bool onlyAlphabet = std::all_of(text.begin(), text.end(), [](char c) {
        const std::uint32_t entry = base64DecodeTable[static_cast<unsigned char>(c)];
        return entry < 64 || entry == base64Padding;
    });
    return onlyAlphabet && TarvoCore::Foundation::Codec::base64Decode(text, bytes);
}

void decodeText(const PropertyEntry& property, TarvoCoreObject& target, const TypeEntry& entry,
                const JSONObject& textMembers, const std::string& path, DocumentDecoder& decoder) {
    // Null for a type without such a property. The media type is then never written, and
    // validation falls back to plain text.
    const PropertyEntry* mediaType = mediaTypeProperty(entry);
    const std::string textPath = memberPath(path, property.name);
    const JSONValue* text = textMembers.value("text");
    // An object under "text" selects the lossless form, and the other text members are not looked
    // at. The media type is left as it is, so it must already describe these bytes.
    if (text != nullptr && text->objectValue() != nullptr) {
        const JSONValue* base64 = text->objectValue()->value(base64MemberName);
        std::vector<std::byte> bytes;
        if (base64 == nullptr || base64->stringValue() == nullptr || !decodeStrictBase64(*base64->stringValue(), bytes)) {
            throw DecodeError(textPath, "Expected a string");
        }
        target.setValueForKey(TarvoCoreValue(TarvoCoreData(std::move(bytes))), property.objc);
    } else {
        // currentBytes points into this local, which must outlive the decode call. It is null when
        // the property holds something other than data.
        const TarvoCoreValue current = target.valueForKey(property.objc);
        const auto* currentBytes = std::get_if<TarvoCoreData>(&current);
        TarvoCoreData rtf = RichTextCoding::decode(textMembers, currentBytes, path);
        target.setValueForKey(TarvoCoreValue(std::move(rtf)), property.objc);
        // The new bytes are RTF, so the media type has to follow, replacing one that the node's
        // other members may have set before.
        if (mediaType != nullptr) {
            target.setValueForKey(TarvoCoreValue(rtfMediaType), mediaType->objc);
        }
    }

    const std::shared_ptr<const ValueValidator>& validator = decoder.options().validator;
    if (!validator) {
        return;
    }
    // Reads the value back because the local bytes were moved away, and so that both forms share
    // one check.
    const TarvoCoreValue stored = target.valueForKey(property.objc);
    const auto* bytes = std::get_if<TarvoCoreData>(&stored);
    if (bytes == nullptr || bytes->empty()) {
        return;
    }
    std::int64_t media = plainTextMediaType;
    if (mediaType != nullptr) {
        const TarvoCoreValue raw = target.valueForKey(mediaType->objc);
        // The number may be held as an integer or as a double, and both are accepted from 0 to 13:
        // 5.0 gives 5, while -1 or 20 leaves the plain-text default.
        if (const auto* number = std::get_if<NSInteger>(&raw); number != nullptr && *number >= 0 && *number <= lastMediaType) {
            media = *number;
        } else if (const auto* real = std::get_if<double>(&raw); real != nullptr && *real >= 0 && *real <= lastMediaType) {
            media = static_cast<std::int64_t>(*real);
        }
    }
    try {
        validator->validateText(*bytes, media);
    } catch (const ValidationFailure& failure) {
        throw DecodeError(textPath, failure.description());
    }
}

// Never returns null: a class the registry cannot make becomes a DecodeError, so callers may use
// the result without a test.
std::shared_ptr<TarvoCoreObject> makeObject(std::string_view className, const std::string& path) {
    std::shared_ptr<TarvoCoreObject> object = TarvoCoreClassRegistry::make(className);
    if (!object) {
        throw DecodeError(path, "TarvoCore has no class " + std::string(className));
    }
    return object;
}

} // namespace TarvoCLI::JSON
