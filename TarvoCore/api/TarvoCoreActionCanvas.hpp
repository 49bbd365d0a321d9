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
#include "TarvoCore/api/TarvoCoreActionCanvasCreateDefaults.hpp"
#include "TarvoCore/api/TarvoCoreActionCanvasSettings.hpp"
#include "TarvoCore/api/TarvoCoreActionExportArea.hpp"
#include "TarvoCore/api/TarvoCoreActionFrameStatistics.hpp"
#include "TarvoCore/api/TarvoCoreActionInclude.hpp"
#include "TarvoCore/api/TarvoCoreActionObject.hpp"
#include "TarvoCore/api/TarvoCoreAtomic.hpp"
#include "TarvoCore/api/TarvoCoreAttributedString.hpp"
#include "TarvoCore/api/TarvoCoreColorSpace.hpp"
#include "TarvoCore/api/TarvoCoreDataDocument.hpp"
#include "TarvoCore/api/TarvoCoreDataImage.hpp"
#include "TarvoCore/api/TarvoCoreDataInteractionFlags.hpp"
#include "TarvoCore/api/TarvoCoreDataKey.hpp"
#include "TarvoCore/api/TarvoCoreDataMaterial.hpp"
#include "TarvoCore/api/TarvoCoreDataConstant.hpp"
#include "TarvoCore/api/TarvoCoreDataPage.hpp"
#include "TarvoCore/api/TarvoCoreDataPageLayer.hpp"
#include "TarvoCore/api/TarvoCoreImage.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"
#include "TarvoCore/api/TarvoCoreTypes.hpp"
#include "TarvoCore/api/TarvoCoreURL.hpp"

#include <boost/signals2/connection.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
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

