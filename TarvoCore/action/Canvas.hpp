#pragma once
// The live canvas facade: the only road from a client to the canvas
// controller of a canvas. Every operation becomes exactly one task on the
// canvas's serial task queue, bound to the controller through a reference
// that keeps the whole canvas host alive until the task has run.
//
//   Action::Canvas canvas;                               // default device, 16-bit surfaces, loop running
//   canvas.setLogEvents(true);
//   canvas.setDocument(document);                        // a copy; returns at once
//   std::future<bool> redraw = canvas.forceRedraw();     // runs after every earlier call
//   auto connection = canvas.connectSelectionChanged(slot);   // waits for the queue
//
// Families: commands return nothing and drop their future; callback calls
// answer through their callbacks, on the canvas task queue, in the frame
// that answers them; value queries return the future of the controller
// member's result; connection requests wait on the caller's thread for the
// connection (made on the spot when called on the canvas task queue itself,
// where waiting would wait for itself). Each call writes its log line first
// while event logging is on (`setLogEvents`); the value a member takes by
// rvalue is copied from the caller's object, so the caller may change it
// as soon as the call returns.
//
// Copies share one host. When the last copy goes, the render loop stops,
// a final `flush` is posted (it applies the last edits and answers the
// callbacks still waiting) and "~Canvas" is logged.
//
// Failure contract: what a controller member throws is stored in the
// call's future: dropped for commands and callback calls (later calls still
// run), rethrown by a value query's `get` and by a connection request.
// Posting fails only for exhausted memory, leaving nothing queued. Without
// a GPU device the canvas is made on the empty device and renders nothing.

#include "TarvoCore/action/CanvasImpl.hpp"

#include <boost/signals2/connection.hpp>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TarvoCore::Action {

// The value queries: (result, facade name, controller member).
#define TARVO_CANVAS_VALUE_QUERIES(X)                                                          \
    X(Foundation::Colorimetry::Profile, colorProfile, colorProfile)                            \
    X(Foundation::GPU::Common::PixelFormat, colorPixelFormat, colorPixelFormat)                \
    X(std::string, information, information)                                                   \
    X(Graphics::Canvas::FrameStatistics, frameStatistics, frameStatistics)                     \
    X(bool, debugGPU, debugGPUEnabled)                                                         \
    X(bool, forceRedraw, forceRedraw)                                                          \
    X(bool, flattenLayers, flattenLayers)                                                      \
    X(bool, forceCanvasCapture, forceCanvasCapture)                                            \
    X(bool, forceDistanceTransform, forceDistanceTransform)                                    \
    X(bool, cacheInstances, cacheInstances)                                                    \
    X(bool, holdsFrames, holdsFramesEnabled)                                                   \
    X(Graphics::Interaction::InteractionMode, interactionMode, interactionMode)                \
    X(double, transformRotateAngleStep, transformRotateAngleStep)                              \
    X(double, transformShearAngleStep, transformShearAngleStep)                                \
    X(std::vector<Data::Color>, defaultMaterialColors, defaultMaterialColors)                  \
    X(std::vector<Data::CDATA>, defaultAttributedStrings, defaultAttributedStrings)

// The setters of one value: (type, facade and controller member, logged name).
#define TARVO_CANVAS_SETTERS(X)                                                                \
    X(bool, setDebugGPU, debugGPU)                                                             \
    X(bool, setForceRedraw, forceRedraw)                                                       \
    X(bool, setFlattenLayers, flattenLayers)                                                   \
    X(bool, setForceCanvasCapture, forceCanvasCapture)                                         \
    X(bool, setForceDistanceTransform, forceDistanceTransform)                                 \
    X(bool, setCacheInstances, cacheInstances)                                                 \
    X(bool, setHoldsFrames, holdsFrames)                                                       \
    X(Graphics::Interaction::InteractionMode, setInteractionMode, interactionMode)             \
    X(double, setTransformRotateAngleStep, transformRotateAngleStep)                           \
    X(double, setTransformShearAngleStep, transformShearAngleStep)                             \
    X(const std::string&, setDefaultColorFormat, colorFormat)

