#include "TarvoCore/data/ExpressionSolverCache.hpp"

#include "TarvoCore/foundation/HashMix.hpp"

#include <utility>

namespace TarvoCore::Action::Detail {

std::size_t ExpressionResultCache::spread(std::uint64_t key) noexcept {
    return static_cast<std::size_t>(Foundation::Hash::mix64(key));
}

ExpressionResultCache::Item& ExpressionResultCache::findOrInsert(Foundation::Hash::Key key) {
    if (!slots_.empty()) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t index = spread(key.value) & mask;; index = (index + 1) & mask) {
            Slot& slot = slots_[index];
            if (!slot.used) {
                break;
            }
            if (slot.key == key.value) {
                return slot.item;
            }
        }
    }
    // At most half full, so probe sequences stay short.
    if ((count_ + 1) * 2 > slots_.size()) {
        grow();
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t index = spread(key.value) & mask;
    while (slots_[index].used) {
        index = (index + 1) & mask;
    }
    Slot& slot = slots_[index];
    slot.used = true;
    slot.key = key.value;
    ++count_;
    return slot.item;
}

void ExpressionResultCache::grow() {
    std::vector<Slot> larger(slots_.empty() ? 64 : slots_.size() * 2);
    const std::size_t mask = larger.size() - 1;
    for (Slot& slot : slots_) {
        if (!slot.used) {
            continue;
        }
        std::size_t index = spread(slot.key) & mask;
        while (larger[index].used) {
            index = (index + 1) & mask;
        }
        larger[index] = std::move(slot);
    }
    slots_ = std::move(larger);
}

void ExpressionResultCache::clear() noexcept {
    slots_ = std::vector<Slot>();
    count_ = 0;
}

} // namespace TarvoCore::Action::Detail
