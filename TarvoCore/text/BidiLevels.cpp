/*
 * Runs ICU's bidirectional algorithm over one paragraph and turns the levels of a line into its
 * display order. resolveBidiLevels returns early with `levels` empty, meaning the base level
 * throughout, for plain left-to-right text and when ICU fails; otherwise it copies ICU's levels
 * out. visualOrder needs only levels, not the text or the paragraph's result.
 */
#include "TarvoCore/text/BidiLevels.hpp"

#include <unicode/ubidi.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace TarvoCore::Foundation::Text {

namespace {

struct BidiCloser {
    void operator()(UBiDi* bidi) const noexcept { ubidi_close(bidi); }
};

// Characters below U+0590 are neither right-to-left letters nor explicit
// direction controls: a paragraph of them alone needs no algorithm.
bool mayHoldRightToLeft(std::u16string_view text) noexcept {
    // Surrogate units lie above this bound too, so text outside the basic plane goes to ICU.
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x0590; });
}

} // namespace

BidiLevels resolveBidiLevels(std::u16string_view paragraph, WritingDirection direction) {
    BidiLevels result;
    result.paragraphLevel = direction == WritingDirection::rightToLeft ? 1 : 0;
    if (paragraph.empty() || paragraph.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return result;
    }
    // A right-to-left paragraph can't take this shortcut: Latin letters in it get level 2, not the
    // base level 1.
    if (direction != WritingDirection::rightToLeft && !mayHoldRightToLeft(paragraph)) {
        return result;
    }
    auto const length = static_cast<std::int32_t>(paragraph.size());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_openSized(length, 0, &status));
    if (U_FAILURE(status) || !bidi) {
        return result;
    }
    UBiDiLevel const requested = direction == WritingDirection::rightToLeft  ? UBiDiLevel{1}
                                 : direction == WritingDirection::leftToRight ? UBiDiLevel{0}
                                                                              : UBiDiLevel{UBIDI_DEFAULT_LTR};
    ubidi_setPara(bidi.get(), reinterpret_cast<UChar const*>(paragraph.data()), length, requested, nullptr, &status);
    if (U_FAILURE(status)) {
        return result;
    }
    result.paragraphLevel = ubidi_getParaLevel(bidi.get()) & 1;
    if (ubidi_getDirection(bidi.get()) == UBIDI_LTR && result.paragraphLevel == 0) {
        return result;
    }
    UBiDiLevel const* levels = ubidi_getLevels(bidi.get(), &status);
    if (U_FAILURE(status) || levels == nullptr) {
        return result;
    }
    // The level array belongs to `bidi`, so it is copied before the handle closes on return.
    result.levels.assign(levels, levels + length);
    return result;
}

std::vector<std::int32_t> visualOrder(std::span<std::uint8_t const> levels) {
    if (levels.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return {}; // beyond what a line of glyphs can hold
    }
    std::vector<std::int32_t> order(levels.size());
    if (levels.empty()) {
        return order;
    }
    std::vector<UBiDiLevel> clamped(levels.begin(), levels.end());
    // ICU gives up on a level above 126 and writes no order, so larger ones are lowered first.
    for (UBiDiLevel& l : clamped) {
        l = std::min<UBiDiLevel>(l, UBIDI_MAX_EXPLICIT_LEVEL + 1);
    }
    // Example: levels 0 0 1 1 0 give the order 0 1 3 2 4.
    ubidi_reorderVisual(clamped.data(), static_cast<std::int32_t>(clamped.size()), order.data());
    return order;
}

} // namespace TarvoCore::Foundation::Text
