/*
 * Turns sheets and their sprites into XML, CSS, tab-separated text or JSON, and writes finished
 * text to disk. makeListing picks one appender by kind; each appender walks the sheets and sprites
 * in the order given, adds to a single output string and passes names through the escaping its own
 * format needs. Numbers go through std::to_chars, which ignores the locale, so a decimal comma
 * can't slip in. Formatting and writing are separate steps: writeTextFile takes any text and
 * answers with an error message, empty on success.
 */
#include "TarvoCore/action/SpriteListing.hpp"

#include "TarvoCore/action/OutputFile.hpp"
#include "TarvoCore/action/OutputFileName.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace TarvoCore::Action {

namespace {

// The longest 64-bit value, -9223372036854775808, takes 20 characters, so the 24-byte buffer can't
// run out and the error code needs no check. Nothing ends the text with a zero; the end pointer
// gives its length.
void appendInteger(std::string& out, std::int64_t value) {
    std::array<char, 24> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)error;
    out.append(buffer.data(), end);
}

[[nodiscard]] std::string integerText(std::int64_t value) {
    std::string text;
    appendInteger(text, value);
    return text;
}

// Works byte by byte, so a letter outside ASCII gives one hyphen for each of its UTF-8 bytes. An
// empty result or a leading digit gets an underscore in front, because a CSS class name can't
// start with a digit: "7up.png" becomes "_7up-png".
[[nodiscard]] std::string cssClassName(std::string_view name) {
    std::string result;
    result.reserve(name.size() + 1);
    for (char c : name) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        result.push_back(kept ? c : '-');
    }
    if (result.empty() || (result.front() >= '0' && result.front() <= '9')) {
        result.insert(result.begin(), '_');
    }
    return result;
}

[[nodiscard]] std::string cssURLText(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
        case '"':
            result.push_back('\\');
            result.push_back(c);
            break;
        case '\n':
            // A raw line break would end the quoted CSS string, so it is written as a hex escape.
            // The trailing space closes the escape; without it a following "b" would be read as
            // another hex digit, as in "\ab".
            result += "\\a ";
            break;
        case '\r':
            result += "\\d ";
            break;
        default:
            result.push_back(c);
        }
    }
    return result;
}

// A background offset moves the sheet image, so showing the sprite at x = 16 means shifting the
// image by "-16px". Zero is handled first to avoid "-0px". The minus sign is put in as text, so
// the coordinate must not be negative.
[[nodiscard]] std::string cssPosition(std::int32_t coordinate) {
    if (coordinate == 0) {
        return "0px";
    }
    std::string text(1, '-');
    appendInteger(text, coordinate);
    text += "px";
    return text;
}

// Tabs and line breaks separate the fields and rows of the text listing, so inside a value each
// becomes one space and every row keeps its six columns.
[[nodiscard]] std::string textField(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return result;
}

// The scale arrives already formatted and goes in unescaped: formatNumber gives only digits, a
// sign, a point or an exponent, none of which XML treats specially.
void appendXML(std::string& out, const std::vector<ListedSheet>& sheets, const std::string& scale) {
    out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<sprites version=\"1\" scale=\"" + scale + "\">\n";
    for (const auto& sheet : sheets) {
        out += "   <sheet image=\"" + escapeXML(sheet.image) + "\" width=\"" + integerText(sheet.size.width) +
               "\" height=\"" + integerText(sheet.size.height) + "\">\n";
        for (const auto& sprite : sheet.sprites) {
            out += "      <sprite name=\"" + escapeXML(sprite.name) + "\" x=\"" + integerText(sprite.x) + "\" y=\"" +
                   integerText(sprite.y) + "\" width=\"" + integerText(sprite.width) + "\" height=\"" +
                   integerText(sprite.height) + "\"/>\n";
        }
        out += "   </sheet>\n";
    }
    out += "</sprites>\n";
}

void appendCSS(std::string& out, const std::vector<ListedSheet>& sheets, const std::string& scale) {
    out += "/* Sprite sheet listing, version 1. The scale is " + scale + ". The values are sheet pixels. */\n";
    for (const auto& sheet : sheets) {
        const std::string image = cssURLText(sheet.image);
        // One rule is written per sprite, so a sheet without sprites leaves no trace in the CSS,
        // while XML and JSON still list it.
        for (const auto& sprite : sheet.sprites) {
            out += '.';
            out += cssClassName(sprite.name);
            out += " { background: url(\"";
            out += image;
            out += "\") ";
            out += cssPosition(sprite.x);
            out += ' ';
            out += cssPosition(sprite.y);
            out += " no-repeat; width: ";
            appendInteger(out, sprite.width);
            out += "px; height: ";
            appendInteger(out, sprite.height);
            out += "px; }\n";
        }
    }
}

void appendText(std::string& out, const std::vector<ListedSheet>& sheets) {
    for (const auto& sheet : sheets) {
        const std::string image = textField(sheet.image);
        for (const auto& sprite : sheet.sprites) {
            out += image + "\t" + textField(sprite.name) + "\t" + integerText(sprite.x) + "\t" + integerText(sprite.y) +
                   "\t" + integerText(sprite.width) + "\t" + integerText(sprite.height) + "\n";
        }
    }
}

