/*
 * Builds small PNG files in memory, decodes them and checks the pixel type, the format, the
 * samples or the error text. Each test fills a RawPNG, turns it into bytes with writeRaw and,
 * where needed, splices in a chunk or overwrites header bytes. Decoding runs with colour
 * conversion off by default, so the samples compared are the stored ones; linearOfHalf instead
 * asks for linear light, to show which source profile was chosen. Refusals go through decodeError,
 * which turns an exception into text.
 */
#include "TarvoCore/image/codec/PNGDecoder.hpp"

#include "ImageFileTestSupport.hpp"
#include "RawPNG.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <csetjmp>

namespace
{
    using namespace ImageFileTest;
    namespace PNG = Foundation::FileFormat::PNG;
    namespace Colorimetry = Foundation::Colorimetry;

    /// The file with one more chunk right after IHDR.
    Bytes withChunk(Bytes file, const std::string& type, const Bytes& data)
    {
        // The length is big-endian and counts the data alone, not the type or the CRC.
        Bytes chunk = {static_cast<std::uint8_t>(data.size() >> 24), static_cast<std::uint8_t>(data.size() >> 16),
                       static_cast<std::uint8_t>(data.size() >> 8), static_cast<std::uint8_t>(data.size())};
        chunk.insert(chunk.end(), type.begin(), type.end());
        chunk.insert(chunk.end(), data.begin(), data.end());
        // The CRC covers the type and the data but not the length, hence the 4 bytes skipped at
        // the front.
        const auto crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), chunk.data() + 4, static_cast<uInt>(chunk.size() - 4)));
        for (int k = 0; k < 4; ++k)
            chunk.push_back(static_cast<std::uint8_t>(crc >> (24 - 8 * k)));
        // 33 is the 8-byte signature plus the whole IHDR chunk: 4 of length, 4 of type, 13 of data
        // and 4 of CRC. Of two nested calls, the outer one's chunk therefore comes first in the
        // file.
        file.insert(file.begin() + 33, chunk.begin(), chunk.end());
        return file;
    }

    /// iCCP chunk data: a name, compression 0 and the deflated profile.
    Bytes iccpData(const Bytes& profile)
    {
        Bytes data = {'t', 'e', 's', 't', 0, 0};
        // compressBound gives the largest size the result can have; compress then lowers size to
        // the bytes written, and only those are appended.
        uLongf size = compressBound(static_cast<uLong>(profile.size()));
        Bytes deflated(size);
        compress(deflated.data(), &size, profile.data(), static_cast<uLong>(profile.size()));
        data.insert(data.end(), deflated.begin(), deflated.begin() + static_cast<std::ptrdiff_t>(size));
        return data;
    }

    // Without conversion the decoder returns the samples as the file holds them, which the exact
    // comparisons rest on.
    PNG::Decoder::DecoderOptions nativeOptions()
    {
        PNG::Decoder::DecoderOptions options;
        options.colorimetry.enable = false;
        return options;
    }

    Container::StorageVariant decode(const Bytes& file, const PNG::Decoder::DecoderOptions& options = nativeOptions())
    {
        return readFrom(file, [&](std::streambuf& stream) { return PNG::Decoder::Detail::ProcessImage(stream, options); });
    }

    // Success gives the text "no error", so a test that looks for a message in the result fails
    // when the file decodes after all.
    std::string decodeError(const Bytes& file)
    {
        try
        {
            (void)decode(file);
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return "no error";
    }

    // T and N must name the storage the image really holds, or std::get throws. The samples are
    // widened to unsigned so that one expected type serves both depths.
    template <typename T, std::size_t N>
    std::vector<unsigned> values(const Container::StorageVariant& image)
    {
        const auto scalars = std::get<Container::Storage<T, N>>(image.base()).scalars();
        return {scalars.begin(), scalars.end()};
    }

    TEST(PNGDecoder, LowBitDepthGreySpreadsOverTheFullByte)
    {
        struct Case
        {
            int depth;
            Bytes row;
            std::vector<unsigned> expected;
        };
        // Pixels are packed from the high bit down, and a sample is scaled by 255 / (2^depth - 1).
        // At 4 bits that is 17: the bytes 0x0F 0x80 hold 0, 15, 8, 0 and give 0, 255, 136, 0.
        const Case cases[] = {
            {1, {0b10100000}, {255, 0, 255, 0}},
            {2, {0b00011011}, {0, 85, 170, 255}},
            {4, {0x0F, 0x80}, {0, 255, 136, 0}},
        };
        for (const Case& c : cases)
        {
            RawPNG raw;
            raw.bitDepth = c.depth;
            raw.pixels = c.row;
            const auto image = decode(writeRaw(raw));
            ASSERT_EQ(image.type(), Channel::Type::UInt8) << c.depth;
            EXPECT_EQ(image.format(), Channel::Format::Y) << c.depth;
            EXPECT_EQ((values<std::uint8_t, 1>(image)), c.expected) << c.depth;
        }
    }

    TEST(PNGDecoder, PalettesExpandAndColourKeysGiveNoAlpha)
    {
        RawPNG raw;
        raw.colorType = PNG_COLOR_TYPE_PALETTE;
        raw.bitDepth = 2;
        raw.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};
        // Four 2-bit indices, 0 to 3 from the high bits down, so each palette entry shows up once
        // and in order.
        raw.pixels = {0b00011011};
        auto image = decode(writeRaw(raw));
        EXPECT_EQ(image.format(), Channel::Format::RGB);
        EXPECT_EQ((values<std::uint8_t, 3>(image)),
                  (std::vector<unsigned>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));

        // Two alphas for four entries: the entries past the end of the list count as opaque, so
        // the last two pixels get 255.
        raw.alphas = {0, 128};
        image = decode(writeRaw(raw));
        EXPECT_EQ(image.format(), Channel::Format::RGBA);
        EXPECT_EQ((values<std::uint8_t, 4>(image)),
                  (std::vector<unsigned>{10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255, 100, 110, 120, 255}));

        RawPNG keyed;
        keyed.pixels = {0, 1, 2, 3};
        // A grey key marks one grey value as transparent. The decoder leaves it out of the result:
        // the format stays Y and the samples are unchanged.
        keyed.greyKey = true;
        image = decode(writeRaw(keyed));
        EXPECT_EQ(image.format(), Channel::Format::Y);
        EXPECT_EQ((values<std::uint8_t, 1>(image)), (std::vector<unsigned>{0, 1, 2, 3}));
    }

    TEST(PNGDecoder, SixteenBitSamplesArriveInHostOrder)
    {
        RawPNG raw;
        raw.width = 2;
        raw.bitDepth = 16;
        raw.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        // Two pixels of grey and alpha, high byte first as PNG stores them. A decoder that left
        // out the swap on a little-endian host would give 0x3412 for the first sample.
        raw.pixels = {0x12, 0x34, 0xFF, 0xFF, 0xAB, 0xCD, 0x00, 0x01};
        const auto image = decode(writeRaw(raw));
        EXPECT_EQ(image.type(), Channel::Type::UInt16);
        EXPECT_EQ(image.format(), Channel::Format::YA);
        EXPECT_EQ((values<std::uint16_t, 2>(image)), (std::vector<unsigned>{0x1234, 0xFFFF, 0xABCD, 0x0001}));
    }

    TEST(PNGDecoder, InterlacedFilesGiveTheirFullPicture)
    {
        RawPNG plain;
        plain.width = 13;
        plain.height = 11;
        plain.colorType = PNG_COLOR_TYPE_RGB;
        // A row is 39 bytes, so k / 39 adds the row number. Each row is the one above plus 18 (39
        // * 7 + 1, modulo 256), and a row put in the wrong place shows.
        for (unsigned k = 0; k < 13 * 11 * 3; ++k)
            plain.pixels.push_back(static_cast<std::uint8_t>(k * 7 + k / 39));
        RawPNG interlaced = plain;
        interlaced.interlace = true;
        const Bytes file = writeRaw(interlaced);
        // Byte 12 of IHDR is the interlace method. Without this check, a fixture written plain
        // would compare equal and prove nothing.
        ASSERT_EQ(pngChunks(file).at(0).data.at(12), 1) << "the fixture is Adam7";
        EXPECT_TRUE(Container::isIdentical(decode(file), decode(writeRaw(plain))));
    }

    /// The linear value the file's profile gives a 16-bit grey sample of
    /// 0x8080.
    double linearOfHalf(const Bytes& file)
    {
        // The target is linear and Float, so the result is the light value the source curve gives.
        // The first pixel's green stands for all three channels, as the callers' pixels are grey.
        PNG::Decoder::DecoderOptions options;
        options.colorimetry.targetProfile = Colorimetry::Profile::LinearSRGB();
        options.processing.channelType = Channel::Type::Float;
        const auto image = decode(file, options);
        return std::get<Container::Storage<float, 3>>(image.base()).data[0].elements[1];
    }

    TEST(PNGDecoder, ChoosesTheSourceProfileByTheFirstRuleThatApplies)
    {
        RawPNG raw;
        raw.colorType = PNG_COLOR_TYPE_RGB;
        raw.bitDepth = 16;
        raw.width = 1;
        // Both bytes of every sample are 0x80, so the value is 0x8080 in either byte order.
        raw.pixels.assign(6, 0x80);
        // The sample is about 0.502. The sRGB curve makes it 0.2159, an exponent of 2.2 makes it
        // 0.2195 and a linear profile keeps 0.502, so a tolerance of 1e-4 tells the three rules
        // apart.
        const double value = 0x8080 / 65535.0;
        const double sRGB = std::pow((value + 0.055) / 1.055, 2.4);
        const Bytes plain = writeRaw(raw);
        const Bytes linearICC = *Colorimetry::Profile::LinearSRGB().iccData();
        // A profile whose tag table lies inside it (libpng takes it) but
        // holds more tags than the colour library reads.
        Bytes brokenICC(linearICC.begin(), linearICC.begin() + 128);
        // 128 bytes of header, 4 of tag count and 101 entries of 12 bytes make 1,344 bytes. The
        // profile's own size field, its first four bytes, must be set to this.
        brokenICC.resize(132 + 101 * 12, 0);
        brokenICC[1] = static_cast<std::uint8_t>(brokenICC.size() >> 16);
        brokenICC[2] = static_cast<std::uint8_t>(brokenICC.size() >> 8);
        brokenICC[3] = static_cast<std::uint8_t>(brokenICC.size());
        brokenICC[0] = 0;
        // The low byte of the big-endian tag count at 128 to 131; the other three are zero from
        // the resize.
        brokenICC[131] = 101;
        // The last byte of each tag's signature gets its own number, so no two tags share one.
        // Their offsets and sizes stay zero.
        for (std::size_t k = 0; k < 101; ++k)
            brokenICC[132 + 12 * k + 3] = static_cast<std::uint8_t>(k + 1);
        std::fill(brokenICC.begin() + 84, brokenICC.begin() + 100, 0); // no profile ID
        // The case below needs a profile that the colour library itself refuses; if it loaded, the
        // fall back to gAMA would not be tested.
        ASSERT_FALSE(Colorimetry::loadProfile(brokenICC).has_value());
        // gAMA holds the exponent times 100,000, big-endian: 0xB18F is 45455.
        const Bytes gAMA = {0x00, 0x00, 0xB1, 0x8F}; // 0.45455

        EXPECT_NEAR(linearOfHalf(plain), sRGB, 1e-4) << "no chunk: Extended sRGB";
        EXPECT_NEAR(linearOfHalf(withChunk(plain, "iCCP", iccpData(linearICC))), value, 1e-4) << "iCCP";
        // The linear profile would give 0.502, so a result of 0.2159 shows that the sRGB chunk was
        // followed, with both chunks there.
        EXPECT_NEAR(linearOfHalf(withChunk(withChunk(plain, "iCCP", iccpData(linearICC)), "sRGB", {0})), sRGB, 1e-4)
            << "sRGB wins over iCCP";
        EXPECT_NEAR(linearOfHalf(withChunk(withChunk(plain, "iCCP", iccpData(brokenICC)), "gAMA", gAMA)),
                    std::pow(value, 1 / 0.45455), 1e-4)
            << "gAMA after a broken iCCP";

        // cHRM names the primaries and the white but no curve, so the expected 0.2195 comes from
        // the exponent the decoder assumes.
        RawPNG chromaticities = raw;
        chromaticities.chromaticities = true;
        EXPECT_NEAR(linearOfHalf(writeRaw(chromaticities)), std::pow(value, 2.2), 1e-4) << "cHRM alone: exponent 2.2";
    }

    TEST(PNGDecoder, RefusesBadAndHostileFiles)
    {
        RawPNG raw;
        raw.width = 64;
        raw.height = 64;
        raw.pixels.assign(64 * 64, 0);
        for (std::size_t k = 0; k < raw.pixels.size(); ++k)
            raw.pixels[k] = static_cast<std::uint8_t>(k * 31);
        const Bytes file = writeRaw(raw);

        // The 40 bytes cut are the 12 of IEND and 28 of what stands before it.
        EXPECT_NE(decodeError(Bytes(file.begin(), file.end() - 40)).find("An error was intercepted with libpng.\n"),
                  std::string::npos)
            << "truncated";
        Bytes notPNG = file;
        notPNG[1] = 'Q';
        EXPECT_NE(decodeError(notPNG).find("PNG signature check failed.\n"), std::string::npos);

        // A header claiming 100000 x 100000 pixels is refused before anything
        // is allocated.
        Bytes huge = file;
        // Width and height start at 16 and 20, after the signature and the chunk's length and
        // type. 0x000186A0 is 100,000.
        for (const std::size_t at : {16u, 20u})
        {
            huge[at] = 0x00;
            huge[at + 1] = 0x01;
            huge[at + 2] = 0x86;
            huge[at + 3] = 0xA0;
        }
        // The CRC has to fit the new header, or libpng would refuse the file for that and the
        // pixel limit would not be reached. It covers 17 bytes from offset 12, the type and 13
        // bytes of data, and is stored at 29.
        const png_uint_32 crc = png_uint_32(crc32(crc32(0, nullptr, 0), &huge[12], 17));
        for (int k = 0; k < 4; ++k)
            huge[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
        EXPECT_NE(decodeError(huge).find("Image dimensions exceed the pixel limit.\n"), std::string::npos);
    }

    /// A size line of /proc/self/status ("VmRSS", "VmHWM": the resident
    /// bytes now and at their peak since the last reset), in bytes.
    std::uint64_t statusBytes(const std::string& key)
    {
        // The lines give kB after some blanks; stoull skips the blanks and stops at the unit, and
        // 1024 turns the number into bytes. A missing key or file gives 0.
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with(key + ":"))
                return std::stoull(line.substr(key.size() + 1)) * 1024;
        return 0;
    }

    // A chunk the reader does not use that claims half a gigabyte in a file
    // of a few hundred bytes fails as a short file, without a buffer of
    // that size.
    TEST(PNGDecoder, UnusedChunksThatClaimHugeLengthsCostNoBufferOfThatSize)
    {
        RawPNG raw;
        raw.width = 12;
        raw.height = 9;
        raw.pixels.assign(12 * 9, 7);
        const Bytes file = writeRaw(raw);
        for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "eXIf"})
        {
            Bytes hostile = withChunk(file, type, {'k', 'e', 'y', 0, 'v'});
            // 536870949 bytes claimed, 5 there.
            hostile[33] = 0x20;
            hostile[34] = 0x00;
            hostile[35] = 0x00;
            hostile[36] = 0x25;
            // Writing 5 resets the process's peak to its present resident size, so VmHWM then
            // reflects this decode and not earlier tests. The temporary stream is closed at the
            // end of the statement, before the readings.
            std::ofstream("/proc/self/clear_refs") << "5";
            const std::uint64_t before = statusBytes("VmRSS");
            EXPECT_NE(decodeError(hostile).find("An error was intercepted with libpng.\n"), std::string::npos) << type;
            const std::uint64_t peak = statusBytes("VmHWM");
            // The min keeps the unsigned difference at zero when the peak reads below the first
            // figure. 32 MiB leaves room for ordinary allocations but lies far under the 512 MiB
            // claimed.
            EXPECT_LT(peak - std::min(peak, before), std::uint64_t{32} << 20) << type;
        }
        // The same kind of chunk with its true length decodes, so the failures above come from the
        // length.
        EXPECT_EQ(decodeError(withChunk(file, "tEXt", {'k', 'e', 'y', 0, 'v'})), "no error");
    }
} // namespace
