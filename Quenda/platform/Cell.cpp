#include "Quenda/platform/Cell.hpp"

namespace Quenda::Platform {

void Cell::drawInterior(const Rect&, View&) {}

Rect Cell::focusRingMaskBounds(const Rect& frame, View&) const {
    return frame;
}

void Cell::drawFocusRingMask(const Rect&, View&) {}

void Cell::highlight(bool flag, const Rect&, View&) {
    isHighlighted = flag;
}

} // namespace Quenda::Platform
