#pragma once
// The arithmetic of the gradient handles and their writes into a material
// layer: where a vertex sits in unit space by topology, the pieces drawn
// for each topology, what a drag step makes of the start values, and the
// three writes through the document controller.
//
//   Support::Detail::placeVertex(host.topology, {0.25, 0.0});      // unit point
//   auto moved = Support::Detail::movedValues(host, drag, q);       // (key, value) pairs
//   Support::writeValues(*documentController, host, moved);         // one modify of the layer
//
// Every write replaces the expression it targets by a plain value with a
// fresh key (an equation is dropped). A write of a layer whose content is
// no gradient generator changes nothing. Matrices are row-vector (p·M).

#include "TarvoCore/data/Material.hpp"
#include "TarvoCore/graphics/interaction/GradientHandles.hpp"

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support {

using GradientValues = std::vector<std::pair<Foundation::Hash::Key, Foundation::Math::double2>>;
using GradientRadii = std::vector<std::pair<Foundation::Hash::Key, double>>;

namespace Detail {

// The three named points of unit space.
inline constexpr Foundation::Math::double2 axialStart{0.0, 0.5};
inline constexpr Foundation::Math::double2 radialCentre{0.5, 0.5};
inline constexpr Foundation::Math::double2 radialRim{1.0, 0.5};

// The value times 1000 to the nearest integer (halves away from zero), over 1000.
[[nodiscard]] double toThreeDecimals(double value) noexcept;

// The inverse of the upper-left 3×3 block by cofactors (the identity when
// its determinant is exactly zero) with the translation mapped and negated.
[[nodiscard]] Foundation::Math::double4x4 affineInverseOf(const Foundation::Math::double4x4& m) noexcept;

// Where a vertex of the evaluated position sits in unit space.
[[nodiscard]] Foundation::Math::double2 placeVertex(std::uint32_t topology, Foundation::Math::double2 value) noexcept;

// The unit-space ring of a vertex: present for cellular gradients of the
// Gaussian and blobs interpolations (radius, at least 0.001) and of
// Shepard's (the exponent's magnitude clamped into [0.1, 10], times 0.05).
[[nodiscard]] std::optional<double> ringRadiusOf(std::uint32_t topology, std::uint32_t interpolation, double radius,
                                                 double exponent) noexcept;

// Fills the host's vertex canvas points, tracks, rings, origin and end from
// its topology, gradientToCanvas and the vertices' unit points.
void placePieces(GradientHost& host);

// The fraction in [0, 1) of the turn of a unit point about the centre
// (counter-clockwise on screen); 0 at the centre.
[[nodiscard]] double turnOf(Foundation::Math::double2 unit) noexcept;

// The vertex values a vertex drag makes of its start values with the
// pointer at q (unit space): moved along the topology, kept inside the unit
// range together (angular positions wrap), to three decimals.
[[nodiscard]] GradientValues movedValues(const GradientHost& host, const GradientHandles::Drag& drag,
                                         Foundation::Math::double2 q);

// The ring radii a ring drag makes of its start radii with the pointer at q
// (unit space); empty when the hit vertex is gone.
[[nodiscard]] std::optional<GradientRadii> movedRings(const GradientHost& host, const GradientHandles::Drag& drag,
                                                      Foundation::Math::double2 q);

// The gradient transform an origin or end drag makes of its start transform
// with the handle at h (the space in which the gradient's transform acts);
// angles in degrees.
[[nodiscard]] Foundation::Math::Matrix::CenterTransform<double>
movedTransform(const GradientHost& host, const GradientHandles::Drag& drag, Foundation::Math::double2 h);

// The edits of a layer; false, and nothing changed, when no vertex matched
// or the content is no gradient generator.
[[nodiscard]] bool applyValues(Data::MaterialLayer& layer, std::span<const std::pair<Foundation::Hash::Key, Foundation::Math::double2>> values);
[[nodiscard]] bool applyRings(Data::MaterialLayer& layer, std::span<const std::pair<Foundation::Hash::Key, double>> radii);
[[nodiscard]] bool applyTransform(Data::MaterialLayer& layer, const Foundation::Math::Matrix::CenterTransform<double>& transform);

} // namespace Detail

// The writes: one modifyMaterialLayerAt of the host's material layer each.
template <typename DocumentController>
void writeValues(DocumentController& controller, const GradientHost& host, const GradientValues& values) {
    controller.modifyMaterialLayerAt(host.materialLayerPath,
                                     [&](Data::MaterialLayer& layer) { return Detail::applyValues(layer, values); });
}

template <typename DocumentController>
void writeRings(DocumentController& controller, const GradientHost& host, const GradientRadii& radii) {
    controller.modifyMaterialLayerAt(host.materialLayerPath,
                                     [&](Data::MaterialLayer& layer) { return Detail::applyRings(layer, radii); });
}

template <typename DocumentController>
void writeTransform(DocumentController& controller, const GradientHost& host,
                    const Foundation::Math::Matrix::CenterTransform<double>& transform) {
    controller.modifyMaterialLayerAt(host.materialLayerPath, [&](Data::MaterialLayer& layer) {
        return Detail::applyTransform(layer, transform);
    });
}

} // namespace TarvoCore::Graphics::Interaction::Support
