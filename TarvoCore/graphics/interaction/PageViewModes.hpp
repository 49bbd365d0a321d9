#pragma once
// The four page-view modes, for looking at a document: they differ in the
// page layout their navigation commands frame (single page, split pages,
// adjacent pages, the stacked pages' diagonal square); the split view also
// answers hovering over its divider and lets the pointer drag it.
//
//   Final::ViewAdjacentPagesInteraction<Backend> mode;     // linked by the interaction controller
//   mode.fitDocument();                                   // two pages side by side, inset by the margin
//   Final::ViewSplitPagesInteraction<Backend> split;
//   split.hoverInfo(point);                               // code 22 near the divider, with its drag angle
//   split.dividerInteractionBegin(point); split.dividerInteractionMove(next); split.dividerInteractionEnd();
//
// The divider lies across the document at the view's divider position (a
// fraction of the document): orientation 0 is the line y = height × position,
// any other orientation the line x = width × position.
//
// Failure contract: the navigation commands, the hover and the divider
// steps throw std::bad_weak_ptr when the settings, document or view link has
// expired; a divider move without a running drag changes nothing, and the
// position always stays in 0 .. 1.

#include "TarvoCore/graphics/interaction/NavigationInteraction.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <optional>

namespace TarvoCore::Graphics::Interaction::Final {

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class ViewSinglePageInteraction final : public Base::NavigationInteraction<Backend, DocumentController> {};

namespace Detail {

// A mode whose six navigation commands frame the page layout.
template <Base::NavigationPageLayout Layout, typename Backend, typename DocumentController>
class PageLayoutInteraction : public Base::NavigationInteraction<Backend, DocumentController> {
public:
    using Navigation = Base::NavigationInteraction<Backend, DocumentController>;
    using Navigation::centerDocument;
    using Navigation::containDocument;
    using Navigation::fitDocument;
    using Navigation::fitDocumentHeight;
    using Navigation::fitDocumentWidth;
    using Navigation::resetNavigation;

    Base::NavigationInfoResponse resetNavigation() override { return Navigation::resetNavigation(Layout); }
    Base::NavigationInfoResponse centerDocument() override { return Navigation::centerDocument(Layout); }
    Base::NavigationInfoResponse containDocument() override { return Navigation::containDocument(Layout); }
    Base::NavigationInfoResponse fitDocument() override { return Navigation::fitDocument(Layout); }
    Base::NavigationInfoResponse fitDocumentWidth() override { return Navigation::fitDocumentWidth(Layout); }
    Base::NavigationInfoResponse fitDocumentHeight() override { return Navigation::fitDocumentHeight(Layout); }
};

} // namespace Detail

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class ViewSplitPagesInteraction final
    : public Detail::PageLayoutInteraction<Base::NavigationPageLayout::SplitPages, Backend, DocumentController> {
public:
    using Vector3 = Foundation::Math::Vector::vec<double, 3>;

    // Code 22 within the divider hover width (in view units) of the divider,
    // with the screen angle of the direction the divider moves in, in
    // degrees from 0 to 360; code 0 elsewhere.
    [[nodiscard]] Base::HoverInfoResponse hoverInfo(const Vector3& point) override {
        const View::NavigationView view = View::navigationView(*this->viewController.lock());
        const Vector3 p = Foundation::Math::Matrix::transformPoint(point, view.viewToDocument);
        const auto settings = this->settingsController.lock();
        const auto document = this->documentController.lock();
        const double tolerance = settings->dividerHitTolerance.value() * view.viewToDocument(0, 0);
        const std::uint32_t orientation = view.dividerOrientation;
        const std::size_t axis = orientation == 0 ? 1 : 0;
        const double line = document->document.size[axis] * view.dividerPosition;
        if (!(std::abs(p[axis] - line) <= tolerance)) {
            return {};
        }
        if (orientation > 1) {
            return {22, 0.0};
        }
        // The direction the divider moves in, on screen.
        const double dx = view.documentToView(axis, 0);
        const double dy = view.documentToView(axis, 1);
        double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
        if (angle < 0.0) {
            angle += 360.0;
        }
        return {22, angle};
    }

    // Starts a drag: the offset between the divider and the pointer, as a
    // fraction of the document along the divider's axis.
    void dividerInteractionBegin(const Vector3& location) {
        dividerDragOffset.reset();
        const double position = View::navigationView(*this->viewController.lock()).dividerPosition;
        dividerDragOffset = position - pointerFraction(location);
    }

    // While a drag runs, the divider follows the pointer, kept in 0 .. 1.
    void dividerInteractionMove(const Vector3& location) {
        if (!dividerDragOffset) {
            return;
        }
        const double position = pointerFraction(location) + *dividerDragOffset;
        if (std::isnan(position)) {
            return;
        }
        View::setDividerPosition(*this->viewController.lock(), std::clamp(position, 0.0, 1.0));
    }

    void dividerInteractionEnd() noexcept { dividerDragOffset.reset(); }

    // The divider position minus the pointer's at the drag's begin.
    std::optional<double> dividerDragOffset{};

private:
    // The document axis the divider moves along: y for orientation 0, else x.
    [[nodiscard]] std::size_t dividerAxis() const {
        return View::navigationView(*this->viewController.lock()).dividerOrientation == 0 ? 1 : 0;
    }

    // The pointer's document coordinate along the divider's axis, over the
    // document's extent there (an extent of zero counts as 1).
    [[nodiscard]] double pointerFraction(const Vector3& location) const {
        const View::NavigationView view = View::navigationView(*this->viewController.lock());
        const Vector3 d = Foundation::Math::Matrix::transformPoint(location, view.viewToDocument);
        const std::size_t axis = dividerAxis();
        const auto document = this->documentController.lock();
        return d[axis] * Base::Detail::reciprocalOrOne(document->document.size[axis]);
    }
};

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class ViewAdjacentPagesInteraction final
    : public Detail::PageLayoutInteraction<Base::NavigationPageLayout::AdjacentPages, Backend, DocumentController> {};

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class ViewStackedPagesInteraction final
    : public Detail::PageLayoutInteraction<Base::NavigationPageLayout::StackedPages, Backend, DocumentController> {};

} // namespace TarvoCore::Graphics::Interaction::Final
