// Field batches: shelf packing, flood steps and tiles as worked by hand, and
// the seed, flood and resolve kernels against a brute-force distance.

#include "TarvoCore/graphics/renderer/MaterialFieldBatch.hpp"

#include "TarvoCore/graphics/renderer/FieldEncoder.hpp"

#include "TarvoCore/gpu/software/Timeline.hpp"

#include "graphics/renderer/FieldTesting.hpp"
#include "gpu/TextureDescriptors.hpp"

#include "TarvoCore/gpu/software/FormatTable.hpp"
#include "TarvoCore/shader/JumpFlood.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Shader = TarvoCore::Shader;
namespace Testing = TarvoCore::Tests::Renderer;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Batch = Renderer::MaterialFieldBatch<Backend>;
using int2 = Renderer::int2;

[[nodiscard]] Batch::Job job(std::int32_t w, std::int32_t h, std::uint64_t source = 0)
{
    Batch::Job j;
    j.size = {w, h};
    j.source = source;
    return j;
}

TEST(MaterialFieldBatchTest, PacksJobsOnShelves)
{
    {
        Batch batch;
        batch.jobs = {job(10, 10)};
        batch.pack();
        ASSERT_EQ(batch.pages.size(), 1u);
        EXPECT_EQ(batch.pages[0].size, (int2{256, 12}));
        EXPECT_EQ(batch.jobs[0].position, (int2{1, 1}));
    }
    {
        Batch batch;
        batch.jobs = {job(300, 20), job(300, 40)};
        batch.jobs[0].range = 8;
        batch.jobs[1].range = 4;
        batch.pack();
        ASSERT_EQ(batch.pages.size(), 1u);
        EXPECT_EQ(batch.pages[0].size, (int2{302, 64}));
        EXPECT_EQ(batch.jobs[1].position, (int2{1, 1}));
        EXPECT_EQ(batch.jobs[0].position, (int2{1, 43}));
        EXPECT_EQ(batch.pages[0].jobs, (std::vector<std::size_t>{1, 0}));
        EXPECT_EQ(batch.pages[0].range, 16);
    }
    {
        // Nine distinct sources: the ninth flushes the page first.
        Batch batch;
        for (std::uint64_t s = 0; s < 9; ++s)
            batch.jobs.push_back(job(10, 10, s));
        batch.jobs.push_back(job(10, 10, 3)); // a known source joins the open page
        batch.pack();
        ASSERT_EQ(batch.pages.size(), 2u);
        EXPECT_EQ(batch.pages[0].sources.size(), 8u);
        EXPECT_EQ(batch.jobs[8].page, 1u);
        EXPECT_EQ(batch.jobs[8].slot, 0);
        EXPECT_EQ(batch.jobs[8].position, (int2{1, 1}));
        EXPECT_EQ(batch.jobs[9].page, 1u);
        EXPECT_EQ(batch.jobs[9].slot, 1);
        EXPECT_EQ(batch.jobs[3].slot, 3);
    }
    {
        // A job 20000 high never fits: it keeps the values it was given.
        Batch batch;
        batch.jobs = {job(10, 20000), job(10, 10)};
        batch.jobs[0].page = 77;
        batch.jobs[0].position = {5, 6};
        batch.jobs[0].slot = 4;
        batch.pack();
        ASSERT_EQ(batch.pages.size(), 1u);
        EXPECT_EQ(batch.jobs[0].page, 77u);
        EXPECT_EQ(batch.jobs[0].position, (int2{5, 6}));
        EXPECT_EQ(batch.jobs[0].slot, 4);
        EXPECT_EQ(batch.pages[0].jobs, (std::vector<std::size_t>{1}));
    }
}

TEST(MaterialFieldBatchTest, FloodStepsAndTiles)
{
    using Steps = std::vector<std::int32_t>;
    EXPECT_EQ(Renderer::Detail::floodSteps(8), (Steps{1, 4, 2, 2}));
    EXPECT_EQ(Renderer::Detail::floodSteps(100), (Steps{1, 64, 32, 16, 8, 4, 2, 2}));
    EXPECT_EQ(Renderer::Detail::floodSteps(3), (Steps{1, 2, 2}));
    EXPECT_EQ(Renderer::Detail::floodSteps(1), (Steps{1, 2}));
    const auto tiles = Renderer::Detail::jobTiles(5, {16, 16});
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles[3].job, 5u);
    EXPECT_EQ(tiles[3].tile, (1u << 16) | 1u);
    EXPECT_EQ(Renderer::Detail::jobTiles(0, {14, 30}).size(), 2u); // 1 column, 2 rows
}

