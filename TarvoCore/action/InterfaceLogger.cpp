/*
 * Turns model values into the one-line or bracketed texts that the logger's debug entries are
 * built from. The header's writeValue picks a format overload by the value's type, and larger
 * values reuse the texts of their parts, as a colour does with its profile. Names, text previews
 * and URIs pass through the escaping function, so their control characters cannot break an entry.
 * The functions are static and share no state.
 */
#include "TarvoCore/action/InterfaceLogger.hpp"

#include "TarvoCore/data/VariantNames.hpp"
#include "TarvoCore/foundation/StringConversion.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace TarvoCore::Action {

namespace {

namespace Colorimetry = Foundation::Colorimetry;
namespace String = Foundation::String;

std::string keyText(Foundation::Hash::Key key) {
    return Foundation::Hash::SerialiseKey(key);
}

template <std::size_t N>
std::string components(const Foundation::Math::Vector::vec<double, N>& value) {
    std::string text = "[";
    for (std::size_t i = 0; i < N; ++i) {
        if (i != 0) {
            text += ' ';
        }
        text += String::toString(value[i]);
    }
    text += ']';
    return text;
}

// "[x, y]" at precision 4 in the stream's general form.
std::string pair(const Colorimetry::Gamut::Point& point) {
    std::ostringstream stream;
    // Precision counts significant digits, not decimals: 0.31271 becomes 0.3127, and 0.64 stays
    // 0.64.
    stream.precision(4);
    stream << '[' << point[0] << ", " << point[1] << ']';
    return stream.str();
}

std::string quotedName(std::string_view name) {
    return "\"" + InterfaceLogger::escaped(name) + "\"";
}

// "[", the elements' texts each after ", " (but the first) and "\n\t", "]".
template <typename T, typename Element>
std::string listText(const std::vector<T>& list, Element element) {
    // An empty list gives "[]". Elements a and b give "[", a line break, a tab, "a, ", a line
    // break, a tab, "b]".
    std::string text = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i != 0) {
            text += ", ";
        }
        text += "\n\t";
        text += element(list[i]);
    }
    text += ']';
    return text;
}

std::string textEntry(const Data::CDATA& data) {
    static constexpr std::size_t previewBytes = 64;
    std::string preview = data.substr(0, previewBytes);
    // Must run before the escaping, which would otherwise turn each line feed into a visible
    // backslash and n.
    std::replace(preview.begin(), preview.end(), '\n', ' ');
    std::string text = "[data:\"" + InterfaceLogger::escaped(preview);
    // Tests the full size, not the preview's: a text of 64 bytes is shown whole without dots, one
    // of 65 gets them.
    if (data.size() > previewBytes) {
        text += "...";
    }
    text += "\", size:" + std::to_string(data.size()) + "]";
    return text;
}

} // namespace

std::string InterfaceLogger::escaped(std::string_view text) {
    static constexpr std::string_view digits = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the test below. The
        // cast lets the bytes of UTF-8 sequences pass unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20) {
            result += c;
        } else if (c == '\n') {
            result += "\\n";
        } else if (c == '\t') {
            result += "\\t";
        } else {
            // Two hexadecimal digits are always written, high half first: byte 0x1B becomes "\x1B"
            // and byte 0x01 becomes "\x01".
            result += "\\x";
            result += digits[byte >> 4];
            result += digits[byte & 0xF];
        }
    }
    return result;
}

std::string InterfaceLogger::format(const Vector2& value) { return components(value); }
std::string InterfaceLogger::format(const Vector3& value) { return components(value); }
std::string InterfaceLogger::format(const Vector4& value) { return components(value); }

// A colour with an empty profile reads "[profile:none, rgba:[...]]", since the profile overload
// supplies its own brackets or the bare word.
std::string InterfaceLogger::format(const Data::Color& value) {
    return "[profile:" + format(value.profile) + ", rgba:" + components(value.components) + "]";
}