// The setters of the creation defaults' lists and records: (parameter,
// facade and controller member). The lists and the shape defaults are
// logged with their values, the create names by name alone.
#define TARVO_CANVAS_RECORD_SETTERS(X)                                                         \
    X(const std::vector<Data::Color>&, setDefaultMaterialColors)                               \
    X(const std::vector<Data::CDATA>&, setDefaultAttributedStrings)                            \
    X(const Graphics::Settings::SettingsController::Create::NameMap&, setCreateNames)          \
    X(const Graphics::Settings::CreateShapeDefaults&, setCreateShapeDefaults)

// The key selections, logged with the count of their keys.
#define TARVO_CANVAS_KEY_SELECTIONS(X)                                                         \
    X(select)                                                                                  \
    X(setSelectedMaterialLayerKeys)                                                            \
    X(setSelectedGradientVertexKeys)

// The commands logged by their name alone: (facade and controller member).
#define TARVO_CANVAS_PLAIN_COMMANDS(X)                                                         \
    X(deleteDocument)                                                                          \
    X(draw)                                                                                    \
    X(flush)                                                                                   \
    X(captureDrawAssetsWorkload)                                                               \
    X(captureDrawDocumentWorkload)                                                             \
    X(captureDrawCanvasWorkload)                                                               \
    X(logLayerTree)                                                                            \
    X(logNodeTree)                                                                             \
    X(logSelectionState)                                                                       \
    X(deselect)                                                                                \
    X(reloadIncludedResources)

// The deletions by key list, logged by their name alone.
#define TARVO_CANVAS_KEY_DELETIONS(X)                                                          \
    X(deleteImagesWithKeys)                                                                    \
    X(deleteMaterialsWithKeys)                                                                 \
    X(deleteMaterialLayersWithKeys)                                                            \
    X(deletePagesWithKeys)                                                                     \
    X(deletePageLayersWithKeys)

// The connection requests: (facade and controller member, callback).
#define TARVO_CANVAS_CONNECTIONS(X)                                                            \
    X(connectBadMaterialLayersFound, Controller::KeysCallback)                                 \
    X(connectBadPageLayersFound, Controller::KeysCallback)                                     \
    X(connectSyncProblemFound, std::function<void(const std::string&)>)                        \
    X(connectIncludesChanged, Controller::KeysCallback)                                        \
    X(connectExpressionOverridesChanged,                                                       \
      std::function<void(const Graphics::Message::MessageController::ExpressionOverrides&)>)   \
    X(connectSelectionChanged,                                                                 \
      std::function<void(const std::vector<Key>&, Graphics::Message::SelectionChangeReason)>)  \
    X(connectExportAreasChanged,                                                               \
      std::function<void(const std::vector<Graphics::Message::MeasuredExportArea>&)>)          \
    X(connectGradientSelectionChanged, Controller::KeysCallback)                               \
    X(connectCanvasUpdated, std::function<void(Foundation::GPU::Common::DeviceBackend, std::uint64_t)>)

class Canvas {
public:
    using Backend = CanvasImpl::Backend;
    using Controller = CanvasImpl::Controller;
    using Key = Foundation::Hash::Key;
    using IndexPath = Foundation::Locator::IndexPath;
    using IndexPathList = Foundation::Locator::IndexPathList;
    using Vector2 = Foundation::Math::Vector::vec<double, 2>;

    // Makes the default device's canvas "Canvas" / "TarvoCore::Action::Canvas"
    // with 16-bit colour surfaces and starts its render loop.
    Canvas();

    // ---- Event logging (acts at once, on the caller's thread) ------------------

    [[nodiscard]] bool logEvents() const;
    void setLogEvents(bool value) const;

    // ---- Commands ---------------------------------------------------------------

