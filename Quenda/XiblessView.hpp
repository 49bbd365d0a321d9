#pragma once

// Views and view controllers built in code.
//
// `XiblessView` is a view made with a zero frame and ready for layout
// constraints, whose `setupView()` hook (empty here) subclasses override to
// add their subviews and constraints. Make one through `XiblessView::make`,
// which runs the hook once the view exists (a constructor cannot call a
// subclass's override):
//
//   class Header : public Quenda::XiblessView {
//       void setupView() override { ... }
//   };
//   auto header = Quenda::XiblessView::make<Header>();
//
// `XiblessVC<ViewType>` is a view controller whose `loadView` makes its view
// as a new ViewType (through `make` when ViewType is a XiblessView), and
// whose `typedView()` is that view with its type. Neither is made from an
// archive, from a frame or from an interface file: those constructors are
// not offered.

#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/View.hpp"
#include "Quenda/platform/ViewController.hpp"

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

namespace Quenda {

class XiblessView : public Platform::View {
public:
    XiblessView();

    // A new view of the class, its setupView() run.
    template <std::derived_from<XiblessView> V = XiblessView, typename... Arguments>
    [[nodiscard]] static std::shared_ptr<V> make(Arguments&&... arguments) {
        Platform::requireMainThread("XiblessView.init");
        auto view = std::make_shared<V>(std::forward<Arguments>(arguments)...);
        view->setupView();
        return view;
    }

    virtual void setupView() {}
};

// A new view of the type with its plain constructor (through
// XiblessView::make for code-built views).
template <typename V>
[[nodiscard]] std::shared_ptr<V> makeCodeBuiltView() {
    if constexpr (std::is_base_of_v<XiblessView, V>)
        return XiblessView::make<V>();
    else
        return std::make_shared<V>();
}

template <std::derived_from<Platform::View> ViewType>
    requires std::default_initializable<ViewType>
class XiblessVC : public Platform::ViewController {
public:
    XiblessVC() = default;

    void loadView() override {
        Platform::requireMainThread("XiblessVC.loadView");
        setView(makeCodeBuiltView<ViewType>());
    }

    // The controller's view as made by loadView.
    [[nodiscard]] std::shared_ptr<ViewType> typedView() {
        return std::static_pointer_cast<ViewType>(view());
    }
};

} // namespace Quenda
