#pragma once

// The animation context of the main thread: groupings nest, each with the
// duration that the animations inside it take (0.25 seconds unless set).
// Nothing moves here; the changes made inside a grouping take effect at
// once, and the closed groupings are counted with their durations.
//
//   AnimationContext::beginGrouping();
//   AnimationContext::current().duration = 0;
//   ...
//   AnimationContext::endGrouping();

#include <vector>

namespace Quenda::Platform {

class AnimationContext {
public:
    static constexpr double defaultDuration = 0.25;

    double duration = defaultDuration;

    // The innermost open grouping (the base context outside any).
    [[nodiscard]] static AnimationContext& current();
    static void beginGrouping();
    // Closes the innermost grouping; does nothing when none is open.
    static void endGrouping();
    // The durations of the closed groupings, oldest first.
    [[nodiscard]] static const std::vector<double>& closedGroupings();
    [[nodiscard]] static std::size_t openGroupings();
};

} // namespace Quenda::Platform
