#pragma once
// The common part of the lists whose elements stay where they are: the
// interface of a vector over elements that each have an allocation of their
// own. The list keeps plain pointers, which it owns, so that an insertion or
// an erasure near the front of a long list (a page of many layers) shifts
// them as one block instead of moving element after element.
//
//   class Shapes : public OwnedSlotList<Shape> { ... };  // shows what it needs
//   shapes.emplace_back(...);                            // Shape&
//   shapes.insert(shapes.begin(), Shape(...));           // moves no other shape
//
// A reference to an element stays good until that element is erased or the
// list is cleared, moved from, assigned to or destroyed. Every change makes
// its new element (a copy: every element) before the list changes, so an
// element whose making throws leaves the list as it was. Elements are
// destroyed once each, in index order (clear, destruction, assignment, each
// erasure once the list is consistent again).
//
// A list built on it keeps what it shares with every such list in public and
// picks from the protected part: copying (deep, in order), moving, swapping,
// erasure by index and the insertions of copies.
//
// T may be incomplete where a list is declared (a node's own children); it
// must be complete where the list destroys elements.

#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::Memory {

template <typename T>
class OwnedSlotList {
    // An owned element; null only in the moment an erasure takes it out.
    using Slot = T*;
    using Slots = std::vector<Slot>;

public:
    template <bool Constant>
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Constant, T const*, T*>;
        using reference = std::conditional_t<Constant, T const&, T&>;

        Iterator() noexcept = default;
        explicit Iterator(Slot const* slot) noexcept : slot_(slot) {}
        // An iterator converts to a const_iterator.
        operator Iterator<true>() const noexcept
            requires(!Constant)
        {
            return Iterator<true>(slot_);
        }

        [[nodiscard]] reference operator*() const noexcept { return **slot_; }
        [[nodiscard]] pointer operator->() const noexcept { return *slot_; }
        [[nodiscard]] reference operator[](difference_type n) const noexcept { return *slot_[n]; }

        Iterator& operator++() noexcept {
            ++slot_;
            return *this;
        }
        Iterator operator++(int) noexcept {
            Iterator const old = *this;
            ++slot_;
            return old;
        }
        Iterator& operator--() noexcept {
            --slot_;
            return *this;
        }
        Iterator operator--(int) noexcept {
            Iterator const old = *this;
            --slot_;
            return old;
        }
        Iterator& operator+=(difference_type n) noexcept {
            slot_ += n;
            return *this;
        }
        Iterator& operator-=(difference_type n) noexcept {
            slot_ -= n;
            return *this;
        }
        [[nodiscard]] friend Iterator operator+(Iterator i, difference_type n) noexcept { return i += n; }
        [[nodiscard]] friend Iterator operator+(difference_type n, Iterator i) noexcept { return i += n; }
        [[nodiscard]] friend Iterator operator-(Iterator i, difference_type n) noexcept { return i -= n; }
        [[nodiscard]] friend difference_type operator-(Iterator a, Iterator b) noexcept { return a.slot_ - b.slot_; }
        [[nodiscard]] bool operator==(Iterator const&) const noexcept = default;
        [[nodiscard]] auto operator<=>(Iterator const&) const noexcept = default;

        [[nodiscard]] Slot const* slot() const noexcept { return slot_; }

    private:
        Slot const* slot_ = nullptr;
    };

    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = T const&;
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    [[nodiscard]] size_type size() const noexcept { return slots_.size(); }
    [[nodiscard]] bool empty() const noexcept { return slots_.empty(); }
    [[nodiscard]] size_type capacity() const noexcept { return slots_.capacity(); }
    void reserve(size_type count) { slots_.reserve(count); }

    [[nodiscard]] T& operator[](size_type index) noexcept { return *slots_[index]; }
    [[nodiscard]] T const& operator[](size_type index) const noexcept { return *slots_[index]; }
    [[nodiscard]] T& at(size_type index) { return *slots_.at(index); }
    [[nodiscard]] T const& at(size_type index) const { return *slots_.at(index); }
    [[nodiscard]] T& front() noexcept { return *slots_.front(); }
    [[nodiscard]] T const& front() const noexcept { return *slots_.front(); }
    [[nodiscard]] T& back() noexcept { return *slots_.back(); }
    [[nodiscard]] T const& back() const noexcept { return *slots_.back(); }

    [[nodiscard]] iterator begin() noexcept { return iterator(slots_.data()); }
    [[nodiscard]] iterator end() noexcept { return iterator(slots_.data() + slots_.size()); }
    [[nodiscard]] const_iterator begin() const noexcept { return const_iterator(slots_.data()); }
    [[nodiscard]] const_iterator end() const noexcept { return const_iterator(slots_.data() + slots_.size()); }
    [[nodiscard]] const_iterator cbegin() const noexcept { return begin(); }
    [[nodiscard]] const_iterator cend() const noexcept { return end(); }
    [[nodiscard]] reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
    [[nodiscard]] reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
    [[nodiscard]] const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    [[nodiscard]] const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

    template <typename... Arguments>
    T& emplace_back(Arguments&&... arguments) {
        makeRoom();
        std::unique_ptr<T> made = std::make_unique<T>(std::forward<Arguments>(arguments)...);
        // The room is there: the push cannot fail.
        slots_.push_back(made.get());
        return *made.release();
    }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    template <typename... Arguments>
    iterator emplace(const_iterator position, Arguments&&... arguments) {
        difference_type const index = position.slot() - slots_.data();
        makeRoom();
        std::unique_ptr<T> made = std::make_unique<T>(std::forward<Arguments>(arguments)...);
        // The room is there: the insertion cannot fail.
        auto const placed = slots_.insert(slots_.begin() + index, made.get());
        made.release();
        return iterator(&*placed);
    }
    iterator insert(const_iterator position, T&& value) { return emplace(position, std::move(value)); }

    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        difference_type const from = first.slot() - slots_.data();
        difference_type const to = last.slot() - slots_.data();
        if (from == to) {
            return iterator(slots_.data() + from);
        }
        Slots doomed(slots_.begin() + from, slots_.begin() + to);
        slots_.erase(slots_.begin() + from, slots_.begin() + to);
        destroyInOrder(doomed);
        return iterator(slots_.data() + from);
    }
    void pop_back() noexcept {
        std::unique_ptr<T> const last(slots_.back());
        slots_.pop_back();
    }
    void clear() noexcept {
        Slots former = std::exchange(slots_, Slots{});
        destroyInOrder(former);
    }

