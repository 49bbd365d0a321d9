/*
 * Maps the media type to a text format, parses the text with it and overlays the fixed colours
 * before the string is frozen as shared and const.
 */
#include "TarvoCore/graphics/document/nodes/TextContent.hpp"

#include "TarvoCore/text/TextSource.hpp"

#include <optional>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

namespace Text = Foundation::Text;

std::shared_ptr<Text::AttributedString const> makeAttributedString(std::string_view text, Enum::MediaType mediaType) {
    std::optional<Text::TextFormat> format;
    if (mediaType == Enum::MediaType::RTF) {
        format = Text::TextFormat::rtf;
    } else if (mediaType == Enum::MediaType::UTF8) {
        format = Text::TextFormat::plainUTF8;
    }
    // Still empty for every media type other than the two above.
    if (!format) {
        return nullptr;
    }
    std::optional<Text::AttributedString> string = Text::makeAttributedString(text, *format);
    if (!string) {
        return nullptr;
    }
    // This has to happen before the move below, since the shared result is const. Colours set by
    // the RTF itself are replaced.
    string->update(Text::TextRange{0, string->length()}, [](Text::TextAttributes& attributes) {
        attributes.foreground = Text::TextColor{1.0, 1.0, 1.0, 1.0};
        attributes.background = Text::TextColor{0.0, 0.0, 0.0, 0.0};
    });
    return std::make_shared<Text::AttributedString const>(std::move(*string));
}

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
