/*
 * Names the cases of two control-size scales and converts between them. The switches have no
 * default, so a value cast from an arbitrary integer falls past the cases; the names then print
 * its raw number, and the conversions stop with that text.
 */
#include "Quenda/ControlSize.hpp"

#include "Quenda/FatalError.hpp"

namespace Quenda {

std::string description(ControlSize size) {
    switch (size) {
    case ControlSize::regular: return "regular";
    case ControlSize::small: return "small";
    case ControlSize::mini: return "mini";
    case ControlSize::large: return "large";
    case ControlSize::extraLarge: return "extraLarge";
    }
    return "ControlSize(rawValue: " + std::to_string(static_cast<int>(size)) + ")";
}

std::string description(ViewControlSize size) {
    switch (size) {
    case ViewControlSize::mini: return "mini";
    case ViewControlSize::small: return "small";
    case ViewControlSize::regular: return "regular";
    case ViewControlSize::large: return "large";
    case ViewControlSize::extraLarge: return "extraLarge";
    }
    return "ViewControlSize(rawValue: " + std::to_string(static_cast<int>(size)) + ")";
}

ViewControlSize swiftUIControlSize(ControlSize size) {
    switch (size) {
    case ControlSize::regular: return ViewControlSize::regular;
    case ControlSize::small: return ViewControlSize::small;
    case ControlSize::mini: return ViewControlSize::mini;
    // Going there and back loses a step: extraLarge becomes large here, and nsControlSize turns
    // that into ControlSize::large.
    case ControlSize::large:
    case ControlSize::extraLarge: return ViewControlSize::large;
    }
    fatalError("Unhandled control size: " + description(size));
}

// Maps by name because the scales are numbered differently: mini is 0 in the view scale and 2 in
// ControlSize, so a plain cast would turn mini into regular.
ControlSize nsControlSize(ViewControlSize size) {
    switch (size) {
    case ViewControlSize::mini: return ControlSize::mini;
    case ViewControlSize::small: return ControlSize::small;
    case ViewControlSize::regular: return ControlSize::regular;
    case ViewControlSize::large:
    case ViewControlSize::extraLarge: return ControlSize::large;
    }
    fatalError("Unhandled control size: " + description(size));
}

} // namespace Quenda
