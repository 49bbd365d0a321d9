#pragma once
// The client class of a live canvas: it makes the canvas for a document,
// forwards every call to the canvas's own task queue and hands the canvas's
// notifications to a delegate.
//
//   auto delegate = std::make_shared<TarvoCoreActionCanvasDelegate>();
//   delegate->selectionDidChangeWithKeys = [](TarvoCoreArray<TarvoCoreDataKey> keys, NSUInteger reason) { ... };
//   auto canvas = TarvoCoreActionCanvas::canvasWithDocument(document, url, {1024, 1024}, 1.0, delegate);
//   canvas->setInteractionMode(6);                             // the move tool
//   canvas->showPagesAt({IndexPath{0}});
//   canvas->selectKeys({square->key()});
//   canvas->transformBoundingBoxForSelectionWithCompletion([](TarvoCoreRect box) { ... });   // (16, 16, 32, 32)
//
// Every method converts its arguments on the caller's thread, writes its
// interface log line while logging is on, queues one canvas-controller call
// and returns at once; only `setDelegate` waits, once for each callback it
// connects. Three forms of method: queued commands; queued queries, whose
// completions run on a worker of the global user-initiated queue; events
// with response, whose completions run on the canvas task queue inside the
// frame that answers them. Completions never run on the caller's thread.
// Copies (copy()) drive the same canvas; each client object has its own
// delegate and connections. The canvas ends with its last owner and its
// last queued task.
//
// Failure contract: an object without a facade throws "Implementation
// pointer was null." from every method; a null document or a missing
// required completion throws std::invalid_argument before anything is
// logged or queued; queued work fails silently (a query whose controller
// member throws never calls its completion; the canvas stays usable). An
// exception of a connect request leaves `setDelegate` with the bridges made
// before it kept. Client objects are not thread-safe: one thread at a time.

#include "TarvoCore/action/Canvas.hpp"
#include "TarvoCore/api/TarvoCoreActionExportArea.hpp"
#include "TarvoCore/api/TarvoCoreActionInclude.hpp"
#include "TarvoCore/api/TarvoCoreActionObject.hpp"
#include "TarvoCore/api/TarvoCoreAtomic.hpp"
#include "TarvoCore/api/TarvoCoreColorSpace.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreTypes.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"

#include <boost/signals2/connection.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A canvas texture handed to `updatedCanvas`: the software backend's texture
// handle, or nil.
using TarvoCoreTexture = std::optional<std::uint64_t>;

// The nine callbacks of a canvas delegate, in bridge order; an empty
// function is a callback the delegate does not offer. The three required
// ones (includes, selection, canvas update) are connected even when empty,
// and then called never. Which callbacks a delegate offers is read once, by
// `setDelegate`. Callbacks 1 to 8 run on the canvas task queue inside the
// frame that sends them; `updatedCanvas` where the GPU reports a finished
// frame. None of them may call `setDelegate` on a canvas and wait for it:
// from the canvas task queue the connections are made on the spot.
struct TarvoCoreActionCanvasDelegate {
    std::function<void(TarvoCoreArray<TarvoCoreDataKey>)> badMaterialLayersWithKeys{};
    std::function<void(TarvoCoreArray<TarvoCoreDataKey>)> badPageLayersWithKeys{};
    std::function<void(TarvoCoreString)> syncProblemFound{};
    std::function<void(TarvoCoreArray<TarvoCoreDataKey>)> includesChangedForLayerKeys{};      // required
    std::function<void(std::shared_ptr<TarvoCoreActionExpressionOverrides>)> expressionOverridesChanged{};
    std::function<void(TarvoCoreArray<TarvoCoreDataKey>, NSUInteger)> selectionDidChangeWithKeys{};   // required
    std::function<void(TarvoCoreArray<TarvoCoreActionExportArea>)> exportAreasDidChange{};
    std::function<void(TarvoCoreArray<TarvoCoreDataKey>)> gradientSelectionDidChangeWithKeys{};
    std::function<void(TarvoCoreTexture)> updatedCanvas{};                                    // required
};

class TarvoCoreActionCanvas final : public TarvoCoreActionObject<TarvoCoreActionCanvas, TarvoCore::Action::Canvas> {
public:
    using IndexPath = TarvoCore::Foundation::Locator::IndexPath;
    using Delegate = std::shared_ptr<TarvoCoreActionCanvasDelegate>;
    using ColorSpaceCompletion = std::function<void(TarvoCoreColorSpace)>;
    using RectCompletion = std::function<void(TarvoCoreRect)>;
    using SizeCompletion = std::function<void(TarvoCoreSize)>;
    using DoubleCompletion = std::function<void(double)>;
    using IncludeInfoCompletion = std::function<void(std::shared_ptr<TarvoCoreActionIncludeInfo>)>;
    using IncludeIssuesCompletion = std::function<void(TarvoCoreArray<TarvoCoreActionIncludeIssue>)>;

