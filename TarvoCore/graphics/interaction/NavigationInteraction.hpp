#pragma once
// The base of every mode that owns the canvas navigation: where the document
// lies in the view (the settings' view origin), how large it is drawn (the
// zoom, view pixels per document unit) and how far the view may scroll (the
// origin clamp). Each operation changes the settings, publishes the result
// once on the bus and through the mode's own navigationChanged hook, and
// answers the navigation.
//
//   Final::ViewSinglePageInteraction<Backend> mode;        // linked by the interaction controller
//   NavigationInfoResponse fitted = mode.fitDocument();   // the page, inset by the fit margin
//   mode.updateZoom(anchor, settings->viewZoom, {{2.0, 2.0, 1.0}});
//   mode.panViewDelta({{10.0, 0.0, 0.0}});                // the content follows by 10 pixels
//
// A document point p shows at view pixel zoom × (p − origin). Center,
// contain and the fits work on a document box chosen by the page layout;
// they do not clamp the origin, while zooms and pans do. Zooms and origins
// within 2^-20 of a whole number become that number; a zoom is never
// snapped to 0 (a fit of a huge document keeps its tiny zoom, which the
// next zoom divides by).
//
// Failure contract: an operation reached with an expired settings, document
// or view link throws std::bad_weak_ptr before it changes anything; a
// missing bus only skips the bus signal. Single-threaded (the canvas queue).

#include "TarvoCore/graphics/interaction/BaseInteraction.hpp"
#include "TarvoCore/graphics/interaction/TransformInteraction.hpp"
#include "TarvoCore/graphics/interaction/InteractionResponses.hpp"
#include "TarvoCore/graphics/interaction/NavigationView.hpp"
#include "TarvoCore/graphics/interaction/UnitBounds.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace TarvoCore::Graphics::Interaction::Base {

// The document box that center, contain and the fits frame.
enum class NavigationPageLayout : std::uint32_t {
    SinglePage = 0,
    SplitPages = 1,
    AdjacentPages = 2,
    StackedPages = 3,
};

