#pragma once
// Whether the pointer lies over text that can be edited: the hover answer of
// the edit-text mode and of the text creation mode (code 32, value 0; code 0
// elsewhere).
//
//   HoverInfoResponse hover = Base::textHoverInfo(*this, viewPoint);   // inside a mode's hoverInfo
//   bool over = Support::Detail::isOverText(controller, actionablePaths, documentPoint);
//
// The actionable paths come first, in list order: a text layer among them
// whose unit cube holds the point answers at once, whether it is hidden,
// transparent or locked. Otherwise the shown pages are searched in
// pre-order; a hidden, nearly transparent (|o| < 2^-21·|o| + 2^-23) or
// locked layer is passed over with everything below it, a text layer
// without children is hit inside its unit cube, one with children inside
// its raster box (from its translation t to t + the lengths of its three
// axes), and the search ends at the first text layer hit. Bounds count as
// inside.
//
// Failure contract: an expired tracker, document or view link throws
// std::bad_weak_ptr from `textHoverInfo`; paths that do not resolve are
// passed over. Nothing is logged or changed.

#include "TarvoCore/data/PageLayerContent.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/graphics/document/nodes/NodeData.hpp"
#include "TarvoCore/graphics/interaction/DocumentAccess.hpp"
#include "TarvoCore/graphics/interaction/InteractionRecords.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace TarvoCore::Graphics::Interaction::Support::Detail {

// The hover code of text that can be edited.
inline constexpr std::int32_t textHoverCode = 32;

// The node's text shape record, or null for a node of another kind.
template <typename Node>
[[nodiscard]] const Data::PageTextShape* textShapeOf(const Node& node) noexcept {
    return node.template contentAs<Data::PageTextShape>();
}

// Whether the point, taken into the matrix's unit space, lies in the unit
// cube, bounds included.
[[nodiscard]] inline bool isInUnitCube(const Foundation::Math::Matrix::matrix<double, 4, 4>& model,
                                       const Foundation::Math::Vector::vec<double, 3>& point) noexcept {
    const auto q = Foundation::Math::Matrix::transformPoint(point, Foundation::Math::Matrix::affineInverse(model));
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!(q[axis] >= 0.0 && q[axis] <= 1.0)) {
            return false;
        }
    }
    return true;
}

// Whether the point lies from the raster matrix's translation t to t plus
// the lengths of its three axes, on every axis, bounds included.
[[nodiscard]] inline bool isInRasterCube(const Foundation::Math::Matrix::matrix<double, 4, 4>& raster,
                                         const Foundation::Math::Vector::vec<double, 3>& point) noexcept {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const double from = raster(3, axis);
        const double to = from + std::hypot(raster(axis, 0), raster(axis, 1), raster(axis, 2));
        if (!(point[axis] >= from && point[axis] <= to)) {
            return false;
        }
    }
    return true;
}

// The test of one node of the shown pages' search, as the controller's
// find result.
template <typename FindResult, typename Node>
[[nodiscard]] FindResult textHoverTest(const Node& node, const Foundation::Math::Vector::vec<double, 3>& point) {
    const Data::PageLayer* layer = node.template layer<Data::PageLayer>();
    if (!node.compositing.visible || Document::Nodes::negligibleOpacity(node.compositing.opacity) ||
        (layer != nullptr && layer->locked)) {
        return FindResult{.found = false, .stop = false, .descend = false, .next = true};
    }
    if (textShapeOf(node) == nullptr) {
        return FindResult{.found = false, .stop = false, .descend = true, .next = true};
    }
    const bool hit =
        node.children.empty() ? isInUnitCube(node.modelMatrix, point) : isInRasterCube(node.rasterMatrix, point);
    return FindResult{.found = hit, .stop = hit, .descend = true, .next = true};
}

// Whether the document point lies over text that can be edited: an
// actionable text layer first, then the shown pages.
template <typename Controller>
[[nodiscard]] bool isOverText(const Controller& controller, const Foundation::Locator::IndexPathList& actionablePaths,
                              const Foundation::Math::Vector::vec<double, 3>& point) {
    for (const Foundation::Locator::IndexPath& path : actionablePaths) {
        const auto* node = nodeAt(controller, path);
        if (node != nullptr && textShapeOf(*node) != nullptr && isInUnitCube(node->modelMatrix, point)) {
            return true;
        }
    }
    using FindResult = typename Controller::FindResult;
    using Node = typename Controller::Node;
    const auto test = [&point](const Node& node) { return textHoverTest<FindResult>(node, point); };
    const auto found = controller.findNodesAt(controller.pageTree, controller.shownPagePaths, test);
    return !found.empty();
}

} // namespace TarvoCore::Graphics::Interaction::Support::Detail

namespace TarvoCore::Graphics::Interaction::Base {

// The text hover of a mode at a view point: code 32 over text that can be
// edited, else 0; the value is 0.
template <typename Mode>
[[nodiscard]] HoverInfoResponse textHoverInfo(const Mode& mode,
                                              const Foundation::Math::Vector::vec<double, 3>& location) {
    const auto point = mode.affineTransformViewToDocumentSpace(location);
    const auto tracker = mode.selectionTracker.lock();
    const auto document = mode.documentController.lock();
    if (Support::Detail::isOverText(*document, tracker->state.actionablePaths, point)) {
        return HoverInfoResponse{.code = Support::Detail::textHoverCode, .value = 0.0};
    }
    return {};
}

} // namespace TarvoCore::Graphics::Interaction::Base
