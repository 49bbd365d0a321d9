#pragma once
// What the on-screen canvas keeps between frames: the links to the other
// controllers, the view size and the matrices derived from it, the render
// targets of the canvas passes, the canvas texture, the export areas, the
// colour proofing state and every heads-up display style setting.
//
//   auto view = std::make_shared<View::ViewController<Backend>>();
//   view->context = context; view->documentController = document; ...
//   view->viewport.size = {{1000.7, 500.2}};
//   view->reshape();                        // 1000 x 500 targets
//   view->setMessageController(bus);       // navigation and HUD-scale slots
//
// The canvas controller's settings accessors read and write the fields
// directly; this class computes only the targets and matrices (`reshape`),
// the export areas and its two bus slots. Colours are document colours,
// resolved through the solver controller's colour solver when used; a HUD
// width is the width in points and a copy of the HUD scale.
//
// Failure contract: `reshape` does nothing while the context, document,
// interaction or solver link is missing; each side of the targets is
// clamped to 1 .. 16384 pixels (NaN and sizes below 1 give 1), so the
// targets exist whenever `reshape` ran. A link that expires during
// `reshape` throws std::bad_weak_ptr.

#include "TarvoCore/data/Color.hpp"
#include "TarvoCore/graphics/interaction/ControllerLinks.hpp"
#include "TarvoCore/graphics/interaction/NavigationView.hpp"
#include "TarvoCore/graphics/renderer/BufferStorage.hpp"
#include "TarvoCore/gpu/common/RenderPassDescriptor.hpp"
#include "TarvoCore/gpu/common/TextureDescriptor.hpp"
#include "TarvoCore/graphics/view/BezierPathBuffers.hpp"
#include "TarvoCore/graphics/view/HoverHighlightState.hpp"
#include "TarvoCore/graphics/view/KeptCanvas.hpp"
#include "TarvoCore/math/AlignedBox.hpp"

#include <boost/signals2/connection.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace TarvoCore::Graphics::Interaction {
template <typename Backend, typename DocumentController>
class InteractionController;
} // namespace TarvoCore::Graphics::Interaction

namespace TarvoCore::Graphics::View {

using Vector2 = Foundation::Math::Vector::vec<double, 2>;
using Vector3 = Foundation::Math::Vector::vec<double, 3>;
using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;
using Matrix3 = Foundation::Math::Matrix::matrix<double, 3, 3>;

// A width in points and the HUD scale it is drawn at.
struct HudWidth {
    double width = 0.0;
    double scale = 1.0;
    [[nodiscard]] constexpr double pixels() const noexcept { return width * scale; }
};

enum class DividerOrientation : std::uint32_t {
    Horizontal = 0,
    Vertical = 1,
};

// One export area (slice) of the document, outlined by the guides overlay.
struct ExportArea {
    std::vector<std::uint64_t> identifier{};
    Foundation::Geometry::AlignedBox<Foundation::Math::Vector::vec<std::int32_t, 2>> box{};
    std::vector<std::int32_t> verticalSlices{};
    std::vector<std::int32_t> horizontalSlices{};
};

// The largest side of a canvas target, in pixels.
inline constexpr std::uint32_t maximumTargetSide = 16384;

namespace Detail {

// A side of the view clamped to 1 .. 16384 pixels, truncated toward zero;
// NaN gives 1.
[[nodiscard]] constexpr std::int32_t targetSide(double side) noexcept {
    if (!(side >= 1.0)) {
        return 1;
    }
    if (side >= static_cast<double>(maximumTargetSide)) {
        return static_cast<std::int32_t>(maximumTargetSide);
    }
    return static_cast<std::int32_t>(side);
}

// A texture of the canvas: 2-D (an array from two layers on), private,
// render target and shader read and write; sides as `targetSide`.
template <typename Backend>
[[nodiscard]] typename Backend::Texture makeCanvasTexture(const typename Backend::Device& device, const Vector2& size,
                                                          std::uint32_t layers,
                                                          const Foundation::GPU::Common::PixelFormat& format) {
    namespace Common = Foundation::GPU::Common;
    Common::TextureDescriptor descriptor;
    descriptor.label = "Canvas";
    descriptor.textureType = layers < 2 ? Common::TextureType::TwoDimensional : Common::TextureType::TwoDimensionalArray;
    descriptor.pixelFormat = format;
    descriptor.size = {targetSide(size[0]), targetSide(size[1]), 1};
    descriptor.arrayLength = layers;
    descriptor.mipmapLevelCount = 1;
    descriptor.sampleCount = 1;
    descriptor.allowGPUOptimisedContents = true;
    descriptor.resourceOptions = Common::ResourceOptions::PrivateStorage;
    descriptor.usage = {Common::TextureUsage::RenderTarget, Common::TextureUsage::ShaderRead,
                        Common::TextureUsage::ShaderWrite};
    return device.makeTexture(descriptor);
}

// A pass into one new canvas texture, cleared to the colour and stored; no
// depth or stencil target (both cleared, not stored; clear depth 1).
template <typename Backend>
[[nodiscard]] Foundation::GPU::Common::RenderPassDescriptor<Backend>
makeCanvasRenderPassDescriptor(const typename Backend::Device& device, const Vector2& size, std::uint32_t layers,
                               const Foundation::GPU::Common::PixelFormat& format,
                               const std::array<double, 4>& clearColor) {
    Foundation::GPU::Common::RenderPassDescriptor<Backend> descriptor;
    Foundation::GPU::Common::ColorAttachment<Backend> color;
    color.texture = makeCanvasTexture<Backend>(device, size, layers, format);
    color.loadAction = 2;  // clear
    color.storeAction = 1; // store
    color.clearColor = clearColor;
    descriptor.colorAttachments.push_back(std::move(color));
    descriptor.depthAttachment.loadAction = 2;
    descriptor.depthAttachment.clearDepth = 1.0;
    descriptor.stencilAttachment.loadAction = 2;
    return descriptor;
}

using QuadVertex = std::array<std::int8_t, 2>;

// The unit quad as a triangle strip: (0, 0), (0, 1), (1, 0), (1, 1).
template <typename Backend>
[[nodiscard]] Renderer::BufferStorage<Backend, QuadVertex> makeCanvasQuadVertexBuffer(const typename Backend::Device& device) {
    Renderer::BufferStorage<Backend, QuadVertex> storage(device, 4, Foundation::GPU::Common::ResourceOptions::ManagedStorage,
                                                         std::string());
    const auto elements = storage.elements();
    if (!elements.empty()) {
        constexpr std::array<QuadVertex, 4> strip{{{0, 0}, {0, 1}, {1, 0}, {1, 1}}};
        for (std::size_t i = 0; i < elements.size() && i < strip.size(); ++i) {
            elements[i] = strip[i];
        }
        storage.buffer.modifiedAll();
    }
    return storage;
}

// A colour of the extended linear sRGB profile.
[[nodiscard]] Data::Color viewColor(double red, double green, double blue, double alpha);

} // namespace Detail

template <typename Backend, typename DocumentController = Interaction::DocumentControllerOf<Backend>>
class ViewController {
public:
    using Links = Interaction::ControllerLinks<Backend, DocumentController>;

    struct Viewport {
        Vector2 origin{{0.0, 0.0}};
        Vector2 size{{1.0, 1.0}};
        double near = 0.0;
        double far = 1.0;
    };

    struct ViewVolume {
        Vector3 centre{};
        std::array<double, 6> distances{};
        std::array<Vector3, 6> normals{};
    };

    struct Checker {
        Data::Color outsideColor = Detail::viewColor(0.01, 0.01, 0.01, 0.5);
        Data::Color checkerColor1 = Detail::viewColor(0.03, 0.03, 0.03, 1);
        Data::Color checkerColor2 = Detail::viewColor(0.02, 0.02, 0.02, 1);
        Vector2 checkerSize{{16.0, 16.0}};
    };

    ViewController() = default;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;
    ~ViewController() { unsubscribeMessageController(); }

    // Rebuilds the render targets and the projection from the viewport.
    void reshape();

    void setExportAreas(std::vector<ExportArea>&& areas) noexcept {
        exportAreas = std::move(areas);
        areas.clear();
    }

    // Drops the two slots, takes the link and, while the bus lives, connects
    // navigationChanged and hudScaleChanged.
    void setMessageController(typename Links::Messages link);
    void unsubscribeMessageController() noexcept {
        navigationConnection.disconnect();
        hudScaleConnection.disconnect();
    }

