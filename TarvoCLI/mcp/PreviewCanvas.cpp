#include "TarvoCLI/mcp/PreviewCanvas.hpp"

#include "TarvoCLI/mcp/GPUDevice.hpp"
#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCore/api/TarvoCoreActionOffscreenCanvas.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <sstream>
#include <utility>

namespace TarvoCLI::MCP {

namespace {

namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Events = TarvoCore::Graphics::Canvas::Events;
namespace PNG = TarvoCore::Foundation::FileFormat::PNG;

constexpr const char* noImageText =
    "TarvoCore gave no image. The layer can be empty or hidden. Try forceVisible or cropToDocument";

[[nodiscard]] ToolError noImage() { return ToolError(ToolError::Code::renderFailed, noImageText); }

[[nodiscard]] TarvoCoreURL coreURL(const std::optional<std::filesystem::path>& url)
{
    return url ? TarvoCoreURL::fileURLWithPath(url->string()) : TarvoCoreURL{};
}

// The image as PNG bytes in sRGB, 8 bits a channel; none when the encoder
// refuses it.
[[nodiscard]] std::optional<std::string> pngOf(const Container::StorageVariant& image,
                                               const Colorimetry::Profile& profile)
{
    try {
        PNG::Encoder::EncoderOptions options;
        options.colorimetry.sourceProfile = profile;
        options.colorimetry.targetProfile = Colorimetry::Profile::sRGB();
        options.processing.channelType = TarvoCore::Foundation::Image::Channel::Type::UInt8;
        std::stringbuf bytes;
        PNG::Encoder::Detail::ProcessImage(image, options, bytes);
        return std::move(bytes).str();
    } catch (...) {
        return std::nullopt;
    }
}

// Whether no pixel of an RGBA image covers anything (8-bit or float
// channels); images of other layouts count as covering.
[[nodiscard]] bool coversNothing(const Container::StorageVariant& image)
{
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    if (image.format() != Channel::Format::RGBA) return false;
    for (int y = 0; y < image.size()[1]; ++y) {
        const std::span<const std::byte> row = image.rowSpan(y, 0);
        if (image.type() == Channel::Type::UInt8) {
            for (std::size_t at = 3; at < row.size(); at += 4) {
                if (row[at] != std::byte{0}) return false;
            }
        } else if (image.type() == Channel::Type::Float) {
            for (std::size_t at = 3 * sizeof(float); at + sizeof(float) <= row.size(); at += 4 * sizeof(float)) {
                float alpha = 0;
                std::memcpy(&alpha, row.data() + at, sizeof(float));
                if (alpha != 0) return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

// One rendering of the offscreen canvas, waited for through `wait`.
[[nodiscard]] std::optional<PreviewCanvas::Outcome> renderOnce(TarvoCoreActionOffscreenCanvas& canvas,
                                                               const PreviewCanvas::ImageQuery& query,
                                                               const CanvasWait& wait)
{
    Events::ImageForPageLayersOptions options;
    if (query.size) {
        options.size = TarvoCore::Foundation::Math::double2{static_cast<double>(query.size->width),
                                                            static_cast<double>(query.size->height)};
        options.imageFit = TarvoCore::Enum::ImageFit::Contain;
        // Without the crop the renderer would take a size as pixels per
        // point of the page, drawing a large layer at up to 64 times its
        // size (or not at all past its largest surface): it draws the layer
        // at the scale of the size instead, then fits it to the size.
        if (!query.cropToDocument) options.scale = query.size->scale;
    }
    options.cropToDocument = query.cropToDocument;
    options.forceVisible = query.forceVisible;
    options.forceOpaque = false;
    options.colorProfile = Colorimetry::Profile::sRGB();
    options.colorType = TarvoCore::Enum::ColorType::UInt8;
    options.ditherFilter = TarvoCore::Enum::ColorDither::Unspecified;
    options.unmadeSurfaces = std::make_shared<std::vector<std::optional<TarvoCore::Graphics::Document::Plan::UnmadeSurface>>>();
    if (query.measure) options.measuredSizes = std::make_shared<std::vector<TarvoCore::Foundation::Math::int2>>();

    struct Answer {
        Colorimetry::Profile profile;
        std::vector<Container::StorageVariant> images;
    };
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = promise->get_future();
    TarvoCore::Foundation::Locator::IndexPath path;
    for (const std::int64_t index : query.indexPath) path.push_back(static_cast<decltype(path)::value_type>(index));
    canvas.impl()->imageForPageLayersAt(
        {path}, options,
        [promise](const Colorimetry::Profile& profile, std::vector<Container::StorageVariant>&& images) {
            promise->set_value(Answer{profile, std::move(images)});
        });
    // The wait, and the encoding after it, leave the store to other calls.
    std::optional<PreviewCanvas::Outcome> outcome;
    wait([&] {
        const Answer received = TarvoCore::Foundation::Concurrency::await(answer);
        std::optional<std::pair<std::int64_t, std::int64_t>> unrenderable;
        for (const auto& unmade : *options.unmadeSurfaces) {
            if (unmade && !unmade->allocationFailed) {
                unrenderable = std::pair<std::int64_t, std::int64_t>(unmade->size[0], unmade->size[1]);
                break;
            }
        }
        if (query.measure) {
            // A measure that failed lists no size.
            if (options.measuredSizes->size() != 1) return;
            outcome.emplace();
            outcome->width = options.measuredSizes->front()[0];
            outcome->height = options.measuredSizes->front()[1];
            outcome->unrenderable = unrenderable;
            return;
        }
        if (received.images.empty() || !received.images.front().isValid()) return;
        const Container::StorageVariant& image = received.images.front();
        // The box of an empty or hidden layer's content comes back as a
        // blank pixel: that is no image of the layer.
        // A content box that cannot be drawn whole is refused, so it is not encoded.
        if ((query.cropToDocument || !unrenderable) && !query.cropToDocument && coversNothing(image)) return;
        outcome.emplace();
        outcome->width = image.size()[0];
        outcome->height = image.size()[1];
        outcome->unrenderable = unrenderable;
        // A content box that cannot be drawn whole is refused, so it is not encoded.
        if ((query.cropToDocument || !unrenderable) && query.limit >= static_cast<double>(std::max(outcome->width, outcome->height))) {
            outcome->png = pngOf(image, received.profile);
        }
    });
    return outcome;
}

} // namespace

PreviewSize fittedPreviewSize(double width, double height, std::int64_t maxDimension) noexcept
{
    const double longest = std::max(width, height);
    const auto limit = static_cast<double>(maxDimension);
    // Also 1 for an empty or unmeasurable size, so a scale is always a number.
    const double scale = longest > limit ? limit / longest : 1.0;
    const auto side = [scale](double length) {
        const double rounded = std::round(length * scale);
        if (!(rounded >= 1)) return std::int64_t{1};
        return static_cast<std::int64_t>(rounded);
    };
    return PreviewSize{side(width), side(height), scale};
}

std::shared_ptr<PreviewCanvas> PreviewCanvas::make(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                   const std::optional<std::filesystem::path>& url)
{
    if (!hasDefaultDevice()) {
        throw ToolError(ToolError::Code::noDevice,
                        "A preview needs a GPU, and this machine has no Metal device. All other tools still work");
    }
    std::shared_ptr<TarvoCoreActionOffscreenCanvas> canvas =
        TarvoCoreActionOffscreenCanvas::initWithDocument(document, coreURL(url));
    ImageStep step = offscreenImages(canvas);
    return std::shared_ptr<PreviewCanvas>(new PreviewCanvas(std::move(canvas), std::move(step)));
}

PreviewCanvas::ImageStep PreviewCanvas::offscreenImages(std::shared_ptr<TarvoCoreActionOffscreenCanvas> canvas)
{
    return [canvas = std::move(canvas)](const ImageQuery& query, const CanvasWait& wait) {
        return renderOnce(*canvas, query, wait);
    };
}

PreviewCanvas::PreviewCanvas(ImageStep step) : image_(std::move(step)) {}

PreviewCanvas::PreviewCanvas(std::shared_ptr<TarvoCoreActionOffscreenCanvas> canvas, ImageStep step)
    : canvas_(std::move(canvas)), image_(std::move(step))
{
}

void PreviewCanvas::update(const std::shared_ptr<TarvoCoreDataDocument>& document,
                           const std::optional<std::filesystem::path>& url)
{
    if (canvas_ == nullptr) return;
    // The file first, as a new canvas takes them, so that components find
    // their guests beside the document's new place.
    canvas_->setDocumentURL(coreURL(url));
    canvas_->setDocument(document);
}

PreviewRender PreviewCanvas::render(const PreviewRequest& request, const CanvasWait& wait)
{
    constexpr double unlimited = std::numeric_limits<double>::infinity();
    if (request.cropToDocument) {
        const PreviewSize size = fittedPreviewSize(request.documentWidth, request.documentHeight, request.maxDimension);
        std::optional<Outcome> outcome = image_({request.indexPath, size, true, request.forceVisible, unlimited}, wait);
        if (!outcome || !outcome->png) throw noImage();
        return PreviewRender{std::move(*outcome->png), outcome->width, outcome->height, size.scale};
    }

    const auto refuseUnrenderable = [](const Outcome& outcome) {
        if (!outcome.unrenderable) return;
        throw ToolError(ToolError::Code::renderFailed,
                        "The layer is " + std::to_string(outcome.unrenderable->first) + " x " +
                            std::to_string(outcome.unrenderable->second) +
                            " pixels at 1x, more than TarvoCore can render. Try cropToDocument");
    };
    // The second rendering, at the size the natural one reduces to.
    const auto reducedFrom = [&](const Outcome& natural) {
        const PreviewSize size = fittedPreviewSize(static_cast<double>(natural.width),
                                                   static_cast<double>(natural.height), request.maxDimension);
        std::optional<Outcome> reduced =
            image_({request.indexPath, size, false, request.forceVisible, unlimited}, wait);
        if (!reduced || !reduced->png) throw noImage();
        return PreviewRender{std::move(*reduced->png), reduced->width, reduced->height, size.scale};
    };
    const double limit = static_cast<double>(request.maxDimension);

    // The natural size, effects included, without drawing: a layer too large
    // for the limit is drawn only at the reduced size, as the natural
    // rendering would have led to.
    if (const std::optional<Outcome> measured =
            image_({request.indexPath, std::nullopt, false, request.forceVisible, limit, true}, wait)) {
        refuseUnrenderable(*measured);
        if (static_cast<double>(std::max(measured->width, measured->height)) > limit) return reducedFrom(*measured);
    }

    std::optional<Outcome> natural =
        image_({request.indexPath, std::nullopt, false, request.forceVisible, limit}, wait);
    if (!natural) throw noImage();
    refuseUnrenderable(*natural);
    if (natural->png) return PreviewRender{std::move(*natural->png), natural->width, natural->height, 1};
    return reducedFrom(*natural);
}

} // namespace TarvoCLI::MCP
