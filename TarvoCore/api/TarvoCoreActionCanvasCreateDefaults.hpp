#pragma once
// The client values of the live canvas's interaction mode and creation
// defaults, and their conversions into the canvas's settings.
//
//   canvas->setCreateNamesWithProvider([](NSInteger kind) -> TarvoCoreString {
//       return kind == 5 ? TarvoCoreString("Spike") : TarvoCoreString("Layer");
//   });
//   TarvoCoreToCreateShapeDefaults(4.0, (NSInteger{1} << 32) + 6, 7);   // {4, 6, 7}
//
// The provider of the create names runs on the caller's thread, once per
// kind from 0 to 14 in that order; a nil answer is the empty name. Colour
// lists keep their colours in order and skip empty handles; counts keep
// their low 32 bits. Nothing is clamped here: the creation modes apply the
// limits when they read the settings.
//
// Failure contract: what the provider throws passes through before
// anything is queued; otherwise nothing throws but std::bad_alloc.

#include "TarvoCore/api/TarvoCoreColor.hpp"
#include "TarvoCore/api/TarvoCoreTypes.hpp"
#include "TarvoCore/data/Color.hpp"
#include "TarvoCore/graphics/canvas/settings/SettingsController.hpp"

#include <functional>
#include <span>
#include <vector>

// The canvas's interaction modes, numbered as the core's.
enum TarvoCoreEnumInteractionMode : NSUInteger {
    TarvoCoreEnumInteractionModeViewSinglePage = 0,
    TarvoCoreEnumInteractionModeViewSplitPages = 1,
    TarvoCoreEnumInteractionModeViewAdjacentPages = 2,
    TarvoCoreEnumInteractionModeViewStackedPages = 3,
    TarvoCoreEnumInteractionModeNavigationPan = 4,
    TarvoCoreEnumInteractionModeNavigationZoom = 5,
    TarvoCoreEnumInteractionModeMoveTool = 6,
    TarvoCoreEnumInteractionModeEditTool = 7,
    TarvoCoreEnumInteractionModeEditText = 8,
    TarvoCoreEnumInteractionModeCreateLineGuide = 9,
    TarvoCoreEnumInteractionModeCreateRectangleGuide = 10,
    TarvoCoreEnumInteractionModeCreateGridGuide = 11,
    TarvoCoreEnumInteractionModeCreateTarvoInclude = 12,
    TarvoCoreEnumInteractionModeCreateImageInclude = 13,
    TarvoCoreEnumInteractionModeCreateHTMLInclude = 14,
    TarvoCoreEnumInteractionModeCreateRectangleShape = 15,
    TarvoCoreEnumInteractionModeCreateSuperellipseShape = 16,
    TarvoCoreEnumInteractionModeCreatePolygonShape = 17,
    TarvoCoreEnumInteractionModeCreateStarShape = 18,
    TarvoCoreEnumInteractionModeCreateTextShape = 19,
    TarvoCoreEnumInteractionModePen = 20,
    TarvoCoreEnumInteractionModeEyedropper = 21,
};

// The name a new layer of a kind takes (the kinds of
// TarvoCore::Graphics::Settings::CreateName, 0 to 14); nil for the empty name.
using TarvoCoreCreateNameProvider = std::function<TarvoCoreString(NSInteger)>;

// The map of all fifteen kinds, asking the provider for each in ascending
// order.
[[nodiscard]] TarvoCore::Graphics::Settings::SettingsController::Create::NameMap
TarvoCoreToCreateNames(const TarvoCoreCreateNameProvider& provider);

// The model colours of the handles, in order; empty handles are left out.
[[nodiscard]] std::vector<TarvoCore::Data::Color> TarvoCoreToMaterialColors(std::span<const TarvoCoreColor> colors);

// The radius unchanged, the counts narrowed to their low 32 bits.
[[nodiscard]] TarvoCore::Graphics::Settings::CreateShapeDefaults
TarvoCoreToCreateShapeDefaults(double rectangleCornerRadius, NSInteger polygonPoints, NSInteger starPoints) noexcept;
