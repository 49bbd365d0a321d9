/*
 * Declares one plain struct per request and gathers the structs into variants, so that a queue can
 * hold mixed requests and the code applying them can dispatch on type or index. A sender fills in
 * the arguments and, where an answer is wanted, a callback; the result travels back through that
 * callback and not through a return value. Two macro lists feed both the full variant and the
 * narrower update and query variants, which keeps their orders in step. Compile-time assertions at
 * the end pin the position of each event, so a change of order has to be made in the list, the
 * constants and the assertions together.
 */
#pragma once
// The closed set of requests a canvas controller queues between frames: 143
// events, each a plain aggregate of the request's arguments in order and,
// where the request expects an answer, its callback `completion`.
//
//   std::vector<Events::Event> queue;
//   queue.emplace_back(Events::HoverInfoEvent{.location = {10.0, 20.0, 0.0}, .completion = onHover});
//   queue.emplace_back(Events::DrawEvent{.drawInteractiveHud = true});
//   queue.emplace_back(Events::SetDocumentEvent{.document = std::move(document)});
//
// The order of the alternatives is fixed (frames select events by index):
//   0 to 132    update events (`UpdateEvent`, the same order); among them
//   106 to 125  the client edits of the document;
//   133 to 141  the layer queries (`QueryEvent`, index = event index - 133);
//   142         the draw request.
// Events are moved, never shared; the documents, pages, materials, layers,
// images and constants inside them are owned by the event until it is
// applied. Each callback is called by the code that applies or answers its
// event, inside the frame.
//
// Sections: field types; the events by group (log, document and mode; hover
// and selection; marquee and transform drags; gradients; transform
// commands; navigation and zoom; dividers; path editing; text and creation;
// pen; eyedropper and pages; client edits; includes; layer queries; draw);
// the three variants and the index check.

#include "TarvoCore/data/Array.hpp"
#include "TarvoCore/data/Constant.hpp"
#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/data/DocumentChange.hpp"
#include "TarvoCore/data/Image.hpp"
#include "TarvoCore/data/Material.hpp"
#include "TarvoCore/data/Page.hpp"
#include "TarvoCore/data/Text.hpp"
#include "TarvoCore/foundation/ClonePtr.hpp"
#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/geometry/GeometryEditing.hpp"
#include "TarvoCore/graphics/canvas/events/Boxed.hpp"
#include "TarvoCore/graphics/canvas/events/ControllerTypes.hpp"
#include "TarvoCore/graphics/interaction/InteractionModes.hpp"
#include "TarvoCore/graphics/interaction/InteractionRecords.hpp"
#include "TarvoCore/graphics/interaction/InteractionResponses.hpp"
#include "TarvoCore/graphics/interaction/SelectionTracker.hpp"
#include "TarvoCore/graphics/renderer/MaterialHitShape.hpp"
#include "TarvoCore/math/AlignedBox.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Transform.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::Canvas::Events {

// ---- Field types -------------------------------------------------------------

using Key = Foundation::Hash::Key;
using Keys = std::vector<Key>;
using IndexPath = Foundation::Locator::IndexPath;
using IndexPathList = Foundation::Locator::IndexPathList;
using URI = Foundation::Locator::URI;
using Vector2 = Foundation::Math::Vector::vec<double, 2>;
using Vector3 = Foundation::Math::Vector::vec<double, 3>;
using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;
using Box3 = Foundation::Geometry::AlignedBox<Vector3>;
using AffineTransform = Foundation::Math::Matrix::AffineTransform<double>;
using ConstantArray = Data::Array<Foundation::Memory::ClonePtr<Data::ConstantVariant>>;
using ExpressionOverrides = std::unordered_map<Key, ConstantArray>;
using ChangeList = Interaction::Support::ChangeList;

using Interaction::InteractionMode;
using Interaction::Base::CreateModify;
using Interaction::Base::CreateShapeAs;
using Interaction::Base::HoverHighlightResponse;
using Interaction::Base::HoverInfoResponse;
using Interaction::Base::NavigationInfoResponse;
using Interaction::Base::TransformAlignment;
using Interaction::Base::TransformBoundingBoxResponse;
using Interaction::Base::TransformDirection;
using Interaction::Base::TransformFlags;
using Interaction::Base::TransformOrigin;
using Interaction::Base::TransformParametersResponse;
using Interaction::Base::TransformRotateResponse;
using Interaction::Base::TransformRotation;
using Interaction::Base::TransformScaleResponse;
using Interaction::Base::TransformShearResponse;
using Interaction::Base::TransformTranslateResponse;
using Interaction::Final::EditTextResponse;
using Interaction::Final::EyedropperResponse;
using Interaction::Final::PenCreateShapeAs;
using Interaction::Support::GradientSelectionResponse;
using Interaction::Support::GradientTranslateResponse;
using Interaction::Support::PenAction;
using Interaction::Support::PenFeedbackResponse;
using Interaction::Support::PenFlags;
using Interaction::Support::PenMode;
using Interaction::Support::SelectionContextInfoResponse;
using Interaction::Support::SelectionInfoResponse;

// A callback that receives each answer by constant reference.
template <typename... Answers>
using Completion = std::function<void(const Answers&...)>;

// The transform flags of the drag events other than translate: the first
// four of `TransformFlags`; duplicating is a translate-only flag.
struct TransformDragFlags {
    // The order of these four fields matters: both conversions below fill their targets by
    // position, and since the values are all bool, a swapped pair would still compile.
    bool shouldCenterItems = false;
    bool shouldConstrainItems = false;
    bool shouldModifyItems = false;
    bool shouldMergeItems = false;

    // Narrows the full flags by leaving out shouldDuplicateItems. Full flags of true, false, true,
    // false, true become true, false, true, false here, and transformFlags() then returns them
    // with false in fifth place, so the round trip loses a set duplicate flag.
    [[nodiscard]] static constexpr TransformDragFlags of(const TransformFlags& flags) noexcept {
        return {flags.shouldCenterItems, flags.shouldConstrainItems, flags.shouldModifyItems, flags.shouldMergeItems};
    }
    // The full flags, `shouldDuplicateItems` false.
    [[nodiscard]] constexpr TransformFlags transformFlags() const noexcept {
        return {shouldCenterItems, shouldConstrainItems, shouldModifyItems, shouldMergeItems, false};
    }
};

// ---- Log, document and mode (0 to 4) -----------------------------------------

struct LogLayerTreeEvent {};
// The log events have no fields, so the type alone carries the request. They must stay distinct
// types, because eventIndex finds an alternative by its type.
struct LogNodeTreeEvent {};
struct LogSelectionStateEvent {};
// Completion adds the constant reference itself: this callback is a std::function<void(const
// Data::Document&)>. The receiver is lent the document and copies it if it wants to keep it.
struct DocumentEvent {
    Completion<Data::Document> completion{};
};
// The default names a real mode, so an event built without arguments is a request for
// ViewSinglePage and not an empty request.
struct InteractionModeEvent {
    InteractionMode interactionMode = InteractionMode::ViewSinglePage;
};

