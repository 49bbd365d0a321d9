#pragma once

// Drawing contexts. A context keeps a stack of graphics states (the current
// transform from user space to device space, the clip, the fill and stroke
// colours) and draws rectangles and bitmaps through it; the current context
// of the thread is the top of a stack that `ContextScope` pushes and pops.
//
//   BitmapContext bitmap(20, 20);               // sRGB, 8 bits, y up
//   {
//       ContextScope scope(bitmap);
//       GraphicsContext::current()->setFillColor(SystemColors::white());
//       GraphicsContext::current()->fill({{0, 0}, {20, 20}}, CompositingOperation::sourceOver);
//   }
//   BitmapImageRef image = bitmap.makeImage();
//
// `RecordingContext` keeps each call with the transform it was made under;
// `BitmapContext` draws into premultiplied float RGBA storage, sampling
// bitmaps bilinearly (nearest with the `none` interpolation hint). Device
// space has its origin at the bottom left, y up; a context may say that its
// user space is flipped (y down), which image drawing honours when asked.

#include "Quenda/Color.hpp"
#include "Quenda/Geometry.hpp"
#include "Quenda/platform/AffineTransform.hpp"
#include "Quenda/platform/BitmapImage.hpp"
#include "Quenda/platform/Font.hpp"

#include "TarvoCore/math/Subpath.hpp"

#include <optional>
#include <string>
#include <vector>

namespace Quenda::Platform {

// The raw values of the platform's compositing operations.
enum class CompositingOperation : int {
    clear = 0,
    copy = 1,
    sourceOver = 2,
    sourceIn = 3,
};

enum class ImageInterpolation { standard, none, low, high };

// The raw line caps and joins: butt 0, round 1, square 2; miter 0, round 1,
// bevel 2.
enum class LineCap : int { butt = 0, round = 1, square = 2 };
enum class LineJoin : int { miter = 0, round = 1, bevel = 2 };

using Subpaths = std::vector<TarvoCore::Foundation::Path::Subpath>;

// The image-representation hints: a transform to choose representations
// for, and the interpolation.
struct ImageHints {
    std::optional<AffineTransform> transform;
    std::optional<ImageInterpolation> interpolation;
    friend bool operator==(const ImageHints&, const ImageHints&) = default;
};

class GraphicsContext {
public:
    struct State {
        AffineTransform transform;
        // In device space; none: no clip.
        std::optional<Rect> clip;
        ColorRef fillColor = SystemColors::controlText();
        ColorRef strokeColor = SystemColors::controlText();
    };

    virtual ~GraphicsContext() = default;

    // The top of this thread's stack; none when empty.
    [[nodiscard]] static GraphicsContext* current() noexcept;

    void saveGState();
    // Restores the last saved state; does nothing when none is saved.
    void restoreGState();
    // The transform acts on user points before the current one.
    void concat(const AffineTransform& transform);
    // Intersects the clip with the rectangle's device-space bounds.
    void clip(const Rect& rect);
    void setFillColor(ColorRef color);
    void setStrokeColor(ColorRef color);

    [[nodiscard]] const State& state() const noexcept { return state_; }
    [[nodiscard]] const AffineTransform& transform() const noexcept { return state_.transform; }
    [[nodiscard]] bool isFlipped() const noexcept { return flipped_; }
    void setFlipped(bool flipped) noexcept { flipped_ = flipped; }
    // Device pixels per point of a context made for an image of a scale.
    [[nodiscard]] double scale() const noexcept { return scale_; }

    // Fills the rectangle with the fill colour.
    virtual void fill(const Rect& rect, CompositingOperation operation) = 0;
    // Strokes the rectangle's outline with the stroke colour.
    virtual void stroke(const Rect& rect, double lineWidth) = 0;
    // Fills the closed subpaths (user space, non-zero winding) with the
    // fill colour, source over.
    virtual void fillPath(const Subpaths& subpaths) = 0;
    // Strokes the subpaths with the stroke colour.
    virtual void strokePath(const Subpaths& subpaths, double lineWidth, LineCap cap, LineJoin join) = 0;
    // Draws the part `source` of the bitmap (in its pixels, y up from the
    // bottom row) into `destination`, its colours scaled by the fraction.
    virtual void drawBitmap(const BitmapImageRef& bitmap, const Rect& destination, const Rect& source,
                            CompositingOperation operation, double fraction, const ImageHints& hints) = 0;
    // Draws one line of text (line breaks start new lines) in the font and
    // colour, the first baseline starting at the point (user space, y up).
    virtual void drawText(std::string_view utf8, Point baselineOrigin, const FontRef& font, const ColorRef& color) = 0;
    // The size the text takes in the font.
    [[nodiscard]] static Size measureText(std::string_view utf8, const FontRef& font) {
        return font ? font->measure(utf8) : Size{};
    }

protected:
    explicit GraphicsContext(double scale = 1) : scale_(scale) {}

private:
    friend class ContextScope;
    State state_;
    std::vector<State> saved_;
    bool flipped_ = false;
    double scale_ = 1;
};

// Makes a context the thread's current one for its life.
class ContextScope {
public:
    explicit ContextScope(GraphicsContext& context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
};

// Keeps every drawing call with the transform it was made under.
class RecordingContext final : public GraphicsContext {
public:
    enum class Kind { fill, stroke, drawBitmap, drawText, fillPath, strokePath };
    struct Call {
        Kind kind{};
        Rect rect;
        Rect source;
        AffineTransform transform;
        CompositingOperation operation = CompositingOperation::sourceOver;
        double fraction = 1;
        double lineWidth = 0;
        ColorRef color;
        BitmapImageRef bitmap;
        ImageHints hints;
        std::string text;
        FontRef font;
        // The subpaths of a path call; its rectangle is their points' bounds.
        Subpaths subpaths;
        LineCap lineCap = LineCap::butt;
        LineJoin lineJoin = LineJoin::miter;
    };

