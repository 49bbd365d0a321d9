#pragma once

// An input event with the platform's raw values: the type, the modifier
// flags, the time stamp (seconds on the application's clock), the location
// in its window, keys, clicks and scrolling deltas.

#include "Quenda/Geometry.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Quenda::Platform {

class Window;

struct Event {
    // The raw event types.
    enum Type : std::uint32_t {
        leftMouseDown = 1,
        leftMouseUp = 2,
        rightMouseDown = 3,
        rightMouseUp = 4,
        mouseMoved = 5,
        leftMouseDragged = 6,
        rightMouseDragged = 7,
        mouseEntered = 8,
        mouseExited = 9,
        keyDown = 10,
        keyUp = 11,
        flagsChanged = 12,
        applicationDefined = 15,
        scrollWheel = 22,
        otherMouseDown = 25,
        otherMouseUp = 26,
        otherMouseDragged = 27,
    };
    // The raw modifier flags.
    static constexpr std::uint64_t capsLock = 1ULL << 16;
    static constexpr std::uint64_t shift = 1ULL << 17;
    static constexpr std::uint64_t control = 1ULL << 18;
    static constexpr std::uint64_t option = 1ULL << 19;
    static constexpr std::uint64_t command = 1ULL << 20;
    // The raw special keys.
    static constexpr char16_t carriageReturn = 0x0D;
    static constexpr char16_t enter = 0x03;

    // A mask of one event type, for event queries.
    // The special key the event's first character names (Return, Enter,
    // Tab, Backspace, Delete, the function-key range); none for an ordinary
    // character or no characters.
    [[nodiscard]] std::optional<char16_t> specialKey() const noexcept {
        if (characters.empty())
            return std::nullopt;
        const char16_t c = characters.front();
        const bool special = c == enter || c == 0x08 || c == 0x09 || c == 0x0A || c == carriageReturn || c == 0x19 ||
                             c == 0x7F || (c >= 0xF700 && c <= 0xF8FF);
        if (!special)
            return std::nullopt;
        return c;
    }
    [[nodiscard]] static constexpr std::uint64_t maskOf(std::uint32_t type) noexcept { return 1ULL << type; }
    static constexpr std::uint64_t anyMask = ~0ULL;

    std::uint32_t type = leftMouseDown;
    std::uint64_t modifierFlags = 0;
    double timestamp = 0;
    Point locationInWindow;
    std::weak_ptr<Window> window;
    std::uint16_t keyCode = 0;
    std::u16string characters;
    int clickCount = 0;
    int buttonNumber = 0;
    double scrollingDeltaX = 0;
    double scrollingDeltaY = 0;
    bool hasPreciseScrollingDeltas = false;
    // Whether the deltas run against the device's movement (natural scrolling).
    bool isDirectionInvertedFromDevice = false;
};

} // namespace Quenda::Platform
