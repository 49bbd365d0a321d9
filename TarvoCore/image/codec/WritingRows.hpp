#pragma once

// The rows a writer hands to its library, as the writers' conversion
// (ConvertForWriting) gives them, without waiting for the whole image:
// - Unchanged: no step converts the image; its own rows, nothing copied.
// - Banded: the conversion goes row by row (RowBandAlignment); bands of rows
//   are converted on the shared pool, in order, ahead of the writer, which
//   takes each band as soon as it is ready and lets it go once it has moved
//   past it (unless the rows are read again, as Adam7 does).
// - Whole: any other conversion; ConvertForWriting of the whole image, the
//   reference the other two give byte for byte, for any thread count.
//
//   namespace Detail = TarvoCore::Foundation::FileFormat::Detail;
//   Detail::WritingRows rows(image, validated.processing, validated.colorimetry, false);
//   for (int y = 0; y < rows.height(); ++y)
//       if (const std::byte* row = rows.tryRow(y)) write(row, rows.bytesPerRow()); else break;
//   rows.rethrowFailure();
//
// Failure contract: the constructor throws what the conversion of the first
// band or of the whole image throws (a variant without a value throws
// std::bad_variant_access); row() throws what the conversion of its band
// threw, tryRow() gives null instead and keeps the exception for
// rethrowFailure(). Rows are not checked: 0 <= y < height(). The image and
// the option records must outlive the rows; the destructor waits for the
// bands still being converted.

#include "TarvoCore/foundation/OrderedParallelRun.hpp"
#include "TarvoCore/image/codec/CodecOptions.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace TarvoCore::Foundation::FileFormat::Detail
{
    class WritingRows
    {
    public:
        enum class Mode : std::uint8_t
        {
            Unchanged,
            Banded,
            Whole,
        };

        /// The rows of the fastest mode the conversion allows, with a few
        /// helpers; `reread` keeps every band until the end.
        WritingRows(const Image::Container::StorageVariant& image,
                    const Common::Validated<Common::ProcessingOptions>& processing,
                    const Common::Validated<Common::ColorimetryOptions>& colorimetry, bool reread);
        /// The same with the mode capped at `mode` (Whole is always allowed,
        /// Banded when the conversion goes row by row), `threads`
        /// participants (the writer and up to threads - 1 helpers) and bands
        /// of about `bandBytes` source bytes; for tests and benchmarks.
        WritingRows(const Image::Container::StorageVariant& image,
                    const Common::Validated<Common::ProcessingOptions>& processing,
                    const Common::Validated<Common::ColorimetryOptions>& colorimetry, bool reread, Mode mode,
                    std::size_t threads, std::uint64_t bandBytes);

        WritingRows(const WritingRows&) = delete;
        WritingRows& operator=(const WritingRows&) = delete;
        ~WritingRows();

        [[nodiscard]] Mode mode() const noexcept { return m_mode; }
        /// The converted rows' element type, format and encoding.
        [[nodiscard]] Image::Channel::Type type() const noexcept { return m_type; }
        [[nodiscard]] Image::Channel::Format format() const noexcept { return m_format; }
        [[nodiscard]] Image::Channel::Encoding encoding() const noexcept { return m_encoding; }
        [[nodiscard]] Image::Channel::Count countPerElement() const noexcept { return m_countPerElement; }
        [[nodiscard]] std::uint64_t bytesPerElement() const noexcept { return m_bytesPerElement; }
        [[nodiscard]] std::uint64_t bytesPerRow() const noexcept { return m_bytesPerRow; }
        [[nodiscard]] int width() const noexcept { return m_width; }
        [[nodiscard]] int height() const noexcept { return m_height; }
        /// Rows per band (Banded), else the height.
        [[nodiscard]] int bandRows() const noexcept { return m_bandRows; }

        /// The bytesPerRow() bytes of converted row y of the first plane,
        /// valid until a row of a later band is asked for (or, with
        /// `reread`, until the rows go).
        [[nodiscard]] const std::byte* row(int y);
        /// row(), or null with the exception kept.
        [[nodiscard]] const std::byte* tryRow(int y) noexcept;
        /// Rethrows what tryRow() kept; returns when it kept nothing.
        void rethrowFailure() const;

    private:
        // Item i of the run: band i + 1 (the constructor converts band 0).
        struct LaterBand
        {
            WritingRows* rows = nullptr;
            void operator()(std::size_t item) const;
        };

        void convertBand(std::size_t band);
        void describe(const Image::Container::StorageVariant& converted);

        const Image::Container::StorageVariant* m_source = nullptr;
        const Common::Validated<Common::ProcessingOptions>* m_processing = nullptr;
        const Common::Validated<Common::ColorimetryOptions>* m_colorimetry = nullptr;
        Mode m_mode = Mode::Whole;
        bool m_reread = false;
        Image::Channel::Type m_type{};
        Image::Channel::Format m_format{};
        Image::Channel::Encoding m_encoding{};
        Image::Channel::Count m_countPerElement{};
        std::uint64_t m_bytesPerElement = 0;
        std::uint64_t m_bytesPerRow = 0;
        int m_width = 0;
        int m_height = 0;
        int m_bandRows = 0;
        std::size_t m_current = 0; // the band the writer reads
        Image::Container::StorageVariant m_whole;
        std::vector<Image::Container::StorageVariant> m_bands;
        std::exception_ptr m_failure;
        LaterBand m_laterBand;
        // Last, so that it goes first: its destructor waits for the bands
        // being converted into m_bands.
        std::unique_ptr<Concurrency::Detail::OrderedParallelRun> m_run;
    };
} // namespace TarvoCore::Foundation::FileFormat::Detail
