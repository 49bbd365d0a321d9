/*
 * Feeds the JPEG decoder files from our encoder, files written directly with libjpeg and short or
 * cut byte strings, then checks the image or the error text. `decode` runs the decoder over a byte
 * vector, and `decodeError` turns a thrown error into text that can be searched. Profile assembly
 * is tested apart from any file, on lists of marker payloads. The error log's target and the pixel
 * limit are shared by the whole process, so the tests that change them set them again before they
 * end.
 */
#include "TarvoCore/image/codec/JPEGDecoder.hpp"

#include "ImageFileTestSupport.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/image/codec/JPEGEncoder.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include <cmath>
#include <sstream>

namespace
{
    using namespace ImageFileTest;
    namespace JPEG = Foundation::FileFormat::JPEG;
    namespace Colorimetry = Foundation::Colorimetry;
    namespace Common = Foundation::FileFormat::Common;

    /// A file written straight through libjpeg, for kinds our writer never
    /// makes: CMYK (Adobe) and Exif without JFIF.
    Bytes writeRaw(J_COLOR_SPACE space, int components, bool jfif, bool exif)
    {
        jpeg_compress_struct info{};
        jpeg_error_mgr error{};
        // The error manager must be in place before the compressor is created, because creation
        // already reports through it. The standard one ends the process on a fatal error, so
        // callers have to pass a colour space and component count that fit together.
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        // Starting from null makes libjpeg allocate the buffer. Pointer and size are final only
        // after `jpeg_finish_compress`, and the buffer outlives the compressor, so it is copied
        // and freed here.
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = 8;
        info.image_height = 8;
        info.input_components = components;
        info.in_color_space = space;
        // The defaults depend on the input colour space, so that is set first. They also decide on
        // the JFIF header, so the override has to come after.
        jpeg_set_defaults(&info);
        info.write_JFIF_header = jfif ? TRUE : FALSE;
        jpeg_start_compress(&info, TRUE);
        if (exif)
        {
            // The Exif identifier, then a big-endian TIFF header with its first directory at
            // offset 8. libjpeg takes extra markers only between the start of compression and the
            // first row.
            const unsigned char app1[] = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8};
            jpeg_write_marker(&info, JPEG_APP0 + 1, app1, sizeof app1);
        }
        // One flat row serves for all eight lines.
        std::vector<unsigned char> row(8 * static_cast<std::size_t>(components), 100);
        for (int y = 0; y < 8; ++y)
        {
            JSAMPROW pointer = row.data();
            jpeg_write_scanlines(&info, &pointer, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        Bytes file(buffer, buffer + size);
        std::free(buffer);
        return file;
    }

    Container::StorageVariant decode(const Bytes& file, const JPEG::Decoder::DecoderOptions& options)
    {
        return readFrom(file, [&](std::streambuf& stream) { return JPEG::Decoder::Detail::ProcessImage(stream, options); });
    }

    // Leaves colour conversion out, so a test sees the file's own samples.
    JPEG::Decoder::DecoderOptions nativeOptions()
    {
        JPEG::Decoder::DecoderOptions options;
        options.colorimetry.enable = false;
        return options;
    }

    // Gives "no error" after a successful decode, so a test can compare one string for both
    // outcomes.
    std::string decodeError(const Bytes& file)
    {
        try
        {
            (void)decode(file, nativeOptions());
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return "no error";
    }

    // Source and target are the same profile, so the file is labelled with it while the samples
    // keep their values. An empty profile turns colorimetry off and the file carries none.
    Bytes encode(const Container::StorageVariant& image, const Colorimetry::Profile& target)
    {
        JPEG::Encoder::EncoderOptions options;
        options.colorimetry.sourceProfile = target;
        options.colorimetry.targetProfile = target;
        options.colorimetry.enable = !target.empty();
        return written([&](std::streambuf& stream) { JPEG::Encoder::Detail::ProcessImage(image, options, stream); });
    }

    TEST(JPEGDecoder, RefusesWhatItCannotDeliver)
    {
        struct Case
        {
            const char* what;
            Bytes file;
            const char* message;
        };
        // The last file is a start-of-image marker followed at once by end of image. Messages are
        // searched for within the error text, which may hold more than the message.
        const Case cases[] = {
            {"CMYK", writeRaw(JCS_CMYK, 4, false, false),
             "Color component count is inconsistent with the channel format.\n"},
            {"Exif only", writeRaw(JCS_RGB, 3, false, true), "Unsupported JPEG image format.\n"},
            {"no image", {0xFF, 0xD8, 0xFF, 0xD9}, "An error was intercepted with libjpeg-turbo.\n"},
        };
        for (const Case& c : cases)
            EXPECT_NE(decodeError(c.file).find(c.message), std::string::npos) << c.what << ": " << decodeError(c.file);
    }

    TEST(JPEGDecoder, GreyFilesGiveUInt8Y)
    {
        const auto grey = gradient<std::uint8_t, 1>(Channel::Format::Y, 16, 8, 255);
        // The empty profile writes an untagged file, and the decoder runs with its default
        // options, so this pins what a caller gets without asking for a type or format.
        const auto image = decode(encode(grey, {}), {});
        EXPECT_EQ(image.type(), Channel::Type::UInt8);
        EXPECT_EQ(image.format(), Channel::Format::Y);
        EXPECT_EQ(image.size(), (Container::Size{16, 8, 1}));
    }

    TEST(JPEGDecoder, UsesTheEmbeddedProfile)
    {
        // A flat linear-light image written with a linear profile reads back
        // unchanged when converted to that profile, and darker through sRGB.
        auto image = Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGB, Channel::Encoding::Normalised,
                                            {16, 16, 1});
        for (auto& value : std::get<Container::Storage<std::uint8_t, 3>>(image.base()).scalars())
            value = 128;
        JPEG::Decoder::DecoderOptions options;
        options.colorimetry.targetProfile = Colorimetry::Profile::LinearSRGB();
        // Float output avoids a second rounding to 8 bits before the comparison.
        options.processing.channelType = Channel::Type::Float;
        const auto centre = [](const Container::StorageVariant& decoded) {
            // The green value at row 8, column 8 of the 16-pixel-wide image, away from the
            // borders.
            return std::get<Container::Storage<float, 3>>(decoded.base()).data[8 * 16 + 8].elements[1];
        };
        EXPECT_NEAR(centre(decode(encode(image, Colorimetry::Profile::LinearSRGB()), options)), 128 / 255.0, 0.01);
        // Without a profile the file is taken as sRGB: 128 / 255 is 0.502, and ((0.502 + 0.055) /
        // 1.055) ^ 2.4 is about 0.2158. The tolerance leaves room for JPEG loss.
        EXPECT_NEAR(centre(decode(encode(image, {}), options)), 0.2158, 0.01);
    }

    TEST(JPEGDecoder, AssemblesProfileChunksInSequenceOrder)
    {
        // The identifier with its zero takes 12 bytes, then come the sequence number, counted from
        // 1, and the total, so the payload starts at byte 14.
        const auto chunk = [](std::uint8_t sequence, std::uint8_t count, Bytes payload) {
            Bytes data = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, sequence, count};
            data.insert(data.end(), payload.begin(), payload.end());
            return data;
        };
        struct Case
        {
            const char* what;
            std::vector<Bytes> markers;
            Bytes expected;
        };
        // The result is the whole profile or nothing: with chunks 1 and 3 of 3, the bytes present
        // are not returned. A marker needs more than 15 bytes to count, and the one with another
        // identifier is long enough, so only its name rules it out.
        const Case cases[] = {
            {"in order", {chunk(1, 2, {1, 2}), chunk(2, 2, {3, 4})}, {1, 2, 3, 4}},
            {"reversed", {chunk(2, 2, {3, 4}), chunk(1, 2, {1, 2})}, {1, 2, 3, 4}},
            {"a later duplicate replaces", {chunk(1, 1, {9, 9}), chunk(1, 1, {1, 2})}, {1, 2}},
            {"a gap", {chunk(1, 3, {1, 2}), chunk(3, 3, {5, 6})}, {}},
            {"a count that disagrees", {chunk(1, 2, {1, 2})}, {}},
            {"14 data bytes", {chunk(1, 1, {})}, {}},
            {"15 data bytes", {chunk(1, 1, {7})}, {}},
            {"sequence 0 is no chunk", {chunk(0, 1, {1, 2}), chunk(1, 1, {3, 4})}, {3, 4}},
            {"another identifier", {Bytes{'X', 'M', 'P', 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, {}},
        };
        for (const Case& c : cases)
        {
            std::vector<JPEG::Decoder::Detail::MarkerData> markers(c.markers.begin(), c.markers.end());
            EXPECT_EQ(JPEG::Decoder::Detail::AssembleProfile(markers), c.expected) << c.what;
        }
    }

    TEST(JPEGDecoder, TruncatedFilesDecodeWithAWarning)
    {
        const Bytes file = encode(gradient<std::uint8_t, 3>(Channel::Format::RGB, 64, 64, 255), {});
        std::ostringstream log;
        // Waiting makes sure the redirection is in effect before the decoder can log anything.
        Foundation::Debug::Error.redirect(&log).wait();
        // Half of the file keeps the headers and loses part of the coded data, so the full 64 by
        // 64 size is still known.
        const auto image = decode(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() / 2)),
                                  nativeOptions());
        // The barrier lets messages already queued reach `log` before it is read. The redirection
        // is then undone while `log` still exists, as the logger holds a pointer to it.
        Foundation::Debug::Error.barrier().wait();
        Foundation::Debug::Error.redirect(nullptr).wait();
        EXPECT_EQ(image.size(), (Container::Size{64, 64, 1}));
        EXPECT_NE(log.str().find("Premature end of JPEG file"), std::string::npos) << log.str();
    }

    TEST(JPEGDecoder, HostileHeadersFailBeforeAllocating)
    {
        const Bytes file = encode(gradient<std::uint8_t, 3>(Channel::Format::RGB, 64, 64, 255), {});
        // The limit of 4032 is just under the image's 64 * 64 = 4096 pixels.
        Common::setMaximumImagePixels(64 * 63);
        EXPECT_NE(decodeError(file).find("Image dimensions exceed the pixel limit.\n"), std::string::npos);
        // Zero lifts the limit, so the same file now decodes, which shows that the limit alone
        // caused the failure. It also keeps the small limit from reaching later tests.
        Common::setMaximumImagePixels(0);
        EXPECT_EQ(decodeError(file), "no error");
        EXPECT_NE(decodeError({}).find("An error was intercepted with libjpeg-turbo.\n"), std::string::npos);
    }
} // namespace