    // The navigation slot: document point p maps to scale × (p − position).
    void navigationChanged(const Vector3& position, const Vector3& scale);
    // The HUD-scale slot: the scale and every HUD width's scale copy.
    void hudScaleChanged(double scale) noexcept;

    typename Links::Context context{};
    typename Links::Messages messageController{};
    typename Links::Solver solverController{};
    typename Links::Document documentController{};
    Foundation::Memory::WeakPtr<Interaction::InteractionController<Backend, DocumentController>> interactionController{};
    std::vector<ExportArea> exportAreas{};
    typename Links::Snapping snappingController{};
    boost::signals2::connection navigationConnection{};
    boost::signals2::connection hudScaleConnection{};
    Renderer::BufferStorage<Backend, Detail::QuadVertex> canvasQuadVertices{};
    Foundation::GPU::Common::RenderPassDescriptor<Backend> contentPassDescriptor{};
    Foundation::GPU::Common::RenderPassDescriptor<Backend> colorHudPassDescriptor{};
    Foundation::GPU::Common::RenderPassDescriptor<Backend> monochromeHudPassDescriptor{};
    typename Backend::Texture canvasTexture{};
    // What the targets and the canvas texture were last drawn from.
    KeptCanvas keptCanvas{};
    // The path overlay's subpath buffers by geometry key, and the number of
    // the last frame that drew paths.
    std::unordered_map<std::uint64_t, BezierPathBufferEntry<Backend>> pathBufferCache{};
    std::uint64_t pathBufferFrame = 0;
    // The hover highlight's box and masks, kept between frames.
    HoverHighlight<Backend> hoverHighlight{};
    Viewport viewport{};
    ViewVolume viewVolume{};
    double hudScale = 1.0;
    std::uint64_t levelOfDetail = 0;
    Matrix4 projectionMatrix = Matrix4::identity();
    Matrix4 inverseProjectionMatrix = Matrix4::identity();
    Matrix4 viewMatrix = Matrix4::identity();
    Matrix4 inverseViewMatrix = Matrix4::identity();
    std::uint32_t colorProofing = 0;
    Matrix3 proofingMatrix = Matrix3::identity();
    std::uint32_t activeInspector = 0;
    bool showSlices = true;
    bool showGuides = true;
    bool showIncludedGuides = false;
    bool showPathContinuity = true;
    bool showPathEndpoints = true;
    Checker checker{};

    // Bézier path overlay.
    HudWidth pathCurveSegmentWidth{2.0};
    HudWidth pathControlSegmentWidth{2.0};
    Data::Color pathCurveSegmentColor = Detail::viewColor(-0.0802, 0.3714, 1.0702, 1);
    Data::Color pathControlSegmentColor = Detail::viewColor(-0.0802, 0.3714, 1.0702, 0.8);
    Data::Color pathNodeColor1 = Detail::viewColor(-0.0802, 0.3714, 1.0702, 1);
    Data::Color pathNodeColor2 = Detail::viewColor(1, 1, 1, 1);
    Data::Color pathContinuityColor1 = Detail::viewColor(-0.0802, 0.3714, 1.0702, 1);
    Data::Color pathContinuityColor2 = Detail::viewColor(1, 1, 1, 1);
    Data::Color pathEndpointColor1 = Detail::viewColor(1.0702, -0.0802, 0.3714, 1);
    Data::Color pathEndpointColor2 = Detail::viewColor(1, 1, 1, 1);
    Data::Color pathHoverColor1 = Detail::viewColor(1.0702, -0.0802, 0.3714, 1);
    Data::Color pathHoverColor2 = Detail::viewColor(1, 1, 1, 1);
    // Guides, grids and slices.
    HudWidth gridLineWidth{2.0};
    HudWidth selectedGridLineWidth{4.0};
    HudWidth guideLineWidth{2.0};
    HudWidth selectedGuideLineWidth{4.0};
    HudWidth guideOriginWidth{6.0};
    Data::Color guideColor = Detail::viewColor(0.2159, 0.0958, 1.0862, 1);
    HudWidth sliceLineWidth{2.0};
    Data::Color sliceColor = Detail::viewColor(-0.1626, 0.7542, 1.0414, 1);
    // Error borders, marquee and divider.
    HudWidth errorBorderWidth{2.0};
    Data::Color errorColor = Detail::viewColor(1, 0, 0, 1);
    Data::Color placeholderColor = Detail::viewColor(0.8, 0.8, 0.8, 1);
    Data::Color unimplementedColor = Detail::viewColor(1, 0.5, 0, 1);
    HudWidth marqueeBorderWidth{2.0};
    double marqueeFillOpacity = 0.2;
    double marqueeBorderIntensity = 1.0;
    HudWidth dividerLineWidth{2.0};
    Data::Color dividerColor = Detail::viewColor(0.5, 0.5, 0.5, 1);
    double dividerPosition = 0.5;
    DividerOrientation dividerOrientation = DividerOrientation::Vertical;
    // Creation guides and the pen.
    HudWidth creationLineWidth{2.0};
    double creationLineIntensity = 0.5;
    double creationSegmentIntensity = 0.25;
    HudWidth penCurveSegmentWidth{2.0};
    HudWidth penControlSegmentWidth{2.0};
    Data::Color penCurveSegmentColor = Detail::viewColor(1.0702, -0.0802, 0.3714, 1);
    Data::Color penControlSegmentColor = Detail::viewColor(1.0702, -0.0802, 0.3714, 0.8);
    Data::Color penNodeColor1 = Detail::viewColor(1.0702, -0.0802, 0.3714, 1);
    Data::Color penNodeColor2 = Detail::viewColor(1, 1, 1, 1);
    // Snapping, gradient and hover overlays.
    HudWidth snappingLineWidth{1.0};
    double snappingLineIntensity = 0.5;
    double snappingAnchorOpacity = 1.0;
    HudWidth gradientLineWidth{1.0};
    double gradientTrackIntensity = 0.5;
    double gradientRingIntensity = 0.8;
    double hoverFillIntensity = 1.0;
    HudWidth hoverBoxWidth{2.0};

    // Every HUD width, for the HUD-scale slot.
    [[nodiscard]] std::array<HudWidth*, 17> hudWidths() noexcept {
        return {&pathCurveSegmentWidth, &pathControlSegmentWidth, &gridLineWidth, &selectedGridLineWidth,
                &guideLineWidth,        &selectedGuideLineWidth,  &guideOriginWidth, &sliceLineWidth,
                &errorBorderWidth,      &marqueeBorderWidth,      &dividerLineWidth, &creationLineWidth,
                &penCurveSegmentWidth,  &penControlSegmentWidth,  &snappingLineWidth, &gradientLineWidth,
                &hoverBoxWidth};
    }
};

template <typename Backend, typename DocumentController>
void ViewController<Backend, DocumentController>::reshape() {
    if (context.expired() || documentController.expired() || interactionController.expired() ||
        solverController.expired()) {
        return;
    }
    const auto renderContext = context.lock();
    const auto& device = renderContext->device;
    if (!canvasQuadVertices.buffer) {
        canvasQuadVertices = Detail::makeCanvasQuadVertexBuffer<Backend>(device);
    }

    const Vector2 size = viewport.size;
    viewVolume.centre = Vector3{{viewport.origin[0] + size[0] / 2.0, viewport.origin[1] + size[1] / 2.0,
                                 (viewport.near + viewport.far) / 2.0}};
    const double depth = viewport.far - viewport.near;
    viewVolume.distances = {size[0] / 2.0, size[0] / 2.0, size[1] / 2.0, size[1] / 2.0, depth / 2.0, depth / 2.0};
    viewVolume.normals = {Vector3{{-1, 0, 0}}, Vector3{{1, 0, 0}}, Vector3{{0, -1, 0}},
                          Vector3{{0, 1, 0}},  Vector3{{0, 0, -1}}, Vector3{{0, 0, 1}}};

    // The orthographic projection of the view box, its depth remapped to
    // 0 .. 1. A side that cannot divide takes the side of its target.
    auto usable = [](double side) {
        return std::isfinite(side) && side > 0.0 ? side : static_cast<double>(Detail::targetSide(side));
    };
    const double width = usable(size[0]), height = usable(size[1]);
    const double l = viewport.origin[0], r = l + width, b = viewport.origin[1], t = b + height;
    const double n = viewport.near, f = std::isfinite(depth) && depth != 0.0 ? viewport.far : viewport.near + 1.0;
    Matrix4 projection = Matrix4::identity();
    projection(0, 0) = 2.0 / (r - l);
    projection(1, 1) = 2.0 / (t - b);
    projection(2, 2) = 0.5 * (-2.0 / (f - n));
    projection(3, 0) = -(r + l) / (r - l);
    projection(3, 1) = -(t + b) / (t - b);
    projection(3, 2) = 0.5 * (-(f + n) / (f - n)) + 0.5;
    projectionMatrix = projection;
    inverseProjectionMatrix = Foundation::Math::Matrix::inverse(projection);

    const auto solver = solverController.lock();
    const Data::Color outside = solver->colorSolver(checker.outsideColor);
    const auto& formats = renderContext->pixelFormats;
    using Renderer::PixelFormatSlot;
    contentPassDescriptor = Detail::makeCanvasRenderPassDescriptor<Backend>(
        device, size, 1, formats.format(PixelFormatSlot::CanvasContent),
        {outside.components[0], outside.components[1], outside.components[2], outside.components[3]});
    colorHudPassDescriptor = Detail::makeCanvasRenderPassDescriptor<Backend>(
        device, size, 2, formats.format(PixelFormatSlot::CanvasGuides), {0.0, 0.0, 0.0, 0.0});
    monochromeHudPassDescriptor = Detail::makeCanvasRenderPassDescriptor<Backend>(
        device, size, 2, formats.format(PixelFormatSlot::CanvasMarks), {0.0, 0.0, 0.0, 0.0});
    canvasTexture = Detail::makeCanvasTexture<Backend>(device, size, 1, formats.format(PixelFormatSlot::ColorLayer));
    keptCanvas.forget();
}

template <typename Backend, typename DocumentController>
void ViewController<Backend, DocumentController>::setMessageController(typename Links::Messages link) {
    unsubscribeMessageController();
    messageController = std::move(link);
    const auto bus = messageController.tryLock();
    if (!bus) {
        return;
    }
    navigationConnection = bus->navigationChanged.connect(
        [this](const Vector3& position, const Vector3& scale) { navigationChanged(position, scale); });
    hudScaleConnection = bus->hudScaleChanged.connect([this](double scale) { hudScaleChanged(scale); });
}

template <typename Backend, typename DocumentController>
void ViewController<Backend, DocumentController>::navigationChanged(const Vector3& position, const Vector3& scale) {
    Matrix4 m = Matrix4::identity();
    for (std::size_t i = 0; i < 3; ++i) {
        m(i, i) = scale[i];
        m(3, i) = -position[i] * scale[i];
    }
    viewMatrix = m;
    inverseViewMatrix = Foundation::Math::Matrix::inverse(m);
}

template <typename Backend, typename DocumentController>
void ViewController<Backend, DocumentController>::hudScaleChanged(double scale) noexcept {
    hudScale = scale;
    for (HudWidth* width : hudWidths()) {
        width->scale = scale;
    }
}

template <typename Backend, typename DocumentController>
double viewToDocumentScale(const ViewController<Backend, DocumentController>& view) noexcept {
    return view.inverseViewMatrix(0, 0);
}

template <typename Backend, typename DocumentController>
Foundation::Math::Vector::vec<double, 2> viewToDocumentPoint(const ViewController<Backend, DocumentController>& view,
                                                             const Foundation::Math::Vector::vec<double, 2>& point) noexcept {
    return Foundation::Math::Matrix::transformPoint(point, view.inverseViewMatrix);
}

template <typename Backend, typename DocumentController>
Foundation::Math::Vector::vec<double, 3> viewToDocumentPoint(const ViewController<Backend, DocumentController>& view,
                                                             const Foundation::Math::Vector::vec<double, 3>& point) noexcept {
    return Foundation::Math::Matrix::transformPoint(point, view.inverseViewMatrix);
}

template <typename Backend, typename DocumentController>
NavigationView navigationView(const ViewController<Backend, DocumentController>& view) noexcept {
    return {view.viewport.origin,
            view.viewport.size,
            view.viewport.near,
            view.viewport.far,
            view.viewMatrix,
            view.inverseViewMatrix,
            view.dividerPosition,
            static_cast<std::uint32_t>(view.dividerOrientation)};
}

template <typename Backend, typename DocumentController>
void setDividerPosition(ViewController<Backend, DocumentController>& view, double position) noexcept {
    view.dividerPosition = position;
}

} // namespace TarvoCore::Graphics::View
