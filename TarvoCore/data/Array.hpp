#pragma once
// The list type of the document model: the list's own identity key followed
// by an ordered sequence of items, each owned through a deep-copying
// ClonePtr. Each item has an allocation of its own (see ItemList), so an
// insertion or erasure near the front of a long list shifts pointers only.
//
//   Data::Array<ClonePtr<Page>> pages;           // empty, fresh key
//   Page& page = pages.append();                 // a new default Page at the end
//   pages.append(Page{});                        // or from a value
//   pages.push_back(ClonePtr<Page>::make());     // the sequence operations of std::vector
//   auto copy = pages;                           // copies every item; keys kept
//   Data::Detail::deleteItem(pages, 2);          // remove item 2, order kept
//
// Items are never null in a well-formed document; code that walks lists
// still skips null items.

#include "TarvoCore/data/ItemList.hpp"
#include "TarvoCore/data/Node.hpp"
#include "TarvoCore/foundation/ClonePtr.hpp"

#include <cstddef>
#include <initializer_list>
#include <utility>

namespace TarvoCore::Data {

namespace Memory = TarvoCore::Foundation::Memory;

namespace Detail {
template <typename T>
struct ClonePtrElement {};
template <typename T>
struct ClonePtrElement<Memory::ClonePtr<T>> {
    using type = T;
};
} // namespace Detail

template <typename T>
struct Array {
    using value_type = T;
    using size_type = std::size_t;
    using iterator = typename ItemList<T>::iterator;
    using const_iterator = typename ItemList<T>::const_iterator;

    Hash::Key key = Hash::MakeKey();
    ItemList<T> items{};

    Array() noexcept = default;
    explicit Array(Hash::Key listKey) noexcept : key(listKey) {}
    Array(std::initializer_list<T> values) : items(values) {}

    [[nodiscard]] std::size_t size() const noexcept { return items.size(); }
    [[nodiscard]] bool empty() const noexcept { return items.empty(); }
    [[nodiscard]] T& operator[](std::size_t index) noexcept { return items[index]; }
    [[nodiscard]] const T& operator[](std::size_t index) const noexcept { return items[index]; }
    [[nodiscard]] T& front() noexcept { return items.front(); }
    [[nodiscard]] const T& front() const noexcept { return items.front(); }
    [[nodiscard]] T& back() noexcept { return items.back(); }
    [[nodiscard]] const T& back() const noexcept { return items.back(); }
    [[nodiscard]] iterator begin() noexcept { return items.begin(); }
    [[nodiscard]] iterator end() noexcept { return items.end(); }
    [[nodiscard]] const_iterator begin() const noexcept { return items.begin(); }
    [[nodiscard]] const_iterator end() const noexcept { return items.end(); }

    void reserve(std::size_t count) { items.reserve(count); }
    void clear() noexcept { items.clear(); }
    void push_back(const T& item) { items.push_back(item); }
    void push_back(T&& item) { items.push_back(std::move(item)); }
    template <typename... Args>
    T& emplace_back(Args&&... args) {
        return items.emplace_back(std::forward<Args>(args)...);
    }
    iterator insert(const_iterator position, const T& item) { return items.insert(position, item); }
    iterator insert(const_iterator position, T&& item) { return items.insert(position, std::move(item)); }
    iterator erase(const_iterator position) { return items.erase(position); }
    iterator erase(const_iterator first, const_iterator last) { return items.erase(first, last); }

    // Appends a new element made from the arguments (a default element when
    // none) and returns it. Only for lists of ClonePtr items.
    template <typename... Args>
    auto& append(Args&&... args)
        requires requires { typename Detail::ClonePtrElement<T>::type; }
    {
        return *items.emplace_back(T::make(std::forward<Args>(args)...));
    }
};

namespace Detail {

// Removes the item at `index`, keeping the order of the rest. The index must
// be below the list's size (callers check it).
template <typename T>
void deleteItem(Array<T>& list, std::size_t index) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace Detail

} // namespace TarvoCore::Data