TEST(MaterialFieldBatchTest, OnlyTheLastPageFieldsShareBytesWithSeeds)
{
    // The last page's fields may take any seed bytes but those its resolve
    // reads; earlier pages' fields are written before later pages' seeds,
    // so they share with none.
    struct Case {
        std::int32_t range; ///< the pages' range
        bool endsInB;
        std::size_t sources; ///< nine make two pages
    };
    const auto device = Backend::makeDevice();
    for (const Case c : {Case{1, false, 1}, Case{2, false, 1}, Case{3, true, 1}, Case{8, false, 1}, Case{16, true, 1},
                         Case{3, true, 9}, Case{8, false, 9}}) {
        SCOPED_TRACE(c.range);
        EXPECT_EQ(Renderer::Detail::floodEndsInB(c.range), c.endsInB);
        EXPECT_EQ(Renderer::Detail::floodSteps(c.range).size() % 2 == 1, c.endsInB);
        Batch batch;
        for (std::uint64_t s = 0; s < c.sources; ++s)
            batch.jobs.push_back(job(40, 30, s));
        batch.pack();
        ASSERT_EQ(batch.pages.size(), c.sources > 8 ? 2u : 1u);
        for (Batch::Page& page : batch.pages)
            page.range = c.range;
        Renderer::TransientAllocator<Backend> allocator;
        batch.declareTextures(allocator, "Test");
        allocator.compile(device);
        const auto& resources = allocator.resources();
        const auto share = [&](std::uint64_t a, std::uint64_t b) {
            const auto& ra = resources.at(a);
            const auto& rb = resources.at(b);
            return ra.offset < rb.offset + rb.size && rb.offset < ra.offset + ra.size;
        };
        const Batch::Page& last = batch.pages.back();
        for (const Batch::Page& page : batch.pages) {
            ASSERT_GT(resources.at(page.fields).size, 0u);
            for (const Batch::Page& seeds : batch.pages)
                if (&page != &last) {
                    EXPECT_FALSE(share(page.fields, seeds.seedsA));
                    EXPECT_FALSE(share(page.fields, seeds.seedsB));
                }
        }
        EXPECT_FALSE(share(last.fields, c.endsInB ? last.seedsB : last.seedsA));
        if (batch.pages.size() == 1) {
            EXPECT_TRUE(share(last.fields, c.endsInB ? last.seedsA : last.seedsB));
        }
    }
}

class FieldBatchKernelTest : public ::testing::Test {
protected:
    ~FieldBatchKernelTest() override { TarvoCore::Foundation::GPU::Software::setWorkerCount(0); }

    /// A source texture holding the seed mask (1 = seed).
    [[nodiscard]] Backend::Texture mask(std::int32_t w, std::int32_t h, const std::vector<float>& values) const
    {
        const auto t = Testing::floatTexture(context->device, w, h);
        Testing::writeFloats(t, values);
        return t;
    }

    /// Packs, places the page textures and runs the batch; the fields of
    /// page 0. The resolve writes each job's rectangle and a texel around
    /// it; the texels between them keep what the page's bytes held (the
    /// fields may share them with the seeds), and read here as 0.
    std::vector<float> run(Batch& batch)
    {
        batch.pack();
        Renderer::TransientAllocator<Backend> allocator;
        batch.declareTextures(allocator, "Test");
        allocator.compile(*context);
        batch.resolveTextures(allocator);
        Testing::runFrame(context->device,
                          [&](Renderer::Dispatcher<Backend>& d) { batch.encode(*context, d.leafNodes, "Test"); });
        std::vector<float> fields = Testing::sliceFloats(batch.pages.at(0).fieldsTexture);
        const auto width = static_cast<std::size_t>(batch.pages.at(0).size[0]);
        std::vector<bool> written(fields.size(), false);
        for (const std::size_t j : batch.pages.at(0).jobs) {
            const Batch::Job& placed = batch.jobs.at(j);
            for (std::int32_t y = placed.position[1] - 1; y <= placed.position[1] + placed.size[1]; ++y)
                for (std::int32_t x = placed.position[0] - 1; x <= placed.position[0] + placed.size[0]; ++x)
                    written.at(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) = true;
        }
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (!written[i])
                fields[i] = 0.0f;
        return fields;
    }

    /// The field of job `index` at its texel (x, y), from the fields of page 0.
    [[nodiscard]] static float fieldAt(const std::vector<float>& fields, const Batch& batch, std::size_t index, int x,
                                       int y)
    {
        const auto& placed = batch.jobs.at(index);
        const std::size_t width = static_cast<std::size_t>(batch.pages.at(0).size[0]);
        return fields.at(static_cast<std::size_t>(placed.position[1] + y) * width +
                         static_cast<std::size_t>(placed.position[0] + x));
    }

    std::shared_ptr<Renderer::Context<Backend>> context = Renderer::sharedContext<Backend>(
        Backend::makeDevice(), Renderer::PixelFormatOptions{TarvoCore::Foundation::Image::Channel::Type::Float});
};

