#pragma once
// The 22 interaction modes of a canvas: their classes, the enumeration that
// numbers them in the order of the mode variant, and their log names.
//
//   Interaction::ModeVariant<Backend> mode;                    // ViewSinglePage
//   mode.template emplace<Final::EditToolInteraction<Backend>>();
//   Interaction::InteractionMode(mode.index());                // EditTool (7)
//   Interaction::modeLogName(InteractionMode::CreateGuideLine) // "CreateLineGuide"
//
// Every mode is default-constructible and replaced whole when the mode
// changes; its operations come with each mode (the four page-view modes in
// PageViewModes.hpp, the guide and include modes in CreateGuideModes.hpp,
// the shape modes in CreateShapeModes.hpp, the edit-text mode in
// EditTextInteraction.hpp, the pen in PenInteraction.hpp). Ten modes
// derive from NavigationInteraction, twelve (the eleven create modes and the pen) from CreateInteraction.

#include "TarvoCore/graphics/interaction/CreateGuideModes.hpp"
#include "TarvoCore/graphics/interaction/CreateShapeModes.hpp"
#include "TarvoCore/graphics/interaction/EditTextInteraction.hpp"
#include "TarvoCore/graphics/interaction/PageViewModes.hpp"
#include "TarvoCore/graphics/interaction/PenInteraction.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace TarvoCore::Graphics::Interaction {

enum class InteractionMode : std::uint32_t {
    ViewSinglePage = 0,
    ViewSplitPages = 1,
    ViewAdjacentPages = 2,
    ViewStackedPages = 3,
    NavigationPan = 4,
    NavigationZoom = 5,
    MoveTool = 6,
    EditTool = 7,
    EditText = 8,
    CreateGuideLine = 9,
    CreateGuideRectangle = 10,
    CreateGuideGrid = 11,
    CreateIncludeTarvo = 12,
    CreateIncludeImage = 13,
    CreateIncludeHtml = 14,
    CreateShapeRectangle = 15,
    CreateShapeSuperellipse = 16,
    CreateShapePolygon = 17,
    CreateShapeStar = 18,
    CreateShapeText = 19,
    Pen = 20,
    Eyedropper = 21,
};

inline constexpr std::uint32_t interactionModeCount = 22;

// The mode a value names, or nothing for a value outside 0 to 21.
[[nodiscard]] constexpr std::optional<InteractionMode> interactionModeOf(std::uint32_t value) noexcept {
    return value < interactionModeCount ? std::optional<InteractionMode>(static_cast<InteractionMode>(value))
                                        : std::nullopt;
}

// The name of a mode in the interface log ("CreateLineGuide" for
// CreateGuideLine); empty for a value outside the enumeration.
[[nodiscard]] std::string_view modeLogName(InteractionMode mode) noexcept;

} // namespace TarvoCore::Graphics::Interaction

namespace TarvoCore::Graphics::Interaction::Final {

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class NavigationPanInteraction final : public Base::NavigationInteraction<Backend, DocumentController> {};

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class NavigationZoomInteraction final : public Base::NavigationInteraction<Backend, DocumentController> {};

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class MoveToolInteraction final : public Base::NavigationInteraction<Backend, DocumentController> {};

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class EditToolInteraction final : public Base::NavigationInteraction<Backend, DocumentController> {
public:
    // The commands on the selected vertices of the edited paths, defined in
    // EditToolVertexCommands.hpp.
    void editSelectedVerticesConvert(Enum::GeometryVertexConvertAction action);
    void editSelectedVerticesSplit(Enum::GeometryVertexSplitAction action);
    void editSelectedVerticesSubdivide(Enum::GeometryVertexSubdivideAction action);
    void editSelectedVerticesAlign(Enum::GeometryVertexAlignAction action);
    void editSelectedVerticesDuplicate(Enum::GeometryVertexDuplicateAction action);

    // The edits of whole segments and subpaths, at a view point where they
    // take one, defined in EditToolSegmentEdits.hpp.
    void editSelectedVerticesDelete(Enum::GeometryVertexDeleteAction action);
    void editNearestSegmentConvert(Enum::GeometrySegmentConvertAction action,
                                   const Foundation::Math::Vector::vec<double, 3>& location);
    void editNearestSegmentSplit(Enum::GeometrySegmentSplitAction action,
                                 const Foundation::Math::Vector::vec<double, 3>& location);
    void editNearestSegmentSubdivide(Enum::GeometrySegmentSubdivideAction action,
                                     const Foundation::Math::Vector::vec<double, 3>& location);
    void editNearestSegmentAlign(Enum::GeometrySegmentAlignAction action,
                                 const Foundation::Math::Vector::vec<double, 3>& location);
    void editNearestSegmentDelete(Enum::GeometrySegmentDeleteAction action,
                                  const Foundation::Math::Vector::vec<double, 3>& location);
    void editSelectedSubpathsJoin(Enum::GeometrySubpathJoinAction action);
    void editAllSubpathsSelect(Enum::GeometrySubpathSelectAction action);
    void editNearestSubpathSelect(Enum::GeometrySubpathSelectAction action,
                                  const Foundation::Math::Vector::vec<double, 3>& location);
};

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class EyedropperInteraction final : public Base::NavigationInteraction<Backend, DocumentController> {};

} // namespace TarvoCore::Graphics::Interaction::Final

namespace TarvoCore::Graphics::Interaction {

// The mode variant: the index of the current alternative is its
// InteractionMode value.
template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
using ModeVariant = std::variant<
    Final::ViewSinglePageInteraction<Backend, DocumentController>,
    Final::ViewSplitPagesInteraction<Backend, DocumentController>,
    Final::ViewAdjacentPagesInteraction<Backend, DocumentController>,
    Final::ViewStackedPagesInteraction<Backend, DocumentController>,
    Final::NavigationPanInteraction<Backend, DocumentController>,
    Final::NavigationZoomInteraction<Backend, DocumentController>,
    Final::MoveToolInteraction<Backend, DocumentController>,
    Final::EditToolInteraction<Backend, DocumentController>,
    Final::EditTextInteraction<Backend, DocumentController>,
    Final::CreateGuideLineInteraction<Backend, DocumentController>,
    Final::CreateGuideRectangleInteraction<Backend, DocumentController>,
    Final::CreateGuideGridInteraction<Backend, DocumentController>,
    Final::CreateIncludeTarvoInteraction<Backend, DocumentController>,
    Final::CreateIncludeImageInteraction<Backend, DocumentController>,
    Final::CreateIncludeHtmlInteraction<Backend, DocumentController>,
    Final::CreateShapeRectangleInteraction<Backend, DocumentController>,
    Final::CreateShapeSuperellipseInteraction<Backend, DocumentController>,
    Final::CreateShapePolygonInteraction<Backend, DocumentController>,
    Final::CreateShapeStarInteraction<Backend, DocumentController>,
    Final::CreateShapeTextInteraction<Backend, DocumentController>,
    Final::PenInteraction<Backend, DocumentController>,
    Final::EyedropperInteraction<Backend, DocumentController>>;

} // namespace TarvoCore::Graphics::Interaction
