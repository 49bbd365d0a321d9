/*
 * Starts the view unframed, with its layout left to constraints.
 */
#include "Quenda/XiblessView.hpp"

namespace Quenda {

XiblessView::XiblessView() : Platform::View(Rect{}) {
    translatesAutoresizingMaskIntoConstraints = false;
}

} // namespace Quenda
