/*
 * Pins down how matrices sized at run time hold, view and multiply their elements, which lie row
 * by row in one vector. A slice is a window into other storage with element (r, c) at r ·
 * rowStride + c · colStride, and building a dynamic_matrix from it gathers the window into dense
 * storage, which is how the tests read slices back.
 */
#include "TarvoCore/math/DynamicMatrix.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace TarvoCore::Foundation::Math;
using Matrix::dynamic_matrix;
using Matrix::slice_matrix;

namespace {

TEST(DynamicMatrixTest, DefaultsAreEmpty) {
    dynamic_matrix<double> const m;
    EXPECT_EQ(m.rows, 0u);
    EXPECT_EQ(m.cols, 0u);
    EXPECT_TRUE(m.elements.empty());
    slice_matrix<double const> const s;
    EXPECT_EQ(s.begin(), s.end());
}

TEST(DynamicMatrixTest, CopyOfAFixedMatrixAndItsView) {
    matrix<double, 2, 3> const m{1, 2, 3, 4, 5, 6};
    dynamic_matrix<double> const d(m);
    EXPECT_EQ(d.rows, 2u);
    EXPECT_EQ(d.cols, 3u);
    EXPECT_EQ(d(1, 2), 6.0);
    auto const v = d.view();
    EXPECT_EQ(v.rowStride, 3u);
    EXPECT_EQ(dynamic_matrix<double>(v), d);
    dynamic_matrix<double> const filled(2, 2, 7.0);
    EXPECT_EQ(filled.elements, (std::vector<double>{7, 7, 7, 7}));
}

TEST(DynamicMatrixTest, SliceOfTheUpperLeftBlock) {
    double4x4 m{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    auto const s = Matrix::slice(m, 0, 0, 3, 3);
    EXPECT_EQ(s.rows, 3u);
    EXPECT_EQ(s.cols, 3u);
    EXPECT_EQ(s.rowStride, 4u);
    EXPECT_EQ(s.colStride, 1u);
    // Offset 2 · 4 + 1 = 9 holds the tenth element.
    EXPECT_EQ(s(2, 1), 10.0);
    dynamic_matrix<double> const copy(s);
    EXPECT_EQ(copy.elements, (std::vector<double>{1, 2, 3, 5, 6, 7, 9, 10, 11}));
    // The arguments are first row, first column, rows and columns, counted within s; the row
    // stride stays 4.
    auto const inner = s.sub(1, 1, 2, 2);
    EXPECT_EQ(dynamic_matrix<double>(inner).elements, (std::vector<double>{6, 7, 10, 11}));
    // A transposed view through the strides.
    slice_matrix<double const> const t{m.elements, 2, 3, 1, 4};
    EXPECT_EQ(dynamic_matrix<double>(t).elements, (std::vector<double>{1, 5, 9, 2, 6, 10}));
}

TEST(DynamicMatrixTest, Products) {
    dynamic_matrix<double> a(2, 3);
    a.elements = {1, 2, 3, 4, 5, 6};
    dynamic_matrix<double> b(3, 1);
    b.elements = {1, 0, -1};
    auto const p = a * b;
    EXPECT_EQ(p.rows, 2u);
    EXPECT_EQ(p.cols, 1u);
    EXPECT_EQ(p.elements, (std::vector<double>{-2, -2}));

    double3x3 const m{1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto const q = Matrix::slice(m, 0, 0, 3, 3) * b;
    EXPECT_EQ(q.elements, (std::vector<double>{-2, -2, -2}));

    // The shorter of a.cols and b.rows decides the inner length.
    dynamic_matrix<double> c(2, 1);
    c.elements = {10, 20};
    // Only the first two columns of a take part: 1 · 10 + 2 · 20 = 50 and 4 · 10 + 5 · 20 = 140.
    EXPECT_EQ((a * c).elements, (std::vector<double>{50, 140}));

    // A zero dimension gives empty storage.
    dynamic_matrix<double> const none(3, 0);
    auto const e = a * none;
    EXPECT_EQ(e.rows, 2u);
    EXPECT_EQ(e.cols, 0u);
    EXPECT_TRUE(e.elements.empty());
}

} // namespace
