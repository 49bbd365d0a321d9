// Clean-up of the contours a boolean operation traced, before they are
// restored into subpaths.
//
//   std::vector<Path::Contour> clean = Path::Boolean::normalize(std::move(traced), tolerance, inputs);
//
// In order: contours without area (no edges, two lines out and back, or an
// area at most tolerance × max(tolerance, extent)) are dropped; every contour
// is oriented by its nesting depth (outer contours counter-clockwise with
// positive area, holes clockwise); joints between horizontal or vertical
// source segments get those segments' exact coordinates back; consecutive
// collinear lines that do not meet at a source joint merge into one; and
// every closed contour starts at its smallest source vertex, or else at its
// lowest-x, then lowest-y point. `inputs` are the inputs the edges' origins
// refer to. Pure; throws only on allocation failure.
#pragma once

#include "TarvoCore/math/Contour.hpp"
#include "TarvoCore/math/PathInput.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace TarvoCore::Foundation::Path::Boolean {

[[nodiscard]] std::vector<Contour> normalize(std::vector<Contour> contours, double tolerance,
                                             std::span<PathInput const> inputs);

namespace Detail {

// How normalize finds the contours each contour's sample may lie in, for
// the nesting depth: through a grid of their boxes of its own where that
// serves (what normalize above does), or always through the arrangement's
// box index. Both give the same contours, bit for bit.
enum class NestingSearch : std::uint8_t { grid, boxIndex };

[[nodiscard]] std::vector<Contour> normalize(std::vector<Contour> contours, double tolerance,
                                             std::span<PathInput const> inputs, NestingSearch search);

} // namespace Detail

} // namespace TarvoCore::Foundation::Path::Boolean