TEST_F(FieldBatchKernelTest, OneSeedGivesItsDistance)
{
    Batch batch;
    Batch::Job j = job(15, 15);
    std::vector<float> values(15 * 15, 0.0f);
    values[7 * 15 + 7] = 1.0f; // job point (7, 7): page texel (8, 8)
    j.sourceTexture = mask(15, 15, values);
    j.range = 16;
    batch.jobs.push_back(std::move(j));
    const auto fields = run(batch);
    const auto size = batch.pages[0].size;
    ASSERT_EQ(size, (int2{256, 17}));
    const auto at = [&](int x, int y) { return fields[static_cast<std::size_t>(y) * size[0] + x]; };
    EXPECT_EQ(at(8, 8), 0.0f);
    EXPECT_EQ(at(0, 8), 8.0f);
    EXPECT_FLOAT_EQ(at(16, 16), std::hypot(8.0f, 8.0f));
}

TEST_F(FieldBatchKernelTest, TheJumpFloodAgreesWithBruteForce)
{
    std::mt19937 random(20261219);
    // Pages of range 128 flood in eight steps and end in seeds A; of range
    // 16, in five, ending in seeds B, whose fields share the bytes of A.
    const std::int32_t ranges[] = {64, 64, 8};
    for (int round = 0; round < 3; ++round) {
        const std::int32_t range = ranges[round];
        Batch batch;
        std::vector<std::vector<float>> masks;
        for (std::uint64_t s = 0; s < 3; ++s) {
            const std::int32_t w = 20 + static_cast<std::int32_t>(random() % 30);
            const std::int32_t h = 10 + static_cast<std::int32_t>(random() % 30);
            std::vector<float> values(static_cast<std::size_t>(w) * h, 0.0f);
            for (float& v : values)
                v = random() % 40 == 0 ? 1.0f : 0.0f;
            values[random() % values.size()] = 1.0f;
            Batch::Job j = job(w, h, s);
            j.sourceTexture = mask(w, h, values);
            j.range = range;
            batch.jobs.push_back(std::move(j));
            masks.push_back(std::move(values));
        }
        const auto fields = run(batch);
        const int2 page = batch.pages[0].size;
        for (std::size_t k = 0; k < batch.jobs.size(); ++k) {
            const Batch::Job& j = batch.jobs[k];
            ASSERT_EQ(j.page, 0u);
            for (int y = -1; y <= j.size[1]; ++y)
                for (int x = -1; x <= j.size[0]; ++x) {
                    float best = std::numeric_limits<float>::infinity();
                    for (int sy = 0; sy < j.size[1]; ++sy)
                        for (int sx = 0; sx < j.size[0]; ++sx)
                            if (masks[k][static_cast<std::size_t>(sy) * j.size[0] + sx] > 0.5f)
                                best = std::min(best, std::hypot(static_cast<float>(sx - x), static_cast<float>(sy - y)));
                    best = std::min(best, static_cast<float>(range));
                    const float got = fields[static_cast<std::size_t>(j.position[1] + y) * page[0] + j.position[0] + x];
                    ASSERT_NEAR(got, best, 1.0f) << "round " << round << " job " << k << " at " << x << ", " << y;
                    ASSERT_GE(got, best - 1e-4f);
                }
        }
    }
}

TEST_F(FieldBatchKernelTest, BoundarySeedsMeasureBothSidesOfTheOutline)
{
    // A 20 x 20 job whose source is the square [5, 15)^2 read through a
    // window; with the boundary flag the seeds lie on the square's edges.
    std::vector<float> values(24 * 24, 0.0f);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            values[static_cast<std::size_t>(y) * 24 + x] = 1.0f;
    values[20 * 24 + 20] = 1.0f; // outside the window: never read
    struct Case {
        std::uint8_t flag;
        int x, y;
        float expected;
    };
    const Case cases[] = {
        {0x40, 10, 10, 4.5f}, {0x40, 2, 10, 2.5f}, {0x40, 5, 10, 0.5f}, {0x40, 4, 10, 0.5f},
        {0x40, 19, 19, std::hypot(4.5f, 5.0f)}, // the nearest edge midpoint, (15, 14.5)
        {0x00, 10, 10, 0.0f}, {0x00, 2, 10, 3.0f},  // the inside texels themselves
        {0x10, 10, 10, 16.0f},                      // an outline job does not read its source
    };
    for (const Case& c : cases) {
        Batch batch;
        Batch::Job j = job(20, 20);
        j.sourceTexture = mask(24, 24, values);
        const std::int32_t window[6] = {0, 0, 0, 0, 16, 16};
        std::memcpy(j.kernelValues.data(), window, sizeof window);
        j.kernelFlag = c.flag;
        j.range = 16;
        batch.jobs.push_back(std::move(j));
        const auto fields = run(batch);
        EXPECT_FLOAT_EQ(fieldAt(fields, batch, 0, c.x, c.y), c.expected)
            << "flag " << int{c.flag} << " at " << c.x << ", " << c.y;
    }
}

