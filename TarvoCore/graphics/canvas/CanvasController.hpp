#pragma once
// The engine of one canvas: it shares the render context and owns the
// canvas's controllers, queues every request as a canvas event, and draws
// frames from that queue.
//
//   Canvas::CanvasController<Backend> controller(device, context);   // one full draw request queued, wired
//   controller.setHeadless(true);
//   controller.setDocument(std::move(document));                     // queued, applied by the next frame
//   controller.placedImageForPageLayersAt(paths, options, completion);
//   controller.flush();                                              // a frame now, when events are queued
//
// Every member runs on the canvas's serial task queue (the host posts each
// call there), so nothing here locks; the GPU-time and frame-cost records
// are also written by command-buffer completions and are atomic.
//
// A frame (`drawFrame`) folds the queued draw requests, takes the queue,
// merges and categorises the events, applies the updates in order, settles
// the document, publishes the selection (`selectionChanged`) and, while the
// export inspector (1) is active, the measured export areas of the
// selection (`exportAreasChanged`), answers the layer queries on command
// buffers of their own (waiting for each), and then, unless the canvas is
// headless, held or paced out, runs the document and canvas passes. A
// headless frame drops its draw request after the queries.
//
// Failure contract: an update that throws is skipped with a warning
// ("Skipped a canvas event, because it threw: " and the error's text) and
// the frame goes on; a query that throws is answered with empty lists and
// the frame goes on; a document pass that throws commits nothing, is
// logged ("Dropped a document pass, because it threw: " and the text) and
// the frame goes on. When anything else throws out of a frame, every
// callback the frame took and did not answer is answered with empty or
// default values before the exception leaves `drawFrame`. Construction
// throws std::bad_weak_ptr only when the wiring finds a controller gone.

#include "TarvoCore/graphics/canvas/CanvasSettings.hpp"
#include "TarvoCore/graphics/canvas/FramePacing.hpp"
#include "TarvoCore/graphics/canvas/FrameStatistics.hpp"
#include "TarvoCore/graphics/canvas/events/Event.hpp"
#include "TarvoCore/graphics/canvas/settings/SettingsController.hpp"
#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/interaction/InteractionController.hpp"
#include "TarvoCore/graphics/interaction/SnappingController.hpp"
#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"
#include "TarvoCore/data/MessageController.hpp"
#include "TarvoCore/data/SolverController.hpp"

#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TarvoCore::Graphics::Canvas {

template <typename Backend>
class CanvasController {
public:
    using Context = Renderer::Context<Backend>;
    using DocumentController = Document::DocumentController<Backend>;
    using ViewController = View::ViewController<Backend, DocumentController>;
    using InteractionController = Interaction::InteractionController<Backend, DocumentController>;
    using SnappingController = Snapping::SnappingController<Backend, DocumentController>;
    using GPUTime = Canvas::GPUTime;
    using FrameCost = Canvas::FrameCost;
    using CaptureScope = typename Backend::CaptureScope;
    using IndexPathList = Foundation::Locator::IndexPathList;
    using Key = Foundation::Hash::Key;

    // Builds the controllers in order (message bus, settings, solver,
    // document, view, interaction, snapping), the command queue
    // "TarvoCore::Graphics::CanvasController" with 16 buffers in flight, the
    // zeroed records and one full draw request, then wires them
    // (`connectDependencies`).
    CanvasController(const typename Backend::Device& device, std::shared_ptr<Context> context);
    CanvasController(const CanvasController&) = delete;
    CanvasController& operator=(const CanvasController&) = delete;
    ~CanvasController() = default;

    // ---- The canvas's controllers, in declaration order --------------------

