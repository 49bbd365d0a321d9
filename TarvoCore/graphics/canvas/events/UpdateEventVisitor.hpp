#pragma once
// The applier of one frame's update events: every event of the set that is
// neither a layer query nor the draw request, applied in queue order to the
// canvas's document and interaction controllers.
//
//   UpdateEventVisitor<Backend> visitor(documentController, interactionController);
//   for (UpdateEvent& update : categories.updates) {
//       applyUpdate(visitor, update);        // raises clientEditInProgress around client edits
//   }
//
// Common rules: an event with a completion calls it exactly once, after its
// effects, unless the completion is empty (then it is not called); a request
// the active mode cannot serve writes the mode's "not available" line and
// answers the default response. Client edits (106 to 125) never answer;
// an edit whose position or key does not fit the document changes nothing
// and is reported as "Skipped an edit: " and its reason (error log and
// syncProblemFound).
//
// Events whose application is not built yet change nothing and answer
// their completion once with the default response, so no caller waits.
//
// Failure contract: an event throws what the controller operation it
// forwards to throws (std::bad_weak_ptr for a dead message bus; `setDocument`
// changes nothing then); the frame logs the event and goes on with the
// next. Edits other than `setDocument` keep the changes made before a
// throw. One thread at a time (the canvas queue); nothing is locked.

#include "TarvoCore/graphics/canvas/events/ControllerAccess.hpp"
#include "TarvoCore/graphics/canvas/events/Event.hpp"
#include "TarvoCore/graphics/canvas/events/EventCategorising.hpp"
#include "TarvoCore/graphics/document/controller/DocumentController.hpp"
#include "TarvoCore/graphics/interaction/InteractionController.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace TarvoCore::Graphics::Canvas::Events {

namespace Detail {

// A key as upper-case hexadecimal without leading zeros; empty for 0.
[[nodiscard]] std::string keyText(Foundation::Hash::Key key);

// "what at [i, j]".
[[nodiscard]] std::string badEditReason(std::string_view what, const Foundation::Locator::IndexPath& path);

// "what into KEY at index".
[[nodiscard]] std::string badInsertReason(std::string_view what, Foundation::Hash::Key key, std::uint64_t index);

// "what with key KEY".
[[nodiscard]] std::string missingKeyReason(std::string_view what, Foundation::Hash::Key key);

// Calls the callback once with a default-made value of every argument;
// an empty callback is not called.
template <typename... Arguments>
void answerDefault(const std::function<void(Arguments...)>& completion) {
    if (completion) {
        completion(std::remove_cvref_t<Arguments>{}...);
    }
}

// The axis-aligned box of the unit cube under the matrix (rows 0 to 2 its
// axes, row 3 its translation).
[[nodiscard]] Interaction::Base::TransformBoundingBoxResponse
unitCubeBounds(const Foundation::Math::Matrix::matrix<double, 4, 4>& matrix) noexcept;

// The bounding box of the selection frame when the current mode offers the
// interface; otherwise the not-available line and the all-zero box.
template <typename Interface, typename Controller, typename Variant>
[[nodiscard]] Interaction::Base::TransformBoundingBoxResponse transformBoundingBoxForSelection(Variant* modes) {
    const Interface* mode = Controller::template get_as<Interface>(modes);
    if (mode == nullptr) {
        Controller::log(modes, "transformBoundingBoxForSelection");
        return {};
    }
    return unitCubeBounds(mode->selectionMatrix());
}

// The selection dump: "selection:\n", then "\t[none]\n" without a
// selection, else the keys, paths, geometry and Bézier editor items
// (UpdateEventVisitorSelectionDump.cpp).
template <typename Backend, typename DocumentController>
[[nodiscard]] std::string selectionDump(const Interaction::Base::SelectionInteraction<Backend, DocumentController>& mode);

// The update events whose call operator is defined and explicitly
// instantiated in a translation unit of its own: the catch-all operator
// leaves them alone, so that each instantiation names one operator.
template <typename T>
inline constexpr bool isAppliedApart = false;
#define TARVO_APPLIED_APART(EventType) \
    template <>                         \
    inline constexpr bool isAppliedApart<EventType> = true;
// Navigation, zoom, the display scale and the divider (UpdateNavigationEvents.cpp).
TARVO_APPLIED_APART(NavigationInfoEvent)
TARVO_APPLIED_APART(ResetNavigationEvent)
TARVO_APPLIED_APART(CenterDocumentEvent)
TARVO_APPLIED_APART(ContainDocumentEvent)
TARVO_APPLIED_APART(FitDocumentEvent)
TARVO_APPLIED_APART(FitDocumentWidthEvent)
TARVO_APPLIED_APART(FitDocumentHeightEvent)
TARVO_APPLIED_APART(PanDocumentToEvent)
TARVO_APPLIED_APART(PanDocumentDeltaEvent)
TARVO_APPLIED_APART(PanViewToEvent)
TARVO_APPLIED_APART(PanViewDeltaEvent)
TARVO_APPLIED_APART(NavigationInteractionBeginEvent)
TARVO_APPLIED_APART(NavigationInteractionPanViewToEvent)
TARVO_APPLIED_APART(NavigationInteractionEndEvent)
TARVO_APPLIED_APART(ZoomViewInEvent)
TARVO_APPLIED_APART(ZoomViewOutEvent)
TARVO_APPLIED_APART(ZoomViewNearestEvent)
TARVO_APPLIED_APART(ZoomViewToEvent)
TARVO_APPLIED_APART(ZoomViewDeltaEvent)
TARVO_APPLIED_APART(DisplayScaleChangedEvent)
TARVO_APPLIED_APART(DividerInteractionBeginEvent)
TARVO_APPLIED_APART(DividerInteractionMoveEvent)
TARVO_APPLIED_APART(DividerInteractionEndEvent)
// The eyedropper (UpdateEyedropperEvent.cpp).
TARVO_APPLIED_APART(EyedropperEvent)
#undef TARVO_APPLIED_APART

} // namespace Detail

