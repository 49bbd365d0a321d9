/*
 * Checks that a path input built from an lvalue refers to the caller's subpaths, while one built
 * from an rvalue keeps them itself.
 */
#include "TarvoCore/math/PathInput.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace Path = TarvoCore::Foundation::Path;

std::vector<Path::Subpath> twoSubpaths() {
    Path::Subpath a;
    a.moveTo({0, 0});
    a.lineTo({1, 0});
    Path::Subpath b;
    b.moveTo({5, 5});
    b.close();
    return {a, b};
}

TEST(PathInput, BorrowedViewsPointIntoCallerStorage) {
    std::vector<Path::Subpath> const subpaths = twoSubpaths();
    Path::PathInput const input(subpaths);
    EXPECT_EQ(input.storage, nullptr);
    ASSERT_EQ(input.views.size(), 2u);
    // Equal addresses prove that no points were copied, so the caller's vector must outlive the
    // input.
    EXPECT_EQ(input.views[0].points.data(), subpaths[0].points.data());
    EXPECT_EQ(input.views[1].commands.size(), 2u);
}

TEST(PathInput, OwnedStorageIsSharedByCopies) {
    std::vector<Path::Subpath> subpaths = twoSubpaths();
    // Taken before the move, because afterwards the source vector can no longer be relied on to
    // hold the subpath.
    Path::Point const* const before = subpaths[0].points.data();
    Path::PathInput const input(std::move(subpaths));
    ASSERT_NE(input.storage, nullptr);
    EXPECT_EQ(input.views[0].points.data(), before); // moved, not copied
    Path::PathInput const copy = input;
    EXPECT_EQ(copy.storage, input.storage);
    EXPECT_EQ(copy.views[0].points.data(), (*input.storage)[0].points.data());
}

} // namespace