    std::shared_ptr<Context> context;
    std::shared_ptr<Message::MessageController> messages;
    std::shared_ptr<Settings::SettingsController> settings;
    std::shared_ptr<Solver::SolverController> solver;
    std::shared_ptr<DocumentController> document;
    std::shared_ptr<ViewController> view;
    std::shared_ptr<InteractionController> interaction;
    std::shared_ptr<SnappingController> snapping;
    typename Backend::CommandQueue queue;
    CaptureScope assetsCapture{};
    CaptureScope documentCapture{};
    CaptureScope canvasCapture{};
    std::uint32_t commandBufferErrorOptions = 0;
    FrameClock clock{};
    std::shared_ptr<GPUTime> assetsTime = std::make_shared<GPUTime>();
    std::shared_ptr<GPUTime> documentTime = std::make_shared<GPUTime>();
    std::shared_ptr<GPUTime> canvasTime = std::make_shared<GPUTime>();
    bool debugGPU = false;
    bool headless = false;
    bool holdsFrames = false;
    std::vector<Events::Event> events;
    std::shared_ptr<FrameCost> frameCost = std::make_shared<FrameCost>();
    double lastPacedDraw = 0.0;
    // The steady-clock time at which the last document pass committed: the
    // start of that frame's cost.
    double frameCostStart = 0.0;
    IndexPathList exportAreaHolders{};
    bool exportAreasMeasured = false;
    bool hoverHighlightShown = false;

    // Test hooks, empty but in tests: called at the start of every frame,
    // before each update is applied (a hook that throws counts as the
    // update throwing), and after the document pass drew each page (one
    // that throws counts as the pass throwing).
    struct Hooks {
        std::function<void()> frameStarted{};
        std::function<void(const Events::UpdateEvent&)> applyingUpdate{};
        std::function<void()> documentPassDrewPage{};
    };
    Hooks hooks{};

    // ---- Wiring, switches and small operations -----------------------------

    void connectDependencies();
    void setHeadless(bool value);
    void memoryPressure();
    [[nodiscard]] Foundation::Colorimetry::Profile colorProfile() const;
    [[nodiscard]] Foundation::GPU::Common::PixelFormat colorPixelFormat() const;
    [[nodiscard]] std::string information() const;
    [[nodiscard]] FrameStatistics frameStatistics() const noexcept;
    [[nodiscard]] std::uint64_t frameNumber() const noexcept { return clock.frameNumber(); }
    void logLayerTree() { events.emplace_back(Events::LogLayerTreeEvent{}); }
    void logNodeTree() { events.emplace_back(Events::LogNodeTreeEvent{}); }
    void logSelectionState() { events.emplace_back(Events::LogSelectionStateEvent{}); }
    [[nodiscard]] bool debugGPUEnabled() const noexcept { return debugGPU; }
    void setDebugGPU(bool value);
    [[nodiscard]] bool forceRedraw() const noexcept { return document->forceRedraw; }
    void setForceRedraw(bool value);
    // The plan switches: a change empties the surface store and reshapes
    // the shown pages' drawables.
    [[nodiscard]] bool flattenLayers() const noexcept { return document->renderOptions.flattenLayers; }
    void setFlattenLayers(bool value);
    [[nodiscard]] bool forceCanvasCapture() const noexcept { return document->renderOptions.forceCanvasCapture; }
    void setForceCanvasCapture(bool value);
    [[nodiscard]] bool forceDistanceTransform() const noexcept {
        return document->renderOptions.forceDistanceTransform;
    }
    void setForceDistanceTransform(bool value);
    // Whether included documents are drawn once into cached instances: the
    // negation of the instance pool's draw-in-place flag. A change empties
    // the surface store, drops the tiles and reloads the included resources.
    [[nodiscard]] bool cacheInstances() const noexcept;
    void setCacheInstances(bool value);
    [[nodiscard]] bool holdsFramesEnabled() const noexcept { return holdsFrames; }
    void setHoldsFrames(bool value);

    // ---- View, overlay and snapping settings -------------------------------

    // Written at once; the drawn ones ask for a full draw (also when the
    // value is unchanged), the snapping ones for nothing. Special setters:
    // `setViewSize` clamps each side to 1 .. the device's texture limit,
    // reshapes the view and, when a size above 1 x 1 changes, queues a pan
    // by half the change so the content stays centred; `setHudScale` emits
    // hudScaleChanged (the view stores it) and queues the old scale's
    // change for the mode; `setResolutionScale` rounds to a power of two
    // from 1/64 to 4 (NaN gives 1/64) and drops the tiles when it changed;
    // `setOutsideColor` also becomes the canvas pass's clear colour;
    // `setPixelSnappingSize` keeps only sides of at least 1/32; the
    // snapping radius and velocity limit are floored at 3 and 0 and update
    // the snapping metrics. `setViewSize` throws std::bad_weak_ptr without
    // a render context.
#define TARVO_DECLARE(type, param, name, setter, ...) \
    [[nodiscard]] type name() const;                  \
    void setter(param value);
    TARVO_CANVAS_DRAWN_SETTINGS(TARVO_DECLARE)
    TARVO_CANVAS_SNAPPING_SWITCHES(TARVO_DECLARE)
    TARVO_CANVAS_SPECIAL_SETTINGS(TARVO_DECLARE)
#undef TARVO_DECLARE
    // `setColorProofing` stores the value and computes, once, the matrix
    // the canvas resolve applies; then a full draw. Values above 16 are
    // stored and give the identity. It throws std::bad_weak_ptr, after
    // storing the value and keeping the previous matrix, when the view's
    // render context is gone.

