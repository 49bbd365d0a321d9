/*
 * Picks a decoder from an image's leading bytes and turns that decoder's exceptions into error
 * results. Load on a URI opens a stream and hands it to Load on a stream buffer, which asks
 * recogniseFormat for the format and calls the matching decode wrapper. Recognition looks at the
 * same bytes several times, so each look has to put the stream back before the next one and before
 * the decoder starts to read.
 */
#include "TarvoCore/image/codec/BitmapLoad.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/URIStreambuf.hpp"
#include "TarvoCore/image/codec/JPEGDecoder.hpp"
#include "TarvoCore/image/codec/PNGDecoder.hpp"
#include "TarvoCore/image/codec/TGADecoder.hpp"
#include "TarvoCore/image/codec/WebPDecoder.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <ios>

namespace TarvoCore::Foundation::FileFormat::Bitmap
{
    namespace
    {
        /// Up to N bytes from the stream's position (missing ones zero), then
        /// back to that position.
        template <std::size_t N>
        [[nodiscard]] std::array<unsigned char, N> peek(std::streambuf& stream)
        {
            std::array<unsigned char, N> bytes{};
            const std::streampos start = stream.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
            const std::streamsize got = stream.sgetn(reinterpret_cast<char*>(bytes.data()), N);
            // A short stream delivers fewer than N bytes, so the rest of the array is zeroed: a
            // stream holding just FF D8 gives FF D8 00, which fails the three-byte JPEG test. The
            // clamp keeps the iterator inside the array whatever count comes back.
            std::fill(bytes.begin() + std::clamp<std::streamsize>(got, 0, N), bytes.end(), 0);
            stream.pubseekpos(start, std::ios_base::in);
            return bytes;
        }

        template <std::size_t N>
        [[nodiscard]] bool startsWith(const std::array<unsigned char, N>& bytes,
                                      std::initializer_list<unsigned char> prefix, std::size_t offset = 0)
        {
            // The offset plus the prefix length must stay within N, which is not checked; the
            // furthest reach in this code is 8 + 4 = 12 in a 12-byte peek.
            return std::equal(prefix.begin(), prefix.end(), bytes.begin() + offset);
        }

        [[nodiscard]] Image::Container::StorageVariant decodeJPEG(std::streambuf& stream, const DecoderOptions& options)
        {
            return JPEG::Decoder::Detail::ProcessImage(stream, {options.processing, options.colorimetry});
        }
        [[nodiscard]] Image::Container::StorageVariant decodePNG(std::streambuf& stream, const DecoderOptions& options)
        {
            return PNG::Decoder::Detail::ProcessImage(stream, {options.processing, options.colorimetry});
        }
        [[nodiscard]] Image::Container::StorageVariant decodeWebP(std::streambuf& stream, const DecoderOptions& options)
        {
            return WebP::Decoder::Detail::ProcessImage(stream, {options.processing, options.colorimetry});
        }

        [[nodiscard]] Image::Container::StorageVariant decodeTGA(std::streambuf& stream, const DecoderOptions& options)
        {
            return TGA::Decoder::Decode(stream, {options.processing, options.colorimetry, options.ignoreAlpha});
        }
    } // namespace

    Detail::ImageFormat Detail::recogniseFormat(std::streambuf& stream)
    {
        if (startsWith(peek<3>(stream), {0xFF, 0xD8, 0xFF}))
            return ImageFormat::JPEG;
        if (startsWith(peek<8>(stream), {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}))
            return ImageFormat::PNG;
        // TGA has no signature at the start of the file, so its own reader judges it. The 12-byte
        // peek below relies on IsTGA leaving the position unchanged.
        if (TGA::Decoder::IsTGA(stream))
            return ImageFormat::TGA;
        // Bytes 4 to 7 hold the RIFF size, which varies by file, so the tags at 0 and 8 are
        // compared separately.
        const auto riff = peek<12>(stream);
        if (startsWith(riff, {0x52, 0x49, 0x46, 0x46}) && startsWith(riff, {0x57, 0x45, 0x42, 0x50}, 8))
            return ImageFormat::WebP;
        return ImageFormat::Unknown;
    }

    ExpectedImageVariant Load(std::streambuf& stream, const DecoderOptions& options)
    {
        const Detail::ImageFormat format = Detail::recogniseFormat(stream);
        try
        {
            switch (format)
            {
            case Detail::ImageFormat::JPEG:
                return decodeJPEG(stream, options);
            case Detail::ImageFormat::PNG:
                return decodePNG(stream, options);
            case Detail::ImageFormat::TGA:
                return decodeTGA(stream, options);
            case Detail::ImageFormat::WebP:
                return decodeWebP(stream, options);
            case Detail::ImageFormat::Unknown:
                break;
            }
        }
        catch (const std::exception& error)
        {
            // The stream is not rewound after a failed decode, so a caller that wants to try
            // something else must seek first.
            return std::unexpected(std::string(error.what()));
        }
        return std::unexpected(Debug::Message(TARVO_DEBUG_ERROR, "Unknown image format."));
    }

    ExpectedImageVariant Load(const Locator::URI& uri, const DecoderOptions& options)
    {
        auto stream = Stream::MakeURIInStreambuf(uri, std::ios_base::in);
        if (!stream)
            return std::unexpected(std::move(stream.error()));
        // The first star opens the expected, the second the handle inside it. The local stream
        // stays alive until decoding has returned.
        return Load(**stream, options);
    }
} // namespace TarvoCore::Foundation::FileFormat::Bitmap
