#pragma once
// What the interaction controller keeps of the gradient handles: the
// material layers the client picked, the selected gradient vertices, the
// hosts drawn over the vector groups that use them and the running drag.
// The hosts are rebuilt from scratch by the interaction controller's
// refreshGradientHandles (edit tool with the gradient inspector only) once a
// frame and after every drag step; a mode switch empties them. The view
// draws the hosts as they stand.
//
//   Support::GradientHandles handles;
//   handles.hosts.clear();                       // capacity stays
//   if (auto hit = handles.hoverAt({120.0, 40.0})) { ... hit->kind ... }
//
// Spaces: gradient unit space is the square (0, 0)-(1, 1) in which the
// vertices live; canvas space is the document space of the pages' layers.
// Matrices follow the library's row-vector convention (p' = p·M): a point of
// unit space reaches the canvas as p·gradientToCanvas.

#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Transform.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support {

// One handle of a gradient vertex.
struct GradientHostVertex {
    Foundation::Hash::Key key{};
    // The vertex's position x and y as the expression solver evaluates them.
    Foundation::Math::double2 value{};
    // Where the vertex sits in unit space (by topology).
    Foundation::Math::double2 unit{};
    // unit mapped by the host's gradientToCanvas.
    Foundation::Math::double2 canvas{};
    // Unit-space radius of the vertex's ring (cellular gradients of the
    // Gaussian, blobs and Shepard interpolations).
    double ringRadius = 0.0;
    bool hasRing = false;
};

// The line along which an axial, radial or contour gradient runs (canvas).
struct GradientTrack {
    Foundation::Math::double2 from{};
    Foundation::Math::double2 to{};
};

// A circle of unit space: the circle of angular and radial gradients.
struct GradientRing {
    Foundation::Math::double2 centre{};
    double radius = 0.0;
};

// One edited gradient layer over one vector group that uses its material.
struct GradientHost {
    // The page layer (a vector group) that uses the material.
    Foundation::Locator::IndexPath layerPath{};
    // Always two indices: material index, layer index.
    Foundation::Locator::IndexPath materialLayerPath{};
    Foundation::Hash::Key materialLayerKey{};
    // The gradient's topology and interpolation as the document stores them.
    std::uint32_t topology = 0;
    std::uint32_t interpolation = 0;
    // Unit space to canvas, and its affine inverse.
    Foundation::Math::double4x4 gradientToCanvas = Foundation::Math::double4x4::identity();
    Foundation::Math::double4x4 canvasToGradient = Foundation::Math::double4x4::identity();
    // The gradient's own transform composed.
    Foundation::Math::double4x4 gradientTransform = Foundation::Math::double4x4::identity();
    // Canvas to the space in which the gradient's own transform acts; absent
    // when that map is not finite.
    std::optional<Foundation::Math::double4x4> canvasToParent{};
    std::vector<GradientHostVertex> vertices{};
    std::vector<GradientTrack> tracks{};
    std::vector<GradientRing> rings{};
    // The handles of the gradient's own transform (canvas).
    std::optional<Foundation::Math::double2> origin{};
    std::optional<Foundation::Math::double2> end{};
};

enum class GradientHandleKind : std::uint32_t {
    Vertex = 0,
    Origin = 1,
    End = 2,
    Ring = 3,
};

struct GradientHandles {
    // The answer of a hit test.
    struct Hit {
        GradientHandleKind kind = GradientHandleKind::Vertex;
        std::size_t hostIndex = 0;
        // The zero key for the origin and the end.
        Foundation::Hash::Key vertexKey{};
        // The handle's canvas position; the query point itself for a ring.
        Foundation::Math::double2 position{};
    };

    // A drag from its begin to its end.
    struct Drag {
        Hit hit{};
        // The pointer at drag begin in the host's unit space.
        Foundation::Math::double2 grab{};
        // The handle position minus the pointer at drag begin (canvas); zero
        // for a ring.
        Foundation::Math::double2 offset{};
        // Vertex drags: the value of each selected vertex of the host.
        std::vector<std::pair<Foundation::Hash::Key, Foundation::Math::double2>> startValues{};
        // Ring drags: the ring radius of each selected vertex with a ring.
        std::vector<std::pair<Foundation::Hash::Key, double>> startRings{};
        // Origin and end drags: the gradient's own transform as evaluated at
        // drag begin, shears and angle in degrees as the document keeps
        // them; the identity components otherwise.
        Foundation::Math::Matrix::CenterTransform<double> startTransform{};
        // The unit point that stays put and the unit point of the dragged
        // handle; the first mapped by gradientTransform, and the centre.
        Foundation::Math::double2 pivotUnit{};
        Foundation::Math::double2 handleUnit{};
        Foundation::Math::double2 pivotParent{};
        Foundation::Math::double2 centreParent{};
    };

    // The material layers the client picked, in the client's order.
    std::vector<Foundation::Hash::Key> materialLayerKeys{};
    // The selected gradient vertices.
    std::vector<Foundation::Hash::Key> selectedVertexKeys{};
    std::vector<GradientHost> hosts{};
    std::optional<Drag> drag{};
    // Canvas units: the hit radius of vertex, origin and end handles and the
    // hit tolerance of rings; set by every refresh that builds hosts.
    double vertexRadius = 0.0;
    double ringTolerance = 0.0;

    // The handle under a canvas point: selected vertices first, then the
    // others, origins and ends, then the nearest ring. Changes nothing.
    [[nodiscard]] std::optional<Hit> hoverAt(Foundation::Math::double2 point) const;
};

} // namespace TarvoCore::Graphics::Interaction::Support
