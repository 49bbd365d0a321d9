#include "TarvoCLI/collection/CollectionWriter.hpp"

#include "TarvoCore/file/AttributeData.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace TarvoCLI::Collection::CollectionWriter {

namespace {

namespace Attributes = TarvoCore::Action::File::Tarvo::Common::AttributeData;

constexpr std::size_t rootItemLevel = 3;

[[nodiscard]] bool isWhiteSpaceOrNewline(UChar32 character) noexcept
{
    // White space and the line and paragraph separators; u_isUWhiteSpace
    // takes in every newline character, LF, CR and NEL included.
    return character >= 0 && u_isUWhiteSpace(character);
}

void appendLine(std::string& output, std::size_t level, std::string_view text)
{
    output.append(2 * level, ' ');
    output.append(text);
    output.push_back('\n');
}

void appendItems(std::string& output, const std::vector<CollectionItem>& items, std::size_t level)
{
    for (const CollectionItem& item : items) {
        if (const auto* document = std::get_if<CollectionDocument>(&item.value)) {
            appendLine(output, level, "<document location=\"" + escaped(document->location) + "\"/>");
            continue;
        }
        const auto& group = std::get<CollectionGroup>(item.value);
        appendLine(output, level, "<group>");
        appendLine(output, level + 1, "<name>" + escaped(trimmed(group.name)) + "</name>");
        if (group.isExpanded) appendLine(output, level + 1, "<expanded>true</expanded>");
        appendItems(output, group.items, level + 1);
        appendLine(output, level, "</group>");
    }
}

} // namespace

std::string escaped(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char character : text) {
        switch (character) {
        case '&': result += "&amp;"; break;
        case '"': result += "&quot;"; break;
        case '\'': result += "&apos;"; break;
        case '>': result += "&gt;"; break;
        case '<': result += "&lt;"; break;
        default: result.push_back(character); break;
        }
    }
    return result;
}

std::string trimmed(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 character = 0;
        U8_NEXT(bytes, next, length, character);
        if (!isWhiteSpaceOrNewline(character)) break;
        start = next;
    }
    std::int32_t end = length;
    while (end > start) {
        std::int32_t previous = end;
        UChar32 character = 0;
        U8_PREV(bytes, start, previous, character);
        if (!isWhiteSpaceOrNewline(character)) break;
        end = previous;
    }
    return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

std::string text(const CollectionFile& file)
{
    std::string output = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    output += std::string("<tarvo xmlns=\"") + Attributes::Tarvo::nameSpaceURI + "\" xmlns:xsi=\"" +
              Attributes::XSI::nameSpaceURI + "\" xsi:schemaLocation=\"" + Attributes::Tarvo::nameSpaceURI +
              "/schema/tarvo.xsd\">\n";
    appendLine(output, 1, "<collection>");
    appendLine(output, 2, "<header>");
    appendLine(output, 3, "<version>1.0</version>");
    appendLine(output, 2, "</header>");
    if (file.items.empty()) {
        appendLine(output, 2, "<documents/>");
    } else {
        appendLine(output, 2, "<documents>");
        appendItems(output, file.items, rootItemLevel);
        appendLine(output, 2, "</documents>");
    }
    appendLine(output, 1, "</collection>");
    appendLine(output, 0, "</tarvo>");
    return output;
}

std::string data(const CollectionFile& file)
{
    return text(file);
}

} // namespace TarvoCLI::Collection::CollectionWriter
