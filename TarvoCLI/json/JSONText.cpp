/*
 * Writes numbers and quoted strings by appending to a buffer the caller owns; numberText() and
 * quotedText() wrap the append functions for a single text. Strings are copied in runs of plain
 * ASCII, with a stop at each byte that needs an escape or a UTF-8 check. sequenceLength() makes
 * that check, and its sign tells the string writer whether to copy the bytes or replace them.
 */
#include "TarvoCLI/json/JSONText.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace TarvoCLI::JSON {

namespace {

// The length of the well-formed UTF-8 sequence at the start of the bytes,
// or, negated, the length of its maximal ill-formed subpart (at least 1).
[[nodiscard]] int sequenceLength(const unsigned char* bytes, std::size_t available) noexcept
{
    const unsigned char lead = bytes[0];
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, so they fall to the last branch with
    // stray continuation bytes and F5 to FF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would
        // encode a surrogate.
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 needs at least 90 to reach U+10000, and F4 at most 8F to stay within U+10FFFF.
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= available) {
            return -i;
        }
        const unsigned char next = bytes[i];
        if (next < low || next > high) {
            // For E2 82 41 the third byte fails and the result is -2: one replacement covers E2
            // 82, and 41 is read afresh.
            return -i;
        }
        // The narrowed range holds for the second byte only.
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

[[nodiscard]] bool plainByte(unsigned char c) noexcept
{
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

} // namespace

void appendNumberText(std::string& output, double value)
{
    // std::to_chars would write "inf" or "nan", which JSON does not allow.
    if (!std::isfinite(value)) {
        output += "null";
        return;
    }
    // Room for the longest shortest-form double, 24 characters, so the results below are not
    // checked for overflow.
    char buffer[32];
    // The integer route avoids exponents: the shortest form of 100000.0 would be "1e+05". Below
    // 1e15 the cast to 64 bits is exact.
    if (value == std::nearbyint(value) && std::fabs(value) < 1e15) {
        // The cast would drop the sign of negative zero.
        if (value == 0.0 && std::signbit(value)) {
            output += "-0.0";
            return;
        }
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
        output.append(buffer, result.ptr);
        return;
    }
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    output.append(buffer, result.ptr);
}

std::string numberText(double value)
{
    std::string text;
    appendNumberText(text, value);
    return text;
}

void appendQuotedText(std::string& output, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    output += '"';
    std::size_t i = 0;
    while (i < size) {
        std::size_t run = i;
        while (run < size && plainByte(bytes[run])) {
            ++run;
        }
        output.append(text.data() + i, run - i);
        i = run;
        if (i == size) {
            break;
        }
        const unsigned char c = bytes[i];
        if (c >= 0x80) {
            const int length = sequenceLength(bytes + i, size - i);
            if (length > 0) {
                output.append(text.data() + i, static_cast<std::size_t>(length));
                i += static_cast<std::size_t>(length);
            } else {
                output += "\xEF\xBF\xBD";
                i += static_cast<std::size_t>(-length);
            }
            continue;
        }
        switch (c) {
        case '\t': output += "\\t"; break;
        case '\n': output += "\\n"; break;
        case '\r': output += "\\r"; break;
        case '"': output += "\\\""; break;
        case '\\': output += "\\\\"; break;
        default:
            // Only bytes below 0x20 get here, so two hex digits are enough: 0x1F gives 1 and f.
            output += "\\u00";
            output += hex[c >> 4];
            output += hex[c & 0xF];
            break;
        }
        ++i;
    }
    output += '"';
}

std::string quotedText(std::string_view text)
{
    std::string output;
    // Exact when nothing needs an escape or a replacement, with two bytes for the quotes;
    // otherwise the string may grow.
    output.reserve(text.size() + 2);
    appendQuotedText(output, text);
    return output;
}

} // namespace TarvoCLI::JSON
