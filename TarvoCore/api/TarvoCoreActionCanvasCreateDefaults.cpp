// The client canvas's interaction mode query and the creation defaults that
// new layers take: queued queries and queued commands over the canvas's
// settings, converted on the caller's thread.

#include "TarvoCore/api/TarvoCoreActionCanvasCreateDefaults.hpp"

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"
#include "TarvoCore/api/TarvoCoreConversions.hpp"
#include "TarvoCore/api/TarvoCoreWrap.hpp"

#include <cstdint>
#include <utility>

namespace Settings = TarvoCore::Graphics::Settings;
using InteractionMode = TarvoCore::Graphics::Interaction::InteractionMode;

namespace {

// The kinds, by number, that the provider is asked for.
constexpr std::uint32_t createNameCount = 15;

// Goes through the unsigned type so that the value is first reduced modulo 2^32 and then read as
// signed. So -1 stays -1, while 2^31 becomes -2147483648; a count that is too large can therefore
// turn negative instead of being capped.
[[nodiscard]] std::int32_t lowThirtyTwoBits(NSInteger value) noexcept
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

} // namespace

Settings::SettingsController::Create::NameMap TarvoCoreToCreateNames(const TarvoCoreCreateNameProvider& provider)
{
    // Ties the count to the enumeration: Component must have the value 14. A kind inserted before
    // it shifts that value and stops the build here until createNameCount is raised to match.
    static_assert(static_cast<std::uint32_t>(Settings::CreateName::Component) + 1 == createNameCount);
    Settings::SettingsController::Create::NameMap names;
    // The loop asks for each number once, so emplace never meets a key that is already in the map,
    // and a finished map holds exactly 15 entries.
    for (std::uint32_t kind = 0; kind < createNameCount; ++kind) {
        // The braces around kind refuse a narrowing conversion, so this compiles only where
        // NSInteger can hold every 32-bit unsigned value.
        names.emplace(static_cast<Settings::CreateName>(kind), TarvoCoreToString(provider(NSInteger{kind})));
    }
    return names;
}

std::vector<TarvoCore::Data::Color> TarvoCoreToMaterialColors(std::span<const TarvoCoreColor> colors)
{
    std::vector<TarvoCore::Data::Color> result;
    // An upper bound, since skipped handles add nothing; it spares the loop any reallocation.
    result.reserve(colors.size());
    for (const TarvoCoreColor& color : colors) {
        // Skipping shifts the later colours forward: from three handles with the second empty, the
        // third lands at index 1. Positions in the result therefore can't be used to index the
        // input.
        if (color) {
            result.push_back(TarvoCoreToColor(color));
        }
    }
    return result;
}

Settings::CreateShapeDefaults TarvoCoreToCreateShapeDefaults(double rectangleCornerRadius, NSInteger polygonPoints,
                                                             NSInteger starPoints) noexcept
{
    return {.rectangleCornerRadius = rectangleCornerRadius,
            .polygonPoints = lowThirtyTwoBits(polygonPoints),
            .starPoints = lowThirtyTwoBits(starPoints)};
}

void TarvoCoreActionCanvas::interactionModeWithCompletion(InteractionModeCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    TarvoCoreAwaitWithCompletion(
        canvas->interactionMode(),
        [](InteractionMode mode) {
            // Two steps: toClient gives the mode's number, and the cast names it in the client
            // enumeration. The cast checks nothing, so the two enumerations must keep the same
            // numbering; a mode added to one needs the same number in the other.
            return static_cast<TarvoCoreEnumInteractionMode>(TarvoCoreCanvasSetting<InteractionMode>::toClient(mode));
        },
        std::move(completion));
}

void TarvoCoreActionCanvas::defaultMaterialColorsWithCompletion(ColorsCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    TarvoCoreAwaitWithCompletion(
        canvas->defaultMaterialColors(),
        [](const std::vector<TarvoCore::Data::Color>& colors) { return TarvoCoreToCGColors(colors); },
        std::move(completion));
}

void TarvoCoreActionCanvas::defaultAttributedStringsWithCompletion(AttributedStringsCompletion completion)
{
    const auto canvas = impl();
    requireCompletion(completion);
    TarvoCoreAwaitWithCompletion(
        canvas->defaultAttributedStrings(),
        [](const std::vector<TarvoCore::Data::CDATA>& texts) { return TarvoCoreToAttributedStrings(texts); },
        std::move(completion));
}

void TarvoCoreActionCanvas::setDefaultMaterialColors(const TarvoCoreArray<const TarvoCoreColorObject>& colors)
{
    const auto canvas = impl();
    // A list that holds only empty handles still reaches the canvas, as an empty colour list.
    canvas->setDefaultMaterialColors(TarvoCoreToMaterialColors(colors));
}

void TarvoCoreActionCanvas::setDefaultColorFormat(const TarvoCoreString& colorFormat)
{
    const auto canvas = impl();
    canvas->setDefaultColorFormat(TarvoCoreToString(colorFormat));
}

void TarvoCoreActionCanvas::setDefaultAttributedStrings(const std::vector<TarvoCoreAttributedString>& attributedStrings)
{
    const auto canvas = impl();
    canvas->setDefaultAttributedStrings(TarvoCoreToRTFList(attributedStrings));
}

void TarvoCoreActionCanvas::setCreateNamesWithProvider(const TarvoCoreCreateNameProvider& provider)
{
    const auto canvas = impl();
    // TarvoCoreToCreateNames calls the provider without testing it, and calling an empty
    // std::function throws std::bad_function_call, so the missing argument is reported here by
    // name instead.
    if (!provider) {
        Detail::throwArgumentRequired("provider");
    }
    // The whole map is built before the canvas is called. If the provider throws at kind 7, the
    // seven names gathered so far are dropped and the canvas receives none of them.
    canvas->setCreateNames(TarvoCoreToCreateNames(provider));
}

void TarvoCoreActionCanvas::setCreateShapeDefaultsWithRectangleCornerRadius(double rectangleCornerRadius,
                                                                            NSInteger polygonPoints,
                                                                            NSInteger starPoints)
{
    const auto canvas = impl();
    canvas->setCreateShapeDefaults(TarvoCoreToCreateShapeDefaults(rectangleCornerRadius, polygonPoints, starPoints));
}