template <typename Backend, typename DocumentController = Document::DocumentController<Backend>>
class UpdateEventVisitor {
public:
    using InteractionController = Interaction::InteractionController<Backend, DocumentController>;

    UpdateEventVisitor(std::shared_ptr<DocumentController> documentController,
                       std::shared_ptr<InteractionController> interactionController) noexcept
        : documentController(std::move(documentController)), interactionController(std::move(interactionController)) {}

    // The layer-tree and node-tree dumps: "Logging layer tree.\n" or
    // "Logging node tree.\n" and the dump, one entry of the Log logger.
    void operator()(LogLayerTreeEvent& event);
    void operator()(LogNodeTreeEvent& event);

    // The selection dump, one entry of the Log logger; a mode without
    // selection writes its not-available line instead.
    void operator()(LogSelectionStateEvent& event) { logSelectionState(event); }
    void logSelectionState(LogSelectionStateEvent& event);

    // Document and mode.
    void operator()(DocumentEvent& event);
    void operator()(InteractionModeEvent& event);

    // Hover, selection queries, point selection and the marquee, through the
    // active mode (SelectionEvents.cpp).
    void operator()(HoverInfoEvent& event) { applySelectionEvent(event); }
    void operator()(HoverHighlightEvent& event) { applySelectionEvent(event); }
    void operator()(ClearHoverHighlightEvent& event) { applySelectionEvent(event); }
    void operator()(SelectionInfoEvent& event) { applySelectionEvent(event); }
    void operator()(SelectionContextInfoEvent& event) { applySelectionEvent(event); }
    void operator()(SelectAtEvent& event) { applySelectionEvent(event); }
    void operator()(SelectTopmostAtEvent& event) { applySelectionEvent(event); }
    void operator()(MarqueeInteractionBeginEvent& event) { applySelectionEvent(event); }
    void operator()(MarqueeInteractionUpdateEvent& event) { applySelectionEvent(event); }
    void operator()(MarqueeInteractionEndEvent& event) { applySelectionEvent(event); }
    void applySelectionEvent(HoverInfoEvent& event);
    void applySelectionEvent(HoverHighlightEvent& event);
    void applySelectionEvent(ClearHoverHighlightEvent& event);
    void applySelectionEvent(SelectionInfoEvent& event);
    void applySelectionEvent(SelectionContextInfoEvent& event);
    void applySelectionEvent(SelectAtEvent& event);
    void applySelectionEvent(SelectTopmostAtEvent& event);
    void applySelectionEvent(MarqueeInteractionBeginEvent& event);
    void applySelectionEvent(MarqueeInteractionUpdateEvent& event);
    void applySelectionEvent(MarqueeInteractionEndEvent& event);