TEST_F(FieldBatchKernelTest, ClosingLinesSeedAndResultsAreTheSameForAnyWorkerCount)
{
    const auto once = [&](std::size_t workers) {
        TarvoCore::Foundation::GPU::Software::setWorkerCount(workers);
        Batch batch;
        Batch::Job j = job(40, 30);
        j.sourceTexture = mask(40, 30, std::vector<float>(40 * 30, 0.0f));
        j.closingLines = {{{2.0f, 2.0f}, {38.0f, 27.0f}}};
        j.range = 32;
        batch.jobs.push_back(std::move(j));
        return run(batch);
    };
    const auto one = once(1);
    const auto sixteen = once(16);
    ASSERT_EQ(one.size(), sixteen.size());
    EXPECT_EQ(std::memcmp(one.data(), sixteen.data(), one.size() * sizeof(float)), 0);
    // A texel on the line is a seed.
    EXPECT_EQ(one[static_cast<std::size_t>(1 + 2) * 256 + 1 + 2], 0.0f);
}

TEST_F(FieldBatchKernelTest, EndAndCloseEndJobsMeasureToTheirLinesThemselves)
{
    // An end job (kind 2) holds an open end at the texel corner (6, 4) as a
    // degenerate line; a close-end job (kind 3) the line from (3, 9) to
    // (15, 9) along texel edges. Texel centres lie half a texel off both, yet
    // both seed, and the distances are to the points and lines themselves.
    struct Case {
        std::uint8_t flag;
        Shader::ClosingLine line;
        int x, y;
        float expected;
    };
    const Case cases[] = {
        {0x20, {{6.0f, 4.0f}, {6.0f, 4.0f}}, 6, 4, std::hypot(0.5f, 0.5f)},
        {0x20, {{6.0f, 4.0f}, {6.0f, 4.0f}}, 0, 4, std::hypot(5.5f, 0.5f)},
        {0x20, {{6.0f, 4.0f}, {6.0f, 4.0f}}, 6, 12, std::hypot(0.5f, 8.5f)},
        {0x32, {{3.0f, 9.0f}, {15.0f, 9.0f}}, 8, 9, 0.5f},
        {0x32, {{3.0f, 9.0f}, {15.0f, 9.0f}}, 8, 2, 6.5f},
        {0x32, {{3.0f, 9.0f}, {15.0f, 9.0f}}, 0, 9, std::hypot(2.5f, 0.5f)},
    };
    for (const Case& c : cases) {
        Batch batch;
        Batch::Job j = job(18, 14);
        j.sourceTexture = mask(18, 14, std::vector<float>(18 * 14, 1.0f)); // never read
        j.kind = c.flag >> 4;
        j.kernelFlag = c.flag;
        j.closingLines = {c.line};
        j.range = 32;
        batch.jobs.push_back(std::move(j));
        const auto fields = run(batch);
        EXPECT_NEAR(fieldAt(fields, batch, 0, c.x, c.y), c.expected, 1e-5f)
            << "flag " << int{c.flag} << " at " << c.x << ", " << c.y;
    }
}

TEST_F(FieldBatchKernelTest, ACachedJobWithoutSeedDrawerIsFilledAndCopied)
{
    // The cache holds seeds of a 20 x 20 rectangle at (-5, -5) of the job's
    // space; the job covers (0, 0) to (10, 10) and copies the overlap.
    Batch batch;
    Batch::Job j = job(10, 10);
    std::vector<float> values(20 * 20, 0.0f);
    values[9 * 20 + 9] = 1.0f; // cache point (9, 9): job point (4, 4)
    j.sourceTexture = mask(20, 20, values);
    std::int32_t shift[2] = {0, 0};
    std::memcpy(j.kernelValues.data(), shift, sizeof shift);
    j.cached = true;
    j.cacheTexture = Testing::floatTexture(context->device, 32, 32, true);
    j.cacheOrigin = {-5, -5};
    j.cacheSize = {20, 20};
    j.cachePosition = {0, 0};
    j.range = 16;
    // kernelValues of the cache fill become 0 - (0 - (-5)) = -5: cache point
    // (9, 9) reads source texel (4, 4): put the seed there too.
    values[4 * 20 + 4] = 1.0f;
    j.sourceTexture = mask(20, 20, values);
    batch.jobs.push_back(std::move(j));
    const auto fields = run(batch);
    const auto at = [&](int x, int y) { return fields[static_cast<std::size_t>(y + 1) * 256 + x + 1]; };
    EXPECT_EQ(at(4, 4), 0.0f);
    EXPECT_EQ(at(0, 4), 4.0f);
    const auto cache = Testing::sliceFloats(batch.jobs[0].cacheTexture, 0, 4);
    EXPECT_EQ(cache[(9 * 32 + 9) * 4 + 3], 1.0f); // a seed in the cache at (9, 9)
    EXPECT_EQ(cache[(9 * 32 + 9) * 4 + 0], 9.5f);
}

