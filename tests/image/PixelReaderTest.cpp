/*
 * These tests check how pixel readers and writers turn a position into a stored pixel through a
 * tiling function for the coordinates. A tiling function maps a coordinate and an extent to an
 * index, or to -1 when there is no pixel to use. The tests cover clamping on its own, then through
 * makeReader and makeWriter, and last a rejecting function that leads to the border on reads and
 * to no change on writes.
 */
#include "TarvoCore/image/PixelReader.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
    namespace Container = TarvoCore::Foundation::Image::Container;
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    namespace Utility = TarvoCore::Foundation::Image::Utility;
    using Pixel = Container::Storage<std::uint8_t, 2>::Element;

    // Builds an image whose pixels hold their own x and y, so a read shows which pixel it came
    // from. Coordinates are narrowed to 8 bits, so they stay distinct only up to 255. std::get
    // throws if MakeStorage returns another alternative than the two-channel 8-bit one.
    Container::Storage<std::uint8_t, 2> numbered(int width, int height)
    {
        auto image = Container::MakeStorage(Channel::Type::UInt8, Channel::Format::YA, Channel::Encoding::Literal,
                                            {width, height, 1});
        auto storage = std::get<Container::Storage<std::uint8_t, 2>>(std::move(image));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                storage.data[storage.indexOf(x, y)] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)};
        return storage;
    }

    TEST(PixelReaderTest, ClampToEdgeTiling)
    {
        struct Case
        {
            int coordinate, extent, expected;
        };
        // With extent 4, -5 goes to 0 and 1000 to 3. An extent of zero or below has no edge to
        // clamp to and gives -1 for whatever coordinate is listed.
        const Case cases[] = {{-5, 4, 0}, {-1, 4, 0}, {0, 4, 0}, {3, 4, 3}, {4, 4, 3}, {1000, 4, 3},
                              {0, 1, 0},  {7, 1, 0},  {0, 0, -1}, {-3, 0, -1}, {2, -2, -1}};
        for (const auto& c : cases)
            EXPECT_EQ(Utility::clampToEdge(c.coordinate, c.extent), c.expected) << c.coordinate << ' ' << c.extent;
    }

    TEST(PixelReaderTest, ReadsClampToTheNearestEdgePixel)
    {
        const auto storage = numbered(4, 3);
        const auto reader = Utility::makeReader(storage);
        struct Case
        {
            int x, y;
            Pixel expected;
        };
        const Case cases[] = {{{2}, {1}, {2, 1}}, {-5, 0, {0, 0}}, {10, 10, {3, 2}}, {3, -1, {3, 0}}, {-1, 2, {0, 2}}};
        for (const auto& c : cases)
            EXPECT_EQ(reader.read({c.x, c.y}), c.expected) << c.x << ' ' << c.y;
    }

    TEST(PixelReaderTest, WritesClampToTheNearestEdgePixel)
    {
        auto storage = numbered(4, 3);
        const auto writer = Utility::makeWriter(storage);
        writer.write({1, 1}, {100, 101});
        // In the 4 by 3 image x = 9 clamps to 3 and y = -4 to 0, so the write lands on (3, 0). Its
        // neighbour (2, 0) must keep its own coordinates.
        writer.write({9, -4}, {200, 201});
        EXPECT_EQ(storage.data[storage.indexOf(1, 1)], (Pixel{100, 101}));
        EXPECT_EQ(storage.data[storage.indexOf(3, 0)], (Pixel{200, 201}));
        EXPECT_EQ(storage.data[storage.indexOf(2, 0)], (Pixel{2, 0}));
    }

    // Accepts coordinates in [0, extent) unchanged and gives -1 for those past either end, not
    // just for negative ones.
    int rejectNegative(int coordinate, int extent)
    {
        return coordinate < 0 || coordinate >= extent ? -1 : coordinate;
    }

    TEST(PixelReaderTest, RejectedPositionsGiveTheBorderAndWriteNothing)
    {
        auto storage = numbered(2, 2);
        const Utility::PixelReader<std::uint8_t, 2> reader{&rejectNegative, &rejectNegative, &rejectNegative,
                                                           Pixel{9, 9}, storage};
        EXPECT_EQ(reader.read({-1, 0}), (Pixel{9, 9}));
        EXPECT_EQ(reader.read({1, 1}), (Pixel{1, 1}));
        const Utility::PixelWriter<std::uint8_t, 2> writer{&rejectNegative, &rejectNegative, &rejectNegative, storage};
        // y = 2 is one past the last row of a 2 by 2 image, so the write is dropped even though x
        // is valid.
        writer.write({0, 2}, {50, 50});
        for (const auto& pixel : storage.data)
            EXPECT_NE(pixel, (Pixel{50, 50}));

        // A storage without pixels is all border and is never written.
        Container::Storage<std::uint8_t, 2> empty;
        EXPECT_EQ(Utility::makeReader(empty).read({0, 0}), (Pixel{0, 0}));
        Utility::makeWriter(empty).write({0, 0}, {1, 1});
        EXPECT_TRUE(empty.data.empty());
    }
} // namespace
