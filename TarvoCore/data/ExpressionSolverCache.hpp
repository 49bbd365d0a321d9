#pragma once

// The expression solver's results cache: a flat open-addressing table from
// an equation's key to the text last evaluated under that key and its
// result. A lookup is one probe sequence in one array (keys are hashes
// already, spread once more so that small counted keys spread too); the
// caller compares the stored text with the equation's once.
//
// Failure contract: lookups that insert may throw std::bad_alloc (the table
// is unchanged then); everything else never throws. The default state holds
// no memory.

#include "TarvoCore/foundation/HashKey.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TarvoCore::Action::Detail {

class ExpressionResultCache {
public:
    // One remembered result: the text it was computed from and the value.
    struct Item {
        std::string text;
        double result = 0.0;
    };

    ExpressionResultCache() noexcept = default;

    // The item of `key`, made empty (no text, result 0) when there was none.
    [[nodiscard]] Item& findOrInsert(Foundation::Hash::Key key);

    // Forgets every item and releases the table.
    void clear() noexcept;

    [[nodiscard]] std::size_t size() const noexcept { return count_; }

private:
    struct Slot {
        std::uint64_t key = 0;
        bool used = false;
        Item item;
    };

    [[nodiscard]] static std::size_t spread(std::uint64_t key) noexcept;
    void grow();

    std::vector<Slot> slots_; // a power of two in size, or empty
    std::size_t count_ = 0;
};

} // namespace TarvoCore::Action::Detail
