/*
 * Maps a mode's number to its interface log name through a fixed table, with an empty name for
 * values outside it.
 */
#include "TarvoCore/graphics/interaction/InteractionModes.hpp"

#include <array>

namespace TarvoCore::Graphics::Interaction {

std::string_view modeLogName(InteractionMode mode) noexcept {
    // Position is the mode's value, so CreateGuideLine (9) gives "CreateLineGuide". A surplus name
    // fails to compile, but a missing one only leaves the last entry empty.
    static constexpr std::array<std::string_view, interactionModeCount> names{
        "ViewSinglePage",
        "ViewSplitPages",
        "ViewAdjacentPages",
        "ViewStackedPages",
        "NavigationPan",
        "NavigationZoom",
        "MoveTool",
        "EditTool",
        "EditText",
        "CreateLineGuide",
        "CreateRectangleGuide",
        "CreateGridGuide",
        "CreateTarvoInclude",
        "CreateImageInclude",
        "CreateHTMLInclude",
        "CreateRectangleShape",
        "CreateSuperellipseShape",
        "CreatePolygonShape",
        "CreateStarShape",
        "CreateTextShape",
        "Pen",
        "Eyedropper",
    };
    const auto index = static_cast<std::uint32_t>(mode);
    // Value 21 still reads "Eyedropper"; 22 and above skip the array access.
    return index < names.size() ? names[index] : std::string_view{};
}

} // namespace TarvoCore::Graphics::Interaction