    void setDocument(const Data::Document& document) const;
    void setDocumentURI(const Foundation::Locator::URI& uri) const;
    void setDocumentSize(const Vector2& size) const;
    void setConstants(const Graphics::Canvas::Events::ConstantArray& constants) const;
    void insertPageAt(const IndexPath& indexPath, const Data::Page& page) const;
    void insertPageLayerInto(Key key, std::uint64_t index, const Data::PageLayer& layer) const;
    void insertMaterialAt(const IndexPath& indexPath, const Data::Material& material) const;
    void insertMaterialLayerInto(Key key, std::uint64_t index, const Data::MaterialLayer& layer) const;
    void insertImageAt(std::uint64_t index, const Data::ImageVariant& image) const;
    void modifyPage(const Data::Page& page) const;
    void modifyPageLayer(const Data::PageLayer& layer) const;
    void modifyMaterial(const Data::Material& material) const;
    void modifyMaterialLayer(const Data::MaterialLayer& layer) const;
    void modifyImage(const Data::ImageVariant& image) const;
    void showPages(const IndexPathList& indexPaths) const;
#define TARVO_DECLARE(name) void name() const;
    TARVO_CANVAS_PLAIN_COMMANDS(TARVO_DECLARE)
#undef TARVO_DECLARE
#define TARVO_DECLARE(name) void name(const std::vector<Key>& keys) const;
    TARVO_CANVAS_KEY_DELETIONS(TARVO_DECLARE)
#undef TARVO_DECLARE
#define TARVO_DECLARE(type, name, logged) void name(type logged) const;
    TARVO_CANVAS_SETTERS(TARVO_DECLARE)
#undef TARVO_DECLARE
#define TARVO_DECLARE(param, name) void name(param value) const;
    TARVO_CANVAS_RECORD_SETTERS(TARVO_DECLARE)
#undef TARVO_DECLARE
#define TARVO_DECLARE(name) void name(const std::vector<Key>& keys) const;
    TARVO_CANVAS_KEY_SELECTIONS(TARVO_DECLARE)
#undef TARVO_DECLARE
    void showSelectionHandles(bool showCornerHandles, bool showEdgeHandles, bool showShearHandles,
                              bool showRotateHandles, double opacity) const;
    void reloadIncludedResource(const Foundation::Locator::URI& uri) const;

    // ---- Callback calls ------------------------------------------------------------

    void document(const Graphics::Canvas::Events::Completion<Data::Document>& completion) const;
    void includeInfo(Key key, const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::IncludeInfo>& completion)
        const;
    void checkInclude(const Foundation::Locator::URI& uri, Key key,
                      const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::IncludeInfo>& completion) const;
    void includeIssues(
        const Graphics::Canvas::Events::Completion<std::vector<Graphics::Canvas::Events::IncludeIssue>>& completion)
        const;
    void includedURIs(const Graphics::Canvas::Events::Completion<std::vector<Foundation::Locator::URI>>& completion) const;
    void expressionOverrides(
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::ExpressionOverrides>& completion) const;
    void transformBoundingBoxForSelection(
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::TransformBoundingBoxResponse>& completion)
        const;
    void imageForPageLayersAt(const IndexPathList& indexPaths,
                              const Graphics::Canvas::Events::ImageForPageLayersOptions& options,
                              const Graphics::Canvas::Events::ImagesCompletion& completion) const;
    // The page's tiles at the level as one image: image fit 0, cropped to
    // the document, 32-bit float elements, logged with the path and level.
    void imageForPageTilesAt(const IndexPath& indexPath, std::int32_t level,
                             const Graphics::Canvas::Events::ImagesCompletion& completion) const;
    void colorForMaterialLayersWithKeys(const std::vector<Key>& keys,
                                        const Graphics::Canvas::Events::ColorForLayersOptions& options,
                                        const Graphics::Canvas::Events::KeyedColorsCompletion& completion) const;
    void gradientForMaterialLayersWithKeys(const std::vector<Key>& keys,
                                           const Graphics::Canvas::Events::GradientForMaterialLayersOptions& options,
                                           const Graphics::Canvas::Events::KeyedImagesCompletion& completion) const;
    void imageForMaterialLayersWithKeys(const std::vector<Key>& keys,
                                        const Graphics::Canvas::Events::ImageForMaterialLayersOptions& options,
                                        const Graphics::Canvas::Events::KeyedImagesCompletion& completion) const;
    void imageForPageLayersWithKeys(const std::vector<Key>& keys,
                                    const Graphics::Canvas::Events::ImageForPageLayersOptions& options,
                                    const Graphics::Canvas::Events::KeyedImagesCompletion& completion) const;

