#pragma once
// The tests of find_nodes and of the constant tools: a name search that
// ignores the difference between capital and small letters by the rules of
// the current locale, and the test whether a node's JSON refers to a
// constant (by its colour, its equations or the braces of a text).
//
//   NameSearch search("logo");
//   search.isIn("MainLogo");                                  // true
//   auto expression = constantUseExpression("margin");        // finds margin as a whole word
//   referencesConstant(json, std::nullopt, "margin", expression ? &*expression : nullptr);
//
// Not synchronised: one task at a time on one search or expression.
//
// Failure contract: nothing throws. A search the collator cannot make falls
// back to comparing case-folded texts; an expression that fails on a text
// counts as no match there.

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCLI/mcp/RegularExpression.hpp"

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class StringSearch;
class RuleBasedCollator;
U_NAMESPACE_END

namespace TarvoCLI::MCP {

class NameSearch {
public:
    explicit NameSearch(std::string_view part);
    NameSearch(const NameSearch&) = delete;
    NameSearch& operator=(const NameSearch&) = delete;
    ~NameSearch();

    // Whether the part is somewhere in the name; the empty part is in every name.
    [[nodiscard]] bool isIn(std::string_view name);

private:
    std::string foldedPart_;
    bool isEmpty_ = false;
    std::unique_ptr<icu::RuleBasedCollator> collator_;
    std::unique_ptr<icu::StringSearch> search_;
};

// "(?<![A-Za-z0-9_.])" + the escaped name + "(?![A-Za-z0-9_]|\.[A-Za-z0-9_])",
// or the reason it cannot be made.
[[nodiscard]] std::expected<RegularExpression, std::string> constantUseExpression(std::string_view name);

// Whether the value, standing under the member name (none at the top),
// refers to the constant: a colour "constant:<name>", a text member with
// "{<name>}", a constant's definition, or an equation (":=...") in which
// the expression finds the name. Never looks into "id", "type", "name",
// "layers" or "targets".
[[nodiscard]] bool referencesConstant(const JSON::JSONValue& value, const std::optional<std::string>& key,
                                      std::string_view name, RegularExpression* expression);

} // namespace TarvoCLI::MCP
