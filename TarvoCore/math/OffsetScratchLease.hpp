// Working lists an offset keeps per thread between calls, with the memory
// they hold, so that offsetting many outlines in a row allocates them once.
//
//   struct Lists { std::vector<double> xs; [[nodiscard]] bool keepable() const noexcept { return xs.size() < 4096; } };
//   Offset::Detail::ScratchLease<Lists> lease;
//   Lists& lists = *lease; // cleared by the caller before use
//
// A lease takes the thread's kept lists, or new ones when the thread's are
// already in use (a nested call) or were not kept; on release they are kept
// again where `keepable()` says they hold little enough memory (at most
// `keptScratchBytes`), else freed.
// What a lease hands out keeps whatever the last call left in it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace TarvoCore::Foundation::Offset::Detail {

// The most memory a thread keeps in one kind of lists.
inline constexpr std::size_t keptScratchBytes = std::size_t{4} << 20;

// The memory a list holds.
template <typename T>
[[nodiscard]] std::size_t heldBytes(std::vector<T> const& list) noexcept {
    return list.capacity() * sizeof(T);
}

template <typename Lists>
class ScratchLease {
public:
    ScratchLease() : lists_(std::move(spare())) {
        if (!lists_) {
            lists_ = std::make_unique<Lists>();
        }
    }
    ~ScratchLease() {
        if (lists_->keepable()) {
            spare() = std::move(lists_);
        }
    }
    ScratchLease(ScratchLease const&) = delete;
    ScratchLease& operator=(ScratchLease const&) = delete;

    [[nodiscard]] Lists& operator*() const noexcept { return *lists_; }

private:
    [[nodiscard]] static std::unique_ptr<Lists>& spare() noexcept {
        thread_local std::unique_ptr<Lists> kept;
        return kept;
    }
    std::unique_ptr<Lists> lists_;
};

} // namespace TarvoCore::Foundation::Offset::Detail
