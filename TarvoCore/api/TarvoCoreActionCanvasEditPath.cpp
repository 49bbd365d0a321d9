// The client canvas's commands on the selected vertices of the edited
// paths and its edits of whole segments and subpaths: the action's low 32
// bits become the core's action value, unchecked, and a location the core's
// vector, on the caller's thread; the change list is converted on the
// canvas task queue when the frame calls back.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreActionCanvasAnswers.hpp"
#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreDataChange.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"
#include "TarvoCore/graphics/canvas/events/EditToolOperations.hpp"

#include <cstdint>
#include <utility>

namespace {

namespace Events = TarvoCore::Graphics::Canvas::Events;
using Vector3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;

} // namespace

#define TARVO_DEFINE(member, Type, Event)                                                                              \
    void TarvoCoreActionCanvas::member##Action(NSUInteger action, ChangesCompletion completion)                        \
    {                                                                                                                  \
        const auto canvas = impl();                                                                                    \
        requireCompletion(completion);                                                                                 \
        canvas->member(TarvoCoreToEnum<TarvoCore::Enum::Type>(action), TarvoCoreChangesAnswer(std::move(completion))); \
    }
TARVO_EDIT_TOOL_VERTEX_COMMANDS(TARVO_DEFINE)
TARVO_EDIT_TOOL_SELECTION_EDITS(TARVO_DEFINE)
#undef TARVO_DEFINE

#define TARVO_DEFINE(member, Type, Event)                                                              \
    void TarvoCoreActionCanvas::member##Action(NSUInteger action, const TarvoCoreDataVector& location, \
                                               ChangesCompletion completion)                           \
    {                                                                                                  \
        const auto canvas = impl();                                                                    \
        requireCompletion(completion);                                                                 \
        canvas->member(TarvoCoreToEnum<TarvoCore::Enum::Type>(action), TarvoCoreToVector3(location),   \
                       TarvoCoreChangesAnswer(std::move(completion)));                                 \
    }
TARVO_EDIT_TOOL_NEAREST_EDITS(TARVO_DEFINE)
#undef TARVO_DEFINE
