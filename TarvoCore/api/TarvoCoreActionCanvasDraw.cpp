// The client canvas's drawing group and its by-key layer images and
// colours, with the pixel format of its colour surfaces.

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include "TarvoCore/api/TarvoCoreConversions.hpp"

#include <cstdint>
#include <utility>

namespace Colorimetry = TarvoCore::Foundation::Colorimetry;
namespace Data = TarvoCore::Data;
namespace Enum = TarvoCore::Enum;
namespace Events = TarvoCore::Graphics::Canvas::Events;
using Key = TarvoCore::Foundation::Hash::Key;
using PixelFormat = TarvoCore::Foundation::GPU::Common::PixelFormat;

namespace {

// Width becomes the first component and height the second, the order in which every size option in
// this group is filled.
[[nodiscard]] TarvoCore::Foundation::Math::double2 toVector(const TarvoCoreSize& size) noexcept
{
    return {size.width, size.height};
}

// The page-image options every page method shares; size, scale, fit and
// thumbnail are the caller's.
[[nodiscard]] Events::ImageForPageLayersOptions pageOptions(bool cropToDocument, bool forceVisible, bool forceOpaque,
                                                            const TarvoCoreColorSpace& colorProfile,
                                                            NSUInteger colorType, NSUInteger ditherFilter)
{
    // Fields that aren't assigned here keep the defaults of the options type unless the calling
    // method sets them afterwards. This is how the overload with a scale leaves the size alone,
    // and the overload with a size leaves the scale alone.
    Events::ImageForPageLayersOptions options;
    options.cropToDocument = cropToDocument;
    options.forceVisible = forceVisible;
    options.forceOpaque = forceOpaque;
    options.colorProfile = TarvoCoreToColorProfile(colorProfile);
    // Both codes are converted without a range check in this function, so an unknown number
    // travels on into the options.
    options.colorType = TarvoCoreToEnum<Enum::ColorType>(colorType);
    options.ditherFilter = TarvoCoreToEnum<Enum::ColorDither>(ditherFilter);
    return options;
}

} // namespace

// Wraps a client completion in the form the core calls, shared by the gradient, material image and
// page image methods. Nothing is converted when the wrapper is made; the work happens when the
// canvas answers. The caller must have checked the completion first, because the wrapper calls it
// without testing it.
Events::KeyedImagesCompletion TarvoCoreToKeyedImageCompletion(TarvoCoreActionCanvas::KeyedImagesCompletion completion)
{
    return [completion = std::move(completion)](const std::vector<Key>& keys, const Colorimetry::Profile& profile,
                                                 std::vector<Events::Image>&& images) {
        // The images are converted first, with the one profile that came with them, and then
        // joined to the keys. The keys are those delivered with the answer, not the list that was
        // requested, so a client should look results up by key and not by its own request order.
        completion(TarvoCoreToKeyedObjects(keys, TarvoCoreToCGImages(std::move(images), profile)));
    };
}

void TarvoCoreActionCanvas::colorPixelFormatWithCompletion(PixelFormatCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    // The format needs no conversion, so the lambda hands it through as it is.
    TarvoCoreAwaitWithCompletion(
        canvas->colorPixelFormat(), [](const PixelFormat& format) { return format; }, std::move(completion));
}

void TarvoCoreActionCanvas::draw()
{
    impl()->draw();
}

// ---- Material layers -----------------------------------------------------------------------

void TarvoCoreActionCanvas::colorForMaterialLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys,
                                                           bool forceOpaque, const TarvoCoreColorSpace& colorProfile,
                                                           KeyedColorsCompletion completion)
{
    // Same request with a shape size of 0.0. The completion is checked in the overload that is
    // called, so it needs no check here. The overloads differ in their number of parameters, four
    // against five, so this can't call itself.
    colorForMaterialLayersWithKeys(keys, 0.0, forceOpaque, colorProfile, std::move(completion));
}

void TarvoCoreActionCanvas::colorForMaterialLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys,
                                                           double shapeSize, bool forceOpaque,
                                                           const TarvoCoreColorSpace& colorProfile,
                                                           KeyedColorsCompletion completion)
{
    // The options are filled before the canvas is fetched and the completion checked, so a failure
    // while converting the colour profile comes first and no request is made.
    Events::ColorForLayersOptions options;
    options.forceOpaque = forceOpaque;
    options.shapeSize = shapeSize;
    options.colorProfile = TarvoCoreToColorProfile(colorProfile);
    const auto canvas = impl();
    requireCompletion(completion);
    // Colours come back without a profile, unlike images, so this method needs its own lambda and
    // can't use TarvoCoreToKeyedImageCompletion.
    canvas->colorForMaterialLayersWithKeys(
        TarvoCoreToKeyList(keys), options,
        [completion = std::move(completion)](const std::vector<Key>& found, std::vector<Data::Color>&& colors) {
            completion(TarvoCoreToKeyedObjects(found, TarvoCoreToCGColors(colors)));
        });
}

