#pragma once

// The text-field formatter of document constant names: names are shown
// with a required prefix ("$" unless changed), edited without it, and made
// only of letters, marks and digits of any script and the characters "$",
// "_", "-" and ".".
//
//   Quenda::ConstantNameFormatter f;
//   f.stringForObjectValue(std::string("abc"));          // "$abc"
//   f.editingStringForObjectValue(std::string("a$b"));   // "b"
//   std::string error;
//   Quenda::FormatterObject name;
//   f.getObjectValue(name, "a b", &error);                // false, error is `invalidNameMessage`
//
// Texts are UTF-8; an ill-formed text is refused like a forbidden character.
// Nothing throws except std::bad_alloc.

#include "Quenda/FormatterObject.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace Quenda {

class ConstantNameFormatter {
public:
    static constexpr std::string_view invalidNameMessage =
        "Constant names must only contain A-Z, a-z, 0-9 and the characters _ and $";

    std::string requiredPrefix = "$";

    // A text object: itself when it starts with the prefix, else the prefix
    // and the text. Any other object: none.
    [[nodiscard]] std::optional<std::string> stringForObjectValue(FormatterObject const& object) const;
    // A text object: the text after the first occurrence of the prefix
    // (case- and diacritic-insensitive), or the text unchanged when it has
    // none. Any other object: none.
    [[nodiscard]] std::optional<std::string> editingStringForObjectValue(FormatterObject const& object) const;
    // When every character is allowed the object becomes the text and the
    // result is true; otherwise false, the object untouched and, when asked
    // for, the error message in `errorDescription`.
    [[nodiscard]] bool getObjectValue(FormatterObject& object, std::string_view text,
                                      std::string* errorDescription) const;
    // The same rule on a partial text: allowed gives true and the partial
    // text as the new editing text; refused gives false and the message.
    [[nodiscard]] bool isPartialStringValid(std::string_view partial, std::string* newEditingString,
                                            std::string* errorDescription) const;

    // Whether every character of the text is allowed in a constant name.
    [[nodiscard]] static bool isAllowedName(std::string_view text) noexcept;

private:
    [[nodiscard]] std::string errorMessage() const;
};

} // namespace Quenda
