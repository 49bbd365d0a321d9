#pragma once

#include <cstdint>

// The entries of the Bezier path stages and of the resolve, by which the
// path coverage route (BezierPathRoute.cpp) knows the pipelines of a pass.

namespace TarvoCore::Shader::Detail {

struct BezierPathEntries {
    void (*object)() = nullptr;
    void (*mesh)() = nullptr;
    void (*fragment)() = nullptr;
    void (*resolveMesh)() = nullptr;
    void (*resolveFragment)() = nullptr;
    void (*clearFragment)() = nullptr;
};

[[nodiscard]] BezierPathEntries bezierPathEntries() noexcept;

// Fill draws that the route has drawn straight from their segments, without
// the object and mesh stages, in this process.
[[nodiscard]] std::uint64_t directPathDraws() noexcept;

} // namespace TarvoCore::Shader::Detail
