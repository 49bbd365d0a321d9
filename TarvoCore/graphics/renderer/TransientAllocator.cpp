/*
 * Decides where each short-lived texture of a frame sits in one shared heap, and makes or reuses
 * the texture objects there. Declaring, advancing and using record step ranges; compile then asks
 * the device for sizes, has place choose the offsets, grows or replaces the heap if the peak
 * exceeds it, and only after that fetches the textures. Reserved byte intervals link the batches
 * of one frame, and two texture caches link one frame to the next. endFrame has to close each
 * frame, since it releases the reservations, rotates the caches and counts idle frames.
 */
#include "TarvoCore/graphics/renderer/TransientAllocator.hpp"

#include "TarvoCore/foundation/HashMix.hpp"
#include "TarvoCore/foundation/Logging.hpp"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <string>

namespace TarvoCore::Graphics::Renderer
{
    namespace Common = Foundation::GPU::Common;
    namespace Debug = Foundation::Debug;

    namespace
    {
        constexpr std::uint64_t heapStep = 4194304;
        constexpr std::size_t sizeCacheLimit = 4095;
        constexpr std::uint64_t idleFrameLimit = 120;

        // Rounds up to a multiple of the alignment: 300 at 256 leaves a remainder of 44 and
        // becomes 300 + 212 = 512. An alignment of 0 or 1 returns the value as it is, which also
        // keeps the modulo from dividing by zero.
        [[nodiscard]] std::uint64_t roundUp(std::uint64_t value, std::uint64_t alignment) noexcept
        {
            if (alignment <= 1)
                return value;
            const std::uint64_t remainder = value % alignment;
            return remainder == 0 ? value : value + (alignment - remainder);
        }

        // Negative sizes become 0 instead of wrapping to huge unsigned values.
        [[nodiscard]] std::uint32_t extent(std::int32_t v) noexcept { return v > 0 ? static_cast<std::uint32_t>(v) : 0; }

        // Apart from cubes, the limit follows from the size and not from the declared type: depth
        // above 1 selects the 3D limit, then height above 1 the 2D limit, and a single row the 1D
        // width. The cube test comes first because a cube's size alone looks like that of a 2D
        // texture.
        [[nodiscard]] std::uint64_t heapLimit(const auto& limits,
                                              const Common::TextureDescriptor& d) noexcept
        {
            if (d.textureType == Common::TextureType::Cube || d.textureType == Common::TextureType::CubeArray)
                return limits.maximumTextureCubeSize;
            if (d.size[2] > 1)
                return limits.maximumTexture3DExtent;
            if (d.size[1] > 1)
                return limits.maximumTexture2DSize;
            return limits.maximumTexture1DWidth;
        }

        /// Whether every dimension lies between 1 and the device's limit for
        /// the texture's kind.
        [[nodiscard]] bool fitsDevice(const auto& limits, const Common::TextureDescriptor& d) noexcept
        {
            const std::uint64_t limit = heapLimit(limits, d);
            for (const std::int32_t v : d.size)
                if (v < 1 || extent(v) > limit)
                    return false;
            return true;
        }
    } // namespace

    // Both callers in this file build keys only for descriptors that passed fitsDevice, so the
    // sizes cast here are positive.
    TextureKey TextureKey::of(const Common::TextureDescriptor& d, std::uint64_t offset) noexcept
    {
        TextureKey key;
        key.textureType = static_cast<std::uint32_t>(d.textureType);
        key.channelType = static_cast<std::uint32_t>(d.pixelFormat.type);
        key.channelFormat = static_cast<std::uint32_t>(d.pixelFormat.format);
        key.encoding = static_cast<std::uint32_t>(d.pixelFormat.encoding);
        key.width = static_cast<std::uint32_t>(d.size[0]);
        key.height = static_cast<std::uint32_t>(d.size[1]);
        key.depth = static_cast<std::uint32_t>(d.size[2]);
        key.arrayLength = static_cast<std::uint32_t>(d.arrayLength);
        key.mipmapLevelCount = static_cast<std::uint32_t>(d.mipmapLevelCount);
        key.sampleCount = static_cast<std::uint32_t>(d.sampleCount);
        key.resourceOptions = static_cast<std::uint32_t>(d.resourceOptions);
        // A bit per usage makes the key independent of the order and repetition of the usage list.
        // The modulo keeps the shift within the 32 bits of the field.
        for (const Common::TextureUsage u : d.usage)
            key.usage |= 1u << (static_cast<std::uint32_t>(u) % 32u);
        // Two independent bits: 1 for shared, 2 for GPU-optimised contents, 3 for both.
        key.flags = (d.shared ? 1u : 0u) + (d.allowGPUOptimisedContents ? 2u : 0u);
        key.offset = offset;
        return key;
    }