// ---- Hover and selection (5 to 14) --------------------------------------------

struct HoverInfoEvent {
    Vector3 location{};
    Completion<HoverInfoResponse> completion{};
};
// Has the same location as HoverInfoEvent but a different response type, so a callback written for
// one does not fit the other.
struct HoverHighlightEvent {
    Vector3 location{};
    Completion<HoverHighlightResponse> completion{};
};
struct ClearHoverHighlightEvent {};
struct SelectionInfoEvent {
    Completion<SelectionInfoResponse> completion{};
};
struct SelectionContextInfoEvent {
    Vector3 location{};
    Completion<SelectionContextInfoResponse> completion{};
};
// All flags default to false and the opacity to zero, so a sender names what it wants shown.
// Designated initialisers must follow the declaration order, so moving a field breaks senders that
// name them. There is no completion and thus no answer.
struct ShowSelectionHandlesEvent {
    bool showCornerHandles = false;
    bool showEdgeHandles = false;
    bool showShearHandles = false;
    bool showRotateHandles = false;
    double opacity = 0.0;
};
// SelectAtEvent and SelectTopmostAtEvent have identical fields, and only the type tells them
// apart. Code that builds either one has to name the type, since the braces alone would fit both.
struct SelectAtEvent {
    Vector3 location{};
    bool modifySelection = false;
    Completion<SelectionInfoResponse> completion{};
};
struct SelectTopmostAtEvent {
    Vector3 location{};
    bool modifySelection = false;
    Completion<SelectionInfoResponse> completion{};
};
// Selects by key instead of by location. The event owns its key list, so the sender's vector need
// not outlive the call that queues it. Unlike the two located selections, it has no completion.
struct SelectEvent {
    Keys keys{};
};
// A separate alternative without data, so a request to deselect can be told by index from a
// SelectEvent whose key list is empty.
struct DeselectEvent {};

// ---- Marquee and transform drags (15 to 23) -----------------------------------

struct MarqueeInteractionBeginEvent {
    // The begin carries the handle settings of ShowSelectionHandlesEvent, in the same order and
    // with the same defaults, besides its own location and modifySelection. They are not repeated
    // in the updates.
    Vector3 location{};
    bool modifySelection = false;
    bool showCornerHandles = false;
    bool showEdgeHandles = false;
    bool showShearHandles = false;
    bool showRotateHandles = false;
    double opacity = 0.0;
};
// modifySelection is sent again with each update, so its value can change during the drag. Each
// update can have its own answer.
struct MarqueeInteractionUpdateEvent {
    Vector3 location{};
    bool modifySelection = false;
    Completion<SelectionInfoResponse> completion{};
};
// Has no location: the last point a sender can give for the marquee is that of its last update, or
// of the begin if there was none.
struct MarqueeInteractionEndEvent {
    Completion<SelectionInfoResponse> completion{};
};
struct TransformInteractionBeginEvent {
    Vector3 location{};
    TransformDragFlags flags{};
};
// Scale, shear and rotate carry the same fields and differ in their response type. The flags
// travel with each step, so they can change while the drag goes on.
struct TransformInteractionScaleEvent {
    Vector3 location{};
    TransformDragFlags flags{};
    Completion<TransformScaleResponse> completion{};
};
struct TransformInteractionShearEvent {
    Vector3 location{};
    TransformDragFlags flags{};
    Completion<TransformShearResponse> completion{};
};
struct TransformInteractionRotateEvent {
    Vector3 location{};
    TransformDragFlags flags{};
    Completion<TransformRotateResponse> completion{};
};
// The one drag event with the full TransformFlags, because duplicating applies to translation
// alone. Replacing the type with TransformDragFlags would drop shouldDuplicateItems on the way.
struct TransformInteractionTranslateEvent {
    Vector3 location{};
    TransformFlags flags{};
    Completion<TransformTranslateResponse> completion{};
};
// The flags are the narrow kind again, so the end of a drag cannot say whether items were being
// duplicated. The completion takes two arguments, the selection first and the change list second.
struct TransformInteractionEndEvent {
    TransformDragFlags flags{};
    Completion<SelectionInfoResponse, ChangeList> completion{};
};

// ---- Gradients (24 to 29) -----------------------------------------------------

struct SetSelectedMaterialLayerKeysEvent {
    Keys keys{};
};
// Same layout as SetSelectedMaterialLayerKeysEvent, but the keys name gradient vertices. Both
// replace nothing in the sender: the vector is part of the event, and no answer comes back.
struct SetSelectedGradientVertexKeysEvent {
    Keys keys{};
};
struct GradientSelectEvent {
    Vector3 location{};
    bool modifySelection = false;
    Completion<GradientSelectionResponse> completion{};
};
struct GradientInteractionBeginEvent {
    Vector3 location{};
};
// Each step can answer with its own GradientTranslateResponse, while the change list comes from
// GradientInteractionEndEvent.
struct GradientInteractionTranslateEvent {
    Vector3 location{};
    Completion<GradientTranslateResponse> completion{};
};
// Answers the change list alone, unlike the end of a transform drag, which answers the selection
// as well.
struct GradientInteractionEndEvent {
    Completion<ChangeList> completion{};
};

// ---- Transform commands (30 to 42) --------------------------------------------

struct TransformSnapEvent {
    Vector2 gridSize{};
    // Unsigned, so brace initialisation rejects a signed variable or a negative constant as
    // narrowing; a sender holding a signed value has to convert it explicitly.
    std::uint64_t precision = 0;
    Completion<ChangeList> completion{};
};
struct TransformNudgeEvent {
    Vector3 delta{};
    Completion<ChangeList> completion{};
};
// Takes the same delta as TransformNudgeEvent but answers the selection ahead of the change list,
// so the two callbacks cannot be exchanged.
struct TransformNudgeDuplicateEvent {
    Vector3 delta{};
    Completion<SelectionInfoResponse, ChangeList> completion{};
};
// Direction and origin are value initialised, so leaving one out compiles and selects that type's
// zero or default value. A sender that cares about the axis or the origin should name both.
struct TransformFlipEvent {
    TransformDirection direction{};
    TransformOrigin origin{};
    bool applyForEach = false;
    Completion<ChangeList> completion{};
};
struct TransformRotateEvent {
    TransformRotation rotation{};
    TransformOrigin origin{};
    bool applyForEach = false;
    Completion<ChangeList> completion{};
};
struct TransformAlignEvent {
    TransformAlignment alignment{};
    TransformOrigin origin{};
    Completion<ChangeList> completion{};
};
struct TransformDistributeEvent {
    TransformDirection direction{};
    TransformOrigin origin{};
    Completion<ChangeList> completion{};
};
// Unlike TransformDistributeEvent, it has no origin.
struct TransformDistributeGapsEvent {
    TransformDirection direction{};
    Completion<ChangeList> completion{};
};
// The one-step form: parameters and completion travel in the same event. The pair below splits
// this into repeated updates and one end.
struct TransformSelectionEvent {
    AffineTransform parameters{};
    TransformOrigin origin{};
    bool applyAbsolute = false;
    bool applyForEach = false;
    Completion<ChangeList> completion{};
};
// Carries the fields of TransformSelectionEvent without the completion. A client sending a run of
// updates gets no change list for the single steps; it asks for it with
// TransformSelectionEndEvent.
struct TransformSelectionUpdateEvent {
    AffineTransform parameters{};
    TransformOrigin origin{};
    bool applyAbsolute = false;
    bool applyForEach = false;
};
// Holds nothing but the callback, so the parameters in force are those of the updates sent before
// it. The updates therefore have to be queued ahead of this event.
struct TransformSelectionEndEvent {
    Completion<ChangeList> completion{};
};
// Reads instead of changing: the answer is a parameters response and not a change list. The origin
// is part of the question, as it is for the transform commands.
struct TransformParametersForSelectionEvent {
    TransformOrigin origin{};
    bool asAbsolute = false;
    Completion<TransformParametersResponse> completion{};
};
struct TransformBoundingBoxForSelectionEvent {
    Completion<TransformBoundingBoxResponse> completion{};
};

