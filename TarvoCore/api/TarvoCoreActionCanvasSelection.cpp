// The client canvas's selection, marquee, hover and eyedropper groups: each
// method converts its arguments on the caller's thread and makes one facade
// call; the answers are converted on the canvas task queue when the frame
// calls back.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreActionCanvasAnswers.hpp"
#include "TarvoCore/api/TarvoCoreColor.hpp"
#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <utility>

namespace {

namespace Events = TarvoCore::Graphics::Canvas::Events;

// The selection answer as the client receives it.
[[nodiscard]] auto selectionAnswer(TarvoCoreActionCanvas::SelectionCompletion completion) {
    // Shared by the selection query, both select methods, and the marquee's update and end. It
    // does not check the completion, so its callers must do so first; otherwise an empty one would
    // fail only when the answer arrives, far from the call that caused it.
    return [completion = std::move(completion)](const Events::SelectionInfoResponse& response) {
        // The status keeps its sign by way of a signed 32-bit value. Both key arrays have the same
        // type, so exchanging them would still compile: selected keys come first, actionable keys
        // second.
        completion(static_cast<NSInteger>(static_cast<std::int32_t>(response.status)),
                   TarvoCoreToObjcKeyArray(response.selectedKeys), TarvoCoreToObjcKeyArray(response.actionableKeys));
    };
}

// Copies the response's switches one by one into a client object. A switch added to the response
// needs a line here too, or the client will see whatever init() leaves in it.
[[nodiscard]] std::shared_ptr<TarvoCoreDataSelectionContextFlags>
contextFlagsOf(const Events::SelectionContextInfoResponse& response) {
    // A new object is requested for each answer, because the response is only borrowed during the
    // callback while the client may keep the flags.
    auto flags = TarvoCoreDataSelectionContextFlags::init();
    // Six switches concern the selected vertices.
    flags->setConvertSelectedVertices(response.convertSelectedVertices);
    flags->setSplitSelectedVertices(response.splitSelectedVertices);
    flags->setSubdivideSelectedVertices(response.subdivideSelectedVertices);
    flags->setAlignSelectedVertices(response.alignSelectedVertices);
    flags->setDuplicateSelectedVertices(response.duplicateSelectedVertices);
    flags->setDeleteSelectedVertices(response.deleteSelectedVertices);
    // The nearest segment has five switches: the same operations as the vertices, except
    // duplicate.
    flags->setConvertNearestSegment(response.convertNearestSegment);
    flags->setSplitNearestSegment(response.splitNearestSegment);
    flags->setSubdivideNearestSegment(response.subdivideNearestSegment);
    flags->setAlignNearestSegment(response.alignNearestSegment);
    flags->setDeleteNearestSegment(response.deleteNearestSegment);
    // The last five concern subpaths, both those taken together and the nearest one.
    flags->setJoinSelectedSubpaths(response.joinSelectedSubpaths);
    flags->setSelectAllSubpaths(response.selectAllSubpaths);
    flags->setAdjustAllSubpathsSelection(response.adjustAllSubpathsSelection);
    flags->setSelectNearestSubpath(response.selectNearestSubpath);
    flags->setAdjustNearestSubpathSelection(response.adjustNearestSubpathSelection);
    return flags;
}

} // namespace

