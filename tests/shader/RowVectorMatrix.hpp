#pragma once

// The shader's matrices written in row-vector form for the shape coverage
// tests: element (r, c) of the row-vector form is columns[r][c].

#include "TarvoCore/shader/RecordTypes.hpp"

namespace TarvoCore::Tests::Shader {

// The 2D affine map p -> (p.x a00 + p.y a10 + t0, p.x a01 + p.y a11 + t1)
// as a shader matrix.
[[nodiscard]] inline TarvoCore::Shader::Float4x4 rowVector(double a00, double a01, double a10, double a11, double t0,
                                                           double t1) {
    TarvoCore::Shader::Float4x4 m = TarvoCore::Shader::Float4x4::identity();
    m.columns[0].x = static_cast<float>(a00);
    m.columns[0].y = static_cast<float>(a01);
    m.columns[1].x = static_cast<float>(a10);
    m.columns[1].y = static_cast<float>(a11);
    m.columns[3].x = static_cast<float>(t0);
    m.columns[3].y = static_cast<float>(t1);
    return m;
}

} // namespace TarvoCore::Tests::Shader
