/*
 * Turns declarative alignment and truncation settings into the control layer's values, by numeric
 * cast and by switch.
 */
#include "Quenda/TextLayoutConversions.hpp"

#include "Quenda/FatalError.hpp"

namespace Quenda {

NSTextAlignment textAlignment(TextAlignment alignment) noexcept {
    // The case's ordinal is the raw value.
    return static_cast<NSTextAlignment>(static_cast<int>(alignment));
}

NSLineBreakMode lineBreakMode(TruncationMode mode) noexcept {
    switch (mode) {
    case TruncationMode::head: return NSLineBreakMode::byTruncatingHead;
    case TruncationMode::tail: return NSLineBreakMode::byTruncatingTail;
    case TruncationMode::middle: return NSLineBreakMode::byTruncatingMiddle;
    }
    // The three named modes return above, so just a value cast from outside the enumeration gets
    // here.
    fatalError("Unknown truncation mode");
}

} // namespace Quenda
