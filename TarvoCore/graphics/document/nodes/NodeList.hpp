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
// are unique across threads.
//
// T may be incomplete where the list is declared (a node's own children).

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
class NodeList {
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

    NodeList() noexcept : identity_(Detail::freshNodeListIdentity()) {}
    NodeList(NodeList&& other) noexcept : slots_(std::move(other.slots_)), identity_(other.identity_) {
        other.slots_.clear();
        other.identity_ = Detail::freshNodeListIdentity();
    }
    NodeList& operator=(NodeList&& other) noexcept {
        if (this != &other) {
            // The former elements go once the list holds its new ones.
            Slots former = std::exchange(slots_, std::move(other.slots_));
            other.slots_.clear();
            identity_ = std::exchange(other.identity_, Detail::freshNodeListIdentity());
            destroyInOrder(former);
        }
        return *this;
    }
    NodeList(NodeList const&) = delete;
    NodeList& operator=(NodeList const&) = delete;
    ~NodeList() { destroyInOrder(slots_); }

    [[nodiscard]] std::uint64_t identity() const noexcept { return identity_; }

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
        Slots doomed(slots_.begin() + from, slots_.begin() + to);
        slots_.erase(slots_.begin() + from, slots_.begin() + to);
        destroyInOrder(doomed);
        return iterator(slots_.data() + from);
    }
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
    void pop_back() {
        std::unique_ptr<T> const last(slots_.back());
        slots_.pop_back();
    }
    void clear() noexcept {
        Slots former = std::exchange(slots_, Slots{});
        destroyInOrder(former);
    }

private:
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
    std::uint64_t identity_ = 0;
};

} // namespace TarvoCore::Graphics::Document::Nodes
