// The decode memory budget: reservations up to the capacity, refusals above
// it, waits for what others hold, scopes that keep the reservations of the
// decodes they saw, and the decoders refusing files that claim more than the
// budget before they allocate.

#include "TarvoCore/image/codec/DecodeBudget.hpp"

#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/image/codec/BitmapLoad.hpp"

#include "image/codec/CodecTestSupport.hpp"
#include "image/codec/HostileImageFiles.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <span>
#include <string>

namespace
{
    namespace Common = TarvoCore::Foundation::FileFormat::Common;
    namespace Concurrency = TarvoCore::Foundation::Concurrency;
    using namespace std::chrono_literals;

    // Installs a budget for one test and restores the default after it.
    struct InstalledBudget
    {
        Common::DecodeBudget budget;
        explicit InstalledBudget(std::uint64_t capacity) : budget(capacity) { Common::setDecodeBudget(budget); }
        ~InstalledBudget() { Common::resetDecodeBudget(); }
    };

    TEST(DecodeBudget, ReservesUpToItsCapacityAndRefusesMore)
    {
        struct Case
        {
            std::uint64_t bytes;
            const char* refusal; // nullptr: reserved
        };
        const Case cases[] = {
            {0, nullptr},
            {1, nullptr},
            {1000, nullptr},
            {1001, "The image needs 1001 bytes to decode, more than the decode memory budget of 1000 bytes.\n"},
            {UINT64_MAX, "The image needs 18446744073709551615 bytes to decode, more than the decode memory budget "
                         "of 1000 bytes.\n"},
        };
        Common::DecodeBudget budget(1000);
        for (const Case& c : cases)
        {
            auto reservation = budget.reserve(c.bytes);
            if (c.refusal == nullptr)
            {
                ASSERT_TRUE(reservation) << c.bytes;
                EXPECT_EQ(reservation->bytes(), c.bytes);
                EXPECT_EQ(budget.reserved(), c.bytes);
            }
            else
            {
                ASSERT_FALSE(reservation) << c.bytes;
                EXPECT_EQ(reservation.error(), c.refusal);
                EXPECT_EQ(budget.reserved(), 0u);
            }
        }
        EXPECT_EQ(budget.reserved(), 0u);
    }

    TEST(DecodeBudget, ReservationsGiveTheirBytesBackOnceWhenTheyEnd)
    {
        Common::DecodeBudget budget(100);
        auto first = budget.reserve(60);
        ASSERT_TRUE(first);
        Common::DecodeBudget::Reservation moved = std::move(*first);
        EXPECT_EQ(first->bytes(), 0u);
        EXPECT_EQ(budget.reserved(), 60u);
        first->reset();
        EXPECT_EQ(budget.reserved(), 60u);
        auto second = budget.reserve(70, false); // taken at once, over the capacity
        ASSERT_TRUE(second);
        EXPECT_EQ(budget.reserved(), 130u);
        moved = std::move(*second);
        EXPECT_EQ(budget.reserved(), 70u);
        moved.reset();
        EXPECT_EQ(budget.reserved(), 0u);
    }

    TEST(DecodeBudget, AReservationThatDoesNotFitWaitsForTheOthersToEnd)
    {
        Common::DecodeBudget budget(100);
        auto held = budget.reserve(80);
        ASSERT_TRUE(held);
        std::promise<void> asked;
        std::future<std::uint64_t> waiting = Concurrency::Async([&budget, &asked] {
            asked.set_value();
            auto reservation = budget.reserve(50);
            return reservation ? reservation->bytes() : 0;
        });
        asked.get_future().wait();
        EXPECT_NE(waiting.wait_for(0s), std::future_status::ready);
        held->reset();
        ASSERT_EQ(waiting.wait_for(20s), std::future_status::ready);
        EXPECT_EQ(waiting.get(), 50u);
        EXPECT_EQ(budget.reserved(), 0u);
    }

    TEST(DecodeBudget, ScopesKeepTheReservationsOfTheirDecodesAndNeverWaitOnThemselves)
    {
        InstalledBudget installed(100);
        {
            const Common::DecodeBudgetScope outer;
            {
                const Common::DecodeBudgetScope inner;
                Common::Detail::keepDecodeMemory(Common::Detail::reserveDecodeMemory(80));
                EXPECT_EQ(inner.bytes(), 80u);
                EXPECT_EQ(outer.bytes(), 0u);
                // More for the same thread while another holds the rest is
                // taken at once instead of waiting (for itself, perhaps);
                // more than the budget with what the thread holds is refused.
                auto other = installed.budget.reserve(15);
                ASSERT_TRUE(other);
                auto more = Common::Detail::reserveDecodeMemory(20);
                EXPECT_EQ(more.bytes(), 20u);
                EXPECT_EQ(installed.budget.reserved(), 115u);
                EXPECT_THROW((void)Common::Detail::reserveDecodeMemory(21), TarvoCore::Foundation::Debug::Exception);
                EXPECT_EQ(installed.budget.reserved(), 115u);
            }
            // The inner scope handed what it kept to the outer one.
            EXPECT_EQ(outer.bytes(), 80u);
            EXPECT_EQ(installed.budget.reserved(), 80u);
        }
        EXPECT_EQ(installed.budget.reserved(), 0u);
        // Without a scope a kept reservation is given back at once.
        Common::Detail::keepDecodeMemory(Common::Detail::reserveDecodeMemory(40));
        EXPECT_EQ(installed.budget.reserved(), 0u);
        try
        {
            (void)Common::Detail::reserveDecodeMemory(101);
            ADD_FAILURE() << "no refusal";
        }
        catch (const TarvoCore::Foundation::Debug::Exception& error)
        {
            EXPECT_NE(std::string(error.what()).find(
                          "The image needs 101 bytes to decode, more than the decode memory budget of 100 bytes.\n"),
                      std::string::npos)
                << error.what();
        }
    }