TEST_F(FieldBatchKernelTest, CompactSeedPagesGiveTheFieldsOfFourFloatPages)
{
    // Pages without seed drawers hold two-float seeds, or packed ones when
    // every job seeds on texel centres and edges (kinds 0 and 1, none
    // cached); the same jobs with drawers that draw nothing keep four-float
    // pages, the reference. Jobs of every kind, inside and boundary seeds,
    // windows, closing lines, a seed-cache copy, short ranges and ranges
    // whose steps pass a tile.
    using Software = TarvoCore::Foundation::GPU::Software::FormatCode;
    std::mt19937 random(4405);
    for (int round = 0; round < 6; ++round) {
        const bool packed = round >= 3;
        const auto once = [&](bool drawers, std::uint32_t seed) {
            std::mt19937 jobsRandom(seed);
            Batch batch;
            for (std::uint64_t s = 0; s < 5; ++s) {
                const std::int32_t w = 8 + static_cast<std::int32_t>(jobsRandom() % 40);
                const std::int32_t h = 8 + static_cast<std::int32_t>(jobsRandom() % 40);
                std::vector<float> values(static_cast<std::size_t>(w) * h, 0.0f);
                for (float& v : values)
                    v = jobsRandom() % 7 == 0 ? 1.0f : 0.0f;
                Batch::Job j = job(w, h, s);
                j.sourceTexture = mask(w, h, values);
                const std::uint8_t flags[] = {0x00, 0x40, 0x41, 0x10, 0x20, 0x32};
                j.kernelFlag = flags[jobsRandom() % (packed ? 4 : std::size(flags))];
                j.kind = (j.kernelFlag >> 4) & 3;
                const std::int32_t window[6] = {1, 0, 0, 0, w - 3, jobsRandom() % 2 == 0 ? h : 0};
                std::memcpy(j.kernelValues.data(), window, sizeof window);
                for (std::uint32_t l = jobsRandom() % 3; l > 0; --l)
                    j.closingLines.push_back({{static_cast<float>(jobsRandom() % 40), static_cast<float>(jobsRandom() % 40) * 0.5f},
                                              {static_cast<float>(jobsRandom() % 40) * 0.25f, static_cast<float>(jobsRandom() % 40)}});
                j.range = std::int32_t{1} << (jobsRandom() % 7);
                if (s == 4 && !packed) {
                    j.cached = true;
                    j.cacheTexture = Testing::floatTexture(context->device, 64, 64, true);
                    j.cacheOrigin = {-3, -2};
                    j.cacheSize = {w, h};
                    j.cachePosition = {1, 1};
                }
                if (drawers)
                    j.seedDrawer = [](const auto&, int2, int2, const auto&) {};
                batch.jobs.push_back(std::move(j));
            }
            auto fields = run(batch);
            EXPECT_EQ(batch.pages.at(0).seedsATexture.pixelFormat(),
                      drawers ? Software::RGBA32Float : packed ? Software::RG16Uint : Software::RG32Float);
            return fields;
        };
        const std::uint32_t seed = random();
        const auto two = once(false, seed);
        const auto four = once(true, seed);
        ASSERT_EQ(two.size(), four.size());
        EXPECT_EQ(std::memcmp(two.data(), four.data(), two.size() * sizeof(float)), 0) << "round " << round;
    }
}

