#pragma once
// The set of record keys met during one load, to find repeated ids. A load of
// a large document meets millions of keys, so the set is one flat table
// (open addressing, linear probing) filled up to four fifths before it
// doubles. Keys are first spread by an invertible mix; a table of 2^q slots
// then takes the mixed key's top q bits as its home slot and stores only the
// other 64 - q bits with the distance from home, in as few whole bytes as
// that needs: 6 bytes a slot from 2^21 slots on, instead of 8. The rare key
// that lands further from home than a slot can say is kept in a small side
// table of whole mixed keys.
//
//   KeySet keys;
//   keys.insert(0x1F);   // true: first time
//   keys.insert(0x1F);   // false: already there
//
// Failure contract: insert throws std::bad_alloc when memory is exhausted
// and the set is then unchanged. The default set holds nothing and
// allocates nothing.

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace TarvoCore::Action::File::Tarvo::Detail {

// The allocator of the set's table: a table of 1 MiB or more is a mapping of
// its own, given back to the system whole when the set grows past it or
// goes, instead of a hole left in the heap beside the loaded model.
// allocateKeyTable throws std::bad_alloc when memory is exhausted.
[[nodiscard]] void* allocateKeyTable(std::size_t bytes);
void freeKeyTable(void* pointer, std::size_t bytes) noexcept;

template <typename T>
struct KeyTableAllocator {
    using value_type = T;
    KeyTableAllocator() noexcept = default;
    template <typename U>
    KeyTableAllocator(const KeyTableAllocator<U>&) noexcept {}
    [[nodiscard]] T* allocate(std::size_t count) { return static_cast<T*>(allocateKeyTable(count * sizeof(T))); }
    void deallocate(T* pointer, std::size_t count) noexcept { freeKeyTable(pointer, count * sizeof(T)); }
    template <typename U>
    [[nodiscard]] friend bool operator==(const KeyTableAllocator&, const KeyTableAllocator<U>&) noexcept {
        return true;
    }
};

class KeySet {
public:
    // Adds the key; false when it was there already.
    [[nodiscard]] bool insert(std::uint64_t key);
    [[nodiscard]] std::size_t size() const noexcept { return count_; }
    // The bytes the table holds on the heap (the side table counted at the
    // size of its keys).
    [[nodiscard]] std::size_t heapBytes() const noexcept {
        return bytes_.capacity() + far_.size() * sizeof(std::uint64_t);
    }

    // The layout of a table of 2^slotBits slots.
    struct Layout {
        unsigned slotBits = 0;
        unsigned remainderBits = 0; // 64 - slotBits
        unsigned width = 0;         // bytes a slot
        unsigned distanceBits = 0;  // 8 * width - remainderBits
        std::size_t slotMask = 0;
        std::uint64_t entryMask = 0;     // the bits of a slot
        std::uint64_t remainderMask = 0;
        std::uint64_t distanceMask = 0;
    };
    [[nodiscard]] static Layout layoutFor(unsigned slotBits) noexcept;

private:
    // Places a mixed key known to be absent; false when it must go to the
    // side table.
    using Table = std::vector<std::uint8_t, KeyTableAllocator<std::uint8_t>>;
    [[nodiscard]] static bool place(Table& bytes, const Layout& layout, std::uint64_t mixed) noexcept;
    void grow();

    Table bytes_{};
    std::unordered_set<std::uint64_t> far_{};
    Layout layout_{};
    std::size_t count_ = 0;
};

} // namespace TarvoCore::Action::File::Tarvo::Detail
