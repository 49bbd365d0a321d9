#pragma once

// Records of the distance-field batch kernels (seed, flood, resolve, seed
// cache copy) and of the blur, resample and mask kernels. All fields are
// little-endian 32-bit values.

#include "TarvoCore/shader/RecordTypes.hpp"

namespace TarvoCore::Shader {

// One requested field of a page ("Field Batch Jobs").
struct FieldBatchJob {
    Int2 position;                     // texel position in the page
    Int2 size;
    std::uint8_t kernelValues[40] = {};
    std::int32_t slot = 0;             // source slot
    std::uint32_t kernelScalar = 0;
    std::int32_t firstLine = 0;        // first closing line in the page's line buffer
    std::int32_t lineCount = 0;
    std::int32_t range = 0;
    std::int32_t kernelFlag = 0;
};

static_assert(sizeof(FieldBatchJob) == 80 && alignof(FieldBatchJob) == 4);
static_assert(offsetof(FieldBatchJob, position) == 0);
static_assert(offsetof(FieldBatchJob, size) == 8);
static_assert(offsetof(FieldBatchJob, kernelValues) == 16);
static_assert(offsetof(FieldBatchJob, slot) == 56);
static_assert(offsetof(FieldBatchJob, kernelScalar) == 60);
static_assert(offsetof(FieldBatchJob, firstLine) == 64);
static_assert(offsetof(FieldBatchJob, lineCount) == 68);
static_assert(offsetof(FieldBatchJob, range) == 72);
static_assert(offsetof(FieldBatchJob, kernelFlag) == 76);

// One 16 x 16 texel tile of a job: `tile` is the row shifted left by 16,
// OR the column.
struct FieldBatchTile {
    std::uint32_t job = 0;
    std::uint32_t tile = 0;
};

static_assert(sizeof(FieldBatchTile) == 8 && alignof(FieldBatchTile) == 4);
static_assert(offsetof(FieldBatchTile, job) == 0);
static_assert(offsetof(FieldBatchTile, tile) == 4);

// A line closing an open outline, in pixels of the job's space.
struct ClosingLine {
    Float2 start;
    Float2 end;
};

static_assert(sizeof(ClosingLine) == 16 && alignof(ClosingLine) == 4);
static_assert(offsetof(ClosingLine, start) == 0);
static_assert(offsetof(ClosingLine, end) == 8);

// Buffer 0 of the seed, flood and resolve kernels. `pass` numbers a page's
// flood steps from 0: step 0 reads "Field Seeds A", and each step reads
// what the one before wrote.
struct FieldBatchArguments {
    std::int32_t step = 0;
    std::int32_t tileCount = 0;
    std::int32_t pass = 0;
    std::uint8_t reserved[4] = {};
};

static_assert(sizeof(FieldBatchArguments) == 16 && alignof(FieldBatchArguments) == 4);
static_assert(offsetof(FieldBatchArguments, step) == 0);
static_assert(offsetof(FieldBatchArguments, tileCount) == 4);
static_assert(offsetof(FieldBatchArguments, pass) == 8);
static_assert(offsetof(FieldBatchArguments, reserved) == 12);

// Buffer 0 of the seed cache copy kernel.
struct SeedCacheCopyArguments {
    Int2 sourceOrigin;
    Int2 destinationOrigin;
    Int2 size;
    Float2 offset;
};

static_assert(sizeof(SeedCacheCopyArguments) == 32 && alignof(SeedCacheCopyArguments) == 4);
static_assert(offsetof(SeedCacheCopyArguments, sourceOrigin) == 0);
static_assert(offsetof(SeedCacheCopyArguments, destinationOrigin) == 8);
static_assert(offsetof(SeedCacheCopyArguments, size) == 16);
static_assert(offsetof(SeedCacheCopyArguments, offset) == 24);

// Buffer 0 of the one-dimensional Gaussian blur passes.
struct BlurPassArguments {
    Int2 size;
    Float2 direction;
    float sigma = 0.0f;
    std::int32_t radius = 0;
    std::int32_t sourceLayer = 0;
    std::int32_t destinationLayer = 0;
    Int2 regionOrigin;
    Int2 regionSize; // (0, 0): the whole grid
};

static_assert(sizeof(BlurPassArguments) == 48 && alignof(BlurPassArguments) == 4);
static_assert(offsetof(BlurPassArguments, size) == 0);
static_assert(offsetof(BlurPassArguments, direction) == 8);
static_assert(offsetof(BlurPassArguments, sigma) == 16);
static_assert(offsetof(BlurPassArguments, radius) == 20);
static_assert(offsetof(BlurPassArguments, sourceLayer) == 24);
static_assert(offsetof(BlurPassArguments, destinationLayer) == 28);
static_assert(offsetof(BlurPassArguments, regionOrigin) == 32);
static_assert(offsetof(BlurPassArguments, regionSize) == 40);

// Buffer 0 of the reduce and expand kernels. The record is 40 bytes; it is
// bound as BlurResampleBinding (48 bytes), whose last 8 bytes carry no value.
struct BlurResampleArguments {
    Int2 size;        // full resolution
    Int2 reducedSize;
    Int2 phase;       // origin modulo the factor, per axis
    std::int32_t factor = 0; // 2 to 256
    std::int32_t sourceLayer = 0;
    std::int32_t destinationLayer = 0;
    std::int32_t reserved = 0;
};

static_assert(sizeof(BlurResampleArguments) == 40 && alignof(BlurResampleArguments) == 4);
static_assert(offsetof(BlurResampleArguments, size) == 0);
static_assert(offsetof(BlurResampleArguments, reducedSize) == 8);
static_assert(offsetof(BlurResampleArguments, phase) == 16);
static_assert(offsetof(BlurResampleArguments, factor) == 24);
static_assert(offsetof(BlurResampleArguments, sourceLayer) == 28);
static_assert(offsetof(BlurResampleArguments, destinationLayer) == 32);
static_assert(offsetof(BlurResampleArguments, reserved) == 36);

// The 48 bytes bound for the reduce and expand kernels.
struct BlurResampleBinding {
    BlurResampleArguments arguments;
    std::uint8_t padding[8] = {};
};

static_assert(sizeof(BlurResampleBinding) == 48 && alignof(BlurResampleBinding) == 4);
static_assert(offsetof(BlurResampleBinding, arguments) == 0);
static_assert(offsetof(BlurResampleBinding, padding) == 40);

// Buffer 8 of the mask kernel.
struct MaskJobArguments {
    std::int32_t layer = 0;     // the masked material layer
    std::int32_t maskIndex = 0; // array layer of the masks texture
    std::uint8_t reserved[8] = {};
};

static_assert(sizeof(MaskJobArguments) == 16 && alignof(MaskJobArguments) == 4);
static_assert(offsetof(MaskJobArguments, layer) == 0);
static_assert(offsetof(MaskJobArguments, maskIndex) == 4);
static_assert(offsetof(MaskJobArguments, reserved) == 8);

} // namespace TarvoCore::Shader
