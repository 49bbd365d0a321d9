/*
 * Makes immutable colours from a colour space and raw values, compares them, and converts them to
 * and from the model's four-component colours. Conversions to the client side pass through one
 * checked factory, which fixes the component count by the space; the way back refills four slots
 * and puts alpha last.
 */
#include "TarvoCore/api/TarvoCoreColor.hpp"

#include <algorithm>
#include <utility>

namespace Data = TarvoCore::Data;

// Checks nothing itself; create guarantees the non-empty component list that alpha() relies on.
TarvoCoreColorObject::TarvoCoreColorObject(TarvoCoreColorSpace space, std::vector<double> components) noexcept
    : space_(std::move(space)), components_(std::move(components))
{
}

TarvoCoreColor TarvoCoreColorObject::create(const TarvoCoreColorSpace& space, std::span<const double> components)
{
    if (!space) {
        return nullptr;
    }
    // One more than the colour components, for alpha: 4 for RGB, 2 for grey. Surplus values are
    // ignored, so grey given {0.5, 0.8, 0, 1} keeps {0.5, 0.8}, with alpha 0.8.
    const std::size_t count = space->numberOfComponents() + 1;
    if (components.size() < count) {
        return nullptr;
    }
    return std::make_shared<const TarvoCoreColorObject>(
        space, std::vector<double>(components.begin(), components.begin() + static_cast<std::ptrdiff_t>(count)));
}

bool TarvoCoreColorEqualToColor(const TarvoCoreColor& a, const TarvoCoreColor& b) noexcept
{
    if (!a || !b) {
        return !a && !b;
    }
    if (a == b) {
        return true;
    }
    return TarvoCoreColorSpaceEqualToColorSpace(a->colorSpace(), b->colorSpace()) &&
           std::ranges::equal(a->components(), b->components());
}

TarvoCoreColor TarvoCoreToCGColor(const Data::Color& color)
{
    const TarvoCoreColorSpace space = TarvoCoreToCGColorSpace(color.profile);
    const double components[4] = {color.components[0], color.components[1], color.components[2], color.components[3]};
    return TarvoCoreColorObject::create(space, components);
}

Data::Color TarvoCoreToColor(const TarvoCoreColor& color)
{
    Data::Color result;
    result.profile = TarvoCore::Foundation::Colorimetry::Profile::ExtendedSRGB();
    result.components = {0.0, 0.0, 0.0, 1.0};
    if (!color) {
        return result;
    }
    const auto components = color->components();
    const std::size_t count = std::min<std::size_t>(components.size(), 4);
    for (std::size_t i = 0; i < count; ++i) {
        result.components[i] = components[i];
    }
    // Needed for spaces with fewer components: grey {0.5, 0.8} was copied to slots 0 and 1, and
    // this makes the result {0.5, 0.8, 0, 0.8}.
    result.components[3] = color->alpha();
    if (color->colorSpace()) {
        result.profile = TarvoCoreToColorProfile(color->colorSpace());
    }
    return result;
}

TarvoCoreArray<const TarvoCoreColorObject> TarvoCoreToCGColors(std::span<const Data::Color> colors)
{
    TarvoCoreArray<const TarvoCoreColorObject> result;
    result.reserve(colors.size());
    for (const Data::Color& color : colors) {
        if (auto made = TarvoCoreToCGColor(color)) {
            result.push_back(std::move(made));
        }
    }
    return result;
}
