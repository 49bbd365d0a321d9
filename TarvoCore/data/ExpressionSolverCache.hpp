#pragma once

// The expression solver's results cache: from an equation's key to the text
// last evaluated under that key and its result.
//
//   if (std::optional<double> r = cache.find(key, text)) return *r;
//   cache.store(key, text, computed);
//
// The items (a cache line each: the key, the result, the text's length and
// its first 36 bytes, and the item looked up after it last time) are kept
// in the order their keys were first stored, the rest of longer texts in
// one shared buffer; a flat open-addressing table of 8-byte slots (an
// item's number and 32 bits of its key) finds an item. A document is
// answered in much the same order every time, so each lookup first tries
// the item that followed the last one found the time before, which is one
// read of one cache line, and probes the table only when that misses. An
// answer allocates nothing of its own. Keys are hashes already, spread
// once more so that small counted keys spread too.
//
// Failure contract: store may throw std::bad_alloc (the cache then holds
// what it held before, or already the new answer); everything else never
// throws.
// The default state holds no memory.

#include "TarvoCore/foundation/HashKey.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace TarvoCore::Action::Detail {

class ExpressionResultCache {
public:
    ExpressionResultCache() noexcept = default;

    // The result stored for `key`, when it was computed from exactly `text`.
    // Remembers the order of the lookups, for the next ones.
    [[nodiscard]] std::optional<double> find(Foundation::Hash::Key key, std::string_view text) noexcept;

    // Remembers that `text` under `key` gives `result`, in place of what the
    // key held.
    void store(Foundation::Hash::Key key, std::string_view text, double result);

    // Forgets every item and releases the memory; the next store makes the
    // table as large as this one was, so that a document answered again
    // does not grow it step by step.
    void clear() noexcept;

    [[nodiscard]] std::size_t size() const noexcept { return items_.size(); }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr std::size_t kHead = 36;

    struct alignas(64) Item {
        std::uint64_t key = 0;
        double result = 0.0;
        std::uint32_t length = 0;
        std::uint32_t tail = 0;          // where bytes 36 onwards of the text lie in tails_
        std::uint32_t successor = kEmpty; // the item found after this one last time
        char head[kHead]{};              // the first 36 bytes
    };
    static_assert(sizeof(Item) == 64);
    struct Slot {
        std::uint32_t item = kEmpty; // kEmpty: unused
        std::uint32_t check = 0;     // the key's high half
    };

    [[nodiscard]] static std::size_t spread(std::uint64_t key) noexcept;
    [[nodiscard]] static std::uint32_t checkOf(std::uint64_t key) noexcept {
        return static_cast<std::uint32_t>(key >> 32);
    }
    [[nodiscard]] bool holds(const Item& item, std::string_view text) const noexcept;
    // The item of `key`, or kEmpty; its slot (or the empty slot where it
    // would go) in `slot`. The table must not be empty.
    [[nodiscard]] std::uint32_t locate(std::uint64_t key, std::size_t& slot) const noexcept;
    void rehash(std::size_t slotCount);
    // Keeps only the live tails, in item order.
    void compactTails();
    // Puts the text into the item (its tail at the buffer's end); may throw
    // before the item changes.
    void write(Item& item, std::string_view text);

    std::vector<Slot> slots_; // a power of two in size, or empty; at most half used
    std::vector<Item> items_;
    std::vector<char> tails_;
    std::size_t liveTailBytes_ = 0;
    std::size_t slotHint_ = 0; // the table's size before the last clear
    std::uint32_t last_ = kEmpty; // the item last found or stored
};

} // namespace TarvoCore::Action::Detail
