// The colour, gradient and preview-image queries of layers: the layers are
// configured for the query, drawn into surfaces of their own (material
// layers as previews of the material tree, page layers one by one), read
// back, and restored once the query's GPU work has completed.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/graphics/document/plan/ImageQuery.hpp"
#include "TarvoCore/graphics/document/plan/SurfaceReadBack.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <cmath>
#include <memory>
#include <utility>

namespace TarvoCore::Graphics::Document {

namespace {

namespace Container = Foundation::Image::Container;
namespace Channel = Foundation::Image::Channel;

// trunc(max(1, value)) within the range of an image's size.
[[nodiscard]] std::int32_t imageExtent(double value) noexcept {
    // The negated comparison also catches NaN, for which every comparison is false: 0.4, -3 and
    // NaN all give 1, and 64.9 goes on to give 64.
    if (!(value >= 1.0)) {
        return 1;
    }
    // The upper bound is tested before the cast, because converting a double outside the range of
    // the integer type is undefined.
    return value >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(value);
}

// The read-back request of a material image of the size.
[[nodiscard]] Detail::ImageReadBackRequest imageRequest(Foundation::Math::double2 size,
                                                        const Foundation::Colorimetry::Profile& profile,
                                                        Enum::ColorType type, Enum::ColorDither dither) {
    // The size serves as the size of the blank images readImages gives without a context: {64.9,
    // 0.5} becomes 64 x 1 x 1.
    return {profile, type, dither, {imageExtent(size[0]), imageExtent(size[1]), 1}};
}

// Answers, once the command buffer has completed and from a worker, what a
// query gives when nothing could be drawn (the render context is gone).
template <typename Backend, typename Answer>
void completeLater(Renderer::Dispatcher<Backend>& dispatcher, Answer answer) {
    // The answer hangs on the command buffer's completion, so without a command buffer nothing is
    // scheduled and the answer is not called.
    if (!dispatcher.commandBuffer) {
        return;
    }
    // The handler owns the answer, since the query that made it has returned by the time the
    // buffer completes. The answer must therefore capture by value.
    dispatcher.commandBuffer.addCompletedHandler([answer = std::move(answer)] {
        static_cast<void>(Foundation::Concurrency::Async(answer));
    });
}

} // namespace

// Paths without a node are left out, so the result can be shorter than paths and its indices need
// not match: of three paths with the middle one missing, two nodes remain. drawLayerSurfaces
// differs in this and keeps an entry for each path.
template <typename Backend>
auto DocumentController<Backend>::drawnMaterialNodes(const IndexPathList& paths) -> std::vector<const Node*> {
    std::vector<const Node*> nodes;
    nodes.reserve(paths.size());
    for (const IndexPath& path : paths) {
        if (const Node* node = materialTree.nodeAt(path); node != nullptr) {
            nodes.push_back(node);
        }
    }
    return nodes;
}

// Shapes the material layers at the preview size and then draws them into the dispatcher. Without
// a context or solvers it does neither, and the calling query still goes on to its read-back.
template <typename Backend>
void DocumentController<Backend>::shapeMaterialPreviews(const IndexPathList& paths, Foundation::Math::double2 size,
                                                        const Renderer::MaterialPreviewLayout& layout,
                                                        Renderer::Dispatcher<Backend>& dispatcher) {
    if (!context.tryLock() || !solverController.tryLock()) {
        return;
    }
    // The preview size is passed as a scaling: 64 x 64 gives factors of 64, 64 and 1. The drawing
    // below relies on the shapes made here.
    materialTree.reshapeDrawableSubtrees(paths, Foundation::Math::Matrix::scaling<double>({size[0], size[1], 1.0}));
    materialTree.draw(paths, true, dispatcher, previewImageLookup(dispatcher), layout);
}

// Records the read-back of one colour per surface and passes the colours to the completion later.
// It returns before the colours are known.
template <typename Backend>
void DocumentController<Backend>::readColors(const Surfaces& surfaces, const Foundation::Colorimetry::Profile& profile,
                                             const LayerColorsCompletion& completion,
                                             Renderer::Dispatcher<Backend>& dispatcher) {
    const std::shared_ptr<Context> renderContext = context.tryLock();
    if (!renderContext) {
        Data::Color clear;
        clear.components = {0.0, 0.0, 0.0, 0.0};
        // Captures the number of surfaces instead of the surfaces, so the waiting answer does not
        // keep their textures alive. The completion is copied, because the reference is good only
        // during this call.
        completeLater(dispatcher, [count = surfaces.size(), clear, completion] {
            if (completion) {
                // The completion may be empty, so it is tested before the call. It gets one fully
                // transparent colour per surface, as many as there were surfaces to read.
                completion(std::vector<Data::Color>(count, clear));
            }
        });
        return;
    }
    Detail::colorCompletion(*renderContext, Detail::colorForNodes(*renderContext, surfaces, dispatcher), profile,
                            completion, dispatcher);
}

// The image counterpart of readColors: it fits the surfaces to the output size and hands the
// images over later, together with the profile they were asked for in.
template <typename Backend>
void DocumentController<Backend>::readImages(const Surfaces& surfaces, Foundation::Math::double2 size,
                                             const Detail::ImageReadBackRequest& request,
                                             const LayerImagesCompletion& completion,
                                             Renderer::Dispatcher<Backend>& dispatcher) {
    const std::shared_ptr<Context> renderContext = context.tryLock();
    if (!renderContext) {
        // The request is copied for its profile and blank size, which are used only after this
        // call has returned.
        completeLater(dispatcher, [count = surfaces.size(), request, completion] {
            std::vector<Container::StorageVariant> images;
            images.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                const auto& blank = request.blankSize;
                // The blank images are normalised float RGBA whatever colour type the request
                // names, so a receiver has to go by the storage it is given.
                images.push_back(Container::MakeStorage(Channel::Type::Float, Channel::Format::RGBA,
                                                        Channel::Encoding::Normalised, {blank[0], blank[1], blank[2]}));
            }
            if (completion) {
                completion(request.profile, std::move(images));
            }
        });
        return;
    }
    Detail::SurfaceReadBackOptions readBack;
    readBack.outputSize = size;
    readBack.fit = Enum::ImageFit::Fill;
    // The textures are moved into the completion step, which needs them until the read-back is
    // done; nothing here may use them afterwards.
    std::vector<Texture> textures = Detail::imageForSurfaces(*renderContext, surfaces, readBack, dispatcher);
    Detail::imageCompletion(*renderContext, std::move(textures), request, completion, dispatcher);
}

