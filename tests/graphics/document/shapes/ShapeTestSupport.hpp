// Small helpers shared by the shape geometry tests.
#pragma once

#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Resolution.hpp"
#include "TarvoCore/math/Subpath.hpp"

#include <cmath>
#include <vector>

namespace ShapeTest {

namespace Path = TarvoCore::Foundation::Path;
namespace Math = TarvoCore::Foundation::Math;
namespace Matrix = TarvoCore::Foundation::Math::Matrix;

// The placement of a layer's unit square: scaled to its size, then moved.
inline Math::double4x4 placement(double width, double height, double x = 0.0, double y = 0.0) {
    return Matrix::then(Matrix::scaling(Math::double3{width, height, 1.0}), Matrix::translation(Math::double3{x, y, 0.0}));
}

// The enclosed area of closed subpaths (absolute value of the signed sum).
inline double areaOf(std::vector<Path::Subpath> const& subpaths) {
    double sum = 0.0;
    for (Path::Contour const& c : Path::contoursOf(subpaths)) {
        sum += c.area();
    }
    return std::fabs(sum);
}

} // namespace ShapeTest
