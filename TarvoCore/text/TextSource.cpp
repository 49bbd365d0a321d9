/*
 * Dispatches on the format to one decoder each; a failed RTF read gives nothing, and the reader's
 * error string is dropped here.
 */
#include "TarvoCore/text/TextSource.hpp"

#include "TarvoCore/text/RTFReader.hpp"

namespace TarvoCore::Foundation::Text {

std::optional<AttributedString> makeAttributedString(std::string_view bytes, TextFormat format) {
    switch (format) {
    case TextFormat::rtf: {
        std::expected<AttributedString, std::string> read = readRTF(bytes);
        if (!read) {
            return std::nullopt;
        }
        return std::move(*read);
    }
    case TextFormat::plainUTF8:
        return AttributedString::fromUTF8(bytes);
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

} // namespace TarvoCore::Foundation::Text
