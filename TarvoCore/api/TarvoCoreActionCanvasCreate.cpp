// The client canvas's creation by dragging: locations become core vectors
// and codes their low 32 bits on the caller's thread; the end's and the
// cancel's answers are converted on the canvas task queue when the frame
// calls back.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreDataChange.hpp"

#include <cstdint>
#include <utility>

namespace {

namespace Events = TarvoCore::Graphics::Canvas::Events;
using TarvoCore::Graphics::Interaction::Base::CreateModify;
using TarvoCore::Graphics::Interaction::Base::CreateShapeAs;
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

void TarvoCoreActionCanvas::createGuideLineInteractionBeginAt(const TarvoCoreDataVector& location, double angle)
{
    impl()->createGuideLineInteractionBegin(toLocation(location), angle);
}

#define TARVO_DEFINE(client, core)                                                  \
    void TarvoCoreActionCanvas::client(const TarvoCoreDataVector& location)         \
    {                                                                               \
        impl()->core(toLocation(location));                                         \
    }
TARVO_DEFINE(createGuideRectangleInteractionBeginAt, createGuideRectangleInteractionBegin)
TARVO_DEFINE(createGuideGridInteractionBeginAt, createGuideGridInteractionBegin)
TARVO_DEFINE(createIncludeTarvoInteractionBeginAt, createIncludeTarvoInteractionBegin)
TARVO_DEFINE(createIncludeImageInteractionBeginAt, createIncludeImageInteractionBegin)
TARVO_DEFINE(createIncludeHtmlInteractionBeginAt, createIncludeHtmlInteractionBegin)
#undef TARVO_DEFINE

#define TARVO_DEFINE(client, core)                                                                    \
    void TarvoCoreActionCanvas::client(const TarvoCoreDataVector& location, NSUInteger createAs)      \
    {                                                                                                 \
        impl()->core(toLocation(location), lowBits<CreateShapeAs>(createAs));                         \
    }
TARVO_DEFINE(createShapeRectangleInteractionBeginAt, createShapeRectangleInteractionBegin)
TARVO_DEFINE(createShapeSuperellipseInteractionBeginAt, createShapeSuperellipseInteractionBegin)
TARVO_DEFINE(createShapePolygonInteractionBeginAt, createShapePolygonInteractionBegin)
TARVO_DEFINE(createShapeStarInteractionBeginAt, createShapeStarInteractionBegin)
TARVO_DEFINE(createShapeTextInteractionBeginAt, createShapeTextInteractionBegin)
#undef TARVO_DEFINE

void TarvoCoreActionCanvas::createInteractionModify(NSUInteger modify)
{
    impl()->createInteractionModify(lowBits<CreateModify>(modify));
}

void TarvoCoreActionCanvas::createInteractionEndWithCompletion(TransformEndCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->createInteractionEnd([completion = std::move(completion)](const Events::SelectionInfoResponse& response,
                                                                      const Events::ChangeList& changes) {
        completion(static_cast<NSInteger>(static_cast<std::int32_t>(response.status)),
                   TarvoCoreToObjcKeyArray(response.selectedKeys), TarvoCoreToObjcKeyArray(response.actionableKeys),
                   TarvoCoreToLayerChangeArray(changes));
    });
}

void TarvoCoreActionCanvas::createInteractionCancelWithCompletion(ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->createInteractionCancel([completion = std::move(completion)](const Events::ChangeList& changes) {
        completion(TarvoCoreToLayerChangeArray(changes));
    });
}