// ---- Navigation and zoom (43 to 62) -------------------------------------------

struct NavigationInfoEvent {
    Completion<NavigationInfoResponse> completion{};
};
// This and the next five events have the same single field as NavigationInfoEvent. They share its
// response type, so one callback can serve them all, and the event type alone says which
// navigation is wanted.
struct ResetNavigationEvent {
    Completion<NavigationInfoResponse> completion{};
};
struct CenterDocumentEvent {
    Completion<NavigationInfoResponse> completion{};
};
struct ContainDocumentEvent {
    Completion<NavigationInfoResponse> completion{};
};
struct FitDocumentEvent {
    Completion<NavigationInfoResponse> completion{};
};
struct FitDocumentWidthEvent {
    Completion<NavigationInfoResponse> completion{};
};
struct FitDocumentHeightEvent {
    Completion<NavigationInfoResponse> completion{};
};
struct PanDocumentToEvent {
    Vector3 location{};
    Completion<NavigationInfoResponse> completion{};
};
// The delta form of PanDocumentToEvent. Both hold a Vector3, but under different names, so a
// designated initialiser catches a mix-up that a positional one would let through.
struct PanDocumentDeltaEvent {
    Vector3 delta{};
    Completion<NavigationInfoResponse> completion{};
};
// Mirrors the two document pans with the same fields, again as a pair of absolute location and
// delta; the type alone says that the view is meant.
struct PanViewToEvent {
    Vector3 location{};
    Completion<NavigationInfoResponse> completion{};
};
struct PanViewDeltaEvent {
    Vector3 delta{};
    Completion<NavigationInfoResponse> completion{};
};
// The begin has no completion. During the drag, navigation info comes back through
// NavigationInteractionPanViewToEvent.
struct NavigationInteractionBeginEvent {
    Vector3 location{};
};
struct NavigationInteractionPanViewToEvent {
    Vector3 location{};
    Completion<NavigationInfoResponse> completion{};
};
// Ends the drag without data or answer; a client that wants the final state sends
// NavigationInfoEvent after it.
struct NavigationInteractionEndEvent {};
// The optional keeps "no point given" apart from the point 0, 0, 0, which a plain Vector3 with its
// zero default could not do. The other zoom events use it in the same way.
struct ZoomViewInEvent {
    std::optional<Vector3> location{};
    Completion<NavigationInfoResponse> completion{};
};
struct ZoomViewOutEvent {
    std::optional<Vector3> location{};
    Completion<NavigationInfoResponse> completion{};
};
struct ZoomViewNearestEvent {
    std::optional<Vector3> location{};
    Completion<NavigationInfoResponse> completion{};
};
// The scale defaults to 0 and not to 1, so an event that leaves it out does not ask for an
// unchanged scale. Senders have to set it.
struct ZoomViewToEvent {
    std::optional<Vector3> location{};
    double scale = 0.0;
    Completion<NavigationInfoResponse> completion{};
};
// Here a zero default is a zero change, unlike the scale of ZoomViewToEvent.
struct ZoomViewDeltaEvent {
    std::optional<Vector3> location{};
    double delta = 0.0;
    Completion<NavigationInfoResponse> completion{};
};
// The heads-up display scale in force before the change.
struct DisplayScaleChangedEvent {
    // Holds only the old value. Code that needs the ratio of new to old scale has to read the new
    // one elsewhere, and has no second chance to learn the old one from this event.
    double previousHudScale = 0.0;
};

// ---- Dividers (63 to 65) ------------------------------------------------------

struct DividerInteractionBeginEvent {
    Vector3 location{};
};
// None of the three divider events has a completion, so a client gets no change list or response
// through them.
struct DividerInteractionMoveEvent {
    Vector3 location{};
};
struct DividerInteractionEndEvent {};

// ---- Path editing (66 to 80) ----------------------------------------------------

struct EditSelectedVerticesConvertEvent {
    // The fields action, location and completion are read by name in runEditToolOperation, so the
    // path events that pass through it have to keep these names. The value of action goes to the
    // edit tool's member function unchanged.
    Enum::GeometryVertexConvertAction action{};
    Completion<ChangeList> completion{};
};
struct EditSelectedVerticesSplitEvent {
    Enum::GeometryVertexSplitAction action{};
    Completion<ChangeList> completion{};
};
struct EditSelectedVerticesSubdivideEvent {
    Enum::GeometryVertexSubdivideAction action{};
    Completion<ChangeList> completion{};
};
struct EditSelectedVerticesAlignEvent {
    Enum::GeometryVertexAlignAction action{};
    Completion<ChangeList> completion{};
};
struct EditSelectedVerticesDuplicateEvent {
    Enum::GeometryVertexDuplicateAction action{};
    Completion<ChangeList> completion{};
};
// Acts on the selection like the five events before it, yet it is listed in the macro with the
// events at 77 and 78. Its place in the variant is 71, and that place must not be changed to match
// the macro.
struct EditSelectedVerticesDeleteEvent {
    Enum::GeometryVertexDeleteAction action{};
    Completion<ChangeList> completion{};
};
// The location is more than data: runEditToolOperation tests at compile time whether the event has
// such a field and then calls the operation with two arguments. Adding a location to a selection
// event, or removing this one, would select the other call.
struct EditNearestSegmentConvertEvent {
    Enum::GeometrySegmentConvertAction action{};
    Vector3 location{};
    Completion<ChangeList> completion{};
};
struct EditNearestSegmentSplitEvent {
    Enum::GeometrySegmentSplitAction action{};
    Vector3 location{};
    Completion<ChangeList> completion{};
};
struct EditNearestSegmentSubdivideEvent {
    Enum::GeometrySegmentSubdivideAction action{};
    Vector3 location{};
    Completion<ChangeList> completion{};
};
struct EditNearestSegmentAlignEvent {
    Enum::GeometrySegmentAlignAction action{};
    Vector3 location{};
    Completion<ChangeList> completion{};
};
struct EditNearestSegmentDeleteEvent {
    Enum::GeometrySegmentDeleteAction action{};
    Vector3 location{};
    Completion<ChangeList> completion{};
};
// Has no location, so the operation is called with the action alone.
struct EditSelectedSubpathsJoinEvent {
    Enum::GeometrySubpathJoinAction action{};
    Completion<ChangeList> completion{};
};
// Uses the same action type as EditNearestSubpathSelectEvent. The missing location is what makes
// this the form for all subpaths.
struct EditAllSubpathsSelectEvent {
    Enum::GeometrySubpathSelectAction action{};
    Completion<ChangeList> completion{};
};
struct EditNearestSubpathSelectEvent {
    Enum::GeometrySubpathSelectAction action{};
    Vector3 location{};
    Completion<ChangeList> completion{};
};
// Has no action, so runEditToolOperation, which reads event.action, cannot take it, and it appears
// in none of the three operation lists.
struct EditSelectedPathsResetBoundingBoxEvent {
    Completion<ChangeList> completion{};
};

