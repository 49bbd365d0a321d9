#pragma once
// Records shared by the interaction modes, the selection tracker, the canvas
// events and the client canvas.
//
//   Base::HoverInfoResponse hover{.code = 7, .value = 45.0};   // a corner, its cursor angle
//   Base::TransformFlags flags{.shouldConstrainItems = true};

#include <cstdint>

namespace TarvoCore::Graphics::Interaction::Base {

// What lies under the pointer: a hover code (0 nothing to show; 1 to 21 a
// selection handle, 22 the split-pages divider, 23 to 31 Bézier elements,
// 32 editable text, 33 to 37 gradient handles) and a value (a cursor angle
// in degrees, or a drag direction).
struct HoverInfoResponse {
    std::int32_t code = 0;
    double value = 0.0;

    [[nodiscard]] friend constexpr bool operator==(const HoverInfoResponse&, const HoverInfoResponse&) noexcept =
        default;
};

// The client's modifier flags of a transform gesture.
struct TransformFlags {
    bool shouldCenterItems = false;
    bool shouldConstrainItems = false;
    bool shouldModifyItems = false;
    bool shouldMergeItems = false;
    bool shouldDuplicateItems = false;
};

static_assert(sizeof(TransformFlags) == 5);

} // namespace TarvoCore::Graphics::Interaction::Base
