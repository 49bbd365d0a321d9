// The transient allocator: placement, heap growth and release, texture
// reuse across frames, failures, and batches of one frame never aliasing.

#include "TarvoCore/graphics/renderer/TransientAllocator.hpp"

#include "gpu/ErrorLogCapture.hpp"
#include "gpu/TextureDescriptors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Common = TarvoCore::Foundation::GPU::Common;
namespace Channel = TarvoCore::Foundation::Image::Channel;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Allocator = Renderer::TransientAllocator<Backend>;

constexpr std::uint64_t MiB = 1048576;

/// A one-channel float texture: width x height x 4 bytes (a multiple of 256 here).
[[nodiscard]] Common::TextureDescriptor floats(std::int32_t width, std::int32_t height, std::string label = "T")
{
    return TarvoCore::Tests::GPU::describeTexture(Common::TextureType::TwoDimensional, {width, height, 1},
                                                  {Channel::Type::Float, Channel::Format::R, Channel::Encoding::Normalised},
                                                  1, 1, std::move(label));
}

struct Item {
    std::int32_t width;
    std::uint64_t first;
    std::uint64_t last;
};

/// Declares the items (width x 64 floats) at their steps, uses them up to
/// their last steps, and compiles.
std::vector<std::uint64_t> placed(Allocator& allocator, const Backend::Device& device, const std::vector<Item>& items)
{
    std::vector<std::uint64_t> handles(items.size(), Renderer::noTransientTexture);
    std::uint64_t lastStep = 0;
    for (const Item& i : items)
        lastStep = std::max({lastStep, i.first, i.last});
    for (std::uint64_t step = 0; step <= lastStep; ++step) {
        for (std::size_t k = 0; k < items.size(); ++k)
            if (items[k].first == step)
                handles[k] = allocator.declare(floats(items[k].width, 64));
        for (std::size_t k = 0; k < items.size(); ++k)
            if (items[k].last == step)
                allocator.use(handles[k]);
        allocator.advance();
    }
    allocator.compile(device);
    std::vector<std::uint64_t> offsets;
    for (const std::uint64_t h : handles)
        offsets.push_back(allocator.resources()[h].offset);
    return offsets;
}

TEST(TransientAllocatorTest, PlacesByLifetime)
{
    struct Case {
        const char* name;
        std::vector<Item> items;
        std::vector<std::uint64_t> offsets; // 64 floats a column: width w is w x 256 bytes
        std::uint64_t peak;                 // the end of the highest texture
    };
    const Case cases[] = {
        {"disjoint lifetimes share an offset", {{64, 0, 0}, {64, 1, 1}}, {0, 0}, 16384},
        {"lifetimes touching at one step overlap", {{64, 0, 1}, {64, 1, 1}}, {0, 16384}, 32768},
        {"the larger goes first on equal first use", {{32, 0, 0}, {64, 0, 0}}, {16384, 0}, 24576},
        {"a gap below a neighbour is taken", {{64, 0, 0}, {32, 0, 2}, {32, 1, 1}, {16, 2, 2}}, {0, 16384, 0, 0}, 24576},
        {"no gap fits: above the highest end", {{64, 0, 1}, {32, 0, 1}, {128, 1, 1}}, {0, 16384, 24576}, 57344},
        // By first use the small one would stay at 16384 and push the large
        // one above it (peak 57344); placed by size first, 40960.
        {"the order by size when it packs tighter", {{64, 0, 0}, {32, 0, 1}, {128, 1, 1}}, {0, 32768, 0}, 40960},
        // A page's pattern: rasters end before three field pages start, while
        // two masks live across both; by first use the peak is 364 columns,
        // by size 292.
        {"late large textures under one that ended before them",
         {{72, 0, 2}, {32, 1, 5}, {32, 2, 5}, {76, 3, 3}, {76, 3, 3}, {76, 3, 5}},
         {0, 58368, 66560, 0, 19456, 38912}, 74752},
    };
    const Backend::Device device = Backend::makeDevice();
    for (const Case& c : cases) {
        Allocator allocator;
        EXPECT_EQ(placed(allocator, device, c.items), c.offsets) << c.name;
        EXPECT_EQ(allocator.statistics().peakBytes, c.peak) << c.name;
        const auto& r = allocator.resources();
        for (std::size_t a = 0; a < r.size(); ++a) {
            EXPECT_TRUE(r[a].texture) << c.name;
            for (std::size_t b = a + 1; b < r.size(); ++b) {
                const bool alive = r[a].firstUse <= r[b].lastUse && r[b].firstUse <= r[a].lastUse;
                const bool bytes = r[a].offset < r[b].offset + r[b].size && r[b].offset < r[a].offset + r[a].size;
                EXPECT_FALSE(alive && bytes) << c.name << ": " << a << " and " << b;
            }
        }
    }
}