// Follows the order shared by the queries here: configure the nodes, shape and draw them, record
// the read-back, and queue the undo. The nodes stay in their temporary state when this returns,
// until restoreLayerQueries puts them back.
template <typename Backend>
void DocumentController<Backend>::colorForMaterialLayersAt(const IndexPathList& paths,
                                                           const ColorForLayersOptions& options,
                                                           const LayerColorsCompletion& completion,
                                                           Renderer::Dispatcher<Backend>& dispatcher) {
    Nodes::NodeUndoList<Backend> undoList = configureNodesAt(materialTree, paths, options);
    // Material layers are read from 64 x 64 previews.
    shapeMaterialPreviews(paths, {64.0, 64.0}, {0.0, options.shapeSize}, dispatcher);
    readColors(Detail::surfacesOfNodes<Backend>(drawnMaterialNodes(paths)), options.colorProfile, completion,
               dispatcher);
    // Queues a pointer to the tree along with the undo list. restoreLayerQueries compares that
    // pointer with the page tree's address, so it has to be the member itself and not a copy.
    pendingRestores.push_back({&materialTree, std::move(undoList)});
}

// Unlike material layers, page layers are drawn one at a time into their own surfaces, at scale 1,
// and not as previews of a fixed size.
template <typename Backend>
void DocumentController<Backend>::colorForPageLayersAt(const IndexPathList& paths, const ColorForLayersOptions& options,
                                                       const LayerColorsCompletion& completion,
                                                       Renderer::Dispatcher<Backend>& dispatcher) {
    Nodes::NodeUndoList<Backend> undoList = configureNodesAt(pageTree, paths, options);
    // Has to follow the configuring, because a non-empty undo list is one of the two reasons to
    // reshape. With an empty list and all layers on shown pages, the present shapes are used.
    reshapePageLayersForDrawing(paths, undoList);
    readColors(drawLayerSurfaces(paths, 1.0, dispatcher), options.colorProfile, completion, dispatcher);
    pendingRestores.push_back({&pageTree, std::move(undoList)});
}

