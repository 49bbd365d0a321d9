#pragma once

// Many distance fields generated in one go: the render plan adds one job per
// field a frame needs, `pack` places the jobs' rectangles on shelves of
// shared pages, the caller declares and resolves three transient textures
// per page, and `encode` adds per page a seed pass, seed-cache fills and
// copies, the seed drawing, a jump-flood sequence and a resolve that writes
// every job's field into the page's field texture.
//
//   MaterialFieldBatch<Backend> batch;
//   batch.jobs.push_back(job);                 // origin, size, source, range...
//   batch.pack();
//   batch.declareTextures(allocator, "Frame");
//   allocator.compile(context);
//   batch.resolveTextures(allocator);
//   batch.encode(context, dispatcher.leafNodes, "Frame");
//   // batch.jobs[i].page and .position locate job i's field.
//
// Jobs too large for a page stay unplaced (their page, position and slot
// keep the values given). A page missing a texture or a buffer encodes
// nothing. A cached job that must fill its seed cache but has no seed
// drawer is filled by the seed pass alone. Fails only for exhausted memory.

#include "TarvoCore/graphics/renderer/ComposeDraw.hpp"
#include "TarvoCore/graphics/renderer/RenderPass.hpp"
#include "TarvoCore/graphics/renderer/SeedDrawing.hpp"
#include "TarvoCore/graphics/renderer/TransientAllocator.hpp"
#include "TarvoCore/shader/FieldRecords.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TarvoCore::Graphics::Renderer
{
    template <typename Backend>
    class MaterialFieldBatch
    {
    public:
        using Texture = typename Backend::Texture;

        struct Job
        {
            /// 0 seed field, 1 outline field, 2 ends field, 3 closed-ends field.
            std::int32_t kind = 0;
            int2 origin{};
            int2 size{};
            std::uint64_t source = 0;
            Texture sourceTexture;
            std::array<std::byte, 40> kernelValues{};
            std::uint32_t kernelScalar = 0;
            std::vector<Shader::ClosingLine> closingLines;
            bool drawsSeeds = false;
            bool seedsFromSource = false;
            SeedDrawer<Backend> seedDrawer;
            std::uint8_t seedMode = 0;
            Texture seedTexture;
            std::array<std::byte, 40> seedValues{};
            std::int32_t range = 0;
            std::uint8_t kernelFlag = 0;
            bool cached = false;
            Texture cacheTexture;
            int2 cacheOrigin{};
            int2 cacheSize{};
            int2 cachePosition{};
            bool cacheValid = false;
            std::uint64_t page = 0;
            int2 position{};
            std::int32_t slot = 0;
        };

        struct Page
        {
            int2 size{};
            std::vector<std::size_t> jobs;
            std::vector<std::uint64_t> sources;
            std::int32_t range = 1;
            std::uint32_t reserved = 0;
            std::uint64_t seedsA = noTransientTexture;
            std::uint64_t seedsB = noTransientTexture;
            std::uint64_t fields = noTransientTexture;
            Texture seedsATexture;
            Texture seedsBTexture;
            Texture fieldsTexture;
        };

        std::vector<Job> jobs;
        std::vector<Page> pages;

        /// Places every job into pages (replacing earlier pages).
        void pack();
        /// Declares each page's "Field Seeds A/B" and "Fields" textures, uses
        /// the seed textures at the current step, then advances once; the
        /// last page's fields begin at the new step, with the seed texture
        /// its flood ends in still in use.
        void declareTextures(TransientAllocator<Backend>& allocator, const std::string& label);
        /// Fetches the page textures after the allocator's compile.
        void resolveTextures(const TransientAllocator<Backend>& allocator);
        /// Encodes every complete page into the pass.
        void encode(const Context<Backend>& context, RenderPass<Backend>& pass, const std::string& label);

    private:
        void encodePage(const Context<Backend>& context, RenderPass<Backend>& pass, const Page& page,
                        const std::string& label);
        void encodeSeedFill(const Context<Backend>& context, RenderPass<Backend>& pass, const Job& job);
        [[nodiscard]] SeedDrawParameters<Backend> seedParameters(const Job& job, bool cacheFill) const;
    };

    namespace Detail
    {
        /// The flood steps of a page range: 1, then P/2 down to 2 for P the
        /// smallest power of two not below the range, then 2; 1, 2 for a
        /// range up to 2.
        [[nodiscard]] std::vector<std::int32_t> floodSteps(std::int32_t range);
        /// Whether the flood of a page of this range ends in "Field Seeds B".
        [[nodiscard]] bool floodEndsInB(std::int32_t range);
        /// Tiles of a job of width w and height h, as (row << 16 | column).
        [[nodiscard]] std::vector<Shader::FieldBatchTile> jobTiles(std::uint32_t job, int2 size);
    } // namespace Detail

    extern template class MaterialFieldBatch<DefaultBackend>;
} // namespace TarvoCore::Graphics::Renderer