    // ---- Creation defaults and transform angle steps ------------------------

    // Read and written at once through the interaction controller's link to
    // the settings (no event, no draw request; the next mode that reads a
    // value takes the new one). Nothing is tested or clamped; the angle
    // steps are in radians. `setCreateNames` sets the names it is given and
    // keeps the others. Each throws std::bad_weak_ptr when the settings are
    // gone.
    [[nodiscard]] std::vector<Data::Color> defaultMaterialColors() const;
    void setDefaultMaterialColors(const std::vector<Data::Color>& colors);
    void setDefaultColorFormat(const std::string& format);
    [[nodiscard]] std::vector<Data::CDATA> defaultAttributedStrings() const;
    void setDefaultAttributedStrings(const std::vector<Data::CDATA>& strings);
    void setCreateNames(const Settings::SettingsController::Create::NameMap& names);
    void setCreateShapeDefaults(const Settings::CreateShapeDefaults& defaults);
    [[nodiscard]] double transformShearAngleStep() const;
    void setTransformShearAngleStep(double step);
    [[nodiscard]] double transformRotateAngleStep() const;
    void setTransformRotateAngleStep(double step);

    // ---- GPU workload captures ---------------------------------------------

    // Each makes a scope labelled "Draw Assets Capture Scope" (and so on) on
    // the command queue, replacing a pending one; the next pass of its kind
    // is captured while the shared capture manager can start.
    void captureDrawAssetsWorkload();
    void captureDrawDocumentWorkload();
    void captureDrawCanvasWorkload();
    // Starts capturing the scope, when there is one (a refusal is logged by
    // the capture manager and the pass goes on), and begins it.
    void startCapture(CaptureScope& scope);
    // Ends a running capture of the scope and empties it; without a running
    // capture the scope waits for the next pass.
    void endCapture(CaptureScope& scope);

    // ---- Client notifications ----------------------------------------------

    // Each connects the callback at the back of its bus signal; the canvas
    // update connection also asks for a full draw.
    using KeysCallback = std::function<void(const std::vector<Key>&)>;
    boost::signals2::connection connectBadMaterialLayersFound(const KeysCallback& callback);
    boost::signals2::connection connectBadPageLayersFound(const KeysCallback& callback);
    boost::signals2::connection connectSyncProblemFound(const std::function<void(const std::string&)>& callback);
    boost::signals2::connection connectIncludesChanged(const KeysCallback& callback);
    boost::signals2::connection connectExpressionOverridesChanged(
        const std::function<void(const Message::MessageController::ExpressionOverrides&)>& callback);
    boost::signals2::connection connectSelectionChanged(
        const std::function<void(const std::vector<Key>&, Message::SelectionChangeReason)>& callback);
    boost::signals2::connection connectExportAreasChanged(
        const std::function<void(const std::vector<Message::MeasuredExportArea>&)>& callback);
    boost::signals2::connection connectGradientSelectionChanged(const KeysCallback& callback);
    boost::signals2::connection connectCanvasUpdated(
        const std::function<void(Foundation::GPU::Common::DeviceBackend, std::uint64_t)>& callback);

    // ---- Frames ------------------------------------------------------------

