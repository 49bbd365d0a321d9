#pragma once

// Text alignment and truncation of declarative text mapped to the control
// layer's raw values, so that text views can follow settings made for text.
// A truncation mode off the scale stops through fatalError with "Unknown
// truncation mode".

namespace Quenda {

enum class TextAlignment { leading, center, trailing };
enum class TruncationMode { head, tail, middle };

enum class NSTextAlignment : int { left = 0, center = 1, right = 2 };
enum class NSLineBreakMode : int {
    byWordWrapping = 0,
    byCharWrapping = 1,
    byClipping = 2,
    byTruncatingHead = 3,
    byTruncatingTail = 4,
    byTruncatingMiddle = 5,
};

[[nodiscard]] NSTextAlignment textAlignment(TextAlignment alignment) noexcept;
[[nodiscard]] NSLineBreakMode lineBreakMode(TruncationMode mode) noexcept;

} // namespace Quenda
