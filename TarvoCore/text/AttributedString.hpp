// Text with attribute runs, indexed in UTF-16 code units.
//
//   namespace Text = TarvoCore::Foundation::Text;
//   Text::AttributedString s = Text::AttributedString::fromUTF8("Hello world", attrs);
//   s.update({6, 5}, [](Text::TextAttributes& a) { a.underline = Text::UnderlineStyle::single; });
//   for (Text::AttributeRun const& run : s.runs()) { ... run.range, run.attributes ... }
//   std::string utf8 = s.utf8();
//
// The runs always cover the whole text, in order, without gaps; neighbouring
// runs with equal attributes are joined. Ranges handed in are clamped to the
// text (a range past the end changes nothing past it), so no call reads out
// of bounds. The default value is the empty text with no runs and allocates
// nothing. Copies share their characters until one of them appends, so a
// copy of a long text (a layout's) costs its runs, not its characters.
#pragma once

#include "TarvoCore/text/TextAttributes.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCore::Foundation::Text {

// A half-open range [location, location + length) of UTF-16 code units.
struct TextRange {
    std::uint32_t location = 0;
    std::uint32_t length = 0;

    [[nodiscard]] constexpr std::uint32_t end() const noexcept { return location + length; }
    [[nodiscard]] friend constexpr bool operator==(TextRange, TextRange) noexcept = default;
};

struct AttributeRun {
    TextRange range;
    TextAttributes attributes;

    [[nodiscard]] friend bool operator==(AttributeRun const&, AttributeRun const&) = default;
};

// UTF-8 to UTF-16; every invalid sequence becomes U+FFFD.
[[nodiscard]] std::u16string utf16FromUTF8(std::string_view text);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
[[nodiscard]] std::string utf8FromUTF16(std::u16string_view text);

class AttributedString {
public:
    AttributedString() noexcept = default;
    AttributedString(std::u16string text, TextAttributes const& attributes);
    [[nodiscard]] static AttributedString fromUTF8(std::string_view text, TextAttributes const& attributes = {});

    [[nodiscard]] std::u16string const& string() const noexcept { return text_ ? *text_ : noText(); }
    [[nodiscard]] std::string utf8() const { return utf8FromUTF16(string()); }
    [[nodiscard]] std::uint32_t length() const noexcept { return static_cast<std::uint32_t>(string().size()); }
    [[nodiscard]] bool empty() const noexcept { return string().empty(); }

    // The runs in order; empty for the empty text.
    [[nodiscard]] std::vector<AttributeRun> const& runs() const noexcept { return runs_; }
    // The attributes at a code unit (empty attributes past the end), and the
    // range of the run holding it through `effective` when given.
    [[nodiscard]] TextAttributes const& attributesAt(std::uint32_t index, TextRange* effective = nullptr) const noexcept;

    // Replaces all attributes over the range.
    void setAttributes(TextRange range, TextAttributes const& attributes);
    // Calls `change` once per run piece inside the range, on a copy of that
    // piece's attributes, and stores the result.
    void update(TextRange range, std::function<void(TextAttributes&)> const& change);
    // Appends text with one set of attributes, or another attributed string.
    void append(std::u16string_view text, TextAttributes const& attributes);
    void append(AttributedString const& other);
    // The attributed text of a range (clamped).
    [[nodiscard]] AttributedString substring(TextRange range) const;

    [[nodiscard]] friend bool operator==(AttributedString const& a, AttributedString const& b) noexcept {
        return a.string() == b.string() && a.runs_ == b.runs_;
    }

private:
    // Splits the run holding `index` so that a run starts there; returns its position.
    std::size_t splitAt(std::uint32_t index);
    void coalesce();
    [[nodiscard]] TextRange clamp(TextRange range) const noexcept;
    [[nodiscard]] static std::u16string const& noText() noexcept;
    // The characters, for appending: this string's own, unshared.
    [[nodiscard]] std::u16string& ownText();

    std::shared_ptr<std::u16string> text_;  // null for the empty text
    std::vector<AttributeRun> runs_;
};

} // namespace TarvoCore::Foundation::Text