    void draw() { drawFrame(false); }
    void drawPaced() { drawFrame(true); }
    // A frame now, unpaced, when events are queued; otherwise nothing.
    void flush();
    void drawFrame(bool paced);
    // The document pass (DocumentPass.cpp): the visible tiles of the placed
    // pages that the tile caches lack, drawn on a command buffer "Draw
    // Document" committed without waiting, and the pages' new tile lists.
    // A pass that throws commits nothing, drops the tiles it took and leaves
    // no page tile list.
    void drawDocumentPass();
    // The canvas pass (CanvasPass.cpp): the view's passes the request asks
    // for and the resolve, on a command buffer "Draw Canvas (N)" with the
    // frame number, timed and committed without waiting. A pass that throws
    // commits nothing.
    void drawCanvasPass(const Events::DrawEvent& request);
    // The export areas of the holders, measured on a command buffer of
    // their own ("Measure Export Areas") that the call waits for; a
    // measurement that delivers nothing leaves only the canvas-clipped
    // areas.
    [[nodiscard]] std::vector<View::ExportArea> measureExportAreas(const IndexPathList& holders);

    // ---- Document edits and the document ------------------------------------

    // The `document` request: the callback gets the document as the next
    // frame has it (the member `document` is the document controller).
    void requestDocument(const Events::Completion<Data::Document>& completion);
    void showPages(const IndexPathList& indexPaths);
    void setConstants(Events::ConstantArray&& constants);
    void setDocument(Data::Document&& newDocument);
    void setDocumentURI(Foundation::Locator::URI&& uri);
    void setDocumentSize(Events::Vector2&& size);
    void deleteDocument();
    void insertImageAt(std::uint64_t index, Data::ImageVariant&& imageVariant);
    void insertMaterialAt(const Foundation::Locator::IndexPath& indexPath, Data::Material&& material);
    void insertPageAt(const Foundation::Locator::IndexPath& indexPath, Data::Page&& page);
    void insertMaterialLayerInto(Key key, std::uint64_t index, Data::MaterialLayer&& layer);
    void insertPageLayerInto(Key key, std::uint64_t index, Data::PageLayer&& layer);
    void modifyImage(Data::ImageVariant&& imageVariant);
    void modifyMaterial(Data::Material&& material);
    void modifyMaterialLayer(Data::MaterialLayer&& layer);
    void modifyPage(Data::Page&& page);
    void modifyPageLayer(Data::PageLayer&& layer);
    void deleteImagesWithKeys(const std::vector<Key>& keys);
    void deleteMaterialsWithKeys(const std::vector<Key>& keys);
    void deleteMaterialLayersWithKeys(const std::vector<Key>& keys);
    void deletePagesWithKeys(const std::vector<Key>& keys);
    void deletePageLayersWithKeys(const std::vector<Key>& keys);

    // ---- Layer queries (answered by the next frame; no draw request) --------

    void colorForMaterialLayersAt(const IndexPathList& indexPaths, const Events::ColorForLayersOptions& options,
                                  const Events::ColorsCompletion& completion);
    void gradientForMaterialLayersAt(const IndexPathList& indexPaths,
                                     const Events::GradientForMaterialLayersOptions& options,
                                     const Events::ImagesCompletion& completion);
    void imageForMaterialLayersAt(const IndexPathList& indexPaths, const Events::ImageForMaterialLayersOptions& options,
                                  const Events::ImagesCompletion& completion);
    void colorForPageLayersAt(const IndexPathList& indexPaths, const Events::ColorForLayersOptions& options,
                              const Events::ColorsCompletion& completion);
    void imageForPageLayersAt(const IndexPathList& indexPaths, const Events::ImageForPageLayersOptions& options,
                              const Events::ImagesCompletion& completion);
    void placedImageForPageLayersAt(const IndexPathList& indexPaths, const Events::ImageForPageLayersOptions& options,
                                    const Events::PlacedImagesCompletion& completion);
    void colorForMaterialLayersWithKeys(const std::vector<Key>& keys, const Events::ColorForLayersOptions& options,
                                        const Events::KeyedColorsCompletion& completion);
    void gradientForMaterialLayersWithKeys(const std::vector<Key>& keys,
                                           const Events::GradientForMaterialLayersOptions& options,
                                           const Events::KeyedImagesCompletion& completion);
    void imageForMaterialLayersWithKeys(const std::vector<Key>& keys,
                                        const Events::ImageForMaterialLayersOptions& options,
                                        const Events::KeyedImagesCompletion& completion);
    void imageForPageLayersWithKeys(const std::vector<Key>& keys, const Events::ImageForPageLayersOptions& options,
                                    const Events::KeyedImagesCompletion& completion);

