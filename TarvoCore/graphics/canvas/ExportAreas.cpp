/*
 * Turns selected layer paths into export areas in two stages, with the pixel measuring left to the
 * caller in between. The first stage filters the paths and evaluates each layer's insets into
 * requests; the second combines those requests with the measured boxes, grows them by the padding
 * and places the slicing lines. The two stages are tied only by order: the n-th request without a
 * canvas box takes the n-th measured box, so the request list must not be reordered or filtered
 * between them.
 */
#include "TarvoCore/graphics/canvas/ExportAreas.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Graphics::Canvas {

namespace {

using IndexPath = Foundation::Locator::IndexPath;

// The layer at the path, with every layer above it, when none is hidden.
[[nodiscard]] const Data::PageLayer* shownLayerAt(const Data::Document& document, const IndexPath& path) {
    // Starts at two indices because a shorter path names no page layer here; each longer prefix is
    // one layer deeper, so a hidden ancestor ends the search before the target is reached.
    for (std::size_t length = 2; length <= path.size(); ++length) {
        const Data::PageLayer* layer = document.pageLayerAt(IndexPath(path.begin(), path.begin() + length));
        if (layer == nullptr || layer->hidden) {
            return nullptr;
        }
    }
    return document.pageLayerAt(path);
}

} // namespace

std::int32_t roundSlicingInset(double value) noexcept {
    // The negated comparison also catches NaN. Infinity gives 0 rather than the cap.
    if (!(value > 0.0) || !std::isfinite(value)) {
        return 0;
    }
    // Capping before the cast keeps the value within 32 bits. 2.5 gives 3 and 0.4 gives 0.
    return static_cast<std::int32_t>(std::min(std::floor(value + 0.5), maximumExportInset));
}

std::int32_t roundExportPadding(double value) noexcept {
    if (!std::isfinite(value)) {
        return 0;
    }
    // Half goes towards positive infinity for negative values too: -2.5 gives -2, while 2.5 gives
    // 3.
    return static_cast<std::int32_t>(std::clamp(std::floor(value + 0.5), -maximumExportInset, maximumExportInset));
}

std::vector<std::int32_t> slicingLines(std::int32_t low, std::int32_t high, std::int32_t a, std::int32_t b) {
    // Widened to 64 bits, since a box spanning most of the 32-bit range would overflow the
    // subtraction.
    const std::int64_t extent = std::int64_t{high} - low;
    std::int64_t first = a;
    std::int64_t second = b;
    // With low 0, high 10 and insets 8 and 5, the sum 13 is too large: first stays 8, second
    // becomes 1, and the lines fall at 8 and 9. With a first inset of 20, first becomes 9 and
    // second 0, leaving one line at 9.
    if (first + second >= extent) {
        first = std::min<std::int64_t>(first, extent - 1);
        second = extent - 1 - first;
    }
    std::vector<std::int32_t> lines;
    // A zero inset yields no line, so the result holds zero to two entries and a single entry does
    // not tell which side it came from.
    if (first > 0) {
        lines.push_back(static_cast<std::int32_t>(low + first));
    }
    if (second > 0) {
        lines.push_back(static_cast<std::int32_t>(high - second));
    }
    return lines;
}

std::vector<ExportAreaRequest> exportAreaRequests(const Data::Document& document, Action::ExpressionSolver& solver,
                                                  const IndexPathList& holders) {
    std::vector<ExportAreaRequest> requests;
    for (const IndexPath& path : holders) {
        if (path.size() < 2) {
            continue;
        }
        const Data::PageLayer* layer = shownLayerAt(document, path);
        if (layer == nullptr || layer->building.disabled || layer->building.buildGroupKey == Foundation::Hash::Key{}) {
            continue;
        }
        ExportAreaRequest request{.path = path, .type = layer->clipping.type};
        if (layer->clipping.type == Enum::LayerClipping::Canvas) {
            const auto side = [](double size) {
                // Rounds up so that a partly covered last pixel stays inside the box: 100.2
                // becomes 101.
                return static_cast<std::int32_t>(std::clamp(std::ceil(size), 0.0, maximumExportInset));
            };
            request.canvasBox = PixelBox{{0, 0}, {side(document.size[0]), side(document.size[1])}};
        } else {
            const Data::GeometryEdge& padding = layer->clipping.padding;
            const Data::GeometryEdge& slicing = layer->clipping.slicing;
            // Padding stays fractional here and is rounded in finishExportAreas, whereas slicing
            // is rounded at once.
            request.padding = {solver(padding.left), solver(padding.top), solver(padding.right),
                               solver(padding.bottom)};
            request.slicing = {roundSlicingInset(solver(slicing.left)), roundSlicingInset(solver(slicing.top)),
                               roundSlicingInset(solver(slicing.right)), roundSlicingInset(solver(slicing.bottom))};
        }
        requests.push_back(std::move(request));
    }
    return requests;
}