protected:
    OwnedSlotList() noexcept = default;
    OwnedSlotList(std::initializer_list<T> values) : slots_(copiesOf(values.begin(), values.size())) {}
    OwnedSlotList(OwnedSlotList const& other) : slots_(copiesOf(other.begin(), other.size())) {}
    OwnedSlotList(OwnedSlotList&& other) noexcept : slots_(std::exchange(other.slots_, Slots{})) {}
    // The copy is whole before the former elements go, so a throwing copy
    // leaves the list as it was.
    OwnedSlotList& operator=(OwnedSlotList const& other) {
        if (this != &other) {
            Slots former = std::exchange(slots_, copiesOf(other.begin(), other.size()));
            destroyInOrder(former);
        }
        return *this;
    }
    OwnedSlotList& operator=(OwnedSlotList&& other) noexcept {
        if (this != &other) {
            // The former elements go once the list holds its new ones.
            Slots former = std::exchange(slots_, std::exchange(other.slots_, Slots{}));
            destroyInOrder(former);
        }
        return *this;
    }
    ~OwnedSlotList() { destroyInOrder(slots_); }

    void push_back(T const& value) { emplace_back(value); }
    iterator insert(const_iterator position, T const& value) { return emplace(position, value); }
    void swap(OwnedSlotList& other) noexcept { slots_.swap(other.slots_); }

    // Erases every element whose index satisfies `doomed` (asked twice an
    // index, so it must answer alike); the others keep their order and stay
    // where they are. Answers how many went.
    template <typename Predicate>
    size_type eraseIndexIf(Predicate doomed) {
        size_type count = 0;
        for (size_type i = 0; i < slots_.size(); ++i) {
            count += doomed(i) ? 1 : 0;
        }
        if (count == 0) {
            return 0;
        }
        Slots gone;
        gone.reserve(count);
        size_type kept = 0;
        for (size_type i = 0; i < slots_.size(); ++i) {
            if (doomed(i)) {
                gone.push_back(std::exchange(slots_[i], nullptr));
            } else {
                if (kept != i) {
                    slots_[kept] = std::exchange(slots_[i], nullptr);
                }
                ++kept;
            }
        }
        slots_.erase(slots_.begin() + static_cast<difference_type>(kept), slots_.end());
        destroyInOrder(gone);
        return count;
    }

private:
    // Copies of `count` elements from `first` on, made in order; if one
    // throws, those already made are destroyed and nothing else changes.
    template <typename Source>
    [[nodiscard]] static Slots copiesOf(Source first, size_type count) {
        Slots made;
        made.reserve(count);
        try {
            for (size_type i = 0; i < count; ++i, ++first) {
                made.push_back(new T(*first));
            }
        } catch (...) {
            destroyInOrder(made);
            throw;
        }
        return made;
    }
    // Room for one more slot before an element is made, so that a failed
    // allocation loses no element handed in.
    void makeRoom() {
        if (slots_.size() == slots_.capacity()) {
            slots_.reserve(slots_.empty() ? 4 : 2 * slots_.size());
        }
    }
    static void destroyInOrder(Slots& slots) noexcept {
        static_assert(sizeof(T) > 0, "the elements must be complete where a list destroys them");
        for (Slot& slot : slots) {
            delete std::exchange(slot, nullptr);
        }
        slots.clear();
    }

    Slots slots_{};
};

} // namespace TarvoCore::Foundation::Memory