    // The transform drag through the active mode's transform interface; the
    // begin starts a recorded 'transform' interaction and the end answers its
    // change list (TransformEvents.cpp).
    void operator()(TransformInteractionBeginEvent& event) { applyTransformEvent(event); }
    void operator()(TransformInteractionScaleEvent& event) { applyTransformEvent(event); }
    void operator()(TransformInteractionShearEvent& event) { applyTransformEvent(event); }
    void operator()(TransformInteractionRotateEvent& event) { applyTransformEvent(event); }
    void operator()(TransformInteractionTranslateEvent& event) { applyTransformEvent(event); }
    void operator()(TransformInteractionEndEvent& event) { applyTransformEvent(event); }
    void applyTransformEvent(TransformInteractionBeginEvent& event);
    void applyTransformEvent(TransformInteractionScaleEvent& event);
    void applyTransformEvent(TransformInteractionShearEvent& event);
    void applyTransformEvent(TransformInteractionRotateEvent& event);
    void applyTransformEvent(TransformInteractionTranslateEvent& event);
    void applyTransformEvent(TransformInteractionEndEvent& event);

    // The one-shot transform commands (TransformCommandEvents.cpp): inside a
    // recorded interaction the changes join it and the answer is empty;
    // otherwise each command gets a recording of its own. The duplicate
    // nudge also answers the selection, status 1 when something is selected.
    void operator()(TransformSnapEvent& event) { applyTransformCommand(event); }
    void operator()(TransformNudgeEvent& event) { applyTransformCommand(event); }
    void operator()(TransformNudgeDuplicateEvent& event) { applyTransformCommand(event); }
    void operator()(TransformFlipEvent& event) { applyTransformCommand(event); }
    void operator()(TransformRotateEvent& event) { applyTransformCommand(event); }
    void operator()(TransformAlignEvent& event) { applyTransformCommand(event); }
    void operator()(TransformDistributeEvent& event) { applyTransformCommand(event); }
    void operator()(TransformDistributeGapsEvent& event) { applyTransformCommand(event); }
    void operator()(TransformSelectionEvent& event) { applyTransformCommand(event); }
    void applyTransformCommand(TransformSnapEvent& event);
    void applyTransformCommand(TransformNudgeEvent& event);
    void applyTransformCommand(TransformNudgeDuplicateEvent& event);
    void applyTransformCommand(TransformFlipEvent& event);
    void applyTransformCommand(TransformRotateEvent& event);
    void applyTransformCommand(TransformAlignEvent& event);
    void applyTransformCommand(TransformDistributeEvent& event);
    void applyTransformCommand(TransformDistributeGapsEvent& event);
    void applyTransformCommand(TransformSelectionEvent& event);

    // The live numeric transform (TransformSelectionEvents.cpp): the updates
    // run inside a recorded 'transform' interaction, which the end answers.
    void operator()(TransformSelectionUpdateEvent& event) { applyTransformSelection(event); }
    void operator()(TransformSelectionEndEvent& event) { applyTransformSelection(event); }
    void applyTransformSelection(TransformSelectionUpdateEvent& event);
    void applyTransformSelection(TransformSelectionEndEvent& event);

    // The selection frame as parameters, the identity unless absolute
    // (TransformParametersEvent.cpp).
    void operator()(TransformParametersForSelectionEvent& event) { applyTransformParameters(event); }
    void applyTransformParameters(TransformParametersForSelectionEvent& event);

