// The client canvas's pen: locations become core vectors, codes their low 32
// bits and the flags object two booleans on the caller's thread; the answers
// are converted on the canvas task queue when the frame calls back.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreActionCanvasAnswers.hpp"

#include <cstdint>
#include <utility>

namespace {

namespace Events = TarvoCore::Graphics::Canvas::Events;
using TarvoCore::Graphics::Interaction::Final::PenCreateShapeAs;
using TarvoCore::Graphics::Interaction::Support::PenAction;
using TarvoCore::Graphics::Interaction::Support::PenFlags;
using TarvoCore::Graphics::Interaction::Support::PenMode;

} // namespace

void TarvoCoreActionCanvas::penInteractionBeginAt(const TarvoCoreDataVector& location, NSUInteger createAs)
{
    // Only the low 32 bits of the code count: 4294967298, which is 2 to the power 32 plus 2,
    // selects the same shape code as 2. The call has no answer.
    impl()->penInteractionBegin(TarvoCoreToVector3(location), TarvoCoreToEnum<PenCreateShapeAs>(createAs));
}

void TarvoCoreActionCanvas::penInteractionUpdateAt(const TarvoCoreDataVector& location, NSUInteger action,
                                                   NSUInteger mode, const std::shared_ptr<TarvoCoreDataPenFlags>& flags,
                                                   PenFeedbackCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // A null flags object means neither constrained nor alternate; the null test comes first, so
    // the object is not touched when missing. Both values are read now, so a later change to the
    // client's object does not alter this update. Designated initializers must keep the order in
    // which PenFlags declares its members.
    const PenFlags core{.constrain = flags != nullptr && flags->isConstrained(),
                        .alternate = flags != nullptr && flags->isAlternate()};
    canvas->penInteractionUpdate(TarvoCoreToVector3(location), TarvoCoreToEnum<PenAction>(action),
                                 TarvoCoreToEnum<PenMode>(mode), core,
                                 [completion = std::move(completion)](const Events::PenFeedbackResponse& response) {
                                     // The code is widened directly, without the signed 32-bit
                                     // step gradientSelectAt uses, so its sign depends on the type
                                     // the response declares.
                                     completion(static_cast<NSInteger>(response.code), response.value[0],
                                                response.value[1]);
                                 });
}

void TarvoCoreActionCanvas::penInteractionEndWithCompletion(TransformEndCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // Ending goes through the selection-changes adapter, whereas cancelling below uses the plain
    // changes adapter; the two completions have different types and cannot be swapped.
    canvas->penInteractionEnd(TarvoCoreSelectionChangesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::penInteractionCancelWithCompletion(ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // Cancelling still answers with changes, so the client should apply them rather than assume
    // that nothing happened.
    canvas->penInteractionCancel(TarvoCoreChangesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::penInteractionCheckpointWithCompletion(CheckpointCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The id is meant to be handed back to penInteractionRestoreCheckpoint. With a 64-bit
    // NSUInteger both casts keep its value, so an id of 7 returns to the core as 7.
    canvas->penInteractionCheckpoint(
        [completion = std::move(completion)](std::uint64_t id) { completion(static_cast<NSUInteger>(id)); });
}

void TarvoCoreActionCanvas::penInteractionRestoreCheckpoint(NSUInteger checkpointID, std::function<void(bool)> completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The completion receives the core's boolean unchanged; a client should look at it before
    // treating the checkpoint as restored.
    canvas->penInteractionRestore(static_cast<std::uint64_t>(checkpointID),
                                  [completion = std::move(completion)](bool restored) { completion(restored); });
}