// ---- Text editing and creation (81 to 97) -----------------------------------------

struct EditTextInteractionBeginEvent {
    // This event has two callbacks: transformChanged receives a box and a matrix, completion
    // receives the EditTextResponse. Their signatures differ, so they cannot be swapped by
    // accident. The contentsScale defaults to 0, so the sender has to supply a real value.
    bool flipY = false;
    double contentsScale = 0.0;
    Completion<Box3, Matrix4> transformChanged{};
    Completion<EditTextResponse> completion{};
};
// The media type travels with the text, so each update says how its own text is to be read. The
// default is None, not a particular text format.
struct EditTextInteractionUpdateEvent {
    Enum::MediaType mediaType = Enum::MediaType::None;
    Data::CDATA text{};
};
struct EditTextInteractionEndEvent {
    Completion<ChangeList> completion{};
};
// The begin overload for this event reads event.location and event.angle by name. It is the one
// creation begin with an angle.
struct CreateGuideLineInteractionBeginEvent {
    Vector3 location{};
    double angle = 0.0;
};
// This and the next four events hold just a location, which is the single argument handed to the
// mode's createInteractionBegin. Their types select the mode class that the visitor asks for.
struct CreateGuideRectangleInteractionBeginEvent {
    Vector3 location{};
};
struct CreateGuideGridInteractionBeginEvent {
    Vector3 location{};
};
struct CreateIncludeTarvoInteractionBeginEvent {
    Vector3 location{};
};
struct CreateIncludeImageInteractionBeginEvent {
    Vector3 location{};
};
struct CreateIncludeHtmlInteractionBeginEvent {
    Vector3 location{};
};
// The shape events add createAs, handed to the mode as the second argument. It has no named
// default here, so leaving it out passes a value-initialised CreateShapeAs.
struct CreateShapeRectangleInteractionBeginEvent {
    Vector3 location{};
    CreateShapeAs createAs{};
};
struct CreateShapeSuperellipseInteractionBeginEvent {
    Vector3 location{};
    CreateShapeAs createAs{};
};
struct CreateShapePolygonInteractionBeginEvent {
    Vector3 location{};
    CreateShapeAs createAs{};
};
struct CreateShapeStarInteractionBeginEvent {
    Vector3 location{};
    CreateShapeAs createAs{};
};
struct CreateShapeTextInteractionBeginEvent {
    Vector3 location{};
    CreateShapeAs createAs{};
};
// One modify event serves whichever creation is under way, so it does not name the kind of layer.
// The modify value is handed to the active mode whole.
struct CreateInteractionModifyEvent {
    CreateModify modify{};
};
// The order of the two arguments is fixed by the visitor, which answers the response first and the
// change list second. Outside a creation mode the callback still runs, with a default response.
struct CreateInteractionEndEvent {
    Completion<SelectionInfoResponse, ChangeList> completion{};
};
// The change list handed to this callback is empty by design. The call itself tells the client
// that the cancel has been applied.
struct CreateInteractionCancelEvent {
    Completion<ChangeList> completion{};
};

// ---- Pen (98 to 103) ----------------------------------------------------------------

struct PenInteractionBeginEvent {
    Vector3 location{};
    // PenCreateShapeAs is a type of its own, not the CreateShapeAs of the dragged shapes, so the
    // two options cannot be mixed up.
    PenCreateShapeAs createAs{};
};
// Action, mode and flags accompany each update, so the event is complete without reference to an
// earlier one. Its answer is feedback; the change list belongs to PenInteractionEndEvent.
struct PenInteractionUpdateEvent {
    Vector3 location{};
    PenAction action{};
    PenMode mode{};
    PenFlags flags{};
    Completion<PenFeedbackResponse> completion{};
};
struct PenInteractionEndEvent {
    Completion<SelectionInfoResponse, ChangeList> completion{};
};
struct PenInteractionCancelEvent {
    Completion<ChangeList> completion{};
};
// Answers the new checkpoint's id.
struct PenInteractionCheckpointEvent {
    // Written as a plain std::function because Completion would turn the argument into a constant
    // reference. The number arrives by value, and the client keeps it to send it back in
    // PenInteractionRestoreEvent.
    std::function<void(std::uint64_t)> completion{};
};
// Answers whether the checkpoint was restored.
struct PenInteractionRestoreEvent {
    // Meant to be an id that PenInteractionCheckpointEvent answered. The default 0 is only a
    // placeholder for the field, so a restore should name its checkpoint.
    std::uint64_t checkpointID = 0;
    std::function<void(bool)> completion{};
};

// ---- Eyedropper and shown pages (104, 105) ---------------------------------------------

struct EyedropperEvent {
    Vector3 location{};
    Completion<EyedropperResponse> completion{};
};
// The paths are owned by the event and default to an empty list. No answer comes back.
struct ShowPagesEvent {
    IndexPathList indexPaths{};
};

// ---- Client edits (106 to 125) ----------------------------------------------------------
// The element comes first and its position after it; elements travel boxed
// (see Boxed.hpp).

