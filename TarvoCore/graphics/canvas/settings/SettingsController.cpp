/*
 * Supplies the starting names, colours and texts for new layers, hands out colours and texts in
 * rotation, and guards the settings that have bounds. A pick changes the list it reads, so the
 * order of picks decides what each new layer gets.
 */
#include "TarvoCore/graphics/canvas/settings/SettingsController.hpp"

#include "TarvoCore/image/Profile.hpp"

#include <algorithm>
#include <utility>

namespace TarvoCore::Graphics::Settings {

namespace {

using Foundation::Colorimetry::Profile;

Data::Color linearColor(double red, double green, double blue) {
    return Data::Color{.profile = Profile::ExtendedLinearSRGB(), .components = {{red, green, blue, 1.0}}, .format = {}};
}

// The rotation shared by both picks: the first entry moves to the end, then
// the new first entry is the answer. One pass of moves, each entry moved
// once, where a rotation by swaps moves every entry three times (a colour
// carries a profile and a format text).
template <typename T>
T pickRotating(std::vector<T>& list, const T& fallback) {
    // An empty list has no front to read, so the fallback is copied and the list stays empty.
    if (list.empty()) {
        return fallback;
    }
    if (list.size() >= 2) {
        T first = std::move(list.front());
        // The entries move one place to the left, which the forward order of std::move allows
        // although the ranges overlap. With the default colours the first pick gives orange and
        // leaves red last; the twelfth pick gives red.
        std::move(list.begin() + 1, list.end(), list.begin());
        list.back() = std::move(first);
    }
    return list.front();
}

} // namespace

// Each new Create copies this map into its createNames, so later renames there do not reach the
// defaults.
const SettingsController::Create::NameMap SettingsController::Create::defaultNames{
    {CreateName::Material, "Material"},
    {CreateName::Color, "Color"},
    {CreateName::Rectangle, "Rectangle"},
    {CreateName::Superellipse, "Superellipse"},
    {CreateName::Polygon, "Polygon"},
    {CreateName::Star, "Star"},
    {CreateName::Text, "Text"},
    {CreateName::Path, "Path"},
    {CreateName::LineGuide, "Line Guide"},
    {CreateName::HorizontalGuide, "Horizontal Guide"},
    {CreateName::VerticalGuide, "Vertical Guide"},
    {CreateName::RectangleGuide, "Rectangle Guide"},
    {CreateName::GridGuide, "Grid Guide"},
    {CreateName::Image, "Image"},
    {CreateName::Component, "Component"},
};

std::vector<Data::Color> SettingsController::Create::defaultColors() {
    return {
        linearColor(1.0, 0.0, 0.0), linearColor(1.0, 0.5, 0.0), linearColor(1.0, 1.0, 0.0),
        linearColor(0.5, 1.0, 0.0), linearColor(0.0, 1.0, 0.0), linearColor(0.0, 1.0, 0.5),
        linearColor(0.0, 1.0, 1.0), linearColor(0.0, 0.5, 1.0), linearColor(0.0, 0.0, 1.0),
        linearColor(0.5, 0.0, 1.0), linearColor(1.0, 0.0, 1.0), linearColor(1.0, 0.0, 0.5),
    };
}

std::vector<Data::CDATA> SettingsController::Create::defaultTexts() {
    std::vector<Data::CDATA> texts;
    for (const char* number : {"1", "2", "3", "4"}) {
        // The number is added before the closing brace so that it stays inside the RTF group and
        // takes its font and size.
        texts.emplace_back(std::string("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset0 Verdana;}}\\f0\\fs48 Text ") +
                           number + "}");
    }
    return texts;
}

Data::Color SettingsController::Create::pickMaterialColor() {
    static const Data::Color fallback = linearColor(0.0, 0.5, 1.0);
    return pickRotating(defaultMaterialColors, fallback);
}

Data::CDATA SettingsController::Create::pickAttributedString() {
    static const Data::CDATA fallback{
        std::string("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset0 Verdana;}}\\f0\\fs160 \\uc0\\u55357 \\u56328}")};
    return pickRotating(defaultAttributedStrings, fallback);
}

void SettingsController::setSnappingRadius(double radius) noexcept {
    // Written so that NaN fails the comparison and stores the bound.
    snappingRadius = radius >= 3.0 ? radius : 3.0;
}

void SettingsController::setSnappingIndicatorVelocityLimit(double limit) noexcept {
    // NaN fails the comparison and stores 0, as with the radius above.
    snappingIndicatorVelocityLimit = limit >= 0.0 ? limit : 0.0;
}

void SettingsController::applyHudScale(double scale) noexcept {
    // A new HudMetric must be added to this list, or it keeps its old factor. At scale 2 the
    // 20-point selection handle measures 40.
    for (HudMetric* metric : {&selectionHandleSize, &selectionAnchorSize, &selectionStrokeTolerance, &fitMargin,
                              &create.penRadius, &pathPointSearchRadius, &pathSegmentSearchRadius, &pathHoverRadius,
                              &dividerHitTolerance}) {
        metric->factor = scale;
    }
    // The zoom levels are multiples of this value, so 0 would collapse them all to 0; NaN also
    // becomes 1.
    displayScale = scale > 0.0 ? scale : 1.0;
}

} // namespace TarvoCore::Graphics::Settings
