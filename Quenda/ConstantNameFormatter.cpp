/*
 * Converts constant names between their stored, shown and edited forms and refuses forbidden
 * characters. Both the check while typing and the final conversion rest on isAllowedName, so they
 * accept the same texts. The prefix is added for display and cut off for editing, but
 * getObjectValue stores the text just as given: "abc" is kept as "abc" and shown as "$abc".
 */
#include "Quenda/ConstantNameFormatter.hpp"

#include "Quenda/LocalizedSearch.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace Quenda {

bool ConstantNameFormatter::isAllowedName(std::string_view text) noexcept {
    // U8_NEXT works with int32_t offsets, so a longer text is refused before its size is narrowed.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
        return false;
    }
    auto const* bytes = reinterpret_cast<uint8_t const*>(text.data());
    auto const length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT gives a negative value for an ill-formed sequence.
        if (c < 0) {
            return false;
        }
        if (c == '$' || c == '_' || c == '-' || c == '.') {
            continue;
        }
        // Tests Unicode general categories, so "é" and "½" pass while a space fails. The four
        // characters above are symbols or punctuation and need their own test.
        if ((U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) == 0) {
            return false;
        }
    }
    // An empty text reaches this point and counts as allowed.
    return true;
}

std::string ConstantNameFormatter::errorMessage() const {
    // The message is a format whose one argument is the prefix; its English
    // wording has no placeholder, so the prefix does not show.
    return std::string(invalidNameMessage);
}

std::optional<std::string> ConstantNameFormatter::stringForObjectValue(FormatterObject const& object) const {
    auto const* text = std::get_if<std::string>(&object);
    if (!text) {
        return std::nullopt;
    }
    if (text->starts_with(requiredPrefix)) {
        return *text;
    }
    return requiredPrefix + *text;
}

std::optional<std::string> ConstantNameFormatter::editingStringForObjectValue(FormatterObject const& object) const {
    auto const* text = std::get_if<std::string>(&object);
    if (!text) {
        return std::nullopt;
    }
    // Whatever precedes the prefix is dropped too, and only the first occurrence is cut: "$$b" is
    // edited as "$b".
    if (auto split = splitAtFirst(*text, requiredPrefix)) {
        return std::move(split->after);
    }
    return *text;
}

bool ConstantNameFormatter::getObjectValue(FormatterObject& object, std::string_view text,
                                           std::string* errorDescription) const {
    // The check comes before any write, so a refused text leaves the object's old value in place.
    if (!isAllowedName(text)) {
        if (errorDescription) {
            *errorDescription = errorMessage();
        }
        return false;
    }
    object = std::string(text);
    return true;
}

bool ConstantNameFormatter::isPartialStringValid(std::string_view partial, std::string* newEditingString,
                                                 std::string* errorDescription) const {
    if (!isAllowedName(partial)) {
        if (errorDescription) {
            *errorDescription = errorMessage();
        }
        return false;
    }
    if (newEditingString) {
        *newEditingString = std::string(partial);
    }
    return true;
}

} // namespace Quenda