bool needsMeasuring(const std::vector<ExportAreaRequest>& requests) noexcept {
    // Uses the same test by which finishExportAreas decides whether a request consumes a measured
    // box; the two must agree.
    return std::any_of(requests.begin(), requests.end(),
                       [](const ExportAreaRequest& request) { return !request.canvasBox; });
}

std::vector<View::ExportArea> finishExportAreas(const std::vector<ExportAreaRequest>& requests,
                                                const std::optional<std::vector<std::optional<PixelBox>>>& measured) {
    std::vector<View::ExportArea> areas;
    std::size_t next = 0;
    for (const ExportAreaRequest& request : requests) {
        const auto identifier = [&] { return std::vector<std::uint64_t>(request.path.begin(), request.path.end()); };
        if (request.canvasBox) {
            areas.push_back(View::ExportArea{.identifier = identifier(), .box = *request.canvasBox});
            continue;
        }
        // Advances before any check, so a request that is then dropped still uses up its slot and
        // later requests keep their own boxes.
        const std::size_t at = next++;
        if (!measured || at >= measured->size() || !(*measured)[at]) {
            continue;
        }
        const PixelBox& bounds = *(*measured)[at];
        const auto grown = [](std::int32_t value, std::int32_t by) {
            // Adds in 64 bits and clamps, so a box near the 32-bit limits saturates instead of
            // wrapping.
            return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{value} + by, INT32_MIN, INT32_MAX));
        };
        // Padding is rounded before it is negated, so 2.5 moves the left and the right edge
        // outwards by 3 alike.
        PixelBox box{{grown(bounds.min[0], -roundExportPadding(request.padding[0])),
                      grown(bounds.min[1], -roundExportPadding(request.padding[1]))},
                     {grown(bounds.max[0], roundExportPadding(request.padding[2])),
                      grown(bounds.max[1], roundExportPadding(request.padding[3]))}};
        // Negative padding can shrink a box to nothing. Dropping it here also guarantees
        // slicingLines an extent of at least 1.
        if (box.max[0] <= box.min[0] || box.max[1] <= box.min[1]) {
            continue;
        }
        View::ExportArea area{.identifier = identifier(), .box = box};
        const bool across = request.type == Enum::LayerClipping::Horizontal || request.type == Enum::LayerClipping::NinePart;
        const bool down = request.type == Enum::LayerClipping::Vertical || request.type == Enum::LayerClipping::NinePart;
        if (across) {
            area.verticalSlices = slicingLines(box.min[0], box.max[0], request.slicing[0], request.slicing[2]);
        }
        if (down) {
            area.horizontalSlices = slicingLines(box.min[1], box.max[1], request.slicing[1], request.slicing[3]);
        }
        areas.push_back(std::move(area));
    }
    if (measured) {
        // Identifiers compare index by index, so a layer comes before its descendants; stability
        // keeps repeated paths in holder order.
        std::stable_sort(areas.begin(), areas.end(), [](const View::ExportArea& a, const View::ExportArea& b) {
            return a.identifier < b.identifier;
        });
    }
    return areas;
}

std::vector<Message::MeasuredExportArea> measuredExportAreas(const Data::Document& document,
                                                             const std::vector<View::ExportArea>& areas) {
    std::vector<Message::MeasuredExportArea> result;
    result.reserve(areas.size());
    for (const View::ExportArea& area : areas) {
        const IndexPath path(area.identifier.begin(), area.identifier.end());
        // The layer is looked up again by path, so the result can be shorter than the areas and
        // must not be matched to them by position.
        if (const Data::PageLayer* layer = document.pageLayerAt(path)) {
            result.push_back(Message::MeasuredExportArea{layer->key, area.box.min, area.box.max});
        }
    }
    return result;
}

} // namespace TarvoCore::Graphics::Canvas
