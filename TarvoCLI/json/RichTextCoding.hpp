#pragma once
// The rich-text form in which agents see a text layer's stored text: the
// plain text, its style runs and the paragraph settings of the whole text,
// as 13 JSON members, and the encoding of stored bytes (RTF, or plain UTF-8)
// into it.
//
//   JSONObject form = RichTextCoding::encode(bytes, false);
//   // {"text":"Hello","font":"LiberationSans","size":24,"color":"#000000FF"}
//   RichTextCoding::isMemberName("lineHeight");                 // true
//
// One style throughout puts its members on the object itself; several give
// "runs", each with its "range" [start, end) in UTF-16 code units.
//
// Failure contract: encoding never fails. Bytes that begin with "{\rtf" but
// do not read as RTF show as their plain text; invalid UTF-8 shows U+FFFD; a
// colour that cannot be written is left out.

#include "TarvoCLI/json/JSONValue.hpp"
#include "TarvoCore/text/AttributedString.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>
#include <string_view>

namespace TarvoCLI::JSON::RichTextCoding {

inline constexpr std::array<std::string_view, 2> topMemberNames{"text", "runs"};
inline constexpr std::array<std::string_view, 7> styleMemberNames{
    "font", "size", "color", "kern", "underline", "strikethrough", "baselineOffset"};
inline constexpr std::array<std::string_view, 4> paragraphMemberNames{
    "alignment", "lineHeight", "paragraphSpacing", "paragraphSpacingBefore"};

// Whether the name is one of the 13 member names.
[[nodiscard]] bool isMemberName(std::string_view name) noexcept;

struct AlignmentName {
    std::string_view name;
    TarvoCore::Foundation::Text::TextAlignment alignment;
};
inline constexpr std::array<AlignmentName, 5> alignmentNames{{
    {"left", TarvoCore::Foundation::Text::TextAlignment::left},
    {"center", TarvoCore::Foundation::Text::TextAlignment::center},
    {"right", TarvoCore::Foundation::Text::TextAlignment::right},
    {"justified", TarvoCore::Foundation::Text::TextAlignment::justified},
    {"natural", TarvoCore::Foundation::Text::TextAlignment::natural},
}};

// The stored bytes as attributed text: RTF when they begin with "{\rtf" and
// read as such, else their UTF-8 text without attributes.
[[nodiscard]] TarvoCore::Foundation::Text::AttributedString attributedText(std::span<const std::byte> data);

// The rich-text JSON object of the stored bytes (none counts as empty).
[[nodiscard]] JSONObject encode(std::span<const std::byte> data, bool verbose);

// New RTF bytes: the given members over the current text (none counts as
// empty), keeping what they do not give. "text" replaces the characters in
// the style of the old first character; "runs" rebuilds the styles from
// that style; style members apply to the whole text, paragraph members to
// every paragraph. Throws DecodeError (DecodeError.hpp) at the member's
// path below the node's path; nothing is stored by then.
[[nodiscard]] std::vector<std::byte> decode(const JSONObject& members, const std::vector<std::byte>* current,
                                            const std::string& path);

// Applies "font", "size", "color", "kern", "baselineOffset", "underline" and
// "strikethrough" of the members to the range; an empty range checks nothing.
void applyStyleMembers(const JSONObject& members, TarvoCore::Foundation::Text::AttributedString& text,
                       TarvoCore::Foundation::Text::TextRange range, const std::string& path);
// Applies "alignment", "lineHeight", "paragraphSpacing" and
// "paragraphSpacingBefore" to every paragraph style run; an empty text
// checks nothing.
void applyParagraphMembers(const JSONObject& members, TarvoCore::Foundation::Text::AttributedString& text,
                           const std::string& path);
// The PostScript names of the faces of the longest installed family whose
// letters, lower-cased, begin the name's letters; empty when none does.
[[nodiscard]] std::vector<std::string> fontSuggestions(std::string_view name);

} // namespace TarvoCLI::JSON::RichTextCoding
