#pragma once

// The platform's image: a size in points and one or more representations
// (bitmaps at several resolutions, or vector drawings), a template flag (an
// image whose alpha is a mask that controls tint), and how it stretches:
// a resizing mode and cap insets. Images are shared objects (`ImageRef`).
//
//   ImageRef image = Image::make({16, 16});
//   image->addRepresentation(std::make_shared<BitmapRepresentation>(bitmap, Size{16, 16}));
//   image->draw({{0, 0}, {32, 32}});                      // into the current context
//   image->lockFocus([](GraphicsContext& c) { ... });     // draw into the image

#include "Quenda/Geometry.hpp"
#include "Quenda/platform/BitmapImage.hpp"
#include "Quenda/platform/GraphicsContext.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quenda::Platform {

// One representation of an image, `size` points large.
class ImageRepresentation {
public:
    explicit ImageRepresentation(Size size) : size_(size) {}
    virtual ~ImageRepresentation() = default;

    [[nodiscard]] Size size() const noexcept { return size_; }
    void setSize(Size size) noexcept { size_ = size; }
    // Pixels of a bitmap; 0 for vector drawings.
    [[nodiscard]] virtual int pixelsWide() const noexcept { return 0; }
    [[nodiscard]] virtual int pixelsHigh() const noexcept { return 0; }
    // Draws the part `source` (in the representation's points) into the
    // destination of the context.
    virtual void draw(GraphicsContext& context, const Rect& destination, const Rect& source,
                      CompositingOperation operation, double fraction, const ImageHints& hints) const = 0;

private:
    Size size_;
};

using ImageRepresentationRef = std::shared_ptr<const ImageRepresentation>;

class BitmapRepresentation final : public ImageRepresentation {
public:
    // The bitmap shown `size` points large; a zero size takes its pixel size.
    explicit BitmapRepresentation(BitmapImageRef bitmap, Size size = {});

    [[nodiscard]] const BitmapImageRef& bitmap() const noexcept { return bitmap_; }
    [[nodiscard]] int pixelsWide() const noexcept override;
    [[nodiscard]] int pixelsHigh() const noexcept override;
    void draw(GraphicsContext& context, const Rect& destination, const Rect& source, CompositingOperation operation,
              double fraction, const ImageHints& hints) const override;

private:
    BitmapImageRef bitmap_;
};

// A drawing made of context calls in the rectangle (0, 0, size), as a
// document page stands for its content.
class VectorRepresentation final : public ImageRepresentation {
public:
    using Drawing = std::function<void(GraphicsContext&)>;
    VectorRepresentation(Size size, Drawing drawing) : ImageRepresentation(size), drawing_(std::move(drawing)) {}

    void draw(GraphicsContext& context, const Rect& destination, const Rect& source, CompositingOperation operation,
              double fraction, const ImageHints& hints) const override;

private:
    Drawing drawing_;
};

enum class ImageResizingMode { tile = 0, stretch = 1 };

class Image;
using ImageRef = std::shared_ptr<Image>;

class Image {
public:
    [[nodiscard]] static ImageRef make(Size size = {});

    explicit Image(Size size = {}) : size_(size) {}

    [[nodiscard]] Size size() const noexcept { return size_; }
    void setSize(Size size) noexcept { size_ = size; }
    [[nodiscard]] const std::vector<ImageRepresentationRef>& representations() const noexcept { return reps_; }
    void addRepresentation(ImageRepresentationRef representation);
    void removeRepresentation(const ImageRepresentationRef& representation);
    [[nodiscard]] bool isTemplate() const noexcept { return template_; }
    void setTemplate(bool isTemplate) noexcept { template_ = isTemplate; }
    [[nodiscard]] ImageResizingMode resizingMode() const noexcept { return resizingMode_; }
    void setResizingMode(ImageResizingMode mode) noexcept { resizingMode_ = mode; }
    [[nodiscard]] const EdgeInsets& capInsets() const noexcept { return capInsets_; }
    // The name the image was looked up by; empty for images made otherwise.
    std::string name;
    void setCapInsets(EdgeInsets insets) noexcept { capInsets_ = insets; }
    // An empty image: no representation, or a zero size.
    [[nodiscard]] bool isEmpty() const noexcept { return reps_.empty() || !size_.hasArea(); }

    // A new image of the same size, flags and representations.
    [[nodiscard]] ImageRef copy() const;

    // The representation that best draws the rectangle: the smallest bitmap
    // that has the pixels the rectangle needs at the hints' or the context's
    // scale, else the largest bitmap; without bitmaps the first
    // representation; none without representations.
    [[nodiscard]] ImageRepresentationRef bestRepresentation(const Rect& rect, const GraphicsContext* context,
                                                            const ImageHints& hints) const;

    // Draws the part `source` of the image (the zero rectangle: all of it)
    // into the current context; with `respectFlipped` a flipped context
    // draws the image upright. Without a current context nothing happens.
    void draw(const Rect& destination, const Rect& source, CompositingOperation operation, double fraction,
              bool respectFlipped, const ImageHints& hints) const;
    // The whole image, source over, fully opaque.
    void draw(const Rect& destination) const;

    // Draws into the image: a bitmap context of its size (at the largest
    // scale of its bitmaps, at least 1) starts with the image's content and
    // becomes current for the drawing; its pixels then replace the image's
    // representations. A zero-size image draws nothing.
    void lockFocus(const std::function<void(GraphicsContext&)>& drawing);

private:
    [[nodiscard]] double drawingScale() const noexcept;

    Size size_;
    std::vector<ImageRepresentationRef> reps_;
    bool template_ = false;
    ImageResizingMode resizingMode_ = ImageResizingMode::stretch;
    EdgeInsets capInsets_;
};

} // namespace Quenda::Platform