    // The edit tool's commands on the selected vertices, each one editing
    // operation; another mode writes its not-available line and answers an
    // empty list (EditToolEvents.cpp).
    void operator()(EditSelectedVerticesConvertEvent& event) { applyVertexCommand(event); }
    void operator()(EditSelectedVerticesSplitEvent& event) { applyVertexCommand(event); }
    void operator()(EditSelectedVerticesSubdivideEvent& event) { applyVertexCommand(event); }
    void operator()(EditSelectedVerticesAlignEvent& event) { applyVertexCommand(event); }
    void operator()(EditSelectedVerticesDuplicateEvent& event) { applyVertexCommand(event); }
    void applyVertexCommand(EditSelectedVerticesConvertEvent& event);
    void applyVertexCommand(EditSelectedVerticesSplitEvent& event);
    void applyVertexCommand(EditSelectedVerticesSubdivideEvent& event);
    void applyVertexCommand(EditSelectedVerticesAlignEvent& event);
    void applyVertexCommand(EditSelectedVerticesDuplicateEvent& event);

    // The edit tool's edits of whole segments and subpaths, the same way
    // (EditToolEvents.cpp).
    void operator()(EditSelectedVerticesDeleteEvent& event) { applySegmentEdit(event); }
    void operator()(EditNearestSegmentConvertEvent& event) { applySegmentEdit(event); }
    void operator()(EditNearestSegmentSplitEvent& event) { applySegmentEdit(event); }
    void operator()(EditNearestSegmentSubdivideEvent& event) { applySegmentEdit(event); }
    void operator()(EditNearestSegmentAlignEvent& event) { applySegmentEdit(event); }
    void operator()(EditNearestSegmentDeleteEvent& event) { applySegmentEdit(event); }
    void operator()(EditSelectedSubpathsJoinEvent& event) { applySegmentEdit(event); }
    void operator()(EditAllSubpathsSelectEvent& event) { applySegmentEdit(event); }
    void operator()(EditNearestSubpathSelectEvent& event) { applySegmentEdit(event); }
    void applySegmentEdit(EditSelectedVerticesDeleteEvent& event);
    void applySegmentEdit(EditNearestSegmentConvertEvent& event);
    void applySegmentEdit(EditNearestSegmentSplitEvent& event);
    void applySegmentEdit(EditNearestSegmentSubdivideEvent& event);
    void applySegmentEdit(EditNearestSegmentAlignEvent& event);
    void applySegmentEdit(EditNearestSegmentDeleteEvent& event);
    void applySegmentEdit(EditSelectedSubpathsJoinEvent& event);
    void applySegmentEdit(EditAllSubpathsSelectEvent& event);
    void applySegmentEdit(EditNearestSubpathSelectEvent& event);

    // The box reset of the selected paths, a command of every mode
    // (ResetBoundingBoxEvent.cpp).
    void operator()(EditSelectedPathsResetBoundingBoxEvent& event) { applyResetBoundingBox(event); }
    void applyResetBoundingBox(EditSelectedPathsResetBoundingBoxEvent& event);

