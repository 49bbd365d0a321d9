/*
 * Splits a text around the first match found by an ICU string search with a locale's collator.
 * Both inputs become UTF-16 first, so match offsets count UTF-16 units and the pieces are cut from
 * the converted text before returning to UTF-8. ICU errors give the same nullopt as no match.
 */
#include "Quenda/LocalizedSearch.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>

#include <memory>

namespace Quenda {

std::optional<SearchSplit> splitAtFirst(std::string_view text, std::string_view pattern, char const* locale) {
    if (pattern.empty() || text.empty()) {
        return std::nullopt;
    }
    icu::UnicodeString const utext = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString const upattern =
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size())));
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale where = locale ? icu::Locale(locale) : icu::Locale::getDefault();
    // The POSIX variant (ICU's default without a language setting) collates
    // capitals apart from small letters: search by the root rules instead.
    if (std::string_view(where.getVariant()) == "POSIX") {
        where = icu::Locale::getRoot();
    }
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(where, status));
    if (U_FAILURE(status) || !collator) {
        return std::nullopt;
    }
    auto* rules = dynamic_cast<icu::RuleBasedCollator*>(collator.get());
    if (!rules) {
        return std::nullopt;
    }
    // Set before the search is built, because the search takes the collator's strength at
    // construction.
    rules->setStrength(icu::Collator::PRIMARY);
    icu::StringSearch search(upattern, utext, rules, nullptr, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    int32_t const start = search.first(status);
    if (U_FAILURE(status) || start == USEARCH_DONE) {
        return std::nullopt;
    }
    // The match can be longer than the pattern: "e" may match an E followed by a combining accent,
    // two units, so the cut uses this length.
    int32_t const length = search.getMatchedLength();
    SearchSplit split;
    utext.tempSubString(0, start).toUTF8String(split.before);
    utext.tempSubString(start + length).toUTF8String(split.after);
    return split;
}

} // namespace Quenda
