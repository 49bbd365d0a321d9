/*
 * Moves TGA bytes between a stream buffer and memory, and maps header values to element layouts
 * and image formats to storable ones. Decoding goes from StreamReader through ReadHeader to the
 * two table lookups. Encoding collects values in StreamWriter's buffer, which handOver passes on
 * when room runs out or flush is called. A failed transfer sets a flag in Impl that stays set
 * while later calls carry on, so check must be called before the result is relied on. An object
 * without an Impl, default-constructed or moved from, counts as failed.
 */
#include "TarvoCore/image/codec/TGAFormat.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/codec/StorableTypes.hpp"

#include <algorithm>
#include <cstring>
#include <ios>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::FileFormat::TGA
{
    using Image::Channel::Encoding;
    using Image::Channel::Format;
    using Image::Channel::Type;

    // ---------------------------------------------------------------- reader

    struct Decoder::StreamReader::Impl
    {
        std::streambuf* stream = nullptr;
        bool failed = false;
    };

    Decoder::StreamReader::StreamReader() noexcept = default;
    // If the nothrow allocation fails, m_impl stays null: read then gives zeros and failed()
    // answers true, so the caller learns of it at check().
    Decoder::StreamReader::StreamReader(std::streambuf& stream) noexcept
        : m_impl(new (std::nothrow) Impl{&stream, false})
    {
    }
    Decoder::StreamReader::StreamReader(StreamReader&&) noexcept = default;
    Decoder::StreamReader& Decoder::StreamReader::operator=(StreamReader&&) noexcept = default;
    Decoder::StreamReader::~StreamReader() = default;

    bool Decoder::StreamReader::read(std::span<std::byte> bytes) noexcept
    {
        std::streamsize got = 0;
        if (m_impl && m_impl->stream != nullptr)
        {
            try
            {
                got = m_impl->stream->sgetn(reinterpret_cast<char*>(bytes.data()),
                                            static_cast<std::streamsize>(bytes.size()));
            }
            catch (...)
            {
                got = 0;
            }
        }
        // The count is forced into the span because the memset below uses it as an offset and a
        // length; a negative count would point before the span.
        got = std::clamp<std::streamsize>(got, 0, static_cast<std::streamsize>(bytes.size()));
        if (static_cast<std::size_t>(got) == bytes.size())
            return true;
        // Zeroing the tail gives callers defined values after a short read. If 3 of 8 bytes
        // arrive, the last 5 become zero and the flag is set for good.
        std::memset(bytes.data() + got, 0, bytes.size() - static_cast<std::size_t>(got));
        if (m_impl)
            m_impl->failed = true;
        return false;
    }

    std::uint8_t Decoder::StreamReader::readUInt8() noexcept
    {
        std::array<std::byte, 1> b{};
        read(b);
        return std::to_integer<std::uint8_t>(b[0]);
    }

    std::uint16_t Decoder::StreamReader::readUInt16() noexcept
    {
        std::array<std::byte, 2> b{};
        read(b);
        return static_cast<std::uint16_t>(std::to_integer<unsigned>(b[0]) | (std::to_integer<unsigned>(b[1]) << 8));
    }

    void Decoder::StreamReader::skip(std::uint64_t bytes) noexcept
    {
        if (bytes == 0 || !m_impl || m_impl->stream == nullptr)
            return;
        try
        {
            const auto moved = m_impl->stream->pubseekoff(static_cast<std::streamoff>(bytes), std::ios_base::cur,
                                                          std::ios_base::in);
            if (moved != std::streampos(std::streamoff(-1)))
                return;
        }
        catch (...)
        {
        }
        // Reached when the seek is refused or throws. Bytes are read and dropped in blocks of up
        // to 256, so 600 takes 256, 256 and 88, and the first short read ends the loop.
        std::array<std::byte, 256> sink{};
        while (bytes > 0 && !m_impl->failed)
        {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, sink.size()));
            read(std::span(sink.data(), n));
            bytes -= n;
        }
    }

    std::optional<std::uint64_t> Decoder::StreamReader::remaining() noexcept
    {
        if (!m_impl || m_impl->stream == nullptr)
            return std::nullopt;
        try
        {
            std::streambuf& stream = *m_impl->stream;
            const std::streampos bad(std::streamoff(-1));
            const std::streampos here = stream.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
            if (here == bad)
                return std::nullopt;
            const std::streampos end = stream.pubseekoff(0, std::ios_base::end, std::ios_base::in);
            // The position goes back before either result is judged, so a failed seek to the end
            // does not skip this step.
            stream.pubseekpos(here, std::ios_base::in);
            // An end before the current position gives no answer, where the subtraction would wrap
            // to a huge number. At position 18 of a 1,000-byte stream the result is 982.
            if (end == bad || end < here)
                return std::nullopt;
            return static_cast<std::uint64_t>(std::streamoff(end) - std::streamoff(here));
        }
        catch (...)
        {
            return std::nullopt;
        }
    }

    bool Decoder::StreamReader::failed() const noexcept
    {
        return !m_impl || m_impl->failed;
    }

    void Decoder::StreamReader::check() const
    {
        if (failed())
            throw Debug::Exception(TARVO_DEBUG_ERROR, "Stream I/O error.\n");
    }

    // ---------------------------------------------------------------- tables

    namespace
    {
        using Decoder::Detail::ElementInfo;

        using ImageTable = std::map<std::pair<unsigned, unsigned>, ElementInfo>;
        using ColorMapTable = std::map<unsigned, ElementInfo>;

        [[nodiscard]] ImageTable MakeImageInfoTable()
        {
            ImageTable table;
            // Keys are (image type, bits per pixel). Adding 8 to a type gives its run-length form,
            // so both passes store the same layouts: types 2 and 10 at 24 bits both give three
            // UInt8 channels.
            for (const unsigned rle : {0u, 8u})
            {
                // A colour-mapped pixel is an index, not a colour, so it stays Literal without a
                // format; the layout of the colours comes from the colour-map table.
                table[{1 + rle, 8}] = {Type::UInt8, 1, Format::Unspecified, Encoding::Literal};
                table[{1 + rle, 16}] = {Type::UInt16, 1, Format::Unspecified, Encoding::Literal};
                // At 15 and 16 bits one word holds all the components, hence one channel with
                // Packed encoding; 16 has alpha, 15 does not.
                table[{2 + rle, 15}] = {Type::UInt16, 1, Format::RGB, Encoding::Packed};
                table[{2 + rle, 16}] = {Type::UInt16, 1, Format::RGBA, Encoding::Packed};
                table[{2 + rle, 24}] = {Type::UInt8, 3, Format::RGB, Encoding::Normalised};
                table[{2 + rle, 32}] = {Type::UInt8, 4, Format::RGBA, Encoding::Normalised};
                table[{2 + rle, 48}] = {Type::UInt16, 3, Format::RGB, Encoding::Normalised};
                table[{2 + rle, 64}] = {Type::UInt16, 4, Format::RGBA, Encoding::Normalised};
                table[{3 + rle, 8}] = {Type::UInt8, 1, Format::Y, Encoding::Normalised};
                table[{3 + rle, 16}] = {Type::UInt16, 1, Format::Y, Encoding::Normalised};
            }
            return table;
        }

        [[nodiscard]] ColorMapTable MakeColorMapInfoTable()
        {
            return {{15, {Type::UInt16, 1, Format::RGB, Encoding::Packed}},
                    {16, {Type::UInt16, 1, Format::RGBA, Encoding::Packed}},
                    {24, {Type::UInt8, 3, Format::RGB, Encoding::Normalised}},
                    {32, {Type::UInt8, 4, Format::RGBA, Encoding::Normalised}},
                    {48, {Type::UInt16, 3, Format::RGB, Encoding::Normalised}},
                    {64, {Type::UInt16, 4, Format::RGBA, Encoding::Normalised}}};
        }
    } // namespace

    // The reads follow the file order and add up to the 18 header bytes, so reordering them
    // garbles the fields. One check at the end is enough because the flag stays set, and a
    // truncated header throws instead of returning zeroed fields.
    Common::FileHeader Decoder::Detail::ReadHeader(StreamReader& reader)
    {
        Common::FileHeader header;
        header.idLength = reader.readUInt8();
        header.colorMapType = reader.readUInt8();
        header.imageType = reader.readUInt8();
        header.colorMapFirstIndex = reader.readUInt16();
        header.colorMapLength = reader.readUInt16();
        header.colorMapEntrySize = reader.readUInt8();
        header.xOrigin = reader.readUInt16();
        header.yOrigin = reader.readUInt16();
        header.width = reader.readUInt16();
        header.height = reader.readUInt16();
        header.pixelDepth = reader.readUInt8();
        header.imageDescriptor = reader.readUInt8();
        reader.check();
        return header;
    }

    // The table is built once, at the first call. A pair without an entry, such as grey at 24
    // bits, gives 0 channels, which the caller must test for.
    Decoder::Detail::ElementInfo Decoder::Detail::GetImageElementInfo(const Common::FileHeader& header) noexcept
    {
        static const ImageTable table = MakeImageInfoTable();
        const auto found = table.find({header.imageType, header.pixelDepth});
        return found == table.end() ? ElementInfo{} : found->second;
    }

    Decoder::Detail::ElementInfo Decoder::Detail::GetColorMapElementInfo(const Common::FileHeader& header) noexcept
    {
        static const ColorMapTable table = MakeColorMapInfoTable();
        const auto found = table.find(header.colorMapEntrySize);
        return found == table.end() ? ElementInfo{} : found->second;
    }

    // ---------------------------------------------------------------- writer

    struct Encoder::StreamWriter::Impl
    {
        std::streambuf* stream = nullptr;
        std::vector<std::byte> buffer;
        std::size_t position = 0;
        bool failed = false;

        // Passes the first `position` bytes to the stream in one call. The count is reset even
        // when the write fails: the bytes are dropped and the buffer has room again, on which the
        // write methods rely.
        void handOver() noexcept
        {
            if (position == 0)
                return;
            std::streamsize put = 0;
            try
            {
                put = stream->sputn(reinterpret_cast<const char*>(buffer.data()),
                                    static_cast<std::streamsize>(position));
            }
            catch (...)
            {
                put = 0;
            }
            if (put != static_cast<std::streamsize>(position))
                failed = true;
            position = 0;
        }
    };

    Encoder::StreamWriter::StreamWriter() noexcept = default;
    Encoder::StreamWriter::StreamWriter(std::streambuf& stream) : m_impl(std::make_unique<Impl>())
    {
        m_impl->stream = &stream;
        m_impl->buffer.resize(bufferBytes);
    }
    Encoder::StreamWriter::StreamWriter(StreamWriter&&) noexcept = default;
    Encoder::StreamWriter& Encoder::StreamWriter::operator=(StreamWriter&& other) noexcept
    {
        if (this != &other)
        {
            // Without this flush, bytes still buffered for the old stream would be lost with the
            // old Impl. Its failed flag goes too, so call check() before assigning.
            flush();
            m_impl = std::move(other.m_impl);
        }
        return *this;
    }
    Encoder::StreamWriter::~StreamWriter()
    {
        flush();
    }

    void Encoder::StreamWriter::write(std::span<const std::byte> bytes) noexcept
    {
        if (!m_impl)
            return;
        Impl& impl = *m_impl;
        while (!bytes.empty())
        {
            // A full buffer is handed over only when more bytes follow. With 32,000 bytes held, a
            // 1,000-byte write copies 768, hands over 32,768 and puts the remaining 232 at the
            // start.
            if (impl.position == bufferBytes)
                impl.handOver();
            const std::size_t n = std::min(bytes.size(), bufferBytes - impl.position);
            std::memcpy(impl.buffer.data() + impl.position, bytes.data(), n);
            impl.position += n;
            bytes = bytes.subspan(n);
        }
    }

    void Encoder::StreamWriter::writeUInt8(std::uint8_t value) noexcept
    {
        if (!m_impl)
            return;
        if (m_impl->position + 1 > bufferBytes)
            m_impl->handOver();
        m_impl->buffer[m_impl->position++] = std::byte{value};
    }

    void Encoder::StreamWriter::writeUInt16(std::uint16_t value) noexcept
    {
        if (!m_impl)
            return;
        // A value is not split between two hand-overs: at position 32,767 one byte is free, so the
        // held bytes go out first and both new ones start an empty buffer.
        if (m_impl->position + 2 > bufferBytes)
            m_impl->handOver();
        m_impl->buffer[m_impl->position++] = std::byte(value & 0xFF);
        m_impl->buffer[m_impl->position++] = std::byte(value >> 8);
    }

    void Encoder::StreamWriter::writeUInt32(std::uint32_t value) noexcept
    {
        if (!m_impl)
            return;
        if (m_impl->position + 4 > bufferBytes)
            m_impl->handOver();
        for (int shift = 0; shift < 32; shift += 8)
            m_impl->buffer[m_impl->position++] = std::byte((value >> shift) & 0xFF);
    }

    void Encoder::StreamWriter::flush() noexcept
    {
        // Position 0 means nothing was written since the last flush, because the write methods
        // hand over only just before adding more. Returning here therefore skips no needed
        // synchronisation, and the destructor after a flush costs nothing.
        if (!m_impl || m_impl->position == 0)
            return;
        m_impl->handOver();
        try
        {
            if (m_impl->stream->pubsync() == -1)
                m_impl->failed = true;
        }
        catch (...)
        {
            m_impl->failed = true;
        }
    }

    bool Encoder::StreamWriter::failed() const noexcept
    {
        return !m_impl || m_impl->failed;
    }

    void Encoder::StreamWriter::check() const
    {
        if (failed())
            throw Debug::Exception(TARVO_DEBUG_ERROR, "Stream I/O error.\n");
    }

    // ---------------------------------------------------------------- storable

    Type Encoder::NearestType(Type type) noexcept
    {
        return FileFormat::Detail::nearestEightOrSixteenBitType(type);
    }

    Format Encoder::NearestFormat(Format format) noexcept
    {
        // The targets are the grey, RGB and RGBA layouts, so YA widens to RGBA to keep its alpha,
        // and the two-channel RG and DS go to RGB, the smallest with room for both.
        switch (format)
        {
        case Format::A:
        case Format::Y:
        case Format::D:
        case Format::S:
            return Format::Y;
        case Format::YA:
        case Format::RGBA:
            return Format::RGBA;
        case Format::R:
        case Format::RG:
        case Format::RGB:
        case Format::DS:
            return Format::RGB;
        default:
            return Format::Unspecified;
        }
    }
} // namespace TarvoCore::Foundation::FileFormat::TGA