    // Creation by dragging (CreateEvents.cpp): each begin asks for its own
    // mode, starts a recorded 'create' interaction and lets the mode insert
    // the new layer; the modify, end and cancel go to any mode with the
    // creation base. The end answers the selection and the recording's
    // change list, the cancel an empty list after cancelling the recording.
    void operator()(CreateGuideLineInteractionBeginEvent& event) { applyCreateEvent(event); }
    void operator()(CreateGuideRectangleInteractionBeginEvent& event) { applyCreateEvent(event); }
    void operator()(CreateGuideGridInteractionBeginEvent& event) { applyCreateEvent(event); }
    void operator()(CreateIncludeTarvoInteractionBeginEvent& event) { applyCreateEvent(event); }
    void operator()(CreateIncludeImageInteractionBeginEvent& event) { applyCreateEvent(event); }
    void operator()(CreateIncludeHtmlInteractionBeginEvent& event) { applyCreateEvent(event); }
    void operator()(CreateShapeRectangleInteractionBeginEvent& event) { applyCreateEvent(event); }
    void operator()(CreateShapeSuperellipseInteractionBeginEvent& event) { applyCreateEvent(event); }
    void operator()(CreateShapePolygonInteractionBeginEvent& event) { applyCreateEvent(event); }
    void operator()(CreateShapeStarInteractionBeginEvent& event) { applyCreateEvent(event); }
    void operator()(CreateShapeTextInteractionBeginEvent& event) { applyCreateEvent(event); }
    void operator()(CreateInteractionModifyEvent& event) { applyCreateEvent(event); }
    void operator()(CreateInteractionEndEvent& event) { applyCreateEvent(event); }
    void operator()(CreateInteractionCancelEvent& event) { applyCreateEvent(event); }
    void applyCreateEvent(CreateGuideLineInteractionBeginEvent& event);
    void applyCreateEvent(CreateGuideRectangleInteractionBeginEvent& event);
    void applyCreateEvent(CreateGuideGridInteractionBeginEvent& event);
    void applyCreateEvent(CreateIncludeTarvoInteractionBeginEvent& event);
    void applyCreateEvent(CreateIncludeImageInteractionBeginEvent& event);
    void applyCreateEvent(CreateIncludeHtmlInteractionBeginEvent& event);
    void applyCreateEvent(CreateShapeRectangleInteractionBeginEvent& event);
    void applyCreateEvent(CreateShapeSuperellipseInteractionBeginEvent& event);
    void applyCreateEvent(CreateShapePolygonInteractionBeginEvent& event);
    void applyCreateEvent(CreateShapeStarInteractionBeginEvent& event);
    void applyCreateEvent(CreateShapeTextInteractionBeginEvent& event);
    void applyCreateEvent(CreateInteractionModifyEvent& event);
    void applyCreateEvent(CreateInteractionEndEvent& event);
    void applyCreateEvent(CreateInteractionCancelEvent& event);

    // Editing a text layer in place through the edit-text mode; the begin
    // starts a recorded 'text edit' interaction, whose change list the end
    // answers in every mode (TextEditEvents.cpp).
    void operator()(EditTextInteractionBeginEvent& event) { applyTextEditEvent(event); }
    void operator()(EditTextInteractionUpdateEvent& event) { applyTextEditEvent(event); }
    void operator()(EditTextInteractionEndEvent& event) { applyTextEditEvent(event); }
    void applyTextEditEvent(EditTextInteractionBeginEvent& event);
    void applyTextEditEvent(EditTextInteractionUpdateEvent& event);
    void applyTextEditEvent(EditTextInteractionEndEvent& event);

    // The pen through the pen mode (PenEvents.cpp): the begin starts a
    // recorded 'pen' interaction, whose change list the end answers in
    // every mode; the cancel cancels it in every mode.
    void operator()(PenInteractionBeginEvent& event) { applyPenEvent(event); }
    void operator()(PenInteractionUpdateEvent& event) { applyPenEvent(event); }
    void operator()(PenInteractionEndEvent& event) { applyPenEvent(event); }
    void operator()(PenInteractionCancelEvent& event) { applyPenEvent(event); }
    void operator()(PenInteractionCheckpointEvent& event) { applyPenEvent(event); }
    void operator()(PenInteractionRestoreEvent& event) { applyPenEvent(event); }
    void applyPenEvent(PenInteractionBeginEvent& event);
    void applyPenEvent(PenInteractionUpdateEvent& event);
    void applyPenEvent(PenInteractionEndEvent& event);
    void applyPenEvent(PenInteractionCancelEvent& event);
    void applyPenEvent(PenInteractionCheckpointEvent& event);
    void applyPenEvent(PenInteractionRestoreEvent& event);

    // Selection by keys and the shown handles: the selection tracker's.
    void operator()(ShowSelectionHandlesEvent& event);
    void operator()(SelectEvent& event);
    void operator()(DeselectEvent& event);

    // The material layers whose gradient handles show, and the selected
    // gradient vertices (not announced back to the client).
    void operator()(SetSelectedMaterialLayerKeysEvent& event);
    void operator()(SetSelectedGradientVertexKeysEvent& event);