// NSDictionary stand-in of the by-key layer queries: (layer key, result)
// entries in the order the keys were found; keys are distinct.
template <typename T>
using TarvoCoreKeyedObjects = std::vector<std::pair<std::shared_ptr<TarvoCoreDataKey>, std::shared_ptr<T>>>;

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

    // ---- Selection, marquee, hover and eyedropper (TarvoCoreActionCanvasSelection.cpp)
    // Events with response: the selection answer is the status and the keys
    // of the selected and of the actionable layers; locations are view
    // points (z is not read).

    using SelectionCompletion =
        std::function<void(NSInteger, TarvoCoreArray<TarvoCoreDataKey>, TarvoCoreArray<TarvoCoreDataKey>)>;
    using SelectionContextCompletion = std::function<void(NSInteger, TarvoCoreArray<TarvoCoreDataKey>,
                                                          std::shared_ptr<TarvoCoreDataSelectionContextFlags>)>;
    using HoverInfoCompletion = std::function<void(NSInteger, double)>;
    // The highlighted layer's key (null for none) and its x and y scale.
    using HoverHighlightCompletion = std::function<void(std::shared_ptr<TarvoCoreDataKey>, TarvoCoreDataVector)>;

    void selectionInfoWithCompletion(SelectionCompletion completion);
    void selectionContextInfoAt(const TarvoCoreDataVector& location, SelectionContextCompletion completion);
    void showSelectionCornerHandles(bool showCornerHandles, bool showEdgeHandles, bool showShearHandles,
                                    bool showRotateHandles, double handleOpacity);
    void selectAt(const TarvoCoreDataVector& location, bool modifySelection, SelectionCompletion completion);
    void selectTopmostAt(const TarvoCoreDataVector& location, bool modifySelection, SelectionCompletion completion);
    void deselect();
    // Queued command: starts a marquee with the handles it shows.
    void marqueeInteractionBeginAt(const TarvoCoreDataVector& location, bool modifySelection, bool showCornerHandles,
                                   bool showEdgeHandles, bool showShearHandles, bool showRotateHandles,
                                   double handleOpacity);
    void marqueeInteractionUpdateAt(const TarvoCoreDataVector& location, bool modifySelection,
                                    SelectionCompletion completion);
    void marqueeInteractionEndWithCompletion(SelectionCompletion completion);
    // Not logged.
    void hoverInfoAt(const TarvoCoreDataVector& location, HoverInfoCompletion completion);
    void hoverHighlightAt(const TarvoCoreDataVector& location, HoverHighlightCompletion completion);
    void clearHoverHighlight();
    // Event with response: the colour the canvas drew under the view point,
    // in its working colour space, and the key of the vector group's
    // material there (a zero key for none); all components zero where
    // nothing is drawn. Outside the eyedropper mode: opaque black in
    // extended sRGB and a zero key.
    using EyedropperCompletion = std::function<void(TarvoCoreColor, std::shared_ptr<TarvoCoreDataKey>)>;
    void eyedropperAt(const TarvoCoreDataVector& location, EyedropperCompletion completion);

    // ---- Gradient handles (TarvoCoreActionCanvasGradient.cpp) -------------------------
    // The material layers whose gradient handles show (the same list again
    // keeps the selected vertices, another empties them) and the selected
    // vertices, queued commands. Selecting at a point answers the status
    // (0 nothing, 1 removed, 10 selected) and the selected vertex keys; a
    // drag step answers a detached copy of the dragged material layer, or
    // null; the end answers the drag's change list.

    using GradientSelectionCompletion = std::function<void(NSInteger, TarvoCoreArray<TarvoCoreDataKey>)>;
    using GradientTranslateCompletion = std::function<void(std::shared_ptr<TarvoCoreDataMaterialLayer>)>;
    void setSelectedMaterialLayerKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys);
    void setSelectedGradientVertexKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys);
    void gradientSelectAt(const TarvoCoreDataVector& location, bool modifySelection,
                          GradientSelectionCompletion completion);
    void gradientInteractionBeginAt(const TarvoCoreDataVector& location);
    void gradientInteractionTranslateAt(const TarvoCoreDataVector& location);
    void gradientInteractionTranslateAt(const TarvoCoreDataVector& location, GradientTranslateCompletion completion);
    void gradientInteractionEndWithCompletion(std::function<void(TarvoCoreArray<TarvoCoreObject>)> completion);

    // ---- Navigation and the divider (TarvoCoreActionCanvasNavigation.cpp) -------------

    // The navigation after the call: the view origin's x and y on whole
    // device pixels, the zoom in HUD-scale units and the visible area of the
    // document. Events with response, but for the drag's begin and end. A
    // zoom without `At` zooms about the view's centre; the levels are
    // 0.125 .. 128 times the HUD scale (no 48, no 96).
    using NavigationCompletion = std::function<void(double, double, double, TarvoCoreRect)>;
    void navigationInfoWithCompletion(NavigationCompletion completion);
    void resetNavigationWithCompletion(NavigationCompletion completion);
    void centerDocumentWithCompletion(NavigationCompletion completion);
    void containDocumentWithCompletion(NavigationCompletion completion);
    void fitDocumentWithCompletion(NavigationCompletion completion);
    void fitDocumentWidthWithCompletion(NavigationCompletion completion);
    void fitDocumentHeightWithCompletion(NavigationCompletion completion);
    // Document points and displacements.
    void panDocumentTo(const TarvoCoreDataVector& location, NavigationCompletion completion);
    void panDocumentDelta(const TarvoCoreDataVector& delta, NavigationCompletion completion);
    // View points and displacements.
    void panViewTo(const TarvoCoreDataVector& location, NavigationCompletion completion);
    void panViewDelta(const TarvoCoreDataVector& delta, NavigationCompletion completion);
    void navigationInteractionBeginAt(const TarvoCoreDataVector& location);
    void navigationInteractionPanViewTo(const TarvoCoreDataVector& location, NavigationCompletion completion);
    void navigationInteractionEnd();
    void zoomViewInWithCompletion(NavigationCompletion completion);
    void zoomViewInAt(const TarvoCoreDataVector& location, NavigationCompletion completion);
    void zoomViewOutWithCompletion(NavigationCompletion completion);
    void zoomViewOutAt(const TarvoCoreDataVector& location, NavigationCompletion completion);
    void zoomViewNearestWithCompletion(NavigationCompletion completion);
    void zoomViewNearestAt(const TarvoCoreDataVector& location, NavigationCompletion completion);
    void zoomViewTo(double scale, NavigationCompletion completion);
    void zoomViewAtToScale(const TarvoCoreDataVector& location, double scale, NavigationCompletion completion);
    // The delta counts powers of two.
    void zoomViewDelta(double delta, NavigationCompletion completion);
    void zoomViewAtByDelta(const TarvoCoreDataVector& location, double delta, NavigationCompletion completion);
    // Queued commands: the split view's divider drag at view points (only the
    // split-pages mode answers them).
    void dividerInteractionBeginAt(const TarvoCoreDataVector& location);
    void dividerInteractionMoveAt(const TarvoCoreDataVector& location);
    void dividerInteractionEnd();

    // ---- Transform drags and angle steps (TarvoCoreActionCanvasTransform.cpp) ------

    // The angle steps of constrained shear and rotate drags, in degrees: the
    // getters are queued queries, the setters queued commands that store
    // the value in radians. No value is tested or bounded.
    void transformShearAngleStepWithCompletion(DoubleCompletion completion);
    void setTransformShearAngleStep(double transformShearAngleStep);
    void transformRotateAngleStepWithCompletion(DoubleCompletion completion);
    void setTransformRotateAngleStep(double transformRotateAngleStep);

    // The handle drag at view points: a queued begin (no draw request), then
    // events with response per pointer step (steps queued before one frame
    // all receive the last one's answer), then the end. A step while no
    // drag runs answers zeros. Nil flags are five false flags.
    using ScaleCompletion = std::function<void(TarvoCoreDataVector, TarvoCoreDataVector)>;
    using TranslateCompletion = std::function<void(NSInteger, TarvoCoreDataVector, TarvoCoreDataVector)>;
    // The selection answer, then the drag's changes.
    using TransformEndCompletion = std::function<void(NSInteger, TarvoCoreArray<TarvoCoreDataKey>,
                                                      TarvoCoreArray<TarvoCoreDataKey>, TarvoCoreArray<TarvoCoreObject>)>;
    using Flags = std::shared_ptr<TarvoCoreDataTransformFlags>;
    void transformInteractionBeginAt(const TarvoCoreDataVector& location, const Flags& flags);
    // The selection's scale, then its translation.
    void transformInteractionScaleAt(const TarvoCoreDataVector& location, const Flags& flags,
                                     ScaleCompletion completion);
    // The drag's angle in degrees.
    void transformInteractionShearAt(const TarvoCoreDataVector& location, const Flags& flags,
                                     DoubleCompletion completion);
    void transformInteractionRotateAt(const TarvoCoreDataVector& location, const Flags& flags,
                                      DoubleCompletion completion);
    // A code (0), the selection's translation, then its scale.
    void transformInteractionTranslateAt(const TarvoCoreDataVector& location, const Flags& flags,
                                         TranslateCompletion completion);
    void transformInteractionEndWithFlags(const Flags& flags, TransformEndCompletion completion);

    // ---- Transform commands and the numeric transform ------------------------------
    // (TarvoCoreActionCanvasTransformCommands.cpp)

    // Events with response answering the change list, but for the live
    // update, a queued command. Enumerated arguments pass their low 32 bits
    // unchecked (a value outside its table acts as the canvas defines);
    // angles are degrees.
    using ChangesCompletion = std::function<void(TarvoCoreArray<TarvoCoreObject>)>;
    // The scale, the shear angles XY and YX, the rotation angle (degrees)
    // and the translation: what transformSelectionWithScale takes back.
    using ParametersCompletion = std::function<void(TarvoCoreSize, double, double, double, TarvoCorePoint)>;
    void transformSnapToGridSize(const TarvoCoreSize& gridSize, NSUInteger roundingPrecision,
                                 ChangesCompletion completion);
    void transformNudgeBy(const TarvoCoreDataVector& delta, ChangesCompletion completion);
    // The selection answer (the duplicates), then the changes.
    void transformNudgeDuplicateBy(const TarvoCoreDataVector& delta, TransformEndCompletion completion);
    void transformFlip(NSUInteger direction, NSUInteger origin, bool applyForEach, ChangesCompletion completion);
    void transformRotate(NSUInteger rotation, NSUInteger origin, bool applyForEach, ChangesCompletion completion);
    void transformAlign(NSUInteger alignment, NSUInteger origin, ChangesCompletion completion);
    void transformDistribute(NSUInteger direction, NSUInteger origin, ChangesCompletion completion);
    void transformDistributeGaps(NSUInteger direction, ChangesCompletion completion);
    // No draw request; the identity unless asAbsolute.
    void transformParametersForSelectionAtOrigin(NSUInteger origin, bool asAbsolute, ParametersCompletion completion);
    void transformSelectionWithScale(const TarvoCoreSize& scale, double shearAngleXY, double shearAngleYX,
                                     double rotateAngle, const TarvoCorePoint& translate, NSUInteger origin,
                                     bool applyAbsolute, bool applyForEach, ChangesCompletion completion);
    void transformSelectionUpdateWithScale(const TarvoCoreSize& scale, double shearAngleXY, double shearAngleYX,
                                           double rotateAngle, const TarvoCorePoint& translate, NSUInteger origin,
                                           bool applyAbsolute, bool applyForEach);
    void transformSelectionEndWithCompletion(ChangesCompletion completion);
    // The box reset of the selected paths, in every mode.
    void editSelectedPathsResetBoundingBoxWithCompletion(ChangesCompletion completion);

    // ---- Creation by dragging (TarvoCoreActionCanvasCreate.cpp) ---------------------

    // Queued commands at view points, but for the end and the cancel, events
    // with response. `createAs` and the modification pass their low 32 bits
    // unchecked. The end answers the selection (status, selected keys,
    // actionable keys) and the creation's changes; the cancel an empty
    // change list. Only the create modes and the pen answer; in other modes
    // the end answers status 0 and empty arrays.
    void createGuideLineInteractionBeginAt(const TarvoCoreDataVector& location, double angle);
    void createGuideRectangleInteractionBeginAt(const TarvoCoreDataVector& location);
    void createGuideGridInteractionBeginAt(const TarvoCoreDataVector& location);
    void createIncludeTarvoInteractionBeginAt(const TarvoCoreDataVector& location);
    void createIncludeImageInteractionBeginAt(const TarvoCoreDataVector& location);
    void createIncludeHtmlInteractionBeginAt(const TarvoCoreDataVector& location);
    void createShapeRectangleInteractionBeginAt(const TarvoCoreDataVector& location, NSUInteger createAs);
    void createShapeSuperellipseInteractionBeginAt(const TarvoCoreDataVector& location, NSUInteger createAs);
    void createShapePolygonInteractionBeginAt(const TarvoCoreDataVector& location, NSUInteger createAs);
    void createShapeStarInteractionBeginAt(const TarvoCoreDataVector& location, NSUInteger createAs);
    void createShapeTextInteractionBeginAt(const TarvoCoreDataVector& location, NSUInteger createAs);
    void createInteractionModify(NSUInteger modify);
    void createInteractionEndWithCompletion(TransformEndCompletion completion);
    void createInteractionCancelWithCompletion(ChangesCompletion completion);

    // ---- The pen (TarvoCoreActionCanvasPen.cpp) ---------------------------------------

    // The begin is a queued command, the others events with response;
    // `createAs`, the action and the mode pass their low 32 bits unchecked,
    // and nil flags are both false. A step answers its code and two values
    // (code 12 and zeros for a refused step, code 0 and zeros when nothing
    // is drawn); the end the selection and the pen's changes; the cancel an
    // empty change list; the checkpoint its number (0 when none was taken);
    // the restore whether it restored. Other modes answer these defaults.
    using PenFeedbackCompletion = std::function<void(NSInteger, double, double)>;
    using CheckpointCompletion = std::function<void(NSUInteger)>;
    void penInteractionBeginAt(const TarvoCoreDataVector& location, NSUInteger createAs);
    void penInteractionUpdateAt(const TarvoCoreDataVector& location, NSUInteger action, NSUInteger mode,
                                const std::shared_ptr<TarvoCoreDataPenFlags>& flags, PenFeedbackCompletion completion);
    void penInteractionEndWithCompletion(TransformEndCompletion completion);
    void penInteractionCancelWithCompletion(ChangesCompletion completion);
    void penInteractionCheckpointWithCompletion(CheckpointCompletion completion);
    void penInteractionRestoreCheckpoint(NSUInteger checkpointID, std::function<void(bool)> completion);

    // ---- Path editing (TarvoCoreActionCanvasEditPath.cpp) ----------------------------

    // The edit tool's commands on the selected vertices: events with
    // response answering the change list. The action's low 32 bits pass
    // unchecked as the core's action value; any other mode logs the action
    // as not available and answers an empty array.
    void editSelectedVerticesConvertAction(NSUInteger action, ChangesCompletion completion);
    void editSelectedVerticesSplitAction(NSUInteger action, ChangesCompletion completion);
    void editSelectedVerticesSubdivideAction(NSUInteger action, ChangesCompletion completion);
    void editSelectedVerticesAlignAction(NSUInteger action, ChangesCompletion completion);
    void editSelectedVerticesDuplicateAction(NSUInteger action, ChangesCompletion completion);
    // The edits of whole segments and subpaths, the same way: the location
    // is a view point, its three components passed on unchanged.
    void editSelectedVerticesDeleteAction(NSUInteger action, ChangesCompletion completion);
    void editNearestSegmentConvertAction(NSUInteger action, const TarvoCoreDataVector& location,
                                         ChangesCompletion completion);
    void editNearestSegmentSplitAction(NSUInteger action, const TarvoCoreDataVector& location,
                                       ChangesCompletion completion);
    void editNearestSegmentSubdivideAction(NSUInteger action, const TarvoCoreDataVector& location,
                                           ChangesCompletion completion);
    void editNearestSegmentAlignAction(NSUInteger action, const TarvoCoreDataVector& location,
                                       ChangesCompletion completion);
    void editNearestSegmentDeleteAction(NSUInteger action, const TarvoCoreDataVector& location,
                                        ChangesCompletion completion);
    void editSelectedSubpathsJoinAction(NSUInteger action, ChangesCompletion completion);
    void editAllSubpathsSelectAction(NSUInteger action, ChangesCompletion completion);
    void editNearestSubpathSelectAction(NSUInteger action, const TarvoCoreDataVector& location,
                                        ChangesCompletion completion);

    // ---- Text editing in place (TarvoCoreActionCanvasEditText.cpp) -----------------

    // The client's editor over the canvas: the begin's completion receives
    // the edited text's media type, bytes, box and transform to view points
    // (media type 0, no bytes, a zero rectangle and the identity when the
    // current mode edits no text or no single text layer is actionable);
    // transformChanged receives the box and transform again after every
    // navigation change until the end. Both callbacks are required. The
    // update writes the media type (its low 32 bits) and the whole text (nil
    // is an empty text); the end answers the edit's changes.
    using EditTextCompletion = std::function<void(NSInteger, TarvoCoreData, TarvoCoreRect, TarvoCoreAffineTransform)>;
    using TextTransformChanged = std::function<void(TarvoCoreRect, TarvoCoreAffineTransform)>;
    void editTextInteractionBeginFlipY(bool flipY, double contentsScale, TextTransformChanged transformChanged,
                                       EditTextCompletion completion);
    void editTextInteractionUpdateWithMediaType(NSUInteger mediaType, const TarvoCoreData* text);
    void editTextInteractionEndWithCompletion(ChangesCompletion completion);

    // ---- View geometry --------------------------------------------------------

    // Each side is kept to 1 .. the device's texture limit by the canvas.
    void setViewSize(const TarvoCoreSize& viewSize);
    void viewSizeWithCompletion(SizeCompletion completion);
    void setHudScale(double hudScale);
    void hudScaleWithCompletion(DoubleCompletion completion);

    // ---- Debugging (TarvoCoreActionCanvasDebug.cpp) ------------------------------

    using BoolCompletion = std::function<void(bool)>;
    using StringCompletion = std::function<void(TarvoCoreString)>;
    using FrameStatisticsCompletion = std::function<void(TarvoCoreActionFrameStatistics)>;
    using DocumentCompletion = std::function<void(std::shared_ptr<TarvoCoreDataDocument>)>;
    using ImagesCompletion = std::function<void(TarvoCoreArray<const TarvoCoreImageObject>)>;

    // Queued queries: the device information (nil when it is not UTF-8)
    // and the frame statistics.
    void informationWithCompletion(StringCompletion completion);
    void frameStatisticsWithCompletion(FrameStatisticsCompletion completion);
    // The switches: getters are queued queries; setters queue a full draw
    // request, also when the value is the one set.
    void debugGPUWithCompletion(BoolCompletion completion);
    void setDebugGPU(bool debugGPU);
    void forceRedrawWithCompletion(BoolCompletion completion);
    void setForceRedraw(bool forceRedraw);
    void flattenLayersWithCompletion(BoolCompletion completion);
    void setFlattenLayers(bool flattenLayers);
    void forceCanvasCaptureWithCompletion(BoolCompletion completion);
    void setForceCanvasCapture(bool forceCanvasCapture);
    void forceDistanceTransformWithCompletion(BoolCompletion completion);
    void setForceDistanceTransform(bool forceDistanceTransform);
    void cacheInstancesWithCompletion(BoolCompletion completion);
    void setCacheInstances(bool cacheInstances);
    // Each arms a capture of the next pass of its kind.
    void captureDrawAssetsWorkload();
    void captureDrawDocumentWorkload();
    void captureDrawCanvasWorkload();
    // The next frame writes the dump to the log.
    void logLayerTree();
    void logNodeTree();
    void logSelectionState();
    // Event with response: a deep copy of the canvas's document in a new
    // client document, on the canvas task queue.
    void documentWithCompletion(DocumentCompletion completion);
    // Event with response: the page's tiles at the level as one image,
    // answered on the global queue once the GPU has finished.
    void imageForPageTilesAt(const IndexPath& indexPath, NSUInteger level, ImagesCompletion completion);

    // ---- Document editing (TarvoCoreActionCanvasEditing.cpp) ---------------------

    // Queued commands; each element is deep-copied before the call returns.
    // An index equal to the list's length appends; a greater one, or a key
    // that names nothing, is skipped by the frame with a "Skipped an edit: "
    // report to syncProblemFound. A nil image throws the unwrap failure
    // naming "(null)"; a nil element of another kind throws
    // std::invalid_argument; both before anything is logged or queued.
    void insertImage(const std::shared_ptr<TarvoCoreDataImageVariant>& image, NSUInteger index);
    void insertMaterial(const std::shared_ptr<TarvoCoreDataMaterial>& material, NSUInteger index);
    void insertPage(const std::shared_ptr<TarvoCoreDataPage>& page, NSUInteger index);
    // The constants replace the document's; an element that is no constant
    // variant throws the unwrap failure.
    template <typename Object>
    void setConstants(const TarvoCoreArray<Object>& constants)
    {
        const auto canvas = impl();
        auto list = TarvoCoreShallowCopyAndUnwrapElements<TarvoCore::Data::ConstantVariant>(
            constants, &TarvoCoreDataUnwrapConstantListItem);
        canvas->setConstants(list);
    }
    // Each side is raised to at least 1 by the frame.
    void setDocumentSize(const TarvoCoreSize& size);
    // An empty 1920 x 1080 document replaces the canvas's.
    void deleteDocument();
    void insertMaterialLayer(const std::shared_ptr<TarvoCoreDataMaterialLayer>& layer,
                             const std::shared_ptr<TarvoCoreDataKey>& materialKey, NSUInteger index);
    void insertPageLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer,
                         const std::shared_ptr<TarvoCoreDataKey>& parentKey, NSUInteger index);
    // The element whose key is the given element's own key is replaced.
    void modifyImage(const std::shared_ptr<TarvoCoreDataImageVariant>& image);
    void modifyMaterial(const std::shared_ptr<TarvoCoreDataMaterial>& material);
    void modifyMaterialLayer(const std::shared_ptr<TarvoCoreDataMaterialLayer>& layer);
    void modifyPage(const std::shared_ptr<TarvoCoreDataPage>& page);
    void modifyPageLayer(const std::shared_ptr<TarvoCoreDataPageLayer>& layer);
    // Every element of the kind whose key is listed is deleted.
    void deleteImagesWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys);
    void deleteMaterialsWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys);
    void deleteMaterialLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys);
    void deletePagesWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys);
    void deletePageLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys);

    // ---- More includes (TarvoCoreActionCanvasInclude.cpp) ------------------------

    using URLsCompletion = std::function<void(std::vector<TarvoCoreURL>)>;
    using ExpressionOverridesCompletion = std::function<void(std::shared_ptr<TarvoCoreActionExpressionOverrides>)>;
    // Events with response: the URLs of every included resource (no nil
    // entries) and the evaluated expression overrides with their issues.
    void includedURLsWithCompletion(URLsCompletion completion);
    void expressionOverridesWithCompletion(ExpressionOverridesCompletion completion);
    // Queued command: the resource with the URL is read again.
    void reloadIncludedResource(const TarvoCoreURL& url);

    // ---- Drawing and layer images (TarvoCoreActionCanvasDraw.cpp) -----------------

    // The core pixel format stands for MTLPixelFormat (see README.md).
    using PixelFormatCompletion = std::function<void(TarvoCore::Foundation::GPU::Common::PixelFormat)>;
    using KeyedColorsCompletion = std::function<void(TarvoCoreKeyedObjects<const TarvoCoreColorObject>)>;
    using KeyedImagesCompletion = std::function<void(TarvoCoreKeyedObjects<const TarvoCoreImageObject>)>;

    // Queued query "colorPixelFormat": the pixel format of the canvas's
    // colour surfaces.
    void colorPixelFormatWithCompletion(PixelFormatCompletion completion);
    // One frame at once, unpaced.
    void draw();
    // Events with response over the layers the keys name, answered on the
    // global queue once the GPU has finished: one entry per key found, in
    // the keys' order; keys that name nothing are left out. A nil colour
    // space answers in the canvas's working profile.
    void colorForMaterialLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys, bool forceOpaque,
                                        const TarvoCoreColorSpace& colorProfile, KeyedColorsCompletion completion);
    void colorForMaterialLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys, double shapeSize,
                                        bool forceOpaque, const TarvoCoreColorSpace& colorProfile,
                                        KeyedColorsCompletion completion);
    void gradientForMaterialLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys, const TarvoCoreSize& size,
                                           bool forceOpaque, const TarvoCoreColorSpace& colorProfile,
                                           NSUInteger colorType, NSUInteger ditherFilter,
                                           KeyedImagesCompletion completion);
    void imageForMaterialLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys, const TarvoCoreSize& size,
                                        KeyedImagesCompletion completion);
    void imageForMaterialLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys, const TarvoCoreSize& size,
                                        double padding, double shapeSize, KeyedImagesCompletion completion);
    // Contained in the size, cropped to the document, drawn from the tiles.
    void thumbnailForPageLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys, const TarvoCoreSize& size,
                                        const TarvoCoreColorSpace& colorProfile, KeyedImagesCompletion completion);
    void imageForPageLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys, bool cropToDocument,
                                    bool forceVisible, bool forceOpaque, const TarvoCoreColorSpace& colorProfile,
                                    NSUInteger colorType, NSUInteger ditherFilter, KeyedImagesCompletion completion);
    void imageForPageLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys, double scale, bool cropToDocument,
                                    bool forceVisible, bool forceOpaque, const TarvoCoreColorSpace& colorProfile,
                                    NSUInteger colorType, NSUInteger ditherFilter, KeyedImagesCompletion completion);
    void imageForPageLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys, const TarvoCoreSize& size,
                                    NSUInteger imageFit, bool cropToDocument, bool forceVisible, bool forceOpaque,
                                    const TarvoCoreColorSpace& colorProfile, NSUInteger colorType,
                                    NSUInteger ditherFilter, KeyedImagesCompletion completion);

    // ---- Interaction mode and creation defaults (TarvoCoreActionCanvasCreateDefaults.cpp)

    using InteractionModeCompletion = std::function<void(TarvoCoreEnumInteractionMode)>;
    using ColorsCompletion = std::function<void(TarvoCoreArray<const TarvoCoreColorObject>)>;
    using AttributedStringsCompletion = std::function<void(std::vector<TarvoCoreAttributedString>)>;

    // Queued queries: the mode (read back widened with its sign), the
    // default material colours (those whose profile gives no colour space
    // left out) and the default texts (those that do not read as RTF left
    // out).
    void interactionModeWithCompletion(InteractionModeCompletion completion);
    void defaultMaterialColorsWithCompletion(ColorsCompletion completion);
    void defaultAttributedStringsWithCompletion(AttributedStringsCompletion completion);
    // Queued commands that replace the setting, with no event and no draw
    // request. Empty colour handles are skipped; a nil text is an empty
    // entry, still added; a nil format is the empty text.
    void setDefaultMaterialColors(const TarvoCoreArray<const TarvoCoreColorObject>& colors);
    void setDefaultColorFormat(const TarvoCoreString& colorFormat);
    void setDefaultAttributedStrings(const std::vector<TarvoCoreAttributedString>& attributedStrings);
    // Asks the provider for the names of kinds 0 to 14, in order, before it
    // returns and before anything is logged or queued; a nil provider
    // throws std::invalid_argument.
    void setCreateNamesWithProvider(const TarvoCoreCreateNameProvider& provider);
    // The counts keep their low 32 bits; the creation modes clamp.
    void setCreateShapeDefaultsWithRectangleCornerRadius(double rectangleCornerRadius, NSInteger polygonPoints,
                                                         NSInteger starPoints);

    // ---- View, overlay and snapping settings (TarvoCoreActionCanvasSettings.cpp) ---

    // One queued-query getter and one queued-command setter per setting;
    // the setter logs the value as given and the canvas applies its limits
    // when it stores it.
