// The client canvas's creation by dragging: locations become core vectors
// and codes their low 32 bits on the caller's thread; the end's and the
// cancel's answers are converted on the canvas task queue when the frame
// calls back.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreActionCanvasAnswers.hpp"

#include <utility>

namespace {

using TarvoCore::Graphics::Interaction::Base::CreateModify;
using TarvoCore::Graphics::Interaction::Base::CreateShapeAs;

} // namespace

// This method is written out because it also takes an angle, which reaches the core as given; the
// begin methods after it have one of two fixed parameter lists and come from macros.
void TarvoCoreActionCanvas::createGuideLineInteractionBeginAt(const TarvoCoreDataVector& location, double angle)
{
    impl()->createGuideLineInteractionBegin(TarvoCoreToVector3(location), angle);
}

// The first argument is the client's name and the second the core's, which lacks the At, so both
// must be spelled out in each use. The macro is undefined after its last use because the same name
// is defined again with a createAs parameter.
#define TARVO_DEFINE(client, core)                                          \
    void TarvoCoreActionCanvas::client(const TarvoCoreDataVector& location) \
    {                                                                       \
        impl()->core(TarvoCoreToVector3(location));                         \
    }
// Expands to createGuideRectangleInteractionBeginAt(location), which calls
// createGuideRectangleInteractionBegin on the core canvas with the converted vector. The client
// name must match a declaration in the class, or the definition fails to compile.
TARVO_DEFINE(createGuideRectangleInteractionBeginAt, createGuideRectangleInteractionBegin)
TARVO_DEFINE(createGuideGridInteractionBeginAt, createGuideGridInteractionBegin)
TARVO_DEFINE(createIncludeTarvoInteractionBeginAt, createIncludeTarvoInteractionBegin)
TARVO_DEFINE(createIncludeImageInteractionBeginAt, createIncludeImageInteractionBegin)
TARVO_DEFINE(createIncludeHtmlInteractionBeginAt, createIncludeHtmlInteractionBegin)
#undef TARVO_DEFINE

#define TARVO_DEFINE(client, core)                                                               \
    void TarvoCoreActionCanvas::client(const TarvoCoreDataVector& location, NSUInteger createAs) \
    {                                                                                            \
        impl()->core(TarvoCoreToVector3(location), TarvoCoreToEnum<CreateShapeAs>(createAs));    \
    }
TARVO_DEFINE(createShapeRectangleInteractionBeginAt, createShapeRectangleInteractionBegin)
TARVO_DEFINE(createShapeSuperellipseInteractionBeginAt, createShapeSuperellipseInteractionBegin)
TARVO_DEFINE(createShapePolygonInteractionBeginAt, createShapePolygonInteractionBegin)
TARVO_DEFINE(createShapeStarInteractionBeginAt, createShapeStarInteractionBegin)
TARVO_DEFINE(createShapeTextInteractionBeginAt, createShapeTextInteractionBegin)
#undef TARVO_DEFINE

void TarvoCoreActionCanvas::createInteractionModify(NSUInteger modify)
{
    // Only the low 32 bits count, so a modify of (1 << 32) + 2 reaches the core as 2. No range
    // check is made here.
    impl()->createInteractionModify(TarvoCoreToEnum<CreateModify>(modify));
}

void TarvoCoreActionCanvas::createInteractionEndWithCompletion(TransformEndCompletion completion)
{
    const auto canvas = impl();
    // The check has to come before the std::move in the next statement, which hands the completion
    // over to the answer and leaves the parameter moved-from.
    requireCompletion(completion);
    canvas->createInteractionEnd(TarvoCoreSelectionChangesAnswer(std::move(completion)));
}

void TarvoCoreActionCanvas::createInteractionCancelWithCompletion(ChangesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The answer now owns the completion, so nothing after this call may use the parameter.
    canvas->createInteractionCancel(TarvoCoreChangesAnswer(std::move(completion)));
}
