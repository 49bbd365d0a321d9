#pragma once

// What the stages of a render pipeline see. Like compute kernels, every
// stage is called for a block of work, never for one element, and runs the
// block's elements in inner loops:
//
// - a vertex function per chunk of vertices: it writes each vertex's clip
//   position (x, y, z, w) and its varyings;
// - an object function per object threadgroup: it writes the group's
//   payload and chooses how many mesh threadgroups it launches;
// - a mesh function per mesh threadgroup: it reads its object group's
//   payload and emits vertices with varyings and indexed triangles;
// - a fragment function per span of at most spanCapacity pixels of one row
//   of one triangle, with the varyings interpolated as structures of arrays
//   (a programmable function with flat varyings: per span of up to a tile's
//   row, with each varying's value at the span's first pixel; an ordinary
//   one registered with wide spans: per span of up to wideSpanCapacity).
//
// In a layered pass (a render-target array length above 1) the vertex and
// mesh functions may also choose the layer of each vertex with setLayer: a
// triangle goes to the layer of its first vertex, counted from the slice
// each attachment names, and a layer at or past the array length draws
// nothing. Other passes ignore the layers.
//
// Every call also reads the stage's own bindings (buffers, bytes, textures
// and samplers set for that stage) through the ThreadgroupCall accessors.
//
// Fragment functions come in two kinds. An ordinary one writes float
// colours per attachment into `color(attachment, channel)` and the pipeline's
// fixed-function blending and write masks apply. One registered with
// programmable blending instead reads and writes the tile memory of every
// colour attachment directly, in the attachment's own format
// (`attachment(i)`): it sees the current value at its pixels and stores the
// new one, write masks and blending notwithstanding. Programmable fragments
// run in primitive order at every pixel.
//
//   void fill(Software::FragmentCall& call)
//   {
//       const float* u = call.varying(0);
//       float* red = call.color(0, 0);
//       for (std::uint32_t k = 0; k < call.count; ++k)   // vectorises
//           red[k] = u[k];
//       ...
//   }
//   const Software::ShaderRegistration registered(
//       "TarvoCore::Shader::fill", Software::FunctionStage::Fragment,
//       Software::renderFactory(&fill, {}));

#include "TarvoCore/gpu/software/Kernel.hpp"
#include "TarvoCore/gpu/software/Texel.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

namespace TarvoCore::Foundation::GPU::Software
{
    /// The most varyings (floats) a vertex carries to the fragments.
    inline constexpr std::uint32_t maximumVaryings = 16;
    /// The most pixels one fragment call covers.
    inline constexpr std::uint32_t spanCapacity = 16;
    /// The most pixels one call of an ordinary fragment function registered
    /// with wide spans covers: a row of a tile.
    inline constexpr std::uint32_t wideSpanCapacity = 64;
    /// What one mesh threadgroup may emit.
    inline constexpr std::uint32_t maximumMeshVertices = 256;
    inline constexpr std::uint32_t maximumMeshPrimitives = 512;
    /// Vertices run by one vertex-function call.
    inline constexpr std::uint32_t vertexChunk = 256;

    /// What a render function declares when it is registered.
    struct RenderFunctionTraits
    {
        /// Varyings written per vertex (vertex and mesh functions) or read
        /// (fragment functions); at most maximumVaryings.
        std::uint32_t varyingCount = 0;
        /// Fragment functions: reads and writes the attachments' tile memory.
        bool programmableBlending = false;
        /// Programmable fragment functions whose varyings are flat (the same
        /// at every pixel of a triangle): each varying holds only its value
        /// at the span's first pixel, and a span may run over the whole row
        /// of the tile (up to tileSize pixels) instead of spanCapacity.
        bool flatVaryings = false;
        /// Ordinary fragment functions: a span may run over up to
        /// wideSpanCapacity pixels of a row, and each varying and colour
        /// channel holds that many values (FragmentCall::stride). The values
        /// are those of the same pixels in spans of spanCapacity. They may not
        /// depend on the primitive index: an axis-aligned quad of two
        /// triangles is drawn as one rectangle of the first's index.
        bool wideSpans = false;
    };

    class VertexCall : public ThreadgroupCall
    {
    public:
        using ThreadgroupCall::ThreadgroupCall;

        std::uint32_t vertexStart = 0; ///< the draw's first vertex id
        std::uint32_t varyingCount = 0;
        float* positions = nullptr;    ///< 4 floats per vertex of this call
        float* varyingValues = nullptr; ///< varyingCount floats per vertex of this call

        /// Vertex ids first() .. first() + groupSize.x - 1 run in this call.
        [[nodiscard]] std::uint32_t first() const noexcept { return vertexStart + origin().x; }
        /// The outputs of the call's i-th vertex.
        [[nodiscard]] float* position(std::uint32_t i) const noexcept { return positions + 4 * i; }
        [[nodiscard]] float* varyings(std::uint32_t i) const noexcept { return varyingValues + varyingCount * i; }
        /// The layer of the call's i-th vertex (layered passes; 0 unless set).
        void setLayer(std::uint32_t i, std::uint32_t layer) const noexcept
        {
            if (layers != nullptr)
                layers[i] = layer;
        }

        std::uint32_t* layers = nullptr; ///< per vertex of this call; null when the pass is not layered
    };

    class ObjectCall : public ThreadgroupCall
    {
    public:
        using ThreadgroupCall::ThreadgroupCall;

        /// The group's payload, zero-filled, as long as the pipeline's payload length.
        std::span<std::byte> payload;
        /// Mesh threadgroups this object group launches; none until set.
        UInt3 meshThreadgroups{0, 0, 0};

        void setMeshThreadgroups(UInt3 groups) noexcept { meshThreadgroups = groups; }
    };

