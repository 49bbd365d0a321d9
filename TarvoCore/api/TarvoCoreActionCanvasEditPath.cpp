// The client canvas's commands on the selected vertices of the edited
// paths and its edits of whole segments and subpaths: the action's low 32
// bits become the core's action value, unchecked, and a location the core's
// vector, on the caller's thread; the change list is converted on the
// canvas task queue when the frame calls back.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreDataChange.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <cstdint>
#include <utility>

namespace {

namespace Events = TarvoCore::Graphics::Canvas::Events;
using Vector3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;

template <typename Action>
[[nodiscard]] Action actionOf(NSUInteger value) noexcept {
    return static_cast<Action>(static_cast<std::uint32_t>(value));
}

[[nodiscard]] Vector3 toLocation(const TarvoCoreDataVector& location) noexcept {
    return Vector3{{location.x, location.y, location.z}};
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

void TarvoCoreActionCanvas::editSelectedVerticesDeleteAction(NSUInteger action, ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->editSelectedVerticesDelete(actionOf<TarvoCore::Enum::GeometryVertexDeleteAction>(action),
                                       changesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::editNearestSegmentConvertAction(NSUInteger action, const TarvoCoreDataVector& location,
                                                            ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->editNearestSegmentConvert(actionOf<TarvoCore::Enum::GeometrySegmentConvertAction>(action),
                                      toLocation(location), changesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::editNearestSegmentSplitAction(NSUInteger action, const TarvoCoreDataVector& location,
                                                          ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->editNearestSegmentSplit(actionOf<TarvoCore::Enum::GeometrySegmentSplitAction>(action),
                                    toLocation(location), changesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::editNearestSegmentSubdivideAction(NSUInteger action, const TarvoCoreDataVector& location,
                                                              ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->editNearestSegmentSubdivide(actionOf<TarvoCore::Enum::GeometrySegmentSubdivideAction>(action),
                                        toLocation(location), changesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::editNearestSegmentAlignAction(NSUInteger action, const TarvoCoreDataVector& location,
                                                          ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->editNearestSegmentAlign(actionOf<TarvoCore::Enum::GeometrySegmentAlignAction>(action),
                                    toLocation(location), changesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::editNearestSegmentDeleteAction(NSUInteger action, const TarvoCoreDataVector& location,
                                                           ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->editNearestSegmentDelete(actionOf<TarvoCore::Enum::GeometrySegmentDeleteAction>(action),
                                     toLocation(location), changesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::editSelectedSubpathsJoinAction(NSUInteger action, ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->editSelectedSubpathsJoin(actionOf<TarvoCore::Enum::GeometrySubpathJoinAction>(action),
                                     changesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::editAllSubpathsSelectAction(NSUInteger action, ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->editAllSubpathsSelect(actionOf<TarvoCore::Enum::GeometrySubpathSelectAction>(action),
                                  changesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::editNearestSubpathSelectAction(NSUInteger action, const TarvoCoreDataVector& location,
                                                           ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->editNearestSubpathSelect(actionOf<TarvoCore::Enum::GeometrySubpathSelectAction>(action),
                                     toLocation(location), changesAnswer(std::move(completion)));
}
