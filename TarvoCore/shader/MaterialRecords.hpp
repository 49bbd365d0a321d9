#pragma once

// Records of the material functions: the per-layer record, the gradient
// vertices, the outline ends and the fragment argument blocks of compose and
// material draws. Unsigned 32-bit fields hold enumeration values and flags
// (0 or 1); every field a layer kind does not use stays zero.

#include "TarvoCore/shader/RecordTypes.hpp"

namespace TarvoCore::Shader {

// One compiled material layer (buffer 3 of material draws).
struct MaterialLayer {
    Float4x4 contentMatrix;
    Float4 color;
    Float2 maskOffset;        // pixels
    Float2 maskThicknessBlur; // document units, after limiting
    std::uint32_t kind = 0;   // 0 colour, 1 gradient, 2 image, 3 colour adjust, 4 colour mixer, 5 gradient map, 6 blur
    std::uint32_t edgeMode = 0;
    std::uint32_t maskType = 0;
    std::uint32_t plainFill = 0;
    std::uint32_t alpha = 0;
    std::uint32_t colorMode = 0;
    std::uint32_t legacy = 0;
    std::uint32_t isFilter = 0;
    float opacity = 0.0f;
    float sharpness = 0.0f;
    float noiseAmplitude = 0.0f;
    std::uint32_t noiseKind = 0;
    std::uint64_t noiseSeed = 0;
    std::uint32_t monochromeNoise = 0;
    std::uint32_t interpolation = 0;
    std::uint32_t topology = 0;
    std::uint32_t legacyGradient = 0;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    UInt2 tiling;
    std::uint32_t imageIndex = 0;
    std::uint32_t minFilter = 0;
    std::uint32_t magFilter = 0;
    float hue = 0.0f;
    float saturation = 0.0f;
    float brightness = 0.0f;
    float contrast = 0.0f;
    float unitValue = 0.0f;          // the compiler writes 1.0 for every layer
    std::int32_t negativeValue = 0;  // the compiler writes -1 for every layer
    std::uint32_t strokeCap = 0;
    Float4 mixer[4] = {};            // output rows R, G, B, A of input weights
    Float4 mixerOffset;
    Float2x2 pixelMatrix;            // document units to pixels
    Float2x2 inversePixelMatrix;
    std::uint32_t strokeJoin = 0;
    Float2 blurOffset;               // pixels
    std::uint8_t reserved[4] = {};
};

static_assert(sizeof(MaterialLayer) == 352 && alignof(MaterialLayer) == 16);
static_assert(offsetof(MaterialLayer, contentMatrix) == 0);
static_assert(offsetof(MaterialLayer, color) == 64);
static_assert(offsetof(MaterialLayer, maskOffset) == 80);
static_assert(offsetof(MaterialLayer, maskThicknessBlur) == 88);
static_assert(offsetof(MaterialLayer, kind) == 96);
static_assert(offsetof(MaterialLayer, edgeMode) == 100);
static_assert(offsetof(MaterialLayer, maskType) == 104);
static_assert(offsetof(MaterialLayer, plainFill) == 108);
static_assert(offsetof(MaterialLayer, alpha) == 112);
static_assert(offsetof(MaterialLayer, colorMode) == 116);
static_assert(offsetof(MaterialLayer, legacy) == 120);
static_assert(offsetof(MaterialLayer, isFilter) == 124);
static_assert(offsetof(MaterialLayer, opacity) == 128);
static_assert(offsetof(MaterialLayer, sharpness) == 132);
static_assert(offsetof(MaterialLayer, noiseAmplitude) == 136);
static_assert(offsetof(MaterialLayer, noiseKind) == 140);
static_assert(offsetof(MaterialLayer, noiseSeed) == 144);
static_assert(offsetof(MaterialLayer, monochromeNoise) == 152);
static_assert(offsetof(MaterialLayer, interpolation) == 156);
static_assert(offsetof(MaterialLayer, topology) == 160);
static_assert(offsetof(MaterialLayer, legacyGradient) == 164);
static_assert(offsetof(MaterialLayer, firstVertex) == 168);
static_assert(offsetof(MaterialLayer, vertexCount) == 172);
static_assert(offsetof(MaterialLayer, tiling) == 176);
static_assert(offsetof(MaterialLayer, imageIndex) == 184);
static_assert(offsetof(MaterialLayer, minFilter) == 188);
static_assert(offsetof(MaterialLayer, magFilter) == 192);
static_assert(offsetof(MaterialLayer, hue) == 196);
static_assert(offsetof(MaterialLayer, saturation) == 200);
static_assert(offsetof(MaterialLayer, brightness) == 204);
static_assert(offsetof(MaterialLayer, contrast) == 208);
static_assert(offsetof(MaterialLayer, unitValue) == 212);
static_assert(offsetof(MaterialLayer, negativeValue) == 216);
static_assert(offsetof(MaterialLayer, strokeCap) == 220);
static_assert(offsetof(MaterialLayer, mixer) == 224);
static_assert(offsetof(MaterialLayer, mixerOffset) == 288);
static_assert(offsetof(MaterialLayer, pixelMatrix) == 304);
static_assert(offsetof(MaterialLayer, inversePixelMatrix) == 320);
static_assert(offsetof(MaterialLayer, strokeJoin) == 336);
static_assert(offsetof(MaterialLayer, blurOffset) == 340);
static_assert(offsetof(MaterialLayer, reserved) == 348);

// One vertex of a gradient (buffer 4 of material draws). The trailing bytes
// carry no value.
struct GradientVertex {
    Float2 position;
    float color[4] = {}; // R, G, B, A
    float radius = 0.0f;
    float exponent = 0.0f;
    float blobbiness = 0.0f;
    std::uint8_t reserved[12] = {};
};

static_assert(sizeof(GradientVertex) == 48 && alignof(GradientVertex) == 4);
static_assert(offsetof(GradientVertex, position) == 0);
static_assert(offsetof(GradientVertex, color) == 8);
static_assert(offsetof(GradientVertex, radius) == 24);
static_assert(offsetof(GradientVertex, exponent) == 28);
static_assert(offsetof(GradientVertex, blobbiness) == 32);
static_assert(offsetof(GradientVertex, reserved) == 36);

// One open end of an outline (buffer 6 of material draws): the end point in
// pixels, then eight bytes the render plan fills.
struct MaterialEnd {
    Float2 point;
    std::uint8_t planData[8] = {};
};

static_assert(sizeof(MaterialEnd) == 16 && alignof(MaterialEnd) == 4);
static_assert(offsetof(MaterialEnd, point) == 0);
static_assert(offsetof(MaterialEnd, planData) == 8);

// Fragment bytes 0 of material draws. Boxes and origins marked negated hold
// the negated values of the draw.
struct MaterialArguments {
    Int2 shapeBoxMin;
    Int2 shapeBoxMaxNegated;
    Int2 size;                      // the raster size, each component at least 1
    Float2 inverseSize;
    double paramsC[2] = {};         // the draw's two values, swapped
    std::uint32_t alpha = 0;
    std::uint32_t colorMode = 0;
    std::uint32_t legacy = 0;
    std::uint32_t layerCount = 0;
    std::uint32_t readsCanvas = 0;
    std::uint32_t hasEdgeLayers = 0;
    std::int32_t fieldMode = 0;
    std::int32_t shapeKind = 0;
    float luminanceWeights[3] = {}; // the Y row of the working space's XYZ matrix
    float fieldRadius = 0.0f;
    Int4 fieldAndOriginNegated;     // fieldOrigin negated, then originB negated
    Float2x2 inversePixelMatrix;
    std::int32_t stackAfter = 0;
    std::int32_t layerEnd = 0;
    std::uint32_t segmentPass = 0;
    std::int32_t outlineKind = 0;
    std::uint32_t endCount = 0;     // at most 256
    std::int32_t cornerCount = 0;
    std::int32_t generalMode = 0;
    std::uint32_t flagB = 0;
    std::uint8_t paramsB[16] = {};
    Int4 boxBNegated;
    Int4 boxCNegated;
    Int2 fieldSize;
    Int2 pixelOriginNegated;
};

static_assert(sizeof(MaterialArguments) == 224 && alignof(MaterialArguments) == 16);
static_assert(offsetof(MaterialArguments, shapeBoxMin) == 0);
static_assert(offsetof(MaterialArguments, shapeBoxMaxNegated) == 8);
static_assert(offsetof(MaterialArguments, size) == 16);
static_assert(offsetof(MaterialArguments, inverseSize) == 24);
static_assert(offsetof(MaterialArguments, paramsC) == 32);
static_assert(offsetof(MaterialArguments, alpha) == 48);
static_assert(offsetof(MaterialArguments, colorMode) == 52);
static_assert(offsetof(MaterialArguments, legacy) == 56);
static_assert(offsetof(MaterialArguments, layerCount) == 60);
static_assert(offsetof(MaterialArguments, readsCanvas) == 64);
static_assert(offsetof(MaterialArguments, hasEdgeLayers) == 68);
static_assert(offsetof(MaterialArguments, fieldMode) == 72);
static_assert(offsetof(MaterialArguments, shapeKind) == 76);
static_assert(offsetof(MaterialArguments, luminanceWeights) == 80);
static_assert(offsetof(MaterialArguments, fieldRadius) == 92);
static_assert(offsetof(MaterialArguments, fieldAndOriginNegated) == 96);
static_assert(offsetof(MaterialArguments, inversePixelMatrix) == 112);
static_assert(offsetof(MaterialArguments, stackAfter) == 128);
static_assert(offsetof(MaterialArguments, layerEnd) == 132);
static_assert(offsetof(MaterialArguments, segmentPass) == 136);
static_assert(offsetof(MaterialArguments, outlineKind) == 140);
static_assert(offsetof(MaterialArguments, endCount) == 144);
static_assert(offsetof(MaterialArguments, cornerCount) == 148);
static_assert(offsetof(MaterialArguments, generalMode) == 152);
static_assert(offsetof(MaterialArguments, flagB) == 156);
static_assert(offsetof(MaterialArguments, paramsB) == 160);
static_assert(offsetof(MaterialArguments, boxBNegated) == 176);
static_assert(offsetof(MaterialArguments, boxCNegated) == 192);
static_assert(offsetof(MaterialArguments, fieldSize) == 208);
static_assert(offsetof(MaterialArguments, pixelOriginNegated) == 216);

// Fragment bytes 0 of compose draws (colour, mask, mask into colour).
struct ComposeArguments {
    Int4 shapeBoxNegated;
    std::uint8_t paramsA[16] = {};
    std::uint8_t paramsB[16] = {};
    double paramsC[2] = {};
    std::uint32_t alpha = 0;
    std::uint32_t colorMode = 0;
    std::uint32_t legacy = 0; // lowest bit of the draw's flag
    std::uint32_t flagB = 0;  // lowest bit of the draw's flag
    Float4x4 transform;       // the draw's elements in stored order, as floats
    std::uint32_t transformed = 0;
    std::int32_t layerTag = 0;
    std::uint32_t imageFilter = 0; // how a transformed source is read: 0 linear, 1 nearest
    std::uint8_t reserved[4] = {};
};

static_assert(sizeof(ComposeArguments) == 160 && alignof(ComposeArguments) == 16);
static_assert(offsetof(ComposeArguments, shapeBoxNegated) == 0);
static_assert(offsetof(ComposeArguments, paramsA) == 16);
static_assert(offsetof(ComposeArguments, paramsB) == 32);
static_assert(offsetof(ComposeArguments, paramsC) == 48);
static_assert(offsetof(ComposeArguments, alpha) == 64);
static_assert(offsetof(ComposeArguments, colorMode) == 68);
static_assert(offsetof(ComposeArguments, legacy) == 72);
static_assert(offsetof(ComposeArguments, flagB) == 76);
static_assert(offsetof(ComposeArguments, transform) == 80);
static_assert(offsetof(ComposeArguments, transformed) == 144);
static_assert(offsetof(ComposeArguments, layerTag) == 148);
static_assert(offsetof(ComposeArguments, imageFilter) == 152);
static_assert(offsetof(ComposeArguments, reserved) == 156);

} // namespace TarvoCore::Shader