void TarvoCoreActionCanvas::gradientForMaterialLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys,
                                                              const TarvoCoreSize& size, bool forceOpaque,
                                                              const TarvoCoreColorSpace& colorProfile,
                                                              NSUInteger colorType, NSUInteger ditherFilter,
                                                              KeyedImagesCompletion completion)
{
    // Size, opacity, profile and the two codes are all that the client can choose for a gradient;
    // any other field keeps its default.
    Events::GradientForMaterialLayersOptions options;
    options.size = toVector(size);
    options.forceOpaque = forceOpaque;
    options.colorProfile = TarvoCoreToColorProfile(colorProfile);
    options.colorType = TarvoCoreToEnum<Enum::ColorType>(colorType);
    options.ditherFilter = TarvoCoreToEnum<Enum::ColorDither>(ditherFilter);
    const auto canvas = impl();
    requireCompletion(completion);
    // The completion is moved into the wrapper here, which is why it has to be checked in the
    // statement before.
    canvas->gradientForMaterialLayersWithKeys(TarvoCoreToKeyList(keys), options,
                                              TarvoCoreToKeyedImageCompletion(std::move(completion)));
}

void TarvoCoreActionCanvas::imageForMaterialLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys,
                                                           const TarvoCoreSize& size, KeyedImagesCompletion completion)
{
    // The two zeros are padding and then shape size. Both are doubles, so swapping them in a call
    // compiles without complaint.
    imageForMaterialLayersWithKeys(keys, size, 0.0, 0.0, std::move(completion));
}

void TarvoCoreActionCanvas::imageForMaterialLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys,
                                                           const TarvoCoreSize& size, double padding, double shapeSize,
                                                           KeyedImagesCompletion completion)
{
    // Takes no colour profile, colour type or dither filter from the client, so whatever defaults
    // the options type has for them apply.
    Events::ImageForMaterialLayersOptions options;
    options.size = toVector(size);
    options.padding = padding;
    options.shapeSize = shapeSize;
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->imageForMaterialLayersWithKeys(TarvoCoreToKeyList(keys), options,
                                           TarvoCoreToKeyedImageCompletion(std::move(completion)));
}

// ---- Page layers ----------------------------------------------------------------------------

void TarvoCoreActionCanvas::thumbnailForPageLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys,
                                                           const TarvoCoreSize& size,
                                                           const TarvoCoreColorSpace& colorProfile,
                                                           KeyedImagesCompletion completion)
{
    // The three flags are, in order, cropToDocument, forceVisible and forceOpaque: a thumbnail is
    // cropped to the document, and neither visibility nor opacity is forced. The two zeros are the
    // colour type and dither codes, which the client can't choose here.
    Events::ImageForPageLayersOptions options = pageOptions(true, false, false, colorProfile, 0, 0);
    options.size = toVector(size);
    // The fit is fixed, while the sized overload of imageForPageLayersWithKeys lets the client
    // pick it.
    options.imageFit = Enum::ImageFit::Contain;
    // Set only for thumbnails; the other page methods leave this field at its default. Both kinds
    // of request go through the same core call, so this field and the fixed choices above are what
    // set a thumbnail apart.
    options.fromTiles = true;
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->imageForPageLayersWithKeys(TarvoCoreToKeyList(keys), options,
                                       TarvoCoreToKeyedImageCompletion(std::move(completion)));
}

void TarvoCoreActionCanvas::imageForPageLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys,
                                                       bool cropToDocument, bool forceVisible, bool forceOpaque,
                                                       const TarvoCoreColorSpace& colorProfile, NSUInteger colorType,
                                                       NSUInteger ditherFilter, KeyedImagesCompletion completion)
{
    // Neither size, scale nor fit is set, so the defaults of the options type decide the
    // dimensions. The three overloads have 8, 9 and 10 parameters, so a bool that would convert to
    // a double can't select the wrong one.
    const Events::ImageForPageLayersOptions options =
        pageOptions(cropToDocument, forceVisible, forceOpaque, colorProfile, colorType, ditherFilter);
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->imageForPageLayersWithKeys(TarvoCoreToKeyList(keys), options,
                                       TarvoCoreToKeyedImageCompletion(std::move(completion)));
}

void TarvoCoreActionCanvas::imageForPageLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys, double scale,
                                                       bool cropToDocument, bool forceVisible, bool forceOpaque,
                                                       const TarvoCoreColorSpace& colorProfile, NSUInteger colorType,
                                                       NSUInteger ditherFilter, KeyedImagesCompletion completion)
{
    Events::ImageForPageLayersOptions options =
        pageOptions(cropToDocument, forceVisible, forceOpaque, colorProfile, colorType, ditherFilter);
    // Passed on unchecked, so a zero or negative scale reaches the core as given. Size and fit
    // stay at their defaults.
    options.scale = scale;
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->imageForPageLayersWithKeys(TarvoCoreToKeyList(keys), options,
                                       TarvoCoreToKeyedImageCompletion(std::move(completion)));
}

void TarvoCoreActionCanvas::imageForPageLayersWithKeys(const TarvoCoreArray<TarvoCoreDataKey>& keys,
                                                       const TarvoCoreSize& size, NSUInteger imageFit,
                                                       bool cropToDocument, bool forceVisible, bool forceOpaque,
                                                       const TarvoCoreColorSpace& colorProfile, NSUInteger colorType,
                                                       NSUInteger ditherFilter, KeyedImagesCompletion completion)
{
    Events::ImageForPageLayersOptions options =
        pageOptions(cropToDocument, forceVisible, forceOpaque, colorProfile, colorType, ditherFilter);
    // Size and fit are set together after the shared options, and the scale keeps its default.
    options.size = toVector(size);
    options.imageFit = TarvoCoreToEnum<Enum::ImageFit>(imageFit);
    const auto canvas = impl();
    requireCompletion(completion);
    canvas->imageForPageLayersWithKeys(TarvoCoreToKeyList(keys), options,
                                       TarvoCoreToKeyedImageCompletion(std::move(completion)));
}
