// Boolean operations on filled paths: unite, intersect, subtract and exclude
// any number of operands in one pass, merge one path's self-overlaps under a
// fill rule, and divide paths into the regions their outlines form.
//
//   namespace Boolean = TarvoCore::Foundation::Path::Boolean;
//   Boolean::Operand a{Path::PathInput(subpathsA), Path::FillRule::NonZero};
//   Boolean::Operand b{Path::PathInput(subpathsB), Path::FillRule::NonZero};
//   Boolean::Result r = Boolean::apply(a, b, Boolean::Operation::Subtract, Boolean::Options{});
//   r.subpaths;                                    // a minus b
//
//   // Clean up a raw outline (a stroke, an offset region) under a fill rule:
//   Boolean::Operand raw{Path::PathInput(std::move(outline)), Path::FillRule::NonZero};
//   std::vector<Path::Subpath> filled = Boolean::merge(raw, Boolean::Options{}).subpaths;
//
//   // Layer by layer; the first layer's mode is ignored:
//   Boolean::Layer const layers[] = {{a, Boolean::Mode::Unite}, {b, Boolean::Mode::Exclude}};
//   Boolean::Result x = Boolean::fold(layers, Boolean::Options{});
//
//   Boolean::DivideResult d = Boolean::divide(operands, Boolean::Options{});
//   d.regions[0].subpaths; d.regions[0].covers;    // which operands cover it
//
// Results are non-overlapping subpaths, outer contours counter-clockwise (y
// up) and holes clockwise, that keep the operands' own curves and joint
// letters wherever the boundary follows them. The operands' viewed subpaths
// must stay alive during a call; results refer to nothing of them.
//
// Tolerance: `Options.tolerance` when positive, else 2^-toleranceExponent
// times the extent of all operands; never below 2^-47 times the largest
// coordinate (32 units in the last place). Operands whose extent lies beyond
// 2^±400 are combined scaled by a power of two, which is exact.
//
// Failure contract: nothing is thrown for bad geometry; degenerate or
// non-finite input gives fewer or no subpaths with `valid` true. Allocation
// failure passes through. Pure and re-entrant.
#pragma once

#include "TarvoCore/math/FillRule.hpp"
#include "TarvoCore/math/PathInput.hpp"
#include "TarvoCore/math/Resolution.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::Path::Boolean {

struct Operand {
    PathInput input;
    FillRule fillRule = FillRule::EvenOdd;
};

// How a layer folds into the result r of the layers before it, f being
// whether the layer's operand covers a place. Other values leave r unchanged.
enum class Mode : std::int32_t {
    Unite = 0,     // r ∨ f
    Intersect = 1, // r ∧ f
    Subtract = 2,  // r ∧ ¬f
    Exclude = 3,   // r ≠ f
};

struct Layer {
    Operand operand;
    Mode mode = Mode::Unite;
};

// The operation of `apply`; other values act as Unite.
enum class Operation : std::int32_t {
    Unite = 0,
    Subtract = 1, // first minus second
    Intersect = 2,
    Exclude = 3,
};

struct Options {
    std::int32_t tag = 1;                // copied into the result
    double tolerance = 0.0;              // merge distance; 0 or less: automatic
    std::int32_t toleranceExponent = 20; // automatic tolerance: max(1e-300, extent) × 2^-exponent
    std::int32_t spareExponent = 16;     // accepted, not used
};

struct Result {
    std::vector<Subpath> subpaths;
    std::int32_t tag = 1;
    std::uint64_t inputEdges = 0;     // edges of all resolved operand contours
    std::uint64_t outputSegments = 0; // letters of `subpaths` other than "M" and "Z"
    std::uint64_t crossingCount = 0;
    std::uint64_t overlapCount = 0;
    std::uint64_t limitCount = 0;
    double seconds = 0.0; // elapsed time, steady clock
    ResolveReport resolveReport;
    bool valid = true;
    std::string message;
    // The plain-polygon sweep traced the boundary; false where the general
    // arrangement did (the two give the same contours).
    bool polygonPath = false;
};

struct Region {
    std::vector<Subpath> subpaths;
    std::vector<bool> covers;           // per operand: it covers the region under its fill rule
    std::vector<std::int32_t> windings; // per operand: its winding number around the region
};

struct DivideResult {
    std::vector<Region> regions;
    std::int32_t tag = 1;
    std::uint64_t inputEdges = 0;
    std::uint64_t outputSegments = 0; // summed over all regions
    std::uint64_t crossingCount = 0;
    std::uint64_t overlapCount = 0;
    std::uint64_t limitCount = 0;
    double seconds = 0.0;
    ResolveReport resolveReport;
    bool valid = true;
    std::string message;
};

// The layers {first, Unite} and {second, the operation's mode}.
[[nodiscard]] Result apply(Operand const& first, Operand const& second, Operation operation, Options const& options);
// The layers in order; the first layer's mode is ignored. No layers: the
// empty result.
[[nodiscard]] Result fold(std::span<Layer const> layers, Options const& options);
// The area the operand covers under its fill rule.
[[nodiscard]] Result merge(Operand const& operand, Options const& options);
// The regions the operands' outlines cut the plane into, those covered by
// at least one operand, in face order.
[[nodiscard]] DivideResult divide(std::span<Operand const> operands, Options const& options);

} // namespace TarvoCore::Foundation::Path::Boolean