TEST(TransientAllocatorTest, TheHeapGrowsByAQuarterInFourMebibyteSteps)
{
    EXPECT_EQ(Renderer::Detail::transientHeapSize(0, 5 * MiB), 8 * MiB);
    EXPECT_EQ(Renderer::Detail::transientHeapSize(8 * MiB, 9 * MiB), 12 * MiB);
    EXPECT_EQ(Renderer::Detail::transientHeapSize(8 * MiB, 13 * MiB), 16 * MiB);

    const Backend::Device device = Backend::makeDevice();
    Allocator allocator;
    (void)allocator.declare(floats(1280, 1024)); // 5 MiB
    allocator.compile(device);
    EXPECT_EQ(allocator.heapSize(), 8 * MiB);
    EXPECT_EQ(allocator.heap().label(), "Transient Heap");
    allocator.endFrame();
    (void)allocator.declare(floats(2048, 1152)); // 9 MiB
    allocator.compile(device);
    EXPECT_EQ(allocator.heapSize(), 12 * MiB);
    allocator.endFrame();
    EXPECT_EQ(allocator.lastStatistics(), (Renderer::TransientStatistics{12 * MiB, 9 * MiB, 9 * MiB, 1}));
}

TEST(TransientAllocatorTest, AHeapIdleFor120FramesIsReleased)
{
    const Backend::Device device = Backend::makeDevice();
    Allocator allocator;
    (void)allocator.declare(floats(1280, 1024)); // 5 MiB in an 8 MiB heap: not idle
    allocator.compile(device);
    allocator.endFrame();
    ASSERT_EQ(allocator.heapSize(), 8 * MiB);
    for (int frame = 0; frame < 100; ++frame)
        allocator.endFrame();
    EXPECT_EQ(allocator.idleFrames(), 100u);
    (void)allocator.declare(floats(1280, 1024)); // needs more than half: the count restarts
    allocator.compile(device);
    allocator.endFrame();
    EXPECT_EQ(allocator.idleFrames(), 0u);
    for (int frame = 0; frame < 119; ++frame)
        allocator.endFrame();
    EXPECT_EQ(allocator.heapSize(), 8 * MiB);
    allocator.endFrame();
    EXPECT_EQ(allocator.heapSize(), 0u);
    EXPECT_FALSE(allocator.heap());
}

TEST(TransientAllocatorTest, ReusesTexturesAcrossFramesAndRenamesThem)
{
    const Backend::Device device = Backend::makeDevice();
    Allocator allocator;
    const auto a = allocator.declare(floats(64, 64, "First"));
    allocator.compile(device);
    const Backend::Texture first = allocator.texture(a);
    allocator.endFrame();
    allocator.endFrame(); // a frame without declarations keeps both caches
    const auto b = allocator.declare(floats(64, 64, "Second"));
    allocator.compile(device);
    EXPECT_EQ(allocator.texture(b), first);
    EXPECT_EQ(first.label(), "Second");
    allocator.endFrame();
    // Another descriptor at the same offset is a new texture.
    const auto c = allocator.declare(floats(32, 64, "Third"));
    allocator.compile(device);
    EXPECT_FALSE(allocator.texture(c) == first);
    EXPECT_FALSE(allocator.texture(Renderer::noTransientTexture));
}

TEST(TransientAllocatorTest, TexturesThatCannotBeMadeAreLoggedAndAbsent)
{
    TarvoCore::Tests::GPU::ErrorLogCapture log;
    const Backend::Device device = Backend::makeDevice();
    Allocator separate(false);
    const auto zero = separate.declare(floats(0, 64, "Zero"));
    const auto huge = separate.declare(floats(20000, 1, "Huge"));
    const auto fine = separate.declare(floats(8, 8, "Fine"));
    separate.use(12345); // ignored
    separate.compile(device);
    EXPECT_FALSE(separate.texture(zero));
    EXPECT_FALSE(separate.texture(huge));
    EXPECT_TRUE(separate.texture(fine));
    const std::string text = log.text();
    EXPECT_NE(text.find("Could not allocate a transient texture \"Zero\".\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Could not allocate a transient texture \"Huge\".\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"Fine\""), std::string::npos) << text;
    EXPECT_EQ(separate.heapSize(), 0u);

    // In a heap the device's limits hold as well: the oversized texture takes
    // no bytes and gets no texture.
    Allocator heap;
    const auto wide = heap.declare(floats(20000, 64, "Wide"));
    const auto small = heap.declare(floats(64, 64, "Small"));
    heap.compile(device);
    EXPECT_FALSE(heap.texture(wide));
    EXPECT_TRUE(heap.texture(small));
    EXPECT_EQ(heap.heapSize(), 4 * MiB);
    EXPECT_NE(log.text().find("Could not allocate a transient texture \"Wide\".\n"), std::string::npos);
}