TEST_F(FieldBatchKernelTest, PackedPagesFarFromTheirSeedsGiveTheFieldsOfFourFloatPages)
{
    // Long jobs with a few inside and boundary seeds at one end and a range
    // past the job: most texels lie further from their seed than 64 texels
    // on an axis, where the packed resolve computes what it otherwise looks up.
    const auto once = [&](bool drawers) {
        Batch batch;
        for (const std::uint8_t flag : {std::uint8_t{0x00}, std::uint8_t{0x40}}) {
            const std::int32_t w = 200, h = 90;
            std::vector<float> values(static_cast<std::size_t>(w) * h, 0.0f);
            for (int y = 3; y < 6; ++y)
                for (int x = 2; x < 4; ++x)
                    values[static_cast<std::size_t>(y) * w + x] = 1.0f;
            Batch::Job j = job(w, h, flag);
            j.sourceTexture = mask(w, h, values);
            j.kernelFlag = flag;
            j.range = 300;
            if (drawers)
                j.seedDrawer = [](const auto&, int2, int2, const auto&) {};
            batch.jobs.push_back(std::move(j));
        }
        auto fields = run(batch);
        EXPECT_EQ(batch.pages.at(0).seedsATexture.pixelFormat(),
                  drawers ? TarvoCore::Foundation::GPU::Software::FormatCode::RGBA32Float
                          : TarvoCore::Foundation::GPU::Software::FormatCode::RG16Uint);
        // The far corner of the first job, from the seeds at job points (2..3, 3..5).
        EXPECT_NEAR(fieldAt(fields, batch, 0, 199, 89), std::hypot(196.0f, 84.0f), 1.0f);
        return fields;
    };
    const auto packed = once(false);
    const auto four = once(true);
    ASSERT_EQ(packed.size(), four.size());
    EXPECT_EQ(std::memcmp(packed.data(), four.data(), packed.size() * sizeof(float)), 0);
}

TEST_F(FieldBatchKernelTest, PackedPagesSeededFromTheirSourceAloneGiveTheFieldsOfFourFloatPages)
{
    // Jobs without closing lines seed a packed page from their source's
    // inside grid alone, inside or boundary seeds: random masks of several
    // densities, jobs of one tile and of many (widths off the vector and
    // tile sizes), sources moved against the job and read through a
    // window, all beside the four-float pages of the same jobs.
    struct Case {
        std::uint8_t flag;
        std::int32_t w, h;
        std::uint32_t density; ///< one source texel in `density` is inside
        std::int32_t shiftX, shiftY, windowW, windowH;
        std::int32_t range;
    };
    const Case cases[] = {
        {0x00, 37, 23, 3, 0, 0, 0, 0, 8},   {0x40, 37, 23, 3, 0, 0, 0, 0, 8},
        {0x40, 64, 50, 2, 2, 1, 0, 0, 32},  {0x40, 5, 70, 5, -3, 2, 0, 0, 4},
        {0x00, 100, 9, 9, 1, -1, 90, 7, 64}, {0x40, 130, 40, 40, 0, 3, 120, 30, 128},
    };
    std::mt19937 random(9120);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << int{c.flag} << ", " << c.w << " x " << c.h);
        const std::int32_t sw = c.w + 6, sh = c.h + 6;
        std::vector<float> values(static_cast<std::size_t>(sw) * sh, 0.0f);
        for (float& v : values)
            v = random() % c.density == 0 ? 1.0f : 0.0f;
        const auto once = [&](bool drawers) {
            Batch batch;
            Batch::Job j = job(c.w, c.h);
            j.sourceTexture = mask(sw, sh, values);
            j.kernelFlag = c.flag;
            const std::int32_t window[6] = {c.shiftX, c.shiftY, 1, 0, c.windowW, c.windowH};
            std::memcpy(j.kernelValues.data(), window, sizeof window);
            j.range = c.range;
            if (drawers)
                j.seedDrawer = [](const auto&, int2, int2, const auto&) {};
            batch.jobs.push_back(std::move(j));
            auto fields = run(batch);
            EXPECT_EQ(batch.pages.at(0).seedsATexture.pixelFormat(),
                      drawers ? TarvoCore::Foundation::GPU::Software::FormatCode::RGBA32Float
                              : TarvoCore::Foundation::GPU::Software::FormatCode::RG16Uint);
            return fields;
        };
        const auto packed = once(false);
        const auto four = once(true);
        ASSERT_EQ(packed.size(), four.size());
        EXPECT_EQ(std::memcmp(packed.data(), four.data(), packed.size() * sizeof(float)), 0);
    }
}

} // namespace

