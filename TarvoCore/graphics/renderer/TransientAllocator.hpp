#pragma once

// The short-lived textures of one frame, placed in one placement heap so
// that textures whose lifetimes do not overlap share memory.
//
//   TransientAllocator<Backend> allocator(true);
//   const auto a = allocator.declare(descriptorA);   // alive from step 0
//   allocator.advance();
//   const auto b = allocator.declare(descriptorB);   // step 1
//   allocator.use(a);                                // a lives up to step 1
//   allocator.compile(context);
//   encode(allocator.texture(a), allocator.texture(b));
//   allocator.endFrame();
//
// A frame holds any number of batches (declare ... compile); handles are
// indices valid from compile until the next batch opens. Within a batch,
// textures share bytes only when their step ranges are disjoint (ranges
// touching at one step overlap). Every batch's work is encoded later into
// the frame's one command buffer, so the bytes that earlier batches of the
// frame placed stay reserved until endFrame while the same heap is current.
// A heap too small grows in place where it can (its bytes, textures and
// reservations stay, and pages already touched serve again); a heap replaced
// instead stays alive through the textures made in it. A batch is placed
// greedily twice, by first use and by size, and keeps the lower peak.
//
// Failure contract: nothing throws except for exhausted memory. A heap that
// cannot be made is logged and the batch makes separate textures; a texture
// that cannot be made is logged with its label and its handle yields none;
// that includes, in a heap as separately, a texture with a dimension of 0 or
// beyond the device's limit for its kind, which takes no heap bytes.
// Used from the one thread that builds a frame; no locks.

#include "TarvoCore/graphics/renderer/Context.hpp"
#include "TarvoCore/gpu/common/TextureDescriptor.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace TarvoCore::Graphics::Renderer
{
    /// The handle of no texture.
    inline constexpr std::uint64_t noTransientTexture = std::numeric_limits<std::uint64_t>::max();

    struct TransientStatistics
    {
        std::uint64_t heapBytes = 0;
        std::uint64_t peakBytes = 0;
        std::uint64_t declaredBytes = 0;
        std::uint64_t textureCount = 0;

        [[nodiscard]] friend bool operator==(const TransientStatistics&, const TransientStatistics&) noexcept = default;
    };

    /// What identifies a cached texture: its descriptor without the label,
    /// and its heap offset (0 in the size cache).
    struct TextureKey
    {
        std::uint32_t textureType = 0;
        std::uint32_t channelType = 0;
        std::uint32_t channelFormat = 0;
        std::uint32_t encoding = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t depth = 0;
        std::uint32_t arrayLength = 0;
        std::uint32_t mipmapLevelCount = 0;
        std::uint32_t sampleCount = 0;
        std::uint32_t resourceOptions = 0;
        std::uint32_t usage = 0;
        std::uint32_t flags = 0;
        std::uint64_t offset = 0;

        [[nodiscard]] friend bool operator==(const TextureKey&, const TextureKey&) noexcept = default;

        /// The key of a descriptor at an offset. Never throws.
        [[nodiscard]] static TextureKey of(const Foundation::GPU::Common::TextureDescriptor& descriptor,
                                           std::uint64_t offset) noexcept;
    };

    struct TextureKeyHash
    {
        [[nodiscard]] std::size_t operator()(const TextureKey& key) const noexcept;
    };

    template <typename Backend>
    class TransientAllocator
    {
    public:
        using Texture = typename Backend::Texture;
        using TextureDescriptor = Foundation::GPU::Common::TextureDescriptor;

        struct Resource
        {
            TextureDescriptor descriptor;
            std::uint64_t firstUse = 0;
            std::uint64_t lastUse = 0;
            std::uint64_t size = 0;
            std::uint64_t alignment = 1;
            std::uint64_t offset = 0;
            Texture texture;
        };

        struct CachedTexture
        {
            Texture texture;
            std::string label;
        };

        /// With heap mode off every texture is made separately. No heap yet.
        explicit TransientAllocator(bool heapMode = true) noexcept : heapMode(heapMode) {}
        TransientAllocator(const TransientAllocator&) = delete;
        TransientAllocator& operator=(const TransientAllocator&) = delete;

        /// Declares a texture alive at the current step; opens a batch first
        /// when none is open (dropping the previous batch's resources).
        [[nodiscard]] std::uint64_t declare(const TextureDescriptor& descriptor);
        /// Moves to the next step of the batch.
        void advance() noexcept { ++step; }
        /// Extends a texture's life to the current step; invalid handles are ignored.
        void use(std::uint64_t handle) noexcept;
        /// Places and makes the batch's textures and closes the batch.
        void compile(const Context<Backend>& context);
        /// The same with the device alone.
        void compile(const typename Backend::Device& device);
        /// The texture of a handle after compile; none for failures and invalid handles.
        [[nodiscard]] Texture texture(std::uint64_t handle) const;
        /// Closes the frame: statistics, cache rotation, idle heap release.
        void endFrame();
        /// Empties both texture caches.
        void dropTextures() noexcept;

        [[nodiscard]] const std::vector<Resource>& resources() const noexcept { return declared; }
        [[nodiscard]] std::uint64_t heapSize() const noexcept { return heapBytes; }
        [[nodiscard]] const typename Backend::Heap& heap() const noexcept { return currentHeap; }
        [[nodiscard]] std::uint64_t idleFrames() const noexcept { return idle; }
        [[nodiscard]] const TransientStatistics& statistics() const noexcept { return running; }
        [[nodiscard]] const TransientStatistics& lastStatistics() const noexcept { return last; }

    private:
        struct Interval
        {
            std::uint64_t start = 0;
            std::uint64_t end = 0;
        };

        void place(std::uint64_t& peak, std::uint64_t& placedBytes);
        [[nodiscard]] Texture heapTexture(const Resource& resource);
        [[nodiscard]] static Texture separateTexture(const typename Backend::Device& device,
                                                     const TextureDescriptor& descriptor) noexcept;

        std::vector<Resource> declared;
        std::uint64_t step = 0;
        bool batchOpen = false;
        bool heapMode = true;
        typename Backend::Heap currentHeap;
        std::uint64_t heapBytes = 0;
        std::uint64_t idle = 0;
        /// Bytes that earlier batches of this frame placed in the current heap.
        std::vector<Interval> frameIntervals;
        std::unordered_map<TextureKey, std::pair<std::uint64_t, std::uint64_t>, TextureKeyHash> sizeCache;
        std::unordered_map<TextureKey, CachedTexture, TextureKeyHash> previousTextures;
        std::unordered_map<TextureKey, CachedTexture, TextureKeyHash> currentTextures;
        TransientStatistics running;
        TransientStatistics last;
    };

    namespace Detail
    {
        /// The heap size made for a batch peak: max(current + current / 4,
        /// peak) rounded up to 4 MiB. Never throws.
        [[nodiscard]] std::uint64_t transientHeapSize(std::uint64_t current, std::uint64_t peak) noexcept;

        /// The descriptor of a frame texture: private storage, GPU-optimised
        /// contents allowed, one level, one sample, depth 1, not shared.
        [[nodiscard]] Foundation::GPU::Common::TextureDescriptor
        transientTexture(std::string label, Foundation::GPU::Common::TextureType type,
                         Foundation::GPU::Common::PixelFormat format, std::array<std::int32_t, 2> size,
                         std::uint64_t arrayLength, std::vector<Foundation::GPU::Common::TextureUsage> usage);
    } // namespace Detail

    extern template class TransientAllocator<Foundation::GPU::DefaultBackend>;
} // namespace TarvoCore::Graphics::Renderer
