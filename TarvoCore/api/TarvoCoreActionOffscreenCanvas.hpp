#pragma once
// The client class of a canvas without a view: it renders a document's
// material layers and page layers to colours and images headlessly, on
// its own GPU device, and answers through completions.
//
//   auto canvas = TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(document);
//   canvas->imageForPageLayersAt({IndexPath{0, 0}}, [](TarvoCoreArray<const TarvoCoreImageObject> images) { ... });
//   canvas->setFlattenLayers(true);
//   canvas->flattenLayersWithCompletion([](bool on) { ... });        // true: calls run in order
//   canvas->setLogEvents(true);                                      // one line per call
//
// Every method converts its arguments, posts its work to the canvas's
// serial task queue and returns at once; nothing waits for the canvas.
// Getter completions run on a worker of the global queue, query
// completions where the canvas answers them, never within the call.
// Copies (copy()) drive the same canvas; the canvas lives while a copy or
// a posted call holds it.
//
// Surface colour types 1 to 12 are kept, any other becomes 0
// (Unspecified); `init` uses 6 (UInt16). Colour types, dithers and image
// fits of the queries pass on narrowed to 32 bits, unchecked; a null colour
// space is the empty profile.
//
// Failure contract: nothing is reported to the caller; a getter whose core
// call fails never calls its completion. A null document throws
// std::invalid_argument before anything is posted; an object without a
// core object throws "Implementation pointer was null."; making a canvas
// without a GPU device throws std::runtime_error. The logging flag is read
// and written without a lock.

#include "TarvoCore/action/OffscreenCanvas.hpp"
#include "TarvoCore/api/TarvoCoreActionFrameStatistics.hpp"
#include "TarvoCore/api/TarvoCoreActionObject.hpp"
#include "TarvoCore/api/TarvoCoreColor.hpp"
#include "TarvoCore/api/TarvoCoreColorSpace.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreImage.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"

#include <functional>
#include <memory>
#include <vector>

