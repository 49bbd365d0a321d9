#pragma once
// The set of record keys met during one load, to find repeated ids. A load of
// a large document meets millions of keys, so the set is one flat table of
// the 8-byte key values (open addressing, linear probing) filled up to four
// fifths before it doubles; a probe then stays within a cache line or two.
// Zero, which marks a free slot, is kept apart.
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
#include <vector>

namespace TarvoCore::Action::File::Tarvo::Detail {

class KeySet {
public:
    // Adds the key; false when it was there already.
    [[nodiscard]] bool insert(std::uint64_t key);
    [[nodiscard]] std::size_t size() const noexcept { return count_ + (hasZero_ ? 1 : 0); }
    // The bytes the table holds on the heap.
    [[nodiscard]] std::size_t heapBytes() const noexcept { return slots_.capacity() * sizeof(std::uint64_t); }

private:
    void grow();

    std::vector<std::uint64_t> slots_{};
    std::size_t count_ = 0;
    bool hasZero_ = false;
};

} // namespace TarvoCore::Action::File::Tarvo::Detail
