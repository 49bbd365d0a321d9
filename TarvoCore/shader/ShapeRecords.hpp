#pragma once

// Records of the analytic shape functions (drawRectangleShape,
// drawSuperellipseShape, drawPolygramShape), the material corner records and
// the outline-seed blocks of path drawing. Each record is passed to the GPU as
// raw bytes: the static_asserts below pin every member to its byte offset, so
// a change of layout fails to compile instead of drawing garbage.
// Reserved bytes are zero in a default-constructed record.

#include "TarvoCore/shader/RecordTypes.hpp"

namespace TarvoCore::Shader {

// The angular part of a shape: the span from `start` to `end` (unit
// directions) and how the shader tests it.
enum class ShapePieKind : std::int32_t {
    Full = 0,
    Convex = 1,
    Reflex = 2,
    Empty = 3,
};

struct ShapePie {
    Float2 start;
    Float2 end;
    ShapePieKind kind = ShapePieKind::Full;
};

static_assert(sizeof(ShapePie) == 20 && alignof(ShapePie) == 4);
static_assert(offsetof(ShapePie, start) == 0);
static_assert(offsetof(ShapePie, end) == 8);
static_assert(offsetof(ShapePie, kind) == 16);

// One corner arc of a rectangle in unit space.
struct RectangleShapeCorner {
    Float2 arcStart;
    Float2 arcEnd;
    Float2 centre;
    Float2 radius;
    float exponent = 0.0f;
    std::uint8_t reserved[12] = {};
};

static_assert(sizeof(RectangleShapeCorner) == 48 && alignof(RectangleShapeCorner) == 4);
static_assert(offsetof(RectangleShapeCorner, arcStart) == 0);
static_assert(offsetof(RectangleShapeCorner, arcEnd) == 8);
static_assert(offsetof(RectangleShapeCorner, centre) == 16);
static_assert(offsetof(RectangleShapeCorner, radius) == 24);
static_assert(offsetof(RectangleShapeCorner, exponent) == 32);
static_assert(offsetof(RectangleShapeCorner, reserved) == 36);

// Argument bytes 0 of drawRectangleShape. The corners are in the order
// bottom-right, bottom-left, top-left, top-right.
struct RectangleShape {
    Float4x4 unitMatrix;   // raster-target pixels to unit space
    Float4x4 unitInverse;  // unit space to raster-target pixels
    bool mirrored = false; // the 3x3 linear part of unitMatrix has a negative determinant
    std::uint8_t reserved0[15] = {};
    Float4 unitBox{0.0f, 0.0f, 1.0f, 1.0f};
    RectangleShapeCorner corners[4] = {};
    Float2 innerOuterRadii; // (inner radius squared, outer radius squared)
    std::uint8_t reserved1[8] = {};
    ShapePie pie;
    std::uint8_t reserved2[12] = {};
};

static_assert(sizeof(RectangleShape) == 400 && alignof(RectangleShape) == 16);
static_assert(offsetof(RectangleShape, unitMatrix) == 0);
static_assert(offsetof(RectangleShape, unitInverse) == 64);
static_assert(offsetof(RectangleShape, mirrored) == 128);
static_assert(offsetof(RectangleShape, reserved0) == 129);
static_assert(offsetof(RectangleShape, unitBox) == 144);
static_assert(offsetof(RectangleShape, corners) == 160);
static_assert(offsetof(RectangleShape, innerOuterRadii) == 352);
static_assert(offsetof(RectangleShape, reserved1) == 360);
static_assert(offsetof(RectangleShape, pie) == 368);
static_assert(offsetof(RectangleShape, reserved2) == 388);

// Argument bytes 0 of drawSuperellipseShape.
struct SuperellipseShape {
    Float4x4 unitMatrix;
    Float4x4 unitInverse;
    bool mirrored = false;
    std::uint8_t reserved0[15] = {};
    Float4 unitBox{0.0f, 0.0f, 1.0f, 1.0f};
    Float4 curveBox{0.0f, 0.0f, 1.0f, 1.0f};
    float exponent = 0.0f;
    std::uint8_t reserved1[12] = {};
    Float2 innerOuterRadii;
    std::uint8_t reserved2[8] = {};
    ShapePie pie;
    std::uint8_t reserved3[12] = {};
};

static_assert(sizeof(SuperellipseShape) == 240 && alignof(SuperellipseShape) == 16);
static_assert(offsetof(SuperellipseShape, unitMatrix) == 0);
static_assert(offsetof(SuperellipseShape, unitInverse) == 64);
static_assert(offsetof(SuperellipseShape, mirrored) == 128);
static_assert(offsetof(SuperellipseShape, reserved0) == 129);
static_assert(offsetof(SuperellipseShape, unitBox) == 144);
static_assert(offsetof(SuperellipseShape, curveBox) == 160);
static_assert(offsetof(SuperellipseShape, exponent) == 176);
static_assert(offsetof(SuperellipseShape, reserved1) == 180);
static_assert(offsetof(SuperellipseShape, innerOuterRadii) == 192);
static_assert(offsetof(SuperellipseShape, reserved2) == 200);
static_assert(offsetof(SuperellipseShape, pie) == 208);
static_assert(offsetof(SuperellipseShape, reserved3) == 228);

// Argument buffer 0 of drawPolygramShape: one half of one point of a polygon
// or star in polygram space, which the shader folds every pixel into.
struct PolygramShape {
    Float4x4 matrix;
    Float4x4 inverse;
    bool mirrored = false;
    std::uint8_t reserved0[15] = {};
    Float2 cornerCentre;
    float cornerRadius = 0.0f;
    std::uint8_t reserved1[4] = {};
    Float2 wedgeCentre;
    float wedgeRadius = 0.0f;
    std::uint8_t reserved2[4] = {};
    Float2 previousInner;
    Float2 outer;
    Float2 inner;
    Float2 nextOuter;
    Float2 cornerStart;
    Float2 cornerEnd;
    Float2 wedgeStart;
    Float2 wedgeEnd;
    float outerAngle = 0.0f;
    float innerAngle = 0.0f;
    bool outerConvex = false;
    bool innerConvex = false;
    std::uint8_t reserved3[6] = {};
    float sectorAngle = 0.0f;
    float minRadius = 0.0f;
    float maxRadius = 0.0f;
    float innerRadiusSquared = 0.0f;
    float outerRadiusSquared = 0.0f;
    std::uint8_t reserved4[12] = {};
    ShapePie pie;
    std::uint8_t reserved5[12] = {};
};

static_assert(sizeof(PolygramShape) == 320 && alignof(PolygramShape) == 16);
static_assert(offsetof(PolygramShape, matrix) == 0);
static_assert(offsetof(PolygramShape, inverse) == 64);
static_assert(offsetof(PolygramShape, mirrored) == 128);
static_assert(offsetof(PolygramShape, reserved0) == 129);
static_assert(offsetof(PolygramShape, cornerCentre) == 144);
static_assert(offsetof(PolygramShape, cornerRadius) == 152);
static_assert(offsetof(PolygramShape, reserved1) == 156);
static_assert(offsetof(PolygramShape, wedgeCentre) == 160);
static_assert(offsetof(PolygramShape, wedgeRadius) == 168);
static_assert(offsetof(PolygramShape, reserved2) == 172);
static_assert(offsetof(PolygramShape, previousInner) == 176);
static_assert(offsetof(PolygramShape, outer) == 184);
static_assert(offsetof(PolygramShape, inner) == 192);
static_assert(offsetof(PolygramShape, nextOuter) == 200);
static_assert(offsetof(PolygramShape, cornerStart) == 208);
static_assert(offsetof(PolygramShape, cornerEnd) == 216);
static_assert(offsetof(PolygramShape, wedgeStart) == 224);
static_assert(offsetof(PolygramShape, wedgeEnd) == 232);
static_assert(offsetof(PolygramShape, outerAngle) == 240);
static_assert(offsetof(PolygramShape, innerAngle) == 244);
static_assert(offsetof(PolygramShape, outerConvex) == 248);
static_assert(offsetof(PolygramShape, innerConvex) == 249);
static_assert(offsetof(PolygramShape, reserved3) == 250);
static_assert(offsetof(PolygramShape, sectorAngle) == 256);
static_assert(offsetof(PolygramShape, minRadius) == 260);
static_assert(offsetof(PolygramShape, maxRadius) == 264);
static_assert(offsetof(PolygramShape, innerRadiusSquared) == 268);
static_assert(offsetof(PolygramShape, outerRadiusSquared) == 272);
static_assert(offsetof(PolygramShape, reserved4) == 276);
static_assert(offsetof(PolygramShape, pie) == 288);
static_assert(offsetof(PolygramShape, reserved5) == 308);

// One corner of an outline for the material functions.
struct MaterialCorner {
    Float2 point;
    Float2 incoming; // unit direction from the previous corner to this one
    Float2 outgoing; // unit direction from this corner to the next
    std::uint8_t reserved[8] = {};
};

static_assert(sizeof(MaterialCorner) == 32 && alignof(MaterialCorner) == 4);
static_assert(offsetof(MaterialCorner, point) == 0);
static_assert(offsetof(MaterialCorner, incoming) == 8);
static_assert(offsetof(MaterialCorner, outgoing) == 16);
static_assert(offsetof(MaterialCorner, reserved) == 24);

// The three uniform matrices of the path outline-seed draw.
struct OutlineSeedUniforms {
    Float4x4 projection; // the region to clip space, y pointing down
    Float4x4 identity;
    Float4x4 localMatrix; // the node's local matrix narrowed to float
};

static_assert(sizeof(OutlineSeedUniforms) == 192 && alignof(OutlineSeedUniforms) == 16);
static_assert(offsetof(OutlineSeedUniforms, projection) == 0);
static_assert(offsetof(OutlineSeedUniforms, identity) == 64);
static_assert(offsetof(OutlineSeedUniforms, localMatrix) == 128);

// The 64-byte seed block of the outline-seed fragment function, copied from
// the renderer's seed options. The value fields are opaque bytes here: the
// options define their meaning. `unwritten` carries no value.
struct OutlineSeedBlock {
    std::uint8_t optionValue[8] = {};
    std::int32_t hasTexture = 0;
    float radius = 0.0f;
    std::int32_t optionInteger = 0;
    std::int32_t reserved0 = 0;
    std::uint8_t optionBlock[16] = {};
    Int2 textureOrigin;
    std::uint8_t reserved1[8] = {};
    std::uint8_t unwritten[8] = {};
};

static_assert(sizeof(OutlineSeedBlock) == 64 && alignof(OutlineSeedBlock) == 4);
static_assert(offsetof(OutlineSeedBlock, optionValue) == 0);
static_assert(offsetof(OutlineSeedBlock, hasTexture) == 8);
static_assert(offsetof(OutlineSeedBlock, radius) == 12);
static_assert(offsetof(OutlineSeedBlock, optionInteger) == 16);
static_assert(offsetof(OutlineSeedBlock, reserved0) == 20);
static_assert(offsetof(OutlineSeedBlock, optionBlock) == 24);
static_assert(offsetof(OutlineSeedBlock, textureOrigin) == 40);
static_assert(offsetof(OutlineSeedBlock, reserved1) == 48);
static_assert(offsetof(OutlineSeedBlock, unwritten) == 56);

} // namespace TarvoCore::Shader
