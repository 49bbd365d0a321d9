#include "TarvoCore/image/codec/PNGRowCompressor.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/HugePages.hpp"
#include "TarvoCore/image/ParallelRunner.hpp"
#include "TarvoCore/image/codec/PNGAdler32.hpp"

#include <zlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail
{
    namespace
    {
        enum Filter : std::uint8_t
        {
            None = 0,
            Sub = 1,
            Up = 2,
            Average = 3,
            Paeth = 4,
        };
        constexpr std::uint8_t allFilters = 0x1f;
        // Every piece ends its deflate block, some 60 bytes of a highly
        // compressible image: pieces are few and large enough to keep that
        // within a per cent of such a file, and small enough to spread. The
        // layout follows the image alone, so that every thread count
        // writes the same bytes.
        constexpr std::uint64_t smallestPiece = std::uint64_t{128} << 10;
        constexpr std::uint64_t largestPiece = std::uint64_t{4} << 20;
        constexpr std::size_t piecesAtOnce = 16;

        [[nodiscard]] RowCompressor::Layout defaultLayout(std::uint64_t rowBytes, std::uint32_t height) noexcept
        {
            const std::size_t threads = std::max<std::size_t>(Concurrency::Detail::hardwareThreadCount(), 1);
            const std::size_t parts = piecesAtOnce;
            const std::uint64_t stride = rowBytes + 1;
            const std::uint64_t total = stride * height;
            const std::uint64_t target = std::clamp<std::uint64_t>((total + parts - 1) / parts, smallestPiece, largestPiece);
            const std::uint64_t rows = std::clamp<std::uint64_t>((target + stride - 1) / stride, 1, std::max<std::uint32_t>(height, 1));
            return {static_cast<std::uint32_t>(rows), parts, threads};
        }

        /// libpng's measure of a filtered byte: its distance from zero as a
        /// signed value.
        [[gnu::always_inline]] inline std::uint32_t weight(std::uint8_t v) noexcept
        {
            return v < 128 ? v : 256u - v;
        }

        [[gnu::always_inline]] inline std::uint8_t paethPredictor(int a, int b, int c) noexcept
        {
            const int p = b - c;
            const int q = a - c;
            const int pa = std::abs(p);
            const int pb = std::abs(q);
            const int pc = std::abs(p + q);
            return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
        }

        /// The byte of filter `f` at a position whose left byte is `a`,
        /// upper byte `b` and upper-left byte `c` (zeros left of the row).
        [[gnu::always_inline]] inline std::uint8_t filteredByte(int f, std::uint8_t x, std::uint8_t a, std::uint8_t b,
                                                                std::uint8_t c) noexcept
        {
            switch (f)
            {
            case None:
                return x;
            case Sub:
                return static_cast<std::uint8_t>(x - a);
            case Up:
                return static_cast<std::uint8_t>(x - b);
            case Average:
                return static_cast<std::uint8_t>(x - ((static_cast<unsigned>(a) + b) >> 1));
            default:
                return static_cast<std::uint8_t>(x - paethPredictor(a, b, c));
            }
        }

#if defined(__SSE2__)
        /// The five filters of 16 bytes at once (SSE2, part of every x86-64):
        /// the same bytes as filteredByte.
        struct Lanes
        {
            __m128i x, a, b, c;
        };

        [[gnu::always_inline]] inline Lanes lanesAt(const std::uint8_t* row, const std::uint8_t* above, std::uint64_t i,
                                                    std::uint32_t bpp) noexcept
        {
            const auto at = [](const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
            return {at(row + i), at(row + i - bpp), at(above + i), at(above + i - bpp)};
        }

        [[gnu::always_inline]] inline __m128i averageLane(const Lanes& l) noexcept
        {
            // (a + b) >> 1: the rounded-up mean less the odd bit.
            const __m128i odd = _mm_and_si128(_mm_xor_si128(l.a, l.b), _mm_set1_epi8(1));
            return _mm_sub_epi8(l.x, _mm_sub_epi8(_mm_avg_epu8(l.a, l.b), odd));
        }

        [[gnu::always_inline]] inline __m128i paethHalf(__m128i a, __m128i b, __m128i c) noexcept
        {
            const __m128i zero = _mm_setzero_si128();
            const __m128i p = _mm_sub_epi16(b, c);
            const __m128i q = _mm_sub_epi16(a, c);
            const __m128i pq = _mm_add_epi16(p, q);
            const __m128i pa = _mm_max_epi16(p, _mm_sub_epi16(zero, p));
            const __m128i pb = _mm_max_epi16(q, _mm_sub_epi16(zero, q));
            const __m128i pc = _mm_max_epi16(pq, _mm_sub_epi16(zero, pq));
            const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
            const __m128i notB = _mm_cmpgt_epi16(pb, pc);
            const __m128i bOrC = _mm_or_si128(_mm_andnot_si128(notB, b), _mm_and_si128(notB, c));
            return _mm_or_si128(_mm_andnot_si128(notA, a), _mm_and_si128(notA, bOrC));
        }

        [[gnu::always_inline]] inline __m128i paethLane(const Lanes& l) noexcept
        {
            const __m128i zero = _mm_setzero_si128();
            const __m128i low = paethHalf(_mm_unpacklo_epi8(l.a, zero), _mm_unpacklo_epi8(l.b, zero),
                                          _mm_unpacklo_epi8(l.c, zero));
            const __m128i high = paethHalf(_mm_unpackhi_epi8(l.a, zero), _mm_unpackhi_epi8(l.b, zero),
                                           _mm_unpackhi_epi8(l.c, zero));
            return _mm_sub_epi8(l.x, _mm_packus_epi16(low, high));
        }

        [[gnu::always_inline]] inline __m128i filteredLane(int f, const Lanes& l) noexcept
        {
            switch (f)
            {
            case None:
                return l.x;
            case Sub:
                return _mm_sub_epi8(l.x, l.a);
            case Up:
                return _mm_sub_epi8(l.x, l.b);
            case Average:
                return averageLane(l);
            default:
                return paethLane(l);
            }
        }

        /// weight() of 16 bytes, summed into two 64-bit halves.
        [[gnu::always_inline]] inline __m128i weightLane(__m128i v) noexcept
        {
            const __m128i zero = _mm_setzero_si128();
            return _mm_sad_epu8(_mm_min_epu8(v, _mm_sub_epi8(zero, v)), zero);
        }

#endif

#if defined(__x86_64__)
        [[nodiscard]] bool hasAVX2() noexcept
        {
            static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
            return avx2;
        }

        [[gnu::target("avx2"), gnu::always_inline]] inline __m256i weight32(__m256i v) noexcept
        {
            const __m256i zero = _mm256_setzero_si256();
            return _mm256_sad_epu8(_mm256_min_epu8(v, _mm256_sub_epi8(zero, v)), zero);
        }

        [[gnu::target("avx2"), gnu::always_inline]] inline __m256i paethHalf32(__m256i a, __m256i b, __m256i c) noexcept
        {
            const __m256i p = _mm256_sub_epi16(b, c);
            const __m256i q = _mm256_sub_epi16(a, c);
            const __m256i pa = _mm256_abs_epi16(p);
            const __m256i pb = _mm256_abs_epi16(q);
            const __m256i pc = _mm256_abs_epi16(_mm256_add_epi16(p, q));
            const __m256i notA = _mm256_or_si256(_mm256_cmpgt_epi16(pa, pb), _mm256_cmpgt_epi16(pa, pc));
            const __m256i notB = _mm256_cmpgt_epi16(pb, pc);
            return _mm256_blendv_epi8(a, _mm256_blendv_epi8(b, c, notB), notA);
        }

        [[gnu::target("avx2"), gnu::always_inline]] inline __m256i load32(const std::uint8_t* at) noexcept
        {
            return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        }

        /// The five filters of the 32 bytes x, whose left bytes are a, upper
        /// bytes b and upper-left bytes c, as filteredByte gives them.
        [[gnu::target("avx2"), gnu::always_inline]] inline void filtered32(__m256i x, __m256i a, __m256i b, __m256i c,
                                                                          __m256i (&out)[5]) noexcept
        {
            const __m256i zero = _mm256_setzero_si256();
            out[None] = x;
            out[Sub] = _mm256_sub_epi8(x, a);
            out[Up] = _mm256_sub_epi8(x, b);
            const __m256i odd = _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi8(1));
            out[Average] = _mm256_sub_epi8(x, _mm256_sub_epi8(_mm256_avg_epu8(a, b), odd));
            const __m256i low = paethHalf32(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero),
                                            _mm256_unpacklo_epi8(c, zero));
            const __m256i high = paethHalf32(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero),
                                             _mm256_unpackhi_epi8(c, zero));
            out[Paeth] = _mm256_sub_epi8(x, _mm256_packus_epi16(low, high));
        }

        [[gnu::target("avx2"), gnu::always_inline]] inline void addLanes(const __m256i (&lanes)[5],
                                                                        std::array<std::uint64_t, 5>& sums) noexcept
        {
            for (std::size_t f = 0; f < 5; ++f)
            {
                alignas(32) std::uint64_t quarters[4];
                _mm256_store_si256(reinterpret_cast<__m256i*>(quarters), lanes[f]);
                sums[f] += quarters[0] + quarters[1] + quarters[2] + quarters[3];
            }
        }

        /// The five filters' sums of 32 bytes at a time from `i` (AVX2),
        /// added to `sums`; `i` moves past the bytes summed. The sums are
        /// exact, so the choice is the one of the narrower loops.
        [[gnu::target("avx2")]] void addSumsAVX2(const std::uint8_t* row, const std::uint8_t* above, std::uint64_t& i,
                                                 std::uint64_t n, std::uint32_t bpp,
                                                 std::array<std::uint64_t, 5>& sums) noexcept
        {
            const __m256i zero = _mm256_setzero_si256();
            __m256i lanes[5] = {zero, zero, zero, zero, zero};
            for (; i + 32 <= n; i += 32)
            {
                __m256i filtered[5];
                filtered32(load32(row + i), load32(row + i - bpp), load32(above + i), load32(above + i - bpp),
                           filtered);
                for (std::size_t f = 0; f < 5; ++f)
                    lanes[f] = _mm256_add_epi64(lanes[f], weight32(filtered[f]));
            }
            addLanes(lanes, sums);
        }

        /// The five filters' sums of the bytes [i, n), fewer than 32 of
        /// them, from the 32-byte step that ends the row with the bytes
        /// before i masked to zero, which weighs none (AVX2). The step's
        /// bytes and the bpp before it lie in the row: n - 32 >= bpp.
        [[gnu::target("avx2")]] void addTailAVX2(const std::uint8_t* row, const std::uint8_t* above, std::uint64_t i,
                                                 std::uint64_t n, std::uint32_t bpp,
                                                 std::array<std::uint64_t, 5>& sums) noexcept
        {
            alignas(32) static constexpr std::uint8_t ramp[64] = {
                0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
            const __m256i fresh = load32(ramp + (n - i));
            const std::uint64_t k = n - 32;
            __m256i lanes[5];
            filtered32(load32(row + k), load32(row + k - bpp), load32(above + k), load32(above + k - bpp), lanes);
            for (std::size_t f = 0; f < 5; ++f)
                lanes[f] = weight32(_mm256_and_si256(lanes[f], fresh));
            addLanes(lanes, sums);
        }
#endif

        /// Filters the `n` bytes of `row` in place (the row above: `above`,
        /// apart from it) by the least sum among the allowed filters, the
        /// first of equal sums, and writes the filter's byte at row[-1].
        /// The bytes are written from the last back, so that every byte is
        /// read raw before it is replaced.
        void filterRowInPlace(std::uint8_t* row, const std::uint8_t* above, std::uint64_t n, std::uint32_t bpp,
                              std::uint8_t filters)
        {
            const std::uint64_t lead = std::min<std::uint64_t>(bpp, n);
            std::array<std::uint64_t, 5> sums{};
            const auto scalarSums = [&](std::uint64_t from, std::uint64_t to) {
                for (std::uint64_t i = from; i < to; ++i)
                {
                    const std::uint8_t a = i < lead ? 0 : row[i - bpp];
                    const std::uint8_t c = i < lead ? 0 : above[i - bpp];
                    for (int f = 0; f < 5; ++f)
                        sums[static_cast<std::size_t>(f)] += weight(filteredByte(f, row[i], a, above[i], c));
                }
            };
            scalarSums(0, lead);
            std::uint64_t i = lead;
#if defined(__x86_64__)
            if (i + 32 <= n && hasAVX2())
            {
                addSumsAVX2(row, above, i, n, bpp, sums);
                // The bytes short of a step: the step that ends the row.
                if (i < n)
                {
                    addTailAVX2(row, above, i, n, bpp, sums);
                    i = n;
                }
            }
#endif
#if defined(__SSE2__)
            if (i < n && n >= lead + 16)
            {
                __m128i lanes[5] = {};
                for (; i + 16 <= n; i += 16)
                {
                    const Lanes l = lanesAt(row, above, i, bpp);
                    lanes[None] = _mm_add_epi64(lanes[None], weightLane(l.x));
                    lanes[Sub] = _mm_add_epi64(lanes[Sub], weightLane(_mm_sub_epi8(l.x, l.a)));
                    lanes[Up] = _mm_add_epi64(lanes[Up], weightLane(_mm_sub_epi8(l.x, l.b)));
                    lanes[Average] = _mm_add_epi64(lanes[Average], weightLane(averageLane(l)));
                    lanes[Paeth] = _mm_add_epi64(lanes[Paeth], weightLane(paethLane(l)));
                }
                // The bytes short of a step: the step that ends the row, with
                // the bytes already summed masked to zero, which weighs none.
                if (i < n)
                {
                    alignas(16) static constexpr std::uint8_t ramp[32] = {
                        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                        0,    0,    0,    0,    0,    0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
                    const __m128i fresh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ramp + (n - i)));
                    const Lanes l = lanesAt(row, above, n - 16, bpp);
                    for (int f = 0; f < 5; ++f)
                        lanes[f] = _mm_add_epi64(lanes[f], weightLane(_mm_and_si128(filteredLane(f, l), fresh)));
                    i = n;
                }
                for (std::size_t f = 0; f < 5; ++f)
                {
                    alignas(16) std::uint64_t halves[2];
                    _mm_store_si128(reinterpret_cast<__m128i*>(halves), lanes[f]);
                    sums[f] += halves[0] + halves[1];
                }
            }
#endif
            scalarSums(i, n);

            std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
            int chosen = -1;
            for (int f = 0; f < 5; ++f)
            {
                if ((filters & (1u << f)) == 0)
                    continue;
                if (chosen < 0 || sums[static_cast<std::size_t>(f)] < best)
                {
                    best = sums[static_cast<std::size_t>(f)];
                    chosen = f;
                }
            }
            row[-1] = static_cast<std::uint8_t>(chosen);
            if (chosen == None)
                return;
            const auto scalarBytes = [&](std::uint64_t from, std::uint64_t to) {
                for (std::uint64_t k = to; k-- > from;)
                    row[k] = filteredByte(chosen, row[k], k < lead ? 0 : row[k - bpp], above[k],
                                          k < lead ? 0 : above[k - bpp]);
            };
#if defined(__SSE2__)
            if (n >= lead + 16)
            {
                // A step reads its bytes and the bpp before them, all still
                // raw, before its store. The bytes short of a step are the
                // end of the step that ends the row: made first, while its
                // bytes are raw, and stored last, over the same values.
                const std::uint64_t vectorEnd = lead + (n - lead) / 16 * 16;
                const bool ragged = vectorEnd < n;
                const __m128i last = ragged ? filteredLane(chosen, lanesAt(row, above, n - 16, bpp)) : __m128i{};
                for (std::uint64_t k = vectorEnd; k > lead;)
                {
                    k -= 16;
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k),
                                     filteredLane(chosen, lanesAt(row, above, k, bpp)));
                }
                if (ragged)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + n - 16), last);
                scalarBytes(0, lead);
                return;
            }
