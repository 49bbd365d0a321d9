#include "TarvoCore/foundation/StringConversion.hpp"

#include <charconv>
#include <climits>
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

void appendDouble(std::string& out, double value) {
    char buffer[128];
    StringBuilder builder(buffer, sizeof buffer);
    writer().ToShortest(value, &builder);
    const int length = builder.position();
    out.append(buffer, static_cast<std::size_t>(length));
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
    int processed = 0;
    value = strictReader().StringToDouble(text.data(), static_cast<int>(text.size()), &processed);
    // Junk is reported as the junk value (NaN) with nothing processed; a
    // number, "nan" included, and an all-white text are processed whole.
    return processed == static_cast<int>(text.size());
}

} // namespace TarvoCore::Foundation::String
