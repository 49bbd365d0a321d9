#pragma once

#include "docktile/platform/Geometry.hpp"
#include "docktile/platform/Image.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace TarvoDockTile::Platform {

// How an image view fits its image into its bounds.
enum class ImageScaling : int {
    proportionallyDown = 0,     // shrinks to fit, keeping the aspect ratio; never enlarges
    axesIndependently = 1,      // fills the bounds
    none = 2,                   // one image pixel a point
    proportionallyUpOrDown = 3, // scales up or down to fit, keeping the aspect ratio
};

// Unpremultiplied 8-bit RGBA pixels, rows from the top.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The pixel at (x, y) from the top left; clear outside the bitmap.
    [[nodiscard]] std::array<std::uint8_t, 4> pixel(int x, int y) const;
};

// The largest side of a bitmap that render makes.
inline constexpr int kMaxRenderSide = 16384;

// A view that shows one image centred in its bounds.
class DockTileImageView {
public:
    explicit DockTileImageView(Rect frame) : frame_(frame) {}

    [[nodiscard]] const Rect& frame() const { return frame_; }
    void setFrame(Rect frame) { frame_ = frame; }

    [[nodiscard]] ImageScaling imageScaling() const { return imageScaling_; }
    void setImageScaling(ImageScaling scaling) { imageScaling_ = scaling; }

    [[nodiscard]] const Image& image() const { return image_; }
    void setImage(Image image) { image_ = std::move(image); }

    // Where the image lies in the view's bounds (origin (0, 0), the frame's
    // size), centred; empty without an image.
    [[nodiscard]] Rect imageRect() const;

    // Draws the view's bounds into a clear width x height bitmap. A size
    // that is not positive or over kMaxRenderSide gives an empty bitmap.
    [[nodiscard]] Bitmap render(int width, int height) const;

private:
    Rect frame_;
    ImageScaling imageScaling_ = ImageScaling::proportionallyDown;
    Image image_;
};

} // namespace TarvoDockTile::Platform
