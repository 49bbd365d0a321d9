/*
 * Walks ICU's character boundaries over the UTF-8 bytes and cuts at the last one counted, giving
 * back the whole text when ICU fails or the text ends first.
 */
#include "TarvoCLI/mcp/LeadingCharacters.hpp"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace TarvoCLI::MCP {

std::string leadingCharacters(std::string_view text, std::size_t count)
{
    if (count == 0) return {};
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    // Declared before the iterator, so it is closed after the iterator that reads it is gone.
    const std::unique_ptr<UText, decltype(&utext_close)> owned(utext, &utext_close);
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || breaks == nullptr) return std::string(text);
    breaks->setText(utext, status);
    if (U_FAILURE(status)) return std::string(text);
    // With UTF-8 text, the boundaries are byte offsets into it.
    std::int32_t boundary = breaks->first();
    for (std::size_t taken = 0; taken < count; ++taken) {
        const std::int32_t next = breaks->next();
        if (next == icu::BreakIterator::DONE) return std::string(text);
        boundary = next;
    }
    return std::string(text.substr(0, static_cast<std::size_t>(boundary)));
}

} // namespace TarvoCLI::MCP