    TEST(DecodeBudget, TheDefaultIsAQuarterOfTheMachinesMemory)
    {
        Common::resetDecodeBudget();
        const std::uint64_t bytes = Common::machineDecodeBudgetBytes();
        EXPECT_EQ(Common::decodeBudget().capacity(), bytes);
        EXPECT_GE(bytes, std::uint64_t{64} << 20);
    }

    [[nodiscard]] std::string loadError(const HostileImages::Bytes& bytes)
    {
        const auto stream = TarvoCore::Foundation::Stream::MakeContainerInStreambuf(std::span(bytes));
        const auto image = CodecTest::Bitmap::Load(*stream, CodecTest::nativeOptions());
        return image ? std::string("no error") : image.error();
    }

    // Each file claims 16384 x 16384 pixels in a few hundred bytes (the PNG
    // in 260 KB); each decoder refuses it with the budget's text, and the
    // budget is whole again afterwards.
    TEST(DecodeBudget, DecodersRefuseFilesThatNeedMoreThanTheBudget)
    {
        struct Case
        {
            const char* what;
            HostileImages::Bytes file;
            const char* refusal;
        };
        const Case cases[] = {
            {"truncated progressive JPEG", HostileImages::progressiveJPEGCutAfterItsFirstScanHeader(),
             // 805306368 bytes of RGB pixels, 1610612736 of coefficients, a copy.
             "The image needs 2415919104 bytes to decode, more than the decode memory budget of 67108864 bytes.\n"},
            {"lossless WebP of single-symbol codes", HostileImages::losslessWebPOfSingleSymbolCodes(),
             // 805306368 bytes of RGB pixels, 1073741824 of 32-bit pixels.
             "The image needs 1879048192 bytes to decode, more than the decode memory budget of 67108864 bytes.\n"},
            {"PNG of zeros", HostileImages::pngOfZeros(),
             "The image needs 268435456 bytes to decode, more than the decode memory budget of 67108864 bytes.\n"},
            {"RLE TGA of one run per 128 pixels",
             [] {
                 // 16384 x 2048 grey pixels in runs of 128: one packet header
                 // and one sample each.
                 HostileImages::Bytes file = CodecTest::tgaHeader(11, 16384, 2048, 8);
                 for (int run = 0; run < 16384 * 2048 / 128; ++run)
                     file.insert(file.end(), {0xFF, 0x00});
                 return file;
             }(),
             "The image needs 33554432 bytes to decode, more than the decode memory budget of 16777216 bytes.\n"},
        };
        for (const Case& c : cases)
        {
            const bool tga = std::string_view(c.what).starts_with("RLE TGA");
            const InstalledBudget installed(tga ? std::uint64_t{16} << 20 : std::uint64_t{64} << 20);
            EXPECT_NE(loadError(c.file).find(c.refusal), std::string::npos) << c.what << ": " << loadError(c.file);
            EXPECT_EQ(installed.budget.reserved(), 0u) << c.what;
        }
    }

    // A decode reserves its storage and the processing's largest copy, and a
    // scope keeps that until it ends.
    TEST(DecodeBudget, ADecodeUnderAScopeKeepsItsStorageAndItsCopyReserved)
    {
        const InstalledBudget installed(std::uint64_t{1} << 30);
        const HostileImages::Bytes file = HostileImages::pngOfZeros(16);
        {
            const Common::DecodeBudgetScope held;
            EXPECT_EQ(loadError(file), "no error");
            // 16 x 16 grey bytes, and as much again for the processing.
            EXPECT_EQ(held.bytes(), 512u);
            EXPECT_EQ(installed.budget.reserved(), 512u);
        }
        EXPECT_EQ(installed.budget.reserved(), 0u);
        EXPECT_EQ(loadError(file), "no error");
        EXPECT_EQ(installed.budget.reserved(), 0u);
        {
            // A caller that widens the image to RGBA has that copy counted,
            // as often as the widest scope says it holds one.
            const Common::DecodeBudgetScope widening(4);
            EXPECT_EQ(loadError(file), "no error");
            EXPECT_EQ(widening.bytes(), 256u + 1024u);
            {
                const Common::DecodeBudgetScope copies(3, 2.5);
                EXPECT_EQ(loadError(file), "no error");
                EXPECT_EQ(copies.bytes(), 256u + 2560u);
            }
        }
    }
} // namespace
