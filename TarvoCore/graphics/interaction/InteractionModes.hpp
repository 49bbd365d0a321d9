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

#include "TarvoCore/graphics/interaction/BezierDrags.hpp"
#include "TarvoCore/graphics/interaction/CreateGuideModes.hpp"
#include "TarvoCore/graphics/interaction/CreateShapeModes.hpp"
#include "TarvoCore/graphics/interaction/EditTextInteraction.hpp"
#include "TarvoCore/graphics/interaction/PageViewModes.hpp"
#include "TarvoCore/graphics/interaction/PenInteraction.hpp"

#include <cstdint>
#include <memory>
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

    // ---- Drags and transforms on the edited paths (EditToolDrag.hpp,
    // EditToolTransforms.hpp) ----
    using Navigation = Base::NavigationInteraction<Backend, DocumentController>;
    using typename Navigation::AffineParameters;
    using typename Navigation::Matrix4;
    using typename Navigation::Vector2;
    using typename Navigation::Vector3;
    using TransformFlags = Base::TransformFlags;
    using TransformOrigin = Base::TransformOrigin;
    using TransformDirection = Base::TransformDirection;
    using TransformRotation = Base::TransformRotation;
    using TransformAlignment = Base::TransformAlignment;
    using TransformScaleResponse = Base::TransformScaleResponse;
    using TransformShearResponse = Base::TransformShearResponse;
    using TransformRotateResponse = Base::TransformRotateResponse;
    using TransformTranslateResponse = Base::TransformTranslateResponse;
    using Drag = Support::BezierInteraction<Backend, DocumentController>;

    // A drag on a vertex, control, end or segment, or on a handle of the
    // frame (then without a drag): the frame and the handle at the press,
    // and each edited layer's key beside its path at the press.
    struct EditTool {
        Matrix4 selectionMatrix = Matrix4::identity();
        Support::SelectionContactInfo contact{};
        std::unique_ptr<Drag> interaction{};
        std::vector<std::pair<Foundation::Hash::Key, Foundation::Locator::IndexPath>> paths{};

        EditTool() = default;
        EditTool(const EditTool& other)
            : selectionMatrix(other.selectionMatrix), contact(other.contact),
              interaction(other.interaction ? other.interaction->clone() : nullptr), paths(other.paths) {}
        EditTool(EditTool&&) noexcept = default;
        EditTool& operator=(const EditTool& other) {
            if (this != &other) {
                *this = EditTool(other);
            }
            return *this;
        }
        EditTool& operator=(EditTool&&) noexcept = default;
        ~EditTool() = default;
    };
    // The last live update of a numeric transform, applied at its end.
    struct PendingSelectionTransform {
        AffineParameters transform{};
        TransformOrigin origin = TransformOrigin::TopLeft;
        bool applyAbsolute = false;
        bool applyForEach = false;
    };

    void transformInteractionBegin(const Vector3& location, const TransformFlags& flags) override;
    TransformScaleResponse transformInteractionScale(const Vector3& location, const TransformFlags& flags) override;
    TransformShearResponse transformInteractionShear(const Vector3& location, const TransformFlags& flags) override;
    TransformRotateResponse transformInteractionRotate(const Vector3& location, const TransformFlags& flags) override;
    TransformTranslateResponse transformInteractionTranslate(const Vector3& location,
                                                             const TransformFlags& flags) override;
    void transformInteractionEnd(const TransformFlags& flags) override;
    void transformSnap(const Vector2& gridSize, std::uint64_t precision) override;
    void transformNudge(const Vector3& delta) override;
    void transformNudgeDuplicate(const Vector3& delta) override;
    void transformFlip(TransformDirection direction, TransformOrigin origin, bool applyForEach) override;
    void transformRotate(TransformRotation rotation, TransformOrigin origin, bool applyForEach) override;
    void transformAlign(TransformAlignment alignment, TransformOrigin origin) override;
    void transformDistribute(TransformDirection direction, TransformOrigin origin) override;
    void transformDistributeGaps(TransformDirection direction) override;
    void transformSelection(const AffineParameters& parameters, TransformOrigin origin, bool applyAbsolute,
                            bool applyForEach) override;
    void transformSelectionUpdate(const AffineParameters& parameters, TransformOrigin origin, bool applyAbsolute,
                                  bool applyForEach) override;
    void transformSelectionEnd() override;
    void editSelectedPathsResetBoundingBox() override;

    void stopDragIfItemsMoved();
    void syncEditorToLayers();
    void editToolEnd(const TransformFlags& flags);

    std::optional<EditTool> editTool{};
    std::optional<PendingSelectionTransform> pendingSelectionTransform{};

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

// The edit tool's drags and transforms.
#include "TarvoCore/graphics/interaction/EditToolDrag.hpp"
#include "TarvoCore/graphics/interaction/EditToolTransforms.hpp"
