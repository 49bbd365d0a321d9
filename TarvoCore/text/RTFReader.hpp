// Reading rich text in RTF into attributed text.
//
//   namespace Text = TarvoCore::Foundation::Text;
//   std::expected<Text::AttributedString, std::string> s = Text::readRTF(bytes);
//
// What is read: the font table (names are PostScript names) and \f, \fs; the
// colour table with its expanded form (sRGB with alpha) and \cf, \cb; \expnd
// and \expndtw as kern, \kerning; \ul, \ulth, \uldb, \ulnone and the other
// underline words (read as single or thick); \strike; \up and \dn as baseline
// offset; \b and \i as the bold or italic face of the font's family
// (FontLibrary::styledName); \ql \qc \qr \qj, \sl, \slleading, \sa and \sb as the paragraph
// style, \rtlpar, \ltrpar and \pardirnatural as its writing direction, \pard
// and \plain; \lang (with \deflang) as the language; \par, \line, \tab, \uN
// with \uc, \{ \} \\ and the common symbol words. 8-bit text and \'hh escapes
// are read in the code page of the font's \fcharset (or \cpg) where the font
// table gives one, else in the document's (\ansicpg, \mac, \pc, \pca; 1252
// when none is given or the code page is unknown), so that the bytes of a
// multi-byte character come together; the \uN fallback that \uc skips counts
// bytes. Every other control
// word is passed over, and groups that are marked ignorable (\*) or that hold
// a destination whose text is not shown (stylesheet, info, pictures, headers,
// field instructions, ...) are skipped whole.
//
// A font attribute is present where \f or \fs has been given since the last
// \plain; its name is empty when the font table does not name the font (the
// system font is meant). A colour is present where \cf or \cb names an entry
// with components. Underline and strikethrough values 0 give no attribute.
// The paragraph style of a paragraph is the one in force at its \par.
//
// The input is untrusted. Failure contract: data that does not begin with
// "{\rtf", data larger than maxRTFSize, or groups nested deeper than
// maxRTFDepth give an error text; anything else reads to some text without
// reading out of bounds (unbalanced braces end the text or are closed at the
// end, numbers saturate, a truncated \'h is dropped, \u values outside
// UTF-16 and unpaired surrogates become U+FFFD).
#pragma once

#include "TarvoCore/text/AttributedString.hpp"

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace TarvoCore::Foundation::Text {

inline constexpr std::size_t maxRTFSize = std::size_t{64} << 20;
inline constexpr std::size_t maxRTFDepth = 256;

// True when the bytes begin with the five bytes "{\rtf".
[[nodiscard]] bool isRTF(std::string_view bytes) noexcept;

[[nodiscard]] std::expected<AttributedString, std::string> readRTF(std::string_view bytes);

} // namespace TarvoCore::Foundation::Text
