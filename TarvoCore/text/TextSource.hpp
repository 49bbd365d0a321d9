// Attributed text from the stored bytes of a text layer.
//
//   std::optional<Text::AttributedString> s = Text::makeAttributedString(bytes, Text::TextFormat::rtf);
//
// RTF is read with readRTF (nothing when it cannot be read); plain text is
// decoded as UTF-8, each invalid sequence becoming U+FFFD, and carries no
// attributes (layout gives it the system font at 12 points).
#pragma once

#include "TarvoCore/text/AttributedString.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace TarvoCore::Foundation::Text {

enum class TextFormat : std::uint8_t { rtf, plainUTF8 };

[[nodiscard]] std::optional<AttributedString> makeAttributedString(std::string_view bytes, TextFormat format);

} // namespace TarvoCore::Foundation::Text
