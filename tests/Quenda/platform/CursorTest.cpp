/*
 * Checks that the arrow cursor is created once and shared, while cursors built separately keep
 * their own image and hot spot.
 */
#include "Quenda/platform/Cursor.hpp"

#include <gtest/gtest.h>

using namespace Quenda::Platform;

TEST(Cursor, TheArrowIsOneSharedCursorAndOthersAreTheirOwn) {
    EXPECT_EQ(Cursor::arrow(), Cursor::arrow());
    EXPECT_EQ(Cursor::arrow()->image->size(), (Quenda::Size{16, 16}));
    const Cursor a(Image::make({16, 16}), {3, 4});
    const Cursor b(Image::make({16, 16}), {3, 4});
    EXPECT_EQ(a.hotSpot, (Quenda::Point{3, 4}));
    EXPECT_NE(a.image, b.image);
}
