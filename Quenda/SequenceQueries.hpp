#pragma once

// Read-only queries over any collection or sequence: index validity, the
// range of valid indexes, reading by an index that may be invalid, the
// offsets of the elements that pass a test, and picking the elements (or
// values reached from them) of a given dynamic type.
//
//   std::vector<int> v{4, 5, 6};
//   Quenda::isValidIndex(v, 3);                      // false
//   Quenda::safeAt(v, -1);                           // nullopt
//   Quenda::offsetsWhere(v, [](int x) { return x > 4; });   // {1, 2}
//   Quenda::ArraySlice<int> tail{v, 1, 3};           // indexes 1 and 2
//   Quenda::safeAt(tail, 0);                         // nullopt
//
// A collection's indexes run from startIndex to endIndex: 0 and size() for
// the standard containers, the slice's own bounds for `ArraySlice`. Dynamic
// types are those of shared pointers (dynamic_pointer_cast), `std::any`
// (any_cast) and `std::variant` (holds_alternative). Nothing here throws
// except what a caller's test or projection throws, which passes through.

#include <any>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

namespace Quenda {

// Elements [startIndex, endIndex) of an array, addressed by the array's own
// indexes.
template <typename T>
struct ArraySlice {
    std::span<T const> base;
    std::ptrdiff_t start = 0;
    std::ptrdiff_t end = 0;

    [[nodiscard]] std::ptrdiff_t startIndex() const noexcept { return start; }
    [[nodiscard]] std::ptrdiff_t endIndex() const noexcept { return end; }
    [[nodiscard]] T const& operator[](std::ptrdiff_t index) const { return base[static_cast<std::size_t>(index)]; }
};

template <typename T>
ArraySlice(std::vector<T> const&, std::ptrdiff_t, std::ptrdiff_t) -> ArraySlice<T>;

struct IndexRange {
    std::ptrdiff_t lowerBound = 0;
    std::ptrdiff_t upperBound = 0;

    [[nodiscard]] bool contains(std::ptrdiff_t index) const noexcept { return lowerBound <= index && index < upperBound; }
    [[nodiscard]] std::ptrdiff_t count() const noexcept { return upperBound - lowerBound; }
    friend bool operator==(IndexRange, IndexRange) noexcept = default;
};

namespace Detail {

template <typename C>
concept HasOwnIndexes = requires(C const& c) {
    { c.startIndex() } -> std::convertible_to<std::ptrdiff_t>;
    { c.endIndex() } -> std::convertible_to<std::ptrdiff_t>;
};

template <typename C>
[[nodiscard]] std::ptrdiff_t startIndex(C const& c) noexcept {
    if constexpr (HasOwnIndexes<C>) {
        return c.startIndex();
    } else {
        return 0;
    }
}

template <typename C>
[[nodiscard]] std::ptrdiff_t endIndex(C const& c) noexcept {
    if constexpr (HasOwnIndexes<C>) {
        return c.endIndex();
    } else {
        return static_cast<std::ptrdiff_t>(c.size());
    }
}

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <typename T>
struct IsVariant : std::false_type {};
template <typename... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};

} // namespace Detail

// The range startIndex..<endIndex.
template <typename C>
[[nodiscard]] IndexRange indexRange(C const& c) noexcept {
    return {Detail::startIndex(c), Detail::endIndex(c)};
}

// startIndex <= index < endIndex.
template <typename C>
[[nodiscard]] bool isValidIndex(C const& c, std::ptrdiff_t index) noexcept {
    return indexRange(c).contains(index);
}

// A copy of the element at the index when the index is one of the
// collection's indexes, else nothing.
template <typename C>
[[nodiscard]] auto safeAt(C const& c, std::ptrdiff_t index) -> std::optional<std::remove_cvref_t<decltype(c[0])>> {
    if (!isValidIndex(c, index)) {
        return std::nullopt;
    }
    if constexpr (Detail::HasOwnIndexes<C>) {
        return c[index];
    } else {
        return c[static_cast<std::size_t>(index)];
    }
}

// The offsets (from 0, in iteration order) of the elements for which the
// test is true. The test runs once per element, in order; an exception it
// throws passes through and no list is made.
template <typename Sequence, typename Test>
[[nodiscard]] std::vector<std::size_t> offsetsWhere(Sequence const& sequence, Test&& test) {
    std::vector<std::size_t> offsets;
    std::size_t offset = 0;
    for (auto const& element : sequence) {
        if (test(element)) {
            offsets.push_back(offset);
        }
        ++offset;
    }
    return offsets;
}

// The value as a T when its dynamic type is T (a T, or derived from it for
// shared pointers), else nothing.
template <typename T, typename Value>
[[nodiscard]] auto asType(Value const& value) {
    if constexpr (Detail::IsSharedPtr<Value>::value) {
        using Target = typename T::element_type;
        static_assert(Detail::IsSharedPtr<T>::value, "shared pointers convert to shared pointers");
        T cast = std::dynamic_pointer_cast<Target>(value);
        return cast ? std::optional<T>(std::move(cast)) : std::optional<T>();
    } else if constexpr (std::is_same_v<Value, std::any>) {
        T const* p = std::any_cast<T>(&value);
        return p ? std::optional<T>(*p) : std::optional<T>();
    } else if constexpr (Detail::IsVariant<Value>::value) {
        return std::holds_alternative<T>(value) ? std::optional<T>(std::get<T>(value)) : std::optional<T>();
    } else if constexpr (std::is_same_v<Value, T>) {
        return std::optional<T>(value);
    } else {
        return std::optional<T>();
    }
}

// The elements whose dynamic type is T, converted to it, in order.
template <typename T, typename Sequence>
[[nodiscard]] std::vector<T> elementsOfType(Sequence const& sequence) {
    std::vector<T> result;
    for (auto const& element : sequence) {
        if (auto value = asType<T>(element)) {
            result.push_back(std::move(*value));
        }
    }
    return result;
}

// For each element in order, the value the projection reaches from it, when
// the projection applies (gives a value) and that value's dynamic type is T.
template <typename T, typename Sequence, typename Projection>
[[nodiscard]] std::vector<T> valuesAt(Sequence const& sequence, Projection&& projection) {
    std::vector<T> result;
    for (auto const& element : sequence) {
        auto reached = projection(element);
        if (!reached) {
            continue;
        }
        if (auto value = asType<T>(*reached)) {
            result.push_back(std::move(*value));
        }
    }
    return result;
}

} // namespace Quenda
