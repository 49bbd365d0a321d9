#pragma once
// Attributed strings of the client interface (NSAttributedString stand-in)
// and their conversions from and to the RTF texts the model stores.
//
//   namespace Text = TarvoCore::Foundation::Text;
//   Text::TextAttributes verdana;
//   verdana.font = Text::FontSpec{"Verdana", 24.0};
//   TarvoCoreAttributedString text = TarvoCoreAttributedStringWithString("Text 1", verdana);
//   TarvoCore::Data::CDATA rtf = TarvoCoreToRTF(text);       // "{\rtf1\ansi\ansicpg1252\uc0..."
//   TarvoCoreAttributedString back = TarvoCoreToAttributedString(rtf);   // "Text 1" in 24-point Verdana
//
// An attributed string is an immutable value behind a
// std::shared_ptr<const ...> handle; an empty handle is nil. In goes
// through the RTF writer, out through the RTF reader, so what survives is
// what that subset carries: fonts by PostScript name, sizes in half points,
// colours, kern, underline and strikethrough, baseline offsets, languages
// and paragraph styles.
//
// Thread-safe: attributed strings never change after they are made. Failure
// contract: nothing throws but std::bad_alloc; a text that does not read
// as RTF gives nil (one at a time) or is left out (lists).

#include "TarvoCore/data/Text.hpp"
#include "TarvoCore/text/AttributedString.hpp"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

using TarvoCoreAttributedString = std::shared_ptr<const TarvoCore::Foundation::Text::AttributedString>;

// A new attributed string of UTF-8 text (invalid sequences become U+FFFD)
// with one set of attributes.
[[nodiscard]] TarvoCoreAttributedString
TarvoCoreAttributedStringWithString(std::string_view text,
                                    const TarvoCore::Foundation::Text::TextAttributes& attributes = {});

// The RTF of the whole text; nil gives the empty text.
[[nodiscard]] TarvoCore::Data::CDATA TarvoCoreToRTF(const TarvoCoreAttributedString& text);
// The text the RTF reads as; nil when it does not read (the empty text
// among them).
[[nodiscard]] TarvoCoreAttributedString TarvoCoreToAttributedString(std::string_view rtf);

// One RTF text per element, in order; nil elements give empty texts, which
// are kept.
[[nodiscard]] std::vector<TarvoCore::Data::CDATA> TarvoCoreToRTFList(std::span<const TarvoCoreAttributedString> texts);
// One attributed string per text that reads as RTF, in order; the others
// are left out.
[[nodiscard]] std::vector<TarvoCoreAttributedString>
TarvoCoreToAttributedStrings(std::span<const TarvoCore::Data::CDATA> texts);
