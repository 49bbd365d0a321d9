/*
 * Holds the drawing state and offers two ways to use it: one context records each call, the other
 * paints into float pixels. A painted shape goes from user space through the transform to device
 * space, where y counts up from the bottom, and is cut to the clip and the bitmap. Rectangles and
 * bitmaps are tested at pixel centres through the inverse transform, while paths and text go
 * through a coverage mask. All of them end in `composite`, which blends premultiplied colours in
 * the context's profile and turns device y into a row from the top.
 */
#include "Quenda/platform/GraphicsContext.hpp"

#include "TarvoCore/math/Stroke.hpp"
#include "TarvoCore/text/OutlineRaster.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Quenda::Platform {

namespace Container = TarvoCore::Foundation::Image::Container;
namespace Channel = TarvoCore::Foundation::Image::Channel;

namespace {

// One stack per thread, holding plain pointers that own nothing. A context must outlive its scope,
// and scopes must end in reverse order, because the destructor pops whatever is on top.
thread_local std::vector<GraphicsContext*> contextStack;

[[nodiscard]] Rect intersection(const Rect& a, const Rect& b) {
    const double x0 = std::max(a.minX(), b.minX());
    const double y0 = std::max(a.minY(), b.minY());
    const double x1 = std::min(a.maxX(), b.maxX());
    const double y1 = std::min(a.maxY(), b.maxY());
    // Written as negated comparisons so that a NaN edge also gives the empty result. Rectangles
    // that only touch, such as 0 to 5 and 5 to 10, count as empty too.
    if (!(x1 > x0) || !(y1 > y0))
        return {{x0, y0}, {0, 0}};
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

[[nodiscard]] bool contains(const Rect& r, Point p) {
    // The lower edges belong to the rectangle and the upper ones do not, so a point on the border
    // between two adjoining rectangles lies in just one of them.
    return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

} // namespace

GraphicsContext* GraphicsContext::current() noexcept {
    return contextStack.empty() ? nullptr : contextStack.back();
}

ContextScope::ContextScope(GraphicsContext& context) {
    contextStack.push_back(&context);
}

ContextScope::~ContextScope() {
    contextStack.pop_back();
}

void GraphicsContext::saveGState() {
    saved_.push_back(state_);
}

void GraphicsContext::restoreGState() {
    // A restore without a matching save leaves the state as it is.
    if (saved_.empty())
        return;
    state_ = std::move(saved_.back());
    saved_.pop_back();
}

void GraphicsContext::concat(const AffineTransform& transform) {
    // The new transform applies first and the existing one after it: under a scale of 2, adding a
    // translation by 10 moves drawing by 20 device pixels.
    state_.transform = AffineTransform::then(transform, state_.transform);
}

void GraphicsContext::clip(const Rect& rect) {
    // The clip is kept in device space, so later changes of the transform do not move it. Further
    // clips can only shrink it; `restoreGState` brings back the larger one saved before.
    const Rect device = state_.transform.apply(rect);
    state_.clip = state_.clip ? intersection(*state_.clip, device) : device;
}

void GraphicsContext::setFillColor(ColorRef color) {
    state_.fillColor = std::move(color);
}

void GraphicsContext::setStrokeColor(ColorRef color) {
    state_.strokeColor = std::move(color);
}

RecordingContext::Call& RecordingContext::record(Kind kind) {
    Call& call = calls_.emplace_back();
    call.kind = kind;
    // Taken at the time of the call, so later changes to the transform leave the record as it was.
    call.transform = transform();
    return call;
}

void RecordingContext::fill(const Rect& rect, CompositingOperation operation) {
    Call& call = record(Kind::fill);
    call.rect = rect;
    call.operation = operation;
    call.color = state().fillColor;
}

void RecordingContext::stroke(const Rect& rect, double lineWidth) {
    Call& call = record(Kind::stroke);
    call.rect = rect;
    call.lineWidth = lineWidth;
    call.color = state().strokeColor;
}

namespace {

[[nodiscard]] Rect boundsOf(const Subpaths& subpaths) {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& s : subpaths) {
        for (const auto& p : s.points) {
            // The first point sets all four edges; starting from 0 instead would stretch the box
            // to the origin. Without points the result is an empty rectangle at the origin.
            if (!any) {
                x0 = x1 = p[0];
                y0 = y1 = p[1];
                any = true;
                continue;
            }
            x0 = std::min(x0, p[0]);
            y0 = std::min(y0, p[1]);
            x1 = std::max(x1, p[0]);
            y1 = std::max(y1, p[1]);
        }
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

} // namespace

void RecordingContext::fillPath(const Subpaths& subpaths) {
    Call& call = record(Kind::fillPath);
    call.rect = boundsOf(subpaths);
    call.subpaths = subpaths;
    call.color = state().fillColor;
}

void RecordingContext::strokePath(const Subpaths& subpaths, double lineWidth, LineCap cap, LineJoin join) {
    Call& call = record(Kind::strokePath);
    // The box covers the points of the path and leaves out the line width.
    call.rect = boundsOf(subpaths);
    call.subpaths = subpaths;
    call.lineWidth = lineWidth;
    call.lineCap = cap;
    call.lineJoin = join;
    call.color = state().strokeColor;
}

void RecordingContext::drawBitmap(const BitmapImageRef& bitmap, const Rect& destination, const Rect& source,
                                  CompositingOperation operation, double fraction, const ImageHints& hints) {
    Call& call = record(Kind::drawBitmap);
    call.rect = destination;
    call.source = source;
    call.operation = operation;
    call.fraction = fraction;
    call.bitmap = bitmap;
    call.hints = hints;
}

void RecordingContext::drawText(std::string_view utf8, Point baselineOrigin, const FontRef& font,
                                const ColorRef& color) {
    Call& call = record(Kind::drawText);
    // Only the origin is recorded; the size stays empty because the text is not measured here.
    call.rect = {baselineOrigin, {}};
    call.color = color;
    call.text = std::string(utf8);
    call.font = font;
}

BitmapContext::BitmapContext(int width, int height, int bitsPerComponent, BitmapImage::Profile profile, double scale)
    : GraphicsContext(scale), profile_(std::move(profile)), bitsPerComponent_(bitsPerComponent) {
    auto storage = Container::tryMakeStorage(Channel::Type::Float, Channel::Format::RGBA,
                                             Channel::Encoding::Normalised, {std::max(width, 1), std::max(height, 1), 1});
    // The sizes were raised to at least 1 for the storage request, so the requested ones are
    // tested again here. A context with an empty size or failed storage stays invalid: its drawing
    // calls return early and `makeImage` gives null.
    if (storage && width > 0 && height > 0) {
        pixels_ = std::get<BitmapImage::Pixels>(std::move(*storage));
        valid_ = true;
    }
    // The scale becomes part of the transform, so callers draw in points: at scale 2 a rectangle
    // 10 wide covers 20 pixels.
    if (scale > 0 && scale != 1)
        concat(AffineTransform::scale(scale, scale));
}

int BitmapContext::pixelsFor(double points, double scale) noexcept {
    // Rounds up so that a partly covered pixel is included: 10.2 points at scale 2 give 20.4,
    // hence 21. The negated tests below also send NaN to 0, and they keep the cast within the
    // range of `int`.
    const double pixels = std::ceil(points * scale);
    if (!(pixels > 0) || !(pixels <= double(std::numeric_limits<int>::max())))
        return 0;
    return static_cast<int>(pixels);
}

BitmapImage::RGBA BitmapContext::pixel(int x, int y) const noexcept {
    // Here y is a row counted from the top, unlike the device y of the drawing code. The caller
    // must keep x and y inside a valid context.
    const auto& e = pixels_.data[pixels_.indexOf(x, y)].elements;
    return {e[0], e[1], e[2], e[3]};
}

BitmapImageRef BitmapContext::makeImage() const {
    if (!valid_)
        return nullptr;
    return BitmapImage::fromPixels(pixels_, profile_, bitsPerComponent_);
}

BitmapContext::Span BitmapContext::deviceSpan(const Rect& userRect) const {
    Rect device = transform().apply(userRect);
    if (state().clip)
        device = intersection(device, *state().clip);
    // Cutting to the bitmap last keeps the indices made from this span in range, and the casts
    // below within `int`.
    device = intersection(device, {{0, 0}, {double(width()), double(height())}});
    if (!device.hasArea())
        return {};
    // Rounds outwards, so 1.2 to 3.7 becomes pixels 1 up to but not including 4. The span may
    // therefore hold pixels outside the shape, and callers test each pixel's centre.
    return {static_cast<int>(std::floor(device.minX())), static_cast<int>(std::floor(device.minY())),
            static_cast<int>(std::ceil(device.maxX())), static_cast<int>(std::ceil(device.maxY()))};
}

BitmapImage::RGBA BitmapContext::premultiplied(const ColorRef& color) const {
    const auto rgba = color ? color->rgba() : std::nullopt;
    // A missing colour, or one without RGBA values, becomes transparent: source-over then changes
    // nothing, while copy writes transparent pixels.
    if (!rgba)
        return {0, 0, 0, 0};
    // The colour is put into a one-pixel image so that it takes the same profile conversion as
    // bitmaps do.
    BitmapImage::Pixels one = std::get<BitmapImage::Pixels>(
        Container::MakeStorage(Channel::Type::Float, Channel::Format::RGBA, Channel::Encoding::Normalised, {1, 1, 1}));
    // Red at alpha 0.5 becomes (0.5, 0, 0, 0.5), the form in which the blending in `composite`
    // expects its source.
    const auto a = static_cast<float>((*rgba)[3]);
    one.data[0].elements[0] = static_cast<float>((*rgba)[0]) * a;
    one.data[0].elements[1] = static_cast<float>((*rgba)[1]) * a;
    one.data[0].elements[2] = static_cast<float>((*rgba)[2]) * a;
    one.data[0].elements[3] = a;
    // Colours are sRGB values; other contexts get them converted.
    one = convertPixels(one, TarvoCore::Foundation::Colorimetry::Profile::sRGB(), profile_);
    const auto& e = one.data[0].elements;
    return {e[0], e[1], e[2], e[3]};
}

void BitmapContext::composite(int x, int deviceY, const BitmapImage::RGBA& s, CompositingOperation operation) {
    // Device y 0 is the bottom row: in a bitmap 10 high it is stored as row 9.
    auto& d = pixels_.data[pixels_.indexOf(x, height() - 1 - deviceY)].elements;
    switch (operation) {
    case CompositingOperation::clear:
        d[0] = d[1] = d[2] = d[3] = 0;
        return;
    case CompositingOperation::copy:
        for (int c = 0; c < 4; ++c)
            d[c] = s[c];
        return;
    case CompositingOperation::sourceOver: {
        // Half-transparent red (0.5, 0, 0, 0.5) over opaque white keeps half of the white and
        // gives (1, 0.5, 0.5, 1).
        const float keep = 1 - s[3];
        for (int c = 0; c < 4; ++c)
            d[c] = s[c] + d[c] * keep;
        return;
    }
    case CompositingOperation::sourceIn: {
        // Only the alpha of the destination matters: where it is 0 the result is transparent, and
        // where it is 1 the source replaces what was there.
        const float alpha = d[3];
        for (int c = 0; c < 4; ++c)
            d[c] = s[c] * alpha;
        return;
    }
    }
}

void BitmapContext::fillArea(const Rect& rect, const BitmapImage::RGBA& colour, CompositingOperation operation) {
    if (!valid_)
        return;
    // A transform without an inverse flattens the plane, so there is no way back from a pixel to
    // user space and nothing is painted.
    const auto inverse = transform().inverted();
    if (!inverse)
        return;
    const Span span = deviceSpan(rect);
    for (int y = span.y0; y < span.y1; ++y) {
        for (int x = span.x0; x < span.x1; ++x) {
            // A pixel is painted wholly or not at all, by its centre. With no transform, a
            // rectangle from x 0.6 to 2.6 takes pixels 1 and 2 (centres 1.5 and 2.5) and leaves
            // out pixel 0 (centre 0.5).
            const Point user = inverse->apply(Point{x + 0.5, y + 0.5});
            if (contains(rect.standardized(), user))
                composite(x, y, colour, operation);
        }
    }
}

void BitmapContext::fill(const Rect& rect, CompositingOperation operation) {
    fillArea(rect, premultiplied(state().fillColor), operation);
}

void BitmapContext::stroke(const Rect& rect, double lineWidth) {
    if (!(lineWidth > 0))
        return;
    const Rect r = rect.standardized();
    const double h = lineWidth / 2;
    const BitmapImage::RGBA colour = premultiplied(state().strokeColor);
    // Four bands centred on the edges; the corners are covered once.
    fillArea({{r.minX() - h, r.minY() - h}, {r.width() + lineWidth, lineWidth}}, colour, CompositingOperation::sourceOver);
    fillArea({{r.minX() - h, r.maxY() - h}, {r.width() + lineWidth, lineWidth}}, colour, CompositingOperation::sourceOver);
    // The side bands fit between the other two. For a square from 10 to 30 and a width of 2, those
    // cover y 9 to 11 and 29 to 31, so the sides run from 11 to 29. An overlap would blend a
    // translucent colour twice.
    fillArea({{r.minX() - h, r.minY() + h}, {lineWidth, r.height() - lineWidth}}, colour, CompositingOperation::sourceOver);
    fillArea({{r.maxX() - h, r.minY() + h}, {lineWidth, r.height() - lineWidth}}, colour, CompositingOperation::sourceOver);
}

void BitmapContext::drawBitmap(const BitmapImageRef& bitmap, const Rect& destination, const Rect& source,
                               CompositingOperation operation, double fraction, const ImageHints& hints) {
    if (!valid_ || !bitmap)
        return;
    const Rect dest = destination.standardized();
    const Rect src = source.standardized();
    const auto finite = [](const Rect& r) {
        return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
               std::isfinite(r.size.height);
    };
    // Stops NaN, infinite and empty rectangles before the mapping below, which divides by the size
    // of the destination.
    if (!finite(dest) || !finite(src) || !dest.hasArea() || !src.hasArea())
        return;
    const auto inverse = transform().inverted();
    if (!inverse)
        return;
    // Converts the whole bitmap on each call, even if little of it is shown, so that sampling and
    // blending both work in the context's profile.
    const BitmapImage::Pixels pixels = convertPixels(bitmap->pixels(), bitmap->profile(), profile_);
    const int w = pixels.width();
    const int h = pixels.height();
    const bool nearest = hints.interpolation == ImageInterpolation::none;
    const auto texel = [&](int x, int y) -> const auto& {
        // y counts up from the bottom row.
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return pixels.data[pixels.indexOf(x, h - 1 - y)].elements;
    };
    // Later multiplied into all four components, because alpha and premultiplied colour must
    // shrink together.
    const auto f = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    const Span span = deviceSpan(dest);
    for (int y = span.y0; y < span.y1; ++y) {
        for (int x = span.x0; x < span.x1; ++x) {
            const Point user = inverse->apply(Point{x + 0.5, y + 0.5});
            if (!contains(dest, user))
                continue;
            // Held within a pixel of the bitmap, so the sample positions stay
            // small whole numbers.
            const double u = std::clamp(src.minX() + (user.x - dest.minX()) / dest.width() * src.width(), -1.0, w + 1.0);
            // Maps the pixel's place in the destination to the same place in the source: 25 up a
            // destination 100 high, with a source 50 high starting at 0, gives 12.5.
            const double v = std::clamp(src.minY() + (user.y - dest.minY()) / dest.height() * src.height(), -1.0, h + 1.0);
            BitmapImage::RGBA sample{};
            if (nearest) {
                const auto& e = texel(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
                sample = {e[0], e[1], e[2], e[3]};
            } else {
                // Texel centres lie at halves, hence the shift. A u of 2.5 gives x0 = 2 and tx =
                // 0, texel 2 alone; a u of 2 gives x0 = 1 and tx = 0.5, an even mix of texels 1
                // and 2.
                const double fu = u - 0.5, fv = v - 0.5;
                const int x0 = static_cast<int>(std::floor(fu)), y0 = static_cast<int>(std::floor(fv));
                const auto tx = static_cast<float>(fu - x0), ty = static_cast<float>(fv - y0);
                const auto& p00 = texel(x0, y0);
                const auto& p10 = texel(x0 + 1, y0);
                const auto& p01 = texel(x0, y0 + 1);
                const auto& p11 = texel(x0 + 1, y0 + 1);
                for (int c = 0; c < 4; ++c) {
                    const float bottom = p00[c] + (p10[c] - p00[c]) * tx;
                    const float top = p01[c] + (p11[c] - p01[c]) * tx;
                    sample[c] = bottom + (top - bottom) * ty;
                }
            }
            for (float& c : sample)
                c *= f;
            composite(x, y, sample, operation);
        }
    }
}

// Rasterises the outlines into a mask of the bitmap's size and then blends the colour through it,
// always source-over. `toDevice` must lead from the outlines' own coordinates to device space.
void BitmapContext::paintCoverage(const Subpaths& subpaths, const AffineTransform& toDevice, const ColorRef& color) {
    namespace Text = TarvoCore::Foundation::Text;
    if (!valid_ || subpaths.empty())
        return;
    // Coverage in device pixels, rows from the top.
    auto coverage = Container::tryMakeStorage(Channel::Type::Float, Channel::Format::A,
                                              Channel::Encoding::Normalised, {width(), height(), 1});
    const auto format = Text::rasterFormat(Channel::Type::Float, Channel::Format::A);
    if (!coverage || !format)
        return;
    const Text::RasterBuffer buffer{static_cast<std::byte*>(coverage->pointer()), width(), height(),
                                    coverage->bytesPerRow(), *format, Channel::Type::Float};
    // The mask counts rows from the top, so y is flipped: with a height of 10, device y 2 becomes
    // 8.
    const AffineTransform toRows{1, 0, 0, -1, 0, double(height())};
    const AffineTransform t = AffineTransform::then(toDevice, toRows);
    Text::RasterClip clip{0, 0, width(), height()};
    if (state().clip) {
        // The clip is stored in device space and needs the same flip as the outlines. It is then
        // widened to whole pixels, as `deviceSpan` does.
        const Rect c = intersection(toRows.apply(*state().clip), {{0, 0}, {double(width()), double(height())}});
        if (!c.hasArea())
            return;
        clip = {int(std::floor(c.minX())), int(std::floor(c.minY())), int(std::ceil(c.maxX())), int(std::ceil(c.maxY()))};
    }
    if (!Text::rasteriseOutline(subpaths, {t.a, t.b, t.c, t.d, t.tx, t.ty}, clip, buffer))
        return;
    const BitmapImage::RGBA colour = premultiplied(color);
    const auto& cover = std::get<Container::Storage<float, 1>>(coverage->base());
    for (int row = 0; row < height(); ++row) {
        for (int x = 0; x < width(); ++x) {
            const float k = cover.data[cover.indexOf(x, row)].elements[0];
            if (k <= 0)
                continue;
            // The coverage scales colour and alpha alike: full red at 0.25 becomes (0.25, 0, 0,
            // 0.25), which lets the rest of the destination show through.
            const BitmapImage::RGBA s{colour[0] * k, colour[1] * k, colour[2] * k, colour[3] * k};
            // Turns the mask row back into device y, since `composite` flips it once more; row 0
            // ends up in row 0.
            composite(x, height() - 1 - row, s, CompositingOperation::sourceOver);
        }
    }
}

void BitmapContext::fillPath(const Subpaths& subpaths) {
    paintCoverage(subpaths, transform(), state().fillColor);
}

void BitmapContext::strokePath(const Subpaths& subpaths, double lineWidth, LineCap cap, LineJoin join) {
    namespace Offset = TarvoCore::Foundation::Offset;
    namespace Path = TarvoCore::Foundation::Path;
    if (!valid_ || !(lineWidth > 0) || subpaths.empty())
        return;
    Offset::StrokeStyle style;
    style.width = lineWidth;
    // Caps and joins are converted by number, so the enumerations on both sides must keep matching
    // values.
    style.cap = static_cast<Offset::Cap>(static_cast<int>(cap));
    style.join = static_cast<Offset::Join>(static_cast<int>(join));
    // The stroke is outlined in user space and transformed afterwards, so its width scales with
    // the drawing: a width of 1 at scale 2 covers 2 pixels.
    const Path::Boolean::Result outline = Offset::outlineStroke(Path::PathInput(subpaths), style, Offset::Options{});
    paintCoverage(outline.subpaths, transform(), state().strokeColor);
}

void BitmapContext::drawText(std::string_view utf8, Point baselineOrigin, const FontRef& font, const ColorRef& color) {
    if (!valid_ || !font || utf8.empty())
        return;
    const Font::Outline outline = font->outline(utf8);
    // Outline (y down from the first line's top) to user space (y up from
    // the baseline origin), then to device space.
    const AffineTransform toUser{1, 0, 0, -1, baselineOrigin.x, baselineOrigin.y + outline.baseline};
    // With a baseline of 10 and an origin at y 50, the outline's top (y 0) lands at 60 and its
    // baseline at 50. The colour comes from the caller; the fill colour of the state plays no
    // part.
    paintCoverage(outline.subpaths, AffineTransform::then(toUser, transform()), color);
}

} // namespace Quenda::Platform
