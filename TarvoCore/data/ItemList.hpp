#pragma once
// The sequence inside a document list: the interface of a vector whose items
// each have an allocation of their own. The list keeps plain pointers, which
// it owns, so that an insertion or an erasure near the front of a long list
// (a page of many layers) shifts them as one block instead of moving item
// after item.
//
//   ItemList<ClonePtr<Page>> items;
//   items.emplace_back(ClonePtr<Page>::make());   // ClonePtr<Page>&
//   items.insert(items.begin(), other);           // a copy of `other`; no item moves
//   auto copy = items;                            // copies every item, in order
//
// A reference to an item stays good until that item is erased or the list is
// cleared, moved from or destroyed. Every change makes its new item before the
// list changes, so an item whose making throws leaves the list as it was.
// Items are destroyed in index order (clear, destruction, assignment, each
// erasure once the list is consistent again).

#include "TarvoCore/foundation/OwnedSlotList.hpp"

#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace TarvoCore::Data {

template <typename T>
class ItemList : public Foundation::Memory::OwnedSlotList<T> {
    using Base = Foundation::Memory::OwnedSlotList<T>;

public:
    ItemList() noexcept = default;
    ItemList(std::initializer_list<T> values) : Base(values) {}
    ItemList(ItemList const&) = default;
    ItemList(ItemList&&) noexcept = default;
    ItemList& operator=(ItemList const&) = default;
    ItemList& operator=(ItemList&&) noexcept = default;

    // Items are copied in as well as moved in.
    using Base::insert;
    using Base::push_back;

    void swap(ItemList& other) noexcept { Base::swap(other); }
    friend void swap(ItemList& a, ItemList& b) noexcept { a.swap(b); }
};

} // namespace TarvoCore::Data
