/*
 * Holds the single explicit instantiation of the interaction, snapping and selection templates
 * over the test backend and the fake document controller, together with the view functions they
 * call. An explicit instantiation needs the template's definition in sight, so the view
 * controller's header is included here.
 */
#include "graphics/interaction/FakeControllers.hpp"

#include "TarvoCore/graphics/view/ViewController.hpp"

namespace TarvoCore::Graphics {

// The class lines down to LayerChangeTracker pair one to one with the extern template lines in the
// header. An extern line without its partner here leaves the tests that use the class with
// undefined symbols at link time.
template class Interaction::InteractionController<TarvoTest::Backend, TarvoTest::FakeDocumentController>;
template class Snapping::SnappingController<TarvoTest::Backend, TarvoTest::FakeDocumentController>;
template class Interaction::Support::BezierEditor<TarvoTest::Backend, TarvoTest::FakeDocumentController>;
template class Interaction::Support::SelectionTracker<TarvoTest::Backend, TarvoTest::FakeDocumentController>;
template class Interaction::Support::SelectionTrackerInactive<TarvoTest::Backend, TarvoTest::FakeDocumentController>;
template class Interaction::Support::LayerChangeTracker<TarvoTest::Backend, TarvoTest::FakeDocumentController>;
// The view's scale, which the selection modes read through a declaration.
template double View::viewToDocumentScale(
    const View::ViewController<TarvoTest::Backend, TarvoTest::FakeDocumentController>& view) noexcept;
// The view geometry and divider, which the navigation modes reach the same way.
template View::NavigationView View::navigationView(
    const View::ViewController<TarvoTest::Backend, TarvoTest::FakeDocumentController>& view) noexcept;
template void View::setDividerPosition(View::ViewController<TarvoTest::Backend, TarvoTest::FakeDocumentController>& view,
                                       double position) noexcept;

// The two- and three-component overloads are separate templates to the linker, so each signature
// is instantiated by itself.
template Foundation::Math::Vector::vec<double, 2> View::viewToDocumentPoint(
    const View::ViewController<TarvoTest::Backend, TarvoTest::FakeDocumentController>& view,
    const Foundation::Math::Vector::vec<double, 2>& point) noexcept;
template Foundation::Math::Vector::vec<double, 3> View::viewToDocumentPoint(
    const View::ViewController<TarvoTest::Backend, TarvoTest::FakeDocumentController>& view,
    const Foundation::Math::Vector::vec<double, 3>& point) noexcept;

} // namespace TarvoCore::Graphics