    // ---- Selection, hover, marquee and eyedropper (CanvasSelection.cpp) ---------------

    void selectionInfo(const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::SelectionInfoResponse>&
                           completion) const;
    void selectionContextInfo(
        const Graphics::Canvas::Events::Vector3& location,
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::SelectionContextInfoResponse>& completion)
        const;
    void select(const Graphics::Canvas::Events::Vector3& location, bool modifySelection,
                const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::SelectionInfoResponse>& completion)
        const;
    void selectTopmost(
        const Graphics::Canvas::Events::Vector3& location, bool modifySelection,
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::SelectionInfoResponse>& completion) const;
    // Not logged: they come at pointer rate.
    void hoverInfo(const Graphics::Canvas::Events::Vector3& location,
                   const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::HoverInfoResponse>& completion)
        const;
    void hoverHighlight(
        const Graphics::Canvas::Events::Vector3& location,
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::HoverHighlightResponse>& completion) const;
    void clearHoverHighlight() const;
    void marqueeInteractionBegin(const Graphics::Canvas::Events::Vector3& location, bool modifySelection,
                                 bool showCornerHandles, bool showEdgeHandles, bool showShearHandles,
                                 bool showRotateHandles, double opacity) const;
    void marqueeInteractionUpdate(
        const Graphics::Canvas::Events::Vector3& location, bool modifySelection,
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::SelectionInfoResponse>& completion) const;
    void marqueeInteractionEnd(
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::SelectionInfoResponse>& completion) const;
    void eyedropper(const Graphics::Canvas::Events::Vector3& location,
                    const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::EyedropperResponse>& completion)
        const;
    // The gradient handles (CanvasGradient.cpp): the begin and the steps log
    // their point on a line of its own.
    void gradientSelect(
        const Graphics::Canvas::Events::Vector3& location, bool modifySelection,
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::GradientSelectionResponse>& completion)
        const;
    void gradientInteractionBegin(const Graphics::Canvas::Events::Vector3& location) const;
    void gradientInteractionTranslate(
        const Graphics::Canvas::Events::Vector3& location,
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::GradientTranslateResponse>& completion)
        const;
    void gradientInteractionEnd(
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::ChangeList>& completion) const;

    // ---- Navigation, zoom and the divider (CanvasNavigation.cpp) -------------------------

    // Callback calls answering the navigation, except the drag begins and
    // ends, which are commands. The zoom calls log an absent location as
    // "none".
    using NavigationCompletion = Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::NavigationInfoResponse>;
    using Vector3 = Foundation::Math::Vector::vec<double, 3>;
    void navigationInfo(const NavigationCompletion& completion) const;
    void resetNavigation(const NavigationCompletion& completion) const;
    void centerDocument(const NavigationCompletion& completion) const;
    void containDocument(const NavigationCompletion& completion) const;
    void fitDocument(const NavigationCompletion& completion) const;
    void fitDocumentWidth(const NavigationCompletion& completion) const;
    void fitDocumentHeight(const NavigationCompletion& completion) const;
    void panDocumentTo(const Vector3& location, const NavigationCompletion& completion) const;
    void panDocumentDelta(const Vector3& delta, const NavigationCompletion& completion) const;
    void panViewTo(const Vector3& location, const NavigationCompletion& completion) const;
    void panViewDelta(const Vector3& delta, const NavigationCompletion& completion) const;
    void navigationInteractionBegin(const Vector3& location) const;
    void navigationInteractionPanViewTo(const Vector3& location, const NavigationCompletion& completion) const;
    void navigationInteractionEnd() const;
    void zoomViewIn(const std::optional<Vector3>& location, const NavigationCompletion& completion) const;
    void zoomViewOut(const std::optional<Vector3>& location, const NavigationCompletion& completion) const;
    void zoomViewNearest(const std::optional<Vector3>& location, const NavigationCompletion& completion) const;
    void zoomViewTo(const std::optional<Vector3>& location, double scale,
                    const NavigationCompletion& completion) const;
    void zoomViewDelta(const std::optional<Vector3>& location, double delta,
                       const NavigationCompletion& completion) const;
    void dividerInteractionBegin(const Vector3& location) const;
    void dividerInteractionMove(const Vector3& location) const;
    void dividerInteractionEnd() const;

