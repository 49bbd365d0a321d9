#pragma once
// Shared by the tests of the navigation base and the page-view modes: the
// controllers a navigating mode links to, over the document controller
// stand-in, and the matrix of an axis-aligned box.

#include "TarvoCore/graphics/interaction/InteractionModes.hpp"
#include "TarvoCore/graphics/interaction/SelectionTrackerInactive.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"
#include "graphics/interaction/FakeControllers.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace TarvoTest {

// The unit square onto the box at (x, y) of size w x h.
[[nodiscard]] inline Matrix4 box(double x, double y, double w, double h) {
    Matrix4 m = Matrix4::identity();
    m(0, 0) = w;
    m(1, 1) = h;
    m(3, 0) = x;
    m(3, 1) = y;
    return m;
}

// A 100 x 100 document, a view of the given size on the bus, and what the
// selection base's navigation hook reads.
class NavigationTest : public ::testing::Test {
protected:
    using View = Graphics::View::ViewController<Backend, FakeDocumentController>;
    using Vector3 = Foundation::Math::Vector::vec<double, 3>;

    void linkView(double width, double height) {
        controller->document.size = {100.0, 100.0};
        tracker->documentController = controller;
        tracker->bezierEditor = editor;
        view->setMessageController(bus);
        view->viewport.size = {{width, height}};
    }

    template <typename Mode>
    void link(Mode& mode) {
        mode.setMessageController(bus);
        mode.setSettingsController(settings);
        mode.setDocumentController(controller);
        mode.setViewController(view);
        mode.setSelectionTracker(tracker);
        mode.setBezierEditor(editor);
    }

    std::shared_ptr<Graphics::Message::MessageController> bus = std::make_shared<Graphics::Message::MessageController>();
    std::shared_ptr<FakeDocumentController> controller = std::make_shared<FakeDocumentController>();
    std::shared_ptr<Graphics::Interaction::Support::BezierEditor<Backend, FakeDocumentController>> editor =
        std::make_shared<Graphics::Interaction::Support::BezierEditor<Backend, FakeDocumentController>>();
    std::shared_ptr<Graphics::Interaction::Support::SelectionTrackerInactive<Backend, FakeDocumentController>> tracker =
        std::make_shared<Graphics::Interaction::Support::SelectionTrackerInactive<Backend, FakeDocumentController>>();
    std::shared_ptr<Graphics::Settings::SettingsController> settings =
        std::make_shared<Graphics::Settings::SettingsController>();
    std::shared_ptr<View> view = std::make_shared<View>();
};

} // namespace TarvoTest
