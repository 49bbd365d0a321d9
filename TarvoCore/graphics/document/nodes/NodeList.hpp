#pragma once
// The children of a render node (and the roots of a tree): a list with the
// interface of a vector whose elements stay where they are. Each element is
// owned through its own allocation, so inserting or erasing moves pointers
// only, never a node; a reference to an element stays good until that
// element is erased or the list is cleared, moved from or destroyed. The
// list keeps plain pointers, which it owns, so that an insertion near the
// front of a long list (a page of many layers) shifts them as one block.
//
//   NodeList<Node> children;
//   children.emplace_back(...);                     // Node&
//   children.insert(children.begin(), Node(...));   // moves no other node
//   children.eraseIndexIf([&](std::size_t i) { return doomed.contains(i); });
//
// `identity()` names the list's contents: it moves with them when the list
// is moved, and a list left empty by a move, or given another list's
// contents, answers a value it never had before. Inserting and erasing keep
// it. Elements are destroyed in index order (clear, destruction, and each
// erase once the list is consistent again). Nothing locks; the identities
// are unique across threads. Nodes are moved in, never copied: the list
// does not copy.
//
// T may be incomplete where the list is declared (a node's own children).

#include "TarvoCore/foundation/OwnedSlotList.hpp"

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Document::Nodes {

namespace Detail {

[[nodiscard]] inline std::uint64_t freshNodeListIdentity() noexcept {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace Detail

template <typename T>
class NodeList : public Foundation::Memory::OwnedSlotList<T> {
    using Base = Foundation::Memory::OwnedSlotList<T>;

public:
    NodeList() noexcept : identity_(Detail::freshNodeListIdentity()) {}
    NodeList(NodeList&& other) noexcept
        : Base(std::move(other)), identity_(std::exchange(other.identity_, Detail::freshNodeListIdentity())) {}
    NodeList& operator=(NodeList&& other) noexcept {
        if (this != &other) {
            // The identity goes with the contents before the former elements go.
            identity_ = std::exchange(other.identity_, Detail::freshNodeListIdentity());
            Base::operator=(std::move(other));
        }
        return *this;
    }
    NodeList(NodeList const&) = delete;
    NodeList& operator=(NodeList const&) = delete;

    [[nodiscard]] std::uint64_t identity() const noexcept { return identity_; }

    using Base::eraseIndexIf;

private:
    std::uint64_t identity_ = 0;
};

} // namespace TarvoCore::Graphics::Document::Nodes
