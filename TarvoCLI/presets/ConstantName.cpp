/*
 * Checks, makes and compares names for constants. Both make() overloads end in one path: each text
 * is stripped of diacritics and joined in camel case, empty results are dropped, the rest are
 * joined with dots, and a prefix is added where the outcome would not be a usable name. The
 * reserved check lowers ASCII letters only, whereas equalIgnoringCase folds case for all of
 * Unicode.
 */
#include "TarvoCLI/presets/ConstantName.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <set>

namespace TarvoCLI::Presets::ConstantName {

namespace {

// Entries must be lower case, because reservedName() lowers the name before the lookup and an
// entry with a capital could never match. The array size has to change along with the list.
constexpr std::array<std::string_view, 108> reserved{
    "e", "pi", "tau", "phi", "epsilon", "inf", "w", "h", "width", "height", "clamp01", "mixnearest", "mixlinear",
    "mixcosine", "mixhermite3", "mixhermite5", "mixhermite7", "stepnearest", "steplinear", "stepcosine", "stephermite3",
    "stephermite5", "stephermite7", "abs", "acos", "acosh", "and", "asin", "asinh", "atan", "atanh", "atan2", "avg",
    "break", "case", "ceil", "clamp", "continue", "cos", "cosh", "cot", "csc", "default", "deg2grad", "deg2rad", "equal",
    "erf", "erfc", "exp", "expm1", "false", "floor", "for", "frac", "grad2deg", "hypot", "iclamp", "if", "else", "ilike",
    "in", "inrange", "like", "log", "log10", "log2", "logn", "log1p", "mand", "max", "min", "mod", "mor", "mul", "ncdf",
    "nand", "nor", "not", "not_equal", "null", "or", "pow", "rad2deg", "repeat", "return", "root", "round", "roundn",
    "sec", "sgn", "shl", "shr", "sin", "sinc", "sinh", "sqrt", "sum", "swap", "switch", "tan", "tanh", "true", "trunc",
    "until", "var", "while", "xnor", "xor"};
// A short list would leave empty names at its end.
static_assert(std::ranges::none_of(reserved, [](std::string_view name) { return name.empty(); }));

[[nodiscard]] const std::set<std::string_view, std::less<>>& reservedSet() {
    // Built once, at the first call. The views point into the constant array, which outlives the
    // set.
    static const std::set<std::string_view, std::less<>> names(reserved.begin(), reserved.end());
    return names;
}

[[nodiscard]] bool isASCIILetter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
[[nodiscard]] bool isWordCharacter(char c) noexcept { return isASCIILetter(c) || (c >= '0' && c <= '9') || c == '_'; }
[[nodiscard]] char upper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

[[nodiscard]] std::string lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return result;
}

// The text without diacritics: decomposed, combining marks dropped, composed again.
[[nodiscard]] std::string withoutDiacritics(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // Without the normalizers the text goes on unchanged; camelWords then treats its non-ASCII
    // bytes as separators.
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    const icu::UnicodeString decomposed =
        nfd->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))), status);
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        // Drops non-spacing marks alone: "é" decomposes to "e" and an accent, and the "e" stays.
        // Letters with no decomposition, such as "ß", pass through.
        if (u_charType(c) != U_NON_SPACING_MARK) {
            bare.append(c);
        }
        // Advances by one or two UTF-16 units, so a surrogate pair is read as one character.
        i += U16_LENGTH(c);
    }
    const icu::UnicodeString composed = nfc->normalize(bare, status);
    std::string result;
    (U_FAILURE(status) ? icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
                       : composed)
        .toUTF8String(result);
    return result;
}

// Joins the runs of ASCII letters, digits and "_", raising the first letter of each run but the
// first; everything else separates. The first run keeps its case. "größe" is folded to "große",
// whose "ß" splits it into "gro" and "e", giving "groE". Text without such a run gives an empty
// string.
[[nodiscard]] std::string camelWords(std::string_view text) {
    const std::string folded = withoutDiacritics(text);
    std::string joined;
    bool first = true;
    std::size_t i = 0;
    while (i < folded.size()) {
        if (!isWordCharacter(folded[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < folded.size() && isWordCharacter(folded[i])) {
            ++i;
        }
        std::string word = folded.substr(start, i - start);
        if (!first) {
            word[0] = upper(word[0]);
        }
        joined += word;
        first = false;
    }
    return joined;
}

} // namespace

std::span<const std::string_view> reservedNames() noexcept { return reserved; }

bool isValid(std::string_view name) {
    if (name.empty() || !isASCIILetter(name.front())) {
        return false;
    }
    // Starts false because the first character is already known to be a letter. A dot sets it and
    // a word character clears it, so "a..b" fails at the second dot and "a." at the final return.
    // Later segments may start with a digit: "a.2" is valid.
    bool segmentEmpty = false;
    for (const char c : name) {
        if (c == '.') {
            if (segmentEmpty) {
                return false;
            }
            segmentEmpty = true;
        } else if (isWordCharacter(c)) {
            segmentEmpty = false;
        } else {
            return false;
        }
    }
    return !segmentEmpty;
}

std::optional<std::string> reservedName(std::string_view name) {
    std::string lowered = lower(name);
    if (reservedSet().contains(lowered)) {
        return lowered;
    }
    return std::nullopt;
}

std::string make(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& text : words) {
        const std::string part = camelWords(text);
        // Skipping empty parts keeps two dots from meeting: "a..b" gives "a.b".
        if (part.empty()) {
            continue;
        }
        if (!joined.empty()) {
            joined += '.';
        }
        joined += part;
    }
    // The reserved check sees the whole joined name, so "pi" is refused but "pi.x" passes.
    if (!joined.empty() && isASCIILetter(joined.front()) && !reservedName(joined)) {
        return joined;
    }
    if (joined.empty()) {
        return "Constant";
    }
    // "pi" becomes "ConstantPi" and "2 col" becomes "Constant2Col"; the prefix supplies the
    // leading letter and moves the name off the reserved list. A digit or "_" in front is left as
    // it is.
    joined[0] = upper(joined[0]);
    return "Constant" + joined;
}

std::string make(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        // The last piece has no dot after it and runs to the end. An empty path gives one empty
        // piece, and so "Constant".
        parts.emplace_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return make(parts);
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    const auto unicode = [](std::string_view text) {
        return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    };
    // Full case folding, so "ß" equals "ss". Nothing is normalized: a composed "é" and an "e" with
    // a combining accent differ.
    return unicode(a).caseCompare(unicode(b), U_FOLD_CASE_DEFAULT) == 0;
}

} // namespace TarvoCLI::Presets::ConstantName