#define TARVO_DECLARE_PAIR(name, setter)                                                                     \
    void name##WithCompletion(std::function<void(TarvoCoreCanvasSettingOf<&TarvoCore::Action::Canvas::name>)> \
                                  completion);                                                               \
    void setter(const TarvoCoreCanvasSettingOf<&TarvoCore::Action::Canvas::name>& value);
#define TARVO_DECLARE_ROW(type, param, name, setter, ...) TARVO_DECLARE_PAIR(name, setter)
    TARVO_CANVAS_DRAWN_SETTINGS(TARVO_DECLARE_ROW)
    TARVO_CANVAS_SNAPPING_SWITCHES(TARVO_DECLARE_ROW)
    TARVO_CLIENT_CANVAS_OWN_SETTINGS(TARVO_DECLARE_PAIR)
#undef TARVO_DECLARE_ROW
#undef TARVO_DECLARE_PAIR

private:
    // Throws std::invalid_argument for a missing completion.
    template <typename Completion>
    static void requireCompletion(const Completion& completion)
    {
        if (!completion) {
            Detail::throwArgumentRequired("completion");
        }
    }

    static constexpr std::size_t bridgeCount = 9;
    std::weak_ptr<TarvoCoreActionCanvasDelegate> cachedDelegate_{};
    std::array<TarvoCoreAtomic<boost::signals2::connection>, bridgeCount> connections_{};
};

