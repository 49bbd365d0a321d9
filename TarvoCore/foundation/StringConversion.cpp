#include "TarvoCore/foundation/StringConversion.hpp"

#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>
#include <cstdint>
#include <limits>

#include <double-conversion/double-conversion.h>

namespace TarvoCore::Foundation::String {

namespace {

using double_conversion::DoubleToStringConverter;
using double_conversion::StringBuilder;
using double_conversion::StringToDoubleConverter;

const DoubleToStringConverter& writer() noexcept {
    static const DoubleToStringConverter converter(DoubleToStringConverter::NO_FLAGS, "inf", "nan", 'e',
                                                   -6, 21, 0, 0, 0);
    return converter;
}

constexpr int leadingAndTrailingSpaces = StringToDoubleConverter::ALLOW_LEADING_SPACES |
                                         StringToDoubleConverter::ALLOW_TRAILING_SPACES |
                                         StringToDoubleConverter::ALLOW_SPACES_AFTER_SIGN |
                                         StringToDoubleConverter::ALLOW_CASE_INSENSITIVITY;

const StringToDoubleConverter& lenientReader() noexcept {
    static const StringToDoubleConverter converter(
        StringToDoubleConverter::ALLOW_TRAILING_JUNK | leadingAndTrailingSpaces, 0.0, 0.0, "inf", "nan");
    return converter;
}

const StringToDoubleConverter& strictReader() noexcept {
    static const StringToDoubleConverter converter(leadingAndTrailingSpaces, 0.0,
                                                   std::numeric_limits<double>::quiet_NaN(), "inf", "nan");
    return converter;
}

// The converters take a 32-bit count. The lenient reader only looks at the
// number at the start, so a longer text is read through its first INT_MAX bytes.
int lenientLength(std::string_view text) noexcept {
    return text.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(text.size());
}

template <typename Integer>
void appendDecimal(std::string& out, Integer value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

template <typename Range, typename Append>
std::string join(const Range& range, std::string_view separator, Append append) {
    std::string out;
    bool first = true;
    for (const auto& element : range) {
        if (!first) {
            out.append(separator);
        }
        first = false;
        append(out, element);
    }
    return out;
}

// The slow writer, kept for what the fast one does not shape itself.
void appendDoubleSlowly(std::string& out, double value) {
    char buffer[128];
    StringBuilder builder(buffer, sizeof buffer);
    writer().ToShortest(value, &builder);
    const int length = builder.position();
    out.append(buffer, static_cast<std::size_t>(length));
}

// The shortest digits come from std::to_chars in scientific form ("d.ddde±x"),
// laid out as the writer above lays them out: positional notation for decimal
// exponents from -6 to 20, otherwise "d.ddde-x" with no plus sign and no
// padding of the exponent. Infinities and NaNs take the slow path.
void appendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        appendDoubleSlowly(out, value);
        return;
    }
    // From 1e-6 up to 2^53 the positional form is std::to_chars's own fixed
    // form: below 2^53 every integer digit is significant, so the shortest
    // fixed digits are the shortest digits, and no value under the double
    // nearest 1e-6 can have a shortest exponent of -6.
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-6 && magnitude < 0x1p53) {
        char fixed[40];
        const auto positional = std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed);
        if (positional.ec == std::errc{}) {
            out.append(fixed, positional.ptr);
            return;
        }
    }
    char scientific[32];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
    if (written.ec != std::errc{}) {
        appendDoubleSlowly(out, value);
        return;
    }
    const char* at = scientific;
    const char* const end = written.ptr;
    const bool negative = *at == '-';
    if (negative) {
        ++at;
    }
    // The significant digits without the point, and the exponent.
    char digits[24];
    int count = 0;
    for (; at != end && *at != 'e'; ++at) {
        if (*at != '.' && count < static_cast<int>(sizeof digits)) {
            digits[count++] = *at;
        }
    }
    int exponent = 0;
    if (at != end) {
        ++at; // 'e'
        const bool negativeExponent = *at == '-';
        ++at; // the exponent's sign, always written
        for (; at != end; ++at) {
            exponent = exponent * 10 + (*at - '0');
        }
        exponent = negativeExponent ? -exponent : exponent;
    }
    char text[40];
    char* put = text;
    if (negative) {
        *put++ = '-';
    }
    if (exponent >= -6 && exponent < 21) {
        const int point = exponent + 1; // digits before the point
        if (point <= 0) {
            *put++ = '0';
            *put++ = '.';
            for (int i = point; i < 0; ++i) {
                *put++ = '0';
            }
            for (int i = 0; i < count; ++i) {
                *put++ = digits[i];
            }
        } else if (point >= count) {
            for (int i = 0; i < count; ++i) {
                *put++ = digits[i];
            }
            for (int i = count; i < point; ++i) {
                *put++ = '0';
            }
        } else {
            for (int i = 0; i < point; ++i) {
                *put++ = digits[i];
            }
            *put++ = '.';
            for (int i = point; i < count; ++i) {
                *put++ = digits[i];
            }
        }
    } else {
        *put++ = digits[0];
        if (count > 1) {
            *put++ = '.';
            for (int i = 1; i < count; ++i) {
                *put++ = digits[i];
            }
        }
        *put++ = 'e';
        put = std::to_chars(put, text + sizeof text, exponent).ptr;
    }
    out.append(text, put);
}

