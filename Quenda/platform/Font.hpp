#pragma once

// A font by face and size: the system font of a size and weight (with
// monospaced digits or not), its vertical metrics in points, and the size a
// one-line text takes in it, measured by the library's text layout.
//
//   FontRef font = Font::systemFont(10, Font::regular);
//   Size size = font->measure("Opacity");
//   double line = font->lineHeight();

#include "Quenda/Geometry.hpp"

#include "TarvoCore/math/Subpath.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quenda::Platform {

class Font;
using FontRef = std::shared_ptr<const Font>;

class Font {
public:
    // The platform's raw weights.
    static constexpr double ultraLight = -0.8;
    static constexpr double light = -0.4;
    static constexpr double regular = 0;
    static constexpr double medium = 0.23;
    static constexpr double semibold = 0.3;
    static constexpr double bold = 0.4;
    static constexpr double heavy = 0.56;

    // The system font's face for the weight (bold from `semibold` up) at the
    // size; a size not above 0 takes the system size, 12.
    [[nodiscard]] static FontRef systemFont(double size, double weight = regular);
    // The same with digits of one width: measured without the kerning
    // between digits.
    [[nodiscard]] static FontRef monospacedDigitSystemFont(double size, double weight = regular);
    // The font of menus at the size: the regular system face.
    [[nodiscard]] static FontRef menuFont(double size);

    Font(std::string postScriptName, double pointSize, double weight, bool monospacedDigits);

    [[nodiscard]] const std::string& postScriptName() const noexcept { return name_; }
    [[nodiscard]] double pointSize() const noexcept { return size_; }
    [[nodiscard]] double weight() const noexcept { return weight_; }
    [[nodiscard]] bool hasMonospacedDigits() const noexcept { return monospacedDigits_; }
    // In points; the descender is negative below the baseline. All 0 when
    // the machine has no font.
    [[nodiscard]] double ascender() const noexcept { return ascender_; }
    [[nodiscard]] double descender() const noexcept { return descender_; }
    [[nodiscard]] double leading() const noexcept { return leading_; }
    [[nodiscard]] double lineHeight() const noexcept { return ascender_ - descender_ + leading_; }

    // The width and height of the text laid out on one line (line breaks
    // start new lines), kerned.
    [[nodiscard]] Size measure(std::string_view utf8) const;

    // The glyph outlines of the text laid out as `measure` lays it out, in
    // points with y downwards from the top of the first line, and the y of
    // that line's baseline.
    struct Outline {
        std::vector<TarvoCore::Foundation::Path::Subpath> subpaths;
        double baseline = 0;
    };
    [[nodiscard]] Outline outline(std::string_view utf8) const;

private:
    std::string name_;
    double size_ = 12;
    double weight_ = regular;
    bool monospacedDigits_ = false;
    double ascender_ = 0;
    double descender_ = 0;
    double leading_ = 0;
};

} // namespace Quenda::Platform
