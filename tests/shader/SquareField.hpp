#pragma once

// The analytic rectangle [10, 20) x [10, 20) of raster pixels, for the tests
// of layer masks and material rows. Its unit matrix holds 1/10 in float.

#include "TarvoCore/shader/MaterialEvaluator.hpp"

namespace TarvoCore::Tests::Shader {

[[nodiscard]] inline TarvoCore::Shader::ShapeField squareField()
{
    TarvoCore::Shader::ShapeField shape;
    shape.rectangle = true;
    shape.unitMatrix = TarvoCore::Shader::Float4x4::identity();
    shape.unitMatrix.columns[0].x = 0.1f;
    shape.unitMatrix.columns[1].y = 0.1f;
    shape.unitMatrix.columns[3].x = -1.0f;
    shape.unitMatrix.columns[3].y = -1.0f;
    shape.unitBox = {0.0f, 0.0f, 1.0f, 1.0f};
    return shape;
}

} // namespace TarvoCore::Tests::Shader
