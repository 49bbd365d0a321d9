#pragma once
// The regular expressions of the tools (name search, constant use): ICU
// patterns with look-behind and look-ahead, capped in length, each search
// bounded in time so that a pattern that backtracks without end cannot hold
// the server.
//
//   auto expression = makeRegularExpression("(?<!Main)Logo", 0);
//   if (!expression) report(expression.error());                 // ICU's reason
//   auto found = expression->findsIn("MainLogo");                // false
//   if (!found) { /* the search ran out of time or of backtracking room */ }
//
// Texts are UTF-8; an ill-formed sequence reads as U+FFFD. Not
// synchronised: one search at a time on one expression.
//
// Failure contract: making gives the reason when the pattern is longer than
// the cap or does not compile; a search gives an error when it runs out of
// its time or backtracking room, and nothing else.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexMatcher;
class UnicodeString;
U_NAMESPACE_END

namespace TarvoCLI::MCP {

class RegularExpression {
public:
    // Option bits: the pattern's letters match either case.
    static constexpr std::uint32_t caseInsensitive = 1U << 0;
    // The longest pattern, in UTF-16 code units, that makeRegularExpression takes.
    static constexpr std::size_t patternLengthLimit = 1'000;
    // The time one search may take, in ICU's steps of the match engine
    // (each some milliseconds on current machines).
    static constexpr std::int32_t searchTimeLimit = 300;

    enum class SearchFailure { timeOut, tooDeep };

    RegularExpression(RegularExpression&& other) noexcept;
    RegularExpression& operator=(RegularExpression&& other) noexcept;
    ~RegularExpression();

    // Whether the expression matches anywhere in the text.
    [[nodiscard]] std::expected<bool, SearchFailure> findsIn(std::string_view text);

private:
    friend std::expected<RegularExpression, std::string> makeRegularExpression(std::string_view pattern,
                                                                               std::uint32_t options);
    explicit RegularExpression(std::unique_ptr<icu::RegexMatcher> matcher);

    std::unique_ptr<icu::RegexMatcher> matcher_;
    // The text of the current search: the matcher reads it in place.
    std::unique_ptr<icu::UnicodeString> input_;
};

[[nodiscard]] std::expected<RegularExpression, std::string> makeRegularExpression(std::string_view pattern,
                                                                                  std::uint32_t options);

// The pattern text that matches the text itself, every character standing
// for itself.
[[nodiscard]] std::string escapedPattern(std::string_view text);

} // namespace TarvoCLI::MCP