class TarvoCoreActionOffscreenCanvas final
    : public TarvoCoreActionObject<TarvoCoreActionOffscreenCanvas, TarvoCore::Action::OffscreenCanvas> {
public:
    using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
    using ColorsCompletion = std::function<void(TarvoCoreArray<const TarvoCoreColorObject>)>;
    using ImagesCompletion = std::function<void(TarvoCoreArray<const TarvoCoreImageObject>)>;
    using BoolCompletion = std::function<void(bool)>;
    using StringCompletion = std::function<void(TarvoCoreString)>;
    using FrameStatisticsCompletion = std::function<void(TarvoCoreActionFrameStatistics)>;
    using SizesCompletion = std::function<void(std::vector<TarvoCoreSize>)>;

    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionOffscreenCanvas"; }

    // A canvas on the default device with surface colour type 6, no document.
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionOffscreenCanvas> init();
    // The URL reaches the canvas before the document.
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionOffscreenCanvas>
    initWithDocument(const std::shared_ptr<TarvoCoreDataDocument>& document);
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionOffscreenCanvas>
    initWithDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, const TarvoCoreURL& documentURL);
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionOffscreenCanvas>
    initWithDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, const TarvoCoreURL& documentURL,
                     NSUInteger surfaceColorType);
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionOffscreenCanvas>
    offscreenCanvasWithDocument(const std::shared_ptr<TarvoCoreDataDocument>& document);
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionOffscreenCanvas>
    offscreenCanvasWithDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, const TarvoCoreURL& documentURL);
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionOffscreenCanvas>
    offscreenCanvasWithDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, const TarvoCoreURL& documentURL,
                                NSUInteger surfaceColorType);

    // A new facade on the same canvas.
    [[nodiscard]] std::shared_ptr<TarvoCoreActionOffscreenCanvas> copy() const;

    void setDocument(const std::shared_ptr<TarvoCoreDataDocument>& document);
    void setDocumentURL(const TarvoCoreURL& url);
    void deleteDocument();

    [[nodiscard]] bool logEvents() const;
    void setLogEvents(bool logEvents);

    void informationWithCompletion(StringCompletion completion);
    void frameStatisticsWithCompletion(FrameStatisticsCompletion completion);
    void flattenLayersWithCompletion(BoolCompletion completion);
    void setFlattenLayers(bool flattenLayers);
    void forceCanvasCaptureWithCompletion(BoolCompletion completion);
    void setForceCanvasCapture(bool forceCanvasCapture);
    void forceDistanceTransformWithCompletion(BoolCompletion completion);
    void setForceDistanceTransform(bool forceDistanceTransform);
    void cacheInstancesWithCompletion(BoolCompletion completion);
    void setCacheInstances(bool cacheInstances);

    void colorForMaterialLayersAt(const std::vector<IndexPath>& indexPaths, ColorsCompletion completion);
    void colorForMaterialLayersAt(const std::vector<IndexPath>& indexPaths, bool forceOpaque,
                                  const TarvoCoreColorSpace& colorProfile, ColorsCompletion completion);
    void gradientForMaterialLayersAt(const std::vector<IndexPath>& indexPaths, const TarvoCoreSize& size,
                                     ImagesCompletion completion);
    void gradientForMaterialLayersAt(const std::vector<IndexPath>& indexPaths, const TarvoCoreSize& size,
                                     bool forceOpaque, const TarvoCoreColorSpace& colorProfile, NSUInteger colorType,
                                     NSUInteger ditherFilter, ImagesCompletion completion);
    void imageForMaterialLayersAt(const std::vector<IndexPath>& indexPaths, const TarvoCoreSize& size,
                                  ImagesCompletion completion);
    void imageForMaterialLayersAt(const std::vector<IndexPath>& indexPaths, const TarvoCoreSize& size,
                                  bool forceVisible, bool forceOpaque, const TarvoCoreColorSpace& colorProfile,
                                  NSUInteger colorType, NSUInteger ditherFilter, ImagesCompletion completion);
    void colorForPageLayersAt(const std::vector<IndexPath>& indexPaths, ColorsCompletion completion);
    void colorForPageLayersAt(const std::vector<IndexPath>& indexPaths, bool forceOpaque,
                              const TarvoCoreColorSpace& colorProfile, ColorsCompletion completion);
    // No size, image fit 0.
    void imageForPageLayersAt(const std::vector<IndexPath>& indexPaths, ImagesCompletion completion);
    void imageForPageLayersAt(const std::vector<IndexPath>& indexPaths, bool cropToDocument, bool forceVisible,
                              bool forceOpaque, const TarvoCoreColorSpace& colorProfile, NSUInteger colorType,
                              NSUInteger ditherFilter, ImagesCompletion completion);
    void imageForPageLayersAt(const std::vector<IndexPath>& indexPaths, const TarvoCoreSize& size, NSUInteger imageFit,
                              bool cropToDocument, bool forceVisible, bool forceOpaque,
                              const TarvoCoreColorSpace& colorProfile, NSUInteger colorType, NSUInteger ditherFilter,
                              ImagesCompletion completion);
    // The pixel sizes of the images imageForPageLayersAt gives for the same
    // paths and options, effects included, measured without drawing the
    // layers: one per path, or none when the canvas could not measure them.
    void sizeForPageLayersAt(const std::vector<IndexPath>& indexPaths, bool cropToDocument, bool forceVisible,
                             SizesCompletion completion);
    void sizeForPageLayersAt(const std::vector<IndexPath>& indexPaths, const TarvoCoreSize& size, NSUInteger imageFit,
                             bool cropToDocument, bool forceVisible, SizesCompletion completion);
};

// The surface colour type an offscreen canvas is made with: 1 to 12 kept,
// anything else Unspecified.
[[nodiscard]] TarvoCore::Foundation::Image::Channel::Type TarvoCoreToSurfaceColorType(NSUInteger type) noexcept;