struct InsertImageEvent {
    // A std::variant stores its alternatives in place, so an element held directly would count
    // towards the size of each queued event, even one without fields. The Boxed wrapper stands
    // between the element and the variant.
    Boxed<Data::ImageVariant> imageVariant{};
    std::uint64_t index = 0;
};
// The position is an IndexPath, as it is for pages, whereas an image is placed by a single number.
struct InsertMaterialEvent {
    Boxed<Data::Material> material{};
    IndexPath indexPath{};
};
struct InsertPageEvent {
    Boxed<Data::Page> page{};
    IndexPath indexPath{};
};
struct SetConstantsEvent {
    // The array holds its constants through ClonePtr. The event carries a full array and no
    // position or key, so it cannot address a single constant.
    ConstantArray constants{};
};
// The sender moves its document into the event, as in the example at the top, and should not rely
// on its own object's contents afterwards.
struct SetDocumentEvent {
    Boxed<Data::Document> document{};
};
struct SetDocumentURIEvent {
    URI uri{};
};
struct SetDocumentSizeEvent {
    Vector2 size{};
};
// Has no key or path, because the document itself is the target.
struct DeleteDocumentEvent {};
// The key names where the layer goes, not the layer itself, and index is the position there.
// Exchanging it with the key of the inserted layer would still compile.
struct InsertMaterialLayerIntoMaterialEvent {
    Boxed<Data::MaterialLayer> layer{};
    Key key{}; // of the material
    std::uint64_t index = 0;
};
// Same layout as the material form, but the key may name either a page or a layer, so code
// applying it has to consider both kinds of parent.
struct InsertPageLayerIntoParentEvent {
    Boxed<Data::PageLayer> layer{};
    Key key{}; // of the page or parent layer
    std::uint64_t index = 0;
};
// The modify events have no key field beside the element, so the target has to be identified from
// the element sent. A sender therefore has to keep the key of the element it means to modify.
struct ModifyImageByKeyEvent {
    Boxed<Data::ImageVariant> imageVariant{};
};
struct ModifyMaterialByKeyEvent {
    Boxed<Data::Material> material{};
};
struct ModifyMaterialLayerByKeyEvent {
    Boxed<Data::MaterialLayer> layer{};
};
struct ModifyPageByKeyEvent {
    Boxed<Data::Page> page{};
};
struct ModifyPageLayerByKeyEvent {
    Boxed<Data::PageLayer> layer{};
};
// The five delete events take a list, so several elements can go in one event. They are alike
// except for their type, which says what kind of element the keys belong to; the compiler cannot
// tell a page key from an image key.
struct DeleteImagesByKeyEvent {
    Keys keys{};
};
struct DeleteMaterialsByKeyEvent {
    Keys keys{};
};
struct DeleteMaterialLayersByKeyEvent {
    Keys keys{};
};
struct DeletePagesByKeyEvent {
    Keys keys{};
};
struct DeletePageLayersByKeyEvent {
    Keys keys{};
};

// ---- Includes and expression overrides (126 to 132) -----------------------------------------

struct IncludeInfoEvent {
    Key key{};
    Completion<IncludeInfo> completion{};
};
// Asks about a URI together with a key, whereas IncludeInfoEvent takes a key alone. Both answer an
// IncludeInfo.
struct CheckIncludeEvent {
    URI uri{};
    Key key{};
    Completion<IncludeInfo> completion{};
};
struct IncludeIssuesEvent {
    Completion<std::vector<IncludeIssue>> completion{};
};
struct IncludedURIsEvent {
    Completion<std::vector<URI>> completion{};
};
// The answer maps a key to its array of constants. It arrives by constant reference, so a client
// that keeps the map has to copy it.
struct ExpressionOverridesEvent {
    Completion<ExpressionOverrides> completion{};
};
// Names one resource by URI; the event after it carries no URI and stands for the included
// resources as a whole.
struct ReloadIncludedResourceEvent {
    URI uri{};
};
struct ReloadIncludedResourcesEvent {};

// ---- Layer queries (133 to 141) --------------------------------------------------------------

struct ColorForMaterialLayersEvent {
    // The queries come in two forms. The first five name their layers by index path, the last four
    // by key, and the keyed ones have callback types of their own. Reads of page layer colours
    // exist in the index path form alone.
    IndexPathList indexPaths{};
    ColorForLayersOptions options{};
    ColorsCompletion completion{};
};
// Shares ImagesCompletion with ImageForMaterialLayersEvent, but its options are a type of its own,
// so the two requests cannot be built from the same options object.
struct GradientForMaterialLayersEvent {
    IndexPathList indexPaths{};
    GradientForMaterialLayersOptions options{};
    ImagesCompletion completion{};
};
struct ImageForMaterialLayersEvent {
    IndexPathList indexPaths{};
    ImageForMaterialLayersOptions options{};
    ImagesCompletion completion{};
};
struct ColorForPageLayersEvent {
    IndexPathList indexPaths{};
    ColorForLayersOptions options{};
    ColorsCompletion completion{};
};
// Images and their placement origins (`withoutOrigins` adapts a two-argument
// callback).
struct ImageForPageLayersEvent {
    IndexPathList indexPaths{};
    ImageForPageLayersOptions options{};
    PlacedImagesCompletion completion{};
};
struct ColorForMaterialLayersByKeyEvent {
    Keys keys{};
    ColorForLayersOptions options{};
    KeyedColorsCompletion completion{};
};
struct GradientForMaterialLayersByKeyEvent {
    Keys keys{};
    GradientForMaterialLayersOptions options{};
    KeyedImagesCompletion completion{};
};
struct ImageForMaterialLayersByKeyEvent {
    Keys keys{};
    ImageForMaterialLayersOptions options{};
    KeyedImagesCompletion completion{};
};
// Takes the same options as ImageForPageLayersEvent but answers through KeyedImagesCompletion
// instead of PlacedImagesCompletion, so one callback does not serve both.
struct ImageForPageLayersByKeyEvent {
    Keys keys{};
    ImageForPageLayersOptions options{};
    KeyedImagesCompletion completion{};
};

// ---- The draw request (142) ---------------------------------------------------------------------

// Which passes the frame runs: the document pass, then the three flags handed
// to the view in this order.
struct DrawEvent {
    // All four default to false, so a default DrawEvent asks for no pass. With only
    // drawInteractiveHud set, as in the example at the top, the other three stay off.
    bool drawDocument = false;
    bool drawCanvas = false;
    bool drawHud = false;
    bool drawInteractiveHud = false;

    // Compares the four flags one by one, so a request can be tested against DrawEvent{} to see
    // whether it asks for anything.
    [[nodiscard]] friend constexpr bool operator==(const DrawEvent&, const DrawEvent&) noexcept = default;
};

// Four one-byte flags without padding. A fifth field stops the build here, a reminder that code
// relying on the four-byte size has to be looked at as well.
static_assert(sizeof(DrawEvent) == 4);

// ---- The variants ---------------------------------------------------------------------------------

