/*
 * Serves a writer the converted rows of an image one by one, if possible while later rows are
 * still being converted. The constructor chooses between the source's own rows, bands converted
 * ahead by an ordered parallel run, and one conversion of the whole image. row() finds the storage
 * behind a row number, waiting for its band if necessary and releasing the band left behind.
 * Unless bands are kept for rereading, the writer must therefore not return to an earlier band.
 */
#include "TarvoCore/image/codec/WritingRows.hpp"

#include "TarvoCore/image/ParallelRunner.hpp"
#include "TarvoCore/image/codec/CodecSteps.hpp"

#include <algorithm>

namespace TarvoCore::Foundation::FileFormat::Detail
{
    namespace
    {
        // Source bytes per band: the first band, converted before libpng
        // starts, takes about a millisecond.
        constexpr std::uint64_t kBandBytes = std::uint64_t{1} << 18;
        // Converting a row costs about as much as libpng's filtering and
        // compression of it: a few helpers keep ahead of the writer and
        // leave the other threads to the rest of the build (the next
        // render, other files).
        constexpr std::size_t kHelpers = 4;
    } // namespace

    // Passing Unchanged as the cap leaves all three modes open. The writer counts as a
    // participant, so there are at most 5, or fewer when the hardware has fewer threads.
    WritingRows::WritingRows(const Image::Container::StorageVariant& image,
                             const Common::Validated<Common::ProcessingOptions>& processing,
                             const Common::Validated<Common::ColorimetryOptions>& colorimetry, bool reread)
        : WritingRows(image, processing, colorimetry, reread, Mode::Unchanged,
                      std::min(Concurrency::Detail::hardwareThreadCount(), kHelpers + 1), kBandBytes)
    {
    }

    WritingRows::WritingRows(const Image::Container::StorageVariant& image,
                             const Common::Validated<Common::ProcessingOptions>& processing,
                             const Common::Validated<Common::ColorimetryOptions>& colorimetry, bool reread, Mode mode,
                             std::size_t threads, std::uint64_t bandBytes)
        : m_source(&image), m_processing(&processing), m_colorimetry(&colorimetry), m_reread(reread),
          m_laterBand{this}
    {
        const bool valid = image.isValid(); // throws for a variant without a value
        if (valid && mode == Mode::Unchanged && WritesUnchanged(image, processing, colorimetry))
        {
            m_mode = Mode::Unchanged;
            describe(image);
            return;
        }
        // An alignment of 0 leads to the whole conversion; an invalid image and a cap of Whole are
        // sent there without asking RowBandAlignment.
        const int alignment = valid && mode != Mode::Whole ? RowBandAlignment(image, processing, colorimetry) : 0;
        if (alignment <= 0)
        {
            m_mode = Mode::Whole;
            m_whole = ConvertForWriting(image, processing, colorimetry);
            describe(m_whole);
            return;
        }
        m_mode = Mode::Banded;
        const int height = image.size()[1];
        const std::uint64_t perRow = std::max<std::uint64_t>(image.bytesPerRow(), 1);
        const std::uint64_t wanted = std::clamp<std::uint64_t>(bandBytes / perRow, 1, static_cast<std::uint64_t>(height));
        const auto step = static_cast<std::uint64_t>(alignment);
        // Rounds up to a multiple of the alignment, then caps at the height. With 4000 bytes per
        // row, 262144 band bytes, alignment 8 and 100 rows, 65 wanted rows become 72, giving 2
        // bands of 72 and 28 rows.
        m_bandRows = static_cast<int>(std::min<std::uint64_t>((wanted + step - 1) / step * step,
                                                              static_cast<std::uint64_t>(height)));
        const auto bands = static_cast<std::size_t>((height + m_bandRows - 1) / m_bandRows);
        // Sized before any helper starts: bands are stored concurrently, and a reallocation would
        // move them under the running conversions.
        m_bands.resize(bands);
        // The first band here, at once; the others (items 0, 1, ... of the
        // run for bands 1, 2, ...) on helpers and the writer.
        convertBand(0);
        // Band 0 stands for the others in type, format and row size. Its height is only that of
        // one band, so the full height is put back right after.
        describe(m_bands[0]);
        m_height = height;
        if (bands > 1)
            m_run = std::make_unique<Concurrency::Detail::OrderedParallelRun>(bands - 1, threads, m_laterBand);
    }

    WritingRows::~WritingRows() = default;

    // Writes only its own element of m_bands and reads members settled before the run starts, so
    // calls for different bands need no lock.
    void WritingRows::convertBand(std::size_t band)
    {
        const int first = static_cast<int>(band) * m_bandRows;
        const int count = std::min(m_bandRows, m_source->size()[1] - first);
        m_bands[band] = ConvertRowsForWriting(*m_source, first, count, *m_processing, *m_colorimetry);
    }

    void WritingRows::LaterBand::operator()(std::size_t item) const
    {
        rows->convertBand(item + 1);
    }

    void WritingRows::describe(const Image::Container::StorageVariant& converted)
    {
        m_type = converted.type();
        m_format = converted.format();
        m_encoding = converted.encoding();
        m_countPerElement = converted.countPerElement();
        m_bytesPerElement = converted.bytesPerElement();
        m_bytesPerRow = converted.bytesPerRow();
        m_width = converted.size()[0];
        m_height = converted.size()[1];
        // In banded mode the rows per band are already set and must survive, because row() divides
        // by them.
        if (m_mode != Mode::Banded)
            m_bandRows = m_height;
    }

    const std::byte* WritingRows::row(int y)
    {
        switch (m_mode)
        {
        case Mode::Unchanged:
            return m_source->rowSpan(y, 0).data();
        case Mode::Whole:
            return m_whole.rowSpan(y, 0).data();
        case Mode::Banded:
            break;
        }
        const auto band = static_cast<std::size_t>(y / m_bandRows);
        if (band != m_current)
        {
            // Item band - 1 of the run is this band; band 0 was converted by the constructor and
            // needs no wait. If the wait throws, m_current is unchanged, so asking again waits
            // again.
            if (band > 0)
                m_run->wait(band - 1);
            // The writer has moved on: the band it read is not read again.
            if (!m_reread && band > m_current)
                m_bands[m_current] = Image::Container::StorageVariant();
            m_current = band;
        }
        // The band's storage counts rows from its own start: with 72 rows per band, row 80 is row
        // 8 of band 1.
        return m_bands[band].rowSpan(y - static_cast<int>(band) * m_bandRows, 0).data();
    }

    const std::byte* WritingRows::tryRow(int y) noexcept
    {
        try
        {
            return row(y);
        }
        catch (...)
        {
            // A later failure replaces the one kept before, and the exception stays stored after
            // rethrowFailure().
            m_failure = std::current_exception();
            return nullptr;
        }
    }

    void WritingRows::rethrowFailure() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }
} // namespace TarvoCore::Foundation::FileFormat::Detail
