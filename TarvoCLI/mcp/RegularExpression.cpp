#include "TarvoCLI/mcp/RegularExpression.hpp"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <string>

namespace TarvoCLI::MCP {

namespace {

// The memory one search may use for its backtracking, in bytes.
constexpr std::int32_t backtrackingLimit = 8 << 20;

[[nodiscard]] icu::UnicodeString unicodeText(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

} // namespace

RegularExpression::RegularExpression(std::unique_ptr<icu::RegexMatcher> matcher)
    : matcher_(std::move(matcher)), input_(std::make_unique<icu::UnicodeString>())
{
}

RegularExpression::RegularExpression(RegularExpression&& other) noexcept = default;
RegularExpression& RegularExpression::operator=(RegularExpression&& other) noexcept = default;
RegularExpression::~RegularExpression() = default;

std::expected<bool, RegularExpression::SearchFailure> RegularExpression::findsIn(std::string_view text)
{
    // The matcher keeps a reference to its input, which must outlive the search.
    *input_ = unicodeText(text);
    matcher_->reset(*input_);
    UErrorCode status = U_ZERO_ERROR;
    const bool found = matcher_->find(0, status);
    if (status == U_REGEX_TIME_OUT) return std::unexpected(SearchFailure::timeOut);
    if (U_FAILURE(status)) return std::unexpected(SearchFailure::tooDeep);
    return found;
}

std::expected<RegularExpression, std::string> makeRegularExpression(std::string_view pattern, std::uint32_t options)
{
    const std::string tooLong =
        "The pattern is longer than " + std::to_string(RegularExpression::patternLengthLimit) + " characters";
    // Each UTF-16 unit comes from at most three bytes: a longer text need not be converted.
    if (pattern.size() > RegularExpression::patternLengthLimit * 3) return std::unexpected(tooLong);
    const icu::UnicodeString text = unicodeText(pattern);
    if (static_cast<std::size_t>(text.length()) > RegularExpression::patternLengthLimit) {
        return std::unexpected(tooLong);
    }
    std::uint32_t flags = 0;
    if ((options & RegularExpression::caseInsensitive) != 0) flags |= UREGEX_CASE_INSENSITIVE;
    UErrorCode status = U_ZERO_ERROR;
    auto matcher = std::make_unique<icu::RegexMatcher>(text, flags, status);
    if (U_FAILURE(status)) return std::unexpected(std::string(u_errorName(status)));
    matcher->setTimeLimit(RegularExpression::searchTimeLimit, status);
    matcher->setStackLimit(backtrackingLimit, status);
    if (U_FAILURE(status)) return std::unexpected(std::string(u_errorName(status)));
    return RegularExpression(std::move(matcher));
}

std::string escapedPattern(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size() * 2);
    for (const char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        const bool plain = code >= 0x80 || (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
                           (code >= 'a' && code <= 'z') || code == '_';
        // A backslash before any ASCII character that is not a letter or a
        // digit stands for that character alone.
        if (!plain) escaped += '\\';
        escaped += byte;
    }
    return escaped;
}

} // namespace TarvoCLI::MCP
