#include "TarvoCore/image/codec/PNGRowCompressor.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/ParallelRunner.hpp"

#include <zlib.h>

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

        /// Candidate rows of one filter each, for one participant.
        struct Candidates
        {
            std::array<std::vector<std::uint8_t>, 5> rows;
        };

        /// Filters `n` bytes of `row` (the row above: `above`) into `out`
        /// (n + 1 bytes: the filter byte first) by the least sum among the
        /// allowed filters, the first of equal sums.
        void filterRow(const std::uint8_t* row, const std::uint8_t* above, std::uint64_t n, std::uint32_t bpp,
                       std::uint8_t filters, Candidates& candidates, std::uint8_t* out)
        {
            std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
            int chosen = -1;
            const std::uint64_t lead = std::min<std::uint64_t>(bpp, n);
            for (int f = 0; f < 5; ++f)
            {
                if ((filters & (1u << f)) == 0)
                    continue;
                std::uint8_t* d = candidates.rows[static_cast<std::size_t>(f)].data();
                std::uint64_t sum = 0;
                switch (f)
                {
                case None:
                    for (std::uint64_t i = 0; i < n; ++i)
                        sum += weight(d[i] = row[i]);
                    break;
                case Sub:
                    for (std::uint64_t i = 0; i < lead; ++i)
                        sum += weight(d[i] = row[i]);
                    for (std::uint64_t i = lead; i < n; ++i)
                        sum += weight(d[i] = static_cast<std::uint8_t>(row[i] - row[i - bpp]));
                    break;
                case Up:
                    for (std::uint64_t i = 0; i < n; ++i)
                        sum += weight(d[i] = static_cast<std::uint8_t>(row[i] - above[i]));
                    break;
                case Average:
                    for (std::uint64_t i = 0; i < lead; ++i)
                        sum += weight(d[i] = static_cast<std::uint8_t>(row[i] - (above[i] >> 1)));
                    for (std::uint64_t i = lead; i < n; ++i)
                        sum += weight(d[i] = static_cast<std::uint8_t>(
                                          row[i] - ((static_cast<unsigned>(above[i]) + row[i - bpp]) >> 1)));
                    break;
                default:
                    for (std::uint64_t i = 0; i < lead; ++i)
                        sum += weight(d[i] = static_cast<std::uint8_t>(row[i] - above[i]));
                    for (std::uint64_t i = lead; i < n; ++i)
                        sum += weight(d[i] = static_cast<std::uint8_t>(
                                          row[i] - paethPredictor(row[i - bpp], above[i], above[i - bpp])));
                    break;
                }
                if (chosen < 0 || sum < best)
                {
                    best = sum;
                    chosen = f;
                }
            }
            out[0] = static_cast<std::uint8_t>(chosen);
            std::memcpy(out + 1, candidates.rows[static_cast<std::size_t>(chosen)].data(), n);
        }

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

        /// Raw deflate of `size` bytes at `data`, with up to a window of the
        /// bytes before it (`history` of them) as its dictionary.
        void deflatePiece(const DeflateSettings& settings, const std::uint8_t* data, std::uint64_t size,
                          std::uint64_t history, bool last, UnsetBytes& out)
        {
            const int bits = clampedWindowBits(settings.windowBits);
            thread_local DeflateStream kept;
            z_stream& stream = kept.start(settings.level, bits, settings.strategy);
            // A piece that fails leaves the stream in no known state.
            struct CloseOnFailure
            {
                DeflateStream& kept;
                bool done = false;
                ~CloseOnFailure()
                {
                    if (!done)
                        kept.close();
                }
            } guard{kept};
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
    } // namespace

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
        m_raw.resize(m_rowBytes * (1 + m_rowsPerPiece * m_piecesPerGroup));
        std::fill_n(m_raw.begin(), m_rowBytes, std::uint8_t{0});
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

    bool RowCompressor::addRow(const std::byte* row) noexcept
    {
        if (m_failure || m_ended)
            return false;
        try
        {
            if (m_rows == std::size_t{m_rowsPerPiece} * m_piecesPerGroup)
                compressGroup(false);
            std::uint8_t* to = m_raw.data() + (1 + m_rows) * m_rowBytes;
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
        const std::uint64_t stride = m_rowBytes + 1;
        const std::size_t pieces = m_rows == 0 ? 1 : (m_rows + m_rowsPerPiece - 1) / m_rowsPerPiece;
        m_filtered.resize(m_history + m_rows * stride);
        auto filterPiece = [&](std::size_t piece) {
            Candidates candidates;
            for (auto& candidate : candidates.rows)
                candidate.resize(m_rowBytes);
            const std::size_t first = piece * m_rowsPerPiece;
            const std::size_t end = std::min<std::size_t>(first + m_rowsPerPiece, m_rows);
            for (std::size_t r = first; r < end; ++r)
                filterRow(m_raw.data() + (1 + r) * m_rowBytes, m_raw.data() + r * m_rowBytes, m_rowBytes,
                          m_bytesPerPixel, m_filters, candidates, m_filtered.data() + m_history + r * stride);
        };
        if (m_rows > 0)
            Concurrency::Detail::runParallel(pieces, m_threads, filterPiece);

        m_pieces.resize(pieces);
        m_pieceAdlers.assign(pieces, 1);
        auto deflateOne = [&](std::size_t piece) {
            const std::size_t first = std::min<std::size_t>(piece * m_rowsPerPiece, m_rows);
            const std::size_t end = std::min<std::size_t>(first + m_rowsPerPiece, m_rows);
            const std::uint64_t offset = m_history + first * stride;
            const std::uint64_t size = (end - first) * stride;
            const std::uint8_t* data = m_filtered.data() + offset;
            deflatePiece(m_settings, data, size, offset, last && piece + 1 == pieces, m_pieces[piece]);
            m_pieceAdlers[piece] = static_cast<std::uint32_t>(adler32_z(1, data, static_cast<z_size_t>(size)));
        };
        Concurrency::Detail::runParallel(pieces, m_threads, deflateOne);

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
            return;
        }
        // The next group's history: a window of filtered bytes and the last
        // raw row.
        const std::uint64_t window = std::uint64_t{1} << clampedWindowBits(m_settings.windowBits);
        const std::uint64_t kept = std::min<std::uint64_t>(window, m_filtered.size());
        std::memmove(m_filtered.data(), m_filtered.data() + m_filtered.size() - kept, kept);
        m_history = kept;
        if (m_rows > 0)
            std::memcpy(m_raw.data(), m_raw.data() + m_rows * m_rowBytes, m_rowBytes);
        m_rows = 0;
    }
} // namespace TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail
