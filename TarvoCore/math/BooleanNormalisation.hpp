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

#include <span>
#include <vector>

namespace TarvoCore::Foundation::Path::Boolean {

[[nodiscard]] std::vector<Contour> normalize(std::vector<Contour> contours, double tolerance,
                                             std::span<PathInput const> inputs);

} // namespace TarvoCore::Foundation::Path::Boolean
