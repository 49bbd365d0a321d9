#pragma once
// The export areas of a canvas: the boxes (and slicing lines) of the page
// layers that a build would export, as the frame measures them for the
// selection while the export inspector is shown.
//
//   Canvas::IndexPathList holders = Interaction::Support::Detail::makeHolderPaths(controller, selectedPaths);
//   std::vector<Canvas::ExportAreaRequest> requests = Canvas::exportAreaRequests(document, solver, holders);
//   ... measure the alpha bounds of the requests that need it ...
//   std::vector<View::ExportArea> areas = Canvas::finishExportAreas(document, requests, boxes);
//
// Rounding: a slicing inset becomes a whole number (positive finite values
// round half up and are capped at 1,000,000; zero, negative and non-finite
// values give 0); a padding rounds half up and is clamped to +-1,000,000
// (non-finite gives 0). A box empty in either direction after padding is
// dropped. Slicing lines of one direction keep both insets while they sum to
// less than the box's extent; otherwise the first is at most extent - 1 and
// the second becomes extent - 1 - first, so the two lines are one pixel
// apart. Areas are sorted by index path only once something was measured.
//
// Failure contract: nothing here fails except for exhausted memory;
// holders that name no layer are left out.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/ExpressionSolver.hpp"
#include "TarvoCore/data/MessageController.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"
#include "TarvoCore/math/AlignedBox.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace TarvoCore::Graphics::Canvas {

using IndexPathList = Foundation::Locator::IndexPathList;
using PixelBox = Foundation::Geometry::AlignedBox<Foundation::Math::Vector::vec<std::int32_t, 2>>;

// The largest slicing inset and padding, in pixels.
inline constexpr double maximumExportInset = 1'000'000.0;

[[nodiscard]] std::int32_t roundSlicingInset(double value) noexcept;
[[nodiscard]] std::int32_t roundExportPadding(double value) noexcept;

// The slicing lines across one direction of a box from `low` to `high`
// with the insets a (from low) and b (from high), in that order.
[[nodiscard]] std::vector<std::int32_t> slicingLines(std::int32_t low, std::int32_t high, std::int32_t a,
                                                     std::int32_t b);

// One holder on its way to an export area.
struct ExportAreaRequest {
    Foundation::Locator::IndexPath path{};
    // Canvas clipping: the whole document, nothing to measure.
    std::optional<PixelBox> canvasBox{};
    Enum::LayerClipping type = Enum::LayerClipping::Crop;
    // Left, top, right, bottom, as evaluated.
    std::array<double, 4> padding{};
    // Left, top, right, bottom, rounded.
    std::array<std::int32_t, 4> slicing{};
};

// The holders that export: at least two indices, an existing layer whose
// building is enabled with a build group, and neither the layer nor a layer
// above it hidden. Canvas-clipped holders get the document box; the others
// get their padding and slicing evaluated through the solver.
[[nodiscard]] std::vector<ExportAreaRequest> exportAreaRequests(const Data::Document& document,
                                                                Action::ExpressionSolver& solver,
                                                                const IndexPathList& holders);

// True when some request needs its layer's alpha bounds measured.
[[nodiscard]] bool needsMeasuring(const std::vector<ExportAreaRequest>& requests) noexcept;

// The export areas in holder order, when nothing was measured (`measured`
// empty), else one optional box per request that needs measuring, in
// order, and the areas sorted by index path.
[[nodiscard]] std::vector<View::ExportArea> finishExportAreas(const std::vector<ExportAreaRequest>& requests,
                                                              const std::optional<std::vector<std::optional<PixelBox>>>& measured);

// The payload of exportAreasChanged: the areas whose page layer exists.
[[nodiscard]] std::vector<Message::MeasuredExportArea> measuredExportAreas(const Data::Document& document,
                                                                           const std::vector<View::ExportArea>& areas);

} // namespace TarvoCore::Graphics::Canvas