// A text the fast readers may take: a digit first, or a minus sign and a
// digit. Everything else (blanks, a plus sign, a leading point, "inf",
// "nan") goes to double-conversion, which defines those forms.
[[nodiscard]] bool startsPlainly(std::string_view text) noexcept {
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    return first < text.size() && text[first] >= '0' && text[first] <= '9';
}

} // namespace

std::string toString(double value) {
    std::string out;
    appendDouble(out, value);
    return out;
}

std::string toString(std::span<const double> values, std::string_view separator) {
    return join(values, separator, [](std::string& out, double v) { appendDouble(out, v); });
}

std::string toString(std::span<const int> values, std::string_view separator) {
    return join(values, separator, [](std::string& out, int v) { appendDecimal(out, v); });
}

std::string toString(const std::array<int, 3>& values, std::string_view separator) {
    return toString(std::span<const int>(values), separator);
}

std::string toString(const Locator::IndexPath& path, std::string_view separator) {
    return join(path, separator, [](std::string& out, std::size_t v) { appendDecimal(out, v); });
}

std::string toString(const Locator::IndexPathList& list, std::string_view separator) {
    return join(list, separator, [](std::string& out, const Locator::IndexPath& path) {
        out.append(toString(path, " "));
    });
}

template <>
double toNumeric<double>(std::string_view text) noexcept {
    if (startsPlainly(text)) {
        // std::from_chars reads the same longest number prefix; only an
        // exponent beyond the range (double-conversion gives 0 or an
        // infinity) is left to the slow reader.
        double value = 0.0;
        const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
        if (read.ec == std::errc{}) {
            return value;
        }
    }
    int processed = 0;
    return lenientReader().StringToDouble(text.data(), lenientLength(text), &processed);
}

template <>
float toNumeric<float>(std::string_view text) noexcept {
    int processed = 0;
    return lenientReader().StringToFloat(text.data(), lenientLength(text), &processed);
}

bool toNumeric(std::string_view text, double& value) noexcept {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        value = std::numeric_limits<double>::quiet_NaN();
        return false;
    }
    if (startsPlainly(text)) {
        // A whole text that std::from_chars reads is a number for the slow
        // reader too, of the same value; anything else (trailing blanks,
        // junk, a number out of range) is judged by the slow reader.
        const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
        if (read.ec == std::errc{} && read.ptr == text.data() + text.size()) {
            return true;
        }
    }
    int processed = 0;
    value = strictReader().StringToDouble(text.data(), static_cast<int>(text.size()), &processed);
    // Junk is reported as the junk value (NaN) with nothing processed; a
    // number, "nan" included, and an all-white text are processed whole.
    return processed == static_cast<int>(text.size());
}

} // namespace TarvoCore::Foundation::String
