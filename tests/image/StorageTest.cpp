/*
 * Checks the variant that holds image pixels, from choosing an alternative to layout, spans,
 * copying and failure. A channel type and a channel count select the alternative at index 4 x
 * (type - 1) + (count - 1), and the tests compare its pixel counts, byte counts and addresses with
 * worked numbers. MakeStorage throws on a bad request, tryMakeStorage returns the text instead,
 * and the Detail form replaces the content of an existing variant. The byte limit is shared by the
 * whole process, so the test that changes it must put it back for the tests that rely on the
 * default.
 */
#include "TarvoCore/image/Storage.hpp"

#include "TarvoCore/foundation/Debug.hpp"

#include "UnfilledPoison.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace
{
    namespace Container = TarvoCore::Foundation::Image::Container;
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    namespace Debug = TarvoCore::Foundation::Debug;
    using Channel::Encoding;
    using Channel::Format;
    using Channel::Type;

    // An empty span also counts as all zero, so callers check the size separately when it matters.
    bool allZero(std::span<const std::byte> bytes)
    {
        return std::all_of(bytes.begin(), bytes.end(), [](std::byte b) { return b == std::byte{0}; });
    }

    // Restores the process-wide byte limit when a test ends.
    struct LimitGuard
    {
        // Zero stands for the default limit. Doing this in the destructor covers a test that
        // leaves early through a failed ASSERT or an exception.
        ~LimitGuard() { Container::setMaximumStorageBytes(0); }
    };

    // Fixes the full layout of each row by hand-worked numbers, then makes the same storage
    // unfilled and expects the same layout again.
    TEST(StorageTest, MakeStorageKnownAnswers)
    {
        struct Case
        {
            Type type;
            Format format;
            // Kept as a plain number because a row may use a value outside the named encodings,
            // such as 9, which has to be stored unchanged.
            std::uint32_t encoding;
            Container::Size size;
            std::size_t index;
            // The extents after clamping. A requested extent of zero or less becomes 1, so {-5, 3,
            // 0} is stored as 1 x 3 x 1.
            int width, height, depth;
            // Row, plane and volume counts are in pixels, while countPerElement further down is
            // the number of channels in one pixel.
            std::uint64_t countPerRow, countPerPlane, countPerVolume;
            std::uint64_t bytesPerRow, bytesPerPlane, bytesPerVolume;
            std::uint64_t countPerElement, bytesPerElement;
        };
        // First row as an example: UInt8 is type 5 and RGBA has 4 channels, so the index is 4 x 4
        // + 3 = 19. A pixel takes 4 bytes, a row of 4 pixels 16, and the plane of 2 rows 32.
        const Case cases[] = {
            {Type::UInt8, Format::RGBA, 2, {4, 2, 1}, 19, 4, 2, 1, 4, 8, 8, 16, 32, 32, 4, 4},
            {Type::LDouble, Format::RGB, 1, {2, 2, 2}, 46, 2, 2, 2, 2, 4, 8, 96, 192, 384, 3, 48},
            {Type::Half, Format::YA, 1, {3, 1, 1}, 33, 3, 1, 1, 3, 3, 3, 12, 12, 12, 2, 4},
            {Type::UInt8, Format::RGBA, 2, {0, 0, 0}, 19, 1, 1, 1, 1, 1, 1, 4, 4, 4, 4, 4},
            {Type::Float, Format::Y, 1, {-5, 3, 0}, 36, 1, 3, 1, 1, 3, 3, 4, 12, 12, 1, 4},
            {Type::UInt32, Format::DS, 1, {5, 1, 1}, 25, 5, 1, 1, 5, 5, 5, 40, 40, 40, 2, 8},
            {Type::Float, Format::A, 1, {2, 3, 4}, 36, 2, 3, 4, 2, 6, 24, 8, 24, 96, 1, 4},
            {Type::Int8, Format::S, 0, {7, 1, 1}, 0, 7, 1, 1, 7, 7, 7, 7, 7, 7, 1, 1},
            {Type::Float, Format::RGBA, 1, {4, 2, 1}, 39, 4, 2, 1, 4, 8, 8, 64, 128, 128, 4, 16},
            {Type::LDouble, Format::RGBA, 9, {1, 1, 1}, 47, 1, 1, 1, 1, 1, 1, 64, 64, 64, 4, 64},
            {Type::Int64, Format::RG, 3, {2, 2, 1}, 13, 2, 2, 1, 2, 4, 4, 32, 64, 64, 2, 16},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.index);
            const auto encoding = static_cast<Encoding>(c.encoding);
            const Container::StorageVariant image = Container::MakeStorage(c.type, c.format, encoding, c.size);
            EXPECT_EQ(image.index(), c.index);
            EXPECT_TRUE(image.isValid());
            EXPECT_EQ(image.type(), c.type);
            EXPECT_EQ(image.format(), c.format);
            EXPECT_EQ(static_cast<std::uint32_t>(image.encoding()), c.encoding);
            EXPECT_EQ(image.size()[0], c.width);
            EXPECT_EQ(image.size()[1], c.height);
            EXPECT_EQ(image.size()[2], c.depth);
            EXPECT_EQ(image.countPerRow(), c.countPerRow);
            EXPECT_EQ(image.countPerPlane(), c.countPerPlane);
            EXPECT_EQ(image.countPerVolume(), c.countPerVolume);
            EXPECT_EQ(image.bytesPerRow(), c.bytesPerRow);
            EXPECT_EQ(image.bytesPerPlane(), c.bytesPerPlane);
            EXPECT_EQ(image.bytesPerVolume(), c.bytesPerVolume);
            EXPECT_EQ(image.countPerElement(), c.countPerElement);
            EXPECT_EQ(image.bytesPerElement(), c.bytesPerElement);
            // An ASSERT, because the checks that follow read the memory behind this pointer.
            ASSERT_NE(image.pointer(), nullptr);
            EXPECT_EQ(image.volumeSpan().size(), c.bytesPerVolume);
            EXPECT_TRUE(allZero(image.volumeSpan()));

            // Made unfilled: the same layout, every byte left as the memory
            // held it (here the test poison), through both makers.
            const TarvoTest::UnfilledPoison poison(0xC3);
            // The poison object has to exist before these allocations. Its byte is not zero, so a
            // maker that cleared the memory anyway would be noticed.
            Container::StorageVariant unfilled =
                Container::MakeStorage(c.type, c.format, encoding, c.size, Container::unfilled);
            Container::StorageVariant into;
            // This form takes the channel count as its own argument and does not derive it from
            // the format, so the test passes countOf to match the public maker.
            Container::Detail::MakeStorage(c.type, Channel::countOf(c.format), c.format, encoding, c.size, into,
                                           Container::unfilled);
            for (const Container::StorageVariant* made : {&unfilled, &into})
            {
                EXPECT_EQ(made->index(), c.index);
                EXPECT_TRUE(made->isValid());
                EXPECT_EQ(made->format(), c.format);
                EXPECT_EQ(made->encoding(), encoding);
                EXPECT_EQ(made->size(), image.size());
                EXPECT_EQ(made->countPerVolume(), c.countPerVolume);
                EXPECT_EQ(made->bytesPerRow(), c.bytesPerRow);
                EXPECT_EQ(made->bytesPerVolume(), c.bytesPerVolume);
                const auto bytes = made->volumeSpan();
                // Without this check an empty span would pass the all_of below.
                ASSERT_EQ(bytes.size(), c.bytesPerVolume);
                EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::byte b) { return b == std::byte{0xC3}; }));
            }
        }
    }

    // The unfilled makers refuse what MakeStorage refuses, with its errors.
    TEST(StorageTest, UnfilledMakersRefuseWhatMakeStorageRefuses)
    {
        // At 16 bytes a pixel, 16384 x 16384 is exactly 4 GiB, so one more row goes 262144 bytes
        // over the default limit.
        EXPECT_THROW((void)Container::MakeStorage(Type::Float, Format::RGBA, Encoding::Literal, {16384, 16385, 1},
                                                  Container::unfilled),
                     Debug::Exception);
        EXPECT_THROW((void)Container::MakeStorage(Type::Unspecified, Format::RGBA, Encoding::Literal, {1, 1, 1},
                                                  Container::unfilled),
                     Debug::Exception);
        Container::StorageVariant into = Container::MakeStorage(Type::UInt8, Format::Y, Encoding::Literal, {3, 1, 1});
        // Five channels match no alternative. The variant starts with three pixels so that a
        // partial replacement would show in the count below.
        EXPECT_THROW(Container::Detail::MakeStorage(Type::UInt8, 5, Format::Y, Encoding::Literal, {1, 1, 1}, into,
                                                    Container::unfilled),
                     Debug::Exception);
        EXPECT_EQ(into.countPerVolume(), 3u); // left as it was
    }

    // Walks through all pairs of 12 types and 4 channel counts, so a reordered or missing
    // alternative shows up as a wrong index or size.
    TEST(StorageTest, EveryAlternativeHasItsIndexAndElementSize)
    {
        // Bytes per value in Channel::Type order, from the element type table.
        const std::uint64_t bytesPerValue[] = {1, 2, 4, 8, 1, 2, 4, 8, 2, 4, 8, 16};
        // One format for each channel count from 1 to 4, looked up by count - 1. Other formats
        // with the same count select the same alternative.
        const Format formatOfCount[] = {Format::A, Format::YA, Format::RGB, Format::RGBA};
        for (std::uint32_t type = 1; type <= 12; ++type)
            for (std::uint64_t count = 1; count <= 4; ++count)
            {
                const auto image = Container::MakeStorage(static_cast<Type>(type), formatOfCount[count - 1],
                                                          Encoding::Literal, {3, 2, 1});
                // For example, type 10 (Float) with 3 channels gives 4 x 9 + 2 = 38, and 4 x 3 =
                // 12 bytes for each pixel.
                EXPECT_EQ(image.index(), 4 * (type - 1) + (count - 1)) << type << ' ' << count;
                EXPECT_EQ(image.bytesPerElement(), bytesPerValue[type - 1] * count) << type << ' ' << count;
                // The size {3, 2, 1} holds 6 pixels.
                EXPECT_EQ(image.bytesPerVolume(), 6 * bytesPerValue[type - 1] * count);
                EXPECT_EQ(static_cast<std::uint32_t>(image.type()), type);
            }
    }

    TEST(StorageTest, StorageTypesMatchTheirIndex)
    {
        const auto image = Container::MakeStorage(Type::UInt8, Format::RGBA, Encoding::Normalised, {4, 2, 1});
        // Ties the index numbers to the C++ element types, so that std::get by index and by type
        // reach the same storage.
        EXPECT_TRUE((std::holds_alternative<Container::Storage<std::uint8_t, 4>>(image)));
        const auto& storage = std::get<19>(image);
        EXPECT_EQ(storage.data.size(), 8u);
        // One data entry is a whole pixel with its channels packed, so 8 entries of 4 bytes make
        // up the 32-byte volume.
        EXPECT_EQ(sizeof(storage.data[0]), 4u);
        EXPECT_TRUE((std::holds_alternative<Container::Storage<long double, 4>>(
            Container::MakeStorage(Type::LDouble, Format::RGBA, Encoding::Literal, {1, 1, 1}))));
        EXPECT_TRUE((std::holds_alternative<Container::Storage<TarvoCore::Foundation::Math::Half, 2>>(
            Container::MakeStorage(Type::Half, Format::YA, Encoding::Literal, {1, 1, 1}))));
    }

    TEST(StorageTest, DefaultVariantIsAlternativeZeroWithNothing)
    {
        const Container::StorageVariant image;
        EXPECT_EQ(image.index(), 0u);
        EXPECT_FALSE(image.isValid());
        // The type and the element size belong to alternative 0 itself, so they read as Int8 and 1
        // even with no pixels. Callers need isValid to tell an empty variant from a real Int8
        // image.
        EXPECT_EQ(image.type(), Type::Int8);
        EXPECT_EQ(image.format(), Format::Unspecified);
        EXPECT_EQ(image.encoding(), Encoding::Unspecified);
        EXPECT_EQ(image.size()[0], 0);
        EXPECT_EQ(image.size()[1], 0);
        EXPECT_EQ(image.size()[2], 0);
        EXPECT_EQ(image.pointer(), nullptr);
        EXPECT_EQ(image.countPerElement(), 1u);
        EXPECT_EQ(image.bytesPerElement(), 1u);
        EXPECT_EQ(image.countPerVolume(), 0u);
        EXPECT_EQ(image.bytesPerVolume(), 0u);
        EXPECT_TRUE(image.volumeSpan().empty());
    }

    TEST(StorageTest, RowSpanOfSecondRow)
    {
        auto image = Container::MakeStorage(Type::Float, Format::RGBA, Encoding::Literal, {4, 2, 1});
        const auto* first = static_cast<const std::byte*>(image.pointer());
        // The arguments are row, then plane. A row is 4 pixels of 16 bytes, so row 1 starts 64
        // bytes in.
        const auto row = image.rowSpan(1, 0);
        EXPECT_EQ(row.data() - first, 64);
        EXPECT_EQ(row.size(), 64u);
        // The const overload has to give a view of the same memory, not of a copy.
        const auto& constImage = image;
        EXPECT_EQ(constImage.rowSpan(1, 0).data(), row.data());

        auto volume = Container::MakeStorage(Type::UInt16, Format::RG, Encoding::Literal, {3, 2, 2});
        // Row 1 of plane 1: pixel 1 x 3 + 1 x 6 = 9, 4 bytes each.
        EXPECT_EQ(volume.rowSpan(1, 1).data() - static_cast<std::byte*>(volume.pointer()), 36);
        // The span covers one row, 3 pixels of 4 bytes, and does not run on to the end of the
        // plane.
        EXPECT_EQ(volume.rowSpan(1, 1).size(), 12u);
    }

    TEST(StorageTest, ScalarSpansCoverTheChannelValues)
    {
        auto image = Container::MakeStorage(Type::UInt16, Format::RGB, Encoding::Literal, {3, 2, 2});
        auto& storage = std::get<Container::Storage<std::uint16_t, 3>>(image);
        // 3 x 2 x 2 is 12 pixels, and 3 channels make 36 values. Scalars count single channel
        // values, unlike data, which counts pixels.
        EXPECT_EQ(storage.scalars().size(), 36u);
        EXPECT_EQ(static_cast<const void*>(storage.scalars().data()), image.pointer());
        // Row 1 of plane 1 starts at pixel 9, value 27.
        const auto row = storage.rowScalars(1, 1);
        // The row has 3 pixels of 3 channels each.
        EXPECT_EQ(row.size(), 9u);
        EXPECT_EQ(row.data() - storage.scalars().data(), 27);
        row[4] = 77; // pixel 10, channel 1
        // The write through the span lands in the storage: value 27 + 4 = 31 is pixel 10 (31 / 3),
        // channel 1 (the remainder).
        EXPECT_EQ(storage.data[10][1], 77);
        // row gives the same place as whole pixels, so its start is pixel 9 and not value 27.
        EXPECT_EQ(storage.row(1, 1).data(), &storage.data[9]);
        const Container::Storage<float, 2> empty;
        EXPECT_TRUE(empty.scalars().empty());
    }

    TEST(StorageTest, UnmatchedTypeOrCountFailsWithAttributeText)
    {
        struct Case
        {
            // Plain numbers let the rows go outside the enums: type 13 lies just past the last
            // type, and format 11 has no name.
            std::uint32_t type;
            std::uint32_t format;
            std::uint32_t encoding;
            const char* attributes;
        };
        // The texts are compared letter for letter, so a change to the message has to be repeated
        // here. A format without channels gives a count of 0, which matches no alternative even
        // with a valid type.
        const Case cases[] = {
            {0, 7, 2,
             "Failed to construct image storage with attributes: Type: Type::Unspecified, Count: 4, Format: "
             "Format::RGBA, Enoding: Encoding::Normalised\n"},
            {5, 11, 1,
             "Failed to construct image storage with attributes: Type: Type::UInt8, Count: 0, Format: Unknown, "
             "Enoding: Encoding::Literal\n"},
            {10, 0, 0,
             "Failed to construct image storage with attributes: Type: Type::Float, Count: 0, Format: "
             "Format::Unspecified, Enoding: Encoding::Unspecified\n"},
            {13, 1, 9,
             "Failed to construct image storage with attributes: Type: Unknown, Count: 1, Format: Format::A, "
             "Enoding: Unknown\n"},
        };
        for (const auto& c : cases)
        {
            try
            {
                (void)Container::MakeStorage(static_cast<Type>(c.type), static_cast<Format>(c.format),
                                             static_cast<Encoding>(c.encoding), {1, 1, 1});
                // Reached only when nothing was thrown. Without it an accepted request would pass
                // unnoticed.
                ADD_FAILURE() << "no exception for type " << c.type;
            }
            catch (const Debug::Exception& error)
            {
                const std::string text = error.what();
                // The function entry must follow the attributes directly. The next two checks make
                // sure that no file or line entry appears anywhere in the text.
                const std::string expected = std::string(" - critical: ") + c.attributes + "\tFunction: ";
                EXPECT_NE(text.find(expected), std::string::npos) << text;
                EXPECT_EQ(text.find("\tFile: "), std::string::npos);
                EXPECT_EQ(text.find("\tLine: "), std::string::npos);
            }
        }
    }

    TEST(StorageTest, CountAboveFourFailsInDetail)
    {
        Container::StorageVariant into = Container::MakeStorage(Type::UInt8, Format::Y, Encoding::Literal, {2, 1, 1});
        // The count argument decides, not the format: RGBA alone would be fine, but a count of 5
        // has no alternative.
        EXPECT_THROW(Container::Detail::MakeStorage(Type::UInt8, 5, Format::RGBA, Encoding::Literal, {1, 1, 1}, into),
                     Debug::Exception);
        // A failed replacement leaves the earlier content in place.
        EXPECT_EQ(into.index(), 16u);
        EXPECT_EQ(into.countPerRow(), 2u);
    }

    TEST(StorageTest, DetailMakeStorageReplacesTheContent)
    {
        // Starts with another type and a larger image, so anything left over from it would show up
        // in the checks below.
        Container::StorageVariant into = Container::MakeStorage(Type::Double, Format::RGB, Encoding::Literal, {9, 9, 1});
        Container::Detail::MakeStorage(Type::UInt16, 2, Format::YA, Encoding::Normalised, {3, 1, 1}, into);
        // UInt16 is type 6 and the count is 2, so the index is 4 x 5 + 1 = 21.
        EXPECT_EQ(into.index(), 21u);
        EXPECT_EQ(into.format(), Format::YA);
        EXPECT_EQ(into.countPerVolume(), 3u);
        EXPECT_TRUE(allZero(into.volumeSpan()));
    }

    // Covers byte counts that do not fit in 64 bits as well as counts that fit but exceed the
    // limit. Both must be refused with the same kind of message.
    TEST(StorageTest, OverflowingSizesAreRefused)
    {
        struct Case
        {
            Type type;
            Format format;
            Container::Size size;
        };
        const Case cases[] = {
            {Type::LDouble, Format::RGBA, {INT_MAX, INT_MAX, INT_MAX}}, // 2^93 pixels x 64 bytes: overflows
            {Type::UInt8, Format::Y, {INT_MAX, INT_MAX, 8}},            // 2^65 bytes: overflows
            {Type::UInt8, Format::RGBA, {65536, 65536, 1}},             // 16 GiB: above the default limit
            {Type::Float, Format::RGBA, {16384, 16385, 1}},             // just above 4 GiB
        };
        for (const auto& c : cases)
        {
            try
            {
                (void)Container::MakeStorage(c.type, c.format, Encoding::Literal, c.size);
                ADD_FAILURE() << "accepted " << c.size[0] << ' ' << c.size[1] << ' ' << c.size[2];
            }
            catch (const Debug::Exception& error)
            {
                const std::string text = error.what();
                EXPECT_NE(text.find("critical: Failed to construct image storage: the size "), std::string::npos)
                    << text;
                // 4294967296 is 2^32, the default limit. This check fails if an earlier test in
                // the process leaves another limit set.
                EXPECT_NE(text.find("exceeds the limit of 4294967296 bytes."), std::string::npos) << text;
            }
        }
        // The byte count is empty on overflow, so a wrapped number can never be mistaken for a
        // small size.
        EXPECT_FALSE(Container::storageByteCount(Type::LDouble, 4, {INT_MAX, INT_MAX, INT_MAX}).has_value());
        // This function does not apply the limit: 2^16 x 2^16 x 4 is 2^34 bytes, returned although
        // MakeStorage refuses that size.
        EXPECT_EQ(Container::storageByteCount(Type::UInt8, 4, {65536, 65536, 1}), std::uint64_t{1} << 34);
        // Extents are clamped here too: {-1, 0, 5} counts as 1 x 1 x 5, and 5 pixels of 2 half
        // values are 20 bytes.
        EXPECT_EQ(Container::storageByteCount(Type::Half, 2, {-1, 0, 5}), 20u);
        EXPECT_FALSE(Container::storageByteCount(Type::Unspecified, 1, {1, 1, 1}).has_value());
    }

    TEST(StorageTest, ConfigurableLimit)
    {
        // Declared before the limit is touched, so the default returns however the test ends.
        const LimitGuard guard;
        EXPECT_EQ(Container::maximumStorageBytes(), Container::defaultMaximumStorageBytes);
        Container::setMaximumStorageBytes(1000);
        EXPECT_EQ(Container::maximumStorageBytes(), 1000u);
        // 16 x 16 RGBA bytes is 1024 bytes; 15 x 16 is 960.
        EXPECT_THROW((void)Container::MakeStorage(Type::UInt8, Format::RGBA, Encoding::Literal, {16, 16, 1}),
                     Debug::Exception);
        EXPECT_EQ(Container::MakeStorage(Type::UInt8, Format::RGBA, Encoding::Literal, {15, 16, 1}).bytesPerVolume(),
                  960u);
        // The limit is inclusive: exactly 1000 bytes is still accepted.
        EXPECT_EQ(Container::MakeStorage(Type::UInt8, Format::Y, Encoding::Literal, {1000, 1, 1}).bytesPerVolume(),
                  1000u);
        // Zero brings back the default and does not mean that every storage is refused.
        Container::setMaximumStorageBytes(0);
        EXPECT_EQ(Container::maximumStorageBytes(), Container::defaultMaximumStorageBytes);
    }

    TEST(StorageTest, TryMakeStorageReturnsTheFailureText)
    {
        const auto made = Container::tryMakeStorage(Type::UInt16, Format::RG, Encoding::Literal, {2, 2, 1});
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(made->index(), 21u);

        // The same request makes MakeStorage throw. Here the text arrives as the error value and
        // nothing is thrown.
        const auto unmatched = Container::tryMakeStorage(Type::Unspecified, Format::RGBA, Encoding::Normalised, {1, 1, 1});
        ASSERT_FALSE(unmatched.has_value());
        EXPECT_NE(unmatched.error().find("Failed to construct image storage with attributes: Type: Type::Unspecified"),
                  std::string::npos);

        // 100000 x 100000 pixels of 4 bytes are 40000000000 bytes, which fits in 64 bits, so the
        // limit is what refuses it. The message must name the extents and the bytes per pixel.
        const auto huge = Container::tryMakeStorage(Type::UInt8, Format::RGBA, Encoding::Literal, {100000, 100000, 1});
        ASSERT_FALSE(huge.has_value());
        EXPECT_NE(huge.error().find("the size 100000 x 100000 x 1 with 4 bytes per pixel exceeds the limit of "
                                    "4294967296 bytes.\n"),
                  std::string::npos)
            << huge.error();
    }

    TEST(StorageTest, CopyCopiesPixelsAndMoveMovesTheBuffer)
    {
        auto image = Container::MakeStorage(Type::UInt8, Format::RGBA, Encoding::Normalised, {4, 2, 1});
        auto& storage = std::get<Container::Storage<std::uint8_t, 4>>(image);
        // Marks one pixel, since a fresh image is all zero and a copy that lost its pixels would
        // look the same.
        storage.data[5] = {1, 2, 3, 4};

        Container::StorageVariant copy = image;
        // The copy must own a buffer of its own, otherwise writing to one image would change the
        // other.
        EXPECT_NE(copy.pointer(), image.pointer());
        const auto& copied = std::get<Container::Storage<std::uint8_t, 4>>(copy);
        EXPECT_EQ(copied.data[5], (Container::Storage<std::uint8_t, 4>::Element{1, 2, 3, 4}));
        EXPECT_EQ(copied.bytesPerVolume, 32u);

        // The address is taken before the move because the moved-from image is not read again.
        const void* buffer = image.pointer();
        Container::StorageVariant moved = std::move(image);
        // The move hands over the buffer itself, so pointers into the pixels taken earlier now
        // refer to the new owner's data.
        EXPECT_EQ(moved.pointer(), buffer);

        Container::StorageVariant assigned;
        // Here the target starts as the empty alternative 0, so assignment has to switch the
        // alternative as well as copy the pixels.
        assigned = copy;
        EXPECT_EQ(std::get<19>(assigned).data[5], (Container::Storage<std::uint8_t, 4>::Element{1, 2, 3, 4}));
    }

    TEST(StorageTest, IdenticalComparesLayoutAndValueBits)
    {
        const auto base = Container::MakeStorage(Type::Float, Format::RGBA, Encoding::Literal, {3, 2, 1});
        auto changed = base;
        EXPECT_TRUE(Container::isIdentical(base, changed));
        std::get<39>(changed).data[5][2] = -0.0f; // same value, other bits
        EXPECT_FALSE(Container::isIdentical(base, changed));
        EXPECT_FALSE(Container::isIdentical(
            base, Container::MakeStorage(Type::Float, Format::RGBA, Encoding::Normalised, {3, 2, 1})));
        // Both sizes have 6 pixels and the same zero bytes, so the shape alone has to make them
        // differ.
        EXPECT_FALSE(Container::isIdentical(
            base, Container::MakeStorage(Type::Float, Format::RGBA, Encoding::Literal, {2, 3, 1})));
        // Int32 and Float pixels take the same space, and zero has the same bits in both, so the
        // type has to be compared too.
        EXPECT_FALSE(Container::isIdentical(
            base, Container::MakeStorage(Type::Int32, Format::RGBA, Encoding::Literal, {3, 2, 1})));
        EXPECT_TRUE(Container::isIdentical(Container::StorageVariant(), Container::StorageVariant()));

        // Long double values are compared without their padding bytes.
        auto a = Container::MakeStorage(Type::LDouble, Format::Y, Encoding::Literal, {2, 1, 1});
        auto b = a;
        const auto values = std::get<44>(b).scalars();
        // On x86 a long double has 10 bytes of value in a 16-byte slot. This fills the 6 padding
        // bytes of the second value in b and leaves a unchanged.
        std::memset(reinterpret_cast<unsigned char*>(&values[1]) + 10, 0xAB, 6);
        EXPECT_TRUE(Container::isIdentical(a, b));
        // A real change of value must still be noticed, so skipping the padding may not skip the
        // value bytes.
        values[1] = 1.0L;
        EXPECT_FALSE(Container::isIdentical(a, b));
    }

    // Converts to a storage by throwing, so that emplace leaves the variant
    // without a value.
    struct ThrowingSource
    {
        // The target is the type of alternative 0, so emplace<0> accepts this source and meets the
        // exception while constructing the storage.
        operator Container::Storage<std::int8_t, 1>() const { throw std::runtime_error("no storage"); }
    };

    TEST(StorageTest, VariantWithoutValueThrowsBadVariantAccess)
    {
        Container::StorageVariant image = Container::MakeStorage(Type::UInt8, Format::RGBA, Encoding::Literal, {1, 1, 1});
        // emplace destroys the old content before it builds the new one, so a throw in between
        // leaves nothing to go back to.
        EXPECT_THROW(image.emplace<0>(ThrowingSource{}), std::runtime_error);
        // The checks below mean something only in this state, so the test stops here if the
        // variant still holds a value.
        ASSERT_TRUE(image.valueless_by_exception());
        // A variant without a value differs from a default one, which answers the same queries
        // with empty or zero results. Here each query must throw, even isValid, so isValid cannot
        // be used to detect this state.
        EXPECT_THROW((void)image.isValid(), std::bad_variant_access);
        EXPECT_THROW((void)image.type(), std::bad_variant_access);
        EXPECT_THROW((void)image.size(), std::bad_variant_access);
        EXPECT_THROW((void)image.pointer(), std::bad_variant_access);
        EXPECT_THROW((void)image.rowSpan(0, 0), std::bad_variant_access);
        EXPECT_THROW((void)image.bytesPerVolume(), std::bad_variant_access);
    }
} // namespace
