/*
 * Carries client calls on an offscreen canvas to the core canvas, converting arguments on the way
 * in and results on the way out. The creation overloads that take a document end in one full
 * initWithDocument, and the short layer queries end in their full forms with default options. A
 * layer query fills an options struct, wraps the client's completion in a closure that converts
 * the core's answer, and hands both to the core canvas with the index paths. Information,
 * statistics and the switches bypass those canvas methods and reach the controller through
 * CanvasImpl::call, after logging their name.
 */
#include "TarvoCore/api/TarvoCoreActionOffscreenCanvas.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <utility>

namespace Action = TarvoCore::Action;
namespace Channel = TarvoCore::Foundation::Image::Channel;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;
namespace Events = TarvoCore::Graphics::Canvas::Events;
using Controller = Action::CanvasImpl::Controller;

namespace {

// Asks the backend for a device and leaves every pixel format option except the surface type at
// its default. The type is handed over at construction and no method below changes it, so a canvas
// with another surface type has to be created anew.
[[nodiscard]] std::shared_ptr<Action::OffscreenCanvas> makeCanvas(Channel::Type surfaceColorType)
{
    TarvoCore::Graphics::Renderer::PixelFormatOptions options;
    options.colorSurfaceType = surfaceColorType;
    return std::make_shared<Action::OffscreenCanvas>(Action::CanvasImpl::Backend::makeDevice(), options);
}

// The wrap overloads are told apart by the completion's type, so the colour and image queries
// below read the same. An empty client completion is accepted: the query still runs, and its
// result is dropped without being converted.
[[nodiscard]] Events::ColorsCompletion wrap(TarvoCoreActionOffscreenCanvas::ColorsCompletion completion)
{
    return [completion = std::move(completion)](std::vector<Data::Color>&& colors) {
        if (completion) {
            completion(TarvoCoreToCGColors(colors));
        }
    };
}

// The core delivers one profile for the whole batch, and every image of the batch is converted
// with it. The images arrive as an rvalue and are moved on into the conversion.
[[nodiscard]] Events::ImagesCompletion wrap(TarvoCoreActionOffscreenCanvas::ImagesCompletion completion)
{
    return [completion = std::move(completion)](const Colorimetry::Profile& profile, std::vector<Events::Image>&& images) {
        if (completion) {
            completion(TarvoCoreToCGImages(std::move(images), profile));
        }
    };
}

// Answers the sizes the query measured into `measured`, none when it could
// not measure every path.
[[nodiscard]] Events::ImagesCompletion wrapSizes(TarvoCoreActionOffscreenCanvas::SizesCompletion completion,
                                                 std::shared_ptr<std::vector<TarvoCore::Foundation::Math::int2>> measured,
                                                 std::size_t paths)
{
    // The closure shares ownership of the vector that the query fills, so the sizes outlive the
    // options struct of the calling method. It reads them only when the core calls back; the
    // profile and images that come with the call are ignored.
    return [completion = std::move(completion), measured = std::move(measured),
            paths](const Colorimetry::Profile&, std::vector<Events::Image>&&) {
        if (!completion) {
            return;
        }
        std::vector<TarvoCoreSize> sizes;
        // All or nothing: with three paths and only two measured sizes the list stays empty, since
        // a partial list could not be matched to its paths. Zero paths also give an empty list, so
        // clients cannot tell the two cases apart by the answer alone.
        if (measured->size() == paths) {
            sizes.reserve(paths);
            for (const auto& size : *measured) {
                sizes.push_back({static_cast<double>(size[0]), static_cast<double>(size[1])});
            }
        }
        // Reached in the failed case too, so a client waiting for the answer gets an empty list
        // instead of silence.
        completion(std::move(sizes));
    };
}

[[nodiscard]] TarvoCore::Foundation::Math::double2 toSize(const TarvoCoreSize& size) noexcept
{
    return {size.width, size.height};
}

// Serves the material and the page colour queries, so both treat opacity and profile alike.
[[nodiscard]] Events::ColorForLayersOptions colorOptions(bool forceOpaque, const TarvoCoreColorSpace& colorProfile)
{
    Events::ColorForLayersOptions options;
    options.forceOpaque = forceOpaque;
    options.colorProfile = TarvoCoreToColorProfile(colorProfile);
    return options;
}

// The members the image queries share: opacity, profile, element type and dither.
template <typename Options>
void setImageOptions(Options& options, bool forceOpaque, const TarvoCoreColorSpace& colorProfile, NSUInteger colorType,
                     NSUInteger ditherFilter)
{
    options.forceOpaque = forceOpaque;
    options.colorProfile = TarvoCoreToColorProfile(colorProfile);
    // Element type and dither arrive as plain numbers from the client and become core enums here,
    // in one place for every image query. The short overloads pass 0 for both.
    options.colorType = TarvoCoreToEnum<Enum::ColorType>(colorType);
    options.ditherFilter = TarvoCoreToEnum<Enum::ColorDither>(ditherFilter);
}

// Leaves size, imageFit and measuredSizes at the defaults of the options struct. Callers that need
// them set them on the returned struct before starting the query.
[[nodiscard]] Events::ImageForPageLayersOptions pageImageOptions(bool cropToDocument, bool forceVisible,
                                                                 bool forceOpaque, const TarvoCoreColorSpace& colorProfile,
                                                                 NSUInteger colorType, NSUInteger ditherFilter)
{
    Events::ImageForPageLayersOptions options;
    options.cropToDocument = cropToDocument;
    options.forceVisible = forceVisible;
    setImageOptions(options, forceOpaque, colorProfile, colorType, ditherFilter);
    return options;
}

// TarvoCoreAwaitWithCompletion is given a conversion step between result and completion. The
// switch getters deliver their value unchanged and pass this as that step.
[[nodiscard]] auto identity()
{
    return [](auto value) { return value; };
}

} // namespace