TEST(TransientAllocatorTest, BatchesOfOneFrameNeverShareBytes)
{
    const Backend::Device device = Backend::makeDevice();
    Allocator allocator;
    std::vector<Backend::Texture> textures;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    for (int batch = 0; batch < 3; ++batch) {
        const auto h = allocator.declare(floats(64, 64));
        allocator.compile(device);
        const auto& r = allocator.resources()[h];
        ranges.emplace_back(r.offset, r.offset + r.size);
        textures.push_back(allocator.texture(h));
    }
    for (std::size_t a = 0; a < ranges.size(); ++a)
        for (std::size_t b = a + 1; b < ranges.size(); ++b) {
            EXPECT_TRUE(ranges[a].second <= ranges[b].first || ranges[b].second <= ranges[a].first) << a << ", " << b;
            EXPECT_FALSE(textures[a] == textures[b]);
        }
    allocator.endFrame();
    // The next frame starts from offset 0 again and reuses the first texture.
    const auto h = allocator.declare(floats(64, 64));
    allocator.compile(device);
    EXPECT_EQ(allocator.resources()[h].offset, 0u);
    EXPECT_EQ(allocator.texture(h), textures[0]);
}

TEST(TransientAllocatorTest, AHeapReplacedMidFrameStaysAliveThroughItsTextures)
{
    const Backend::Device device = Backend::makeDevice();
    Allocator allocator;
    const auto small = allocator.declare(floats(64, 64));
    allocator.compile(device);
    const Backend::Texture early = allocator.texture(small);
    std::vector<float> ones(64 * 64, 1.0f);
    ASSERT_TRUE(early.replaceRegion({{0, 0, 0}, {64, 64, 1}}, 0, 0, ones.data(), 0, 0));
    (void)allocator.declare(floats(2048, 1152)); // 9 MiB: a new heap
    allocator.compile(device);
    EXPECT_EQ(allocator.heapSize(), 12 * MiB);
    std::vector<float> back(64 * 64);
    ASSERT_TRUE(early.getBytes(back.data(), 0, 0, {{0, 0, 0}, {64, 64, 1}}, 0, 0));
    EXPECT_EQ(back, ones);
}

TEST(TransientAllocatorTest, AHeapGrownMidFrameKeepsItsBytesItsTexturesAndTheFramesEarlierBytes)
{
    const Backend::Device device = Backend::makeDevice();
    Allocator allocator;
    const auto small = allocator.declare(floats(64, 64));
    allocator.compile(device);
    const Backend::Heap heap = allocator.heap();
    const Backend::Texture early = allocator.texture(small);
    std::vector<float> ones(64 * 64, 1.0f);
    ASSERT_TRUE(early.replaceRegion({{0, 0, 0}, {64, 64, 1}}, 0, 0, ones.data(), 0, 0));
    const auto large = allocator.declare(floats(2048, 1152)); // 9 MiB: the heap grows
    allocator.compile(device);
    EXPECT_EQ(allocator.heapSize(), 12 * MiB);
    EXPECT_TRUE(allocator.heap() == heap);
    // The earlier batch's bytes stay reserved in the grown heap.
    EXPECT_GE(allocator.resources()[large].offset, 64u * 64u * 4u);
    std::vector<float> back(64 * 64);
    ASSERT_TRUE(early.getBytes(back.data(), 0, 0, {{0, 0, 0}, {64, 64, 1}}, 0, 0));
    EXPECT_EQ(back, ones);
    allocator.endFrame();
    // The next frame finds the first texture where it was.
    const auto again = allocator.declare(floats(64, 64));
    allocator.compile(device);
    EXPECT_EQ(allocator.resources()[again].offset, 0u);
    EXPECT_EQ(allocator.texture(again), early);
}

} // namespace

namespace {

TEST(TransientAllocatorTest, AHeapThatCannotBeMadeIsLoggedAndNoTextureIsHandedOut)
{
    // A device that holds nothing makes no heap: the frame falls back to
    // separate textures, which this device cannot make either.
    TarvoCore::Tests::GPU::ErrorLogCapture log;
    const Backend::Device nothing{};
    Allocator allocator;
    const auto a = allocator.declare(floats(64, 64, "A"));
    allocator.compile(nothing);
    EXPECT_FALSE(allocator.texture(a));
    EXPECT_EQ(allocator.heapSize(), 0u);
    const std::string text = log.text();
    EXPECT_NE(text.find("Could not allocate a transient heap of "), std::string::npos) << text;
    EXPECT_NE(text.find(" bytes. The frame uses separate textures.\n"), std::string::npos) << text;
}

} // namespace