    [[nodiscard]] std::string_view className() const noexcept override { return "TarvoCoreActionCanvas"; }

    // ---- Creation and copying ---------------------------------------------------

    // A new canvas on the default device with its render loop running; no
    // document, view size, HUD scale or delegate is set.
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionCanvas> init();
    // A new canvas, then setViewSize, setHudScale and setDelegate.
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionCanvas>
    initWithViewSize(const TarvoCoreSize& viewSize, double hudScale, const Delegate& delegate);
    // A new canvas, then setDelegate, setDocumentURL, setDocument,
    // setViewSize and setHudScale.
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionCanvas>
    initWithDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, const TarvoCoreURL& documentURL,
                     const TarvoCoreSize& viewSize, double hudScale, const Delegate& delegate);
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionCanvas>
    canvasWithViewSize(const TarvoCoreSize& viewSize, double hudScale, const Delegate& delegate);
    [[nodiscard]] static std::shared_ptr<TarvoCoreActionCanvas>
    canvasWithDocument(const std::shared_ptr<TarvoCoreDataDocument>& document, const TarvoCoreURL& documentURL,
                       const TarvoCoreSize& viewSize, double hudScale, const Delegate& delegate);

    // A new client object over a new facade on the same canvas, without a
    // delegate.
    [[nodiscard]] std::shared_ptr<TarvoCoreActionCanvas> copy() const;

    // ---- Colour spaces --------------------------------------------------------

    // The built-in ExtendedACEScg_D65 colour space; needs no canvas, not logged.
    [[nodiscard]] static TarvoCoreColorSpace canvasColorSpace();
    // Queued query "colorProfile".
    void colorSpaceWithCompletion(ColorSpaceCompletion completion);

    // ---- Delegate -------------------------------------------------------------

    // The delegate, or null once it is gone or cleared.
    [[nodiscard]] Delegate delegate() const;
    // Disconnects every bridge of this object, then, for a delegate,
    // connects its callbacks in bridge order, waiting for each.
    void setDelegate(const Delegate& delegate);

    // ---- Logging --------------------------------------------------------------

    [[nodiscard]] bool logEvents() const;
    void setLogEvents(bool logEvents);

    // ---- Document -------------------------------------------------------------

    // Queues a deep copy of the document.
    void setDocument(const std::shared_ptr<TarvoCoreDataDocument>& document);
    void setDocumentURL(const TarvoCoreURL& url);
    void showPagesAt(const std::vector<IndexPath>& indexPaths);

    // ---- Includes ---------------------------------------------------------------

    // Events with response. A nil key is the key 0, which names no layer: its
    // info is status unset with a document size of 1 x 1.
    void includeInfoForLayerKey(const std::shared_ptr<TarvoCoreDataKey>& key, IncludeInfoCompletion completion);
    // The info the include layer would have with the URL; the document is
    // left as it is.
    void checkIncludeURL(const TarvoCoreURL& url, const std::shared_ptr<TarvoCoreDataKey>& key,
                         IncludeInfoCompletion completion);
    // The includes that have a problem, in document order.
    void includeIssuesWithCompletion(IncludeIssuesCompletion completion);
    // Queued command: every included resource is read again.
    void reloadIncludedResources();

    // ---- Interaction mode, selection and transforms -------------------------------

    // The low 32 bits name the mode; a value outside the 22 modes keeps the
    // current one.
    void setInteractionMode(NSUInteger interactionMode);
    // Selects the shown layers with these keys.
    void selectKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys);
    // Event with response: the axis-aligned box of the selection frame in
    // document units (the unit square without a selection; zero in a mode
    // without transforms).
    void transformBoundingBoxForSelectionWithCompletion(RectCompletion completion);

    // ---- View geometry --------------------------------------------------------

    // Each side is kept to 1 .. the device's texture limit by the canvas.
    void setViewSize(const TarvoCoreSize& viewSize);
    void viewSizeWithCompletion(SizeCompletion completion);
    void setHudScale(double hudScale);
    void hudScaleWithCompletion(DoubleCompletion completion);

private:
    static constexpr std::size_t bridgeCount = 9;
    std::weak_ptr<TarvoCoreActionCanvasDelegate> cachedDelegate_{};
    std::array<TarvoCoreAtomic<boost::signals2::connection>, bridgeCount> connections_{};
};

// The export areas as client objects: origin (x0, y0), size (x1 - x0,
// y1 - y0) with the differences taken in 32-bit integers.
[[nodiscard]] TarvoCoreArray<TarvoCoreActionExportArea>
TarvoCoreToExportAreas(const std::vector<TarvoCore::Graphics::Message::MeasuredExportArea>& areas);

// The box of a bounding-box answer in the plane: origin at the minimum,
// size the extent.
[[nodiscard]] TarvoCoreRect
TarvoCoreToCGRect(const TarvoCore::Graphics::Interaction::Base::TransformBoundingBoxResponse& box) noexcept;
