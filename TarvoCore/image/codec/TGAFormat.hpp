#pragma once
// The TGA file format as the reader and writer use it: the 18-byte header,
// the image types, the tables of what a pixel or colour-map entry becomes in
// memory, the footer, the little-endian stream reader and writer, and what a
// TGA file can store.
//
//   using namespace TarvoCore::Foundation;
//   FileFormat::TGA::Decoder::StreamReader reader(streambuf);
//   auto header = FileFormat::TGA::Decoder::Detail::ReadHeader(reader);     // throws on a short read
//   auto info = FileFormat::TGA::Decoder::Detail::GetImageElementInfo(header);
//   FileFormat::TGA::Encoder::NearestType(Image::Channel::Type::Int8);     // UInt8
//   FileFormat::TGA::Encoder::NearestFormat(Image::Channel::Format::YA);   // RGBA
//
// Layout: header, image ID (idLength bytes), colour map (colorMapLength
// entries when colorMapType is 1), pixel data (rows of width pixels, raw or in
// run-length packets of 1 to 128 elements), footer. Colour components are
// stored blue, green, red, alpha; 15- and 16-bit values are one word with bit
// 15 the attribute bit and 5 bits each of red, green and blue.
//
// Failure contracts: the reader and writer never throw while moving bytes;
// they remember a short read or write, and check() then throws
// Debug::Exception ("Stream I/O error.\n"). NearestType and NearestFormat are
// pure; Unspecified and values outside the enumeration give Unspecified. The
// element tables answer the all-zero ElementInfo for a missing key.

#include "TarvoCore/image/Channel.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <streambuf>

namespace TarvoCore::Foundation::FileFormat::TGA::Common
{
    enum class ImageType : std::uint8_t
    {
        None = 0,
        ColorMapped = 1,
        TrueColor = 2,
        Grey = 3,
        ColorMappedRLE = 9,
        TrueColorRLE = 10,
        GreyRLE = 11,
    };

    /// The header fields in file order.
    struct FileHeader
    {
        std::uint8_t idLength = 0;
        std::uint8_t colorMapType = 0;
        std::uint8_t imageType = 0;
        std::uint16_t colorMapFirstIndex = 0;
        std::uint16_t colorMapLength = 0;
        std::uint8_t colorMapEntrySize = 0;
        std::uint16_t xOrigin = 0;
        std::uint16_t yOrigin = 0;
        std::uint16_t width = 0;
        std::uint16_t height = 0;
        std::uint8_t pixelDepth = 0;
        std::uint8_t imageDescriptor = 0;

        [[nodiscard]] bool isRLE() const noexcept { return (imageType & 0x08) != 0; }
        [[nodiscard]] bool isColorMapped() const noexcept { return (imageType & ~0x08) == 1; }
        [[nodiscard]] unsigned attributeBits() const noexcept { return imageDescriptor & 0x0F; }
        [[nodiscard]] bool rightToLeft() const noexcept { return (imageDescriptor & 0x10) != 0; }
        [[nodiscard]] bool topToBottom() const noexcept { return (imageDescriptor & 0x20) != 0; }
    };

    inline constexpr std::size_t headerBytes = 18;
    inline constexpr std::size_t footerBytes = 26;
    /// The 18 bytes that end the footer, after its two 32-bit offsets.
    inline constexpr std::array<char, 18> footerSignature = {'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O',
                                                             'N', '-', 'X', 'F', 'I', 'L', 'E', '.', '\0'};

    /// Bytes a stored value of `bits` bits takes (15 and 16 take 2).
    [[nodiscard]] constexpr std::uint64_t bytesOfBits(std::uint64_t bits) noexcept
    {
        return (bits + 7) / 8;
    }
} // namespace TarvoCore::Foundation::FileFormat::TGA::Common

namespace TarvoCore::Foundation::FileFormat::TGA::Decoder
{
    /// Reads little-endian values with one bulk read each; a short read sets
    /// the failed flag (missing bytes read as zero).
    class StreamReader
    {
    public:
        StreamReader() noexcept;
        explicit StreamReader(std::streambuf& stream) noexcept;
        StreamReader(StreamReader&&) noexcept;
        StreamReader& operator=(StreamReader&&) noexcept;
        ~StreamReader();

        /// False when fewer bytes came back (the rest is zeroed).
        bool read(std::span<std::byte> bytes) noexcept;
        [[nodiscard]] std::uint8_t readUInt8() noexcept;
        [[nodiscard]] std::uint16_t readUInt16() noexcept;
        /// Skips bytes by a relative seek, or by reading when the stream
        /// cannot seek.
        void skip(std::uint64_t bytes) noexcept;
        /// The bytes left from the current position, when the stream can
        /// tell them.
        [[nodiscard]] std::optional<std::uint64_t> remaining() noexcept;
        [[nodiscard]] bool failed() const noexcept;
        /// Throws "Stream I/O error.\n" once a read was short.
        void check() const;

    private:
        struct Impl;
        std::unique_ptr<Impl> m_impl;
    };

    namespace Detail
    {
        /// What one pixel or colour-map entry becomes in memory; all zero for
        /// none.
        struct ElementInfo
        {
            Image::Channel::Type type = Image::Channel::Type::Unspecified;
            std::uint64_t channels = 0;
            Image::Channel::Format format = Image::Channel::Format::Unspecified;
            Image::Channel::Encoding encoding = Image::Channel::Encoding::Unspecified;
        };

        /// The twelve header fields in file order, then check().
        [[nodiscard]] Common::FileHeader ReadHeader(StreamReader& reader);
        /// The pixel table entry for (imageType, pixelDepth).
        [[nodiscard]] ElementInfo GetImageElementInfo(const Common::FileHeader& header) noexcept;
        /// The colour-map table entry for colorMapEntrySize.
        [[nodiscard]] ElementInfo GetColorMapElementInfo(const Common::FileHeader& header) noexcept;
    } // namespace Detail
} // namespace TarvoCore::Foundation::FileFormat::TGA::Decoder

namespace TarvoCore::Foundation::FileFormat::TGA::Encoder
{
    /// Writes little-endian values through a 32,768-byte buffer handed to the
    /// stream in bulk; a short write sets the failed flag. Destroying it
    /// flushes what is left.
    class StreamWriter
    {
    public:
        static constexpr std::size_t bufferBytes = 32768;

        StreamWriter() noexcept;
        explicit StreamWriter(std::streambuf& stream);
        StreamWriter(StreamWriter&&) noexcept;
        StreamWriter& operator=(StreamWriter&&) noexcept;
        ~StreamWriter();

        void write(std::span<const std::byte> bytes) noexcept;
        void writeUInt8(std::uint8_t value) noexcept;
        void writeUInt16(std::uint16_t value) noexcept;
        void writeUInt32(std::uint32_t value) noexcept;
        /// Hands the buffer to the stream and asks it to synchronise.
        void flush() noexcept;
        [[nodiscard]] bool failed() const noexcept;
        /// Throws "Stream I/O error.\n" once a write was short.
        void check() const;

    private:
        struct Impl;
        std::unique_ptr<Impl> m_impl;
    };

    // Int8 and UInt8 give UInt8, every other type UInt16.
    [[nodiscard]] Image::Channel::Type NearestType(Image::Channel::Type type) noexcept;
    // A, Y, D, S give Y; YA and RGBA give RGBA; R, RG, RGB, DS give RGB.
    [[nodiscard]] Image::Channel::Format NearestFormat(Image::Channel::Format format) noexcept;
} // namespace TarvoCore::Foundation::FileFormat::TGA::Encoder
