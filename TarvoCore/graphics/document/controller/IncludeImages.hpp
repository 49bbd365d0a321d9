#pragma once
// The records of the image files that image includes show: one per
// canonical URI, from the first request until it is evicted or the included
// resources are reloaded, and the mailbox through which background loads
// hand their images back to the canvas queue.
//
//   auto& record = controller.includeImageRecords[canonical];
//   if (record.texture) ...                              // stored, mipmapped
//   {
//       std::lock_guard lock(mailbox->mutex);            // a loading thread
//       mailbox->arrivals.push_back({canonical, std::move(image)});
//   }
//
// Plain values; nothing here fails but by exhausted memory.

#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace TarvoCore::Graphics::Document {

template <typename Backend>
struct IncludeImageRecord {
    // The final, mipmapped texture; null while loading or after a failure.
    std::shared_ptr<const typename Backend::Texture> texture{};
    // The running background load, when one runs.
    std::shared_future<void> load{};
    bool loading = false;
    bool failed = false;
    // The memory charged to the texture: its bytes and a third for the
    // mipmaps.
    std::uint64_t bytes = 0;
};

struct IncludeImageArrival {
    Foundation::Locator::URI uri{};
    // Absent when the file could not be read or decoded.
    std::optional<Foundation::Image::Container::StorageVariant> image{};
};

// Shared by the controller and every load it started: only the vector is
// shared, under the mutex.
struct IncludeImageMailbox {
    std::mutex mutex{};
    std::vector<IncludeImageArrival> arrivals{};
};

namespace Detail {

// The memory charged to an include image of `bytes` bytes: a third more for
// its mipmaps, rounded down (4 MiB is charged 5,592,405 bytes); saturates.
[[nodiscard]] constexpr std::uint64_t includeImageCharge(std::uint64_t bytes) noexcept {
    const std::uint64_t third = bytes / 3 * 4 + bytes % 3 * 4 / 3;
    return third < bytes ? ~std::uint64_t{0} : third;
}

// The memory budget of include images and instances on a device with the
// recommended working-set size: a sixteenth of it, at least 64 MiB.
[[nodiscard]] constexpr std::uint64_t includeMemoryBudget(std::uint64_t recommendedWorkingSet) noexcept {
    constexpr std::uint64_t floor = std::uint64_t{64} << 20;
    return (recommendedWorkingSet >> 4) > floor ? recommendedWorkingSet >> 4 : floor;
}

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
