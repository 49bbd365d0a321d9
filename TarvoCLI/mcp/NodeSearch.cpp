/*
 * Answers two separate questions: whether a name contains a given part, and whether a node's JSON
 * uses a given constant. The name search is set up once through an ICU collator and then run on
 * name after name, with plain case folding as its fallback. The constant test walks the JSON and
 * judges each string by the member it stands under, using the expression from
 * constantUseExpression for equations.
 */
#include "TarvoCLI/mcp/NodeSearch.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <vector>

namespace TarvoCLI::MCP {

namespace {

using JSON::JSONValue;

[[nodiscard]] icu::UnicodeString unicodeText(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

[[nodiscard]] std::string foldedText(std::string_view text)
{
    std::string folded;
    unicodeText(text).foldCase().toUTF8String(folded);
    return folded;
}

// The current locale, except that the POSIX locale (no language set up)
// collates by code point, small and capital letters apart: the root
// collation stands in for it.
[[nodiscard]] icu::Locale collationLocale()
{
    const icu::Locale& current = icu::Locale::getDefault();
    if (std::string_view(current.getVariant()) == "POSIX") return icu::Locale::getRoot();
    return current;
}

// Applies at every depth of the walk, so a string under one of these members is not tested even
// inside a nested object.
[[nodiscard]] bool isSkipped(std::string_view key)
{
    static constexpr std::array<std::string_view, 5> skipped{"id", "type", "name", "layers", "targets"};
    return std::find(skipped.begin(), skipped.end(), key) != skipped.end();
}

[[nodiscard]] std::string_view trimmedOfBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

[[nodiscard]] bool finds(RegularExpression* expression, std::string_view text)
{
    if (expression == nullptr) return false;
    return expression->findsIn(text).value_or(false);
}

// The member decides which forms count. A colour reference counts anywhere, a "text" member counts
// braces only, a "definition" counts all its forms without the ":=" mark, and other strings need
// that mark.
[[nodiscard]] bool stringReferences(const std::string& text, const std::string* key,
                                    std::string_view name, RegularExpression* expression)
{
    // The 9 is the length of "constant:". For margin the text must be 15 long, which turns down
    // "constant:my margin" although it also ends with the name.
    if (text.size() == name.size() + 9 && text.starts_with("constant:") && text.ends_with(name)) return true;
    std::string braced(1, '{');
    braced.append(name).push_back('}');
    const std::string_view member = key == nullptr ? std::string_view() : std::string_view(*key);
    if (key != nullptr && member == "text") return text.find(braced) != std::string::npos;
    if (key != nullptr && member == "definition") {
        // A definition that is nothing but the name counts whatever its case, so " Margin " refers
        // to margin.
        if (unicodeText(trimmedOfBlanks(text)).caseCompare(unicodeText(name), U_FOLD_CASE_DEFAULT) == 0) return true;
        return text.find(braced) != std::string::npos || finds(expression, text);
    }
    return text.starts_with(":=") && finds(expression, text);
}

} // namespace

// Each early return leaves search_ null, which sends isIn to the folded comparison. foldedPart_ is
// therefore set before anything can fail.
NameSearch::NameSearch(std::string_view part) : foldedPart_(foldedText(part)), isEmpty_(part.empty())
{
    if (isEmpty_) return;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(collationLocale(), status));
    auto* ruleBased = dynamic_cast<icu::RuleBasedCollator*>(collator.get());
    if (U_FAILURE(status) || ruleBased == nullptr) return;
    // Secondary strength: letters and accents count, capital or small does not.
    ruleBased->setStrength(icu::Collator::SECONDARY);
    // Ownership goes from the base-class pointer to the derived one, with nothing in between that
    // could throw, so the collator is freed once.
    collator.release();
    collator_.reset(ruleBased);
    // ICU refuses an empty text, so a blank stands in until isIn sets a name. The search uses the
    // collator without owning it, so collator_ must be declared before search_ to outlive it.
    auto search = std::make_unique<icu::StringSearch>(unicodeText(part), icu::UnicodeString(u" "), collator_.get(),
                                                      nullptr, status);
    if (U_SUCCESS(status)) search_ = std::move(search);
}

// Defined here because the header only declares the ICU classes, and unique_ptr needs them
// complete to delete them.
NameSearch::~NameSearch() = default;

bool NameSearch::isIn(std::string_view name)
{
    if (isEmpty_) return true;
    // Returns before setText, which would fail on an empty text.
    if (name.empty()) return false;
    if (search_ == nullptr) return foldedText(name).find(foldedPart_) != std::string::npos;
    UErrorCode status = U_ZERO_ERROR;
    search_->setText(unicodeText(name), status);
    if (U_FAILURE(status)) return foldedText(name).find(foldedPart_) != std::string::npos;
    const std::int32_t found = search_->first(status);
    return U_SUCCESS(status) && found != USEARCH_DONE;
}

// For margin this finds "2*margin" and "margin)" but not "margins", "my.margin" or "margin.left".
// The name is escaped, so a dot in it matches only a dot.
std::expected<RegularExpression, std::string> constantUseExpression(std::string_view name)
{
    return makeRegularExpression("(?<![A-Za-z0-9_.])" + escapedPattern(name) + "(?![A-Za-z0-9_]|\\.[A-Za-z0-9_])",
                                 0);
}

bool referencesConstant(const JSONValue& value, const std::optional<std::string>& key, std::string_view name,
                        RegularExpression* expression)
{
    // A work list instead of recursion: a node's JSON can nest deeply. A
    // key is the member name the value stands under, null for none.
    std::vector<std::pair<const JSONValue*, const std::string*>> pending{{&value, key ? &*key : nullptr}};
    while (!pending.empty()) {
        const auto [item, itemKey] = pending.back();
        pending.pop_back();
        if (const JSON::JSONObject* object = item->objectValue()) {
            const auto& entries = object->entries();
            // Pushed last to first, so the members come off the list in document order.
            for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
                if (!isSkipped(entry->key)) pending.emplace_back(&entry->value, &entry->key);
            }
        } else if (const JSON::JSONArray* array = item->arrayValue()) {
            for (auto element = array->rbegin(); element != array->rend(); ++element) {
                // Elements take over the key of their array, so a string in an array under "text"
                // is judged as text.
                pending.emplace_back(&*element, itemKey);
            }
        } else if (const std::string* text = item->stringValue()) {
            if (stringReferences(*text, itemKey, name, expression)) return true;
        }
    }
    return false;
}

} // namespace TarvoCLI::MCP
