#pragma once

// Small files that claim huge images, built byte by byte: each decodes (or
// would decode) to far more memory than the file's own size.
//
// - progressiveJPEGCutAfterItsFirstScanHeader: a progressive JPEG of
//   16384 x 16384 YCbCr pixels ending right after its first scan's header;
//   the library keeps 1.5 GiB of coefficients, the pixels take 768 MiB.
// - losslessWebPOfSingleSymbolCodes: a lossless WebP of 16384 x 16384 whose
//   five prefix codes have one symbol each, so every pixel takes no bits.
// - pngOfZeros: a complete grey PNG of 16384 x 16384 zero pixels (about
//   260 KB of compressed zeros, made here with zlib).

#include <zlib.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace HostileImages
{
    using Bytes = std::vector<std::uint8_t>;

    inline Bytes progressiveJPEGCutAfterItsFirstScanHeader()
    {
        Bytes file = {0xFF, 0xD8,                                                       // SOI
                      0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x00, // APP0 JFIF
                      0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
                      0xFF, 0xDB, 0x00, 0x43, 0x00}; // DQT, table 0
        file.insert(file.end(), 64, 0x01);
        const Bytes rest = {0xFF, 0xC2, 0x00, 0x11, 0x08, 0x40, 0x00, 0x40, 0x00, 0x03, // SOF2, 16384 x 16384
                            0x01, 0x11, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00,
                            0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, // DHT: DC 0, one code
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, // SOS: DC scan
                            0x00, 0x00, 0x00};
        file.insert(file.end(), rest.begin(), rest.end());
        return file;
    }

    inline Bytes losslessWebPOfSingleSymbolCodes()
    {
        // Signature, then width - 1 and height - 1 (14 bits each, 16383),
        // no alpha, version 0; no transform, no colour cache, no meta codes,
        // then five simple codes of one 1-bit symbol 0 (bits 1, 0, 0, 0).
        return {'R', 'I', 'F', 'F', 20, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L', 8, 0, 0, 0,
                0x2F, 0xFF, 0xFF, 0xFF, 0x0F, 0x88, 0x88, 0x08};
    }

    namespace Detail
    {
        inline void appendBigEndian(Bytes& out, std::uint32_t value)
        {
            for (int shift = 24; shift >= 0; shift -= 8)
                out.push_back(static_cast<std::uint8_t>(value >> shift));
        }

        inline void appendChunk(Bytes& out, std::string_view type, const Bytes& data)
        {
            appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
            Bytes body(type.begin(), type.end());
            body.insert(body.end(), data.begin(), data.end());
            out.insert(out.end(), body.begin(), body.end());
            appendBigEndian(out, static_cast<std::uint32_t>(::crc32(0, body.data(), static_cast<uInt>(body.size()))));
        }
    } // namespace Detail

    /// A complete grey PNG of `side` x `side` zeros.
    inline Bytes pngOfZeros(std::uint32_t side = 16384)
    {
        Bytes file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        Bytes header;
        Detail::appendBigEndian(header, side);
        Detail::appendBigEndian(header, side);
        header.insert(header.end(), {8, 0, 0, 0, 0}); // 8-bit grey, no interlace
        Detail::appendChunk(file, "IHDR", header);

        // Each row is a filter byte and `side` samples, all zero.
        z_stream stream{};
        deflateInit(&stream, Z_BEST_SPEED);
        const std::vector<Bytef> zeros(std::size_t{1} << 20, 0);
        std::uint64_t left = std::uint64_t{side} * (std::uint64_t{side} + 1);
        Bytes compressed;
        std::array<Bytef, 1 << 16> out{};
        for (int flush = Z_NO_FLUSH; flush != Z_FINISH;)
        {
            const std::uint64_t step = left < zeros.size() ? left : zeros.size();
            left -= step;
            flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
            stream.next_in = const_cast<Bytef*>(zeros.data());
            stream.avail_in = static_cast<uInt>(step);
            do
            {
                stream.next_out = out.data();
                stream.avail_out = static_cast<uInt>(out.size());
                deflate(&stream, flush);
                compressed.insert(compressed.end(), out.data(), out.data() + (out.size() - stream.avail_out));
            } while (stream.avail_out == 0);
        }
        deflateEnd(&stream);
        Detail::appendChunk(file, "IDAT", compressed);
        Detail::appendChunk(file, "IEND", {});
        return file;
    }
} // namespace HostileImages
