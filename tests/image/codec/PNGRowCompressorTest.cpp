// The pieced image data stream: the filtered rows are libpng's own, every
// piece layout gives one valid zlib stream of them, pieces end on sync
// flushes, and a stream with a piece cut short fails to decode. The deflate
// stream each thread keeps between pieces and images writes what a fresh
// one writes, whatever came before it on the thread and on other threads.

#include "TarvoCore/image/codec/PNGRowCompressor.hpp"

#include "ImageFileTestSupport.hpp"
#include "RawPNG.hpp"
#include "TarvoCore/image/codec/PNGDecoder.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"
#include "TarvoCore/image/ParallelRunner.hpp"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <bit>
#include <thread>

namespace
{
    using namespace ImageFileTest;
    namespace PNG = Foundation::FileFormat::PNG;
    using PNG::Encoder::Detail::DeflateSettings;
    using PNG::Encoder::Detail::RowCompressor;

    struct Picture
    {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        int bitDepth = 8;
        int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        std::uint32_t channels = 4;
        std::vector<std::uint8_t> pixels; // rows of native-order samples

        [[nodiscard]] std::uint64_t rowBytes() const { return std::uint64_t{width} * channels * (bitDepth / 8); }
        [[nodiscard]] const std::byte* row(std::uint32_t y) const
        {
            return reinterpret_cast<const std::byte*>(pixels.data() + y * rowBytes());
        }
    };