    // ---- Selection by keys, handles and gradient keys (HUD draws) -------------

    void showSelectionHandles(bool showCornerHandles, bool showEdgeHandles, bool showShearHandles,
                              bool showRotateHandles, double opacity);
    void select(const std::vector<Key>& keys);
    void deselect();
    void setSelectedMaterialLayerKeys(const std::vector<Key>& keys);
    void setSelectedGradientVertexKeys(const std::vector<Key>& keys);

    // ---- Selection queries, point selection, hover and the marquee -------------------
    // (CanvasSelectionRequests.cpp). The queries and the marquee begin ask
    // for no draw; point selections the HUD; hovers the interactive HUD;
    // marquee updates and the end a full draw.

    void selectionInfo(const Events::Completion<Events::SelectionInfoResponse>& completion);
    void selectionContextInfo(const Events::Vector3& location,
                              const Events::Completion<Events::SelectionContextInfoResponse>& completion);
    void select(const Events::Vector3& location, bool modifySelection,
                const Events::Completion<Events::SelectionInfoResponse>& completion);
    void selectTopmost(const Events::Vector3& location, bool modifySelection,
                       const Events::Completion<Events::SelectionInfoResponse>& completion);
    void hoverInfo(const Events::Vector3& location, const Events::Completion<Events::HoverInfoResponse>& completion);
    void hoverHighlight(const Events::Vector3& location,
                        const Events::Completion<Events::HoverHighlightResponse>& completion);
    void clearHoverHighlight();
    void marqueeInteractionBegin(const Events::Vector3& location, bool modifySelection, bool showCornerHandles,
                                 bool showEdgeHandles, bool showShearHandles, bool showRotateHandles, double opacity);
    void marqueeInteractionUpdate(const Events::Vector3& location, bool modifySelection,
                                  const Events::Completion<Events::SelectionInfoResponse>& completion);
    void marqueeInteractionEnd(const Events::Completion<Events::SelectionInfoResponse>& completion);
    // The colour and material under a view point, read back from the drawn
    // tiles by the next frame (no draw request).
    void eyedropper(const Events::Vector3& location, const Events::Completion<Events::EyedropperResponse>& completion);
    // The gradient handles (CanvasGradientRequests.cpp): selecting a vertex
    // draws the HUD, the drag's begin nothing, its steps and end everything.
    void gradientSelect(const Events::Vector3& location, bool modifySelection,
                        const Events::Completion<Events::GradientSelectionResponse>& completion);
    void gradientInteractionBegin(const Events::Vector3& location);
    void gradientInteractionTranslate(const Events::Vector3& location,
                                      const Events::Completion<Events::GradientTranslateResponse>& completion);
    void gradientInteractionEnd(const Events::Completion<Events::ChangeList>& completion);

    // ---- Includes, expression overrides and the interaction mode ----------------

    // The five answers come in the update step of the next frame (no draw
    // request); the reloads ask for a full draw.
    void includeInfo(Key key, const Events::Completion<Events::IncludeInfo>& completion);
    void checkInclude(const Foundation::Locator::URI& uri, Key key,
                      const Events::Completion<Events::IncludeInfo>& completion);
    void includeIssues(const Events::Completion<std::vector<Events::IncludeIssue>>& completion);
    void includedURIs(const Events::Completion<std::vector<Foundation::Locator::URI>>& completion);
    void expressionOverrides(const Events::Completion<Events::ExpressionOverrides>& completion);
    void reloadIncludedResource(const Foundation::Locator::URI& uri);
    void reloadIncludedResources();
    void setInteractionMode(Interaction::InteractionMode interactionMode);
    [[nodiscard]] Interaction::InteractionMode interactionMode() const;

    // ---- Transform requests ---------------------------------------------------------

    // The box of the selection frame, answered by the next frame's update
    // step (no draw request).
    void transformBoundingBoxForSelection(const Events::Completion<Events::TransformBoundingBoxResponse>& completion);