namespace Detail {

inline constexpr double navigationSnapBand = 0x1p-20;

// The nearest integer, halves away from zero.
[[nodiscard]] inline double nearestWhole(double x) noexcept { return std::round(x); }

// The nearest integer when x lies within 2^-20 (and 2^-50 of |x|) of it.
[[nodiscard]] inline double snapWhole(double x) noexcept {
    const double r = nearestWhole(x);
    return std::abs(x - r) < std::abs(x) * 0x1p-50 + navigationSnapBand ? r : x;
}

// snapWhole, except that a value is never snapped to 0.
[[nodiscard]] inline double snapZoom(double x) noexcept {
    const double snapped = snapWhole(x);
    return snapped == 0.0 ? x : snapped;
}

// 1 / x; 1 for an x that is zero to machine precision.
[[nodiscard]] inline double reciprocalOrOne(double x) noexcept {
    return std::abs(x) < std::abs(x) * 0x1p-50 + 0x1p-52 ? 1.0 : 1.0 / x;
}

// Whether a − b is zero to machine precision.
[[nodiscard]] inline bool nearlyEqual(double a, double b) noexcept {
    const double d = std::abs(a - b);
    return d < d * 0x1p-50 + 0x1p-52;
}

// The box a layout frames for a document of the size: its corners.
struct DocumentBox {
    Foundation::Math::Vector::vec<double, 2> min{};
    Foundation::Math::Vector::vec<double, 2> max{};
};

[[nodiscard]] inline DocumentBox documentBox(NavigationPageLayout layout,
                                             const Foundation::Math::Vector::vec<double, 2>& size) noexcept {
    switch (layout) {
    case NavigationPageLayout::AdjacentPages:
        return {{0.0, 0.0}, {2.0 * size[0], size[1]}};
    case NavigationPageLayout::StackedPages: {
        const double d = std::hypot(size[0], size[1]);
        const double x = (size[0] - d) / 2.0;
        const double y = (size[1] - d) / 2.0;
        return {{x, y}, {x + d, y + d}};
    }
    case NavigationPageLayout::SinglePage:
    case NavigationPageLayout::SplitPages:
        break;
    }
    return {{0.0, 0.0}, {size[0], size[1]}};
}

// The framing of center, contain and the fits.
enum class Framing : std::uint8_t { Center, Contain, Fit, FitWidth, FitHeight };

} // namespace Detail

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class NavigationInteraction : public TransformInteraction<Backend, DocumentController> {
public:
    using Vector2 = Foundation::Math::Vector::vec<double, 2>;
    using Vector3 = Foundation::Math::Vector::vec<double, 3>;
    using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;

    // The forms the canvas events call; the page-view modes pass their own
    // layout.
    virtual NavigationInfoResponse resetNavigation() { return resetNavigation(NavigationPageLayout::SinglePage); }
    virtual NavigationInfoResponse centerDocument() { return centerDocument(NavigationPageLayout::SinglePage); }
    virtual NavigationInfoResponse containDocument() { return containDocument(NavigationPageLayout::SinglePage); }
    virtual NavigationInfoResponse fitDocument() { return fitDocument(NavigationPageLayout::SinglePage); }
    virtual NavigationInfoResponse fitDocumentWidth() { return fitDocumentWidth(NavigationPageLayout::SinglePage); }
    virtual NavigationInfoResponse fitDocumentHeight() { return fitDocumentHeight(NavigationPageLayout::SinglePage); }

    // Origin 0, zoom 100 %; the layout is not read and the origin not clamped.
    NavigationInfoResponse resetNavigation(NavigationPageLayout) {
        const auto settings = this->settingsController.lock();
        settings->viewOrigin = Vector3{{0.0, 0.0, 0.0}};
        settings->viewZoom = Vector3{{settings->displayScale, settings->displayScale, 1.0}};
        updateViewOriginClamp();
        publishNavigation();
        return navigationInfo();
    }
    // Zoom 100 %, the box centred on a whole view pixel.
    NavigationInfoResponse centerDocument(NavigationPageLayout layout) { return frame(Detail::Framing::Center, layout); }
    // The whole box in view, never above 100 %.
    NavigationInfoResponse containDocument(NavigationPageLayout layout) { return frame(Detail::Framing::Contain, layout); }
    // The whole box in the view inset by the fit margin on every side.
    NavigationInfoResponse fitDocument(NavigationPageLayout layout) { return frame(Detail::Framing::Fit, layout); }
    NavigationInfoResponse fitDocumentWidth(NavigationPageLayout layout) {
        return frame(Detail::Framing::FitWidth, layout);
    }
    NavigationInfoResponse fitDocumentHeight(NavigationPageLayout layout) {
        return frame(Detail::Framing::FitHeight, layout);
    }

    // The navigation as it stands: the view's corners in the document, the
    // origin on whole view pixels and the zoom in display-scale units.
    [[nodiscard]] NavigationInfoResponse navigationInfo() const {
        const auto settings = this->settingsController.lock();
        const View::NavigationView port = View::navigationView(*this->viewController.lock());
        NavigationInfoResponse response;
        response.visibleMin = Foundation::Math::Matrix::transformPoint(
            Vector3{{port.origin[0], port.origin[1], port.near}}, port.viewToDocument);
        response.visibleMax = Foundation::Math::Matrix::transformPoint(
            Vector3{{port.origin[0] + port.size[0], port.origin[1] + port.size[1], port.far}}, port.viewToDocument);
        response.origin = pixelOrigin(*settings);
        response.zoom = std::max(settings->viewZoom[1], settings->viewZoom[0]) / settings->displayScale;
        return response;
    }

    // The zoom becomes newZoom about the document point, which stays where it
    // shows; a newZoom equal to the current one changes and publishes nothing.
    NavigationInfoResponse updateZoom(const Vector3& anchor, const Vector3& currentZoom, const Vector3& newZoom) {
        const auto settings = this->settingsController.lock();
        const View::NavigationView view = View::navigationView(*this->viewController.lock());
        bool unchanged = true;
        for (std::size_t i = 0; i < 3; ++i) {
            unchanged = unchanged && Detail::nearlyEqual(newZoom[i], currentZoom[i]);
        }
        if (unchanged) {
            return navigationInfo();
        }
        // Scaling about the anchor, then the view's current mapping.
        Matrix4 scaling = Matrix4::identity();
        for (std::size_t i = 0; i < 3; ++i) {
            const double r = newZoom[i] * Detail::reciprocalOrOne(currentZoom[i]);
            scaling(i, i) = r;
            scaling(3, i) = anchor[i] * (1.0 - r);
        }
        const Matrix4 placed = scaling * view.documentToView;
        for (std::size_t i = 0; i < 3; ++i) {
            settings->viewZoom[i] = Detail::snapZoom(newZoom[i]);
        }
        updateViewOriginClamp();
        for (std::size_t i = 0; i < 3; ++i) {
            const double origin = Detail::snapWhole(-placed(3, i) * Detail::reciprocalOrOne(settings->viewZoom[i]));
            settings->viewOrigin[i] = clampOrigin(*settings, i, origin);
        }
        publishNavigation();
        return navigationInfo();
    }

    // The origin becomes the document point, clamped.
    NavigationInfoResponse panDocumentTo(const Vector3& point) {
        const auto settings = this->settingsController.lock();
        updateViewOriginClamp();
        for (std::size_t i = 0; i < 3; ++i) {
            settings->viewOrigin[i] = clampOrigin(*settings, i, point[i]);
        }
        publishNavigation();
        return navigationInfo();
    }

    // The origin moves by the document vector, clamped.
    NavigationInfoResponse panDocumentDelta(const Vector3& delta) {
        const auto settings = this->settingsController.lock();
        for (std::size_t i = 0; i < 3; ++i) {
            settings->viewOrigin[i] = Detail::snapWhole(settings->viewOrigin[i] + delta[i]);
        }
        updateViewOriginClamp();
        for (std::size_t i = 0; i < 3; ++i) {
            settings->viewOrigin[i] = clampOrigin(*settings, i, settings->viewOrigin[i]);
        }
        publishNavigation();
        return navigationInfo();
    }

    // The content follows the view vector (pixels): the origin moves by the
    // vector against it, in document units.
    NavigationInfoResponse panViewDelta(const Vector3& delta) {
        const View::NavigationView view = View::navigationView(*this->viewController.lock());
        Vector3 moved{};
        for (std::size_t c = 0; c < 3; ++c) {
            for (std::size_t r = 0; r < 3; ++r) {
                moved[c] += -delta[r] * view.viewToDocument(r, c);
            }
        }
        return panDocumentDelta(moved);
    }

    // Recomputes the origin clamp from the document size, the content of the
    // shown pages, the view size and the zoom: at either limit an eighth of
    // the view (or half the content, when less) of the content stays in view.
    void updateViewOriginClamp() {
        const auto settings = this->settingsController.lock();
        const auto document = this->documentController.lock();
        const View::NavigationView view = View::navigationView(*this->viewController.lock());
        Vector2 lo{{0.0, 0.0}};
        Vector2 hi{{document->document.size[0], document->document.size[1]}};
        for (const Foundation::Locator::IndexPath& path : document->shownPagePaths) {
            const auto* node = nodeAt(*document, path);
            if (node == nullptr || node->children.size() == 0) {
                continue;
            }
            const auto bounds = Support::Detail::unitBoundsOf(node->rasterMatrix);
            for (std::size_t axis = 0; axis < 2; ++axis) {
                lo[axis] = std::min(lo[axis], bounds.min[axis]);
                hi[axis] = std::max(hi[axis], bounds.max[axis]);
            }
        }
        for (std::size_t axis = 0; axis < 2; ++axis) {
            const double extent = view.size[axis] * Detail::reciprocalOrOne(settings->viewZoom[axis]);
            const double kept = std::min(0.125 * extent, 0.5 * (hi[axis] - lo[axis]));
            settings->viewOriginMin[axis] = std::floor(lo[axis] + kept - extent);
            settings->viewOriginMax[axis] = std::ceil(hi[axis] - kept);
        }
        settings->viewOriginMin[2] = 0.0;
        settings->viewOriginMax[2] = 0.0;
    }

    // Announces the origin on whole view pixels and the zoom: on the bus,
    // then to the mode's own hook.
    void publishNavigation() {
        const auto settings = this->settingsController.lock();
        const Vector3 origin = pixelOrigin(*settings);
        const Vector3 zoom = settings->viewZoom;
        if (const auto bus = this->messageController.tryLock()) {
            bus->navigationChanged(origin, zoom);
        }
        this->navigationChanged(origin, zoom);
    }

    // The navigation drag's last pointer location, from its begin to its end.
    std::optional<Vector3> lastPanLocation{};

private:
    [[nodiscard]] static Vector3 pixelOrigin(const Settings::SettingsController& settings) noexcept {
        Vector3 origin{};
        for (std::size_t i = 0; i < 3; ++i) {
            origin[i] = Detail::nearestWhole(settings.viewOrigin[i] * settings.viewZoom[i]) *
                        Detail::reciprocalOrOne(settings.viewZoom[i]);
        }
        return origin;
    }

    [[nodiscard]] static double clampOrigin(const Settings::SettingsController& settings, std::size_t axis,
                                            double x) noexcept {
        return x < settings.viewOriginMin[axis] ? settings.viewOriginMin[axis]
                                                : std::min(settings.viewOriginMax[axis], x);
    }

    NavigationInfoResponse frame(Detail::Framing framing, NavigationPageLayout layout) {
        const auto settings = this->settingsController.lock();
        const auto document = this->documentController.lock();
        const View::NavigationView port = View::navigationView(*this->viewController.lock());
        Vector2 viewCentre{};
        Vector2 viewExtent{};
        for (std::size_t axis = 0; axis < 2; ++axis) {
            const double min = port.origin[axis];
            const double max = std::max(min, min + port.size[axis]);
            viewCentre[axis] = (min + max) / 2.0;
            viewExtent[axis] = max - min;
        }
        const Vector2 size{{document->document.size[0], document->document.size[1]}};
        const Detail::DocumentBox box = Detail::documentBox(layout, size);
        const Vector2 boxCentre{{(box.min[0] + box.max[0]) / 2.0, (box.min[1] + box.max[1]) / 2.0}};
        const Vector2 boxExtent{{box.max[0] - box.min[0], box.max[1] - box.min[1]}};

        if (framing == Detail::Framing::Fit) {
            const double margin = settings->fitMargin.value();
            for (std::size_t axis = 0; axis < 2; ++axis) {
                viewExtent[axis] = std::max(viewExtent[axis] - 2.0 * margin, 0.0);
            }
        }
        double s = settings->displayScale;
        switch (framing) {
        case Detail::Framing::Center:
            break;
        case Detail::Framing::Contain:
            s = std::min({viewExtent[0] / boxExtent[0], viewExtent[1] / boxExtent[1], settings->displayScale});
            break;
        case Detail::Framing::Fit:
            s = std::min(viewExtent[0] / boxExtent[0], viewExtent[1] / boxExtent[1]);
            break;
        case Detail::Framing::FitWidth:
            s = viewExtent[0] / boxExtent[0];
            break;
        case Detail::Framing::FitHeight:
            s = viewExtent[1] / boxExtent[1];
            break;
        }
        Vector2 t{};
        for (std::size_t axis = 0; axis < 2; ++axis) {
            t[axis] = viewCentre[axis] - s * boxCentre[axis];
            if (framing == Detail::Framing::Center) {
                t[axis] = std::floor(t[axis]);
            }
        }
        const bool degenerate = viewExtent[0] < 1.0 || viewExtent[1] < 1.0 || boxExtent[0] < 1.0 || boxExtent[1] < 1.0;
        if (framing != Detail::Framing::Center && degenerate) {
            s = 1.0;
            t = Vector2{{0.0, 0.0}};
        }
        const double zoom = Detail::snapZoom(s);
        settings->viewZoom = Vector3{{zoom, zoom, 1.0}};
        const double inverse = Detail::reciprocalOrOne(s);
        settings->viewOrigin = Vector3{{Detail::snapWhole(-t[0] * inverse), Detail::snapWhole(-t[1] * inverse), 0.0}};
        updateViewOriginClamp();
        publishNavigation();
        return navigationInfo();
    }
};

} // namespace TarvoCore::Graphics::Interaction::Base