    // Flat areas, gradients and noise (a fixed generator), so that rows
    // choose different filters.
    Picture picture(std::uint32_t width, std::uint32_t height, int bitDepth, std::uint32_t channels)
    {
        Picture p{width, height, bitDepth,
                  channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY,
                  channels, {}};
        p.pixels.resize(p.rowBytes() * height);
        std::uint32_t seed = 12345;
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint64_t i = 0; i < p.rowBytes(); ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                const std::uint32_t band = y % 4;
                const std::uint32_t value = band == 0   ? 200
                                            : band == 1 ? static_cast<std::uint32_t>(i * 3 + y)
                                            : band == 2 ? seed >> 24
                                                        : static_cast<std::uint32_t>(i / 7 * 11) ^ (seed >> 30);
                p.pixels[y * p.rowBytes() + i] = static_cast<std::uint8_t>(value);
            }
        return p;
    }

    // The picture as libpng writes it by default: the reference filters.
    Bytes libpngFile(const Picture& p)
    {
        RawPNG raw;
        raw.width = p.width;
        raw.height = p.height;
        raw.bitDepth = p.bitDepth;
        raw.colorType = p.colorType;
        raw.pixels = p.pixels;
        raw.nativeWords = true;
        return writeRaw(raw);
    }

    // The decompressed zlib stream (its Adler-32 checked), or none.
    std::optional<Bytes> inflated(const Bytes& stream, std::size_t size)
    {
        Bytes out(size + 1);
        uLongf length = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size())) != Z_OK)
            return std::nullopt;
        out.resize(length);
        return out;
    }

    Bytes imageData(const Bytes& file)
    {
        Bytes data;
        for (const Chunk& chunk : pngChunks(file))
            if (chunk.type == "IDAT")
                data.insert(data.end(), chunk.data.begin(), chunk.data.end());
        return data;
    }

    // The picture's rows through the compressor, then its end: the whole
    // stream, and each piece's bytes as they came out when asked.
    Bytes streamOf(RowCompressor& compressor, const Picture& p, std::vector<Bytes>* outputs = nullptr)
    {
        Bytes stream;
        const auto take = [&] {
            const auto bytes = compressor.output();
            if (outputs != nullptr && !bytes.empty())
                outputs->emplace_back(bytes.begin(), bytes.end());
            stream.insert(stream.end(), bytes.begin(), bytes.end());
            compressor.clearOutput();
        };
        for (std::uint32_t y = 0; y < p.height; ++y)
        {
            EXPECT_TRUE(compressor.addRow(p.row(y)));
            take();
        }
        EXPECT_TRUE(compressor.finish());
        take();
        return stream;
    }

    // The whole stream of the picture by the compressor, and each piece's
    // bytes as they came out (one piece a group).
    Bytes compressed(const Picture& p, std::uint32_t rowsPerPiece, std::size_t piecesPerGroup, std::size_t threads,
                     std::vector<Bytes>* outputs = nullptr, const DeflateSettings& settings = {})
    {
        RowCompressor compressor(p.rowBytes(), p.channels * (p.bitDepth / 8), p.width, p.height, settings,
                                 p.bitDepth == 16 && std::endian::native == std::endian::little, rowsPerPiece,
                                 piecesPerGroup, threads);
        Bytes stream = streamOf(compressor, p, outputs);
        EXPECT_FALSE(compressor.finish()) << "the stream has ended";
        return stream;
    }

    // What `make` gives on a thread of its own, which has kept no stream.
    template <typename Make>
    auto onFreshThread(Make&& make)
    {
        decltype(make()) result{};
        std::thread([&] { result = make(); }).join();
        return result;
    }

    // An image's size and pixels, for the tables held against libpng.
    struct PictureShape
    {
        std::uint32_t width, height;
        int bitDepth;
        std::uint32_t channels;
    };

    // The rows `compress` deflates for the picture of shape `c`, inflated,
    // are libpng's, byte for byte.
    template <typename Compress>
    void expectRowsAsLibpng(const PictureShape c, Compress&& compress)
    {
        const Picture p = picture(c.width, c.height, c.bitDepth, c.channels);
        const std::size_t size = (p.rowBytes() + 1) * p.height;
        const auto reference = inflated(imageData(libpngFile(p)), size);
        ASSERT_TRUE(reference.has_value());
        ASSERT_EQ(reference->size(), size);
        const auto ours = inflated(compress(p), size);
        ASSERT_TRUE(ours.has_value()) << c.width << "x" << c.height;
        EXPECT_TRUE(*ours == *reference) << c.width << "x" << c.height << " at " << c.bitDepth << " bits";
    }

    TEST(PNGRowCompressor, FiltersRowsAsLibpngDoes)
    {
        using Case = PictureShape;
        // Rows of 16-byte runs with every kind of tail, and pixels of 1, 3,
        // 4, 6 and 8 bytes.
        for (const Case c : {Case{37, 23, 8, 4}, Case{19, 9, 16, 3}, Case{40, 1, 8, 4}, Case{1, 12, 8, 1},
                             Case{1, 1, 16, 4}, Case{64, 16, 8, 1}, Case{33, 12, 16, 4}, Case{21, 8, 8, 3},
                             Case{3, 8, 16, 4}, Case{47, 8, 8, 1}, Case{5, 8, 8, 3}})
            expectRowsAsLibpng(c, [](const Picture& p) { return compressed(p, 1000, 1, 1); });
    }

    // Rows of zeros that end in noise: the choice of every row rests on its
    // last bytes, those short of a whole 16- or 32-byte step among them.
    TEST(PNGRowCompressor, TheLastBytesOfARowChooseItsFilter)
    {
        struct Case
        {
            std::uint32_t width;
            int bitDepth;
            std::uint32_t channels;
            std::uint64_t noisy; // bytes of noise at the end of each row
        };
        for (const Case c : {Case{47, 8, 1, 20}, Case{47, 8, 1, 9}, Case{19, 16, 3, 30}, Case{21, 8, 3, 24},
                             Case{40, 8, 4, 40}, Case{64, 8, 1, 17}, Case{48, 8, 4, 28}, Case{50, 8, 4, 13},
                             Case{34, 8, 1, 3}, Case{63, 8, 1, 40}})
        {
            Picture p = picture(c.width, 12, c.bitDepth, c.channels);
            std::uint32_t seed = 777;
            for (std::uint32_t y = 0; y < p.height; ++y)
                for (std::uint64_t i = 0; i < p.rowBytes(); ++i)
                {
                    seed = seed * 1664525u + 1013904223u;
                    p.pixels[y * p.rowBytes() + i] =
                        i + c.noisy < p.rowBytes() ? 0 : static_cast<std::uint8_t>(seed >> 24);
                }
            const std::size_t size = (p.rowBytes() + 1) * p.height;
            const auto reference = inflated(imageData(libpngFile(p)), size);
            ASSERT_TRUE(reference.has_value());
            const auto ours = inflated(compressed(p, 1000, 1, 1), size);
            ASSERT_TRUE(ours.has_value());
            EXPECT_EQ(*ours, *reference) << c.width << " wide, " << c.channels << " channels of " << c.bitDepth
                                         << " bits, " << c.noisy << " bytes of noise";
        }
    }

    // The whole stream of the picture in the layout the encoder uses, as a
    // page-sized image is written: its rows wait in one block of many MiB.
    Bytes compressedAsEncoded(const Picture& p)
    {
        RowCompressor compressor(p.rowBytes(), p.channels * (p.bitDepth / 8), p.width, p.height, {},
                                 p.bitDepth == 16 && std::endian::native == std::endian::little);
        return streamOf(compressor, p);
    }

    // Images of 8 MiB and more, whose rows' block takes huge pages where
    // the system gives them: the rows deflated are libpng's, byte for byte.
    TEST(PNGRowCompressor, APageSizedImageFiltersItsRowsAsLibpngDoes)
    {
        using Case = PictureShape;
        // Odd widths, pixels of 1, 4, 6 and 8 bytes, and a column one pixel
        // wide (None and Up alone).
        for (const Case c : {Case{1031, 2050, 8, 4}, Case{1531, 1000, 16, 3}, Case{8191, 1100, 8, 1},
                             Case{1, 1000000, 16, 4}})
            expectRowsAsLibpng(c, [](const Picture& p) { return compressedAsEncoded(p); });
    }

    TEST(PNGRowCompressor, EveryPieceLayoutIsOneStreamOfTheSameRows)
    {
        struct Case
        {
            std::uint32_t rowsPerPiece;
            std::size_t piecesPerGroup, threads;
        };
        const Picture p = picture(45, 17, 8, 4);
        const std::size_t size = (p.rowBytes() + 1) * p.height;
        const auto reference = inflated(compressed(p, 1000, 1, 1), size);
        ASSERT_TRUE(reference.has_value());
        for (const Case c : {Case{1, 1, 1}, Case{1, 4, 4}, Case{3, 1, 2}, Case{3, 5, 4}, Case{5, 2, 3},
                             Case{17, 1, 1}, Case{16, 2, 4}, Case{1, 17, 16}})
        {
            const auto ours = inflated(compressed(p, c.rowsPerPiece, c.piecesPerGroup, c.threads), size);
            ASSERT_TRUE(ours.has_value()) << c.rowsPerPiece << " rows a piece, " << c.piecesPerGroup << " a group";
            EXPECT_EQ(*ours, *reference) << c.rowsPerPiece << " rows a piece, " << c.piecesPerGroup << " a group";
        }
    }

    TEST(PNGRowCompressor, PiecesEndOnSyncFlushesAndTheLastEndsTheStream)
    {
        const Picture p = picture(30, 7, 8, 3);
        std::vector<Bytes> outputs;
        const Bytes stream = compressed(p, 2, 1, 1, &outputs);
        // Pieces of rows 0-1, 2-3, 4-5 and 6: each group of one piece comes
        // out when the next row arrives, the last at the end.
        ASSERT_EQ(outputs.size(), 4u);
        EXPECT_EQ(outputs[0][0], 0x78) << "a 32 KiB window";
        EXPECT_EQ((outputs[0][0] * 256 + outputs[0][1]) % 31, 0);
        for (std::size_t k = 0; k + 1 < outputs.size(); ++k)
        {
            const Bytes& piece = outputs[k];
            ASSERT_GE(piece.size(), 4u);
            EXPECT_EQ(Bytes(piece.end() - 4, piece.end()), (Bytes{0x00, 0x00, 0xff, 0xff})) << "piece " << k;
        }
        // The stream's end: the Adler-32 of the filtered rows.
        const auto rows = inflated(stream, (p.rowBytes() + 1) * p.height);
        ASSERT_TRUE(rows.has_value());
        const auto adler = static_cast<std::uint32_t>(adler32(1, rows->data(), static_cast<uInt>(rows->size())));
        EXPECT_EQ(bigEndian(&stream[stream.size() - 4]), adler);
    }

    TEST(PNGRowCompressor, APieceCutShortFailsToDecode)
    {
        const Picture p = picture(45, 17, 8, 4);
        std::vector<Bytes> outputs;
        static_cast<void>(compressed(p, 4, 1, 1, &outputs));
        ASSERT_EQ(outputs.size(), 5u);
        const std::size_t size = (p.rowBytes() + 1) * p.height;
        for (const std::size_t cut : {std::size_t{1}, std::size_t{4}, outputs[1].size() / 2})
        {
            Bytes stream;
            for (std::size_t k = 0; k < outputs.size(); ++k)
                stream.insert(stream.end(), outputs[k].begin(),
                              outputs[k].end() - static_cast<std::ptrdiff_t>(k == 1 ? cut : 0));
            EXPECT_FALSE(inflated(stream, size).has_value()) << cut << " bytes cut from the second piece";
        }
    }

    // Through the writer: an image of many pieces (the default of 128 KiB
    // at least) reads back as its pixels, the same bytes on one thread or
    // many, and libpng's checker accepts the file.
    TEST(PNGRowCompressor, TheWriterOfManyPiecesReadsBack)
    {
        PNG::Encoder::EncoderOptions options;
        options.colorimetry.enable = false;
        for (const auto& image : {gradient<std::uint8_t, 4>(Channel::Format::RGBA, 301, 403, 255),
                                  gradient<std::uint16_t, 3>(Channel::Format::RGB, 257, 130, 65535)})
        {
            const Bytes file = written(
                [&](std::streambuf& stream) { PNG::Encoder::Detail::ProcessImage(image, options, stream); });
            PNG::Decoder::DecoderOptions decoding;
            decoding.colorimetry.enable = false;
            const auto decoded = readFrom(
                file, [&](std::streambuf& stream) { return PNG::Decoder::Detail::ProcessImage(stream, decoding); });
            EXPECT_TRUE(Container::isIdentical(decoded, image));
            // One thread writes the same bytes.
            Foundation::Concurrency::Detail::setHardwareThreadLimit(1);
            const Bytes alone = written(
                [&](std::streambuf& stream) { PNG::Encoder::Detail::ProcessImage(image, options, stream); });
            Foundation::Concurrency::Detail::setHardwareThreadLimit(0);
            EXPECT_EQ(alone, file);
            if (haveTool("pngcheck"))
            {
                TemporaryFolder folder;
                const auto [status, output] = run("pngcheck " + folder.write("pieces.png", file).string());
                EXPECT_EQ(status, 0) << output;
            }
        }
    }

    TEST(PNGRowCompressor, ACutImageDataStreamIsADecodeError)
    {
        PNG::Encoder::EncoderOptions options;
        options.colorimetry.enable = false;
        const auto image = gradient<std::uint8_t, 4>(Channel::Format::RGBA, 301, 403, 255);
        const Bytes file =
            written([&](std::streambuf& stream) { PNG::Encoder::Detail::ProcessImage(image, options, stream); });
        // Sixteen bytes dropped from the middle of the image data, the
        // chunk's length and CRC made to fit: the rows after them are lost.
        Bytes cut(file.begin(), file.begin() + 8);
        for (Chunk c : pngChunks(file))
        {
            if (c.type == "IDAT")
                c.data.erase(c.data.begin() + static_cast<std::ptrdiff_t>(c.data.size() / 2),
                             c.data.begin() + static_cast<std::ptrdiff_t>(c.data.size() / 2 + 16));
            const auto length = static_cast<std::uint32_t>(c.data.size());
            for (const int shift : {24, 16, 8, 0})
                cut.push_back(static_cast<std::uint8_t>(length >> shift));
            Bytes typed(c.type.begin(), c.type.end());
            typed.insert(typed.end(), c.data.begin(), c.data.end());
            cut.insert(cut.end(), typed.begin(), typed.end());
            const auto crc = static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size())));
            for (const int shift : {24, 16, 8, 0})
                cut.push_back(static_cast<std::uint8_t>(crc >> shift));
        }
        PNG::Decoder::DecoderOptions decoding;
        decoding.colorimetry.enable = false;
        EXPECT_ANY_THROW(static_cast<void>(readFrom(
            cut, [&](std::streambuf& stream) { return PNG::Decoder::Detail::ProcessImage(stream, decoding); })));
    }

    // One thread compresses small and large pictures (pieces with a window
    // of the bytes before them) with changing settings, in the order of
    // the table, on the caller alone: each stream is the one a fresh
    // thread writes.
    TEST(PNGRowCompressor, TheKeptStreamWritesWhatAFreshOneWrites)
    {
        struct Case
        {
            std::uint32_t width, height, rowsPerPiece;
            std::size_t piecesPerGroup;
            DeflateSettings settings;
        };
        const Case cases[] = {
            {7, 5, 1000, 1, {}},
            {300, 200, 16, 3, {}},
            {300, 200, 16, 3, {1, 0, 10}},
            {7, 5, 1000, 1, {9, 1, 15}},
            {7, 5, 1000, 1, {}},
            {300, 200, 40, 1, {}},
            {48, 48, 1000, 1, {-1, 2, 12}},
            {48, 48, 1000, 1, {}},
        };
        for (const Case& c : cases)
        {
            const Picture p = picture(c.width, c.height, 8, 4);
            const Bytes fresh = onFreshThread(
                [&] { return compressed(p, c.rowsPerPiece, c.piecesPerGroup, 1, nullptr, c.settings); });
            ASSERT_FALSE(fresh.empty());
            EXPECT_EQ(compressed(p, c.rowsPerPiece, c.piecesPerGroup, 1, nullptr, c.settings), fresh)
                << c.width << "x" << c.height << " at level " << c.settings.level << ", strategy "
                << c.settings.strategy << ", window " << c.settings.windowBits;
        }
    }

    // A compressor left after some of its pieces, and a file whose stream
    // refuses its bytes half way, leave the next image its own bytes.
    TEST(PNGRowCompressor, AnImageLeftHalfWayLeavesTheNextItsOwnBytes)
    {
        const Picture large = picture(300, 200, 8, 4);
        const Picture next = picture(45, 17, 8, 4);
        const Bytes fresh = onFreshThread([&] { return compressed(next, 1000, 1, 1); });
        {
            RowCompressor left(large.rowBytes(), 4, large.width, large.height, DeflateSettings{}, false, 16, 2, 1);
            for (std::uint32_t y = 0; y < large.height / 2; ++y)
                ASSERT_TRUE(left.addRow(large.row(y)));
        }
        EXPECT_EQ(compressed(next, 1000, 1, 1), fresh) << "after a compressor left half way";

        PNG::Encoder::EncoderOptions options;
        options.colorimetry.enable = false;
        const auto image = gradient<std::uint8_t, 4>(Channel::Format::RGBA, 301, 403, 255);
        const auto write = [&](std::streambuf& stream) { PNG::Encoder::Detail::ProcessImage(image, options, stream); };
        const Bytes file = onFreshThread([&] { return written(write); });
        RefusingStreambuf refusing(file.size() / 2);
        EXPECT_ANY_THROW(write(refusing));
        EXPECT_EQ(compressed(next, 1000, 1, 1), fresh) << "after a file refused half way";
        EXPECT_EQ(written(write), file);
    }

    // Writers on several threads at once share the pool's threads, and
    // with them those threads' kept streams: every file has the bytes it
    // has when written alone.
    TEST(PNGRowCompressor, ManyWritersAtOnceWriteTheBytesOfOne)
    {
        PNG::Encoder::EncoderOptions options;
        options.colorimetry.enable = false;
        PNG::Encoder::EncoderOptions fast = options;
        fast.compressionLevel = static_cast<std::int32_t>(PNG::Encoder::CompressionLevel::Speed);
        const std::vector<Container::StorageVariant> images = {
            gradient<std::uint8_t, 4>(Channel::Format::RGBA, 48, 48, 255),
            gradient<std::uint8_t, 4>(Channel::Format::RGBA, 301, 403, 255),
            gradient<std::uint16_t, 3>(Channel::Format::RGB, 257, 130, 65535),
        };
        const auto write = [&](std::size_t k) {
            return written([&](std::streambuf& stream) {
                PNG::Encoder::Detail::ProcessImage(images[k % images.size()], k % 2 == 0 ? options : fast, stream);
            });
        };
        constexpr std::size_t kinds = 6;
        std::vector<Bytes> alone(kinds);
        for (std::size_t k = 0; k < kinds; ++k)
            alone[k] = onFreshThread([&] { return write(k); });

        constexpr std::size_t writers = 6;
        constexpr std::size_t files = 8;
        std::vector<std::vector<Bytes>> got(writers, std::vector<Bytes>(files));
        {
            std::vector<std::thread> threads;
            for (std::size_t w = 0; w < writers; ++w)
                threads.emplace_back([&, w] {
                    for (std::size_t f = 0; f < files; ++f)
                        got[w][f] = write(w + f);
                });
            for (std::thread& t : threads)
                t.join();
        }
        for (std::size_t w = 0; w < writers; ++w)
            for (std::size_t f = 0; f < files; ++f)
                EXPECT_EQ(got[w][f], alone[(w + f) % kinds]) << "writer " << w << ", file " << f;
    }
} // namespace

