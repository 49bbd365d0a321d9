// Writing attributed text as RTF, in the subset that readRTF reads back.
//
//   std::string rtf = Text::writeRTF(attributedString);
//
// The output opens with "{\rtf1\ansi\ansicpg1252\uc0", lists the fonts by
// PostScript name in a font table and the colours in a colour table with an
// expanded sRGB form that keeps alpha, then writes each paragraph with \pard
// and its style (\ql \qc \qr \qj, \rtlpar or \ltrpar, \slleading, \sl, \sa,
// \sb) and each run with \plain and its attributes (\f, \fs, \cf, \cb, \expnd
// with \expndtw and \kerning0, \ul, \ulth or \uldb, \strike, \up or \dn, and
// \lang for a language that has a Windows language identifier). Text characters
// outside printable ASCII are written as \uN; a paragraph ends with a
// backslash and a line break, U+2028 is \line and a tab \tab.
//
// Sizes are written in half points, spacings in twentieths of a point and
// colours in 1/100000 steps, so values between those steps are rounded.
// Never fails; the empty text gives a document with no text.
#pragma once

#include "TarvoCore/text/AttributedString.hpp"

#include <string>

namespace TarvoCore::Foundation::Text {

[[nodiscard]] std::string writeRTF(AttributedString const& text);

} // namespace TarvoCore::Foundation::Text
