#pragma once
// Ready-made material layers: one stroke, four effects and three gradient
// fills, each a fresh layer in no document (a new key, every setting the
// tables below do not name at the model's default) with the end of a
// material's layer list it belongs at.
//
//   auto [layer, placement] = MaterialLayerPresets::dropShadow();   // placement bottom
//   material layers: the first is the top one.
//
// Numbers are plain values, never equations; colours are RGB with alpha 1.
//
// Failure contract: a preset never fails but for allocation; two calls
// never share a layer, a generator or a vertex.

#include <memory>

class TarvoCoreObject;

namespace TarvoCLI::Presets {

enum class LayerPlacement {
    // First in the material's layers (index 0).
    top,
    // Last in the material's layers.
    bottom,
};

struct PresetLayer {
    // A TarvoCoreDataMaterialLayer.
    std::shared_ptr<TarvoCoreObject> layer;
    LayerPlacement placement = LayerPlacement::top;
};

namespace MaterialLayerPresets {

// "Stroke": grey 0.7, masking Stroke (centred), thickness 8; top.
[[nodiscard]] PresetLayer stroke();
// "Drop Shadow": black, Outset, offset y 8, blur 16, opacity 0.5; bottom.
[[nodiscard]] PresetLayer dropShadow();
// "Outer Glow": white, Outset, blur 16, opacity 0.5; bottom.
[[nodiscard]] PresetLayer outerGlow();
// "Inner Highlight": white, Inset, offset y 1, opacity 0.25; top.
[[nodiscard]] PresetLayer innerHighlight();
// "Inner Shadow": black, Inset, offset y 4, thickness 1, blur 2, opacity 0.5; top.
[[nodiscard]] PresetLayer innerShadow();
// The gradient fills, transformed with the layer; top.
[[nodiscard]] PresetLayer radialGradient();
[[nodiscard]] PresetLayer gaussianGradient();
[[nodiscard]] PresetLayer blobGradient();

} // namespace MaterialLayerPresets

} // namespace TarvoCLI::Presets
