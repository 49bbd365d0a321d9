// The client canvas's debugging group: device information and frame
// statistics, the drawing switches, captures, the log dumps, a copy of the
// canvas's document and the tiles of one page.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

#include <cstdint>
#include <string>
#include <utility>

namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Events = TarvoCore::Graphics::Canvas::Events;

namespace {

// The identity conversion for the switch queries, whose answer is already the type the client
// takes. As a named function it can be passed by address from every expansion of the macro.
[[nodiscard]] bool unchanged(bool value) noexcept
{
    return value;
}

} // namespace

void TarvoCoreActionCanvas::informationWithCompletion(StringCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The query, the conversion of its answer and the client's completion are passed separately,
    // so the client sees only the converted string and never the core's value.
    TarvoCoreAwaitWithCompletion(
        canvas->information(), [](const std::string& text) { return TarvoCoreToNSString(text); },
        std::move(completion));
}

void TarvoCoreActionCanvas::frameStatisticsWithCompletion(FrameStatisticsCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    TarvoCoreAwaitWithCompletion(
        canvas->frameStatistics(),
        [](const TarvoCore::Graphics::Canvas::FrameStatistics& statistics) {
            return TarvoCoreToFrameStatistics(statistics);
        },
        std::move(completion));
}

// The six switches: the facade's query and setter of the same name.
#define TARVO_DEFINE(name, setter)                                                       \
    void TarvoCoreActionCanvas::name##WithCompletion(BoolCompletion completion)          \
    {                                                                                    \
        const auto canvas = impl();                                                      \
        requireCompletion(completion);                                                   \
        TarvoCoreAwaitWithCompletion(canvas->name(), &unchanged, std::move(completion)); \
    }                                                                                    \
    void TarvoCoreActionCanvas::setter(bool value)                                       \
    {                                                                                    \
        impl()->setter(value);                                                           \
    }
// Expands to debugGPUWithCompletion(completion) and setDebugGPU(value). The setter is a separate
// argument because the preprocessor can paste names together but can't capitalise the d. Both
// names must also exist on the core canvas, since the expansion calls them there unchanged.
TARVO_DEFINE(debugGPU, setDebugGPU)
TARVO_DEFINE(forceRedraw, setForceRedraw)
TARVO_DEFINE(flattenLayers, setFlattenLayers)
TARVO_DEFINE(forceCanvasCapture, setForceCanvasCapture)
TARVO_DEFINE(forceDistanceTransform, setForceDistanceTransform)
TARVO_DEFINE(cacheInstances, setCacheInstances)
#undef TARVO_DEFINE

#define TARVO_DEFINE(name)                \
    void TarvoCoreActionCanvas::name()    \
    {                                     \
        impl()->name();                   \
    }
TARVO_DEFINE(captureDrawAssetsWorkload)
TARVO_DEFINE(captureDrawDocumentWorkload)
TARVO_DEFINE(captureDrawCanvasWorkload)
TARVO_DEFINE(logLayerTree)
TARVO_DEFINE(logNodeTree)
TARVO_DEFINE(logSelectionState)
#undef TARVO_DEFINE

void TarvoCoreActionCanvas::documentWithCompletion(DocumentCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The callback gets the document by reference, so the lambda copy-constructs a new one for the
    // client object to own. The client may keep that object after the callback returns, and
    // changes made through it don't reach the document that was passed in. Dropping the copy would
    // tie the client to a reference that is only lent for the call.
    canvas->document([completion = std::move(completion)](const TarvoCore::Data::Document& document) {
        completion(TarvoCoreDataDocument::initWithImpl(std::make_shared<TarvoCore::Data::Document>(document)));
    });
}

void TarvoCoreActionCanvas::imageForPageTilesAt(const IndexPath& indexPath, NSUInteger level,
                                                ImagesCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The level is cut to its low 32 bits and then read as signed: 3 stays 3, (1 << 32) + 2
    // becomes 2, and 0xFFFFFFFF becomes -1. No range is checked here, nor is the index path, which
    // goes on as given.
    canvas->imageForPageTilesAt(
        indexPath, static_cast<std::int32_t>(static_cast<std::uint32_t>(level)),
        [completion = std::move(completion)](const Colorimetry::Profile& profile, std::vector<Events::Image>&& images) {
            // One profile covers the whole list. The images are moved into the conversion, so the
            // vector must not be read after this.
            completion(TarvoCoreToCGImages(std::move(images), profile));
        });
}