// The export areas as client objects: origin (x0, y0), size (x1 - x0,
// y1 - y0) with the differences taken in 32-bit integers.
[[nodiscard]] TarvoCoreArray<TarvoCoreActionExportArea>
TarvoCoreToExportAreas(const std::vector<TarvoCore::Graphics::Message::MeasuredExportArea>& areas);

// The visible area of a navigation answer: origin at the smaller x and y of
// its two corners, size their absolute differences.
[[nodiscard]] TarvoCoreRect
TarvoCoreToCGRect(const TarvoCore::Graphics::Interaction::Base::NavigationInfoResponse& navigation) noexcept;

// The core flags of the client's: each true when its property is; nil
// gives five false flags.
[[nodiscard]] TarvoCore::Graphics::Interaction::Base::TransformFlags
TarvoCoreToTransformFlags(const std::shared_ptr<TarvoCoreDataTransformFlags>& flags) noexcept;

// A text box in the plane: origin at the smaller x and y of its corners,
// size their absolute differences.
[[nodiscard]] TarvoCoreRect TarvoCoreToCGRect(
    const TarvoCore::Foundation::Geometry::AlignedBox<TarvoCore::Foundation::Math::Vector::vec<double, 3>>& box) noexcept;

// The plane part of a 4 x 4 transform: its x and y axes and translation.
[[nodiscard]] TarvoCoreAffineTransform
TarvoCoreToCGAffineTransform(const TarvoCore::Foundation::Math::Matrix::matrix<double, 4, 4>& matrix) noexcept;

