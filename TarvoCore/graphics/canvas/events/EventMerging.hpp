#pragma once
// How a frame reduces the drained event queue before applying it: the draw
// requests fold into one, the queue is cut into runs at the client edits,
// and each run is merged so that continuous interactions apply once per
// frame with their latest values while every caller still gets its answer.
//
//   std::vector<Event> queue = std::move(controller.events);   // drained
//   foldDrawEvents(queue);                                      // one DrawEvent, at the last one's place
//   std::vector<Event> batch = batchEvents(std::move(queue));   // runs merged, repeated edits replaced
//
// mergeEvents runs ten steps in a fixed order; a step either keeps the last
// event of its kind and drops the others, or collapses them into the last
// one whose callback then calls every merged callback in queue order with
// the one response ("chained"). Merging never reorders the events that
// remain, and it never crosses an interaction's boundaries: each step
// starts over at the begin and end events of its interaction (marquee 15
// and 17, transform 18 and 23, navigation 54 and 56, pen 98, 100 and 101,
// pen updates also at checkpoints and restores, 102 and 103), so a frame
// holding two drags keeps one update of each.
//
// Events are moved, never copied. Nothing here fails on well-formed input
// (any run, the empty one included); exhausted memory throws std::bad_alloc.

#include "TarvoCore/graphics/canvas/events/Event.hpp"

#include <cstddef>
#include <vector>

namespace TarvoCore::Graphics::Canvas::Events {

// ORs the flags of every DrawEvent into the last one and erases the others;
// with fewer than two nothing changes.
void foldDrawEvents(std::vector<Event>& queue);

// The frame's batch of a (folded) queue, which is consumed: runs between
// client edits are merged and appended, each client edit follows its run,
// and a SetConstantsEvent, SetDocumentEvent or SetDocumentSizeEvent that
// directly follows an edit of its own kind (nothing else between them)
// takes that edit's place.
[[nodiscard]] std::vector<Event> batchEvents(std::vector<Event>&& queue);

// The merged events of one run, in their order; `events` is left empty.
[[nodiscard]] std::vector<Event> mergeEvents(std::vector<Event>&& events);

// The ten steps of mergeEvents, in its order.
[[nodiscard]] std::vector<Event> mergeHoverInfoEvents(std::vector<Event>&& events);
[[nodiscard]] std::vector<Event> mergeShowSelectionHandlesEvents(std::vector<Event>&& events);
[[nodiscard]] std::vector<Event> mergeMarqueeInteractionUpdateEvents(std::vector<Event>&& events);
[[nodiscard]] std::vector<Event> mergeTransformInteractionScaleEvents(std::vector<Event>&& events);
[[nodiscard]] std::vector<Event> mergeTransformInteractionShearEvents(std::vector<Event>&& events);
[[nodiscard]] std::vector<Event> mergeTransformInteractionRotateEvents(std::vector<Event>&& events);
[[nodiscard]] std::vector<Event> mergeTransformInteractionTranslateEvents(std::vector<Event>&& events);
[[nodiscard]] std::vector<Event> mergeTransformSelectionUpdateEvents(std::vector<Event>&& events);
[[nodiscard]] std::vector<Event> mergeNavigationInteractionPanViewToEvents(std::vector<Event>&& events);
[[nodiscard]] std::vector<Event> mergePenInteractionUpdateEvents(std::vector<Event>&& events);

// A callback of one response that calls each collected callback in order
// with it; empty entries are skipped.
template <typename Response>
[[nodiscard]] Completion<Response> chainCompletions(std::vector<Completion<Response>>&& completions) {
    return [chain = std::move(completions)](const Response& response) {
        for (const auto& completion : chain) {
            if (completion) {
                completion(response);
            }
        }
    };
}

} // namespace TarvoCore::Graphics::Canvas::Events