void appendJSON(std::string& out, const std::vector<ListedSheet>& sheets, const std::string& scale) {
    // The scale stands unquoted as a JSON number. JSON has no form for NaN or infinity, so this
    // relies on formatNumber turning them into "0".
    out += "{\n   \"version\": 1,\n   \"scale\": " + scale + ",\n   \"sheets\": [";
    bool firstSheet = true;
    for (const auto& sheet : sheets) {
        // The comma goes before each element except the first, since JSON allows none after the
        // last.
        out += firstSheet ? "" : ",";
        firstSheet = false;
        out += "\n      {\n         \"image\": \"" + escapeJSON(sheet.image) + "\",\n         \"size\": { \"width\": " +
               integerText(sheet.size.width) + ", \"height\": " + integerText(sheet.size.height) +
               " },\n         \"sprites\": [";
        bool firstSprite = true;
        for (const auto& sprite : sheet.sprites) {
            out += firstSprite ? "" : ",";
            firstSprite = false;
            out += "\n            { \"name\": \"" + escapeJSON(sprite.name) + "\", \"x\": " + integerText(sprite.x) +
                   ", \"y\": " + integerText(sprite.y) + ", \"width\": " + integerText(sprite.width) +
                   ", \"height\": " + integerText(sprite.height) + " }";
        }
        // An empty list closes on the same line as "[", a filled one on a line of its own.
        out += sheet.sprites.empty() ? "]\n      }" : "\n         ]\n      }";
    }
    out += sheets.empty() ? "]\n}\n" : "\n   ]\n}\n";
}

} // namespace

std::string formatNumber(double value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    // Below 10^15 a double holds whole numbers exactly and the cast can't overflow, so 2.0 gives
    // "2" and -0.0 gives "0" without its sign.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        return integerText(static_cast<std::int64_t>(value));
    }
    // The shortest exact form of a double needs at most 24 characters, so it fits.
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)error;
    return std::string(buffer.data(), end);
}

std::string escapeJSON(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\b':
            result += "\\b";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\f':
            result += "\\f";
            break;
        case '\r':
            result += "\\r";
            break;
        case '"':
            result += "\\\"";
            break;
        case '\\':
            result += "\\\\";
            break;
        default:
            // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for
            // control bytes. The unsigned comparison lets them through unchanged.
            if (static_cast<unsigned char>(c) < 0x20) {
                std::array<char, 8> buffer{};
                std::snprintf(buffer.data(), buffer.size(), "\\u%04x", static_cast<unsigned>(c));
                result += buffer.data();
            } else {
                result.push_back(c);
            }
        }
    }
    return result;
}

std::string escapeXML(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
        // An XML parser turns raw tabs and line breaks in an attribute value into spaces.
        // Character references survive, so the name reads back as it was.
        case '\t':
            result += "&#9;";
            break;
        case '\n':
            result += "&#10;";
            break;
        case '\r':
            result += "&#13;";
            break;
        case '"':
            result += "&quot;";
            break;
        case '&':
            result += "&amp;";
            break;
        case '\'':
            result += "&apos;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        default:
            // XML 1.0 forbids the remaining control bytes even as references, so dropping them
            // keeps the document well formed.
            if (static_cast<unsigned char>(c) >= 0x20) {
                result.push_back(c);
            }
        }
    }
    return result;
}

std::string makeListing(Enum::BuildExportSpriteSheetListing kind, const std::vector<ListedSheet>& sheets,
                        double scale) {
    std::string out;
    switch (kind) {
    case Enum::BuildExportSpriteSheetListing::XML:
        appendXML(out, sheets, formatNumber(scale));
        break;
    case Enum::BuildExportSpriteSheetListing::CSS:
        appendCSS(out, sheets, formatNumber(scale));
        break;
    case Enum::BuildExportSpriteSheetListing::Text:
        appendText(out, sheets);
        break;
    case Enum::BuildExportSpriteSheetListing::JSON:
        appendJSON(out, sheets, formatNumber(scale));
        break;
    default:
        break;
    }
    return out;
}

std::string writeTextFile(const std::string& path, std::string_view text) {
    if (std::string folderError = createParentDirectories(path); !folderError.empty()) {
        return folderError;
    }
    auto out = Detail::openOutput(Foundation::Locator::URIFromFileSystemPath(path));
    if (!out) {
        return "The file could not be opened for writing.";
    }
    auto& buffer = **out;
    const auto size = static_cast<std::streamsize>(text.size());
    // sputn may take fewer bytes than asked, so a short count is a failure. Returning here skips
    // the commit, which is the step that gives the new content the target's name.
    if (buffer.sputn(text.data(), size) != size) {
        return "The file could not be written.";
    }
    if (!buffer.commit()) {
        return "The file could not be written.";
    }
    return {};
}

} // namespace TarvoCore::Action