    // Selecting and dragging the gradient handles; the drag runs as a
    // recorded 'gradient' interaction (GradientEvents.cpp).
    void operator()(GradientSelectEvent& event) { applyGradientEvent(event); }
    void operator()(GradientInteractionBeginEvent& event) { applyGradientEvent(event); }
    void operator()(GradientInteractionTranslateEvent& event) { applyGradientEvent(event); }
    void operator()(GradientInteractionEndEvent& event) { applyGradientEvent(event); }
    void applyGradientEvent(GradientSelectEvent& event);
    void applyGradientEvent(GradientInteractionBeginEvent& event);
    void applyGradientEvent(GradientInteractionTranslateEvent& event);
    void applyGradientEvent(GradientInteractionEndEvent& event);

    // Shown pages.
    void operator()(ShowPagesEvent& event);

    // The eyedropper mode's colour under the point, read back from the drawn
    // tiles of the first shown page, and the material there
    // (UpdateEyedropperEvent.cpp).
    void operator()(EyedropperEvent& event);

    // Client edits.
    void operator()(InsertImageEvent& event);
    void operator()(InsertMaterialEvent& event);
    void operator()(InsertPageEvent& event);
    void operator()(SetConstantsEvent& event);
    void operator()(SetDocumentEvent& event);
    void operator()(SetDocumentURIEvent& event);
    void operator()(SetDocumentSizeEvent& event);
    void operator()(DeleteDocumentEvent& event);
    void operator()(InsertMaterialLayerIntoMaterialEvent& event);
    void operator()(InsertPageLayerIntoParentEvent& event);

    // Modifications by key (UpdateEventVisitorModifyByKey.cpp): a key the
    // document lacks, or one of an element of another kind, is reported as
    // missing; one whose position holds no element ends silently. Pages and
    // page layers then reselect the selection.
    void operator()(ModifyImageByKeyEvent& event) { modifyByKey(event); }
    void operator()(ModifyMaterialByKeyEvent& event) { modifyByKey(event); }
    void operator()(ModifyMaterialLayerByKeyEvent& event) { modifyByKey(event); }
    void operator()(ModifyPageByKeyEvent& event) { modifyByKey(event); }
    void operator()(ModifyPageLayerByKeyEvent& event) { modifyByKey(event); }
    void modifyByKey(ModifyImageByKeyEvent& event);
    void modifyByKey(ModifyMaterialByKeyEvent& event);
    void modifyByKey(ModifyMaterialLayerByKeyEvent& event);
    void modifyByKey(ModifyPageByKeyEvent& event);
    void modifyByKey(ModifyPageLayerByKeyEvent& event);

    // Deletions by key: each key the document lacks, or whose element is
    // of another kind, is reported; the others are deleted (an empty list
    // too). Pages and page layers then reselect the selection.
    void operator()(DeleteImagesByKeyEvent& event);
    void operator()(DeleteMaterialsByKeyEvent& event);
    void operator()(DeleteMaterialLayersByKeyEvent& event);
    void operator()(DeletePagesByKeyEvent& event);
    void operator()(DeletePageLayersByKeyEvent& event);

    // Includes and expression overrides: the answers see every earlier
    // edit of the frame; the reloads refresh the layers that show the
    // resources.
    void operator()(IncludeInfoEvent& event);
    void operator()(CheckIncludeEvent& event);
    void operator()(IncludeIssuesEvent& event);
    void operator()(IncludedURIsEvent& event);
    void operator()(ExpressionOverridesEvent& event);
    void operator()(ReloadIncludedResourceEvent& event);
    void operator()(ReloadIncludedResourcesEvent& event);

    // The box of the unit cube under the mode's selection frame.
    void operator()(TransformBoundingBoxForSelectionEvent& event);

