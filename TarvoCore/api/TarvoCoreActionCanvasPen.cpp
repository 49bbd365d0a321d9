// The client canvas's pen: locations become core vectors, codes their low 32
// bits and the flags object two booleans on the caller's thread; the answers
// are converted on the canvas task queue when the frame calls back.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreDataChange.hpp"

#include <cstdint>
#include <utility>

namespace {

namespace Events = TarvoCore::Graphics::Canvas::Events;
using TarvoCore::Graphics::Interaction::Final::PenCreateShapeAs;
using TarvoCore::Graphics::Interaction::Support::PenAction;
using TarvoCore::Graphics::Interaction::Support::PenFlags;
using TarvoCore::Graphics::Interaction::Support::PenMode;
using Vector3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;

[[nodiscard]] Vector3 toLocation(const TarvoCoreDataVector& location) noexcept {
    return Vector3{{location.x, location.y, location.z}};
}

template <typename Code>
[[nodiscard]] Code lowBits(NSUInteger value) noexcept {
    return static_cast<Code>(static_cast<std::uint32_t>(value));
}

template <typename Completion>
void requireCompletion(const Completion& completion) {
    if (!completion) {
        Detail::throwArgumentRequired("completion");
    }
}

} // namespace

void TarvoCoreActionCanvas::penInteractionBeginAt(const TarvoCoreDataVector& location, NSUInteger createAs)
{
    impl()->penInteractionBegin(toLocation(location), lowBits<PenCreateShapeAs>(createAs));
}

void TarvoCoreActionCanvas::penInteractionUpdateAt(const TarvoCoreDataVector& location, NSUInteger action,
                                                   NSUInteger mode, const std::shared_ptr<TarvoCoreDataPenFlags>& flags,
                                                   PenFeedbackCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    const PenFlags core{.constrain = flags != nullptr && flags->isConstrained(),
                        .alternate = flags != nullptr && flags->isAlternate()};
    canvas->penInteractionUpdate(toLocation(location), lowBits<PenAction>(action), lowBits<PenMode>(mode), core,
                                 [completion = std::move(completion)](const Events::PenFeedbackResponse& response) {
                                     completion(static_cast<NSInteger>(response.code), response.value[0],
                                                response.value[1]);
                                 });
}

void TarvoCoreActionCanvas::penInteractionEndWithCompletion(TransformEndCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->penInteractionEnd([completion = std::move(completion)](const Events::SelectionInfoResponse& response,
                                                                   const Events::ChangeList& changes) {
        completion(static_cast<NSInteger>(static_cast<std::int32_t>(response.status)),
                   TarvoCoreToObjcKeyArray(response.selectedKeys), TarvoCoreToObjcKeyArray(response.actionableKeys),
                   TarvoCoreToLayerChangeArray(changes));
    });
}

void TarvoCoreActionCanvas::penInteractionCancelWithCompletion(ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->penInteractionCancel([completion = std::move(completion)](const Events::ChangeList& changes) {
        completion(TarvoCoreToLayerChangeArray(changes));
    });
}

void TarvoCoreActionCanvas::penInteractionCheckpointWithCompletion(CheckpointCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->penInteractionCheckpoint(
        [completion = std::move(completion)](std::uint64_t id) { completion(static_cast<NSUInteger>(id)); });
}

void TarvoCoreActionCanvas::penInteractionRestoreCheckpoint(NSUInteger checkpointID, std::function<void(bool)> completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->penInteractionRestore(static_cast<std::uint64_t>(checkpointID),
                                  [completion = std::move(completion)](bool restored) { completion(restored); });
}