namespace
{
    // Borrowed rows, filtered and deflated a run at a time in a small
    // buffer, write the bytes of the copied rows: one row, one piece,
    // exactly a group, a group and a row, rows wider than a run, rows
    // whose dictionary reaches back over a group, 16-bit words, odd
    // widths, every level but 0 and every strategy.
    TEST(PNGRowCompressor, BorrowedRowsWriteTheBytesOfCopiedOnes)
    {
        struct Case
        {
            std::uint32_t width, height;
            int bitDepth;
            std::uint32_t channels, rowsPerPiece;
            std::size_t piecesPerGroup, threads;
            DeflateSettings settings;
        };
        const Case cases[] = {
            {1, 1, 8, 4, 8, 4, 1, {}},          {37, 1, 8, 3, 8, 4, 2, {}},
            {45, 8, 8, 4, 8, 4, 2, {}},         {45, 32, 8, 4, 8, 4, 4, {}},
            {45, 33, 8, 4, 8, 4, 4, {}},        {45, 33, 16, 4, 8, 4, 4, {}},
            {3, 200, 16, 1, 7, 3, 3, {}},       {1, 90, 8, 1, 4, 2, 2, {}},
            {4099, 20, 8, 4, 3, 2, 3, {}},      {5000, 9, 16, 3, 2, 3, 2, {}},
            {301, 700, 8, 4, 37, 5, 4, {}},     {301, 700, 8, 4, 37, 5, 4, {1, 0, 15}},
            {301, 700, 8, 4, 37, 5, 4, {9, 1, 15}}, {301, 700, 8, 4, 37, 5, 4, {6, 2, 15}},
            {301, 700, 8, 4, 37, 5, 4, {6, 3, 15}}, {301, 700, 8, 4, 37, 5, 4, {3, 4, 9}},
            {255, 300, 8, 3, 300, 1, 1, {-1, 0, 12}}, {1024, 1024, 8, 4, 64, 16, 8, {}},
            {1024, 1024, 8, 4, 64, 16, 8, {1, 0, 15}},
        };
        for (const Case& c : cases)
        {
            const Picture p = picture(c.width, c.height, c.bitDepth, c.channels);
            const auto make = [&] {
                return RowCompressor(p.rowBytes(), p.channels * (p.bitDepth / 8), p.width, p.height, c.settings,
                                     p.bitDepth == 16 && std::endian::native == std::endian::little,
                                     c.rowsPerPiece, c.piecesPerGroup, c.threads);
            };
            RowCompressor copying = make();
            const Bytes copied = streamOf(copying, p);
            RowCompressor borrowing = make();
            ASSERT_TRUE(borrowing.borrowRows());
            const Bytes borrowed = streamOf(borrowing, p);
            ASSERT_FALSE(copied.empty());
            EXPECT_TRUE(borrowed == copied)
                << c.width << "x" << c.height << " at " << c.bitDepth << " bits, " << c.rowsPerPiece
                << " rows a piece, " << c.piecesPerGroup << " a group, level " << c.settings.level << ", strategy "
                << c.settings.strategy << ", window " << c.settings.windowBits;
        }
    }

