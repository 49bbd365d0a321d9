#pragma once
// The gradient handles' part of the hover answer: over a handle the canvas
// answers 33 (a selected vertex), 34 (another vertex), 35 (the origin), 36
// (the end) or 37 (a ring), value 0, in place of the mode's answer, and the
// selection tracker's hover sprite is dropped.
//
//   HoverInfoResponse response = mode.hoverInfo(location);
//   Detail::overrideGradientHover(interaction, location, response);

#include "TarvoCore/graphics/interaction/GradientHandles.hpp"
#include "TarvoCore/graphics/interaction/InteractionRecords.hpp"
#include "TarvoCore/graphics/view/ViewController.hpp"

#include <algorithm>
#include <cstdint>

namespace TarvoCore::Graphics::Canvas::Events::Detail {

// The view point (x, y) in canvas space through the interaction
// controller's view link (std::bad_weak_ptr when the view is gone).
template <typename InteractionController>
[[nodiscard]] Foundation::Math::double2 gradientPointOf(const InteractionController& interaction,
                                                        const Foundation::Math::double3& location) {
    const auto view = interaction.viewController.lock();
    return Graphics::View::viewToDocumentPoint(*view, Foundation::Math::double2{location[0], location[1]});
}

// The hover code of a gradient handle hit.
[[nodiscard]] inline std::int32_t gradientHoverCode(const Interaction::Support::GradientHandles& handles,
                                                    const Interaction::Support::GradientHandles::Hit& hit) noexcept {
    using Kind = Interaction::Support::GradientHandleKind;
    switch (hit.kind) {
    case Kind::Vertex: {
        const auto& keys = handles.selectedVertexKeys;
        return std::find(keys.begin(), keys.end(), hit.vertexKey) != keys.end() ? 33 : 34;
    }
    case Kind::Origin:
        return 35;
    case Kind::End:
        return 36;
    case Kind::Ring:
        return 37;
    }
    return 0;
}

template <typename InteractionController>
void overrideGradientHover(InteractionController& interaction, const Foundation::Math::double3& location,
                           Interaction::Base::HoverInfoResponse& response) {
    const Interaction::Support::GradientHandles& handles = interaction.gradientHandles;
    if (handles.hosts.empty()) {
        return;
    }
    const auto hit = handles.hoverAt(gradientPointOf(interaction, location));
    if (!hit) {
        return;
    }
    interaction.selectionTracker->state.hoverSprite.reset();
    response = Interaction::Base::HoverInfoResponse{.code = gradientHoverCode(handles, *hit), .value = 0.0};
}

} // namespace TarvoCore::Graphics::Canvas::Events::Detail