std::string InterfaceLogger::format(const Colorimetry::Profile& value) {
    if (value.empty()) {
        return "none";
    }
    std::string text = "[";
    const auto name = static_cast<std::uint32_t>(value.name());
    // A named profile is identified by its name alone; gamut and white point are written only for
    // an unnamed one, and each only when present.
    if (name != 0) {
        text += "name:\"";
        text += Colorimetry::toString(value.name());
        text += "\", ";
    } else {
        if (const auto gamut = value.colorGamut()) {
            text += "gamutRed:" + pair(gamut->red) + ", gamutGreen:" + pair(gamut->green) +
                    ", gamutBlue:" + pair(gamut->blue) + ", ";
        }
        if (const auto white = value.whitePoint()) {
            text += "whitePoint:" + pair(*white) + ", ";
        }
    }
    const auto space = static_cast<std::uint32_t>(value.space());
    const auto intent = static_cast<std::uint32_t>(value.intent());
    // Numbers past the last accepted one are logged as 0, so space 2 stays 2 but 3 becomes 0, and
    // intent 4 stays 4 but 5 becomes 0.
    text += "space:" + std::to_string(space <= 2 ? space : 0) + ", intent:" +
            std::to_string(intent <= 4 ? intent : 0) + "]";
    return text;
}

std::string InterfaceLogger::format(const Foundation::Locator::IndexPath& value) {
    return "[" + String::toString(value, " ") + "]";
}

std::string InterfaceLogger::format(const Foundation::Locator::IndexPathList& value) {
    if (value.empty()) {
        return "[]";
    }
    // The separator closes one path and opens the next, so only the outermost brackets are added
    // here. The empty list returns earlier because these brackets would make it look like a list
    // holding one empty path.
    return "[[" + String::toString(value, "], [") + "]]";
}

std::string InterfaceLogger::format(const Data::PageLayer& value) {
    // Only the name of the content's alternative is logged, looked up by its index in the variant,
    // never the content itself.
    return "[key:" + keyText(value.key) + ", content:" +
           std::string(Data::alternativeName<Data::PageLayerContentVariant>(value.content.index())) +
           ", name:" + quotedName(value.name) + "]";
}

std::string InterfaceLogger::format(const Data::Page& value) {
    return "[key:" + keyText(value.key) + ", name:" + quotedName(value.name) + "]";
}

std::string InterfaceLogger::format(const Data::MaterialLayer& value) {
    return "[key:" + keyText(value.key) + ", content:" +
           std::string(Data::alternativeName<Data::MaterialLayerContentVariant>(value.content.index())) +
           ", name:" + quotedName(value.name) + "]";
}

std::string InterfaceLogger::format(const Data::Material& value) {
    return "[key:" + keyText(value.key) + ", name:" + quotedName(value.name) + "]";
}

std::string InterfaceLogger::format(const Data::ImageVariant& value) {
    // Each image alternative must have a key member of the same type, or this visit does not
    // compile.
    const Foundation::Hash::Key key = std::visit([](const auto& image) { return image.key; }, value);
    return "[key:" + keyText(key) + "]";
}

std::string InterfaceLogger::format(const Data::Document& value) {
    return "[key:" + keyText(value.key) + "]";
}

std::string InterfaceLogger::format(const std::vector<Data::Color>& value) {
    // The lambda is needed because format is overloaded and its bare name cannot be deduced as a
    // template argument; textEntry below has one signature and is passed directly.
    return listText(value, [](const Data::Color& color) { return format(color); });
}

std::string InterfaceLogger::format(const std::vector<Data::CDATA>& value) {
    return listText(value, textEntry);
}

std::string InterfaceLogger::format(const Foundation::Locator::URI& value) {
    return escaped(value.string());
}

std::string InterfaceLogger::format(const Foundation::Math::Matrix::AffineTransform<double>& value) {
    // The parts are logged as stored, not multiplied into a matrix, so each one can be read back
    // separately.
    return "[scale:" + components(value.scale) + ", shear:" + components(value.shear) +
           ", rotate.axis:" + components(value.rotate.axis) + ", rotate.angle:" +
           String::toString(value.rotate.angle) + ", translate:" + components(value.translate) +
           ", origin:" + components(value.origin) + "]";
}

} // namespace TarvoCore::Action
