// The hand-off of a read-back's unpremultiply from the GPU to the CPU.
//
// imageForSurfaces ends each read-back in a straight float texture filled by
// the unpremultiply job, which imageCompletion then copies into an image
// storage. The device shares its memory with the processor, so the
// completion can instead unpremultiply the premultiplied texture itself
// straight into the image storage once the command buffer has completed: the
// float texture is then never written (its zero-filled memory is never
// touched) and its copy goes away. The bits are the kernel's
// (Shader::unpremultiplyTexels).
//
//   auto job = std::make_shared<Detail::UnpremultiplyJob<Backend>>(source, region, final);
//   Detail::offerUnpremultiply(job);                  // imageForSurfaces
//   if (job->claimForGPU()) { ... dispatch it ... }   // when the job is encoded
//   auto taken = Detail::takeUnpremultiply<Backend>(final);   // imageCompletion, before the commit
//   taken->writeRows(first, bytesPerRow, 0, rows, width);      // after the buffer completed
//
// Each job goes one way only: to the GPU when it is encoded before anyone
// took it, else to whoever took it. A taken job reads its source after the
// command buffer has completed, so nothing may write the source in a later
// command buffer. Thread-safe; nothing throws but for exhausted memory in
// offerUnpremultiply.
#pragma once

#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/shader/ReadBackKernels.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace TarvoCore::Graphics::Document::Detail {

template <typename Backend>
class UnpremultiplyJob {
public:
    using Texture = typename Backend::Texture;

    // The target's texels in the region come from the source's; the target
    // is zero-filled and fresh, so the rest of it stays transparent black.
    UnpremultiplyJob(Texture source, Shader::UnpremultiplyRegion const& region, Texture target) noexcept;
    UnpremultiplyJob(UnpremultiplyJob const&) = delete;
    UnpremultiplyJob& operator=(UnpremultiplyJob const&) = delete;
    ~UnpremultiplyJob();

    [[nodiscard]] Texture const& source() const noexcept { return from; }
    [[nodiscard]] Texture const& target() const noexcept { return to; }
    [[nodiscard]] Shader::UnpremultiplyRegion const& region() const noexcept { return area; }
    // The target's width and height (kept once the target is let go).
    [[nodiscard]] std::array<std::int32_t, 2> const& targetSize() const noexcept { return size; }

    // True, once, when nobody took the job: the caller then dispatches it.
    [[nodiscard]] bool claimForGPU() noexcept;
    // True, once, when the job was not encoded: the caller then writes it
    // (writeRows); the job lets its target go. takeUnpremultiply calls it.
    [[nodiscard]] bool claimForCPU() noexcept;

    // Writes rows [y0, y0 + rows) of the target's first width columns, as
    // the kernel would have left them, to `first` + y x bytesPerRow (float
    // RGBA texels, 16 bytes each); columns and rows outside the region are
    // left alone (the caller's storage is zero-filled). Only for a taken job
    // whose command buffer has completed. Never throws.
    void writeRows(std::byte* first, std::size_t bytesPerRow, std::uint32_t y0, std::uint32_t rows,
                   std::uint32_t width) const noexcept;
    // writeRows into a band of its own: row y to `band` + (y - y0) x bytesPerRow.
    void writeBand(std::byte* band, std::size_t bytesPerRow, std::uint32_t y0, std::uint32_t rows,
                   std::uint32_t width) const noexcept;
    // Whether writeRows of those rows writes every one of their first width
    // texels (none is left alone). Only for a taken job.
    [[nodiscard]] bool fills(std::uint32_t y0, std::uint32_t rows, std::uint32_t width) const noexcept;

private:
    // The rows [top, bottom) and columns [area.targetX, area.targetX + count)
    // of the target that rows [y0, y0 + rows) take from the source.
    struct Written {
        std::uint64_t top = 0;
        std::uint64_t bottom = 0;
        std::uint32_t count = 0;
    };
    [[nodiscard]] Written written(std::uint32_t y0, std::uint32_t rows, std::uint32_t width) const noexcept;

    Texture from;
    Texture to;
    Shader::UnpremultiplyRegion area;
    std::array<std::int32_t, 2> size{0, 0};
    // The registry's key: the target's object.
    void const* key = nullptr;
    // 0 offered, 1 claimed for the GPU, 2 taken.
    std::atomic<std::uint32_t> state{0};
};

// Registers the job under its target, for takeUnpremultiply.
template <typename Backend>
void offerUnpremultiply(std::shared_ptr<UnpremultiplyJob<Backend>> const& job);

// The job registered under the texture, taken from the GPU; null when there
// is none, it was encoded already, or a GeneralReadBackScope is open on this
// thread. The taken job lets its target go.
template <typename Backend>
[[nodiscard]] std::shared_ptr<UnpremultiplyJob<Backend>> takeUnpremultiply(typename Backend::Texture const& target) noexcept;

// While one lives, takeUnpremultiply on its thread takes nothing: read-backs
// keep the general path (the unpremultiply job and the texture copy), the
// reference the hand-off is tested against.
class GeneralReadBackScope {
public:
    GeneralReadBackScope() noexcept;
    GeneralReadBackScope(GeneralReadBackScope const&) = delete;
    GeneralReadBackScope& operator=(GeneralReadBackScope const&) = delete;
    ~GeneralReadBackScope();
};

extern template class UnpremultiplyJob<Foundation::GPU::DefaultBackend>;
extern template void offerUnpremultiply<Foundation::GPU::DefaultBackend>(
    std::shared_ptr<UnpremultiplyJob<Foundation::GPU::DefaultBackend>> const&);
extern template std::shared_ptr<UnpremultiplyJob<Foundation::GPU::DefaultBackend>>
takeUnpremultiply<Foundation::GPU::DefaultBackend>(Foundation::GPU::DefaultBackend::Texture const&) noexcept;

} // namespace TarvoCore::Graphics::Document::Detail
