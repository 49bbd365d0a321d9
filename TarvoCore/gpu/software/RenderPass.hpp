#pragma once

// A recorded render pass and how it runs on the timeline.
//
// Geometry phase: the vertex function runs per chunk of vertices, the object
// and mesh functions per threadgroup, all in parallel; every chunk or group
// writes its triangles into its own slot. The slots are joined in draw and
// group order, so the triangle sequence never depends on the worker count,
// and the triangles are binned into tiles of tileSize x tileSize pixels in
// that order.
//
// Layered passes (a render-target array length above 1) bin and run every
// tile once per layer, each layer drawing its own triangles into the slices
// at that offset from the attachments' own; triangles of layers past the
// length are dropped.
//
// Tile phase: tiles run in parallel; each loads its attachments into tile
// memory (load, clear, or zeros for don't-care and memoryless), replays its
// bin in order (rasterise, fragment, blend) and stores.
//
// Rasterisation: vertices are snapped to 1/256 pixel and covered pixels are
// found by integer edge functions with the top-left rule, one sample at each
// pixel centre, so shared edges are watertight whatever the tiling.
// Varyings are interpolated linearly in screen space. Triangles with a
// vertex at w <= 0 or with non-finite coordinates are not drawn; those
// reaching beyond maximumRasterCoordinate pixels are clipped to that range.
// For fragments with flat varyings, a mesh group's two triangles (a, b, c)
// and (b, d, c) that make an axis-aligned rectangle with one non-zero
// finite value per varying at all four corners are kept as one rectangle
// record: it covers the same pixels (the top-left rule gives the two halves
// exactly the pixel centres of the half-open rectangle) with the same
// varyings, one span per row instead of two.

#include "TarvoCore/gpu/software/CommandBuffer.hpp"
#include "TarvoCore/gpu/software/Conversions.hpp"
#include "TarvoCore/gpu/software/RenderCommandEncoder.hpp"
#include "TarvoCore/gpu/software/Texture.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    inline constexpr std::uint32_t tileSize = 64;
    inline constexpr std::int64_t subpixelSteps = 256;
    /// Triangles reaching farther than this many pixels from the target's
    /// origin are clipped to that range first (the edge functions stay
    /// within 64 bits).
    inline constexpr double maximumRasterCoordinate = 2097152.0;

    struct PassAttachment
    {
        std::shared_ptr<TextureObject> texture; ///< null: an unused slot
        const FormatRow* format = nullptr;
        std::uint32_t slice = 0;
        std::uint32_t level = 0;
        LoadAction loadAction = LoadAction::DontCare;
        StoreAction storeAction = StoreAction::DontCare;
        std::byte clearTexel[16] = {}; ///< the clear colour in the attachment's format
        std::shared_ptr<TextureObject> resolveTexture;
        std::uint32_t resolveSlice = 0;
        std::uint32_t resolveLevel = 0;
    };

    /// The pixels a draw may touch: [x0, x1) x [y0, y1).
    struct ClipRect
    {
        std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    struct RenderDraw
    {
        std::shared_ptr<RenderPipelineObject> pipeline;
        DrawBindings bindings;
        Viewport viewport;
        ClipRect clip;
        bool mesh = false;
        PrimitiveType type = PrimitiveType::Triangle;
        std::uint32_t vertexStart = 0;
        std::uint32_t vertexCount = 0;
        UInt3 threadsPerGrid;
        UInt3 threadsPerObjectThreadgroup;
        UInt3 threadsPerMeshThreadgroup;
    };

    /// One triangle ready for the tiles: snapped, oriented with a positive
    /// area, with its pixel bounds inside its draw's clip.
    struct Triangle
    {
        std::int64_t x[3] = {};
        std::int64_t y[3] = {};
        std::int32_t minX = 0, minY = 0, maxX = 0, maxY = 0; ///< inclusive
        std::uint32_t draw = 0;
        std::uint32_t primitive = 0;
        std::uint32_t planes = 0; ///< first of 3 floats per varying in the plane array
        std::uint8_t topLeft = 0; ///< bit i: edge i (from vertex i to i + 1) is a top or left edge
        /// 1: an axis-aligned rectangle of flat varyings (two triangles of
        /// a mesh group joined): it covers every pixel of [minX, maxX] x
        /// [minY, maxY], and x and y are unused.
        std::uint8_t rectangle = 0;
        std::uint32_t layer = 0;  ///< layered passes: offset from each attachment's slice
        float originX = 0.0f;     ///< vertex 0 in pixels: where the planes are referred to
        float originY = 0.0f;
    };

    /// Where one chunk or threadgroup of the geometry phase writes.
    struct GeometrySlot
    {
        std::vector<Triangle> triangles;
        std::vector<float> planes; ///< per triangle and varying: value at the origin, d/dx, d/dy
        std::uint32_t primitiveCount = 0; ///< primitives emitted, drawn or not
    };

    struct RenderPass final : EncodedPass
    {
        std::vector<PassAttachment> attachments;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t renderTargetArrayLength = 0;
        std::vector<RenderDraw> draws;

        void run() override;
        /// The attachments the pass stores, and their resolve textures.
        void collectWrittenTextures(std::vector<TextureObject*>& into) const override;
        /// Attachments and resolve textures are written; the textures bound
        /// to the render stages are read (render functions sample them, and
        /// write only through the attachments); bound buffers are written.
        bool collectAccesses(std::vector<MemoryAccess>& into) const override;
    };

    /// Snaps, orients and bounds a triangle of clip-space positions (4
    /// floats each) with varyings (at most maximumVaryings), and appends it
    /// to a slot; drops what is not drawn and clips what reaches too far
    /// (see above). Fails only for exhausted memory.
    void setUpTriangle(const RenderDraw& draw, std::uint32_t drawIndex, std::uint32_t primitive,
                       const float* const positions[3], const float* const varyings[3], std::uint32_t varyingCount,
                       GeometrySlot& slot);
} // namespace TarvoCore::Foundation::GPU::Software::Detail