Channel::Type TarvoCoreToSurfaceColorType(NSUInteger type) noexcept
{
    // Values 1 to 12 are cast directly, so the client's numbers must follow the order of
    // Channel::Type. Anything else falls back instead of becoming an invalid enum value: 12 is
    // cast, while 0 and 13 both give Unspecified.
    return type >= 1 && type <= 12 ? static_cast<Channel::Type>(type) : Channel::Type::Unspecified;
}

// Makes a canvas without a document and asks for UInt16 surfaces. The initWithDocument overloads
// that take no surface type differ: they pass 0, which becomes Unspecified.
std::shared_ptr<TarvoCoreActionOffscreenCanvas> TarvoCoreActionOffscreenCanvas::init()
{
    return initWithImpl(makeCanvas(Channel::Type::UInt16));
}

std::shared_ptr<TarvoCoreActionOffscreenCanvas>
TarvoCoreActionOffscreenCanvas::initWithDocument(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    // The empty URL stands for a document without a location, and 0 leaves the surface type
    // unspecified.
    return initWithDocument(document, TarvoCoreURL{}, 0);
}

std::shared_ptr<TarvoCoreActionOffscreenCanvas>
TarvoCoreActionOffscreenCanvas::initWithDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                 const TarvoCoreURL& documentURL)
{
    return initWithDocument(document, documentURL, 0);
}

std::shared_ptr<TarvoCoreActionOffscreenCanvas>
TarvoCoreActionOffscreenCanvas::initWithDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                 const TarvoCoreURL& documentURL, NSUInteger surfaceColorType)
{
    (void)TarvoCoreRequired(document, "document");
    // The document is checked before this line, ahead of the work of making a device and a canvas.
    // setDocument checks it again because clients also call it directly.
    auto canvas = initWithImpl(makeCanvas(TarvoCoreToSurfaceColorType(surfaceColorType)));
    // The URL goes in before the document, so the canvas already has it when the document arrives.
    // Keep this order.
    canvas->setDocumentURL(documentURL);
    canvas->setDocument(document);
    return canvas;
}

// This and the next two overloads only forward to the initWithDocument with the same parameters,
// so changes to how a canvas is created belong there.
std::shared_ptr<TarvoCoreActionOffscreenCanvas>
TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    return initWithDocument(document);
}

std::shared_ptr<TarvoCoreActionOffscreenCanvas>
TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                            const TarvoCoreURL& documentURL)
{
    return initWithDocument(document, documentURL);
}

std::shared_ptr<TarvoCoreActionOffscreenCanvas>
TarvoCoreActionOffscreenCanvas::offscreenCanvasWithDocument(const std::shared_ptr<TarvoCoreDataDocument>& document,
                                                            const TarvoCoreURL& documentURL, NSUInteger surfaceColorType)
{
    return initWithDocument(document, documentURL, surfaceColorType);
}

// The new wrapper gets a core canvas of its own, copy-constructed from this one. How much state
// the two canvases then share is decided by the copy constructor of ImplType, not here. With no
// core canvas to copy, impl() throws.
std::shared_ptr<TarvoCoreActionOffscreenCanvas> TarvoCoreActionOffscreenCanvas::copy() const
{
    return initWithImpl(std::make_shared<ImplType>(*impl()));
}