// One size drives the whole query: the previews are shaped to it, the read-back is fitted to it,
// and the blank images take its truncated value. The layout has neither padding nor a shape size.
template <typename Backend>
void DocumentController<Backend>::gradientForMaterialLayersAt(const IndexPathList& paths,
                                                              const GradientForMaterialLayersOptions& options,
                                                              const LayerImagesCompletion& completion,
                                                              Renderer::Dispatcher<Backend>& dispatcher) {
    Nodes::NodeUndoList<Backend> undoList = configureNodesAt(materialTree, paths, options);
    shapeMaterialPreviews(paths, options.size, {0.0, 0.0}, dispatcher);
    readImages(Detail::surfacesOfNodes<Backend>(drawnMaterialNodes(paths)), options.size,
               imageRequest(options.size, options.colorProfile, options.colorType, options.ditherFilter), completion,
               dispatcher);
    pendingRestores.push_back({&materialTree, std::move(undoList)});
}

// Builds its undo list from up to two separate overrides instead of passing the options to
// configureNodesAt. With both flags set, the visibility entries come before the opacity entries.
template <typename Backend>
void DocumentController<Backend>::imageForMaterialLayersAt(const IndexPathList& paths,
                                                           const ImageForMaterialLayersOptions& options,
                                                           const LayerImagesCompletion& completion,
                                                           Renderer::Dispatcher<Backend>& dispatcher) {
    Nodes::NodeUndoList<Backend> undoList;
    if (options.forceVisible) {
        for (auto& item : configureNodeVisibilityAt(materialTree, paths, true)) {
            undoList.push_back(std::move(item));
        }
    }
    if (options.forceOpaque) {
        for (auto& item : configureNodeOpacityAt(materialTree, paths, 1.0f)) {
            undoList.push_back(std::move(item));
        }
    }
    shapeMaterialPreviews(paths, options.size, {options.padding, options.shapeSize}, dispatcher);
    readImages(Detail::surfacesOfNodes<Backend>(drawnMaterialNodes(paths)), options.size,
               imageRequest(options.size, options.colorProfile, options.colorType, options.ditherFilter), completion,
               dispatcher);
    // Queued even when neither flag was set and the list is empty: restoreLayerQueries then has
    // nothing to undo, but it still raises the tree's change count and cleans up the drawables
    // made for the previews.
    pendingRestores.push_back({&materialTree, std::move(undoList)});
}

using DefaultController = DocumentController<Foundation::GPU::DefaultBackend>;
using DefaultDispatcher = Renderer::Dispatcher<Foundation::GPU::DefaultBackend>;
// A further backend needs its own set of these lines, since the definitions above cannot be
// instantiated from another source file.
template void DefaultController::colorForMaterialLayersAt(const IndexPathList&, const ColorForLayersOptions&,
                                                          const LayerColorsCompletion&, DefaultDispatcher&);
template void DefaultController::colorForPageLayersAt(const IndexPathList&, const ColorForLayersOptions&,
                                                      const LayerColorsCompletion&, DefaultDispatcher&);
template void DefaultController::gradientForMaterialLayersAt(const IndexPathList&,
                                                             const GradientForMaterialLayersOptions&,
                                                             const LayerImagesCompletion&, DefaultDispatcher&);
template void DefaultController::imageForMaterialLayersAt(const IndexPathList&, const ImageForMaterialLayersOptions&,
                                                          const LayerImagesCompletion&, DefaultDispatcher&);
template std::vector<const DefaultController::Node*> DefaultController::drawnMaterialNodes(const IndexPathList&);
template void DefaultController::shapeMaterialPreviews(const IndexPathList&, Foundation::Math::double2,
                                                       const Renderer::MaterialPreviewLayout&, DefaultDispatcher&);
template void DefaultController::readColors(const Surfaces&, const Foundation::Colorimetry::Profile&,
                                            const LayerColorsCompletion&, DefaultDispatcher&);
template void DefaultController::readImages(const Surfaces&, Foundation::Math::double2,
                                            const Detail::ImageReadBackRequest&, const LayerImagesCompletion&,
                                            DefaultDispatcher&);

} // namespace TarvoCore::Graphics::Document
