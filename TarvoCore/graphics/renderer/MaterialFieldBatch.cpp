/*
 * Packs many distance-field jobs into shared texture pages and encodes the GPU work that turns
 * their seeds into fields. Work runs in the order pack, declareTextures, resolveTextures once the
 * allocator can hand out textures, then encode. On a page, the seed kernel writes texture A,
 * cached seeds are copied and drawn seeds rendered over it, flood steps bounce between A and B,
 * and a resolve pass writes the fields texture. Jobs of a page share its buffers, its source slots
 * and one flood range. The lifetimes chosen in declareTextures hold only while encode handles
 * pages in order and the flood ends in the texture floodEndsInB predicts.
 */
#include "TarvoCore/graphics/renderer/MaterialFieldBatch.hpp"

#include "TarvoCore/graphics/renderer/BufferStorage.hpp"
#include "TarvoCore/graphics/renderer/FieldEncoder.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace TarvoCore::Graphics::Renderer
{
    namespace Common = Foundation::GPU::Common;

    namespace
    {
        // Caps both the width and the height of a page, in texels including the padding around
        // jobs.
        constexpr std::int64_t pageLimit = 16384;
        // Distinct sources per page. Slot s is bound at texture index 3 + s, so the eight slots
        // take indices 3 to 10; raising the limit moves into further indices, and encodeSeedFill
        // spells the upper index out.
        constexpr std::size_t sourceLimit = 8;
        // Threads along each side of a threadgroup. jobTiles and the cache copy write the same 16
        // as a literal in their rounding, so these have to change together.
        constexpr std::uint32_t tileSize = 16;

        // Adds one texel of border on each side. The sum is 64-bit because an extent near
        // INT32_MAX would overflow in 32 bits before pack could reject it.
        [[nodiscard]] std::int64_t padded(std::int32_t v) noexcept { return std::int64_t{v} + 2; }

        // Seed textures ask for render target use because seed drawers render into them; fields
        // textures are written by compute alone and leave it out.
        [[nodiscard]] Common::TextureDescriptor pageTexture(std::string label, int2 size, Common::PixelFormat format,
                                                            bool renderTarget)
        {
            using Usage = Common::TextureUsage;
            return Detail::transientTexture(std::move(label), Common::TextureType::TwoDimensional, format, {size[0], size[1]}, 1,
                                            renderTarget ? std::vector{Usage::RenderTarget, Usage::ShaderRead, Usage::ShaderWrite}
                                                         : std::vector{Usage::ShaderRead, Usage::ShaderWrite});
        }

        // The pass for seed drawers, which draw onto a texture the seed kernel has already
        // written.
        template <typename Backend>
        [[nodiscard]] Common::RenderPassDescriptor<Backend> loadingPass(const typename Backend::Texture& target)
        {
            return makeComposeRenderPassDescriptor<Backend>(target, false);
        }

        // Runs one threadgroup per tile record rather than covering the page, so the gaps between
        // packed jobs cost no threads.
        template <typename Backend>
        void dispatchTiles(const typename Backend::ComputeCommandEncoder& encoder, std::uint32_t tileCount)
        {
            encoder.dispatchThreadgroups({tileCount, 1, 1}, {tileSize, tileSize, 1});
        }

        // Shifts the two 32-bit integers in the first 8 of the 40 bytes and leaves the other 32
        // alone. It goes through memcpy because the byte array has no alignment or type guarantee
        // for integers.
        void moveFirstPosition(std::array<std::byte, 40>& values, std::int32_t dx, std::int32_t dy) noexcept
        {
            std::int32_t p[2];
            std::memcpy(p, values.data(), sizeof p);
            // Adding as unsigned makes an overflow wrap round; the same sum in signed integers
            // would be undefined behaviour.
            p[0] = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) + static_cast<std::uint32_t>(dx));
            p[1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[1]) + static_cast<std::uint32_t>(dy));
            std::memcpy(values.data(), p, sizeof p);
        }

        /// The format of a page's seeds: float RGBA when a job has a seed
        /// drawer, which draws its seeds as four floats; packed 16-bit codes
        /// when every seed is a texel centre, edge or corner (no job of kind
        /// 2 or 3 in the kernel flag's bits 4 and 5, none cached); float RG
        /// otherwise.
        template <typename Job, typename Page>
        [[nodiscard]] Common::PixelFormat seedFormat(const std::vector<Job>& jobs, const Page& page) noexcept
        {
            using Channel = Foundation::Image::Channel::Type;
            using Format = Foundation::Image::Channel::Format;
            using Encoding = Foundation::Image::Channel::Encoding;
            // One matching job decides the format for the whole page, as all its jobs share the
            // seed textures. Indices beyond the job list are ignored.
            const auto has = [&](auto&& test) {
                return std::ranges::any_of(page.jobs, [&](std::size_t j) { return j < jobs.size() && test(jobs[j]); });
            };
            // This test comes first because a drawer needs four channels even if another job on
            // the page would be content with two.
            if (has([](const Job& j) { return static_cast<bool>(j.seedDrawer); }))
                return {Channel::Float, Format::RGBA, Encoding::Normalised};
            // Shifting by 4 and masking with 3 isolates the kind: a flag of 0x20 gives 2 and
            // forces floats, while 0x10 gives 1 and leaves the packed codes possible.
            if (has([](const Job& j) { return j.cached || ((j.kernelFlag >> 4) & 0x3u) >= 2; }))
                return {Channel::Float, Format::RG, Encoding::Normalised};
            return {Channel::UInt16, Format::RG, Encoding::Literal};
        }

        [[nodiscard]] std::string withLabel(const char* name, const std::string& label)
        {
            return label.empty() ? std::string(name) : std::string(name) + " " + label;
        }
    } // namespace

    // Builds the jump distances for a flood: a step of 1, then halving powers of two from at least
    // half the range down to 2, then one more 2. A range of 10 rounds up to 16 and gives 1, 8, 4,
    // 2, 2.
    std::vector<std::int32_t> Detail::floodSteps(std::int32_t range)
    {
        std::vector<std::int32_t> steps{1};
        if (range <= 2)
        {
            // Ranges up to 2 need no halving sequence and get the two steps 1, 2, an even count
            // that leaves the result in texture A.
            steps.push_back(2);
            return steps;
        }
        // The power is 64-bit because a range near INT32_MAX rounds up to 2^31, which a signed
        // 32-bit integer can't hold. Half of it fits again, so the narrowing below loses nothing.
        std::int64_t p = 1;
        while (p < range)
            p *= 2;
        for (std::int64_t s = p / 2; s >= 2; s /= 2)
            steps.push_back(static_cast<std::int32_t>(s));
        steps.push_back(2);
        return steps;
    }

    // Tells before any encoding where the flood result will be. Range 10 has five steps and ends
    // in B, range 2 has two and ends in A. declareTextures keeps that texture alive, so this must
    // agree with the swapping loop in encodePage.
    bool Detail::floodEndsInB(std::int32_t range)
    {
        // Each step reads one texture and writes the other, from A first.
        return floodSteps(range).size() % 2 == 1;
    }

    // Splits a job's padded rectangle into 16 by 16 tiles, row by row. The job number is stored in
    // each tile and has to index the record buffer bound beside it, not the batch's job list.
    std::vector<Shader::FieldBatchTile> Detail::jobTiles(std::uint32_t job, int2 size)
    {
        std::vector<Shader::FieldBatchTile> tiles;
        // Adding 17 before dividing is the 2 texels of padding plus 15 to round up. A height of 30
        // gives 47 / 16 = 2 tiles for 32 padded rows, and 31 gives 48 / 16 = 3.
        const std::int64_t rows = (std::int64_t{std::max(size[1], 0)} + 17) / 16;
        const std::int64_t columns = std::max<std::int64_t>(1, (std::int64_t{std::max(size[0], 0)} + 17) / 16);
        tiles.reserve(static_cast<std::size_t>(rows * columns));
        // The row goes in the upper 16 bits and the column in the lower 16, so row 2, column 3
        // becomes 131075. A packed job is at most 16384 texels a side, or 1024 tiles, which fits
        // either half.
        for (std::int64_t r = 0; r < rows; ++r)
            for (std::int64_t c = 0; c < columns; ++c)
                tiles.push_back({job, static_cast<std::uint32_t>((r << 16) | c)});
        return tiles;
    }

    // Places jobs on shelves: left to right, then a new shelf below, then a new page. It fills in
    // page, position and slot on the jobs and rebuilds the page list, so it has to run again after
    // jobs change and before textures are declared.
    template <typename Backend>
    void MaterialFieldBatch<Backend>::pack()
    {
        pages.clear();
        std::vector<std::size_t> order(jobs.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        // Tallest first means the first job on a shelf sets its height and later ones waste little
        // below them. The sort is stable, so equal sizes keep their order and the same jobs give
        // the same layout.
        std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            const Job& ja = jobs[a];
            const Job& jb = jobs[b];
            if (ja.size[1] != jb.size[1])
                return ja.size[1] > jb.size[1];
            return ja.size[0] > jb.size[0];
        });

        double area = 0.0;
        std::int64_t widest = 0;
        for (const Job& j : jobs)
        {
            area += static_cast<double>(padded(j.size[0])) * static_cast<double>(padded(j.size[1]));
            widest = std::max(widest, padded(j.size[0]));
        }
        // Aims for a roughly square page with a quarter of spare area, rounded up to 64 texels. A
        // hundred jobs of 62 by 62 pad to 64 by 64, an area of 409600; the root of 512000 is about
        // 715.5, so the width is 768, with 12 jobs on a shelf and 9 shelves.
        std::int64_t width = static_cast<std::int64_t>(std::ceil(std::sqrt(area * 1.25) / 64.0)) * 64;
        // A single wide job may exceed the square estimate, so the widest padded job sets a lower
        // bound. The page limit is applied last and wins over it.
        width = std::max(width, widest);
        if (width <= 256)
            width = 256;
        width = std::min(width, pageLimit);

        Page page;
        std::int64_t x = 0, y = 0, shelf = 0;
        // Closes the open page and starts an empty one at its top left corner. Its height is only
        // as much as the shelves used, and a page without jobs is dropped.
        const auto flush = [&] {
            if (!page.jobs.empty())
            {
                page.size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(y + shelf)};
                pages.push_back(std::move(page));
            }
            page = Page();
            x = y = shelf = 0;
        };
        for (const std::size_t index : order)
        {
            Job& job = jobs[index];
            const std::int64_t w = padded(job.size[0]);
            const std::int64_t h = padded(job.size[1]);
            // Jobs that can't fit even an empty page, or have a negative size, go on no page, and
            // their page, position and slot are left untouched here. A job is wider than the page
            // only when the page limit cut the width down.
            if (w > width || h > pageLimit || job.size[0] < 0 || job.size[1] < 0)
                continue;
            // A job with a ninth distinct source opens a new page, since a page has only eight
            // slots to bind.
            auto known = std::find(page.sources.begin(), page.sources.end(), job.source);
            if (known == page.sources.end() && page.sources.size() >= sourceLimit)
                flush();
            if (x + w > width)
            {
                y += shelf;
                x = 0;
                shelf = 0;
            }
            // Checked after the shelf break, because that is what moves y down. A flush resets x
            // and y, so the job then starts the new page.
            if (y + h > pageLimit)
                flush();
            // The lookup is repeated because either flush above replaces the page, which
            // invalidates the earlier iterator and empties the source list.
            known = std::find(page.sources.begin(), page.sources.end(), job.source);
            if (known == page.sources.end())
            {
                page.sources.push_back(job.source);
                known = page.sources.end() - 1;
            }
            // The open page isn't in the list yet; the current count is the index it gets when
            // flushed.
            job.page = pages.size();
            // The position is that of the job's own first texel, one past the border on the left
            // and top.
            job.position = {static_cast<std::int32_t>(x + 1), static_cast<std::int32_t>(y + 1)};
            job.slot = static_cast<std::int32_t>(known - page.sources.begin());
            page.jobs.push_back(index);
            x += w;
            shelf = std::max(shelf, h);
        }
        flush();
        for (Page& p : pages)
        {
            std::int32_t largest = 0;
            for (const std::size_t j : p.jobs)
                largest = std::max(largest, jobs[j].range);
            // Jobs of a page flood together, so the largest range governs all of them. It is
            // doubled in 64 bits and clamped: a largest range of 5 gives 10, and 0 gives 1, so
            // floodSteps gets a positive value.
            p.range = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::min<std::int64_t>(
                                                     2 * std::int64_t{largest}, INT32_MAX)));
        }
    }

    // Declares two seed textures and one fields texture per page, with lifetimes that let the
    // allocator share memory between them. The pages must already be packed, as sizes, seed
    // formats and flood ranges come from them.
    template <typename Backend>
    void MaterialFieldBatch<Backend>::declareTextures(TransientAllocator<Backend>& allocator, const std::string& label)
    {
        const Common::PixelFormat r{Foundation::Image::Channel::Type::Float, Foundation::Image::Channel::Format::R,
                                    Foundation::Image::Channel::Encoding::Normalised};
        const auto fieldsOf = [&](std::size_t n)
        { return pageTexture(label + " Fields " + std::to_string(n), pages[n].size, r, false); };
        for (std::size_t n = 0; n < pages.size(); ++n)
        {
            Page& page = pages[n];
            const std::string number = std::to_string(n);
            // Drawn seeds are four floats. Pages whose seeds only the seed
            // kernel writes hold them in two, or in two 16-bit codes, which
            // the kernels flood to the same fields from a half or a quarter
            // of the bytes (Shader/JumpFlood.hpp).
            const Common::PixelFormat seeds = seedFormat(jobs, page);
            page.seedsA = allocator.declare(pageTexture(label + " Field Seeds A " + number, page.size, seeds, true));
            page.seedsB = allocator.declare(pageTexture(label + " Field Seeds B " + number, page.size, seeds, true));
            if (n + 1 < pages.size())
                page.fields = allocator.declare(fieldsOf(n));
            allocator.use(page.seedsA);
            allocator.use(page.seedsB);
        }
        allocator.advance();
        // The last page's fields begin at the next step, where only the seed
        // texture its resolve reads is still alive: they may take the bytes
        // of the other one, or of earlier pages' seeds, all of which are
        // last touched before that resolve. An earlier page's fields begin
        // with the seeds, since later pages write their seeds after the
        // earlier page's resolve.
        if (pages.empty())
            return;
        Page& last = pages.back();
        last.fields = allocator.declare(fieldsOf(pages.size() - 1));
        // Using this texture again after the advance extends its life into the resolve step. If
        // the wrong one were kept, the fields could be given the memory the resolve is still
        // reading.
        allocator.use(Detail::floodEndsInB(last.range) ? last.seedsB : last.seedsA);
    }

    // Fetches the actual textures for the handles from declareTextures. Until this has run, encode
    // finds no textures on a page and skips it.
    template <typename Backend>
    void MaterialFieldBatch<Backend>::resolveTextures(const TransientAllocator<Backend>& allocator)
    {
        for (Page& page : pages)
        {
            page.seedsATexture = allocator.texture(page.seedsA);
            page.seedsBTexture = allocator.texture(page.seedsB);
            page.fieldsTexture = allocator.texture(page.fields);
        }
    }

    // Collects what a seed drawer needs, either for a job's place on its page or, with cacheFill,
    // for its place in the cache texture.
    template <typename Backend>
    SeedDrawParameters<Backend> MaterialFieldBatch<Backend>::seedParameters(const Job& job, bool cacheFill) const
    {
        SeedDrawParameters<Backend> p;
        p.seedMode = job.seedMode;
        p.seedTexture = job.seedTexture;
        std::memcpy(p.values.data(), job.seedValues.data(), p.values.size());
        p.position = cacheFill ? job.cachePosition : job.position;
        // The tail is taken from byte 32 of the seed values on, and stays so even when the values
        // themselves are replaced below.
        std::memcpy(p.tail.data(), job.seedValues.data() + 32, p.tail.size());
        if (job.seedsFromSource)
        {
            p.seedTexture = job.sourceTexture;
            std::array<std::byte, 40> values = job.kernelValues;
            // The source position belongs to the job's origin, while a cache fill starts at the
            // cache's. With the job at x 100 and the cache at 90, the position moves by -10.
            if (cacheFill)
                moveFirstPosition(values, job.cacheOrigin[0] - job.origin[0], job.cacheOrigin[1] - job.origin[1]);
            std::memcpy(p.values.data(), values.data(), p.values.size());
        }
        return p;
    }

    // Pages are encoded in list order. The last page must stay last, because its fields may share
    // memory with the seeds of earlier pages.
    template <typename Backend>
    void MaterialFieldBatch<Backend>::encode(const Context<Backend>& context, RenderPass<Backend>& pass,
                                             const std::string& label)
    {
        for (const Page& page : pages)
            if (page.seedsATexture && page.seedsBTexture && page.fieldsTexture && !page.jobs.empty())
                encodePage(context, pass, page, label);
    }

    // Fills a job's cache texture with the same seed kernel a page uses, as a batch of one job
    // whose rectangle is the cache area. The cache has its own origin, so positions and lines are
    // rebased from the job's origin first.
    template <typename Backend>
    void MaterialFieldBatch<Backend>::encodeSeedFill(const Context<Backend>& context, RenderPass<Backend>& pass,
                                                     const Job& job)
    {
        using Buffer = typename Backend::Buffer;
        Shader::FieldBatchJob record;
        record.position = {job.cachePosition[0], job.cachePosition[1]};
        record.size = {job.cacheSize[0], job.cacheSize[1]};
        std::array<std::byte, 40> values = job.kernelValues;
        moveFirstPosition(values, job.cacheOrigin[0] - job.origin[0], job.cacheOrigin[1] - job.origin[1]);
        std::memcpy(record.kernelValues, values.data(), values.size());
        record.slot = 0;
        record.kernelScalar = 0;
        record.firstLine = 0;
        record.lineCount = static_cast<std::int32_t>(std::min<std::size_t>(job.closingLines.size(), INT32_MAX));
        record.range = job.range;
        record.kernelFlag = job.kernelFlag;
        const std::vector<Shader::FieldBatchTile> tiles = Detail::jobTiles(0, job.cacheSize);
        std::vector<Shader::ClosingLine> lines;
        // Lines are relative to the job's origin, so they move opposite to the source position:
        // with the job at x 100 and the cache at 90, a line start at 5 becomes 15.
        const float mx = static_cast<float>(job.origin[0] - job.cacheOrigin[0]);
        const float my = static_cast<float>(job.origin[1] - job.cacheOrigin[1]);
        for (const Shader::ClosingLine& l : job.closingLines)
            lines.push_back({{l.start.x + mx, l.start.y + my}, {l.end.x + mx, l.end.y + my}});
        // One default line keeps the buffer from having zero elements. The record's line count was
        // taken earlier and remains 0.
        if (lines.empty())
            lines.push_back({});

        const auto& device = context.device;
        BufferStorage<Backend, Shader::FieldBatchJob> jobBuffer(device, 1, Common::ResourceOptions::Default,
                                                                "Seed Cache Job");
        BufferStorage<Backend, Shader::FieldBatchTile> tileBuffer(device, tiles.size(), Common::ResourceOptions::Default,
                                                                  "Seed Cache Tiles");
        BufferStorage<Backend, Shader::ClosingLine> lineBuffer(device, lines.size(), Common::ResourceOptions::Default,
                                                               "Seed Cache Closing Lines");
        // If any buffer is missing, nothing is encoded and the cache texture isn't written.
        if (!jobBuffer.buffer || !tileBuffer.buffer || !lineBuffer.buffer)
            return;
        jobBuffer.elements()[0] = record;
        std::copy(tiles.begin(), tiles.end(), tileBuffer.elements().begin());
        std::copy(lines.begin(), lines.end(), lineBuffer.elements().begin());

        const Shader::FieldBatchArguments arguments{0, static_cast<std::int32_t>(tiles.size()), {}};
        const Buffer jb = jobBuffer.buffer, tb = tileBuffer.buffer, lb = lineBuffer.buffer;
        const Texture source = job.sourceTexture;
        const Texture cache = job.cacheTexture;
        const auto tileCount = static_cast<std::uint32_t>(tiles.size());
        Detail::addComputeJob<Backend>(pass, "Seed Cache Fill", context.pipelines.fieldBatchSeed,
                                       [=](const auto& encoder, const auto&) {
                                           encoder.setBytes(&arguments, sizeof arguments, 0);
                                           encoder.setBuffer(jb, 0, 1);
                                           encoder.setBuffer(tb, 0, 2);
                                           encoder.setBuffer(lb, 0, 3);
                                           encoder.setTexture(source, 3);
                                           // The single record uses slot 0, bound at index 3, so
                                           // the other seven source slots are set to empty
                                           // textures.
                                           for (std::size_t i = 4; i <= 10; ++i)
                                               encoder.setTexture(Texture(), i);
                                           encoder.setTexture(cache, 1);
                                           dispatchTiles<Backend>(encoder, tileCount);
                                       });
        // A job without a drawer keeps the seeds of the seed pass alone.
        if (!job.seedDrawer)
            return;
        const RenderJobInserter<Backend> inserter = pass.renderJobInserter(loadingPass<Backend>(cache));
        job.seedDrawer(inserter, job.cacheOrigin, job.cacheSize, seedParameters(job, true));
    }

    // Encodes one page from seeds to fields. The order is fixed: cache fills, seed kernel, cache
    // copies, seed drawers, flood, resolve, each working on what the ones before it wrote.
    template <typename Backend>
    void MaterialFieldBatch<Backend>::encodePage(const Context<Backend>& context, RenderPass<Backend>& pass,
                                                 const Page& page, const std::string& label)
    {
        using Buffer = typename Backend::Buffer;
        std::vector<Shader::FieldBatchJob> records;
        std::vector<Shader::ClosingLine> lines;
        std::vector<Shader::FieldBatchTile> tiles;
        bool drawing = false;
        for (std::size_t k = 0; k < page.jobs.size(); ++k)
        {
            const Job& job = jobs[page.jobs[k]];
            Shader::FieldBatchJob r;
            r.position = {job.position[0], job.position[1]};
            r.size = {job.size[0], job.size[1]};
            std::memcpy(r.kernelValues, job.kernelValues.data(), sizeof r.kernelValues);
            r.slot = job.slot;
            r.kernelScalar = job.cached ? 0 : job.kernelScalar;
            // Taken before this job's lines are appended, so it is the running total: jobs with 3
            // and 2 lines start at 0 and 3.
            r.firstLine = static_cast<std::int32_t>(std::min<std::size_t>(lines.size(), INT32_MAX));
            // A cached job's closing lines go into its cache fill, so its page record counts none.
            // They are still appended below, and later offsets include them.
            r.lineCount = job.cached ? 0 : static_cast<std::int32_t>(std::min<std::size_t>(job.closingLines.size(), INT32_MAX));
            r.range = job.range;
            r.kernelFlag = job.kernelFlag;
            records.push_back(r);
            lines.insert(lines.end(), job.closingLines.begin(), job.closingLines.end());
            // Tiles carry k, the job's place on this page, because the record buffer holds only
            // this page's jobs in that order.
            const std::vector<Shader::FieldBatchTile> own = Detail::jobTiles(static_cast<std::uint32_t>(k), job.size);
            tiles.insert(tiles.end(), own.begin(), own.end());
            drawing = drawing || (job.drawsSeeds && job.seedDrawer && !job.cached);
        }

        // Stale caches are filled before the copies further down read them. A cache marked valid
        // is reused as it is, and cacheValid is only read here.
        for (const std::size_t j : page.jobs)
        {
            const Job& job = jobs[j];
            if (job.cached && !job.cacheValid && job.cacheTexture && job.cacheSize[0] > 0 && job.cacheSize[1] > 0)
                encodeSeedFill(context, pass, job);
        }

        if (lines.empty())
            lines.push_back({});
        const auto& device = context.device;
        BufferStorage<Backend, Shader::FieldBatchJob> jobBuffer(device, records.size(), Common::ResourceOptions::Default,
                                                                "Field Batch Jobs");
        BufferStorage<Backend, Shader::FieldBatchTile> tileBuffer(device, tiles.size(), Common::ResourceOptions::Default,
                                                                  "Field Batch Tiles");
        BufferStorage<Backend, Shader::ClosingLine> lineBuffer(device, lines.size(), Common::ResourceOptions::Default,
                                                               "Field Batch Closing Lines");
        // Without these buffers the page gets no seeds or fields, though cache fills encoded above
        // remain in the pass.
        if (!jobBuffer.buffer || !tileBuffer.buffer || !lineBuffer.buffer)
            return;
        std::copy(records.begin(), records.end(), jobBuffer.elements().begin());
        std::copy(tiles.begin(), tiles.end(), tileBuffer.elements().begin());
        std::copy(lines.begin(), lines.end(), lineBuffer.elements().begin());

        // Jobs with the same slot were packed with equal sources, so the first one found supplies
        // the texture. Slots without a job stay empty but are still bound.
        std::array<Texture, sourceLimit> sources{};
        for (std::size_t s = 0; s < page.sources.size() && s < sourceLimit; ++s)
            for (const std::size_t j : page.jobs)
                if (jobs[j].slot == static_cast<std::int32_t>(s))
                {
                    sources[s] = jobs[j].sourceTexture;
                    break;
                }

        const Buffer jb = jobBuffer.buffer, tb = tileBuffer.buffer, lb = lineBuffer.buffer;
        const auto tileCount = static_cast<std::uint32_t>(std::min<std::size_t>(tiles.size(), INT32_MAX));
        const Texture seedsA = page.seedsATexture, seedsB = page.seedsBTexture, fields = page.fieldsTexture;
        const auto& pipelines = context.pipelines;
        const Shader::FieldBatchArguments seedArguments{0, static_cast<std::int32_t>(tileCount), {}};
        // Covers the tiles of every job on the page, cached ones included, so it has to come
        // before the copies and drawers that write over parts of texture A.
        Detail::addComputeJob<Backend>(pass, "Field Batch Seeds", pipelines.fieldBatchSeed,
                                       [=](const auto& encoder, const auto&) {
                                           encoder.setBytes(&seedArguments, sizeof seedArguments, 0);
                                           encoder.setBuffer(jb, 0, 1);
                                           encoder.setBuffer(tb, 0, 2);
                                           encoder.setBuffer(lb, 0, 3);
                                           for (std::size_t s = 0; s < sourceLimit; ++s)
                                               encoder.setTexture(sources[s], 3 + s);
                                           encoder.setTexture(seedsA, 1);
                                           dispatchTiles<Backend>(encoder, tileCount);
                                       });

        bool copied = false;
        for (const std::size_t j : page.jobs)
        {
            const Job& job = jobs[j];
            if (!job.cached || !job.cacheTexture)
                continue;
            // Intersects the cache and job rectangles in the coordinates both origins share. With
            // the cache spanning x 90 to 140 and the job 100 to 160, the overlap is 100 to 140: it
            // is read 10 texels into the cache and written at the job's left edge, 40 wide.
            const std::int64_t x0 = std::max(job.cacheOrigin[0], job.origin[0]);
            const std::int64_t y0 = std::max(job.cacheOrigin[1], job.origin[1]);
            // The right and bottom ends are summed in 64 bits so that an origin near the 32-bit
            // limit doesn't overflow.
            const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{job.cacheOrigin[0]} + job.cacheSize[0],
                                                           std::int64_t{job.origin[0]} + job.size[0]);
            const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{job.cacheOrigin[1]} + job.cacheSize[1],
                                                           std::int64_t{job.origin[1]} + job.size[1]);
            // With no overlap or no copy pipeline, the job keeps what the seed kernel wrote.
            if (x1 <= x0 || y1 <= y0 || !pipelines.seedCacheCopy)
                continue;
            Shader::SeedCacheCopyArguments a;
            a.sourceOrigin = {static_cast<std::int32_t>(x0 - job.cacheOrigin[0] + job.cachePosition[0]),
                              static_cast<std::int32_t>(y0 - job.cacheOrigin[1] + job.cachePosition[1])};
            a.destinationOrigin = {static_cast<std::int32_t>(x0 - job.origin[0] + job.position[0]),
                                   static_cast<std::int32_t>(y0 - job.origin[1] + job.position[1])};
            a.size = {static_cast<std::int32_t>(x1 - x0), static_cast<std::int32_t>(y1 - y0)};
            // The difference between cache-relative and job-relative coordinates. With origins 90
            // and 100 it is -10, so cache position 12 is job position 2.
            a.offset = {static_cast<float>(job.cacheOrigin[0] - job.origin[0]),
                        static_cast<float>(job.cacheOrigin[1] - job.origin[1])};
            const Texture cache = job.cacheTexture;
            const auto pipeline = pipelines.seedCacheCopy;
            // The closure captures copies, so the pointer given to setBytes refers to its own
            // arguments and not to a loop variable that is gone by the next job.
            pass.addCompute([a, cache, seedsA, pipeline](const typename Backend::ComputeCommandEncoder& encoder) {
                encoder.pushDebugGroup("Seed Cache Copy");
                encoder.setComputePipeline(pipeline);
                encoder.setBytes(&a, sizeof a, 0);
                encoder.setTexture(cache, 0);
                encoder.setTexture(seedsA, 1);
                encoder.dispatchThreadgroups({static_cast<std::uint32_t>((a.size.x + 15) / 16),
                                              static_cast<std::uint32_t>((a.size.y + 15) / 16), 1},
                                             {tileSize, tileSize, 1});
                encoder.popDebugGroup();
            });
            copied = true;
        }
        // One barrier after the last copy is enough, since the copies write separate job
        // rectangles. It is requested so that later compute work sees the copied seeds, unless the
        // pass suppresses barriers.
        if (copied && !pass.barrierSuppressed)
            pass.computeBarrier = true;

        // The render pass is opened only if a job will draw into it. The condition in the loop has
        // to match the one that set this flag.
        if (drawing)
        {
            const RenderJobInserter<Backend> inserter = pass.renderJobInserter(loadingPass<Backend>(seedsA));
            for (const std::size_t j : page.jobs)
            {
                const Job& job = jobs[j];
                if (job.drawsSeeds && job.seedDrawer && !job.cached)
                    job.seedDrawer(inserter, job.origin, job.size, seedParameters(job, false));
            }
        }

        // The flood steps keep, per tile and seed texture, whether the tile
        // is known to hold no seed there (two bytes a tile, all unknown at
        // first), and skip the tiles that read and write none.
        BufferStorage<Backend, std::uint8_t> stateBuffer(device, 2 * std::size_t{tileCount}, Common::ResourceOptions::Default,
                                                         "Field Batch Flood States");
        if (stateBuffer.buffer)
            std::fill(stateBuffer.elements().begin(), stateBuffer.elements().end(), std::uint8_t{0});
        // If this allocation fails, the flood steps are still encoded, just without a buffer at
        // index 4.
        const Buffer sb = stateBuffer.buffer;
        Texture from = seedsA;
        Texture to = seedsB;
        std::int32_t floodPass = 0;
        // For a range of 10 the five steps go A to B, B to A, A to B, B to A and A to B. The pass
        // number counts from 0, so even passes read A and odd ones read B.
        for (const std::int32_t step : Detail::floodSteps(page.range))
        {
            const Shader::FieldBatchArguments arguments{step, static_cast<std::int32_t>(tileCount), floodPass++, {}};
            Detail::addComputeJob<Backend>(pass, "Field Batch Flood", pipelines.fieldBatchFlood,
                                           [=](const auto& encoder, const auto&) {
                                               encoder.setBytes(&arguments, sizeof arguments, 0);
                                               encoder.setBuffer(jb, 0, 1);
                                               encoder.setBuffer(tb, 0, 2);
                                               if (sb)
                                                   encoder.setBuffer(sb, 0, 4);
                                               encoder.setTexture(from, 0);
                                               encoder.setTexture(to, 1);
                                               dispatchTiles<Backend>(encoder, tileCount);
                                           });
            // The closure above already holds its own copies of both textures, so swapping affects
            // only the next step.
            std::swap(from, to);
        }

        const Shader::FieldBatchArguments resolveArguments{1, static_cast<std::int32_t>(tileCount), {}};
        // After the last swap this is the texture written last. It must be the one floodEndsInB
        // names, because on the last page the other may already share memory with the fields.
        const Texture flooded = from;
        Detail::addComputeJob<Backend>(pass, withLabel("Field Batch Resolve", label), pipelines.fieldBatchResolve,
                                       [=](const auto& encoder, const auto&) {
                                           encoder.setBytes(&resolveArguments, sizeof resolveArguments, 0);
                                           encoder.setBuffer(jb, 0, 1);
                                           encoder.setBuffer(tb, 0, 2);
                                           for (std::size_t s = 0; s < sourceLimit; ++s)
                                               encoder.setTexture(sources[s], 3 + s);
                                           encoder.setTexture(flooded, 0);
                                           encoder.setTexture(fields, 2);
                                           dispatchTiles<Backend>(encoder, tileCount);
                                       });
    }

    // The template's members are defined in this source file, so other translation units can link
    // only against the backend instantiated here.
    template class MaterialFieldBatch<DefaultBackend>;
} // namespace TarvoCore::Graphics::Renderer
