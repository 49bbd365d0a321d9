/*
 * Makes fonts by name and size and measures text in them. The factories share one helper that
 * picks the face name, and the constructor looks that face up once to scale its metrics to points.
 * Measuring and outlining go through the same layout helper, so both break lines alike.
 */
#include "Quenda/platform/Font.hpp"

#include "TarvoCore/text/AttributedString.hpp"
#include "TarvoCore/text/FontLibrary.hpp"
#include "TarvoCore/text/TextLayout.hpp"

namespace Quenda::Platform {

namespace Text = TarvoCore::Foundation::Text;

namespace {

[[nodiscard]] FontRef makeSystemFont(double size, double weight, bool monospacedDigits) {
    const Text::FontLibrary& library = Text::FontLibrary::shared();
    // Medium (0.23) stays below the threshold, while semibold (0.3) passes it. The exact weight is
    // kept in the font either way.
    const std::string name = library.styledName(library.systemFontName(), weight >= Font::semibold, false);
    return std::make_shared<const Font>(name, size > 0 ? size : Text::systemFontSize, weight, monospacedDigits);
}

} // namespace

FontRef Font::systemFont(double size, double weight) {
    return makeSystemFont(size, weight, false);
}

FontRef Font::monospacedDigitSystemFont(double size, double weight) {
    return makeSystemFont(size, weight, true);
}

FontRef Font::menuFont(double size) {
    return makeSystemFont(size, regular, false);
}

Font::Font(std::string postScriptName, double pointSize, double weight, bool monospacedDigits)
    : name_(std::move(postScriptName)), size_(pointSize), weight_(weight), monospacedDigits_(monospacedDigits) {
    // Without a usable face the three metrics stay 0, and so does `lineHeight()`. The units check
    // also keeps the division below from dividing by zero.
    const auto face = Text::FontLibrary::shared().resolve(name_);
    if (!face || face->metrics().unitsPerEm <= 0)
        return;
    const Text::FontMetrics& m = face->metrics();
    // Face metrics are in font units: at size 12 with 1000 units per em, an ascender of 800
    // becomes 800 * 0.012 = 9.6 points.
    const double scale = size_ / m.unitsPerEm;
    ascender_ = m.ascender * scale;
    descender_ = m.descender * scale;
    leading_ = m.lineGap * scale;
}

namespace {

// The text laid out on unbounded lines; digits of one width measured as
// zeros (the faces' digits share one advance, but kerning pairs such as "11"
// narrow them, and a zero kerns with nothing).
[[nodiscard]] Text::TextLayout layOut(std::string_view utf8, const std::string& name, double size,
                                      bool monospacedDigits) {
    Text::TextAttributes attributes;
    attributes.font = Text::FontSpec{name, size};
    std::string shaped(utf8);
    if (monospacedDigits) {
        for (char& c : shaped)
            if (c >= '0' && c <= '9')
                c = '0';
    }
    const Text::AttributedString text = Text::AttributedString::fromUTF8(shaped, attributes);
    // The unbounded value serves as width too, so word wrap finds no edge to wrap at.
    return Text::makeTextLayout(text, {Text::unboundedHeight, Text::unboundedHeight}, Text::LineBreakMode::wordWrap);
}

} // namespace

Size Font::measure(std::string_view utf8) const {
    const Text::TextLayout layout = layOut(utf8, name_, size_, monospacedDigits_);
    return {layout.usedRect().width, layout.usedRect().height};
}

Font::Outline Font::outline(std::string_view utf8) const {
    const Text::TextLayout layout = layOut(utf8, name_, size_, monospacedDigits_);
    Outline result;
    result.subpaths = layout.glyphOutlines();
    // A layout without lines leaves the baseline at 0.
    if (!layout.lineFragments().empty())
        result.baseline = layout.lineFragments().front().baseline;
    return result;
}

} // namespace Quenda::Platform
