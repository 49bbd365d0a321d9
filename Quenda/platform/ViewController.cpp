/*
 * Makes a view on first request, telling viewDidLoad only when loadView really left one.
 */
#include "Quenda/platform/ViewController.hpp"

namespace Quenda::Platform {

const ViewRef& ViewController::view() {
    if (!view_) {
        loadView();
        if (view_)
            viewDidLoad();
    }
    return view_;
}

void ViewController::loadView() {
    view_ = View::make();
}

} // namespace Quenda::Platform
