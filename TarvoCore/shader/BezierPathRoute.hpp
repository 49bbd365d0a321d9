#pragma once

#include <cstddef>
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

// Whether the route's row sweep may count a pixel's samples with the
// processor's count instruction where it has one (the default), or by word
// arithmetic alone: both give the same counts, and tests check each.
void allowCountedSweep(bool allowed) noexcept;

// Targets of at least this many bytes (8 MiB unless set) have the route's
// long runs streamed past the caches: the same bytes either way, and tests
// choose small sizes to check both.
void streamSweepsFrom(std::size_t targetBytes) noexcept;

} // namespace TarvoCore::Shader::Detail
