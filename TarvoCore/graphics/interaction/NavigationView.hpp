#pragma once
// What the navigation and the page-view modes read of the view controller,
// which sits above the interaction layer: its rectangle and depth range, the
// matrix from document to view and its inverse, and the split view's
// divider. The accessors are defined with the view controller and
// instantiated there for the canvas's own controllers.
//
//   const View::NavigationView view = View::navigationView(*viewController.lock());
//   auto document = Matrix::transformPoint(point, view.viewToDocument);
//   View::setDividerPosition(*viewController.lock(), 0.6);

#include "TarvoCore/graphics/interaction/ControllerLinks.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>

namespace TarvoCore::Graphics::View {

// A copy of the view's navigation geometry.
struct NavigationView {
    Foundation::Math::Vector::vec<double, 2> origin{};
    Foundation::Math::Vector::vec<double, 2> size{};
    double near = 0.0;
    double far = 1.0;
    Foundation::Math::Matrix::matrix<double, 4, 4> documentToView{};
    Foundation::Math::Matrix::matrix<double, 4, 4> viewToDocument{};
    double dividerPosition = 0.5;
    std::uint32_t dividerOrientation = 0;
};

template <typename Backend, typename DocumentController>
[[nodiscard]] NavigationView navigationView(const ViewController<Backend, DocumentController>& view) noexcept;

template <typename Backend, typename DocumentController>
void setDividerPosition(ViewController<Backend, DocumentController>& view, double position) noexcept;

} // namespace TarvoCore::Graphics::View
