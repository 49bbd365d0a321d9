#include "Quenda/platform/Font.hpp"

#include "TarvoCore/text/AttributedString.hpp"
#include "TarvoCore/text/FontLibrary.hpp"
#include "TarvoCore/text/TextLayout.hpp"

namespace Quenda::Platform {

namespace Text = TarvoCore::Foundation::Text;

namespace {

[[nodiscard]] FontRef makeSystemFont(double size, double weight, bool monospacedDigits) {
    const Text::FontLibrary& library = Text::FontLibrary::shared();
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

Font::Font(std::string postScriptName, double pointSize, double weight, bool monospacedDigits)
    : name_(std::move(postScriptName)), size_(pointSize), weight_(weight), monospacedDigits_(monospacedDigits) {
    const auto face = Text::FontLibrary::shared().resolve(name_);
    if (!face || face->metrics().unitsPerEm <= 0)
        return;
    const Text::FontMetrics& m = face->metrics();
    const double scale = size_ / m.unitsPerEm;
    ascender_ = m.ascender * scale;
    descender_ = m.descender * scale;
    leading_ = m.lineGap * scale;
}

Size Font::measure(std::string_view utf8) const {
    Text::TextAttributes attributes;
    attributes.font = Text::FontSpec{name_, size_};
    // Digits of one width: the faces' digits share one advance, but kerning
    // pairs ("11") narrow them; each digit is measured as a zero, which
    // kerns with nothing.
    std::string measured(utf8);
    if (monospacedDigits_) {
        for (char& c : measured)
            if (c >= '0' && c <= '9')
                c = '0';
    }
    const Text::AttributedString text = Text::AttributedString::fromUTF8(measured, attributes);
    const Text::TextLayout layout =
        Text::makeTextLayout(text, {Text::unboundedHeight, Text::unboundedHeight}, Text::LineBreakMode::wordWrap);
    return {layout.usedRect().width, layout.usedRect().height};
}

} // namespace Quenda::Platform
