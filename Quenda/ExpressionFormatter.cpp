/*
 * Sorts values into numbers and other text, and hands the numbers to an ICU decimal format.
 * isNumber is the gate: getObjectValue uses it to choose between parsing a text and keeping it,
 * and both string methods use it to return other text untouched. The suffix lives in the ICU
 * format; unless the behaviour is Behavior10_0, the string methods add it for display and cut it
 * off for editing.
 */
#include "Quenda/ExpressionFormatter.hpp"

#include "Quenda/LocalizedSearch.hpp"

#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace Quenda {

// Defined here so that the header needs no ICU types. The locale name is kept beside the format
// because the suffix search in editingStringForObjectValue needs it again.
struct ExpressionFormatter::Decimal {
    std::unique_ptr<icu::DecimalFormat> format;
    std::string locale;
};

namespace {

std::unique_ptr<icu::DecimalFormat> makeDecimalFormat(std::string const& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> base(icu::NumberFormat::createInstance(icu::Locale(locale.c_str()), status));
    auto* decimal = dynamic_cast<icu::DecimalFormat*>(base.get());
    // A locale whose format cannot be made, or is not a decimal one, falls back to ICU's default
    // decimal format; `base` still owns and frees what it holds.
    if (U_FAILURE(status) || !decimal) {
        status = U_ZERO_ERROR;
        auto fallback = std::make_unique<icu::DecimalFormat>(status);
        return fallback;
    }
    // Ownership passes to the returned pointer; without the release both pointers would delete the
    // same format.
    base.release();
    return std::unique_ptr<icu::DecimalFormat>(decimal);
}

icu::UnicodeString fromUTF8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

locale_t cLocale() {
    // Made once and kept for the life of the process, so the number test does not depend on the
    // locale the program has set.
    static locale_t const c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

ExpressionFormatter::ExpressionFormatter(std::string const& locale) : decimal(std::make_unique<Decimal>()) {
    decimal->format = makeDecimalFormat(locale);
    decimal->locale = locale;
    decimal->format->setLenient(true);
}

// The destructor and the moves are defined where Decimal is complete, as unique_ptr needs. A
// moved-from formatter holds no Decimal, so methods that reach the format must not be called on it
// until it is assigned again.
ExpressionFormatter::~ExpressionFormatter() = default;
ExpressionFormatter::ExpressionFormatter(ExpressionFormatter&&) noexcept = default;
ExpressionFormatter& ExpressionFormatter::operator=(ExpressionFormatter&&) noexcept = default;

bool ExpressionFormatter::isLenient() const { return decimal->format->isLenient(); }
void ExpressionFormatter::setLenient(bool lenient) { decimal->format->setLenient(lenient); }

std::string ExpressionFormatter::positiveSuffix() const {
    icu::UnicodeString suffix;
    decimal->format->getPositiveSuffix(suffix);
    std::string text;
    suffix.toUTF8String(text);
    return text;
}

void ExpressionFormatter::setPositiveSuffix(std::string_view suffix) {
    decimal->format->setPositiveSuffix(fromUTF8(suffix));
}

void ExpressionFormatter::setMaximumFractionDigits(int digits) {
    decimal->format->setMaximumFractionDigits(digits);
}

bool ExpressionFormatter::isNumber(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    // strtod skips leading white space by itself, so " 5" would pass the end test below if it were
    // not refused here.
    switch (text.front()) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r': case '\0':
        return false;
    default:
        break;
    }
    // strtod needs a terminated text; an embedded NUL ends the literal early
    // and so fails the whole-text test.
    std::string const terminated(text);
    char* end = nullptr;
    locale_t const c = cLocale();
    if (c == static_cast<locale_t>(nullptr)) {
        return false;
    }
    (void)strtod_l(terminated.c_str(), &end, c);
    // The literal must reach the end of the text: "1e3" does, "12px" stops after two of its four
    // characters, and "abc" does not move `end` at all.
    return end == terminated.c_str() + terminated.size();
}

std::optional<std::string> ExpressionFormatter::baseString(FormatterObject const& object) const {
    auto const* number = std::get_if<double>(&object);
    if (!number) {
        return std::nullopt;
    }
    icu::UnicodeString formatted;
    decimal->format->format(*number, formatted);
    std::string text;
    formatted.toUTF8String(text);
    return text;
}

bool ExpressionFormatter::baseGetObjectValue(FormatterObject& object, std::string_view text,
                                             std::string* errorDescription) const {
    icu::UnicodeString const utext = fromUTF8(text);
    icu::Formattable result;
    icu::ParsePosition position(0);
    decimal->format->parse(utext, result, position);
    UErrorCode status = U_ZERO_ERROR;
    double const value = result.getDouble(status);
    // The parse must use up the whole text. The position counts UTF-16 units, so it is compared
    // with the converted text and not with the UTF-8 size. On failure `object` keeps its old
    // value.
    if (position.getErrorIndex() >= 0 || position.getIndex() != utext.length() || U_FAILURE(status)) {
        if (errorDescription) {
            *errorDescription = "Invalid number";
        }
        return false;
    }
    object = value;
    return true;
}

std::optional<std::string> ExpressionFormatter::stringForObjectValue(FormatterObject const& object) const {
    auto const* text = std::get_if<std::string>(&object);
    if (text && !isNumber(*text)) {
        return *text;
    }
    // A text that reads as a number gets nothing from baseString, which formats doubles only, so
    // it is shown as written, with the suffix added below.
    std::optional<std::string> shown = baseString(object);
    if (!shown) {
        if (!text) {
            return std::nullopt;
        }
        shown = *text;
    }
    std::string const suffix = positiveSuffix();
    // With the suffix " px", the text "12" becomes "12 px" here, while the double 12 already left
    // the ICU format as "12 px" and the ending test keeps it from getting a second one.
    if (behavior != Behavior::Behavior10_0 && !shown->empty() && !suffix.empty() && !shown->ends_with(suffix)) {
        *shown += suffix;
    }
    return shown;
}

std::optional<std::string> ExpressionFormatter::editingStringForObjectValue(FormatterObject const& object) const {
    auto const* text = std::get_if<std::string>(&object);
    if (text && !isNumber(*text)) {
        return *text;
    }
    // Absent for an empty object, and also for a text that reads as a number.
    std::optional<std::string> editing = baseString(object);
    if (!editing) {
        return std::nullopt;
    }
    std::string const suffix = positiveSuffix();
    if (behavior != Behavior::Behavior10_0 && !suffix.empty()) {
        if (auto split = splitAtFirst(*editing, suffix, decimal->locale.c_str())) {
            return std::move(split->before);
        }
    }
    return editing;
}

bool ExpressionFormatter::getObjectValue(FormatterObject& object, std::string_view text,
                                         std::string* errorDescription) const {
    if (isNumber(text)) {
        return baseGetObjectValue(object, text, errorDescription);
    }
    object = std::string(text);
    return true;
}

} // namespace Quenda