    // The handle drag (CanvasTransformRequests.cpp): each queues its event
    // and a full draw request, except the begin, which queues its event
    // alone. Only the translate step keeps `shouldDuplicateItems`.
    void transformInteractionBegin(const Events::Vector3& location, const Interaction::Base::TransformFlags& flags);
    void transformInteractionScale(const Events::Vector3& location, const Interaction::Base::TransformFlags& flags,
                                   const Events::Completion<Events::TransformScaleResponse>& completion);
    void transformInteractionShear(const Events::Vector3& location, const Interaction::Base::TransformFlags& flags,
                                   const Events::Completion<Events::TransformShearResponse>& completion);
    void transformInteractionRotate(const Events::Vector3& location, const Interaction::Base::TransformFlags& flags,
                                    const Events::Completion<Events::TransformRotateResponse>& completion);
    void transformInteractionTranslate(const Events::Vector3& location, const Interaction::Base::TransformFlags& flags,
                                       const Events::Completion<Events::TransformTranslateResponse>& completion);
    void transformInteractionEnd(
        const Interaction::Base::TransformFlags& flags,
        const Events::Completion<Events::SelectionInfoResponse, Events::ChangeList>& completion);

    // The one-shot commands and the numeric transform
    // (CanvasTransformCommandRequests.cpp): each queues its event and a full
    // draw request, except the parameters query, which queues its event
    // alone.
    void transformSnap(const Events::Vector2& gridSize, std::uint64_t precision,
                       const Events::Completion<Events::ChangeList>& completion);
    void transformNudge(const Events::Vector3& delta, const Events::Completion<Events::ChangeList>& completion);
    void transformNudgeDuplicate(
        const Events::Vector3& delta,
        const Events::Completion<Events::SelectionInfoResponse, Events::ChangeList>& completion);
    void transformFlip(Interaction::Base::TransformDirection direction, Interaction::Base::TransformOrigin origin,
                       bool applyForEach, const Events::Completion<Events::ChangeList>& completion);
    void transformRotate(Interaction::Base::TransformRotation rotation, Interaction::Base::TransformOrigin origin,
                         bool applyForEach, const Events::Completion<Events::ChangeList>& completion);
    void transformAlign(Interaction::Base::TransformAlignment alignment, Interaction::Base::TransformOrigin origin,
                        const Events::Completion<Events::ChangeList>& completion);
    void transformDistribute(Interaction::Base::TransformDirection direction, Interaction::Base::TransformOrigin origin,
                             const Events::Completion<Events::ChangeList>& completion);
    void transformDistributeGaps(Interaction::Base::TransformDirection direction,
                                 const Events::Completion<Events::ChangeList>& completion);
    void transformSelection(const Events::AffineTransform& parameters, Interaction::Base::TransformOrigin origin,
                            bool applyAbsolute, bool applyForEach,
                            const Events::Completion<Events::ChangeList>& completion);
    void transformSelectionUpdate(const Events::AffineTransform& parameters, Interaction::Base::TransformOrigin origin,
                                  bool applyAbsolute, bool applyForEach);
    void transformSelectionEnd(const Events::Completion<Events::ChangeList>& completion);
    void transformParametersForSelection(Interaction::Base::TransformOrigin origin, bool asAbsolute,
                                         const Events::Completion<Events::TransformParametersResponse>& completion);
    // The box reset of the selected paths: its event and a full draw request.
    void editSelectedPathsResetBoundingBox(const Events::Completion<Events::ChangeList>& completion);
    // The edit tool's commands on the selected vertices
    // (CanvasEditToolRequests.cpp): each queues its event and a full draw
    // request; the action is passed on unchecked.
    void editSelectedVerticesConvert(Enum::GeometryVertexConvertAction action,
                                     const Events::Completion<Events::ChangeList>& completion);
    void editSelectedVerticesSplit(Enum::GeometryVertexSplitAction action,
                                   const Events::Completion<Events::ChangeList>& completion);
    void editSelectedVerticesSubdivide(Enum::GeometryVertexSubdivideAction action,
                                       const Events::Completion<Events::ChangeList>& completion);
    void editSelectedVerticesAlign(Enum::GeometryVertexAlignAction action,
                                   const Events::Completion<Events::ChangeList>& completion);
    void editSelectedVerticesDuplicate(Enum::GeometryVertexDuplicateAction action,
                                       const Events::Completion<Events::ChangeList>& completion);
    // The edit tool's edits of whole segments and subpaths
    // (CanvasEditToolRequests.cpp), the same way; a location is a view
    // point, passed on as it is.
    void editSelectedVerticesDelete(Enum::GeometryVertexDeleteAction action,
                                    const Events::Completion<Events::ChangeList>& completion);
    void editNearestSegmentConvert(Enum::GeometrySegmentConvertAction action, const Events::Vector3& location,
                                   const Events::Completion<Events::ChangeList>& completion);
    void editNearestSegmentSplit(Enum::GeometrySegmentSplitAction action, const Events::Vector3& location,
                                 const Events::Completion<Events::ChangeList>& completion);
    void editNearestSegmentSubdivide(Enum::GeometrySegmentSubdivideAction action, const Events::Vector3& location,
                                     const Events::Completion<Events::ChangeList>& completion);
    void editNearestSegmentAlign(Enum::GeometrySegmentAlignAction action, const Events::Vector3& location,
                                 const Events::Completion<Events::ChangeList>& completion);
    void editNearestSegmentDelete(Enum::GeometrySegmentDeleteAction action, const Events::Vector3& location,
                                  const Events::Completion<Events::ChangeList>& completion);
    void editSelectedSubpathsJoin(Enum::GeometrySubpathJoinAction action,
                                  const Events::Completion<Events::ChangeList>& completion);
    void editAllSubpathsSelect(Enum::GeometrySubpathSelectAction action,
                               const Events::Completion<Events::ChangeList>& completion);
    void editNearestSubpathSelect(Enum::GeometrySubpathSelectAction action, const Events::Vector3& location,
                                  const Events::Completion<Events::ChangeList>& completion);

