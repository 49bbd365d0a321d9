// One guide taken over from an included document (or one of the host page's
// own guides as the document controller lists them): its kind, its box in
// host page units, its resolved colour and the half-planes that clip where
// it is shown.
//
//   IncludedGuide guide;                      // a line guide over the unit box
//   guide.halfPlanes.push_back({{0, 0}, {1, 0}});   // shown where x >= 0
#pragma once

#include "TarvoCore/data/Color.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <vector>

namespace TarvoCore::Graphics::Document {

// The points p with (p - point) . normal >= 0; the normal has unit length.
struct GuideHalfPlane {
    Foundation::Math::double2 point{};
    Foundation::Math::double2 normal{};
};

struct IncludedGuide {
    // 0 line guide, 1 rectangle guide, 2 grid guide.
    int kind = 0;
    Foundation::Math::double4x4 matrix = Foundation::Math::double4x4::identity();
    Data::Color color{};
    std::vector<GuideHalfPlane> halfPlanes{};
};

} // namespace TarvoCore::Graphics::Document