    class MeshCall : public ThreadgroupCall
    {
    public:
        using ThreadgroupCall::ThreadgroupCall;

        std::span<const std::byte> payload; ///< of the object group that launched this group
        std::uint32_t varyingCount = 0;
        float* positions = nullptr;        ///< maximumMeshVertices x 4
        float* varyingValues = nullptr;    ///< maximumMeshVertices x varyingCount
        std::uint32_t* indices = nullptr;  ///< maximumMeshPrimitives x 3
        std::uint32_t primitiveCount = 0;

        /// Vertex i's outputs; throws KernelFault beyond maximumMeshVertices.
        [[nodiscard]] float* position(std::uint32_t i) const;
        [[nodiscard]] float* varyings(std::uint32_t i) const;
        /// Triangle i; throws KernelFault beyond maximumMeshPrimitives.
        void setTriangle(std::uint32_t i, std::uint32_t a, std::uint32_t b, std::uint32_t c) const;
        /// Throws KernelFault beyond maximumMeshPrimitives.
        void setPrimitiveCount(std::uint32_t count);
        /// The layer of vertex i (layered passes; 0 unless set); throws
        /// KernelFault beyond maximumMeshVertices.
        void setLayer(std::uint32_t i, std::uint32_t layer) const;

        std::uint32_t* layers = nullptr; ///< maximumMeshVertices; null when the pass is not layered
        /// One past the highest vertex asked for by position, varyings or
        /// setLayer: what the call may have written.
        mutable std::uint32_t touchedVertices = 0;
    };

    /// One attachment's tile memory at a span: `count` texels from `data`.
    struct AttachmentSpan
    {
        std::byte* data = nullptr;
        const FormatRow* format = nullptr;

        [[nodiscard]] std::byte* texel(std::uint32_t k) const noexcept { return data + k * format->bytesPerTexel; }
        /// Texel k of the span's row counted from its first pixel, k negative
        /// to the left; only within the call's row bounds (rowFirst, rowEnd).
        [[nodiscard]] std::byte* texelAt(std::int64_t k) const noexcept
        {
            return data + k * static_cast<std::int64_t>(format->bytesPerTexel);
        }
        [[nodiscard]] Float4 read(std::uint32_t k) const noexcept { return readFloat(*format, texel(k)); }
        void write(std::uint32_t k, const Float4& value) const noexcept { writeFloat(*format, texel(k), value); }
    };

    class FragmentCall : public ThreadgroupCall
    {
    public:
        using ThreadgroupCall::ThreadgroupCall;

        std::uint32_t x = 0;     ///< first pixel of the span, in target coordinates
        std::uint32_t y = 0;
        std::uint32_t count = 0; ///< pixels x .. x + count - 1
        /// The pixels [rowFirst, rowEnd) of row y that both this tile holds
        /// and the draw's clip (scissor, viewport and target) lets through;
        /// programmable fragments may address them all (texelAt).
        std::uint32_t rowFirst = 0;
        std::uint32_t rowEnd = 0;
        std::uint32_t primitiveIndex = 0; ///< of the triangle within its draw
        /// Bit k set: pixel k is discarded (ordinary fragments).
        std::uint64_t discarded = 0;
        /// Values per varying and per colour channel: spanCapacity, or
        /// wideSpanCapacity for functions registered with wide spans.
        std::uint32_t stride = spanCapacity;

        /// Varying i at the span's pixel centres: count values.
        [[nodiscard]] const float* varying(std::uint32_t i) const noexcept { return varyingValues + i * stride; }
        /// The output of one channel (0 red .. 3 alpha) of one attachment
        /// (ordinary fragments): count values, preset to 0.
        [[nodiscard]] float* color(std::uint32_t attachmentIndex, std::uint32_t channel) const noexcept
        {
            return colors + (attachmentIndex * 4 + channel) * stride;
        }
        /// The tile memory of an attachment at the span (programmable
        /// fragments); empty beyond the pass's attachments.
        [[nodiscard]] AttachmentSpan attachment(std::uint32_t index) const noexcept
        {
            return index < attachmentCount ? attachments[index] : AttachmentSpan{};
        }

        /// What a fragment keeps between the spans of one draw in one tile
        /// (what it reads of the draw's bindings, say): empty at the draw's
        /// first span, dropped when the tile moves to another draw. Spans of
        /// one draw differ only in the members above.
        template <typename State>
        [[nodiscard]] const State& drawState()
        {
            if (!state)
                state = std::make_shared<const State>(*this);
            return *static_cast<const State*>(state.get());
        }

        // Set by the rasteriser.
        float* varyingValues = nullptr;
        float* colors = nullptr;
        AttachmentSpan* attachments = nullptr;
        std::uint32_t attachmentCount = 0;

    private:
        std::shared_ptr<const void> state;
    };

    using VertexEntry = void (*)(VertexCall& call);
    using ObjectEntry = void (*)(ObjectCall& call);
    using MeshEntry = void (*)(MeshCall& call);
    using FragmentEntry = void (*)(FragmentCall& call);

    namespace Detail
    {
        /// The traits a render function was registered with; defaults for
        /// stubs and kernels.
        [[nodiscard]] RenderFunctionTraits traitsOf(const FunctionObject& function) noexcept;
    } // namespace Detail

    /// A factory for a render function of any stage, with its traits.
    template <typename Entry>
    [[nodiscard]] FunctionFactory renderFactory(Entry entry, RenderFunctionTraits traits)
    {
        return [entry, traits](const FunctionRequest&) -> std::expected<FunctionEntry, std::string>
        {
            return FunctionEntry{reinterpret_cast<void (*)()>(entry),
                                 std::make_shared<const RenderFunctionTraits>(traits)};
        };
    }
} // namespace TarvoCore::Foundation::GPU::Software