    // ---- Creation requests (CanvasCreateRequests.cpp) ------------------------------------

    // Each queues its event and a full draw request; nothing is tested here.
    // The begins are answered by the active mode's creation (the guide,
    // include and shape modes), the end with the selection and the
    // creation's change list, the cancel with an empty list.
    void createGuideLineInteractionBegin(const Events::Vector3& location, double angle);
    void createGuideRectangleInteractionBegin(const Events::Vector3& location);
    void createGuideGridInteractionBegin(const Events::Vector3& location);
    void createIncludeTarvoInteractionBegin(const Events::Vector3& location);
    void createIncludeImageInteractionBegin(const Events::Vector3& location);
    void createIncludeHtmlInteractionBegin(const Events::Vector3& location);
    void createShapeRectangleInteractionBegin(const Events::Vector3& location, Interaction::Base::CreateShapeAs createAs);
    void createShapeSuperellipseInteractionBegin(const Events::Vector3& location,
                                                 Interaction::Base::CreateShapeAs createAs);
    void createShapePolygonInteractionBegin(const Events::Vector3& location, Interaction::Base::CreateShapeAs createAs);
    void createShapeStarInteractionBegin(const Events::Vector3& location, Interaction::Base::CreateShapeAs createAs);
    void createShapeTextInteractionBegin(const Events::Vector3& location, Interaction::Base::CreateShapeAs createAs);
    void createInteractionModify(Interaction::Base::CreateModify modify);
    void createInteractionEnd(const Events::Completion<Events::SelectionInfoResponse, Events::ChangeList>& completion);
    void createInteractionCancel(const Events::Completion<Events::ChangeList>& completion);

    // ---- Pen requests (CanvasPenRequests.cpp) ----------------------------------------------

    // Each queues its event and a full draw request, except the checkpoint,
    // which queues its event alone; nothing is tested here. The pen mode
    // answers them (other modes answer the defaults).
    void penInteractionBegin(const Events::Vector3& location, Interaction::Final::PenCreateShapeAs createAs);
    void penInteractionUpdate(const Events::Vector3& location, Interaction::Support::PenAction action,
                              Interaction::Support::PenMode mode, const Interaction::Support::PenFlags& flags,
                              const Events::Completion<Events::PenFeedbackResponse>& completion);
    void penInteractionEnd(const Events::Completion<Events::SelectionInfoResponse, Events::ChangeList>& completion);
    void penInteractionCancel(const Events::Completion<Events::ChangeList>& completion);
    void penInteractionCheckpoint(const std::function<void(std::uint64_t)>& completion);
    void penInteractionRestore(std::uint64_t checkpointID, const std::function<void(bool)>& completion);

