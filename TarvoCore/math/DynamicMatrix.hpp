// Run-time-sized matrices and strided matrix views.
//
//   using namespace TarvoCore::Foundation::Math;
//   Matrix::dynamic_matrix<double> a(3, 1);          // 3 rows, 1 column, zeros
//   a(r, c), a.rows, a.cols, a.elements              // row after row
//   double4x4 m = ...;
//   auto s = Matrix::slice(m, 0, 0, 3, 3);           // upper-left 3×3 of m:
//                                                    // rows 3, cols 3, rowStride 4, colStride 1
//   s(r, c) == m(r, c); s.sub(1, 1, 2, 2)            // a slice of a slice
//   Matrix::dynamic_matrix<double> copy(s);          // copies row by row
//   for (double e : s) ...                           // row by row, each row from column 0
//   a * b  (dynamic × dynamic, slice × dynamic): fused multiply-add from 0, the
//          shorter of a.cols and b.rows decides the inner length; no size check.
//
// Default-made dynamic matrices are 0×0 and allocate nothing; default-made
// slices view nothing. A slice does not own its elements: keep them alive.
#pragma once

#include "TarvoCore/math/Matrix.hpp"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

namespace TarvoCore::Foundation::Math {

namespace Common {

// A random-access iterator over 0..n−1 that reads elements through an
// accessor (a callable from a linear index to a reference).
template <typename Accessor>
class Iterator {
public:
    using reference = decltype(std::declval<Accessor const&>()(std::uint64_t{}));
    using value_type = std::remove_cvref_t<reference>;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;

    Iterator() = default;
    Iterator(Accessor accessor, std::uint64_t index) : accessor_(accessor), index_(index) {}

    [[nodiscard]] reference operator*() const { return accessor_(index_); }
    [[nodiscard]] reference operator[](difference_type n) const {
        return accessor_(index_ + static_cast<std::uint64_t>(n));
    }
    Iterator& operator++() {
        ++index_;
        return *this;
    }
    Iterator operator++(int) {
        Iterator old = *this;
        ++index_;
        return old;
    }
    Iterator& operator--() {
        --index_;
        return *this;
    }
    Iterator operator--(int) {
        Iterator old = *this;
        --index_;
        return old;
    }
    Iterator& operator+=(difference_type n) {
        index_ += static_cast<std::uint64_t>(n);
        return *this;
    }
    Iterator& operator-=(difference_type n) {
        index_ -= static_cast<std::uint64_t>(n);
        return *this;
    }
    [[nodiscard]] friend Iterator operator+(Iterator i, difference_type n) { return i += n; }
    [[nodiscard]] friend Iterator operator+(difference_type n, Iterator i) { return i += n; }
    [[nodiscard]] friend Iterator operator-(Iterator i, difference_type n) { return i -= n; }
    [[nodiscard]] friend difference_type operator-(Iterator const& a, Iterator const& b) {
        return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    [[nodiscard]] friend bool operator==(Iterator const& a, Iterator const& b) { return a.index_ == b.index_; }
    [[nodiscard]] friend auto operator<=>(Iterator const& a, Iterator const& b) { return a.index_ <=> b.index_; }

private:
    Accessor accessor_{};
    std::uint64_t index_ = 0;
};

} // namespace Common

namespace Matrix {

// A non-owning strided view: element (r, c) is data[r·rowStride + c·colStride].
// T may be const-qualified.
template <typename T>
struct slice_matrix {
    using value_type = std::remove_cv_t<T>;

    T* data = nullptr;
    std::uint64_t rows = 0;
    std::uint64_t cols = 0;
    std::uint64_t rowStride = 0;
    std::uint64_t colStride = 0;

    [[nodiscard]] T& operator()(std::uint64_t r, std::uint64_t c) const noexcept {
        return data[r * rowStride + c * colStride];
    }

    // The view of rowCount × colCount elements starting at (r0, c0).
    [[nodiscard]] slice_matrix sub(std::uint64_t r0, std::uint64_t c0, std::uint64_t rowCount,
                                   std::uint64_t colCount) const noexcept {
        return slice_matrix{data + r0 * rowStride + c0 * colStride, rowCount, colCount, rowStride, colStride};
    }

