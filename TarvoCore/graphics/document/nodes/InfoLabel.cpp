/*
 * Copies the label first and appends the parenthesised part only when the information is not
 * empty.
 */
#include "TarvoCore/graphics/document/nodes/InfoLabel.hpp"

namespace TarvoCore::Graphics::Utility {

std::string infoLabel(std::string_view label, std::string_view info) {
    std::string text(label);
    if (!info.empty()) {
        text.append(" (").append(info).append(")");
    }
    return text;
}

} // namespace TarvoCore::Graphics::Utility
