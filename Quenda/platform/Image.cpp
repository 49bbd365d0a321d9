/*
 * Picks one of an image's representations for a destination and draws it into the thread's current
 * context. Drawing passes through three coordinate systems: the image's points, the
 * representation's points and, for bitmaps, pixels; each step rescales the source part for the
 * next. Drawing into an image goes the other way: its content is rendered into a fresh bitmap
 * context, and the resulting pixels become its sole representation.
 */
#include "Quenda/platform/Image.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Quenda::Platform {

namespace {

// The longer of the two transformed unit axes, so rotation does not affect it: a quarter turn at
// scale 2 has a = 0, b = 2 and still gives 2.
[[nodiscard]] double transformScale(const AffineTransform& t) {
    return std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d));
}

} // namespace

BitmapRepresentation::BitmapRepresentation(BitmapImageRef bitmap, Size size)
    : ImageRepresentation(size), bitmap_(std::move(bitmap)) {
    if (!size.hasArea() && bitmap_)
        setSize({double(bitmap_->width()), double(bitmap_->height())});
}

// A null bitmap reports 0, which makes bestRepresentation pass it over as it does vector drawings.
int BitmapRepresentation::pixelsWide() const noexcept {
    return bitmap_ ? bitmap_->width() : 0;
}

int BitmapRepresentation::pixelsHigh() const noexcept {
    return bitmap_ ? bitmap_->height() : 0;
}

void BitmapRepresentation::draw(GraphicsContext& context, const Rect& destination, const Rect& source,
                                CompositingOperation operation, double fraction, const ImageHints& hints) const {
    if (!bitmap_ || !size().hasArea())
        return;
    // Pixels per point on each axis; the area check above keeps the divisors from being zero. With
    // 40 pixels over 20 points the factor is 2, so a source at x 5, 10 wide, becomes pixels from
    // 10, 20 wide.
    const double sx = bitmap_->width() / size().width;
    const double sy = bitmap_->height() / size().height;
    const Rect pixels{{source.origin.x * sx, source.origin.y * sy}, {source.size.width * sx, source.size.height * sy}};
    context.drawBitmap(bitmap_, destination, pixels, operation, fraction, hints);
}

void VectorRepresentation::draw(GraphicsContext& context, const Rect& destination, const Rect& source,
                                CompositingOperation, double, const ImageHints&) const {
    if (!drawing_ || !source.hasArea())
        return;
    context.saveGState();
    // Clip before concat: the destination is in the caller's user space, and after the concat it
    // would be mapped a second time.
    context.clip(destination);
    // Maps the source part onto the destination.
    const AffineTransform map = AffineTransform::then(
        AffineTransform::translation(-source.origin.x, -source.origin.y),
        AffineTransform::then(AffineTransform::scale(destination.size.width / source.size.width,
                                                     destination.size.height / source.size.height),
                              AffineTransform::translation(destination.origin.x, destination.origin.y)));
    // For source (10, 0, 20, 20) and destination (100, 50, 40, 40), the point (20, 10) shifts to
    // (10, 10), doubles to (20, 20) and lands on (120, 70).
    context.concat(map);
    drawing_(context);
    context.restoreGState();
}

ImageRef Image::make(Size size) {
    return std::make_shared<Image>(size);
}

// Null is dropped here because the loops over the list dereference its entries unchecked.
void Image::addRepresentation(ImageRepresentationRef representation) {
    if (representation)
        reps_.push_back(std::move(representation));
}

void Image::removeRepresentation(const ImageRepresentationRef& representation) {
    // Compares pointers, not content, and removes every occurrence of a representation added more
    // than once.
    std::erase(reps_, representation);
}

// The list is copied but the representations are shared; adding or removing one later affects just
// that image.
ImageRef Image::copy() const {
    return std::make_shared<Image>(*this);
}