    RecordingContext() = default;
    explicit RecordingContext(double scale) : GraphicsContext(scale) {}

    void fill(const Rect& rect, CompositingOperation operation) override;
    void stroke(const Rect& rect, double lineWidth) override;
    void fillPath(const Subpaths& subpaths) override;
    void strokePath(const Subpaths& subpaths, double lineWidth, LineCap cap, LineJoin join) override;
    void drawBitmap(const BitmapImageRef& bitmap, const Rect& destination, const Rect& source,
                    CompositingOperation operation, double fraction, const ImageHints& hints) override;
    // Kept with the baseline origin as the rectangle's origin.
    void drawText(std::string_view utf8, Point baselineOrigin, const FontRef& font, const ColorRef& color) override;

    [[nodiscard]] const std::vector<Call>& calls() const noexcept { return calls_; }

private:
    // A new call of the kind under the current transform.
    Call& record(Kind kind);

    std::vector<Call> calls_;
};

// Draws into premultiplied float RGBA pixels of a colour profile.
class BitmapContext final : public GraphicsContext {
public:
    // Pixels of width x height (each at least 1), all clear; `scale` device
    // pixels per point (the user space starts scaled by it). A size whose
    // storage cannot be made gives a context that is not valid and draws
    // nothing.
    BitmapContext(int width, int height, int bitsPerComponent = 8,
                  BitmapImage::Profile profile = TarvoCore::Foundation::Colorimetry::Profile::sRGB(),
                  double scale = 1);

    // The whole pixels that cover `points` at the scale; 0 for a length that
    // is not positive, not finite or beyond the pixel range (a context of
    // that size is not valid).
    [[nodiscard]] static int pixelsFor(double points, double scale = 1) noexcept;

    [[nodiscard]] bool isValid() const noexcept { return valid_; }
    [[nodiscard]] int width() const noexcept { return pixels_.width(); }
    [[nodiscard]] int height() const noexcept { return pixels_.height(); }
    // The premultiplied pixel at (x, y), y counted from the top; not checked.
    [[nodiscard]] BitmapImage::RGBA pixel(int x, int y) const noexcept;
    // A bitmap image of the pixels so far; none for an invalid context.
    [[nodiscard]] BitmapImageRef makeImage() const;

    void fill(const Rect& rect, CompositingOperation operation) override;
    void stroke(const Rect& rect, double lineWidth) override;
    // Anti-aliased coverage, source over.
    void fillPath(const Subpaths& subpaths) override;
    // The outline of the stroke filled as a path.
    void strokePath(const Subpaths& subpaths, double lineWidth, LineCap cap, LineJoin join) override;
    void drawBitmap(const BitmapImageRef& bitmap, const Rect& destination, const Rect& source,
                    CompositingOperation operation, double fraction, const ImageHints& hints) override;
    // The glyph outlines filled (non-zero winding, anti-aliased) source over.
    void drawText(std::string_view utf8, Point baselineOrigin, const FontRef& font, const ColorRef& color) override;

private:
    struct Span {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    [[nodiscard]] Span deviceSpan(const Rect& userRect) const;
    [[nodiscard]] BitmapImage::RGBA premultiplied(const ColorRef& color) const;
    void composite(int x, int deviceY, const BitmapImage::RGBA& source, CompositingOperation operation);
    void fillArea(const Rect& rect, const BitmapImage::RGBA& colour, CompositingOperation operation);
    // Paints the subpaths, mapped to device space (y up) by the transform,
    // with the colour's coverage.
    void paintCoverage(const Subpaths& subpaths, const AffineTransform& toDevice, const ColorRef& color);

    BitmapImage::Pixels pixels_;
    BitmapImage::Profile profile_;
    int bitsPerComponent_ = 8;
    bool valid_ = false;
};

} // namespace Quenda::Platform
