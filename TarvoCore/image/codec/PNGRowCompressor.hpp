#pragma once
// The image data of a PNG file without interlacing, made on the pool: rows
// filtered by libpng's adaptive choice, then compressed as one zlib stream
// in independent pieces of whole rows. Each piece is deflated on its own
// with the bytes before it as its dictionary and ends on a byte boundary
// with a sync flush, the last with the stream's end; the Adler-32 of the
// stream is combined from the pieces'. Rows come in order; every group of
// pieces is filtered and deflated at once, and its bytes wait in output()
// for the caller to write as IDAT chunks. Rows the caller keeps until the
// end can be borrowed (borrowRows()): the pieces then read them where they
// are, through a small buffer a thread, and write the same bytes.
//
//   PNG::Encoder::Detail::RowCompressor compressor(rowBytes, bytesPerPixel, settings);
//   for (each row) { if (!compressor.addRow(row)) break; write(compressor.output()); compressor.clearOutput(); }
//   if (compressor.finish()) write(compressor.output());
//   compressor.rethrowFailure();
//
// The filter of every row is the one libpng picks by default for 8- and
// 16-bit images: the first of None, Sub, Up, Average and Paeth with the
// least sum of the filtered bytes as signed values (Up, Average and Paeth
// left out of an image of one row; Sub, Average and Paeth of an image one
// pixel wide).
//
// Failure contract: addRow() and finish() never throw (a failure, memory
// or zlib, gives false, keeps the exception for rethrowFailure() and ends
// the stream); rows are not checked: each holds rowBytes bytes.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail
{
    struct DeflateSettings
    {
        /// zlib's level (-1 its default, 0 to 9).
        int level = -1;
        /// zlib's strategy (0 to 4).
        int strategy = 0;
        /// zlib's window size, 9 to 15 (outside: the nearest).
        int windowBits = 15;
    };

    /// An allocator whose resize() leaves new bytes unset: the compressor's
    /// buffers are written before they are read, and a deflate output is
    /// sized to its bound, far more than it fills, so zeroing them cost
    /// time and pages that nothing used.
    template <typename T>
    struct Unset : std::allocator<T>
    {
        template <typename U>
        struct rebind
        {
            using other = Unset<U>;
        };
        Unset() noexcept = default;
        template <typename U>
        Unset(const Unset<U>&) noexcept
        {
        }
        template <typename U>
        void construct(U* at) noexcept
        {
            ::new (static_cast<void*>(at)) U;
        }
        template <typename U, typename... Arguments>
        void construct(U* at, Arguments&&... arguments)
        {
            ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
        }
    };
    using UnsetBytes = std::vector<std::uint8_t, Unset<std::uint8_t>>;

    /// How many of `ready` bytes a deflate call short of its input's end
    /// takes, `at` bytes into its stream's history (dictionary included),
    /// for a window of `windowBytes`. Given all its input at once, deflate
    /// fills its window of twice `windowBytes` and slides it by half once
    /// its position passes into the last 262 bytes (the longest match and
    /// the next byte's look ahead); a call whose input ends within those
    /// bytes would slide it a step early there, which can drop a match at
    /// the window's far end. Stopping 1 to 262 bytes short keeps every
    /// slide where one call has it, and so every byte; the bytes held back
    /// open the next call.
    [[nodiscard]] std::uint64_t bytesToHandOver(std::uint64_t at, std::uint64_t ready,
                                                std::uint64_t windowBytes) noexcept;

    class RowCompressor
    {
    public:
        /// The pieces of `rowsPerPiece` rows (at least 1), `piecesPerGroup`
        /// pieces filtered and deflated at once by `threads` participants.
        /// `swapWords` writes 16-bit samples, given in the machine's order,
        /// most significant byte first.
        RowCompressor(std::uint64_t rowBytes, std::uint32_t bytesPerPixel, std::uint32_t width, std::uint32_t height,
                      const DeflateSettings& settings, bool swapWords, std::uint32_t rowsPerPiece,
                      std::size_t piecesPerGroup, std::size_t threads);
        /// Groups of 16 pieces of 128 KiB to 4 MiB (as large as the image
        /// needs), on every hardware thread: the bytes follow the image
        /// alone.
        RowCompressor(std::uint64_t rowBytes, std::uint32_t bytesPerPixel, std::uint32_t width, std::uint32_t height,
                      const DeflateSettings& settings, bool swapWords);

        RowCompressor(const RowCompressor&) = delete;
        RowCompressor& operator=(const RowCompressor&) = delete;

        /// Reads the rows where they are instead of copying them, which the
        /// caller keeps unchanged until finish(): each piece is filtered and
        /// deflated a few rows at a time in a small buffer of its thread,
        /// its dictionary filtered again from the rows before it, so that a
        /// group needs no image of its rows. Taken only before the first
        /// row and at levels 1 to 9: their deflate writes the bytes of one
        /// call for input handed over in parts, so long as no part ends
        /// where it would slide its window early (which the pieces avoid);
        /// level 0 cuts its stored blocks where a part ends. Returns whether
        /// it was taken.
        [[nodiscard]] bool borrowRows() noexcept;
        /// Takes a copy of the next row (or, borrowed, where it is); a full
        /// group is compressed.
        [[nodiscard]] bool addRow(const std::byte* row) noexcept;
        /// Compresses the rows left and ends the stream with its Adler-32.
        [[nodiscard]] bool finish() noexcept;
        /// Stream bytes made and not yet cleared.
        [[nodiscard]] std::span<const std::uint8_t> output() const noexcept { return m_output; }
        void clearOutput() noexcept { m_output.clear(); }
        /// Rethrows what addRow() or finish() kept; returns when nothing.
        void rethrowFailure() const;

        struct Layout
        {
            std::uint32_t rowsPerPiece = 1;
            std::size_t piecesPerGroup = 1;
            std::size_t threads = 1;
        };

    private:
        RowCompressor(std::uint64_t rowBytes, std::uint32_t bytesPerPixel, std::uint32_t width, std::uint32_t height,
                      const DeflateSettings& settings, bool swapWords, const Layout& layout);
        void compressGroup(bool last);
        void compressBorrowedGroup(bool last);
        void appendGroup(std::size_t pieces, bool last);

        std::uint64_t m_rowBytes = 0;
        std::uint32_t m_bytesPerPixel = 0;
        std::uint8_t m_filters = 0;
        DeflateSettings m_settings;
        bool m_swapWords = false;
        std::uint32_t m_rowsPerPiece = 1;
        std::size_t m_piecesPerGroup = 1;
        std::size_t m_threads = 1;
        // The rows of a group: the pieces' rows, or the image's when it has
        // fewer (a small image's buffer is no larger than the image).
        std::size_t m_groupRows = 1;

        // The last raw row of the group before (zeros at first).
        UnsetBytes m_raw;
        std::size_t m_rows = 0;
        // The rows of the group, after up to a window of the filtered bytes
        // before them: raw as they come, each a byte after its filter's
        // place, and filtered there.
        UnsetBytes m_filtered;
        // The raw rows above the pieces' first rows while they are filtered.
        UnsetBytes m_aboveRows;
        std::size_t m_history = 0;
        // Borrowed: every row added so far, and the first of the group.
        bool m_borrowed = false;
        std::vector<const std::uint8_t*> m_rowAt;
        std::size_t m_groupFirst = 0;
        std::vector<UnsetBytes> m_pieces;
        std::vector<std::uint32_t> m_pieceAdlers;
        std::uint32_t m_adler = 1;
        bool m_started = false;
        bool m_ended = false;
        std::vector<std::uint8_t> m_output;
        std::exception_ptr m_failure;
    };
} // namespace TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail
