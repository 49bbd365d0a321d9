/*
 * Keeps a set of 64-bit keys in slots that become narrower than a key as the table grows. The top
 * bits of the mixed key choose a home slot; the slot stores only the remaining bits and the
 * distance from home, from which grow rebuilds the full value. insert probes from home to the
 * first empty slot and tells whether the key was new. Keys too far from home for the distance
 * field go to far_.
 */
#include "TarvoCore/file/KeySet.hpp"

#include "TarvoCore/foundation/HashMix.hpp"

#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace TarvoCore::Action::File::Tarvo::Detail {

namespace {
constexpr std::size_t kMappedTableBytes = std::size_t{1} << 20;
} // namespace

// The size alone decides where the block comes from, so freeKeyTable has to be given the same byte
// count.
void* allocateKeyTable(std::size_t bytes) {
    if (bytes < kMappedTableBytes) {
        return ::operator new(bytes);
    }
    void* const table = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (table == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return table;
}

void freeKeyTable(void* pointer, std::size_t bytes) noexcept {
    if (bytes < kMappedTableBytes) {
        ::operator delete(pointer);
    } else {
        ::munmap(pointer, bytes);
    }
}

namespace {

static_assert(std::endian::native == std::endian::little, "slots are read as little-endian words");

constexpr unsigned kFirstSlotBits = 10;
// Bytes after the last slot, so that every slot can be read as one 8-byte word.
constexpr std::size_t kTail = 8;

[[nodiscard]] std::uint64_t lowBits(unsigned count) noexcept {
    // A shift by 64 would be undefined, and a full 8-byte slot asks for exactly that mask.
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

[[nodiscard]] std::uint64_t loadSlot(const std::uint8_t* bytes, const KeySet::Layout& layout, std::size_t slot) noexcept {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + slot * layout.width, sizeof word);
    return word & layout.entryMask;
}

// When slots are narrower than 8 bytes the word also covers the start of what follows, so those
// bits are written back unchanged.
void storeSlot(std::uint8_t* bytes, const KeySet::Layout& layout, std::size_t slot, std::uint64_t entry) noexcept {
    std::uint8_t* at = bytes + slot * layout.width;
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    word = (word & ~layout.entryMask) | entry;
    std::memcpy(at, &word, sizeof word);
}

[[nodiscard]] std::size_t slotCount(const KeySet::Layout& layout) noexcept {
    return layout.slotBits == 0 ? 0 : std::size_t{1} << layout.slotBits;
}

} // namespace

KeySet::Layout KeySet::layoutFor(unsigned slotBits) noexcept {
    Layout layout;
    layout.slotBits = slotBits;
    layout.remainderBits = 64 - slotBits;
    // At least 5 bits of distance: at four fifths full, a key that lands
    // more than 30 slots from home is rare.
    layout.width = (layout.remainderBits + 5 + 7) / 8;
    // With 10 slot bits there are 54 remainder bits, (54 + 12) / 8 = 8 bytes and 10 distance bits.
    // With 13 there are 51, 7 bytes and 5 distance bits, so distances run from 0 to 30.
    layout.distanceBits = 8 * layout.width - layout.remainderBits;
    layout.slotMask = (std::size_t{1} << slotBits) - 1;
    layout.entryMask = lowBits(8 * layout.width);
    layout.remainderMask = lowBits(layout.remainderBits);
    layout.distanceMask = lowBits(layout.distanceBits);
    return layout;
}

bool KeySet::place(Table& bytes, const Layout& layout, std::uint64_t mixed) noexcept {
    const std::uint64_t farthest = layout.distanceMask - 1; // the largest distance a slot holds
    const std::size_t home = static_cast<std::size_t>(mixed >> layout.remainderBits);
    const std::uint64_t base = (mixed & layout.remainderMask) << layout.distanceBits;
    for (std::uint64_t distance = 0; distance <= farthest; ++distance) {
        const std::size_t slot = (home + distance) & layout.slotMask;
        if (loadSlot(bytes.data(), layout, slot) == 0) {
            // The distance is stored plus one, so a filled slot is never 0, the mark of an empty
            // one.
            storeSlot(bytes.data(), layout, slot, base | (distance + 1));
            return true;
        }
    }
    return false;
}

void KeySet::grow() {
    const Layout grownLayout = layoutFor(layout_.slotBits == 0 ? kFirstSlotBits : layout_.slotBits + 1);
    Table grown(slotCount(grownLayout) * grownLayout.width + kTail, 0);
    std::unordered_set<std::uint64_t> grownFar;
    const std::size_t slots = slotCount(layout_);
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const std::uint64_t entry = loadSlot(bytes_.data(), layout_, slot);
        if (entry == 0) {
            continue;
        }
        // The mask carries the subtraction round the start of the table: with 1,024 slots, slot 2
        // storing 5 lies 4 from home, which gives home 1022.
        const std::size_t home = (slot - static_cast<std::size_t>((entry & layout_.distanceMask) - 1)) & layout_.slotMask;
        const std::uint64_t mixed = (std::uint64_t{home} << layout_.remainderBits) | (entry >> layout_.distanceBits);
        if (!place(grown, grownLayout, mixed)) {
            grownFar.insert(mixed);
        }
    }
    for (const std::uint64_t mixed : far_) {
        if (!place(grown, grownLayout, mixed)) {
            grownFar.insert(mixed);
        }
    }
    // Everything that allocates is done by now, so exhausted memory leaves the old table in use.
    bytes_ = std::move(grown);
    far_ = std::move(grownFar);
    layout_ = grownLayout;
}

bool KeySet::insert(std::uint64_t key) {
    // At most four fifths full after this insertion.
    if ((count_ + 1) * 5 > slotCount(layout_) * 4) {
        // The first insertion grows from no slots to 1,024. With 819 keys held the next call grows
        // again, since 820 * 5 = 4,100 exceeds 4,096, even if its key is a duplicate.
        grow();
    }
    // Invertible, so distinct keys stay distinct; hand-written small ids spread.
    const std::uint64_t mixed = Foundation::Hash::mix64(key);
    const Layout& layout = layout_;
    const std::uint64_t farthest = layout.distanceMask - 1;
    const std::size_t home = static_cast<std::size_t>(mixed >> layout.remainderBits);
    // The entry this key would have at each distance from home.
    const std::uint64_t base = (mixed & layout.remainderMask) << layout.distanceBits;
    // Linear probing with no removals: a key in the table lies in the run of
    // filled slots that starts at its home, at its own distance from home.
    std::uint64_t distance = 0;
    // Ends because the load limit leaves empty slots.
    for (;; ++distance) {
        const std::uint64_t entry = loadSlot(bytes_.data(), layout, (home + distance) & layout.slotMask);
        if (entry == 0) {
            break;
        }
        // Past farthest, distance + 1 would spill into the remainder bits. A match is exact, not
        // just likely: slot and distance fix the home bits, and the entry holds the rest.
        if (distance <= farthest && entry == (base | (distance + 1))) {
            return false;
        }
    }
    if (!far_.empty() && far_.contains(mixed)) {
        return false;
    }
    if (distance <= farthest) {
        storeSlot(bytes_.data(), layout, (home + distance) & layout.slotMask, base | (distance + 1));
    } else {
        far_.insert(mixed);
    }
    ++count_;
    return true;
}

} // namespace TarvoCore::Action::File::Tarvo::Detail