#define TARVO_CANVAS_UPDATE_EVENTS                                                                                    \
    LogLayerTreeEvent, LogNodeTreeEvent, LogSelectionStateEvent, DocumentEvent, InteractionModeEvent, HoverInfoEvent,  \
        HoverHighlightEvent, ClearHoverHighlightEvent, SelectionInfoEvent, SelectionContextInfoEvent,                 \
        ShowSelectionHandlesEvent, SelectAtEvent, SelectTopmostAtEvent, SelectEvent, DeselectEvent,                    \
        MarqueeInteractionBeginEvent, MarqueeInteractionUpdateEvent, MarqueeInteractionEndEvent,                       \
        TransformInteractionBeginEvent, TransformInteractionScaleEvent, TransformInteractionShearEvent,                \
        TransformInteractionRotateEvent, TransformInteractionTranslateEvent, TransformInteractionEndEvent,             \
        SetSelectedMaterialLayerKeysEvent, SetSelectedGradientVertexKeysEvent, GradientSelectEvent,                    \
        GradientInteractionBeginEvent, GradientInteractionTranslateEvent, GradientInteractionEndEvent,                 \
        TransformSnapEvent, TransformNudgeEvent, TransformNudgeDuplicateEvent, TransformFlipEvent,                     \
        TransformRotateEvent, TransformAlignEvent, TransformDistributeEvent, TransformDistributeGapsEvent,             \
        TransformSelectionEvent, TransformSelectionUpdateEvent, TransformSelectionEndEvent,                            \
        TransformParametersForSelectionEvent, TransformBoundingBoxForSelectionEvent, NavigationInfoEvent,              \
        ResetNavigationEvent, CenterDocumentEvent, ContainDocumentEvent, FitDocumentEvent, FitDocumentWidthEvent,      \
        FitDocumentHeightEvent, PanDocumentToEvent, PanDocumentDeltaEvent, PanViewToEvent, PanViewDeltaEvent,          \
        NavigationInteractionBeginEvent, NavigationInteractionPanViewToEvent, NavigationInteractionEndEvent,           \
        ZoomViewInEvent, ZoomViewOutEvent, ZoomViewNearestEvent, ZoomViewToEvent, ZoomViewDeltaEvent,                  \
        DisplayScaleChangedEvent, DividerInteractionBeginEvent, DividerInteractionMoveEvent,                           \
        DividerInteractionEndEvent, EditSelectedVerticesConvertEvent, EditSelectedVerticesSplitEvent,                  \
        EditSelectedVerticesSubdivideEvent, EditSelectedVerticesAlignEvent, EditSelectedVerticesDuplicateEvent,        \
        EditSelectedVerticesDeleteEvent, EditNearestSegmentConvertEvent, EditNearestSegmentSplitEvent,                 \
        EditNearestSegmentSubdivideEvent, EditNearestSegmentAlignEvent, EditNearestSegmentDeleteEvent,                 \
        EditSelectedSubpathsJoinEvent, EditAllSubpathsSelectEvent, EditNearestSubpathSelectEvent,                      \
        EditSelectedPathsResetBoundingBoxEvent, EditTextInteractionBeginEvent, EditTextInteractionUpdateEvent,         \
        EditTextInteractionEndEvent, CreateGuideLineInteractionBeginEvent, CreateGuideRectangleInteractionBeginEvent,  \
        CreateGuideGridInteractionBeginEvent, CreateIncludeTarvoInteractionBeginEvent,                                 \
        CreateIncludeImageInteractionBeginEvent, CreateIncludeHtmlInteractionBeginEvent,                               \
        CreateShapeRectangleInteractionBeginEvent, CreateShapeSuperellipseInteractionBeginEvent,                       \
        CreateShapePolygonInteractionBeginEvent, CreateShapeStarInteractionBeginEvent,                                 \
        CreateShapeTextInteractionBeginEvent, CreateInteractionModifyEvent, CreateInteractionEndEvent,                 \
        CreateInteractionCancelEvent, PenInteractionBeginEvent, PenInteractionUpdateEvent, PenInteractionEndEvent,     \
        PenInteractionCancelEvent, PenInteractionCheckpointEvent, PenInteractionRestoreEvent, EyedropperEvent,         \
        ShowPagesEvent, InsertImageEvent, InsertMaterialEvent, InsertPageEvent, SetConstantsEvent, SetDocumentEvent,   \
        SetDocumentURIEvent, SetDocumentSizeEvent, DeleteDocumentEvent, InsertMaterialLayerIntoMaterialEvent,          \
        InsertPageLayerIntoParentEvent, ModifyImageByKeyEvent, ModifyMaterialByKeyEvent,                               \
        ModifyMaterialLayerByKeyEvent, ModifyPageByKeyEvent, ModifyPageLayerByKeyEvent, DeleteImagesByKeyEvent,        \
        DeleteMaterialsByKeyEvent, DeleteMaterialLayersByKeyEvent, DeletePagesByKeyEvent, DeletePageLayersByKeyEvent,  \
        IncludeInfoEvent, CheckIncludeEvent, IncludeIssuesEvent, IncludedURIsEvent, ExpressionOverridesEvent,          \
        ReloadIncludedResourceEvent, ReloadIncludedResourcesEvent

// Expanded twice below, as the middle part of Event and as the whole of QueryEvent, which is why
// the two indices differ by a constant. ImageForPageLayersEvent, for example, is 137 in Event and
// 137 - 133 = 4 in QueryEvent.
#define TARVO_CANVAS_QUERY_EVENTS                                                                                     \
    ColorForMaterialLayersEvent, GradientForMaterialLayersEvent, ImageForMaterialLayersEvent, ColorForPageLayersEvent, \
        ImageForPageLayersEvent, ColorForMaterialLayersByKeyEvent, GradientForMaterialLayersByKeyEvent,               \
        ImageForMaterialLayersByKeyEvent, ImageForPageLayersByKeyEvent

using Event = std::variant<TARVO_CANVAS_UPDATE_EVENTS, TARVO_CANVAS_QUERY_EVENTS, DrawEvent>;
using UpdateEvent = std::variant<TARVO_CANVAS_UPDATE_EVENTS>;
using QueryEvent = std::variant<TARVO_CANVAS_QUERY_EVENTS>;

#undef TARVO_CANVAS_UPDATE_EVENTS
#undef TARVO_CANVAS_QUERY_EVENTS

// The sum of the three parts: 133 update events, 9 queries and 1 draw request. It is also the
// value eventIndex yields for a type that is not an event.
inline constexpr std::size_t eventCount = 143;
inline constexpr std::size_t updateEventCount = 133;
inline constexpr std::size_t queryEventCount = 9;
// Equal to updateEventCount, since the queries follow the update events directly. The two have to
// change together.
inline constexpr std::size_t firstQueryIndex = 133;
// The last index, 133 + 9 = 142.
inline constexpr std::size_t drawEventIndex = 142;
// Both ends of the client edit range are inclusive, so it holds 125 - 106 + 1 = 20 events and a
// test needs >= and <=. An update event added ahead of the range moves both ends.
inline constexpr std::size_t firstClientEditIndex = 106;
inline constexpr std::size_t lastClientEditIndex = 125;

// These three catch an event added to or removed from a list without its count being adjusted; the
// assertions at the end catch a changed order.
static_assert(std::variant_size_v<Event> == eventCount);
static_assert(std::variant_size_v<UpdateEvent> == updateEventCount);
static_assert(std::variant_size_v<QueryEvent> == queryEventCount);

