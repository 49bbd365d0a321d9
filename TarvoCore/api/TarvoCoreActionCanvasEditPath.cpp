// The client canvas's commands on the selected vertices of the edited
// paths: the action's low 32 bits become the core's action value, unchecked,
// on the caller's thread, and the change list is converted on the canvas
// task queue when the frame calls back.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreDataChange.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <cstdint>
#include <utility>

namespace {

namespace Events = TarvoCore::Graphics::Canvas::Events;

template <typename Action>
[[nodiscard]] Action actionOf(NSUInteger value) noexcept {
    return static_cast<Action>(static_cast<std::uint32_t>(value));
}

[[nodiscard]] auto changesAnswer(TarvoCoreActionCanvas::ChangesCompletion completion) {
    return [completion = std::move(completion)](const Events::ChangeList& changes) {
        completion(TarvoCoreToLayerChangeArray(changes));
    };
}

} // namespace

void TarvoCoreActionCanvas::editSelectedVerticesConvertAction(NSUInteger action, ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->editSelectedVerticesConvert(actionOf<TarvoCore::Enum::GeometryVertexConvertAction>(action),
                                        changesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::editSelectedVerticesSplitAction(NSUInteger action, ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->editSelectedVerticesSplit(actionOf<TarvoCore::Enum::GeometryVertexSplitAction>(action),
                                      changesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::editSelectedVerticesSubdivideAction(NSUInteger action, ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->editSelectedVerticesSubdivide(actionOf<TarvoCore::Enum::GeometryVertexSubdivideAction>(action),
                                          changesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::editSelectedVerticesAlignAction(NSUInteger action, ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->editSelectedVerticesAlign(actionOf<TarvoCore::Enum::GeometryVertexAlignAction>(action),
                                      changesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::editSelectedVerticesDuplicateAction(NSUInteger action, ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->editSelectedVerticesDuplicate(actionOf<TarvoCore::Enum::GeometryVertexDuplicateAction>(action),
                                          changesAnswer(std::move(completion)));
}