namespace {

TEST_F(FieldBatchKernelTest, FloodStatesSkipOnlyTilesWhoseTexelsWouldNotChange)
{
    // Three jobs on a 150 x 120 page: sparse seeds in two corners of the
    // first, none in the second, many in the third. The flood passes of a
    // range of 64 (steps 1, 32, 16, 8, 4, 2, 2), given a state buffer and
    // their numbers, skip tiles that read and hold no seed: both seed
    // textures end with the bytes of the passes run without states, in
    // every seed form, on one and on several workers, from a second texture
    // holding stray bytes and a first where some texels read as no seed in
    // other bits than those the flood writes.
    namespace Common = TarvoCore::Foundation::GPU::Common;
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    namespace Software = TarvoCore::Foundation::GPU::Software;
    const std::int32_t width = 150, height = 120;
    std::vector<Shader::FieldBatchJob> records(3);
    records[0].position = {1, 1};
    records[0].size = {90, 70};
    records[1].position = {93, 1};
    records[1].size = {50, 110};
    records[2].position = {1, 73};
    records[2].size = {88, 40};
    std::vector<Shader::FieldBatchTile> tiles;
    for (std::uint32_t k = 0; k < records.size(); ++k) {
        const auto own = Renderer::Detail::jobTiles(k, {records[k].size.x, records[k].size.y});
        tiles.insert(tiles.end(), own.begin(), own.end());
    }
    const auto tileCount = static_cast<std::uint32_t>(tiles.size());
    const auto& device = context->device;
    const auto jobs = device.makeBuffer(std::as_bytes(std::span(records)), {"Jobs", {}});
    const auto tileBuffer = device.makeBuffer(std::as_bytes(std::span(tiles)), {"Tiles", {}});
    // Seeds at job pixels (page texel less the job's position), on texel
    // centres, edges and corners.
    std::mt19937 random(4406);
    std::vector<Software::Float4> seeds(static_cast<std::size_t>(width) * height);
    const auto seedAt = [&](int x, int y, const Shader::FieldBatchJob& r) {
        seeds[static_cast<std::size_t>(y) * width + x] = {static_cast<float>(x - r.position.x) + 0.5f * static_cast<float>(random() % 3),
                                                          static_cast<float>(y - r.position.y) + 0.5f * static_cast<float>(random() % 3),
                                                          0.0f, 1.0f};
    };
    for (const auto& [x, y] : {std::pair{5, 6}, std::pair{8, 5}, std::pair{85, 66}})
        seedAt(x, y, records[0]);
    for (int y = 73; y < 113; ++y)
        for (int x = 1; x < 89; ++x)
            if (random() % 30 == 0)
                seedAt(x, y, records[2]);
    const auto steps = Renderer::Detail::floodSteps(64);
    struct Form {
        Common::PixelFormat format;
        Software::FormatCode code;
    };
    const Form forms[] = {
        {{Channel::Type::Float, Channel::Format::RGBA, Channel::Encoding::Normalised}, Software::FormatCode::RGBA32Float},
        {{Channel::Type::Float, Channel::Format::RG, Channel::Encoding::Normalised}, Software::FormatCode::RG32Float},
        {{Channel::Type::UInt16, Channel::Format::RG, Channel::Encoding::Literal}, Software::FormatCode::RG16Uint},
    };
    for (const Form& form : forms) {
        const std::size_t texelBytes = Software::bytesPerTexel(form.code);
        const std::size_t bytes = texelBytes * static_cast<std::size_t>(width) * height;
        std::vector<std::byte> initial(bytes);
        Software::TextureView view;
        view.data = initial.data();
        view.format = Software::formatRow(form.code);
        view.width = width;
        view.height = height;
        view.depth = 1;
        view.rowPitch = texelBytes * static_cast<std::size_t>(width);
        view.planePitch = bytes;
        for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(height); ++y)
            for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(width); ++x)
                Shader::Detail::writeSeed(view, x, y, seeds[static_cast<std::size_t>(y) * width + x]);
        // The second job's cell also holds texels that read as no seed in
        // other bits than the flood writes.
        for (const auto& [x, y] : {std::pair{100, 10}, std::pair{120, 60}, std::pair{140, 100}}) {
            std::byte* const at = view.texel(x, y);
            if (form.code == Software::FormatCode::RGBA32Float) {
                const float v[4] = {5.0f, 6.0f, 0.0f, 0.0f};
                std::memcpy(at, v, sizeof v);
            } else if (form.code == Software::FormatCode::RG32Float) {
                const float v[2] = {std::numeric_limits<float>::infinity(), 3.0f};
                std::memcpy(at, v, sizeof v);
            } else {
                const std::uint16_t v[2] = {0xffff, 0x1234};
                std::memcpy(at, v, sizeof v);
            }
        }
        std::vector<std::byte> stray(bytes);
        for (std::byte& b : stray)
            b = static_cast<std::byte>(random());
        const Software::TextureRegion region{{0, 0, 0}, {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1}};
        // The bytes of both textures after the passes, and the states left.
        const auto run = [&](bool states, std::size_t workers) {
            TarvoCore::Foundation::GPU::Software::setWorkerCount(workers);
            auto d = TarvoCore::Tests::GPU::describeTexture(Common::TextureType::TwoDimensional, {width, height, 1},
                                                            form.format, 1, 1, "Seeds");
            d.usage = {Common::TextureUsage::ShaderRead, Common::TextureUsage::ShaderWrite};
            const auto a = device.makeTexture(d);
            const auto b = device.makeTexture(d);
            EXPECT_TRUE(a.replaceRegion(region, 0, 0, initial.data(), 0, 0));
            EXPECT_TRUE(b.replaceRegion(region, 0, 0, stray.data(), 0, 0));
            const auto stateBuffer = device.makeBuffer(std::vector<std::byte>(2 * tiles.size()), {"States", {}});
            Testing::runFrame(device, [&](Renderer::Dispatcher<Backend>& dispatcher) {
                for (std::size_t p = 0; p < steps.size(); ++p) {
                    const Shader::FieldBatchArguments arguments{steps[p], static_cast<std::int32_t>(tileCount),
                                                                states ? static_cast<std::int32_t>(p) : 0, {}};
                    const bool even = p % 2 == 0;
                    Renderer::Detail::addComputeJob<Backend>(
                        dispatcher.leafNodes, "Flood", context->pipelines.fieldBatchFlood, [&, arguments, even](const auto& e, const auto&) {
                            e.setBytes(&arguments, sizeof arguments, 0);
                            e.setBuffer(jobs, 0, 1);
                            e.setBuffer(tileBuffer, 0, 2);
                            if (states)
                                e.setBuffer(stateBuffer, 0, 4);
                            e.setTexture(even ? a : b, 0);
                            e.setTexture(even ? b : a, 1);
                            e.dispatchThreadgroups({tileCount, 1, 1}, {16, 16, 1});
                        });
                }
            });
            std::vector<std::byte> out(2 * bytes);
            EXPECT_TRUE(a.getBytes(out.data(), 0, 0, region, 0, 0));
            EXPECT_TRUE(b.getBytes(out.data() + bytes, 0, 0, region, 0, 0));
            const auto content = stateBuffer.content();
            return std::pair{out, std::vector<std::byte>(content.begin(), content.end())};
        };
        const auto [reference, unused] = run(false, 0);
        for (const std::size_t workers : {std::size_t{1}, std::size_t{6}}) {
            const auto [got, states] = run(true, workers);
            ASSERT_EQ(got.size(), reference.size());
            EXPECT_EQ(std::memcmp(got.data(), reference.data(), got.size()), 0)
                << "format " << static_cast<int>(form.code) << ", " << workers << " workers";
            // The tiles of the second job hold no seed in either texture.
            for (std::size_t i = 0; i < tiles.size(); ++i)
                if (tiles[i].job == 1) {
                    EXPECT_EQ(states[2 * i], std::byte{1}) << "tile " << i;
                    EXPECT_EQ(states[2 * i + 1], std::byte{1}) << "tile " << i;
                }
        }
    }
}