void TarvoCoreActionCanvas::selectionInfoWithCompletion(SelectionCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // Checked above, the completion can be moved into the shared answer without a further test.
    canvas->selectionInfo(selectionAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::selectionContextInfoAt(const TarvoCoreDataVector& location,
                                                   SelectionContextCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The location is converted before the call, but the keys and flags only inside the callback,
    // since they come from the response.
    canvas->selectionContextInfo(
        TarvoCoreToVector3(location),
        [completion = std::move(completion)](const Events::SelectionContextInfoResponse& response) {
            completion(static_cast<NSInteger>(response.kind), TarvoCoreToObjcKeyArray(response.keys),
                       contextFlagsOf(response));
        });
}

void TarvoCoreActionCanvas::showSelectionCornerHandles(bool showCornerHandles, bool showEdgeHandles,
                                                       bool showShearHandles, bool showRotateHandles,
                                                       double handleOpacity)
{
    // The four booleans are matched by position alone, in the order corner, edge, shear, rotate. A
    // swap would compile and show the wrong handles. The opacity is not limited here.
    impl()->showSelectionHandles(showCornerHandles, showEdgeHandles, showShearHandles, showRotateHandles,
                                 handleOpacity);
}

void TarvoCoreActionCanvas::selectAt(const TarvoCoreDataVector& location, bool modifySelection,
                                     SelectionCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The modify flag goes to the core as it is; how it combines with the existing selection is
    // not decided here.
    canvas->select(TarvoCoreToVector3(location), modifySelection, selectionAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::selectTopmostAt(const TarvoCoreDataVector& location, bool modifySelection,
                                            SelectionCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // Differs from selectAt only in the facade member; location, flag and answer are handled
    // alike, so a change to one usually belongs in both.
    canvas->selectTopmost(TarvoCoreToVector3(location), modifySelection, selectionAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::deselect()
{
    // No answer is delivered; a client that wants to confirm the result can follow with
    // selectionInfoWithCompletion.
    impl()->deselect();
}

void TarvoCoreActionCanvas::marqueeInteractionBeginAt(const TarvoCoreDataVector& location, bool modifySelection,
                                                      bool showCornerHandles, bool showEdgeHandles,
                                                      bool showShearHandles, bool showRotateHandles,
                                                      double handleOpacity)
{
    // Takes the same handle settings as showSelectionCornerHandles, in the same order. Beginning
    // gives no answer, so the first selection the client hears of comes from an update or the end.
    impl()->marqueeInteractionBegin(TarvoCoreToVector3(location), modifySelection, showCornerHandles, showEdgeHandles,
                                    showShearHandles, showRotateHandles, handleOpacity);
}

void TarvoCoreActionCanvas::marqueeInteractionUpdateAt(const TarvoCoreDataVector& location, bool modifySelection,
                                                       SelectionCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The modify flag is sent anew with each update, so it may differ from the value given at the
    // beginning.
    canvas->marqueeInteractionUpdate(TarvoCoreToVector3(location), modifySelection,
                                     selectionAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::marqueeInteractionEndWithCompletion(SelectionCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The end takes no location, so the last point sent is that of the latest update; a client
    // should send the final pointer position before ending.
    canvas->marqueeInteractionEnd(selectionAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::hoverInfoAt(const TarvoCoreDataVector& location, HoverInfoCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // Reports on the point through a code and one value, both from the same response.
    canvas->hoverInfo(TarvoCoreToVector3(location),
                      [completion = std::move(completion)](const Events::HoverInfoResponse& response) {
                          completion(static_cast<NSInteger>(response.code), response.value);
                      });
}

void TarvoCoreActionCanvas::hoverHighlightAt(const TarvoCoreDataVector& location, HoverHighlightCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->hoverHighlight(
        TarvoCoreToVector3(location),
        [completion = std::move(completion)](const Events::HoverHighlightResponse& response) {
            // When the answer is not valid, its key and scale are not read. The return keeps the
            // completion from being called a second time. Clients should test the key for null,
            // not the vector.
            if (!response.valid) {
                completion(nullptr, TarvoCoreDataVector{});
                return;
            }
            // The scale has two parts, so the vector's third is filled with zero: a scale of 1.5
            // by 2 arrives as (1.5, 2, 0).
            completion(TarvoCoreDataKey::initWithImpl(response.key),
                       TarvoCoreDataVector{response.scale[0], response.scale[1], 0.0});
        });
}

void TarvoCoreActionCanvas::clearHoverHighlight()
{
    impl()->clearHoverHighlight();
}

void TarvoCoreActionCanvas::eyedropperAt(const TarvoCoreDataVector& location, EyedropperCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->eyedropper(TarvoCoreToVector3(location), [completion = std::move(completion)](
                                                         const Events::EyedropperResponse& response) {
        // The raw numbers mean little without their profile, so both go into one core colour
        // before conversion; passing the components alone would lose the colour space.
        TarvoCore::Data::Color color;
        color.profile = response.profile;
        color.components = {response.color[0], response.color[1], response.color[2], response.color[3]};
        // The key is wrapped for each answer; there is no null case here as there is in
        // hoverHighlightAt.
        completion(TarvoCoreToCGColor(color), TarvoCoreDataKey::initWithImpl(response.materialKey));
    });
}