void TarvoCoreActionOffscreenCanvas::setDocument(const std::shared_ptr<TarvoCoreDataDocument>& document)
{
    // The document's core element is fetched before the canvas is touched, so a failure at this
    // step leaves the canvas with the document it had.
    const auto element = TarvoCoreRequired(document, "document")->impl();
    impl()->setDocument(*element);
}

void TarvoCoreActionOffscreenCanvas::setDocumentURL(const TarvoCoreURL& url)
{
    impl()->setDocumentURI(TarvoCoreToURI(url));
}

void TarvoCoreActionOffscreenCanvas::deleteDocument()
{
    const auto canvas = impl();
    // The call below goes straight to the controller, so the log line is written here; setDocument
    // uses a method of the core canvas and writes none. The call's result is discarded, so the
    // client learns nothing of the outcome from this method.
    canvas->impl->logger.debug("deleteDocument");
    (void)Action::CanvasImpl::call(canvas->impl, &Controller::deleteDocument);
}

// Answers at once, without a completion, because the flag sits in the logger beside the controller
// and needs no controller call. The query is itself logged before the flag is read.
bool TarvoCoreActionOffscreenCanvas::logEvents() const
{
    const auto canvas = impl();
    canvas->impl->logger.debug("logEvents");
    return canvas->impl->logger.enabled;
}

void TarvoCoreActionOffscreenCanvas::setLogEvents(bool logEvents)
{
    // Both switches are logged: on before its line, off after it.
    const auto canvas = impl();
    // The reference points into the core canvas; the local pointer above keeps that canvas alive
    // until the method ends.
    Action::InterfaceLogger& logger = canvas->impl->logger;
    if (logEvents) {
        logger.enabled = true;
    }
    logger.debug("setLogEvents", " logEvents=", logEvents);
    if (!logEvents) {
        logger.enabled = false;
    }
}

void TarvoCoreActionOffscreenCanvas::informationWithCompletion(StringCompletion completion)
{
    const auto canvas = impl();
    canvas->impl->logger.debug("information");
    // The pattern of every controller getter here: the result of the controller call, a conversion
    // to the client's type, and last the client's completion, moved in because this method has no
    // further use for it.
    TarvoCoreAwaitWithCompletion(
        Action::CanvasImpl::call(canvas->impl, &Controller::information),
        [](std::string text) { return TarvoCoreToNSString(text); }, std::move(completion));
}

void TarvoCoreActionOffscreenCanvas::frameStatisticsWithCompletion(FrameStatisticsCompletion completion)
{
    const auto canvas = impl();
    canvas->impl->logger.debug("frameStatistics");
    // The client receives a plain value record, so its figures stay as they were delivered while
    // the canvas goes on counting later frames.
    TarvoCoreAwaitWithCompletion(
        Action::CanvasImpl::call(canvas->impl, &Controller::frameStatistics),
        [](const TarvoCore::Graphics::Canvas::FrameStatistics& s) { return TarvoCoreToFrameStatistics(s); },
        std::move(completion));
}

