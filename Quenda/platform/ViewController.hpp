#pragma once

// A controller of a view made on first request: `view()` runs `loadView()`
// when there is no view yet, then `viewDidLoad()`.

#include "Quenda/platform/Responder.hpp"
#include "Quenda/platform/View.hpp"

namespace Quenda::Platform {

class ViewController : public Responder {
public:
    [[nodiscard]] const ViewRef& view();
    void setView(ViewRef view) { view_ = std::move(view); }
    [[nodiscard]] bool isViewLoaded() const noexcept { return view_ != nullptr; }

    // Makes the view; the base makes a plain view with a zero frame.
    virtual void loadView();
    virtual void viewDidLoad() {}

private:
    ViewRef view_;
};

} // namespace Quenda::Platform
