/*
 * Converts between attributed strings and RTF, singly and in lists. Strings are held through
 * shared pointers to const values, so holders can share one without seeing it change. A null
 * pointer stands for no text: it is written as empty CDATA, and it is what RTF that cannot be read
 * gives.
 */
#include "TarvoCore/api/TarvoCoreAttributedString.hpp"

#include "TarvoCore/text/RTFReader.hpp"
#include "TarvoCore/text/RTFWriter.hpp"

#include <utility>

namespace Text = TarvoCore::Foundation::Text;

TarvoCoreAttributedString TarvoCoreAttributedStringWithString(std::string_view text,
                                                              const Text::TextAttributes& attributes)
{
    return std::make_shared<const Text::AttributedString>(Text::AttributedString::fromUTF8(text, attributes));
}

TarvoCore::Data::CDATA TarvoCoreToRTF(const TarvoCoreAttributedString& text)
{
    if (!text) {
        return {};
    }
    return TarvoCore::Data::CDATA(Text::writeRTF(*text));
}

TarvoCoreAttributedString TarvoCoreToAttributedString(std::string_view rtf)
{
    auto read = Text::readRTF(rtf);
    if (!read) {
        return {};
    }
    return std::make_shared<const Text::AttributedString>(std::move(*read));
}

std::vector<TarvoCore::Data::CDATA> TarvoCoreToRTFList(std::span<const TarvoCoreAttributedString> texts)
{
    std::vector<TarvoCore::Data::CDATA> result;
    result.reserve(texts.size());
    for (const TarvoCoreAttributedString& text : texts) {
        // Gives one entry for each text, nulls included, so positions match the input.
        result.push_back(TarvoCoreToRTF(text));
    }
    return result;
}

std::vector<TarvoCoreAttributedString> TarvoCoreToAttributedStrings(std::span<const TarvoCore::Data::CDATA> texts)
{
    std::vector<TarvoCoreAttributedString> result;
    result.reserve(texts.size());
    for (const TarvoCore::Data::CDATA& text : texts) {
        // Unreadable texts are dropped, so positions can shift: of three texts with the second
        // unreadable, two remain and the third moves to index 1.
        if (auto read = TarvoCoreToAttributedString(text)) {
            result.push_back(std::move(read));
        }
    }
    return result;
}
