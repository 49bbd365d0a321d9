/*
 * Appends the bracketed key text to the by-value label, which is moved out on return.
 */
#include "TarvoCore/action/CanvasThreadName.hpp"

namespace TarvoCore::Action::Detail {

std::string makeCanvasThreadName(std::string label, Foundation::Hash::Key key) {
    label += '[';
    label += Foundation::Hash::SerialiseKey(key);
    label += ']';
    return label;
}

} // namespace TarvoCore::Action::Detail
