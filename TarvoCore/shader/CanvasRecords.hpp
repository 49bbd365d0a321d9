#pragma once

// Records of the canvas overlay functions: lines, segments, quads, rings,
// grids, path sprites, error fills and hover fills. Positions are in the space
// that `transform` maps to canvas world space; colours are RGBA with the
// layer's opacity already in alpha; widths are in pixels. The trailing
// padding of a record carries no value.

#include "TarvoCore/shader/RecordTypes.hpp"

namespace TarvoCore::Shader {

// Which image of the path-node image array a node sprite shows.
enum class BezierNodeTextureIndex : std::uint32_t {
    AnchorStraight = 0,
    AnchorStraightSelected = 1,
    AnchorCurve = 2,
    AnchorCurveSelected = 3,
    BezierHandle = 4,
    CreationPoint = 5,
};

// Which image of the continuity image array a join sprite shows; 0 is the
// pointer sprite.
enum class BezierContinuityTextureIndex : std::uint32_t {
    Pointer = 0,
    Continuity0 = 1,
    Continuity1 = 2,
    Continuity2 = 3,
    Coincident = 4,
};

// Which image of the endpoint image array an end sprite shows.
enum class BezierEndpointTextureIndex : std::uint32_t {
    Direction = 0,
    OpenEnd = 1,
};

static_assert(sizeof(BezierNodeTextureIndex) == 4);
static_assert(sizeof(BezierContinuityTextureIndex) == 4);
static_assert(sizeof(BezierEndpointTextureIndex) == 4);

// An infinite straight line.
struct CanvasLine {
    Float2 point;
    Float2 direction;
    Float4x4 transform;
    Float4 color;
    float width = 0.0f;
    std::uint8_t padding[12] = {};
};

static_assert(sizeof(CanvasLine) == 112 && alignof(CanvasLine) == 16);
static_assert(offsetof(CanvasLine, point) == 0);
static_assert(offsetof(CanvasLine, direction) == 8);
static_assert(offsetof(CanvasLine, transform) == 16);
static_assert(offsetof(CanvasLine, color) == 80);
static_assert(offsetof(CanvasLine, width) == 96);
static_assert(offsetof(CanvasLine, padding) == 100);

// A finite segment; `transform` is the identity for world-space points.
struct CanvasSegment {
    Float2 start;
    Float2 end;
    Float4x4 transform;
    Float4 color;
    float width = 0.0f;
    std::uint8_t padding[12] = {};
};

static_assert(sizeof(CanvasSegment) == 112 && alignof(CanvasSegment) == 16);
static_assert(offsetof(CanvasSegment, start) == 0);
static_assert(offsetof(CanvasSegment, end) == 8);
static_assert(offsetof(CanvasSegment, transform) == 16);
static_assert(offsetof(CanvasSegment, color) == 80);
static_assert(offsetof(CanvasSegment, width) == 96);
static_assert(offsetof(CanvasSegment, padding) == 100);

// The outline of a quadrilateral, corners in order.
struct CanvasQuad {
    Float2 corners[4] = {};
    Float4x4 transform;
    Float4 color;
    float width = 0.0f;
    std::uint8_t padding[12] = {};
};

static_assert(sizeof(CanvasQuad) == 128 && alignof(CanvasQuad) == 16);
static_assert(offsetof(CanvasQuad, corners) == 0);
static_assert(offsetof(CanvasQuad, transform) == 32);
static_assert(offsetof(CanvasQuad, color) == 96);
static_assert(offsetof(CanvasQuad, width) == 112);
static_assert(offsetof(CanvasQuad, padding) == 116);

// A circle outline.
struct CanvasRing {
    Float2 center;
    float radius = 0.0f;
    float width = 0.0f;
    Float4x4 transform;
    Float4 color;
};

static_assert(sizeof(CanvasRing) == 96 && alignof(CanvasRing) == 16);
static_assert(offsetof(CanvasRing, center) == 0);
static_assert(offsetof(CanvasRing, radius) == 8);
static_assert(offsetof(CanvasRing, width) == 12);
static_assert(offsetof(CanvasRing, transform) == 16);
static_assert(offsetof(CanvasRing, color) == 80);

// One grid guide.
struct CanvasGrid {
    Float4x4 transform;
    Float4 color;
    float width = 0.0f;
    std::uint8_t padding[12] = {};
};

static_assert(sizeof(CanvasGrid) == 96 && alignof(CanvasGrid) == 16);
static_assert(offsetof(CanvasGrid, transform) == 0);
static_assert(offsetof(CanvasGrid, color) == 64);
static_assert(offsetof(CanvasGrid, width) == 80);
static_assert(offsetof(CanvasGrid, padding) == 84);

// One textured sprite of the path overlay. `textureIndex` holds a
// BezierNodeTextureIndex, BezierContinuityTextureIndex or
// BezierEndpointTextureIndex value, by the batch it belongs to.
struct BezierSprite {
    Float4 color1;
    Float4 color2;
    Float2 position; // world-space centre
    Float2 offset;   // away from the vertex for continuity sprites, else zero
    Float2 size;     // pixels
    float angle = 0.0f;
    std::uint32_t textureIndex = 0;
};

static_assert(sizeof(BezierSprite) == 64 && alignof(BezierSprite) == 16);
static_assert(offsetof(BezierSprite, color1) == 0);
static_assert(offsetof(BezierSprite, color2) == 16);
static_assert(offsetof(BezierSprite, position) == 32);
static_assert(offsetof(BezierSprite, offset) == 40);
static_assert(offsetof(BezierSprite, size) == 48);
static_assert(offsetof(BezierSprite, angle) == 56);
static_assert(offsetof(BezierSprite, textureIndex) == 60);

// The status fill of one marked layer; `status` is the layer of the status
// image array (0 error, 1 placeholder, 2 unimplemented).
struct ErrorFill {
    Float4x4 transform; // unit square to document space
    Float2 imageScale;
    std::uint8_t status = 0;
    std::uint8_t padding[7] = {};
};

static_assert(sizeof(ErrorFill) == 80 && alignof(ErrorFill) == 16);
static_assert(offsetof(ErrorFill, transform) == 0);
static_assert(offsetof(ErrorFill, imageScale) == 64);
static_assert(offsetof(ErrorFill, status) == 72);
static_assert(offsetof(ErrorFill, padding) == 73);

// The bytes of one hover fill job.
struct HoverFillArguments {
    Float4x4 transform; // unit square to document space
    Float2 patternScale;
    float intensity = 0.0f;
    float hasMask = 0.0f; // 1.0 when a mask texture is bound
};

static_assert(sizeof(HoverFillArguments) == 80 && alignof(HoverFillArguments) == 16);
static_assert(offsetof(HoverFillArguments, transform) == 0);
static_assert(offsetof(HoverFillArguments, patternScale) == 64);
static_assert(offsetof(HoverFillArguments, intensity) == 72);
static_assert(offsetof(HoverFillArguments, hasMask) == 76);

} // namespace TarvoCore::Shader