ImageRepresentationRef Image::bestRepresentation(const Rect& rect, const GraphicsContext* context,
                                                 const ImageHints& hints) const {
    if (reps_.empty())
        return nullptr;
    double scale = 1;
    if (hints.transform)
        scale = transformScale(*hints.transform);
    else if (context)
        scale = transformScale(context->transform());
    const Rect r = rect.standardized();
    // Width alone decides. With bitmaps 16 and 32 pixels wide, 10 points at scale 2 want 20 and
    // get the 32; 50 wanted also gets the 32, as the largest. Equal widths keep the one added
    // first.
    const double wanted = (r.hasArea() ? r.width() : size_.width) * scale;
    ImageRepresentationRef smallestEnough;
    ImageRepresentationRef largest;
    for (const auto& rep : reps_) {
        if (rep->pixelsWide() <= 0)
            continue;
        if (!largest || rep->pixelsWide() > largest->pixelsWide())
            largest = rep;
        if (rep->pixelsWide() >= wanted && (!smallestEnough || rep->pixelsWide() < smallestEnough->pixelsWide()))
            smallestEnough = rep;
    }
    if (smallestEnough)
        return smallestEnough;
    if (largest)
        return largest;
    return reps_.front();
}

void Image::draw(const Rect& destination, const Rect& source, CompositingOperation operation, double fraction,
                 bool respectFlipped, const ImageHints& hints) const {
    GraphicsContext* context = GraphicsContext::current();
    if (!context || !size_.hasArea())
        return;
    const ImageRepresentationRef rep = bestRepresentation(destination, context, hints);
    if (!rep)
        return;
    const Rect whole{{0, 0}, size_};
    const Rect part = source.hasArea() ? source : whole;
    // The part in the representation's own points.
    const double kx = rep->size().width / size_.width;
    // A representation may differ in size from the image: one of 32 points in a 16-point image
    // doubles the source part.
    const double ky = rep->size().height / size_.height;
    const Rect repPart{{part.origin.x * kx, part.origin.y * ky}, {part.size.width * kx, part.size.height * ky}};
    const bool flip = respectFlipped && context->isFlipped();
    if (flip) {
        context->saveGState();
        // Mirrors y about the destination's middle, y becoming minY + maxY - y. For a destination
        // from 10 to 30, 10 and 30 swap, so the content turns over while the rectangle stays in
        // place.
        const Rect d = destination.standardized();
        context->concat(AffineTransform::then(AffineTransform::scale(1, -1),
                                              AffineTransform::translation(0, d.minY() + d.maxY())));
    }
    rep->draw(*context, destination, repPart, operation, fraction, hints);
    if (flip)
        context->restoreGState();
}

void Image::draw(const Rect& destination) const {
    draw(destination, {}, CompositingOperation::sourceOver, 1, false, {});
}

double Image::drawingScale() const noexcept {
    double scale = 1;
    for (const auto& rep : reps_) {
        if (rep->pixelsWide() > 0 && rep->size().width > 0)
            scale = std::max(scale, rep->pixelsWide() / rep->size().width);
    }
    return scale;
}

void Image::lockFocus(const std::function<void(GraphicsContext&)>& drawing) {
    // The negated comparisons also reject NaN lengths.
    if (!size_.hasArea() || !(size_.width > 0) || !(size_.height > 0))
        return;
    const double scale = drawingScale();
    BitmapContext context(BitmapContext::pixelsFor(size_.width, scale), BitmapContext::pixelsFor(size_.height, scale), 8,
                          TarvoCore::Foundation::Colorimetry::Profile::sRGB(), scale);
    if (!context.isValid())
        return;
    {
        // The scope must open before the draw below, which finds its target through
        // GraphicsContext::current(). Old content goes first so that the new drawing lands on top.
        ContextScope scope(context);
        if (!reps_.empty())
            draw({{0, 0}, size_});
        if (drawing)
            drawing(context);
    }
    // Cleared last, since the draw above reads the old representations and the early returns must
    // leave them intact. Passing size_ keeps the point size: 16 points at scale 2 become 32 pixels
    // still shown 16 points wide.
    reps_.clear();
    reps_.push_back(std::make_shared<BitmapRepresentation>(context.makeImage(), size_));
}

} // namespace Quenda::Platform
