/*
 * Remembers the number an equation gave, by key, and hands it back only if the full text also
 * matches. Results sit in one array in the order they were stored, and an open-addressed table of
 * slots maps a key to its array index. The start of a text lies inside its item and the rest in
 * one shared byte buffer. A lookup and the store that follows a miss share the last position, so
 * equations asked for in a repeating order are mostly found without probing the table.
 */
#include "TarvoCore/data/ExpressionSolverCache.hpp"

#include "TarvoCore/foundation/HashMix.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace TarvoCore::Action::Detail {

namespace {
// A power of two, as probing masks with the size minus one; growth by doubling keeps it so.
constexpr std::size_t kSmallestTable = 64;
// Replaced tails are dropped from the buffer once they outweigh the live ones
// and this many bytes.
constexpr std::size_t kStaleBytesBeforeCompaction = std::size_t{1} << 16;
} // namespace

std::size_t ExpressionResultCache::spread(std::uint64_t key) noexcept {
    return static_cast<std::size_t>(Foundation::Hash::mix64(key));
}

// Equal lengths are established first, which keeps both comparisons within the stored bytes.
bool ExpressionResultCache::holds(const Item& item, std::string_view text) const noexcept {
    return item.length == text.size() && std::memcmp(item.head, text.data(), std::min(text.size(), kHead)) == 0 &&
           (text.size() <= kHead ||
            std::memcmp(tails_.data() + item.tail, text.data() + kHead, text.size() - kHead) == 0);
}

// Needs a table with at least one empty slot, or the loop would not end; store keeps it at most
// half full. For an absent key it returns kEmpty and leaves in slot the place where that key
// belongs.
std::uint32_t ExpressionResultCache::locate(std::uint64_t key, std::size_t& slot) const noexcept {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t check = checkOf(key);
    for (std::size_t index = spread(key) & mask;; index = (index + 1) & mask) {
        const Slot& s = slots_[index];
        if (s.item == kEmpty || (s.check == check && items_[s.item].key == key)) {
            slot = index;
            return s.item;
        }
    }
}

// Tries the item that followed the last one before: after A, B, C in one pass, finding A in the
// next leads straight to B. A wrong guess costs one key comparison, and the link is then
// corrected.
std::optional<double> ExpressionResultCache::find(Foundation::Hash::Key key, std::string_view text) noexcept {
    std::uint32_t index = last_ != kEmpty ? items_[last_].successor : kEmpty;
    if (index == kEmpty || items_[index].key != key.value) {
        if (slots_.empty()) {
            return std::nullopt;
        }
        std::size_t slot = 0;
        index = locate(key.value, slot);
        if (index == kEmpty) {
            return std::nullopt;
        }
        if (last_ != kEmpty) {
            items_[last_].successor = index;
        }
    }
    // Moves on even if the text differs, because store does not set the position when it replaces
    // an existing item.
    last_ = index;
    const Item& item = items_[index];
    if (!holds(item, text)) {
        return std::nullopt;
    }
    return item.result;
}

// Appends the tail and never overwrites an old one, so replaced bytes stay in the buffer until
// compaction. Offsets are 32-bit, hence the limit.
void ExpressionResultCache::write(Item& item, std::string_view text) {
    std::uint32_t tail = 0;
    if (text.size() > kHead) {
        if (tails_.size() + text.size() > std::numeric_limits<std::uint32_t>::max()) {
            compactTails();
            if (tails_.size() + text.size() > std::numeric_limits<std::uint32_t>::max()) {
                throw std::bad_alloc();
            }
        }
        tail = static_cast<std::uint32_t>(tails_.size());
        tails_.insert(tails_.end(), text.begin() + kHead, text.end());
        liveTailBytes_ += text.size() - kHead;
    }
    item.length = static_cast<std::uint32_t>(text.size());
    item.tail = tail;
    std::memcpy(item.head, text.data(), std::min(text.size(), kHead));
}

void ExpressionResultCache::store(Foundation::Hash::Key key, std::string_view text, double result) {
    if (text.size() >= kEmpty) {
        // Never the case for a document's equation; such a text is not kept.
        return;
    }
    if (!slots_.empty()) {
        std::size_t slot = 0;
        if (const std::uint32_t found = locate(key.value, slot); found != kEmpty) {
            Item& item = items_[found];
            if (!holds(item, text)) {
                const std::size_t oldTail = item.length > kHead ? item.length - kHead : 0;
                // Written to a copy, so that if write throws, the stored item still describes its
                // old text.
                Item replaced = item;
                write(replaced, text);
                liveTailBytes_ -= oldTail;
                item = replaced;
            }
            item.result = result;
            const std::size_t stale = tails_.size() - liveTailBytes_;
            if (stale > liveTailBytes_ && stale > kStaleBytesBeforeCompaction) {
                compactTails();
            }
            return;
        }
    }
    if (items_.size() + 1 >= kEmpty) {
        clear();
    }
    // With 64 slots, 32 items fit and the 33rd doubles the table to 128.
    if ((items_.size() + 1) * 2 > slots_.size()) {
        rehash(std::max({kSmallestTable, slots_.size() * 2, slotHint_}));
    }
    Item item;
    item.key = key.value;
    item.result = result;
    // Reserved before write counts the tail as live, so a failed allocation cannot leave bytes
    // counted for an item that was not added.
    items_.reserve(items_.size() + 1 > items_.capacity() ? std::max<std::size_t>(64, 2 * items_.capacity()) : 0);
    write(item, text);
    items_.push_back(item); // cannot throw: reserved
    const auto stored = static_cast<std::uint32_t>(items_.size() - 1);
    std::size_t slot = 0;
    // Looked up again because rehash may have replaced the table.
    static_cast<void>(locate(key.value, slot));
    slots_[slot] = Slot{stored, checkOf(key.value)};
    if (last_ != kEmpty) {
        items_[last_].successor = stored;
    }
    last_ = stored;
}

void ExpressionResultCache::rehash(std::size_t slotCount) {
    std::vector<Slot> larger(slotCount);
    const std::size_t mask = larger.size() - 1;
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
        std::size_t index = spread(items_[i].key) & mask;
        while (larger[index].item != kEmpty) {
            index = (index + 1) & mask;
        }
        larger[index] = Slot{i, checkOf(items_[i].key)};
    }
    slots_ = std::move(larger);
}

// The exact reservation is the only allocation, so offsets and buffer change together or not at
// all.
void ExpressionResultCache::compactTails() {
    std::vector<char> compact;
    compact.reserve(liveTailBytes_);
    for (Item& item : items_) {
        if (item.length <= kHead) {
            continue;
        }
        const std::size_t tail = compact.size();
        const auto begin = tails_.begin() + static_cast<std::ptrdiff_t>(item.tail);
        compact.insert(compact.end(), begin, begin + static_cast<std::ptrdiff_t>(item.length - kHead));
        item.tail = static_cast<std::uint32_t>(tail);
    }
    tails_ = std::move(compact);
}

// Assigning new vectors releases the memory; the old table size is kept so that the next store
// need not grow step by step.
void ExpressionResultCache::clear() noexcept {
    if (!slots_.empty()) {
        slotHint_ = slots_.size();
    }
    slots_ = std::vector<Slot>();
    items_ = std::vector<Item>();
    tails_ = std::vector<char>();
    liveTailBytes_ = 0;
    last_ = kEmpty;
}

} // namespace TarvoCore::Action::Detail