    // ---- Navigation, zoom and divider requests (CanvasNavigationRequests.cpp) ----------

    // Each queues its event, then a full draw request, except the two drag
    // begins, which queue their event alone. Document pans take document
    // points; the other locations are view points; a zoom without a
    // location zooms about the view's centre.
    using NavigationCompletion = Events::Completion<Events::NavigationInfoResponse>;
    using Vector3 = Events::Vector3;
    void navigationInfo(const NavigationCompletion& completion);
    void resetNavigation(const NavigationCompletion& completion);
    void centerDocument(const NavigationCompletion& completion);
    void containDocument(const NavigationCompletion& completion);
    void fitDocument(const NavigationCompletion& completion);
    void fitDocumentWidth(const NavigationCompletion& completion);
    void fitDocumentHeight(const NavigationCompletion& completion);
    void panDocumentTo(const Vector3& location, const NavigationCompletion& completion);
    void panDocumentDelta(const Vector3& delta, const NavigationCompletion& completion);
    void panViewTo(const Vector3& location, const NavigationCompletion& completion);
    void panViewDelta(const Vector3& delta, const NavigationCompletion& completion);
    void navigationInteractionBegin(const Vector3& location);
    void navigationInteractionPanViewTo(const Vector3& location, const NavigationCompletion& completion);
    void navigationInteractionEnd();
    void zoomViewIn(const std::optional<Vector3>& location, const NavigationCompletion& completion);
    void zoomViewOut(const std::optional<Vector3>& location, const NavigationCompletion& completion);
    void zoomViewNearest(const std::optional<Vector3>& location, const NavigationCompletion& completion);
    void zoomViewTo(const std::optional<Vector3>& location, double scale, const NavigationCompletion& completion);
    void zoomViewDelta(const std::optional<Vector3>& location, double delta, const NavigationCompletion& completion);
    void dividerInteractionBegin(const Vector3& location);
    void dividerInteractionMove(const Vector3& location);
    void dividerInteractionEnd();

    // ---- Text editing in place (CanvasTextEditRequests.cpp) ---------------------------

    // Each queues its event and a full draw request. The begin's
    // `transformChanged` is kept by the edit-text mode and called with the
    // text's box and matrix after every navigation change of the edit; its
    // completion answers the begin. The update's text is moved into the
    // event; the end answers the edit's change list.
    using TextTransformChanged = Events::Completion<Events::Box3, Events::Matrix4>;
    void editTextInteractionBegin(bool flipY, double contentsScale, const TextTransformChanged& transformChanged,
                                  const Events::Completion<Events::EditTextResponse>& completion);
    void editTextInteractionUpdate(Enum::MediaType mediaType, Data::CDATA&& text);
    void editTextInteractionEnd(const Events::Completion<Events::ChangeList>& completion);

private:
    // The draw flags a request asks for.
    enum class Draw : std::uint8_t { none, interactiveHud, hud, all };

    template <typename Event>
    void request(Event&& event, Draw draw);
    void requestDraw(Draw draw);

    void applyUpdate(Events::UpdateEvent& update);
    // Empties the surface store and reshapes the shown pages' drawables.
    void replan();
    // Frame step 12: the selection tracker's pending change, published.
    void publishSelection();
    // Frame step 13: the export areas of the selection while the export
    // inspector (1) is active; true when they ask for a full draw.
    [[nodiscard]] bool publishExportAreas(bool appliedUpdates);
    // Copies the document controller's counters into the frame statistics.
    void takeStatistics() noexcept;
    // Query `number` of the frame on a command buffer of its own, committed
    // and not waited for: the next query is encoded while it runs.
    void answerQuery(Events::QueryEvent& query, std::size_t number);

    // Undoes the queries' temporary layer configuration when it goes (once
    // their command buffer is committed, or dropped after a throw); a failure
    // to restore is logged. The restore runs on the canvas queue, in the
    // order the queries were encoded, without waiting for the buffer: its
    // passes hold every texture and buffer they use, and no memory they read
    // is written again by the processor (buffers are filled when made, text
    // rasters go into textures made for the frame), so the trees may change
    // while the buffer runs and the buffers after it see them as they do now.
    struct RestoringLayerQueries {
        DocumentController& document;
        ~RestoringLayerQueries();
    };
};

extern template class CanvasController<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Canvas
