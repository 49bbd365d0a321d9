/*
 * Puts optional text into a value, names values for messages and compares two of them, using the
 * variant's index as the kind throughout.
 */
#include "TarvoCore/api/TarvoCoreValue.hpp"

#include <algorithm>
#include <array>

TarvoCoreValue::TarvoCoreValue(const TarvoCoreString& text)
{
    if (text) {
        emplace<std::string>(*text);
    }
}

std::string_view TarvoCoreValueKindName(TarvoCoreValueKind kind) noexcept
{
    // Entries follow the enumerator order, so index 4 gives "text". A valueless variant has no
    // such index: its kind becomes 255, which the bounds test turns into "nothing".
    static constexpr std::array<std::string_view, 14> names{
        "nothing", "a truth value", "an integer", "a number", "text",  "bytes",    "a URL",
        "a size",  "a vector",      "a version",  "a key",    "a colour", "an object", "a list of objects",
    };
    const auto index = static_cast<std::size_t>(kind);
    return index < names.size() ? names[index] : std::string_view("nothing");
}

std::string TarvoCoreValueDescription(const TarvoCoreValue& value)
{
    // A null object handle has no class to ask, so it falls through to "an object".
    if (const auto* object = std::get_if<std::shared_ptr<TarvoCoreObject>>(&value); object && *object) {
        return "a " + std::string((*object)->className());
    }
    return std::string(TarvoCoreValueKindName(TarvoCoreValueKindOf(value)));
}

bool TarvoCoreValueIsEqual(const TarvoCoreValue& a, const TarvoCoreValue& b) noexcept
{
    // Past this test both sides hold the same alternative, so the std::get calls below cannot
    // throw inside this noexcept function.
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* key = std::get_if<std::shared_ptr<TarvoCoreDataKey>>(&a)) {
        const auto& other = std::get<std::shared_ptr<TarvoCoreDataKey>>(b);
        if (!*key || !other) {
            return !*key && !other;
        }
        return (*key)->isEqualToKey(other.get());
    }
    if (const auto* color = std::get_if<TarvoCoreColor>(&a)) {
        return TarvoCoreColorEqualToColor(*color, std::get<TarvoCoreColor>(b));
    }
    // Objects compare by handle address here, and a NaN number is unequal even to itself.
    return a.base() == b.base();
}