namespace Detail {

// The argument types of a callback, as a tuple.
template <typename Callback>
struct CallbackArguments;

// Matches only std::function types that return void; for another type the undefined primary
// template stops the build. Completion<SelectionInfoResponse, ChangeList> yields a tuple of two
// constant references, while the pen checkpoint callback yields a tuple with a plain
// std::uint64_t.
template <typename... Arguments>
struct CallbackArguments<std::function<void(Arguments...)>> {
    using Tuple = std::tuple<Arguments...>;
};

// Declared without a definition, so using it with something other than a std::variant fails to
// compile.
template <typename T, typename Variant>
struct AlternativeIndex;

template <typename T, typename... Alternatives>
struct AlternativeIndex<T, std::variant<Alternatives...>> {
    // The lambda is called on the spot and its result initialises a constexpr member, so the
    // search runs at compile time.
    static constexpr std::size_t value = [] {
        // One entry per alternative, in order. For DeselectEvent in Event, only matches[14] is
        // true.
        constexpr bool matches[] = {std::is_same_v<T, Alternatives>...};
        // Starting at the count marks "not found", because valid indices end one below it.
        std::size_t found = sizeof...(Alternatives);
        for (std::size_t i = 0; i < sizeof...(Alternatives); ++i) {
            if (matches[i]) {
                // A second match yields the count plus one, 144 for Event. That is neither a valid
                // index nor the not-found value, so an event listed twice fails its assertion
                // below.
                if (found != sizeof...(Alternatives)) {
                    return sizeof...(Alternatives) + 1; // listed twice
                }
                found = i;
            }
        }
        // The loop runs to the end instead of stopping at the first match, since otherwise a
        // duplicate further on would go unseen.
        return found;
    }();
};

} // namespace Detail

// The alternative index of an event type in `Event` (143 when it is none).
template <typename T>
inline constexpr std::size_t eventIndex = Detail::AlternativeIndex<T, Event>::value;


