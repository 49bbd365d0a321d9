#pragma once

// What most styled controls share: whether a control holds the keyboard
// focus (itself or its field editor being the window's first responder),
// the kit's own focus ring, and the passing of a selected flag down to the
// selectable subviews of a view.
//
//   if (isFocused(*button)) drawFocusRing(*button, colour, withAlpha(colour, 0.3));
//   setSubviewsSelected(*row, true, true);    // children and grandchildren

#include "Quenda/Color.hpp"
#include "Quenda/platform/Control.hpp"

namespace Quenda {

// True when the control's window has it (or, for a text field being edited,
// its field editor) as first responder; false without a window or first
// responder.
[[nodiscard]] bool isFocused(const Platform::Control& control);

// Fills (when a fill colour is given) and strokes a rounded rectangle of
// radius 3 and line width 2, round caps and joins, 1 point inside the
// view's focus-ring mask bounds, in the current context.
void drawFocusRing(const Platform::View& view, const ColorRef& color, const ColorRef& fillColor);

// The same ring on the rectangle itself.
void drawFocusRing(const Rect& rect, const ColorRef& color, const ColorRef& fillColor);

// Sets the flag on every direct subview that is `Selectable`, in order,
// and with `recursive` on their selectable subviews too (one level more).
void setSubviewsSelected(const Platform::View& view, bool selected, bool recursive);

// Whether the control is in the key window and focused: when the kit draws
// its ring.
[[nodiscard]] bool showsFocusRing(const Platform::Control& control);

} // namespace Quenda
