/*
 * Records where a popover was last shown and whether it is open; showing it again while open moves
 * it and counts as another show.
 */
#include "Quenda/platform/Popover.hpp"

namespace Quenda::Platform {

void Popover::show(const Rect& rect, const ViewRef& view, int edge) {
    if (!view)
        return;
    rect_ = rect;
    view_ = view;
    edge_ = edge;
    if (contentViewController) {
        const ViewRef& content = contentViewController->view();
        content->setFrame({{0, 0}, contentSize});
    }
    shown_ = true;
    ++shows_;
}

void Popover::close() {
    if (!shown_)
        return;
    shown_ = false;
    ++closes_;
}

} // namespace Quenda::Platform