    // Reads element number i in row order.
    struct Accessor {
        slice_matrix const* slice = nullptr;
        [[nodiscard]] T& operator()(std::uint64_t i) const noexcept {
            return (*slice)(i / slice->cols, i % slice->cols);
        }
    };

    [[nodiscard]] Common::Iterator<Accessor> begin() const noexcept { return {Accessor{this}, 0}; }
    [[nodiscard]] Common::Iterator<Accessor> end() const noexcept { return {Accessor{this}, cols == 0 ? 0 : rows * cols}; }

    // Every slice converts to a read-only one.
    [[nodiscard]] operator slice_matrix<T const>() const noexcept requires(!std::is_const_v<T>) {
        return slice_matrix<T const>{data, rows, cols, rowStride, colStride};
    }
};

// A matrix of run-time size that owns its rows·cols elements, row after row.
template <Scalar::Element T>
struct dynamic_matrix {
    using value_type = T;

    std::vector<T> elements;
    std::uint64_t rows = 0;
    std::uint64_t cols = 0;

    dynamic_matrix() = default;
    dynamic_matrix(std::uint64_t rowCount, std::uint64_t colCount, T value = T(0))
        : elements(static_cast<std::size_t>(rowCount * colCount), value), rows(rowCount), cols(colCount) {}

    // A copy of the viewed elements.
    template <typename U>
        requires std::is_same_v<std::remove_cv_t<U>, T>
    explicit dynamic_matrix(slice_matrix<U> const& s) : rows(s.rows), cols(s.cols) {
        if (s.rows != 0 && s.cols != 0) {
            elements.assign(s.begin(), s.end());
        }
    }

    template <std::size_t R, std::size_t C>
    explicit dynamic_matrix(matrix<T, R, C> const& m) : elements(m.elements, m.elements + R * C), rows(R), cols(C) {}

    [[nodiscard]] T& operator()(std::uint64_t r, std::uint64_t c) noexcept { return elements[r * cols + c]; }
    [[nodiscard]] T const& operator()(std::uint64_t r, std::uint64_t c) const noexcept {
        return elements[r * cols + c];
    }

    [[nodiscard]] slice_matrix<T> view() noexcept { return {elements.data(), rows, cols, cols, 1}; }
    [[nodiscard]] slice_matrix<T const> view() const noexcept { return {elements.data(), rows, cols, cols, 1}; }

    [[nodiscard]] friend bool operator==(dynamic_matrix const&, dynamic_matrix const&) = default;
};

// The view of rowCount × colCount elements of m starting at (r0, c0).
template <typename T, std::size_t R, std::size_t C>
[[nodiscard]] slice_matrix<T> slice(matrix<T, R, C>& m, std::uint64_t r0, std::uint64_t c0, std::uint64_t rowCount,
                                    std::uint64_t colCount) noexcept {
    return slice_matrix<T>{m.elements + r0 * C + c0, rowCount, colCount, C, 1};
}

template <typename T, std::size_t R, std::size_t C>
[[nodiscard]] slice_matrix<T const> slice(matrix<T, R, C> const& m, std::uint64_t r0, std::uint64_t c0,
                                          std::uint64_t rowCount, std::uint64_t colCount) noexcept {
    return slice_matrix<T const>{m.elements + r0 * C + c0, rowCount, colCount, C, 1};
}

inline namespace Operators {

// a·b with a.rows rows and b.cols columns; element (i, j) accumulates
// a(i, k)·b(k, j) with fused multiply-add from 0 for k below min(a.cols, b.rows).
[[nodiscard]] dynamic_matrix<double> operator*(dynamic_matrix<double> const& a, dynamic_matrix<double> const& b);
[[nodiscard]] dynamic_matrix<double> operator*(slice_matrix<double const> const& a, dynamic_matrix<double> const& b);

} // namespace Operators

} // namespace Matrix
} // namespace TarvoCore::Foundation::Math
