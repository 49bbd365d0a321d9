// The attributed string of a text layer's (solved) text, by media type.
//
//   auto s = Nodes::Detail::makeAttributedString(solvedText, Enum::MediaType::RTF);   // null when unreadable
//
// Rich text ("text/rtf") is read as RTF; plain UTF-8 text is decoded with
// each invalid sequence becoming U+FFFD; any other media type, and RTF that
// cannot be read, give null. The text raster's fixed attributes (white
// foreground, clear background) are laid over the whole length.
//
// Failure contract: never throws except for exhausted memory.
#pragma once

#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/text/AttributedString.hpp"

#include <memory>
#include <string_view>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

[[nodiscard]] std::shared_ptr<Foundation::Text::AttributedString const> makeAttributedString(std::string_view text,
                                                                                            Enum::MediaType mediaType);

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