// The box of a bounding-box answer in the plane: origin at the minimum,
// size the extent.
[[nodiscard]] TarvoCoreRect
TarvoCoreToCGRect(const TarvoCore::Graphics::Interaction::Base::TransformBoundingBoxResponse& box) noexcept;

// The dictionary of a by-key answer: entry i pairs a new key object of key
// i with object i, for i below both counts; a later entry of an equal key
// replaces the earlier one's object in its place.
template <typename T>
[[nodiscard]] TarvoCoreKeyedObjects<T> TarvoCoreToKeyedObjects(const std::vector<TarvoCore::Foundation::Hash::Key>& keys,
                                                                const TarvoCoreArray<T>& objects)
{
    TarvoCoreKeyedObjects<T> result;
    const std::size_t count = std::min(keys.size(), objects.size());
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto same = std::find_if(result.begin(), result.end(),
                                       [&](const auto& entry) { return entry.first->impl() == keys[i]; });
        if (same != result.end()) {
            same->second = objects[i];
            continue;
        }
        result.emplace_back(TarvoCoreDataKey::initWithImpl(keys[i]), objects[i]);
    }
    return result;
}

// The response of the by-key image queries: the images in the output
// profile's colour space, paired with the keys found.
[[nodiscard]] TarvoCore::Graphics::Canvas::Events::KeyedImagesCompletion
TarvoCoreToKeyedImageCompletion(TarvoCoreActionCanvas::KeyedImagesCompletion completion);
