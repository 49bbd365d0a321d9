#pragma once

// The drawing steps that the styled button cells share: the flip around a
// cell's frame in a flipped control view, insetting and vertical centring
// made integral, the destination of an image by the cell's image scaling,
// and the opacities of a cell's bezel and image.
//
//   drawUpright(view, frame, [&](GraphicsContext&) { image->draw(frame, ...); });
//   Rect r = centredVertically(platformRect, bounds);

#include "Quenda/Geometry.hpp"
#include "Quenda/platform/ButtonCell.hpp"
#include "Quenda/platform/GraphicsContext.hpp"
#include "Quenda/platform/View.hpp"

#include <functional>

namespace Quenda {

// With a current context: saves its state, flips it about the frame's
// height when the view is flipped (translate by (0, height), scale by
// (1, -1)), runs the drawing and restores the state. Nothing without one.
void drawUpright(const Platform::View& view, const Rect& frame,
                 const std::function<void(Platform::GraphicsContext&)>& drawing);

// x + left, y + bottom, width - (left + right), height - (top + bottom),
// made integral; the bottom inset moves the origin in flipped views too.
[[nodiscard]] Rect insetRect(const Rect& rect, const EdgeInsets& insets);
// The rectangle's y set to round(midY(bounds) - height / 2), made integral.
[[nodiscard]] Rect centredVertically(const Rect& rect, const Rect& bounds);
// Where an image of the size goes in the frame under the raw image scaling:
// its own size held inside the frame's far edges (proportional scalings),
// the frame (axes independently), or centred in the frame's size from the
// origin (none). Another value stops with "Unhandled image scaling value".
[[nodiscard]] Rect imageDestination(int imageScaling, const Rect& frame, Size imageSize);
// The image rectangle of a styled button cell: the bounds inset by the
// insets; unless the image is all the cell shows, the platform's image
// rectangle there, centred vertically on the bounds.
[[nodiscard]] Rect insetImageRect(const Platform::ButtonCell& cell, const Rect& bounds, const EdgeInsets& insets);
// Draws the image, untinted, where the cell's image scaling puts it in the
// frame, at the cell's image opacity, flipped upright in a flipped view.
void drawPlacedImage(const Platform::ButtonCell& cell, const Platform::ImageRef& image, const Rect& frame,
                     const Platform::View& view);
// 1 for an enabled cell, 0.5 for a disabled one.
[[nodiscard]] double enabledOpacity(const Platform::Cell& cell) noexcept;
// 0.5 while highlighted, else the enabled opacity.
[[nodiscard]] double imageOpacity(const Platform::Cell& cell) noexcept;

} // namespace Quenda