#endif
            scalarBytes(0, n);
        }

        /// A page-sized image's rows are a fresh block of many MiB, touched
        /// first as each row is copied in: blocks of four huge pages and
        /// more ask for huge pages.
        constexpr std::size_t hugePagesFrom = 4 * Foundation::hugePageBytes;

        [[nodiscard]] int clampedWindowBits(int bits) noexcept
        {
            return std::clamp(bits, 9, 15);
        }

        /// The two bytes before the deflate data: method and window, the
        /// level's flags and the check bits, as zlib writes them.
        [[nodiscard]] std::array<std::uint8_t, 2> zlibHeader(const DeflateSettings& settings) noexcept
        {
            const int level = settings.level < 0 ? 6 : settings.level;
            const unsigned levelFlags = settings.strategy >= Z_HUFFMAN_ONLY || level < 2 ? 0u
                                        : level < 6                                    ? 1u
                                        : level == 6                                   ? 2u
                                                                                       : 3u;
            unsigned header = ((static_cast<unsigned>(clampedWindowBits(settings.windowBits) - 8) << 4 | 8u) << 8) |
                              levelFlags << 6;
            header += 31 - header % 31;
            return {static_cast<std::uint8_t>(header >> 8), static_cast<std::uint8_t>(header & 0xff)};
        }

        /// A raw deflate stream kept by each thread between pieces and
        /// images: starting one allocates and clears some 270 KiB, more
        /// than a small icon's whole encoding costs. deflateReset gives
        /// the state deflateInit2 gives, so the bytes are the same.
        struct DeflateStream
        {
            z_stream stream{};
            bool open = false;
            int level = 0;
            int bits = 0;
            int strategy = 0;
            DeflateStream() = default;
            DeflateStream(const DeflateStream&) = delete;
            DeflateStream& operator=(const DeflateStream&) = delete;
            ~DeflateStream() { close(); }
            void close() noexcept
            {
                if (open)
                    deflateEnd(&stream);
                open = false;
            }
            /// The stream, fresh, for these settings.
            [[nodiscard]] z_stream& start(int wantedLevel, int wantedBits, int wantedStrategy)
            {
                if (open && level == wantedLevel && bits == wantedBits && strategy == wantedStrategy &&
                    deflateReset(&stream) == Z_OK)
                    return stream;
                close();
                stream = z_stream{};
                if (deflateInit2(&stream, wantedLevel, Z_DEFLATED, -wantedBits, 8, wantedStrategy) != Z_OK)
                    throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to start a PNG image data stream.\n");
                open = true;
                level = wantedLevel;
                bits = wantedBits;
                strategy = wantedStrategy;
                return stream;
            }
        };

        /// The stream of this thread, for the copied and the borrowed rows.
        [[nodiscard]] DeflateStream& keptStream() noexcept
        {
            thread_local DeflateStream kept;
            return kept;
        }

        /// Closes the kept stream unless the piece using it marks itself
        /// done: a piece that fails leaves the stream in no known state.
        struct CloseOnFailure
        {
            DeflateStream& kept;
            bool done = false;
            ~CloseOnFailure()
            {
                if (!done)
                    kept.close();
            }
        };

        /// Raw deflate of `size` bytes at `data`, with up to a window of the
        /// bytes before it (`history` of them) as its dictionary.
        void deflatePiece(const DeflateSettings& settings, const std::uint8_t* data, std::uint64_t size,
                          std::uint64_t history, bool last, UnsetBytes& out)
        {
            const int bits = clampedWindowBits(settings.windowBits);
            DeflateStream& kept = keptStream();
            z_stream& stream = kept.start(settings.level, bits, settings.strategy);
            CloseOnFailure guard{kept};
            const std::uint64_t dictionary = std::min<std::uint64_t>(history, std::uint64_t{1} << bits);
            if (dictionary > 0 &&
                deflateSetDictionary(&stream, data - dictionary, static_cast<uInt>(dictionary)) != Z_OK)
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to start a PNG image data stream.\n");
            out.resize(deflateBound(&stream, static_cast<uLong>(size)) + 64);
            stream.next_in = const_cast<Bytef*>(data);
            stream.avail_in = static_cast<uInt>(size);
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
            for (;;)
            {
                const int status = deflate(&stream, flush);
                if (status == Z_STREAM_ERROR)
                    throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to compress PNG image data.\n");
                if (stream.avail_out != 0 && stream.avail_in == 0 && (!last || status == Z_STREAM_END))
                    break;
                const std::size_t used = out.size() - stream.avail_out;
                out.resize(out.size() * 2);
                stream.next_out = out.data() + used;
                stream.avail_out = static_cast<uInt>(out.size() - used);
            }
            out.resize(out.size() - stream.avail_out);
            guard.done = true;
        }

        /// Rows read where the caller keeps them.
        struct BorrowedRows
        {
            const std::vector<const std::uint8_t*>& at;
            std::uint64_t rowBytes;
            std::uint32_t bytesPerPixel;
            std::uint8_t filters;
            bool swapWords;

            void copyRow(std::size_t r, std::uint8_t* to) const noexcept
            {
                std::memcpy(to, at[r], rowBytes);
                if (swapWords)
                    for (std::uint64_t i = 0; i + 1 < rowBytes; i += 2)
                        std::swap(to[i], to[i + 1]);
            }

            /// Rows [from, to) filtered into `into`, each after its filter's
            /// byte, as the copied rows are: raw first, then filtered last
            /// first over the raw row above (zeros above the first row).
            void filter(std::size_t from, std::size_t to, std::uint8_t* into, std::uint8_t* above) const noexcept
            {
                const std::uint64_t stride = rowBytes + 1;
                for (std::size_t r = from; r < to; ++r)
                    copyRow(r, into + (r - from) * stride + 1);
                if (from == 0)
                    std::memset(above, 0, rowBytes);
                else
                    copyRow(from - 1, above);
                for (std::size_t r = to; r-- > from;)
                    filterRowInPlace(into + (r - from) * stride + 1,
                                     r == from ? above : into + (r - from - 1) * stride + 1, rowBytes, bytesPerPixel,
                                     filters);
            }
        };

        /// The rows a borrowed piece filters and deflates at a time.
        constexpr std::uint64_t borrowedRunBytes = std::uint64_t{64} << 10;

        /// deflatePiece of the borrowed rows [first, end): the same stream,
        /// dictionary and output room, the rows filtered a run at a time
        /// and handed over as bytesToHandOver allows. Returns their Adler-32.
        [[nodiscard]] std::uint32_t deflateBorrowedPiece(const DeflateSettings& settings, const BorrowedRows& rows,
                                                         std::size_t first, std::size_t end, bool last,
                                                         UnsetBytes& out)
        {
            const std::uint64_t stride = rows.rowBytes + 1;
            const int bits = clampedWindowBits(settings.windowBits);
            const std::uint64_t windowBytes = std::uint64_t{1} << bits;
            const std::uint64_t dictionary = std::min<std::uint64_t>(first * stride, windowBytes);
            const std::size_t dictionaryRows = static_cast<std::size_t>((dictionary + stride - 1) / stride);
            const std::size_t runRows = static_cast<std::size_t>(std::max<std::uint64_t>(borrowedRunBytes / stride, 1));
            // A run's bytes follow up to a look ahead held back by the run before.
            constexpr std::uint64_t heldBackRoom = 512;
            thread_local UnsetBytes bytes;
            thread_local UnsetBytes above;
            bytes.resize(std::max<std::uint64_t>(dictionaryRows * stride, heldBackRoom + runRows * stride));
            above.resize(rows.rowBytes);

            DeflateStream& kept = keptStream();
            z_stream& stream = kept.start(settings.level, bits, settings.strategy);
            CloseOnFailure guard{kept};
            if (dictionary > 0)
            {
                rows.filter(first - dictionaryRows, first, bytes.data(), above.data());
                if (deflateSetDictionary(&stream, bytes.data() + dictionaryRows * stride - dictionary,
                                         static_cast<uInt>(dictionary)) != Z_OK)
                    throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to start a PNG image data stream.\n");
            }
            const std::uint64_t size = (end - first) * stride;
            out.resize(deflateBound(&stream, static_cast<uLong>(size)) + 64);
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            std::uint32_t adler = 1;
            std::uint64_t at = dictionary;
            std::uint64_t held = 0;
            for (std::size_t r = first; r < end;)
            {
                const std::size_t to = std::min(r + runRows, end);
                std::uint8_t* run = bytes.data() + heldBackRoom;
                rows.filter(r, to, run, above.data());
                const std::uint64_t ready = held + (to - r) * stride;
                const std::uint8_t* from = run - held;
                const bool ends = to == end;
                const std::uint64_t n = ends ? ready : bytesToHandOver(at, ready, windowBytes);
                adler = adler32(adler, from, static_cast<std::size_t>(n));
                stream.next_in = const_cast<Bytef*>(from);
                stream.avail_in = static_cast<uInt>(n);
                const int flush = !ends ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
                for (;;)
                {
                    const int status = deflate(&stream, flush);
                    if (status == Z_STREAM_ERROR)
                        throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to compress PNG image data.\n");
                    if (stream.avail_out != 0 && stream.avail_in == 0 && (flush != Z_FINISH || status == Z_STREAM_END))
                        break;
                    const std::size_t used = out.size() - stream.avail_out;
                    out.resize(out.size() * 2);
                    stream.next_out = out.data() + used;
                    stream.avail_out = static_cast<uInt>(out.size() - used);
                }
                at += n;
                held = ready - n;
                // The bytes held back go just before the next run's.
                std::memmove(bytes.data() + heldBackRoom - held, from + n, held);
                r = to;
            }
            out.resize(out.size() - stream.avail_out);
            guard.done = true;
            return adler;
        }
    } // namespace

    std::uint64_t bytesToHandOver(std::uint64_t at, std::uint64_t ready, std::uint64_t windowBytes) noexcept
    {
        constexpr std::uint64_t lookAhead = 258 + 3 + 1;
        const std::uint64_t end = (at + ready) % windowBytes;
        if (end < windowBytes - lookAhead)
            return ready;
        return ready - (end - (windowBytes - lookAhead - 1));
    }

    RowCompressor::RowCompressor(std::uint64_t rowBytes, std::uint32_t bytesPerPixel, std::uint32_t width,
                                 std::uint32_t height, const DeflateSettings& settings, bool swapWords,
                                 std::uint32_t rowsPerPiece, std::size_t piecesPerGroup, std::size_t threads)
        : m_rowBytes(rowBytes), m_bytesPerPixel(std::max<std::uint32_t>(bytesPerPixel, 1)), m_settings(settings),
          m_swapWords(swapWords), m_rowsPerPiece(std::max<std::uint32_t>(rowsPerPiece, 1)),
          m_piecesPerGroup(std::max<std::size_t>(piecesPerGroup, 1)), m_threads(std::max<std::size_t>(threads, 1))
    {
        std::uint8_t filters = allFilters;
        if (height == 1)
            filters &= static_cast<std::uint8_t>(~(1u << Up | 1u << Average | 1u << Paeth));
        if (width == 1)
            filters &= static_cast<std::uint8_t>(~(1u << Sub | 1u << Average | 1u << Paeth));
        m_filters = filters == 0 ? std::uint8_t{1u << None} : filters;
        m_groupRows = std::min<std::size_t>(std::size_t{m_rowsPerPiece} * m_piecesPerGroup,
                                            std::max<std::uint32_t>(height, 1));
        // The raw row above the group; the group's rows wait raw where
        // their filtered bytes go, one byte after their filter's.
        m_raw.assign(m_rowBytes, std::uint8_t{0});
    }

    RowCompressor::RowCompressor(std::uint64_t rowBytes, std::uint32_t bytesPerPixel, std::uint32_t width,
                                 std::uint32_t height, const DeflateSettings& settings, bool swapWords)
        : RowCompressor(rowBytes, bytesPerPixel, width, height, settings, swapWords,
                        defaultLayout(rowBytes, height))
    {
    }

    RowCompressor::RowCompressor(std::uint64_t rowBytes, std::uint32_t bytesPerPixel, std::uint32_t width,
                                 std::uint32_t height, const DeflateSettings& settings, bool swapWords,
                                 const Layout& layout)
        : RowCompressor(rowBytes, bytesPerPixel, width, height, settings, swapWords, layout.rowsPerPiece,
                        layout.piecesPerGroup, layout.threads)
    {
    }

    bool RowCompressor::borrowRows() noexcept
    {
        if (m_started || m_rows > 0 || m_failure || m_ended || m_settings.level == 0)
            return m_borrowed;
        m_borrowed = true;
        return true;
    }

    bool RowCompressor::addRow(const std::byte* row) noexcept
    {
        if (m_failure || m_ended)
            return false;
        try
        {
            if (m_rows == m_groupRows)
                compressGroup(false);
            if (m_borrowed)
            {
                m_rowAt.push_back(reinterpret_cast<const std::uint8_t*>(row));
                ++m_rows;
                return true;
            }
            const std::uint64_t stride = m_rowBytes + 1;
            if (m_filtered.capacity() == 0)
            {
                const std::uint64_t window = std::uint64_t{1} << clampedWindowBits(m_settings.windowBits);
                m_filtered.reserve(std::min<std::uint64_t>(window, m_groupRows * stride) + m_groupRows * stride);
                // Rows are added within this room: the block stays where it is.
                Foundation::adviseHugePages(m_filtered.data(), m_filtered.capacity(), hugePagesFrom);
            }
            m_filtered.resize(m_history + (m_rows + 1) * stride);
            std::uint8_t* to = m_filtered.data() + m_history + m_rows * stride + 1;
            std::memcpy(to, row, m_rowBytes);
            if (m_swapWords)
                for (std::uint64_t i = 0; i + 1 < m_rowBytes; i += 2)
                    std::swap(to[i], to[i + 1]);
            ++m_rows;
            return true;
        }
        catch (...)
        {
            m_failure = std::current_exception();
            return false;
        }
    }

    bool RowCompressor::finish() noexcept
    {
        if (m_failure || m_ended)
            return false;
        try
        {
            compressGroup(true);
            return true;
        }
        catch (...)
        {
            m_failure = std::current_exception();
            return false;
        }
    }

    void RowCompressor::rethrowFailure() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

    void RowCompressor::compressGroup(bool last)
    {
        if (m_borrowed && m_rows > 0)
        {
            compressBorrowedGroup(last);
            return;
        }
        const std::uint64_t stride = m_rowBytes + 1;
        const std::size_t pieces = m_rows == 0 ? 1 : (m_rows + m_rowsPerPiece - 1) / m_rowsPerPiece;
        m_filtered.resize(m_history + m_rows * stride);
        const auto rawRow = [&](std::size_t r) { return m_filtered.data() + m_history + r * stride + 1; };
        if (m_rows > 0)
        {
            // Each piece filters its rows last first, so that a row is read
            // raw as the row above the next; the raw row above a piece's
            // first is copied aside first, as is the group's last for the
            // next group.
            m_aboveRows.resize(pieces * m_rowBytes);
            for (std::size_t piece = 0; piece < pieces; ++piece)
            {
                const std::size_t first = piece * m_rowsPerPiece;
                std::memcpy(m_aboveRows.data() + piece * m_rowBytes, first == 0 ? m_raw.data() : rawRow(first - 1),
                            m_rowBytes);
            }
            std::memcpy(m_raw.data(), rawRow(m_rows - 1), m_rowBytes);
            auto filterPiece = [&](std::size_t piece) {
                const std::size_t first = piece * m_rowsPerPiece;
                const std::size_t end = std::min<std::size_t>(first + m_rowsPerPiece, m_rows);
                for (std::size_t r = end; r-- > first;)
                    filterRowInPlace(rawRow(r), r == first ? m_aboveRows.data() + piece * m_rowBytes : rawRow(r - 1),
                                     m_rowBytes, m_bytesPerPixel, m_filters);
            };
            Concurrency::Detail::runParallel(pieces, m_threads, filterPiece);
        }

        m_pieces.resize(pieces);
        m_pieceAdlers.assign(pieces, 1);
        auto deflateOne = [&](std::size_t piece) {
            const std::size_t first = std::min<std::size_t>(piece * m_rowsPerPiece, m_rows);
            const std::size_t end = std::min<std::size_t>(first + m_rowsPerPiece, m_rows);
            const std::uint64_t offset = m_history + first * stride;
            const std::uint64_t size = (end - first) * stride;
            const std::uint8_t* data = m_filtered.data() + offset;
            deflatePiece(m_settings, data, size, offset, last && piece + 1 == pieces, m_pieces[piece]);
            m_pieceAdlers[piece] = adler32(1, data, static_cast<std::size_t>(size));
        };
        Concurrency::Detail::runParallel(pieces, m_threads, deflateOne);
        appendGroup(pieces, last);
        if (last)
            return;
        // The next group's history: a window of filtered bytes and the last
        // raw row.
        const std::uint64_t window = std::uint64_t{1} << clampedWindowBits(m_settings.windowBits);
        const std::uint64_t kept = std::min<std::uint64_t>(window, m_filtered.size());
        std::memmove(m_filtered.data(), m_filtered.data() + m_filtered.size() - kept, kept);
        m_filtered.resize(kept);
        m_history = kept;
        m_rows = 0;
    }

    void RowCompressor::compressBorrowedGroup(bool last)
    {
        const std::size_t pieces = (m_rows + m_rowsPerPiece - 1) / m_rowsPerPiece;
        m_pieces.resize(pieces);
        m_pieceAdlers.assign(pieces, 1);
        const BorrowedRows rows{m_rowAt, m_rowBytes, m_bytesPerPixel, m_filters, m_swapWords};
        auto deflateOne = [&](std::size_t piece) {
            const std::size_t first = m_groupFirst + piece * m_rowsPerPiece;
            const std::size_t end = std::min<std::size_t>(first + m_rowsPerPiece, m_groupFirst + m_rows);
            m_pieceAdlers[piece] =
                deflateBorrowedPiece(m_settings, rows, first, end, last && piece + 1 == pieces, m_pieces[piece]);
        };
        Concurrency::Detail::runParallel(pieces, m_threads, deflateOne);
        appendGroup(pieces, last);
        m_groupFirst += m_rows;
        m_rows = 0;
    }

    void RowCompressor::appendGroup(std::size_t pieces, bool last)
    {
        const std::uint64_t stride = m_rowBytes + 1;
        if (!m_started)
        {
            const auto header = zlibHeader(m_settings);
            m_output.insert(m_output.end(), header.begin(), header.end());
            m_started = true;
        }
        for (std::size_t piece = 0; piece < pieces; ++piece)
        {
            const std::size_t first = std::min<std::size_t>(piece * m_rowsPerPiece, m_rows);
            const std::size_t end = std::min<std::size_t>(first + m_rowsPerPiece, m_rows);
            m_output.insert(m_output.end(), m_pieces[piece].begin(), m_pieces[piece].end());
            m_adler = static_cast<std::uint32_t>(
                adler32_combine64(m_adler, m_pieceAdlers[piece], static_cast<z_off64_t>((end - first) * stride)));
        }
        if (last)
        {
            for (const int shift : {24, 16, 8, 0})
                m_output.push_back(static_cast<std::uint8_t>(m_adler >> shift));
            m_ended = true;
        }
    }
} // namespace TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail
