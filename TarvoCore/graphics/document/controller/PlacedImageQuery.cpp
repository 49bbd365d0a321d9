// Page layers rendered to images with their placements: configured for the
// query, drawn one by one at the chosen scale, read back (cropped to the
// document, fitted to the requested size), and restored after the GPU work.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/graphics/document/plan/PlanFormats.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <memory>
#include <utility>

namespace TarvoCore::Graphics::Document {

namespace {

namespace Container = Foundation::Image::Container;
namespace Channel = Foundation::Image::Channel;

// Answers a query that nothing can be drawn for: one blank image of the
// request's blank size and the placement (0, 0) per path, from a worker once
// the command buffer has completed.
template <typename Backend>
void completeBlank(std::size_t count, const Detail::ImageReadBackRequest& request,
                   const PlacedImagesCompletion& completion, Renderer::Dispatcher<Backend>& dispatcher) {
    if (!dispatcher.commandBuffer || !completion) {
        return;
    }
    dispatcher.commandBuffer.addCompletedHandler([count, request, completion] {
        static_cast<void>(Foundation::Concurrency::Async([count, request, completion] {
            std::vector<Container::StorageVariant> images;
            images.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                const auto& size = request.blankSize;
                images.push_back(Container::MakeStorage(Channel::Type::Float, Channel::Format::RGBA,
                                                        Channel::Encoding::Normalised, {size[0], size[1], size[2]}));
            }
            // Without a context no pass to bytes is known: floats, as a
            // default request has them.
            completion(request.onePassBytes ? Foundation::Colorimetry::Profile{} : request.profile, std::move(images),
                       std::vector<Foundation::Math::int2>(count, Foundation::Math::int2{0, 0}));
        }));
    });
}

// Answers a measuring query: no images and no placements, from a worker
// once the command buffer has completed (at once without one), after the
// sizes were stored.
template <typename Backend>
void completeMeasured(const PlacedImagesCompletion& completion, Renderer::Dispatcher<Backend>& dispatcher) {
    if (!completion) {
        return;
    }
    auto answer = [completion] {
        static_cast<void>(Foundation::Concurrency::Async([completion] {
            completion(Foundation::Colorimetry::Profile{}, std::vector<Container::StorageVariant>{},
                       std::vector<Foundation::Math::int2>{});
        }));
    };
    if (dispatcher.commandBuffer) {
        dispatcher.commandBuffer.addCompletedHandler(std::move(answer));
    } else {
        answer();
    }
}

} // namespace

template <typename Backend>
void DocumentController<Backend>::placedImageForPageLayersAt(const IndexPathList& paths,
                                                             const ImageForPageLayersOptions& options,
                                                             const PlacedImagesCompletion& completion,
                                                             Renderer::Dispatcher<Backend>& dispatcher) {
    Nodes::NodeUndoList<Backend> undoList;
    if (options.forceVisible) {
        for (auto& item : configureNodeVisibilityAt(pageTree, paths, true)) {
            undoList.push_back(std::move(item));
        }
    }
    if (options.forceOpaque) {
        for (auto& item : configureNodeOpacityAt(pageTree, paths, 1.0f)) {
            undoList.push_back(std::move(item));
        }
    }
    reshapePageLayersForDrawing(paths, undoList);

    std::optional<Foundation::Math::double2> pageScale;
    if (!paths.empty() && !paths[0].empty()) {
        if (const Node* page = pageTree.nodeAt(IndexPath{paths[0][0]}); page != nullptr) {
            const auto axes = Foundation::Math::Matrix::recoverScale(
                Foundation::Math::Matrix::linearPart(page->modelMatrix));
            pageScale = Foundation::Math::double2{axes[0], axes[1]};
        }
    }
    const double scale = Detail::placedImageScale(options, document.size, pageScale);
    if (options.measuredSizes) {
        options.measuredSizes->clear();
        if (!Detail::usesTilePath(options)) {
            const std::vector<Detail::MeasuredSurface> measured =
                measureLayerSurfaces(paths, scale, dispatcher, options.unmadeSurfaces.get());
            const Detail::SurfaceReadBackOptions readBack = Detail::placedImageReadBack(options, document.size);
            const Detail::ImageReadBackRequest request = Detail::placedImageRequest(options);
            const std::shared_ptr<Context> renderContext = context.tryLock();
            // Without a context a draw answers blank images.
            const std::int64_t limit =
                renderContext ? Plan::Detail::texture2DLimit(renderContext->device) : std::int64_t{0};
            std::vector<Foundation::Math::int2> sizes;
            sizes.reserve(measured.size());
            for (const Detail::MeasuredSurface& surface : measured) {
                sizes.push_back(Detail::readBackImageSize(readBack, request, surface, limit));
            }
            *options.measuredSizes = std::move(sizes);
        }
        completeMeasured<Backend>(completion, dispatcher);
        pendingRestores.push_back({&pageTree, std::move(undoList)});
        return;
    }
    const Surfaces surfaces =
        Detail::usesTilePath(options)
            ? drawPageTileSurfaces(paths, Detail::placedImageTileLevel(options, resolutionScale, scale),
                                   !options.tileLevel.has_value(), dispatcher)
            : drawLayerSurfaces(paths, scale, dispatcher, options.unmadeSurfaces.get());

    const Detail::ImageReadBackRequest request = Detail::placedImageRequest(options);
    const std::shared_ptr<Context> renderContext = context.tryLock();
    if (!renderContext) {
        completeBlank<Backend>(paths.size(), request, completion, dispatcher);
    } else {
        // Crops keep only the layers' own pixels on the GPU and become whole
        // images of the document one at a time at the completion: a query of
        // many layers of a large document then holds its answer and no more.
        Detail::ImagePlacements crops;
        std::vector<Texture> textures =
            Detail::imageForSurfaces(*renderContext, surfaces, Detail::placedImageReadBack(options, document.size),
                                     dispatcher, &crops);
        std::vector<Foundation::Math::int2> origins;
        origins.reserve(surfaces.size());
        for (const auto& surface : surfaces) {
            origins.push_back(surface.origin);
        }
        auto placements = std::make_shared<std::vector<Foundation::Math::int2>>(
            Detail::placementsOf(origins, options.cropToDocument));
        Detail::imageCompletion(
            *renderContext, std::move(textures), request,
            [completion, placements](const Foundation::Colorimetry::Profile& profile,
                                     std::vector<Container::StorageVariant>&& images) {
                if (completion) {
                    completion(profile, std::move(images), std::move(*placements));
                }
            },
            dispatcher, std::move(crops));
    }
    pendingRestores.push_back({&pageTree, std::move(undoList)});
}

using DefaultController = DocumentController<Foundation::GPU::DefaultBackend>;
template void DefaultController::placedImageForPageLayersAt(const IndexPathList&, const ImageForPageLayersOptions&,
                                                            const PlacedImagesCompletion&,
                                                            Renderer::Dispatcher<Foundation::GPU::DefaultBackend>&);

} // namespace TarvoCore::Graphics::Document
