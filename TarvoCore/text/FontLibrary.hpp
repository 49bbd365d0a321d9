// The fonts of the machine, found through fontconfig.
//
//   Text::FontLibrary& fonts = Text::FontLibrary::shared();
//   auto exact = fonts.fontNamed("LiberationSerif-Italic");  // null when not installed
//   auto font = fonts.resolve("Helvetica-Bold");              // a substitute when not installed
//   auto other = fonts.fallback(font, U'\u4E2D');             // a font that has the character
//
// fontNamed finds a face by its PostScript name only. resolve never gives
// null while the machine has any font: an empty name means the system font;
// an unknown name goes through fontconfig's substitution (a family that the
// configuration makes an alias of the name's family, the part before the
// first "-", in the weight and slant its style part asks for; the generic
// defaults that every name gets do not count), then through the library's
// own table of metric-compatible families (Helvetica and Arial to Liberation
// Sans, Times to Liberation Serif, Courier to Liberation Mono, ...), then for
// a bold or italic name to that face of Liberation Sans or DejaVu Sans, and
// last to the system font. The system font is Liberation Sans, else DejaVu
// Sans, else fontconfig's "sans-serif", else any font with outlines.
// Fontconfig reads its configuration once, on first use (FONTCONFIG_FILE is
// honoured then).
//
// All members are thread-safe; fonts are cached for the process.
//
// Failure contract: no member throws but std::bad_alloc. When fontconfig
// cannot load its configuration, or the machine has no font, the library
// answers as one with no fonts: fontNamed, resolve and substituteFor give
// null, fallback gives the base font (null for a null base), styledName the
// conventional name, systemFontName an empty name and families an empty
// list; callers draw no glyphs then rather than fail. A font file that
// FreeType cannot open counts as not installed.
#pragma once

#include "TarvoCore/text/Font.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCore::Foundation::Text {

inline constexpr double systemFontSize = 12.0;

struct FontFamily {
    std::string name;
    // PostScript names of the family's faces, ordered by weight, then slant, then name.
    std::vector<std::string> members;
};

class FontLibrary {
public:
    [[nodiscard]] static FontLibrary& shared();

    [[nodiscard]] std::shared_ptr<Font const> fontNamed(std::string_view postScriptName) const;
    [[nodiscard]] std::shared_ptr<Font const> resolve(std::string_view postScriptName) const;
    // The first two steps of resolve only: the font itself or a real
    // substitute for it (an alias or a metric-compatible family); null when
    // only the system font would stand in. For callers that must refuse
    // unknown names but accept the names documents commonly use.
    [[nodiscard]] std::shared_ptr<Font const> substituteFor(std::string_view postScriptName) const;
    // A font that has the character: the base font when it does, else the
    // system font, DejaVu Sans, then the best fontconfig match; the base font
    // when no font has it.
    [[nodiscard]] std::shared_ptr<Font const> fallback(std::shared_ptr<Font const> const& base, char32_t character) const;
    // The PostScript name of the face of the font's family with bold and/or
    // italic added to its own style (RTF \b and \i). When the font is not
    // installed the name is made by convention: the part before the first
    // "-" followed by "-Bold", "-Italic" or "-BoldItalic". An empty name
    // stands for the system font.
    [[nodiscard]] std::string styledName(std::string_view postScriptName, bool bold, bool italic) const;
    // PostScript name of the system font (empty when the machine has no font).
    [[nodiscard]] std::string systemFontName() const;
    // The installed families sorted by name.
    [[nodiscard]] std::vector<FontFamily> families() const;

    struct State;
    FontLibrary();
    ~FontLibrary();
    FontLibrary(FontLibrary const&) = delete;
    FontLibrary& operator=(FontLibrary const&) = delete;

private:
    std::unique_ptr<State> state_;
};

} // namespace TarvoCore::Foundation::Text