TEST_F(FieldBatchKernelTest, TheClosingSeedKernelSeedsFromTheLinesAlone)
{
    // One 8 x 8 job at (1, 1) of a 10 x 10 page whose source is all seeds,
    // and one closing line along job row 3.
    Shader::FieldBatchJob record;
    record.position = {1, 1};
    record.size = {8, 8};
    record.lineCount = 1;
    const std::vector<Shader::FieldBatchTile> tiles = Renderer::Detail::jobTiles(0, {8, 8});
    const Shader::ClosingLine line{{0.0f, 3.5f}, {8.0f, 3.5f}};
    const Shader::FieldBatchArguments arguments{0, static_cast<std::int32_t>(tiles.size()), {}};
    const auto& device = context->device;
    const auto jobs = device.makeBuffer(std::as_bytes(std::span(&record, 1)), {"Job", {}});
    const auto tileBuffer = device.makeBuffer(std::as_bytes(std::span(tiles)), {"Tiles", {}});
    const auto lines = device.makeBuffer(std::as_bytes(std::span(&line, 1)), {"Lines", {}});
    const auto source = mask(8, 8, std::vector<float>(64, 1.0f));
    const auto run = [&](const Backend::ComputePipeline& pipeline) {
        const auto seeds = Testing::floatTexture(device, 10, 10, true);
        Testing::runFrame(device, [&](Renderer::Dispatcher<Backend>& d) {
            Renderer::Detail::addComputeJob<Backend>(d.leafNodes, "Seeds", pipeline, [&](const auto& e, const auto&) {
                e.setBytes(&arguments, sizeof arguments, 0);
                e.setBuffer(jobs, 0, 1);
                e.setBuffer(tileBuffer, 0, 2);
                e.setBuffer(lines, 0, 3);
                e.setTexture(source, 3);
                e.setTexture(seeds, 1);
                e.dispatchThreadgroups({static_cast<std::uint32_t>(tiles.size()), 1, 1}, {16, 16, 1});
            });
        });
        std::vector<int> marked;
        const auto v = Testing::sliceFloats(seeds, 0, 4);
        for (int y = 1; y < 9; ++y)
            marked.push_back(v[(static_cast<std::size_t>(y) * 10 + 4) * 4 + 3] > 0.0f ? 1 : 0);
        return marked;
    };
    EXPECT_EQ(run(context->pipelines.distanceClosingSeed), (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(run(context->pipelines.distanceSeed), (std::vector<int>(8, 1)));
}

} // namespace
