/*
 * Checks the table that links pixel formats, written as type, channels and encoding, to numeric
 * format codes. Chosen formats with known codes pin the values, and a walk over the whole table
 * then proves that both directions agree and that texel sizes fit the formats. Formats without a
 * row give code 0, and codes without a row give an unspecified format of zero bytes. The last test
 * runs lookups from several threads at once.
 */
#include "TarvoCore/gpu/software/FormatTable.hpp"

#include "TarvoCore/image/ParallelRunner.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;

    TEST(FormatTableTest, TriplesConvertToTheirCodes)
    {
        struct Case
        {
            Common::PixelFormat format;
            std::uint32_t code;
        };
        // The encoding matters as much as the channels: UInt8 RGBA is 70 when Normalised and 73
        // when Literal. An expected 0 means that the format has no row, which includes the
        // default-constructed one.
        const Case cases[] = {
            {{Type::UInt8, Format::RGBA, Encoding::Normalised}, 70},
            {{Type::UInt8, Format::RGBA, Encoding::Literal}, 73},
            {{Type::Half, Format::RGBA, Encoding::Normalised}, 115},
            {{Type::Float, Format::RGBA, Encoding::Normalised}, 125},
            {{Type::UInt16, Format::D, Encoding::Normalised}, 250},
            {{Type::UInt32, Format::DS, Encoding::Packed}, 255},
            {{Type::UInt64, Format::DS, Encoding::Packed}, 260},
            {{Type::UInt8, Format::S, Encoding::Literal}, 253},
            {{Type::Int8, Format::R, Encoding::Literal}, 14},
            // No rows: floating-point Literal, three channels, grey, doubles.
            {{Type::Float, Format::RGBA, Encoding::Literal}, 0},
            {{Type::UInt8, Format::RGB, Encoding::Normalised}, 0},
            {{Type::UInt8, Format::Y, Encoding::Normalised}, 0},
            {{Type::Double, Format::R, Encoding::Normalised}, 0},
            {{Type::Int32, Format::R, Encoding::Normalised}, 0},
            {{}, 0},
        };
        for (const Case& c : cases)
            EXPECT_EQ(static_cast<std::uint32_t>(Software::toFormatCode(c.format)), c.code)
                << TarvoCore::Foundation::Image::Channel::toString(c.format.type) << ' '
                << TarvoCore::Foundation::Image::Channel::toString(c.format.format);
    }

    TEST(FormatTableTest, CodesWithoutARowGiveUnspecified)
    {
        // Gaps between used codes, zero, and numbers far beyond the table must be looked up
        // without failing. Zero is also what an unsupported format converts to, so converting that
        // result back gives Unspecified.
        for (const std::uint32_t code : {80u, 0u, 11u, 1000u, 0xffffffffu})
        {
            const Common::PixelFormat format = Software::toEnum(static_cast<Software::FormatCode>(code));
            EXPECT_EQ(format.type, Type::Unspecified) << code;
            EXPECT_EQ(format.format, Format::Unspecified) << code;
            EXPECT_EQ(format.encoding, Encoding::Unspecified) << code;
            EXPECT_EQ(Software::bytesPerTexel(static_cast<Software::FormatCode>(code)), 0u);
        }
        // A code that does have a row, so a lookup that returned Unspecified for everything would
        // not pass.
        EXPECT_EQ(Software::toEnum(Software::FormatCode::RGBA8Unorm),
                  (Common::PixelFormat{Type::UInt8, Format::RGBA, Encoding::Normalised}));
    }

    TEST(FormatTableTest, EveryRowRoundTripsBothWays)
    {
        const auto table = Software::formatTable();
        // Adding or removing a format means changing this count and the one at the end of the
        // test.
        ASSERT_EQ(table.size(), 41u);
        std::set<std::uint32_t> codes;
        // Must stay a reference: the address of row is compared below, and a copy would have a
        // different one.
        for (const Software::FormatRow& row : table)
        {
            EXPECT_EQ(Software::toFormatCode(row.pixelFormat), row.code);
            EXPECT_EQ(Software::toEnum(row.code), row.pixelFormat);
            // The lookup returns a pointer into the table itself, not to a copy. Two rows with one
            // code would also fail here, as a single pointer cannot match both.
            EXPECT_EQ(Software::formatRow(row.code), &row);
            codes.insert(static_cast<std::uint32_t>(row.code));
            // A texel holds the channels of the element type, except for the
            // packed rows, which are as wide as their element.
            const auto elementBytes = TarvoCore::Foundation::Image::Channel::bytesOf(row.pixelFormat.type);
            // RGBA of UInt8 is 1 * 4 = 4 bytes. Packed UInt32 DS is 4 bytes although it has two
            // channels, because both share one element.
            if (row.pixelFormat.encoding == Encoding::Packed)
                EXPECT_EQ(row.bytesPerTexel, elementBytes);
            else
                EXPECT_EQ(row.bytesPerTexel,
                          elementBytes * TarvoCore::Foundation::Image::Channel::countOf(row.pixelFormat.format));
        }
        // A set drops duplicates, so the full count proves that no two rows share a code.
        EXPECT_EQ(codes.size(), 41u);
    }

    TEST(FormatTableTest, ConcurrentFirstUseSeesOneTable)
    {
        // The table may already be built by an earlier test; lookups from
        // many threads at once must all agree either way.
        std::vector<int> results(64, -1);
        // Each index writes only its own element, so the threads need no lock. The vector is
        // captured by reference and must not be resized while they run.
        auto lookUp = [&results](std::size_t i)
        { results[i] = static_cast<int>(Software::toFormatCode({Type::Half, Format::RG, Encoding::Normalised})); };
        TarvoCore::Foundation::Concurrency::Detail::runParallel(results.size(), 8, lookUp);
        // An entry still at -1 would mean that its index was never run.
        for (const int result : results)
            EXPECT_EQ(result, 65);
    }
} // namespace