    // Level 0 cuts its stored blocks where its input stops, and a
    // compressor that has rows already copies them on: both keep copying.
    TEST(PNGRowCompressor, RowsAreBorrowedOnlyAtTheStartAndAboveLevelZero)
    {
        const Picture p = picture(9, 4, 8, 4);
        RowCompressor stored(p.rowBytes(), 4, p.width, p.height, DeflateSettings{0, 0, 15}, false, 2, 2, 1);
        EXPECT_FALSE(stored.borrowRows());
        RowCompressor started(p.rowBytes(), 4, p.width, p.height, DeflateSettings{}, false, 2, 2, 1);
        ASSERT_TRUE(started.addRow(p.row(0)));
        EXPECT_FALSE(started.borrowRows());
    }
} // namespace

namespace
{
    // Bytes repeating every 250 bytes (the farthest match of a 512-byte
    // window) put a match at the window's far end at every position, so a
    // call whose input ends where deflate would slide its window early
    // changes the stream; handed over as bytesToHandOver allows, every cut
    // writes the bytes of one call.
    TEST(PNGRowCompressor, InputHandedOverInPartsDeflatesAsInOneCall)
    {
        using PNG::Encoder::Detail::bytesToHandOver;
        constexpr int bits = 9;
        constexpr std::uint64_t windowBytes = 1u << bits;
        std::uint32_t seed = 7;
        Bytes pattern(250);
        for (auto& b : pattern)
            b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
        Bytes input(120000);
        for (std::size_t i = 0; i < input.size(); ++i)
            input[i] = static_cast<std::uint8_t>(
                pattern[i % pattern.size()] ^ (i % 997 == 0 ? (seed = seed * 1664525u + 1013904223u) >> 30 : 0));
        const auto deflated = [&](int level, int strategy, std::size_t part) {
            z_stream stream{};
            EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -bits, 8, strategy), Z_OK);
            Bytes out(deflateBound(&stream, static_cast<uLong>(input.size())) + 64);
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            for (std::size_t at = 0; at < input.size();)
            {
                const std::size_t ready = std::min(part, input.size() - at);
                const bool ends = at + ready == input.size();
                const std::size_t n = ends ? ready : static_cast<std::size_t>(bytesToHandOver(at, ready, windowBytes));
                stream.next_in = input.data() + at;
                stream.avail_in = static_cast<uInt>(n);
                EXPECT_NE(deflate(&stream, ends ? Z_SYNC_FLUSH : Z_NO_FLUSH), Z_STREAM_ERROR);
                EXPECT_EQ(stream.avail_in, 0u);
                at += n;
            }
            out.resize(out.size() - stream.avail_out);
            deflateEnd(&stream);
            return out;
        };
        for (const int level : {6, 1})
            for (const int strategy : {0, 1})
            {
                const Bytes whole = deflated(level, strategy, input.size());
                for (std::size_t part = 2000; part < 3100; part += 7)
                    ASSERT_TRUE(deflated(level, strategy, part) == whole)
                        << "level " << level << ", strategy " << strategy << ", parts of " << part;
            }
    }
} // namespace