    // Navigation, zoom, the display scale and the divider: the active mode's
    // navigation operations (UpdateNavigationEvents.cpp).
    void operator()(NavigationInfoEvent& event);
    void operator()(ResetNavigationEvent& event);
    void operator()(CenterDocumentEvent& event);
    void operator()(ContainDocumentEvent& event);
    void operator()(FitDocumentEvent& event);
    void operator()(FitDocumentWidthEvent& event);
    void operator()(FitDocumentHeightEvent& event);
    void operator()(PanDocumentToEvent& event);
    void operator()(PanDocumentDeltaEvent& event);
    void operator()(PanViewToEvent& event);
    void operator()(PanViewDeltaEvent& event);
    void operator()(NavigationInteractionBeginEvent& event);
    void operator()(NavigationInteractionPanViewToEvent& event);
    void operator()(NavigationInteractionEndEvent& event);
    void operator()(ZoomViewInEvent& event);
    void operator()(ZoomViewOutEvent& event);
    void operator()(ZoomViewNearestEvent& event);
    void operator()(ZoomViewToEvent& event);
    void operator()(ZoomViewDeltaEvent& event);
    void operator()(DisplayScaleChangedEvent& event);
    void operator()(DividerInteractionBeginEvent& event);
    void operator()(DividerInteractionMoveEvent& event);
    void operator()(DividerInteractionEndEvent& event);

    // Every other update: no change; the completion, if any, gets the
    // default response once.
    template <typename T>
        requires(eventIndex<T> < firstQueryIndex && !Detail::isAppliedApart<T>)
    void operator()(T& event) {
        if constexpr (requires { event.completion; }) {
            Detail::answerDefault(event.completion);
        }
    }

    // The skipped-edit reports of the client edits.
    void reportBadEdit(std::string_view what, const Foundation::Locator::IndexPath& path) const;
    void reportBadInsert(std::string_view what, Foundation::Hash::Key key, std::uint64_t index) const;
    void reportMissingKey(std::string_view what, Foundation::Hash::Key key) const;

    // The kinds of element an index path names, by its length alone.
    [[nodiscard]] static bool isMaterial(const Foundation::Locator::IndexPath& path) noexcept { return path.size() == 1; }
    [[nodiscard]] static bool isMaterialLayer(const Foundation::Locator::IndexPath& path) noexcept {
        return path.size() == 2;
    }
    [[nodiscard]] static bool isPage(const Foundation::Locator::IndexPath& path) noexcept { return path.size() == 1; }
    [[nodiscard]] static bool isPageLayer(const Foundation::Locator::IndexPath& path) noexcept { return path.size() >= 2; }

    // The paths of the keys, in the event's order, that the map holds with
    // a path of the kind, sorted without repeats; every other key is
    // reported as missing.
    [[nodiscard]] Foundation::Locator::IndexPathList
    pathsOfKeys(std::string_view what, const Keys& keys,
                const std::unordered_map<Foundation::Hash::Key, Foundation::Locator::IndexPath>& pathsByKey,
                bool (*predicate)(const Foundation::Locator::IndexPath&)) const;

    std::shared_ptr<DocumentController> documentController;
    std::shared_ptr<InteractionController> interactionController;

private:
    // Selects the selection again after an edit, when there is one.
    void reselect() const;
    // pathsOfKeys over the key index's material or page paths of the keys.
    using PathKind = bool (*)(const Foundation::Locator::IndexPath&);
    [[nodiscard]] Foundation::Locator::IndexPathList materialPathsOfKeys(std::string_view what, const Keys& keys,
                                                                         PathKind predicate) const;
    [[nodiscard]] Foundation::Locator::IndexPathList pagePathsOfKeys(std::string_view what, const Keys& keys,
                                                                     PathKind predicate) const;
    [[nodiscard]] std::shared_ptr<Message::MessageController> bus() const {
        return documentController->messageController.lock();
    }
};

// Applies one update; a client edit runs with the layer change tracker's
// `clientEditInProgress` raised, lowered again also when it throws.
template <typename Backend, typename DocumentController>
void applyUpdate(UpdateEventVisitor<Backend, DocumentController>& visitor, UpdateEvent& update) {
    if (!isClientEdit(update)) {
        std::visit(visitor, update);
        return;
    }
    auto& tracker = *visitor.interactionController->layerChangeTracker;
    struct Lowering {
        bool& flag;
        ~Lowering() { flag = false; }
    } lowering{tracker.clientEditInProgress};
    tracker.clientEditInProgress = true;
    std::visit(visitor, update);
}

extern template class UpdateEventVisitor<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Canvas::Events
