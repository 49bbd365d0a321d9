// Bidirectional embedding levels of a paragraph and the visual order of a
// line, by the Unicode bidirectional algorithm (ICU's ubidi).
//
//   namespace Text = TarvoCore::Foundation::Text;
//   Text::BidiLevels const bidi = Text::resolveBidiLevels(paragraph, Text::WritingDirection::natural);
//   std::uint8_t level = bidi.levelAt(i);           // odd: right to left
//   std::vector<std::int32_t> order = Text::visualOrder(lineLevels);  // visual → logical
//
// A paragraph is text without paragraph separators. Its base level is 1 for
// a right-to-left direction, 0 for a left-to-right one, and for the natural
// direction that of its first strong character (0 when it has none).
// Explicit embeddings nested deeper than the algorithm's limit of 125 levels
// are ignored as the algorithm says. Time is linear in the text.
//
// Failure contract: never throws (memory exhaustion aside); should ICU fail,
// every character gets the base level.
#pragma once

#include "TarvoCore/text/TextAttributes.hpp"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace TarvoCore::Foundation::Text {

struct BidiLevels {
    std::uint8_t paragraphLevel = 0;
    // One level per UTF-16 unit; empty when every unit has the base level.
    std::vector<std::uint8_t> levels;

    [[nodiscard]] std::uint8_t levelAt(std::size_t index) const noexcept {
        return index < levels.size() ? levels[index] : paragraphLevel;
    }
    // True when the whole paragraph runs left to right at level 0.
    [[nodiscard]] bool leftToRightOnly() const noexcept { return paragraphLevel == 0 && levels.empty(); }
};

[[nodiscard]] BidiLevels resolveBidiLevels(std::u16string_view paragraph, WritingDirection direction);

// The visual order of items with the given levels (the reordering of rule
// L2: each run at or above a level is reversed, from the highest level down
// to the lowest odd one): element v is the logical index shown at visual
// position v. Levels above 126 count as 126; more than 2^31 - 1 levels give
// an empty order.
[[nodiscard]] std::vector<std::int32_t> visualOrder(std::span<std::uint8_t const> levels);

} // namespace TarvoCore::Foundation::Text
