/*
 * Writes an image as a PNG in two stages. ProcessImage validates the options, opens the converted
 * rows and gathers header values, profile, background and text in a WriteSetup; writeImage then
 * hands them to libpng. Without interlacing the rows go through the RowCompressor, whose output is
 * written as finished IDAT data, while an interlaced image goes through libpng's own filtering and
 * compression. The setup points at locals of ProcessImage, so these must stay in place until
 * writeImage returns. A failure comes back as false, and ProcessImage then throws the exception
 * that the rows or the compressor kept, or a general one.
 */
#include "TarvoCore/image/codec/PNGEncoder.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/codec/CodecSteps.hpp"
#include "TarvoCore/image/ImageInfo.hpp"
#include "TarvoCore/image/codec/PNGCommon.hpp"
#include "TarvoCore/image/codec/PNGRowCompressor.hpp"
#include "TarvoCore/image/codec/WritingRows.hpp"
#include "TarvoCore/math/ColorSpaceMatrix.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <optional>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::FileFormat::PNG::Encoder
{
    using Image::Channel::Format;
    using Image::Channel::Type;
    namespace Container = Image::Container;

    namespace
    {
        // Everything the writing phase hands to libpng. Plain data only:
        // this record is read in a frame that libpng may leave by longjmp.
        struct WriteSetup
        {
            png_uint_32 width = 0;
            png_uint_32 height = 0;
            int bitDepth = 8;
            int colorType = PNG_COLOR_TYPE_GRAY;
            bool interlace = false;
            // These three start at zlib's defaults: -1 leaves the level to zlib, and 15 window
            // bits mean a window of 32 KiB.
            int level = -1;
            int strategy = 0;
            int windowBits = 15;
            // `sRGB` and `icc` exclude each other: ProcessImage sets one of them, or neither when
            // colorimetry is off.
            bool sRGB = false;
            int intent = 0;
            const char* iccName = nullptr;
            const png_byte* icc = nullptr;
            png_uint_32 iccLength = 0;
            bool hasChromaticities = false;
            // White, red, green and blue, x before y, in the argument order of png_set_cHRM.
            double chromaticities[8]{};
            // 0 stands for no gAMA chunk.
            double gamma = 0;
            bool hasBackground = false;
            png_color_16 background{};
            png_text* text = nullptr;
            // Rows are fetched one at a time and never throw: a failed row
            // ends the write (the rows keep the exception).
            FileFormat::Detail::WritingRows* rows = nullptr;
            // Without interlacing: filters and compresses the rows on the
            // pool; never throws either (it keeps its exception).
            Detail::RowCompressor* compressor = nullptr;
        };

        // The largest IDAT chunk written.
        constexpr std::size_t idatChunkBytes = std::size_t{256} << 10;

        // Writes the compressor's bytes as IDAT chunks (libpng may leave by
        // longjmp: the caller's frame holds plain data only).
        void writeImageData(png_structp png, Detail::RowCompressor& compressor)
        {
            static const png_byte idat[5] = {'I', 'D', 'A', 'T', '\0'};
            const auto bytes = compressor.output();
            // 600 KiB of output, 614,400 bytes, become chunks of 262,144, 262,144 and 90,112
            // bytes. With no output pending the loop writes nothing, so no empty chunk appears.
            for (std::size_t at = 0; at < bytes.size(); at += idatChunkBytes)
                png_write_chunk(png, idat, bytes.data() + at, std::min(idatChunkBytes, bytes.size() - at));
            // Cleared after the last chunk is out, so that the next call writes only new bytes.
            compressor.clearOutput();
        }

        [[nodiscard]] bool writeImage(Detail::EncoderContext* context, const WriteSetup* setup) noexcept
        {
            png_structp png = context->png;
            png_infop info = context->info;
            // The rows and the compressor live in the caller's frame, so a jump back to here
            // leaves them whole and their kept exceptions readable.
            if (setjmp(png_jmpbuf(png)) != 0)
                return false;
            png_set_IHDR(png, info, setup->width, setup->height, setup->bitDepth, setup->colorType,
                         setup->interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                         PNG_FILTER_TYPE_BASE);
            // These three settings steer libpng's own image data stream, which only the interlaced
            // path uses. The compressor receives the same values through its DeflateSettings.
            png_set_compression_level(png, setup->level);
            png_set_compression_strategy(png, setup->strategy);
            png_set_compression_window_bits(png, setup->windowBits);
            // Also adds the gAMA and cHRM values that match sRGB, for readers that do not know the
            // sRGB chunk.
            if (setup->sRGB)
                png_set_sRGB_gAMA_and_cHRM(png, info, setup->intent);
            if (setup->icc != nullptr)
            {
                png_set_iCCP(png, info, setup->iccName, PNG_COMPRESSION_TYPE_BASE, setup->icc, setup->iccLength);
                // The chromaticities and the gamma approximate the profile for readers that ignore
                // iCCP.
                if (setup->hasChromaticities)
                {
                    const double* c = setup->chromaticities;
                    png_set_cHRM(png, info, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
                }
                if (setup->gamma > 0)
                    png_set_gAMA(png, info, setup->gamma);
            }
            if (setup->hasBackground)
                png_set_bKGD(png, info, &setup->background);
            if (setup->text != nullptr)
                png_set_text(png, info, setup->text, 1);
            // Writes the chunks set on `info` so far, so the colour, background and text calls
            // must stay above it. The compressor path does not go back to `info` afterwards.
            png_write_info(png, info);
            if (setup->compressor != nullptr)
            {
                for (png_uint_32 y = 0; y < setup->height; ++y)
                {
                    const std::byte* row = setup->rows->tryRow(static_cast<int>(y));
                    // Either failure leaves its exception with the object concerned, so a plain
                    // false is enough and png_error is not needed.
                    if (row == nullptr || !setup->compressor->addRow(row))
                        return false;
                    // Written after each row, so that finished output does not pile up for the
                    // whole image; a row may well leave nothing to write yet.
                    writeImageData(png, *setup->compressor);
                }
                // The compressor may still hold data after the last row. Only finish() brings it
                // out, so one more write has to follow.
                if (!setup->compressor->finish())
                    return false;
                writeImageData(png, *setup->compressor);
                // The end chunk is written by hand because png_write_end raises an error when
                // libpng has not written the image data itself, and it does not count IDAT chunks
                // sent through png_write_chunk.
                static const png_byte iend[5] = {'I', 'E', 'N', 'D', '\0'};
                png_write_chunk(png, iend, nullptr, 0);
                return true;
            }
            // PNG wants the high byte first. The compressor path has returned before this point
            // and gets its own swap flag in ProcessImage.
            if (setup->bitDepth == 16 && std::endian::native == std::endian::little)
                png_set_swap(png);
            const int passes = setup->interlace ? png_set_interlace_handling(png) : 1;
            for (int pass = 0; pass < passes; ++pass)
                for (png_uint_32 y = 0; y < setup->height; ++y)
                {
                    // Adam7 makes seven passes, so each row is asked for seven times and `rows`
                    // must be able to start again from the top. libpng takes the pixels of the
                    // current pass out of the full row by itself.
                    const std::byte* row = setup->rows->tryRow(static_cast<int>(y));
                    if (row == nullptr)
                        return false;
                    png_write_row(png, reinterpret_cast<png_const_bytep>(row));
                }
            png_write_end(png, info);
            return true;
        }

        [[nodiscard]] int colorTypeOf(Format format) noexcept
        {
            switch (format)
            {
            case Format::Y:
                return PNG_COLOR_TYPE_GRAY;
            case Format::YA:
                return PNG_COLOR_TYPE_GRAY_ALPHA;
            case Format::RGB:
                return PNG_COLOR_TYPE_RGB;
            case Format::RGBA:
                return PNG_COLOR_TYPE_RGB_ALPHA;
            default:
                // Negative because 0 is a valid answer: it is the value of PNG_COLOR_TYPE_GRAY.
                return -1;
            }
        }

        [[nodiscard]] std::uint16_t backgroundValue(double value, double maximum) noexcept
        {
            // Written as a negated test so that a NaN, for which each comparison is false, gives 0
            // as negative values do.
            if (!(value > 0))
                return 0;
            // Rounds to the nearest step: 0.5 with a maximum of 255 gives floor(127.5 + 0.5) =
            // 128. Values above 1 count as 1, so the result fits 16 bits.
            return static_cast<std::uint16_t>(std::min(std::floor(std::min(value, 1.0) * maximum + 0.5), maximum));
        }

        [[nodiscard]] const char* iccName(Colorimetry::Name name) noexcept
        {
            // libpng reads the name as a C string, so the text behind toString must end in a zero
            // and last until the write is over.
            return name == Colorimetry::Name::Unspecified ? "TarvoCore" : Colorimetry::toString(name).data();
        }

        [[nodiscard]] int headerIntent(const Colorimetry::Profile& profile) noexcept
        {
            if (profile.empty())
                return 0;
            const cmsUInt32Number intent = cmsGetHeaderRenderingIntent(profile.handle());
            // The sRGB chunk knows the intents 0 to 3; another value in the profile's header
            // becomes 0, perceptual.
            return intent <= 3 ? static_cast<int>(intent) : 0;
        }
    } // namespace

    std::function<Type(Type)> Detail::MakeChannelTypeValidator(const Container::StorageVariant& image)
    {
        return FileFormat::Detail::NearestOf(image.type(), &NearestType);
    }

    std::function<Format(Format)> Detail::MakeChannelFormatValidator(const Container::StorageVariant& image)
    {
        return FileFormat::Detail::NearestOf(image.format(), &NearestFormat);
    }

    Detail::ValidatedOptions Detail::validateOptions(const Container::StorageVariant& image,
                                                     const EncoderOptions& options)
    {
        namespace Common = FileFormat::Common;
        const Common::Validator validator{MakeChannelTypeValidator(image), MakeChannelFormatValidator(image)};
        ValidatedOptions validated;
        FileFormat::Detail::ValidateGroups(options, validator, validated);
        // The PNG settings are copied as they are; ProcessImage later maps the level and the
        // strategy to zlib's numbers.
        validated.interlace = options.interlace;
        validated.compressionLevel = options.compressionLevel;
        validated.compressionStrategy = options.compressionStrategy;
        validated.windowBits = options.windowBits;
        return validated;
    }

    Colorimetry::Gamut Detail::adaptToD65(const Colorimetry::Gamut& gamut) noexcept
    {
        const Math::double2 d65{0.31271, 0.32902};
        const double dx = gamut.white.x() - d65.x(), dy = gamut.white.y() - d65.y();
        // The squared distance is compared, so whites within about 0.032 of D65 leave the gamut
        // untouched. A D50 white at (0.3457, 0.3585) gives about 0.00196 and is adapted.
        if (dx * dx + dy * dy < 0.001)
            return gamut;
        const Math::double3x3 adaptation = Math::Matrix::chromaticAdaptation(gamut.white, d65);
        const auto adapt = [&](const Math::double2& point) {
            const double r = Math::Scalar::nearZero(point.y()) ? 0.0 : 1.0 / point.y();
            // Lifts the point to XYZ with Y = 1, so X = x / y and Z = (1 - x - y) / y. The choice
            // of Y does not matter, because the division by the sum below removes the scale again.
            // A y near zero would make the division blow up, so the factor becomes 0 instead.
            const Math::double3 xyz = Math::double3{point.x() * r, 1.0, (1.0 - point.x() - point.y()) * r} * adaptation;
            const double s = xyz[0] + xyz[1] + xyz[2];
            const double q = Math::Scalar::nearZero(s) ? 0.0 : 1.0 / s;
            double x = xyz[0] * q, y = xyz[1] * q;
            // Keeps x + y at 1 or less by trimming the larger coordinate: (0.70, 0.31) becomes
            // (0.69, 0.31).
            if (x > y)
                x = std::min(1.0 - y, x);
            else
                y = std::min(1.0 - x, y);
            return Math::double2{x, y};
        };
        return {adapt(gamut.red), adapt(gamut.green), adapt(gamut.blue), adapt(gamut.white)};
    }

    double Detail::fileGamma(const Colorimetry::Profile& profile)
    {
        double sum = 0;
        int count = 0;
        // Averages the gamma estimates of the profile's tone curves, since a gAMA chunk holds a
        // single number for all channels.
        for (const auto& [signature, data] : Colorimetry::Detail::readToneCurveTags(profile.handle()))
        {
            const auto* curve = static_cast<const cmsToneCurve*>(data);
            double estimate = -1;
            // cmsEstimateGamma returns -1 when the curve strays further from a pure power than the
            // precision allows. The tolerance therefore grows step by step, and the strictest one
            // that succeeds decides.
            for (const double precision : {0.001, 0.01, 0.1, 1.0})
            {
                estimate = cmsEstimateGamma(curve, precision);
                if (estimate >= 0)
                    break;
            }
            // A curve without a usable estimate is left out of both sum and count, so it does not
            // pull the mean down.
            if (estimate > 0)
            {
                sum += estimate;
                ++count;
            }
        }
        const double mean = count == 0 ? 0.0 : sum / count;
        // The file wants the encoding exponent: a mean of 2.2 gives about 0.4545. With no usable
        // curve the result is 0, and writeImage then leaves out the gAMA chunk.
        return Math::Scalar::nearZero(mean) ? 0.0 : 1.0 / mean;
    }

    void Detail::ProcessImage(const Container::StorageVariant& image, const EncoderOptions& options,
                              std::streambuf& stream)
    {
        const ValidatedOptions validated = validateOptions(image, options);
        const auto& processing = validated.processing;
        const auto& colorimetry = validated.colorimetry;
        // Converted by bands while libpng compresses the rows before them.
        FileFormat::Detail::WritingRows rows(image, processing, colorimetry, validated.interlace == 1);

        // Taken from the rows after conversion, not from the image passed in, whose format may
        // differ.
        const int colorType = colorTypeOf(rows.format());
        if (colorType < 0)
            throw Debug::Exception(
                TARVO_DEBUG_ERROR, "Unknown or unsupported format.\n",
                Image::Utility::ImageInfo(FileFormat::Detail::ConvertForWriting(image, processing, colorimetry), 1));

        WriteSetup setup;
        setup.width = static_cast<png_uint_32>(rows.width());
        setup.height = static_cast<png_uint_32>(rows.height());
        // Bytes per channel times 8: a 16-bit RGBA pixel has 8 bytes and 4 channels, which gives
        // 16.
        setup.bitDepth = static_cast<int>(8 * (rows.bytesPerElement() / rows.countPerElement()));
        setup.colorType = colorType;
        setup.interlace = validated.interlace == 1;
        setup.level = ZlibLevel(validated.compressionLevel);
        setup.strategy = ZlibStrategy(validated.compressionStrategy);
        setup.windowBits = validated.windowBits;
        setup.rows = &rows;

        // Declared out here because `setup.icc` points into it until the write is done.
        std::vector<std::uint8_t> icc;
        if (colorimetry.enable)
        {
            const Colorimetry::Profile& target = colorimetry.targetProfile;
            const Colorimetry::Name name = Colorimetry::deduceProfileName(target);
            if (name == Colorimetry::Name::sRGB || name == Colorimetry::Name::ExtendedSRGB)
            {
                setup.sRGB = true;
                setup.intent = headerIntent(target);
            }
            else
            {
                auto bytes = target.iccData();
                if (!bytes)
                    throw Debug::Exception(TARVO_DEBUG_ERROR, bytes.error());
                // The pointer below is taken after this move, when the bytes have reached their
                // final place.
                icc = std::move(*bytes);
                setup.iccName = iccName(name);
                setup.icc = icc.data();
                setup.iccLength = static_cast<png_uint_32>(icc.size());
                if (const auto gamut = target.colorGamut())
                {
                    // cHRM is written relative to D65, so a gamut with a clearly different white
                    // is adapted first.
                    const Colorimetry::Gamut adapted = adaptToD65(*gamut);
                    setup.hasChromaticities = true;
                    const Math::double2* points[] = {&adapted.white, &adapted.red, &adapted.green, &adapted.blue};
                    for (int k = 0; k < 4; ++k)
                    {
                        setup.chromaticities[2 * k] = points[k]->x();
                        setup.chromaticities[2 * k + 1] = points[k]->y();
                    }
                }
                // Outside the gamut test, because a profile that gives no gamut may still have
                // tone curves to estimate from.
                setup.gamma = fileGamma(target);
            }
        }

        const auto& metadata = validated.metadata;
        if (metadata.hasBackground)
        {
            const double maximum = setup.bitDepth == 16 ? 65535.0 : 255.0;
            setup.hasBackground = true;
            setup.background.index = 0;
            setup.background.red = backgroundValue(metadata.background[0], maximum);
            setup.background.green = backgroundValue(metadata.background[1], maximum);
            setup.background.blue = backgroundValue(metadata.background[2], maximum);
            // libpng reads only `gray` for the grey colour types, so the red value stands in for
            // it.
            setup.background.gray = setup.background.red;
        }

        // A copy of its own, since png_text wants a writable char pointer; the keyword is a
        // non-const array for the same reason. Both must outlive writeImage.
        std::string text = metadata.text;
        png_text entry{};
        if (!text.empty())
        {
            entry.compression = PNG_TEXT_COMPRESSION_zTXt;
            static char keyword[] = "Comment";
            entry.key = keyword;
            entry.text = text.data();
            entry.text_length = text.size();
            setup.text = &entry;
        }

        // Declared after `rows` and so destroyed before it, which matters when the compressor
        // reads the rows in place. It stays empty for an interlaced image, and writeImage then
        // takes the libpng path.
        std::optional<Detail::RowCompressor> compressor;
        if (!setup.interlace)
        {
            compressor.emplace(rows.bytesPerRow(), static_cast<std::uint32_t>(rows.bytesPerElement()), setup.width,
                               setup.height,
                               Detail::DeflateSettings{setup.level, setup.strategy, setup.windowBits},
                               setup.bitDepth == 16 && std::endian::native == std::endian::little);
            // Unchanged rows are the image's own and whole ones the whole
            // conversion's: both stay until the rows go, so the compressor
            // reads them there rather than copying the image.
            if (rows.mode() != FileFormat::Detail::WritingRows::Mode::Banded)
                (void)compressor->borrowRows();
            setup.compressor = &*compressor;
        }

        const EncoderContextPtr context = MakeEncoderContext(stream);
        if (!writeImage(context.get(), &setup))
        {
            // The kept exceptions come first because they name the real cause. Both calls return
            // when nothing was kept, and what remains is an error raised by libpng or by the
            // stream.
            rows.rethrowFailure();
            if (compressor)
                compressor->rethrowFailure();
            throw Debug::Exception(TARVO_DEBUG_ERROR, "An error was intercepted with libpng.\n");
        }
    }
} // namespace TarvoCore::Foundation::FileFormat::PNG::Encoder