    // ---- The handle drag (CanvasTransform.cpp) --------------------------------------------

    // The begin is a command, the steps and the end callback calls; each
    // logs its location and flags on lines of their own (the translate step
    // its five flags, the others four).
    using TransformFlags = Graphics::Interaction::Base::TransformFlags;
    void transformInteractionBegin(const Vector3& location, const TransformFlags& flags) const;
    void transformInteractionScale(
        const Vector3& location, const TransformFlags& flags,
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::TransformScaleResponse>& completion) const;
    void transformInteractionShear(
        const Vector3& location, const TransformFlags& flags,
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::TransformShearResponse>& completion) const;
    void transformInteractionRotate(
        const Vector3& location, const TransformFlags& flags,
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::TransformRotateResponse>& completion) const;
    void transformInteractionTranslate(
        const Vector3& location, const TransformFlags& flags,
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::TransformTranslateResponse>& completion)
        const;
    void transformInteractionEnd(const TransformFlags& flags,
                                 const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::SelectionInfoResponse,
                                                                            Graphics::Canvas::Events::ChangeList>&
                                     completion) const;

    // ---- Creation by dragging (CanvasCreate.cpp) -------------------------------------------

    // The begins and the modify are commands, the end and the cancel
    // callback calls; each logs its arguments (" name=" and the value, the
    // codes in decimal) on its line.
    using CreateShapeAs = Graphics::Interaction::Base::CreateShapeAs;
    void createGuideLineInteractionBegin(const Vector3& location, double angle) const;
    void createGuideRectangleInteractionBegin(const Vector3& location) const;
    void createGuideGridInteractionBegin(const Vector3& location) const;
    void createIncludeTarvoInteractionBegin(const Vector3& location) const;
    void createIncludeImageInteractionBegin(const Vector3& location) const;
    void createIncludeHtmlInteractionBegin(const Vector3& location) const;
    void createShapeRectangleInteractionBegin(const Vector3& location, CreateShapeAs createAs) const;
    void createShapeSuperellipseInteractionBegin(const Vector3& location, CreateShapeAs createAs) const;
    void createShapePolygonInteractionBegin(const Vector3& location, CreateShapeAs createAs) const;
    void createShapeStarInteractionBegin(const Vector3& location, CreateShapeAs createAs) const;
    void createShapeTextInteractionBegin(const Vector3& location, CreateShapeAs createAs) const;
    void createInteractionModify(Graphics::Interaction::Base::CreateModify modify) const;
    void createInteractionEnd(const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::SelectionInfoResponse,
                                                                         Graphics::Canvas::Events::ChangeList>&
                                  completion) const;
    void createInteractionCancel(
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::ChangeList>& completion) const;

    // ---- The pen (CanvasPen.cpp) -----------------------------------------------------------

