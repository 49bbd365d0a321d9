/*
 * Places an image in a view and draws it into pixels. imageRect works in view points from the
 * frame's size and the scaling mode; render scales that rectangle to the bitmap, turns it to
 * top-down rows and composites the pixbuf there.
 */
#include "docktile/platform/DockTileImageView.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>

namespace TarvoDockTile::Platform {

std::array<std::uint8_t, 4> Bitmap::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {0, 0, 0, 0};
    // Widened before multiplying, so large bitmaps cannot overflow int. In a bitmap 10 wide, (3,
    // 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

Rect DockTileImageView::imageRect() const
{
    const double imageWidth = image_.width();
    const double imageHeight = image_.height();
    const double boundsWidth = frame_.width;
    const double boundsHeight = frame_.height;
    // The negated comparisons also reject a NaN size, which a plain <= 0 would let through.
    if (imageWidth <= 0 || imageHeight <= 0 || !(boundsWidth > 0) || !(boundsHeight > 0))
        return {};
    double width = imageWidth;
    double height = imageHeight;
    switch (imageScaling_) {
    case ImageScaling::axesIndependently:
        width = boundsWidth;
        height = boundsHeight;
        break;
    case ImageScaling::none:
        break;
    case ImageScaling::proportionallyDown:
    case ImageScaling::proportionallyUpOrDown: {
        // The tighter axis decides: a 512 x 256 image in 128 x 128 bounds gets min(0.25, 0.5) =
        // 0.25, so it becomes 128 x 64 and is centred at y = 32.
        double scale = std::min(boundsWidth / imageWidth, boundsHeight / imageHeight);
        if (imageScaling_ == ImageScaling::proportionallyDown)
            scale = std::min(scale, 1.0);
        width = imageWidth * scale;
        height = imageHeight * scale;
        break;
    }
    }
    return {(boundsWidth - width) / 2, (boundsHeight - height) / 2, width, height};
}

Bitmap DockTileImageView::render(int width, int height) const
{
    Bitmap bitmap;
    // The side limit bounds the buffer at 16384 * 16384 * 4 bytes, 1 GiB, and keeps the row stride
    // within int.
    if (width <= 0 || height <= 0 || width > kMaxRenderSide || height > kMaxRenderSide)
        return bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);

    const Rect placed = imageRect();
    if (!(placed.width > 0) || !(placed.height > 0))
        return bitmap;
    const double sx = width / frame_.width;
    const double sy = height / frame_.height;
    // View coordinates run upwards, bitmap rows downwards.
    const double left = placed.x * sx;
    const double top = (frame_.height - (placed.y + placed.height)) * sy;
    const double drawnWidth = placed.width * sx;
    const double drawnHeight = placed.height * sy;
    // The edges are clamped because the composited area must lie inside the target. With scaling
    // none, an image 200 wide in a view and bitmap 100 wide has left = -50, and its columns are
    // cut to 0 to 100.
    const int x0 = static_cast<int>(std::clamp(std::round(left), 0.0, static_cast<double>(width)));
    const int y0 = static_cast<int>(std::clamp(std::round(top), 0.0, static_cast<double>(height)));
    const int x1 = static_cast<int>(std::clamp(std::round(left + drawnWidth), 0.0, static_cast<double>(width)));
    const int y1 = static_cast<int>(std::clamp(std::round(top + drawnHeight), 0.0, static_cast<double>(height)));
    if (x1 <= x0 || y1 <= y0)
        return bitmap;

    // The pixbuf borrows the vector's memory and has no destroy function, so rgba must not be
    // resized until target is released.
    GdkPixbuf* target = gdk_pixbuf_new_from_data(bitmap.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, width, height,
                                                 width * 4, nullptr, nullptr);
    if (target == nullptr)
        return bitmap;
    gdk_pixbuf_composite(image_.pixbuf(), target, x0, y0, x1 - x0, y1 - y0, left, top,
                         drawnWidth / image_.width(), drawnHeight / image_.height(), GDK_INTERP_BILINEAR, 255);
    g_object_unref(target);
    return bitmap;
}

} // namespace TarvoDockTile::Platform