// Every alternative at its place.
static_assert(eventIndex<LogLayerTreeEvent> == 0);
// Each literal is the position that frames rely on. Inserting an event shifts all those behind it:
// one placed after HoverInfoEvent would move HoverHighlightEvent from 6 to 7, and the build would
// stop at its assertion and at the later ones.
static_assert(eventIndex<LogNodeTreeEvent> == 1);
static_assert(eventIndex<LogSelectionStateEvent> == 2);
static_assert(eventIndex<DocumentEvent> == 3);
static_assert(eventIndex<InteractionModeEvent> == 4);
static_assert(eventIndex<HoverInfoEvent> == 5);
static_assert(eventIndex<HoverHighlightEvent> == 6);
static_assert(eventIndex<ClearHoverHighlightEvent> == 7);
static_assert(eventIndex<SelectionInfoEvent> == 8);
static_assert(eventIndex<SelectionContextInfoEvent> == 9);
static_assert(eventIndex<ShowSelectionHandlesEvent> == 10);
static_assert(eventIndex<SelectAtEvent> == 11);
static_assert(eventIndex<SelectTopmostAtEvent> == 12);
static_assert(eventIndex<SelectEvent> == 13);
static_assert(eventIndex<DeselectEvent> == 14);
static_assert(eventIndex<MarqueeInteractionBeginEvent> == 15);
static_assert(eventIndex<MarqueeInteractionUpdateEvent> == 16);
static_assert(eventIndex<MarqueeInteractionEndEvent> == 17);
static_assert(eventIndex<TransformInteractionBeginEvent> == 18);
static_assert(eventIndex<TransformInteractionScaleEvent> == 19);
static_assert(eventIndex<TransformInteractionShearEvent> == 20);
static_assert(eventIndex<TransformInteractionRotateEvent> == 21);
static_assert(eventIndex<TransformInteractionTranslateEvent> == 22);
static_assert(eventIndex<TransformInteractionEndEvent> == 23);
static_assert(eventIndex<SetSelectedMaterialLayerKeysEvent> == 24);
static_assert(eventIndex<SetSelectedGradientVertexKeysEvent> == 25);
static_assert(eventIndex<GradientSelectEvent> == 26);
static_assert(eventIndex<GradientInteractionBeginEvent> == 27);
static_assert(eventIndex<GradientInteractionTranslateEvent> == 28);
static_assert(eventIndex<GradientInteractionEndEvent> == 29);
static_assert(eventIndex<TransformSnapEvent> == 30);
static_assert(eventIndex<TransformNudgeEvent> == 31);
static_assert(eventIndex<TransformNudgeDuplicateEvent> == 32);
static_assert(eventIndex<TransformFlipEvent> == 33);
static_assert(eventIndex<TransformRotateEvent> == 34);
static_assert(eventIndex<TransformAlignEvent> == 35);
static_assert(eventIndex<TransformDistributeEvent> == 36);
static_assert(eventIndex<TransformDistributeGapsEvent> == 37);
static_assert(eventIndex<TransformSelectionEvent> == 38);
static_assert(eventIndex<TransformSelectionUpdateEvent> == 39);
static_assert(eventIndex<TransformSelectionEndEvent> == 40);
static_assert(eventIndex<TransformParametersForSelectionEvent> == 41);
static_assert(eventIndex<TransformBoundingBoxForSelectionEvent> == 42);
static_assert(eventIndex<NavigationInfoEvent> == 43);
static_assert(eventIndex<ResetNavigationEvent> == 44);
static_assert(eventIndex<CenterDocumentEvent> == 45);
static_assert(eventIndex<ContainDocumentEvent> == 46);
static_assert(eventIndex<FitDocumentEvent> == 47);
static_assert(eventIndex<FitDocumentWidthEvent> == 48);
static_assert(eventIndex<FitDocumentHeightEvent> == 49);
static_assert(eventIndex<PanDocumentToEvent> == 50);
static_assert(eventIndex<PanDocumentDeltaEvent> == 51);
static_assert(eventIndex<PanViewToEvent> == 52);
static_assert(eventIndex<PanViewDeltaEvent> == 53);
static_assert(eventIndex<NavigationInteractionBeginEvent> == 54);
static_assert(eventIndex<NavigationInteractionPanViewToEvent> == 55);
static_assert(eventIndex<NavigationInteractionEndEvent> == 56);
static_assert(eventIndex<ZoomViewInEvent> == 57);
static_assert(eventIndex<ZoomViewOutEvent> == 58);
static_assert(eventIndex<ZoomViewNearestEvent> == 59);
static_assert(eventIndex<ZoomViewToEvent> == 60);
static_assert(eventIndex<ZoomViewDeltaEvent> == 61);
static_assert(eventIndex<DisplayScaleChangedEvent> == 62);
static_assert(eventIndex<DividerInteractionBeginEvent> == 63);
static_assert(eventIndex<DividerInteractionMoveEvent> == 64);
static_assert(eventIndex<DividerInteractionEndEvent> == 65);
static_assert(eventIndex<EditSelectedVerticesConvertEvent> == 66);
static_assert(eventIndex<EditSelectedVerticesSplitEvent> == 67);
static_assert(eventIndex<EditSelectedVerticesSubdivideEvent> == 68);
static_assert(eventIndex<EditSelectedVerticesAlignEvent> == 69);
static_assert(eventIndex<EditSelectedVerticesDuplicateEvent> == 70);
// The first of the segment and subpath edits, although it acts on selected vertices; the
// nearest-segment edits follow at 72 to 76.
static_assert(eventIndex<EditSelectedVerticesDeleteEvent> == 71);
static_assert(eventIndex<EditNearestSegmentConvertEvent> == 72);
static_assert(eventIndex<EditNearestSegmentSplitEvent> == 73);
static_assert(eventIndex<EditNearestSegmentSubdivideEvent> == 74);
static_assert(eventIndex<EditNearestSegmentAlignEvent> == 75);
static_assert(eventIndex<EditNearestSegmentDeleteEvent> == 76);
static_assert(eventIndex<EditSelectedSubpathsJoinEvent> == 77);
static_assert(eventIndex<EditAllSubpathsSelectEvent> == 78);
static_assert(eventIndex<EditNearestSubpathSelectEvent> == 79);
static_assert(eventIndex<EditSelectedPathsResetBoundingBoxEvent> == 80);
static_assert(eventIndex<EditTextInteractionBeginEvent> == 81);
static_assert(eventIndex<EditTextInteractionUpdateEvent> == 82);
static_assert(eventIndex<EditTextInteractionEndEvent> == 83);
static_assert(eventIndex<CreateGuideLineInteractionBeginEvent> == 84);
static_assert(eventIndex<CreateGuideRectangleInteractionBeginEvent> == 85);
static_assert(eventIndex<CreateGuideGridInteractionBeginEvent> == 86);
static_assert(eventIndex<CreateIncludeTarvoInteractionBeginEvent> == 87);
static_assert(eventIndex<CreateIncludeImageInteractionBeginEvent> == 88);
static_assert(eventIndex<CreateIncludeHtmlInteractionBeginEvent> == 89);
static_assert(eventIndex<CreateShapeRectangleInteractionBeginEvent> == 90);
static_assert(eventIndex<CreateShapeSuperellipseInteractionBeginEvent> == 91);
static_assert(eventIndex<CreateShapePolygonInteractionBeginEvent> == 92);
static_assert(eventIndex<CreateShapeStarInteractionBeginEvent> == 93);
static_assert(eventIndex<CreateShapeTextInteractionBeginEvent> == 94);
// The eleven creation begins fill 84 to 94; the shared modify, end and cancel follow them.
static_assert(eventIndex<CreateInteractionModifyEvent> == 95);
static_assert(eventIndex<CreateInteractionEndEvent> == 96);
static_assert(eventIndex<CreateInteractionCancelEvent> == 97);
static_assert(eventIndex<PenInteractionBeginEvent> == 98);
static_assert(eventIndex<PenInteractionUpdateEvent> == 99);
static_assert(eventIndex<PenInteractionEndEvent> == 100);
static_assert(eventIndex<PenInteractionCancelEvent> == 101);
static_assert(eventIndex<PenInteractionCheckpointEvent> == 102);
static_assert(eventIndex<PenInteractionRestoreEvent> == 103);
static_assert(eventIndex<EyedropperEvent> == 104);
static_assert(eventIndex<ShowPagesEvent> == 105);
// Has to agree with firstClientEditIndex. The literal here and that constant are written
// separately, so a move means editing both.
static_assert(eventIndex<InsertImageEvent> == 106);
static_assert(eventIndex<InsertMaterialEvent> == 107);
static_assert(eventIndex<InsertPageEvent> == 108);
static_assert(eventIndex<SetConstantsEvent> == 109);
static_assert(eventIndex<SetDocumentEvent> == 110);
static_assert(eventIndex<SetDocumentURIEvent> == 111);
static_assert(eventIndex<SetDocumentSizeEvent> == 112);
static_assert(eventIndex<DeleteDocumentEvent> == 113);
static_assert(eventIndex<InsertMaterialLayerIntoMaterialEvent> == 114);
static_assert(eventIndex<InsertPageLayerIntoParentEvent> == 115);
static_assert(eventIndex<ModifyImageByKeyEvent> == 116);
static_assert(eventIndex<ModifyMaterialByKeyEvent> == 117);
static_assert(eventIndex<ModifyMaterialLayerByKeyEvent> == 118);
static_assert(eventIndex<ModifyPageByKeyEvent> == 119);
static_assert(eventIndex<ModifyPageLayerByKeyEvent> == 120);
static_assert(eventIndex<DeleteImagesByKeyEvent> == 121);
static_assert(eventIndex<DeleteMaterialsByKeyEvent> == 122);
static_assert(eventIndex<DeleteMaterialLayersByKeyEvent> == 123);
static_assert(eventIndex<DeletePagesByKeyEvent> == 124);
// The end of the client edits, the same number as lastClientEditIndex.
static_assert(eventIndex<DeletePageLayersByKeyEvent> == 125);
static_assert(eventIndex<IncludeInfoEvent> == 126);
static_assert(eventIndex<CheckIncludeEvent> == 127);
static_assert(eventIndex<IncludeIssuesEvent> == 128);
static_assert(eventIndex<IncludedURIsEvent> == 129);
static_assert(eventIndex<ExpressionOverridesEvent> == 130);
static_assert(eventIndex<ReloadIncludedResourceEvent> == 131);
// The last update event, at updateEventCount - 1. Up to here an event has the same index in Event
// and in UpdateEvent.
static_assert(eventIndex<ReloadIncludedResourcesEvent> == 132);
// From here on, the index in QueryEvent is the one in Event minus firstQueryIndex, which makes
// this event 0 there.
static_assert(eventIndex<ColorForMaterialLayersEvent> == 133);
static_assert(eventIndex<GradientForMaterialLayersEvent> == 134);
static_assert(eventIndex<ImageForMaterialLayersEvent> == 135);
static_assert(eventIndex<ColorForPageLayersEvent> == 136);
static_assert(eventIndex<ImageForPageLayersEvent> == 137);
static_assert(eventIndex<ColorForMaterialLayersByKeyEvent> == 138);
static_assert(eventIndex<GradientForMaterialLayersByKeyEvent> == 139);
static_assert(eventIndex<ImageForMaterialLayersByKeyEvent> == 140);
// 141 - 133 = 8, the last index of the nine queries.
static_assert(eventIndex<ImageForPageLayersByKeyEvent> == 141);
// The draw request stands behind both lists and belongs to neither UpdateEvent nor QueryEvent.
static_assert(eventIndex<DrawEvent> == 142);

} // namespace TarvoCore::Graphics::Canvas::Events