    // The begin is a command, the others callback calls; each logs its
    // arguments on its line (the codes as signed decimals, the flags as
    // "true" or "false").
    void penInteractionBegin(const Vector3& location, Graphics::Interaction::Final::PenCreateShapeAs createAs) const;
    void penInteractionUpdate(
        const Vector3& location, Graphics::Interaction::Support::PenAction action,
        Graphics::Interaction::Support::PenMode mode, const Graphics::Interaction::Support::PenFlags& flags,
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::PenFeedbackResponse>& completion) const;
    void penInteractionEnd(const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::SelectionInfoResponse,
                                                                      Graphics::Canvas::Events::ChangeList>& completion)
        const;
    void penInteractionCancel(
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::ChangeList>& completion) const;
    void penInteractionCheckpoint(const std::function<void(std::uint64_t)>& completion) const;
    void penInteractionRestore(std::uint64_t checkpointID, const std::function<void(bool)>& completion) const;

    // ---- Transform commands and the numeric transform (CanvasTransformCommands.cpp) ----

    // Callback calls, but for the live update, a command; each logs its
    // arguments (" name=" and the value) on its line.
    using ChangesCompletion = Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::ChangeList>;
    using AffineTransform = Graphics::Canvas::Events::AffineTransform;
    void transformSnap(const Vector2& gridSize, std::uint64_t precision, const ChangesCompletion& completion) const;
    void transformNudge(const Vector3& delta, const ChangesCompletion& completion) const;
    void transformNudgeDuplicate(const Vector3& delta,
                                 const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::SelectionInfoResponse,
                                                                            Graphics::Canvas::Events::ChangeList>&
                                     completion) const;
    void transformFlip(Graphics::Interaction::Base::TransformDirection direction,
                       Graphics::Interaction::Base::TransformOrigin origin, bool applyForEach,
                       const ChangesCompletion& completion) const;
    void transformRotate(Graphics::Interaction::Base::TransformRotation rotation,
                         Graphics::Interaction::Base::TransformOrigin origin, bool applyForEach,
                         const ChangesCompletion& completion) const;
    void transformAlign(Graphics::Interaction::Base::TransformAlignment alignment,
                        Graphics::Interaction::Base::TransformOrigin origin, const ChangesCompletion& completion) const;
    void transformDistribute(Graphics::Interaction::Base::TransformDirection direction,
                             Graphics::Interaction::Base::TransformOrigin origin,
                             const ChangesCompletion& completion) const;
    void transformDistributeGaps(Graphics::Interaction::Base::TransformDirection direction,
                                 const ChangesCompletion& completion) const;
    void transformSelection(const AffineTransform& parameters, Graphics::Interaction::Base::TransformOrigin origin,
                            bool applyAbsolute, bool applyForEach, const ChangesCompletion& completion) const;
    void transformSelectionUpdate(const AffineTransform& parameters, Graphics::Interaction::Base::TransformOrigin origin,
                                  bool applyAbsolute, bool applyForEach) const;
    void transformSelectionEnd(const ChangesCompletion& completion) const;
    void transformParametersForSelection(
        Graphics::Interaction::Base::TransformOrigin origin, bool asAbsolute,
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::TransformParametersResponse>& completion)
        const;
    void editSelectedPathsResetBoundingBox(const ChangesCompletion& completion) const;
    // The edit tool's commands on the selected vertices
    // (CanvasEditPath.cpp); the action is logged as a signed value.
    void editSelectedVerticesConvert(Enum::GeometryVertexConvertAction action, const ChangesCompletion& completion) const;
    void editSelectedVerticesSplit(Enum::GeometryVertexSplitAction action, const ChangesCompletion& completion) const;
    void editSelectedVerticesSubdivide(Enum::GeometryVertexSubdivideAction action,
                                       const ChangesCompletion& completion) const;
    void editSelectedVerticesAlign(Enum::GeometryVertexAlignAction action, const ChangesCompletion& completion) const;
    void editSelectedVerticesDuplicate(Enum::GeometryVertexDuplicateAction action,
                                       const ChangesCompletion& completion) const;
    // The edit tool's edits of whole segments and subpaths
    // (CanvasEditPath.cpp); the action is logged as a signed value, the
    // location as a vector.
    void editSelectedVerticesDelete(Enum::GeometryVertexDeleteAction action, const ChangesCompletion& completion) const;
    void editNearestSegmentConvert(Enum::GeometrySegmentConvertAction action,
                                   const Graphics::Canvas::Events::Vector3& location,
                                   const ChangesCompletion& completion) const;
    void editNearestSegmentSplit(Enum::GeometrySegmentSplitAction action,
                                 const Graphics::Canvas::Events::Vector3& location,
                                 const ChangesCompletion& completion) const;
    void editNearestSegmentSubdivide(Enum::GeometrySegmentSubdivideAction action,
                                     const Graphics::Canvas::Events::Vector3& location,
                                     const ChangesCompletion& completion) const;
    void editNearestSegmentAlign(Enum::GeometrySegmentAlignAction action,
                                 const Graphics::Canvas::Events::Vector3& location,
                                 const ChangesCompletion& completion) const;
    void editNearestSegmentDelete(Enum::GeometrySegmentDeleteAction action,
                                  const Graphics::Canvas::Events::Vector3& location,
                                  const ChangesCompletion& completion) const;
    void editSelectedSubpathsJoin(Enum::GeometrySubpathJoinAction action, const ChangesCompletion& completion) const;
    void editAllSubpathsSelect(Enum::GeometrySubpathSelectAction action, const ChangesCompletion& completion) const;
    void editNearestSubpathSelect(Enum::GeometrySubpathSelectAction action,
                                  const Graphics::Canvas::Events::Vector3& location,
                                  const ChangesCompletion& completion) const;

