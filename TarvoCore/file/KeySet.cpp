#include "TarvoCore/file/KeySet.hpp"

namespace TarvoCore::Action::File::Tarvo::Detail {

namespace {

constexpr std::size_t kFirstSlots = 1024;

// Spreads key values that may be small or sequential (ids written by hand)
// over the table.
[[nodiscard]] std::size_t slotOf(std::uint64_t value, std::size_t mask) noexcept {
    return static_cast<std::size_t>((value * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
}

void place(std::vector<std::uint64_t>& slots, std::uint64_t value) noexcept {
    const std::size_t mask = slots.size() - 1;
    std::size_t at = slotOf(value, mask);
    while (slots[at] != 0) {
        at = (at + 1) & mask;
    }
    slots[at] = value;
}

} // namespace

void KeySet::grow() {
    std::vector<std::uint64_t> grown(slots_.empty() ? kFirstSlots : slots_.size() * 2, 0);
    for (const std::uint64_t value : slots_) {
        if (value != 0) {
            place(grown, value);
        }
    }
    slots_ = std::move(grown);
}

bool KeySet::insert(std::uint64_t key) {
    if (key == 0) {
        const bool fresh = !hasZero_;
        hasZero_ = true;
        return fresh;
    }
    // At most four fifths full after this insertion.
    if ((count_ + 1) * 5 > slots_.size() * 4) {
        grow();
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = slotOf(key, mask);; at = (at + 1) & mask) {
        if (slots_[at] == key) {
            return false;
        }
        if (slots_[at] == 0) {
            slots_[at] = key;
            ++count_;
            return true;
        }
    }
}

} // namespace TarvoCore::Action::File::Tarvo::Detail
