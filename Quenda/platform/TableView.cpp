#include "Quenda/platform/TableView.hpp"

namespace Quenda::Platform {

void TableView::keyDown(const Event&) {
    ++keyDowns_;
}

void TableView::keyUp(const Event&) {
    ++keyUps_;
}

} // namespace Quenda::Platform
