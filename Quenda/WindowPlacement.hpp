#pragma once

// Placing windows: centred on a screen, at the top centre of their screen,
// centred on a view or just above it; the height of a window's title bar;
// and a horizontal shake.
//
//   center(*window, nullptr);               // its own screen, else the main one
//   placeAbove(*popover, *anchorView, true);

#include "Quenda/Geometry.hpp"
#include "Quenda/platform/Screen.hpp"
#include "Quenda/platform/View.hpp"
#include "Quenda/platform/Window.hpp"

namespace Quenda {

// Centres the window on the screen's visible frame: the given screen, else
// the window's, else the main screen; nothing without any.
void center(Platform::Window& window, const Platform::ScreenRef& screen);
// Puts the window at the top centre of its own screen's visible frame,
// `offset` below the top; nothing without a screen.
void moveToTopCenter(Platform::Window& window, double offset);
// Centres the window on the view's rectangle on screen (origin in whole
// points); nothing when the view is in no window.
void centerOver(Platform::Window& window, const Platform::View& view, bool display);
// The same x and size, with the window's bottom on the view's top edge.
void placeAbove(Platform::Window& window, const Platform::View& view, bool display);
// The title bar's height: under a full-size content view the content view's
// height less the content layout rectangle's, else the frame's less the
// content rectangle's.
[[nodiscard]] double titlebarHeight(const Platform::Window& window);
// Shakes the window sideways: a keyframe path of seven points (the frame's
// min x, then min x -/+ 3 % of the width in turn, at min y) over 0.4 s on
// "frameOrigin", run by setting the unchanged origin through the animator.
void shake(Platform::Window& window);

} // namespace Quenda