// The four switches: the getter logs its name and delivers the controller's
// value; the setter logs its name and value and posts the controller's setter.
#define TARVO_OFFSCREEN_SWITCH(getter, setter)                                                                 \
    void TarvoCoreActionOffscreenCanvas::getter##WithCompletion(BoolCompletion completion)                     \
    {                                                                                                          \
        const auto canvas = impl();                                                                            \
        canvas->impl->logger.debug(#getter);                                                                   \
        TarvoCoreAwaitWithCompletion(Action::CanvasImpl::call(canvas->impl, &Controller::getter), identity(),  \
                                     std::move(completion));                                                   \
    }                                                                                                          \
    void TarvoCoreActionOffscreenCanvas::setter(bool value)                                                    \
    {                                                                                                          \
        const auto canvas = impl();                                                                            \
        canvas->impl->logger.debug(#setter, " " #getter "=", value);                                           \
        (void)Action::CanvasImpl::call(canvas->impl, &Controller::setter, value);                              \
    }

// Each line defines two methods: flattenLayers gives flattenLayersWithCompletion and
// setFlattenLayers. The names are also used for the Controller members and as log text, so
// renaming one here means renaming the controller's member as well. Setting the first switch logs
// setFlattenLayers followed by its flattenLayers= value. Setters discard the call's result, so
// reading a switch back takes the getter.
TARVO_OFFSCREEN_SWITCH(flattenLayers, setFlattenLayers)
TARVO_OFFSCREEN_SWITCH(forceCanvasCapture, setForceCanvasCapture)
TARVO_OFFSCREEN_SWITCH(forceDistanceTransform, setForceDistanceTransform)
TARVO_OFFSCREEN_SWITCH(cacheInstances, setCacheInstances)

#undef TARVO_OFFSCREEN_SWITCH

void TarvoCoreActionOffscreenCanvas::colorForMaterialLayersAt(const std::vector<IndexPath>& indexPaths,
                                                              ColorsCompletion completion)
{
    // Defaults: opacity is not forced and no colour profile is given.
    colorForMaterialLayersAt(indexPaths, false, nullptr, std::move(completion));
}

void TarvoCoreActionOffscreenCanvas::colorForMaterialLayersAt(const std::vector<IndexPath>& indexPaths,
                                                              bool forceOpaque, const TarvoCoreColorSpace& colorProfile,
                                                              ColorsCompletion completion)
{
    // Taking the core canvas first means that an empty pointer throws before the completion is
    // moved or any argument converted. The other full queries below keep the same order.
    const auto canvas = impl();
    const Events::ColorForLayersOptions options = colorOptions(forceOpaque, colorProfile);
    canvas->colorForMaterialLayersAt(TarvoCoreToIndexPathList(indexPaths), options, wrap(std::move(completion)));
}

void TarvoCoreActionOffscreenCanvas::gradientForMaterialLayersAt(const std::vector<IndexPath>& indexPaths,
                                                                 const TarvoCoreSize& size, ImagesCompletion completion)
{
    // Defaults: opacity not forced, no profile, and 0 for element type and dither.
    gradientForMaterialLayersAt(indexPaths, size, false, nullptr, 0, 0, std::move(completion));
}

void TarvoCoreActionOffscreenCanvas::gradientForMaterialLayersAt(const std::vector<IndexPath>& indexPaths,
                                                                 const TarvoCoreSize& size, bool forceOpaque,
                                                                 const TarvoCoreColorSpace& colorProfile,
                                                                 NSUInteger colorType, NSUInteger ditherFilter,
                                                                 ImagesCompletion completion)
{
    const auto canvas = impl();
    // A gradient query has a size but no forceVisible setting, unlike the material image query
    // below; the remaining options come from the shared setImageOptions.
    Events::GradientForMaterialLayersOptions options;
    options.size = toSize(size);
    setImageOptions(options, forceOpaque, colorProfile, colorType, ditherFilter);
    canvas->gradientForMaterialLayersAt(TarvoCoreToIndexPathList(indexPaths), options, wrap(std::move(completion)));
}

void TarvoCoreActionOffscreenCanvas::imageForMaterialLayersAt(const std::vector<IndexPath>& indexPaths,
                                                              const TarvoCoreSize& size, ImagesCompletion completion)
{
    // The two false values are forceVisible and then forceOpaque. Both are bool, so the compiler
    // will not notice if they are swapped.
    imageForMaterialLayersAt(indexPaths, size, false, false, nullptr, 0, 0, std::move(completion));
}

void TarvoCoreActionOffscreenCanvas::imageForMaterialLayersAt(const std::vector<IndexPath>& indexPaths,
                                                              const TarvoCoreSize& size, bool forceVisible,
                                                              bool forceOpaque, const TarvoCoreColorSpace& colorProfile,
                                                              NSUInteger colorType, NSUInteger ditherFilter,
                                                              ImagesCompletion completion)
{
    const auto canvas = impl();
    // The size and forceVisible are set here because setImageOptions covers only the members
    // common to all image option types; it is a template so that it can fill either struct.
    Events::ImageForMaterialLayersOptions options;
    options.size = toSize(size);
    options.forceVisible = forceVisible;
    setImageOptions(options, forceOpaque, colorProfile, colorType, ditherFilter);
    canvas->imageForMaterialLayersAt(TarvoCoreToIndexPathList(indexPaths), options, wrap(std::move(completion)));
}

void TarvoCoreActionOffscreenCanvas::colorForPageLayersAt(const std::vector<IndexPath>& indexPaths,
                                                          ColorsCompletion completion)
{
    // Same defaults as the short material colour query: opacity not forced, no profile.
    colorForPageLayersAt(indexPaths, false, nullptr, std::move(completion));
}

void TarvoCoreActionOffscreenCanvas::colorForPageLayersAt(const std::vector<IndexPath>& indexPaths, bool forceOpaque,
                                                          const TarvoCoreColorSpace& colorProfile,
                                                          ColorsCompletion completion)
{
    const auto canvas = impl();
    // Built by the same helper as for material layers, so the two colour queries differ only in
    // the core method they call.
    const Events::ColorForLayersOptions options = colorOptions(forceOpaque, colorProfile);
    canvas->colorForPageLayersAt(TarvoCoreToIndexPathList(indexPaths), options, wrap(std::move(completion)));
}

void TarvoCoreActionOffscreenCanvas::imageForPageLayersAt(const std::vector<IndexPath>& indexPaths,
                                                          ImagesCompletion completion)
{
    // The three false values are cropToDocument, forceVisible and forceOpaque, in that order. No
    // size is passed, so this ends in the overload that leaves size and fit at their defaults.
    imageForPageLayersAt(indexPaths, false, false, false, nullptr, 0, 0, std::move(completion));
}

void TarvoCoreActionOffscreenCanvas::imageForPageLayersAt(const std::vector<IndexPath>& indexPaths, bool cropToDocument,
                                                          bool forceVisible, bool forceOpaque,
                                                          const TarvoCoreColorSpace& colorProfile, NSUInteger colorType,
                                                          NSUInteger ditherFilter, ImagesCompletion completion)
{
    const auto canvas = impl();
    // Nothing is added after the helper returns, so the options can be const; the core's defaults
    // for size and imageFit apply.
    const Events::ImageForPageLayersOptions options =
        pageImageOptions(cropToDocument, forceVisible, forceOpaque, colorProfile, colorType, ditherFilter);
    canvas->imageForPageLayersAt(TarvoCoreToIndexPathList(indexPaths), options, wrap(std::move(completion)));
}

void TarvoCoreActionOffscreenCanvas::imageForPageLayersAt(const std::vector<IndexPath>& indexPaths,
                                                          const TarvoCoreSize& size, NSUInteger imageFit,
                                                          bool cropToDocument, bool forceVisible, bool forceOpaque,
                                                          const TarvoCoreColorSpace& colorProfile, NSUInteger colorType,
                                                          NSUInteger ditherFilter, ImagesCompletion completion)
{
    const auto canvas = impl();
    // Not const, unlike in the overload above: the requested size and the way to fit it are added
    // before the query starts.
    Events::ImageForPageLayersOptions options =
        pageImageOptions(cropToDocument, forceVisible, forceOpaque, colorProfile, colorType, ditherFilter);
    options.size = toSize(size);
    options.imageFit = TarvoCoreToEnum<Enum::ImageFit>(imageFit);
    canvas->imageForPageLayersAt(TarvoCoreToIndexPathList(indexPaths), options, wrap(std::move(completion)));
}

void TarvoCoreActionOffscreenCanvas::sizeForPageLayersAt(const std::vector<IndexPath>& indexPaths, bool cropToDocument,
                                                         bool forceVisible, SizesCompletion completion)
{
    const auto canvas = impl();
    // Only sizes are answered, so opacity, profile, element type and dither get neutral values,
    // while cropping and visibility are passed on as the client gave them.
    Events::ImageForPageLayersOptions options = pageImageOptions(cropToDocument, forceVisible, false, nullptr, 0, 0);
    // Giving the options a vector is what lets the image query hand sizes back: it writes them
    // there, and the closure made below reads the same vector. Each call makes a new one, so the
    // sizes of two running queries cannot mix.
    options.measuredSizes = std::make_shared<std::vector<TarvoCore::Foundation::Math::int2>>();
    // The expected count is taken from the client's own list of paths. For two paths the answer
    // holds either two sizes or none.
    Events::ImagesCompletion answer = wrapSizes(std::move(completion), options.measuredSizes, indexPaths.size());
    canvas->imageForPageLayersAt(TarvoCoreToIndexPathList(indexPaths), options, answer);
}

void TarvoCoreActionOffscreenCanvas::sizeForPageLayersAt(const std::vector<IndexPath>& indexPaths,
                                                         const TarvoCoreSize& size, NSUInteger imageFit,
                                                         bool cropToDocument, bool forceVisible,
                                                         SizesCompletion completion)
{
    const auto canvas = impl();
    Events::ImageForPageLayersOptions options = pageImageOptions(cropToDocument, forceVisible, false, nullptr, 0, 0);
    // Size and fit are set exactly as in the sized imageForPageLayersAt, so that the measured
    // sizes match the images it would give. An option added there that changes an image's size has
    // to be added here too.
    options.size = toSize(size);
    options.imageFit = TarvoCoreToEnum<Enum::ImageFit>(imageFit);
    options.measuredSizes = std::make_shared<std::vector<TarvoCore::Foundation::Math::int2>>();
    // The closure takes its own share of the vector before the options go to the core, so the
    // result stays readable however long the core keeps the options.
    Events::ImagesCompletion answer = wrapSizes(std::move(completion), options.measuredSizes, indexPaths.size());
    canvas->imageForPageLayersAt(TarvoCoreToIndexPathList(indexPaths), options, answer);
}
