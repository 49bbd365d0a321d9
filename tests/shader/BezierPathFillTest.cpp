// The route's fills of runs of one texel against a texel-by-texel copy:
// every texel size, zeros, one byte throughout and mixed bytes, runs of
// every length around the store sizes, at every byte offset from a 64-byte
// line's start, with 32-byte stores and without, stored or streamed past
// the caches; nothing outside the run is touched.

#include "TarvoCore/shader/BezierPathFill.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using TarvoCore::Shader::Detail::allowWideFills;
using TarvoCore::Shader::Detail::FillTexel;
using TarvoCore::Shader::Detail::fillTexels;
using TarvoCore::Shader::Detail::finishStreamedTexels;
using TarvoCore::Shader::Detail::streamTexels;

// Builds the expected bytes one texel at a time, then runs the fill at 64 successive offsets and
// compares both the run and the 64 bytes on either side of it.
TEST(BezierPathFill, RunsHoldTheTexelRepeatedAndNothingElse) {
    struct Case {
        const char* name;
        std::uint32_t bytes;
        std::byte texel[16];
    };
    // The step of 29 is odd, so no two of up to 16 bytes are equal even after wrapping at 256:
    // 0x3F, 0x5C, 0x79 and so on. A pattern written out of phase therefore shows up.
    const auto mixed = [](std::uint32_t bytes) {
        Case c{"mixed bytes", bytes, {}};
        for (std::uint32_t i = 0; i < bytes; ++i)
            c.texel[i] = std::byte(0x3F + 29 * i);
        return c;
    };
    const auto same = [](const char* name, std::uint32_t bytes, std::byte b) {
        Case c{name, bytes, {}};
        for (std::uint32_t i = 0; i < bytes; ++i)
            c.texel[i] = b;
        return c;
    };
    const Case cases[] = {
        same("zeros, one byte", 1, std::byte{0}),    mixed(1),
        same("zeros, two bytes", 2, std::byte{0}),   mixed(2),
        mixed(3),
        same("zeros, four bytes", 4, std::byte{0}),  same("one byte throughout, four bytes", 4, std::byte{0x80}),
        mixed(4),
        mixed(6),
        same("zeros, eight bytes", 8, std::byte{0}), mixed(8),
        mixed(12),
        same("zeros, sixteen bytes", 16, std::byte{0}), mixed(16),
    };
    // Counts are in texels, so 2048 of them span 2048 to 32768 bytes depending on the texel size.
    // A count of 0 must write nothing.
    const std::size_t counts[] = {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 257, 2048};
    constexpr std::size_t margin = 64;
    constexpr std::byte untouched{0xA5};
    for (const bool wide : {false, true}) {
        allowWideFills(wide);
        for (const bool streamed : {false, true}) {
            for (const Case& c : cases) {
                const FillTexel texel(c.texel, c.bytes);
                for (const std::size_t n : counts) {
                    const std::size_t total = n * c.bytes;
                    std::vector<std::byte> expected(total);
                    for (std::size_t i = 0; i < n; ++i)
                        std::memcpy(expected.data() + i * c.bytes, c.texel, c.bytes);
                    // Room for the run at every offset from a line's start.
                    std::vector<std::byte> memory(total + 2 * margin + 128, untouched);
                    const auto base = reinterpret_cast<std::uintptr_t>(memory.data());
                    // Distance from the buffer's start to the next 64-byte boundary: 48 if the
                    // address ends in 0x10, 0 if it is already aligned. At worst 63 + 64 + 63
                    // bytes precede the run and 64 follow it, 254 of the 256 spare bytes.
                    const std::size_t aligned = ((base + 63) & ~std::uintptr_t{63}) - base;
                    for (std::size_t skew = 0; skew < 64; ++skew) {
                        std::byte* out = memory.data() + aligned + margin + skew;
                        if (streamed) {
                            streamTexels(out, texel, n);
                            // Has to come before the comparison reads the run back.
                            finishStreamedTexels();
                        } else {
                            fillTexels(out, texel, n);
                        }
                        // An empty vector's data() may be null, which memcmp does not accept even
                        // for zero bytes. The margins are still checked for an empty run.
                        bool same = total == 0 || std::memcmp(out, expected.data(), total) == 0;
                        // Walks outwards from both ends at once. The signed cast keeps the index
                        // before the run negative instead of wrapping.
                        for (std::size_t i = 0; i < margin; ++i)
                            same = same && out[-1 - static_cast<std::ptrdiff_t>(i)] == untouched &&
                                   out[total + i] == untouched;
                        EXPECT_TRUE(same) << c.name << ", " << c.bytes << " bytes, " << n << " texels, " << skew
                                          << " bytes past a boundary, " << (wide ? "wide" : "narrow")
                                          << (streamed ? ", streamed" : "");
                        // The next run starts one byte later, so this run's first byte would
                        // otherwise lie in its front margin and look like a stray write.
                        std::fill(memory.begin(), memory.end(), untouched);
                    }
                }
            }
        }
    }
    // The switch is not tied to an object that would reset it, so the test ends by leaving wide
    // stores allowed, whatever order the loop used.
    allowWideFills(true);
}

} // namespace