    // Hashes the same fields that the defaulted equality compares. A field hashed but left out of
    // the comparison would let equal keys land in different buckets; one compared but not hashed
    // only costs collisions.
    std::size_t TextureKeyHash::operator()(const TextureKey& k) const noexcept
    {
        const std::uint32_t fields[] = {k.textureType, k.channelType, k.channelFormat, k.encoding, k.width,
                                        k.height, k.depth, k.arrayLength, k.mipmapLevelCount, k.sampleCount,
                                        k.resourceOptions, k.usage, k.flags};
        std::uint64_t seed = 0;
        const auto combine = [&seed](std::uint64_t v) {
            // The running seed enters each step, so position matters: swapping width and height
            // feeds the same values in but normally gives another hash.
            seed = Foundation::Hash::mix64(seed ^ (v + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2)));
        };
        for (const std::uint32_t v : fields)
            combine(v);
        combine(k.offset);
        return static_cast<std::size_t>(seed);
    }

    // Growing by at least a quarter keeps small rises in the peak from resizing the heap each
    // time. From 8388608 bytes with a peak of 9000000, the quarter gives 10485760, which rounds up
    // to 12582912. With no heap yet, a peak of 5000000 gives 8388608.
    std::uint64_t Detail::transientHeapSize(std::uint64_t current, std::uint64_t peak) noexcept
    {
        const std::uint64_t grown = current + current / 4;
        const std::uint64_t wanted = std::max(grown, peak);
        // Rounding could overflow this close to the top of the range, so the size is returned
        // unrounded.
        if (wanted > std::numeric_limits<std::uint64_t>::max() - heapStep)
            return wanted;
        return roundUp(wanted, heapStep);
    }

    Common::TextureDescriptor Detail::transientTexture(std::string label, Common::TextureType type,
                                                       Common::PixelFormat format, std::array<std::int32_t, 2> size,
                                                       std::uint64_t arrayLength,
                                                       std::vector<Common::TextureUsage> usage)
    {
        Common::TextureDescriptor d;
        d.label = std::move(label);
        d.textureType = type;
        d.pixelFormat = format;
        d.size = {size[0], size[1], 1};
        d.arrayLength = arrayLength;
        d.mipmapLevelCount = 1;
        d.sampleCount = 1;
        d.allowGPUOptimisedContents = true;
        d.resourceOptions = Common::ResourceOptions::PrivateStorage;
        d.usage = std::move(usage);
        return d;
    }

    // The returned handle is the index into the batch's list. A texture that is never used again
    // lives for its declaring step alone.
    template <typename Backend>
    std::uint64_t TransientAllocator<Backend>::declare(const TextureDescriptor& descriptor)
    {
        // The old batch is cleared here and not in compile, so its textures can still be read
        // until this point. The step restarts at 0 as well, so an advance made before the first
        // declare of a batch has no effect.
        if (!batchOpen)
        {
            declared.clear();
            step = 0;
            batchOpen = true;
        }
        Resource resource;
        resource.descriptor = descriptor;
        resource.firstUse = step;
        resource.lastUse = step;
        declared.push_back(std::move(resource));
        return declared.size() - 1;
    }

    // Has to run before compile, which places the textures by these ranges. The step only rises
    // within a batch, so repeated calls can lengthen a life but never shorten it.
    template <typename Backend>
    void TransientAllocator<Backend>::use(std::uint64_t handle) noexcept
    {
        if (handle == noTransientTexture || handle >= declared.size())
            return;
        Resource& r = declared[handle];
        r.lastUse = std::max(r.lastUse, step);
    }

    // Tries two placement orders over the same resources, stores the offsets of the better one,
    // and reports the highest end reached along with the plain sum of the sizes. Sizes and
    // alignments must already be filled in.
    template <typename Backend>
    void TransientAllocator<Backend>::place(std::uint64_t& peak, std::uint64_t& placedBytes)
    {
        // Places the resources one after another in the order given, each at
        // the lowest offset clear of the bytes of the resources already placed
        // whose lifetimes overlap its own and of the frame's earlier batches;
        // gives the offsets (by resource) and the end of the highest.
        const auto placeInOrder = [this](const std::vector<std::size_t>& order, std::uint64_t start,
                                         std::vector<std::uint64_t>& offsets) {
            offsets.assign(declared.size(), 0);
            std::uint64_t end = start;
            std::vector<std::size_t> placed;
            placed.reserve(order.size());
            std::vector<Interval> intervals;
            for (const std::size_t index : order)
            {
                const Resource& r = declared[index];
                // Earlier batches count as occupied whatever the step, because steps restart in
                // each batch and cannot be compared across them.
                intervals.assign(frameIntervals.begin(), frameIntervals.end());
                for (const std::size_t other : placed)
                {
                    const Resource& p = declared[other];
                    // Both ends are inclusive: lives 0 to 1 and 1 to 2 overlap and need separate
                    // bytes, while 0 to 1 and 2 to 3 may share.
                    if (r.firstUse <= p.lastUse && p.firstUse <= r.lastUse)
                        intervals.push_back({offsets[other], offsets[other] + p.size});
                }
                std::sort(intervals.begin(), intervals.end(), [](const Interval& a, const Interval& b) {
                    return a.start != b.start ? a.start < b.start : a.end < b.end;
                });
                // Walks the occupied intervals by rising start and takes the first gap that fits.
                // With 0 to 100 and 300 to 400 occupied and an alignment of 128, a texture of 150
                // bytes goes to 128, as 278 is below 300. One of 200 bytes would end at 328, so it
                // goes past the last interval, to 512. A texture of size 0 lands at offset 0.
                std::uint64_t cursor = 0;
                bool found = false;
                for (const Interval& i : intervals)
                {
                    const std::uint64_t candidate = roundUp(cursor, r.alignment);
                    if (candidate + r.size <= i.start)
                    {
                        offsets[index] = candidate;
                        found = true;
                        break;
                    }
                    // Intervals may overlap or nest, since textures with disjoint lives share
                    // bytes, so a later one can end earlier. Without the maximum the cursor could
                    // step back into occupied bytes.
                    cursor = std::max(cursor, i.end);
                }
                if (!found)
                    offsets[index] = roundUp(cursor, r.alignment);
                end = std::max(end, offsets[index] + r.size);
                placed.push_back(index);
            }
            return end;
        };

        // Counting from the end of the earlier batches makes the peak cover the whole frame so
        // far, even if this batch fits entirely into gaps below.
        std::uint64_t start = 0;
        for (const Interval& i : frameIntervals)
            start = std::max(start, i.end);
        // Two greedy orders: by first use (the larger first on a tie), and by
        // size (the earlier first on a tie). Neither always packs tighter: a
        // large texture that starts late fits under one that ended before it
        // only when it is placed first. The batch keeps the lower peak, the
        // first order on a tie; every page of the heap a batch leaves out is
        // one the system need not zero on first touch.
        std::vector<std::size_t> byStart(declared.size());
        // Starting from declaration order, the stable sorts leave full ties in that order. The
        // same declarations then get the same offsets in the next frame, which the texture cache
        // needs because the offset is part of its key.
        std::iota(byStart.begin(), byStart.end(), std::size_t{0});
        std::vector<std::size_t> bySize = byStart;
        std::stable_sort(byStart.begin(), byStart.end(), [this](std::size_t a, std::size_t b) {
            const Resource& ra = declared[a];
            const Resource& rb = declared[b];
            if (ra.firstUse != rb.firstUse)
                return ra.firstUse < rb.firstUse;
            return ra.size > rb.size;
        });
        std::stable_sort(bySize.begin(), bySize.end(), [this](std::size_t a, std::size_t b) {
            const Resource& ra = declared[a];
            const Resource& rb = declared[b];
            if (ra.size != rb.size)
                return ra.size > rb.size;
            return ra.firstUse < rb.firstUse;
        });
        std::vector<std::uint64_t> startOffsets;
        std::vector<std::uint64_t> sizeOffsets;
        const std::uint64_t startEnd = placeInOrder(byStart, start, startOffsets);
        const std::uint64_t sizeEnd = placeInOrder(bySize, start, sizeOffsets);
        const std::vector<std::uint64_t>& offsets = sizeEnd < startEnd ? sizeOffsets : startOffsets;
        for (std::size_t i = 0; i < declared.size(); ++i)
        {
            declared[i].offset = offsets[i];
            // Sums every size as if nothing were shared, so comparing it with the peak shows what
            // aliasing saves.
            placedBytes += declared[i].size;
        }
        peak = std::max(peak, std::min(startEnd, sizeEnd));
#ifndef NDEBUG
        // Aliasing check: bytes are shared only between disjoint lifetimes of
        // one batch, never with an earlier batch of the frame.
        for (std::size_t a = 0; a < declared.size(); ++a)
        {
            const Resource& ra = declared[a];
            for (const Interval& i : frameIntervals)
                assert(ra.size == 0 || ra.offset + ra.size <= i.start || i.end <= ra.offset);
            for (std::size_t b = a + 1; b < declared.size(); ++b)
            {
                const Resource& rb = declared[b];
                const bool alive = ra.firstUse <= rb.lastUse && rb.firstUse <= ra.lastUse;
                const bool bytes = ra.offset < rb.offset + rb.size && rb.offset < ra.offset + ra.size;
                assert(!(alive && bytes));
            }
        }
#endif
    }

    template <typename Backend>
    void TransientAllocator<Backend>::compile(const Context<Backend>& context)
    {
        compile(context.device);
    }

    // The order matters: sizes, then offsets, then the heap, then the textures, since each step
    // uses the result of the one before. Compiling with nothing declared changes no heap, cache or
    // statistic.
    template <typename Backend>
    void TransientAllocator<Backend>::compile(const typename Backend::Device& device)
    {
        batchOpen = false;
        if (declared.empty())
            return;
        for (Resource& r : declared)
            r.lastUse = std::max(r.firstUse, r.lastUse);

        // Both stay 0 with heap mode off, so such batches add only to the texture count.
        std::uint64_t peak = 0;
        std::uint64_t placedBytes = 0;
        if (heapMode)
        {
            for (Resource& r : declared)
            {
                // A texture the device cannot make takes no bytes and gets no
                // texture, in the heap as separately.
                if (!fitsDevice(device.limits(), r.descriptor))
                {
                    // Size 0 is the mark by which heapTexture later returns no texture and the
                    // reservation loop passes this resource over.
                    r.size = 0;
                    r.alignment = 1;
                    continue;
                }
                // The device is asked for size and alignment by descriptor alone, so the key uses
                // offset 0. These answers outlive frames and heaps.
                const TextureKey key = TextureKey::of(r.descriptor, 0);
                auto found = sizeCache.find(key);
                if (found == sizeCache.end())
                {
                    // Once 4096 entries are held, the next new descriptor empties the whole cache.
                    // That costs only repeated queries to the device.
                    if (sizeCache.size() > sizeCacheLimit)
                        sizeCache.clear();
                    const auto answer = device.heapTextureSizeAndAlign(r.descriptor);
                    found = sizeCache.emplace(key, std::pair{answer.size, answer.align}).first;
                }
                r.size = found->second.first;
                // An alignment of at least 1 is kept even if the device answers 0.
                r.alignment = std::max<std::uint64_t>(found->second.second, 1);
            }
            place(peak, placedBytes);
            // Used only if the heap must be made or enlarged. The peak includes the earlier
            // batches, so a heap of this size holds their bytes as well.
            const std::uint64_t requested = Detail::transientHeapSize(heapBytes, peak);
            // Grown in place, the heap keeps its bytes, so the frame's earlier
            // batches keep theirs and its cached textures stay valid; and the
            // pages already touched serve again instead of new ones the system
            // must zero.
            if (currentHeap && peak > heapBytes && currentHeap.grow(requested))
                heapBytes = currentHeap.size();
            else if (!currentHeap || peak > heapBytes)
            {
                Common::BufferDescriptor descriptor;
                descriptor.label = "Transient Heap";
                descriptor.resourceOptions = Common::ResourceOptions::PrivateStorage;
                // Address space for growth up to the working set the device
                // recommends; it costs no memory until used.
                currentHeap = device.makeGrowableHeap(
                    requested, std::max(requested, device.recommendedMaxWorkingSetSize()), descriptor);
                // A failed allocation leaves size 0 and no heap, so the next batch to compile
                // tries again.
                heapBytes = currentHeap ? currentHeap.size() : 0;
                // The old heap's bytes are no longer ours to reserve: the
                // textures made in it keep it alive.
                frameIntervals.clear();
                // The cache key holds descriptor and offset but not the heap, so an entry left
                // here would be found again and return a texture in the old heap's memory.
                dropTextures();
                if (!currentHeap)
                    Debug::Error(TARVO_DEBUG_WARNING, "Could not allocate a transient heap of ", requested,
                                 " bytes. The frame uses separate textures.\n");
            }
        }

        // One choice for the whole batch: if the heap could not be made, the offsets from place go
        // unused.
        const bool inHeap = heapMode && currentHeap;
        for (Resource& r : declared)
        {
            r.texture = inHeap ? heapTexture(r) : separateTexture(device, r.descriptor);
            if (!r.texture)
                Debug::Error(TARVO_DEBUG_WARNING, "Could not allocate a transient texture \"", r.descriptor.label,
                             "\".\n");
        }
        // Recorded only now, after placement, so the batch does not collide with itself; later
        // batches of the frame then keep clear of these bytes.
        if (inHeap)
            for (const Resource& r : declared)
                if (r.size > 0)
                    frameIntervals.push_back({r.offset, r.offset + r.size});

        // The peak is a maximum over the frame's batches, while bytes and textures add up.
        running.peakBytes = std::max(running.peakBytes, peak);
        running.declaredBytes += placedBytes;
        running.textureCount += declared.size();
    }

    // Looks in this frame's cache, then in the previous frame's, and makes a texture only if both
    // miss. Two resources of one batch with equal descriptors, disjoint lives and the same offset
    // get the same texture object, which then carries the later one's label.
    template <typename Backend>
    typename TransientAllocator<Backend>::Texture TransientAllocator<Backend>::heapTexture(const Resource& r)
    {
        if (r.size == 0)
            return Texture();
        const TextureKey key = TextureKey::of(r.descriptor, r.offset);
        auto found = currentTextures.find(key);
        if (found == currentTextures.end())
        {
            if (auto previous = previousTextures.find(key); previous != previousTextures.end())
            {
                // Moving the entry into the current cache carries it through the next rotation;
                // left in the previous one, it would be dropped at the end of this frame.
                found = currentTextures.emplace(key, std::move(previous->second)).first;
                previousTextures.erase(previous);
            }
        }
        if (found != currentTextures.end())
        {
            CachedTexture& cached = found->second;
            if (cached.label != r.descriptor.label)
            {
                cached.texture.setLabel(r.descriptor.label);
                cached.label = r.descriptor.label;
            }
            return cached.texture;
        }
        Texture made = currentHeap.makeTexture(r.descriptor, r.offset);
        // A failure is not cached, so the next request for the same key tries again.
        if (!made)
            return made;
        currentTextures.emplace(key, CachedTexture{made, r.descriptor.label});
        return made;
    }

    // Nothing is cached on this path: each call asks the device for a new texture.
    template <typename Backend>
    typename TransientAllocator<Backend>::Texture
    TransientAllocator<Backend>::separateTexture(const typename Backend::Device& device,
                                                 const TextureDescriptor& d) noexcept
    {
        if (!fitsDevice(device.limits(), d))
            return Texture();
        return device.makeTexture(d);
    }

    // Before compile a valid handle also yields an empty texture, and after endFrame every handle
    // does, because the list is cleared.
    template <typename Backend>
    typename TransientAllocator<Backend>::Texture TransientAllocator<Backend>::texture(std::uint64_t handle) const
    {
        if (handle == noTransientTexture || handle >= declared.size())
            return Texture();
        return declared[handle].texture;
    }

    template <typename Backend>
    void TransientAllocator<Backend>::endFrame()
    {
        declared.clear();
        batchOpen = false;
        frameIntervals.clear();
        // Copied before a possible release below, so the last statistics show the heap the frame
        // actually had.
        running.heapBytes = heapBytes;
        last = running;
        running = {};
        // A texture unused for one whole frame is still in the previous cache and can come back;
        // after a second such frame it is gone. Frames that compiled no textures do not rotate, so
        // a pause does not empty the caches.
        if (last.textureCount != 0)
        {
            previousTextures = std::move(currentTextures);
            currentTextures = {};
        }
        // Counts consecutive frames that used less than half the heap. With 8 MiB, a peak of 3 MiB
        // counts and one of 4 MiB resets the count. Frames without textures have a peak of 0 and
        // count too. The 120th in a row releases the heap.
        if (currentHeap && 2 * last.peakBytes < heapBytes)
        {
            if (++idle >= idleFrameLimit)
            {
                currentHeap = {};
                heapBytes = 0;
                idle = 0;
                // Cached textures keep their heap alive, so its memory could not be returned while
                // they remained.
                dropTextures();
            }
        }
        else
            idle = 0;
    }

    // The size cache is left alone, since its answers do not depend on a heap.
    template <typename Backend>
    void TransientAllocator<Backend>::dropTextures() noexcept
    {
        previousTextures.clear();
        currentTextures.clear();
    }

    // The member templates are defined in this file and the header declares this instantiation
    // extern, so another backend would need its own line here to link.
    template class TransientAllocator<Foundation::GPU::DefaultBackend>;
} // namespace TarvoCore::Graphics::Renderer
