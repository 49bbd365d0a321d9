#pragma once
// The zoom levels of the zoom requests: 19 factors of the display scale
// (J) from J/8 to 128 J, and the rules that pick a level from a zoom.
//
//   Events::zoomStepIn(40.0, 1.0);       // 64 (there is no level 48)
//   Events::zoomStepOut(2.0, 2.0);       // 1.5
//   Events::zoomStepNearest(0.7, 1.0);   // 0.75, by log2 distance; a tie takes the larger
//   Events::clampZoom(1000.0, 2.0);      // 256
//
// Pure functions of their arguments; nothing fails. A NaN zoom has no level
// above or below it: in gives 128 J, out J/8.

#include <array>

namespace TarvoCore::Graphics::Canvas::Events {

inline constexpr std::array<double, 19> zoomStepFactors{0.125, 0.1875, 0.25, 0.375, 0.5, 0.75, 1.0,  1.5,  2.0, 3.0,
                                                        4.0,   6.0,    8.0,  12.0,  16.0, 24.0, 32.0, 64.0, 128.0};

// The first level strictly above the zoom; 128 J when none is.
[[nodiscard]] double zoomStepIn(double zoom, double unit) noexcept;
// The last level strictly below the zoom; J/8 when none is.
[[nodiscard]] double zoomStepOut(double zoom, double unit) noexcept;
// Of the level at or below and the level at or above the zoom (a level
// within machine precision counts as both), the one nearer on a log2
// scale; a tie takes the upper.
[[nodiscard]] double zoomStepNearest(double zoom, double unit) noexcept;
// The zoom kept to J/8 .. 128 J (NaN stays NaN).
[[nodiscard]] double clampZoom(double zoom, double unit) noexcept;

} // namespace TarvoCore::Graphics::Canvas::Events
