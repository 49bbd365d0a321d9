#pragma once

// The formatter of fields that take a number or an expression: a text that
// is a number goes through an ICU decimal formatter (whose positive suffix,
// such as a unit, shows on display and goes for editing), and any other text
// passes through unchanged as text.
//
//   Quenda::ExpressionFormatter f;                   // en_US, lenient, behaviour 0
//   f.setPositiveSuffix(" px");
//   f.stringForObjectValue(12.0);                    // "12 px"
//   f.editingStringForObjectValue(12.0);             // "12"
//   Quenda::FormatterObject o;
//   f.getObjectValue(o, "w * 2", nullptr);            // true, o is the text "w * 2"
//   f.getObjectValue(o, "1e3", nullptr);              // true, o is 1000
//
// The number test (`isNumber`) reads the whole text as one C-locale
// floating-point literal (decimal or hexadecimal, exponents, "inf", "nan");
// a text that is empty, starts with white space or NUL, or has anything after
// the literal is not a number. Nothing throws except std::bad_alloc.

#include "Quenda/FormatterObject.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Quenda {

class ExpressionFormatter {
public:
    enum class Behavior { Default = 0, Behavior10_0 = 1000 };

    // A decimal formatter of the locale (ICU name), made lenient.
    explicit ExpressionFormatter(std::string const& locale = "en_US");
    ~ExpressionFormatter();
    ExpressionFormatter(ExpressionFormatter&&) noexcept;
    ExpressionFormatter& operator=(ExpressionFormatter&&) noexcept;

    [[nodiscard]] Behavior formatterBehavior() const noexcept { return behavior; }
    void setFormatterBehavior(Behavior value) noexcept { behavior = value; }
    [[nodiscard]] bool isLenient() const;
    void setLenient(bool lenient);
    [[nodiscard]] std::string positiveSuffix() const;
    void setPositiveSuffix(std::string_view suffix);
    void setMaximumFractionDigits(int digits);

    [[nodiscard]] std::optional<std::string> stringForObjectValue(FormatterObject const& object) const;
    [[nodiscard]] std::optional<std::string> editingStringForObjectValue(FormatterObject const& object) const;
    // A number goes to the decimal formatter (its result and error text);
    // any other text becomes the object itself, with the result true.
    [[nodiscard]] bool getObjectValue(FormatterObject& object, std::string_view text,
                                      std::string* errorDescription) const;

    [[nodiscard]] static bool isNumber(std::string_view text);

    // The decimal formatter's own operations: a number's display text
    // (texts and none give none), and the reading of a whole text.
    [[nodiscard]] std::optional<std::string> baseString(FormatterObject const& object) const;
    [[nodiscard]] bool baseGetObjectValue(FormatterObject& object, std::string_view text,
                                          std::string* errorDescription) const;

private:
    struct Decimal;
    std::unique_ptr<Decimal> decimal;
    Behavior behavior = Behavior::Default;
};

} // namespace Quenda