    // ---- Text editing in place (CanvasTextEdit.cpp) ------------------------------------

    // Callback calls, but for the update, a command. The begin logs its flip
    // and contents scale, the update its media type and its whole text.
    void editTextInteractionBegin(
        bool flipY, double contentsScale, const Controller::TextTransformChanged& transformChanged,
        const Graphics::Canvas::Events::Completion<Graphics::Canvas::Events::EditTextResponse>& completion) const;
    void editTextInteractionUpdate(Enum::MediaType mediaType, const Data::CDATA& text) const;
    void editTextInteractionEnd(const ChangesCompletion& completion) const;

    // ---- Value queries -----------------------------------------------------------------

#define TARVO_DECLARE(type, name, member) [[nodiscard]] std::future<type> name() const;
    TARVO_CANVAS_VALUE_QUERIES(TARVO_DECLARE)
#undef TARVO_DECLARE

    // ---- View, overlay and snapping settings: a value query and a command each ----------

#define TARVO_DECLARE(type, param, name, setter, ...) \
    [[nodiscard]] std::future<type> name() const;     \
    void setter(param name) const;
    TARVO_CANVAS_DRAWN_SETTINGS(TARVO_DECLARE)
    TARVO_CANVAS_SNAPPING_SWITCHES(TARVO_DECLARE)
    TARVO_CANVAS_SPECIAL_SETTINGS(TARVO_DECLARE)
#undef TARVO_DECLARE

    // ---- Connection requests -------------------------------------------------------------

#define TARVO_DECLARE(name, callback) boost::signals2::connection name(const callback& slot) const;
    TARVO_CANVAS_CONNECTIONS(TARVO_DECLARE)
#undef TARVO_DECLARE

    std::shared_ptr<CanvasImpl> impl;

private:
    // Posts the member with the arguments and drops the future.
    template <typename Member, typename... Arguments>
    void command(Member member, Arguments&&... arguments) const {
        (void)CanvasImpl::call(impl, member, std::forward<Arguments>(arguments)...);
    }
    // Waits for a connection the member makes on the canvas task queue.
    template <typename Member, typename Slot>
    boost::signals2::connection connect(const char* name, Member member, const Slot& slot) const;

    std::shared_ptr<CanvasOwnership> ownership;
};

} // namespace TarvoCore::Action
