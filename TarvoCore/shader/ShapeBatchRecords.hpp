#pragma once

// The block record of the batched analytic shape kernels
// (drawRectangleShapes, drawSuperellipseShapes, drawPolygramShapes): one
// thread group of 64 x 16 threads draws one block of one shape's raster into
// an atlas. Passed to the GPU as raw bytes; the static_asserts pin the layout.

#include "TarvoCore/shader/RecordTypes.hpp"

#include <cstddef>
#include <cstdint>

namespace TarvoCore::Shader {

// The width and height of a block, in pixels and threads. Wide blocks
// share the set-up of a shape and of each row among more pixels.
inline constexpr std::int32_t shapeBlockWidth = 64;
inline constexpr std::int32_t shapeBlockHeight = 16;

struct ShapeRasterGroup {
    // The shape's record index in the batch's shape buffer.
    std::int32_t shape = 0;
    // The block's position inside the raster (multiples of the block's width and height).
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Where the raster's pixel (0, 0) lies in the atlas.
    std::int32_t placementX = 0;
    std::int32_t placementY = 0;
    // The raster's size; the block's pixels beyond it are left alone.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t reserved[4] = {};
};

static_assert(sizeof(ShapeRasterGroup) == 32 && alignof(ShapeRasterGroup) == 4);
static_assert(offsetof(ShapeRasterGroup, shape) == 0);
static_assert(offsetof(ShapeRasterGroup, x) == 4);
static_assert(offsetof(ShapeRasterGroup, y) == 8);
static_assert(offsetof(ShapeRasterGroup, placementX) == 12);
static_assert(offsetof(ShapeRasterGroup, placementY) == 16);
static_assert(offsetof(ShapeRasterGroup, width) == 20);
static_assert(offsetof(ShapeRasterGroup, height) == 24);
static_assert(offsetof(ShapeRasterGroup, reserved) == 28);

} // namespace TarvoCore::Shader
