/*
 * Turns a PNG stream into an image in three libpng phases that ProcessImage runs in order:
 * readInfo, setTransformations and readRows. Each phase arms its own jump point, since the one
 * before belongs to a frame that has returned, and reports failure as false, which ProcessImage
 * turns into an exception. Header carries the size and the row layout out of the first two phases,
 * and Rows describes the storage that the last one fills. The pixel check, the choice of profile
 * and the memory reservation run between phases, as ordinary C++ that may throw.
 */
#include "TarvoCore/image/codec/PNGDecoder.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/codec/CodecSteps.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/image/codec/PNGCommon.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <array>
#include <bit>
#include <csetjmp>
#include <cstddef>
#include <limits>
#include <span>

namespace TarvoCore::Foundation::FileFormat::PNG::Decoder
{
    using Image::Channel::Format;
    using Image::Channel::Type;
    namespace Container = Image::Container;

    namespace
    {
        // What the header phases read. Plain data only: these records live
        // in frames that libpng may leave by longjmp.
        struct Header
        {
            png_uint_32 width = 0;
            png_uint_32 height = 0;
            // From here on the fields describe the rows as libpng will deliver them, not as the
            // file stores them: a palette file ends up with an RGB or RGBA type here.
            // setTransformations fills them.
            int colorType = 0;
            int bitDepth = 0;
            int passes = 1;
            std::size_t rowBytes = 0;
        };

        struct Rows
        {
            std::byte* base = nullptr;
            // 64 bits wide so that `y * stride` is too: row 70,000 of a 70,000-byte stride starts
            // at byte 4,900,000,000, beyond 32 bits.
            std::uint64_t stride = 0;
            png_uint_32 height = 0;
            int passes = 1;
        };

        [[nodiscard]] bool readInfo(Detail::DecoderContext* context, Header* header) noexcept
        {
            png_structp png = context->png;
            png_infop info = context->info;
            if (setjmp(png_jmpbuf(png)) != 0)
                return false;
            // GetSignature has already taken these eight bytes. Without this call libpng would
            // look for the signature in the first chunk's header and refuse the file.
            png_set_sig_bytes(png, 8);
            png_read_info(png, info);
            header->width = png_get_image_width(png, info);
            header->height = png_get_image_height(png, info);
            return true;
        }

        // Needs the header that readInfo has read, and must run before the first row, since libpng
        // fixes the row layout here.
        [[nodiscard]] bool setTransformations(Detail::DecoderContext* context, Header* header) noexcept
        {
            png_structp png = context->png;
            png_infop info = context->info;
            if (setjmp(png_jmpbuf(png)) != 0)
                return false;
            const int colorType = png_get_color_type(png, info);
            const int bitDepth = png_get_bit_depth(png, info);
            if (colorType == PNG_COLOR_TYPE_PALETTE)
            {
                if (bitDepth <= 7)
                    png_set_packing(png);
                png_set_palette_to_rgb(png);
                // With a tRNS chunk the palette's alpha becomes a fourth channel, so the type read
                // back below is RGBA instead of RGB.
                if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
                    png_set_tRNS_to_alpha(png);
            }
            else if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth <= 7)
            {
                // Samples are scaled to the full range, not just widened: a 4-bit 5 becomes 85 and
                // a 1-bit 1 becomes 255.
                png_set_expand_gray_1_2_4_to_8(png);
                png_set_packing(png);
            }
            else if (bitDepth >= 9 && std::endian::native == std::endian::little)
            {
                // PNG stores 16-bit samples high byte first, so only a little-endian host has to
                // swap them.
                png_set_swap(png);
            }
            // Gives 7 for an Adam7 file and 1 otherwise. It has to come before
            // png_read_update_info, so that the row size is worked out for full-width rows and not
            // for the narrower rows of a pass.
            header->passes = png_set_interlace_handling(png);
            // Applies the requests above to `info`; before this call the getters below would still
            // give the file's own type, depth and row size.
            png_read_update_info(png, info);
            header->colorType = png_get_color_type(png, info);
            header->bitDepth = png_get_bit_depth(png, info);
            header->rowBytes = png_get_rowbytes(png, info);
            return true;
        }

        [[nodiscard]] bool readRows(Detail::DecoderContext* context, const Rows* rows) noexcept
        {
            png_structp png = context->png;
            png_infop info = context->info;
            if (setjmp(png_jmpbuf(png)) != 0)
                return false;
            // The passes of an interlaced file go over the same rows. In each one libpng sets only
            // the pixels of that pass, so the rows must keep what earlier passes left in them.
            for (int pass = 0; pass < rows->passes; ++pass)
                for (png_uint_32 y = 0; y < rows->height; ++y)
                    png_read_row(png, reinterpret_cast<png_bytep>(rows->base + y * rows->stride), nullptr);
            // Reads on to the end chunk, so a file cut off after its last row is refused even
            // though its pixels are complete.
            png_read_end(png, info);
            return true;
        }

        [[noreturn]] void intercepted()
        {
            // When libpng raised the error, its own text is already in the log through
            // ErrorMessageCallback, which is why this message stays general.
            throw Debug::Exception(TARVO_DEBUG_ERROR, "An error was intercepted with libpng.\n");
        }

        void GetSignature(std::streambuf& stream)
        {
            std::array<png_byte, 8> signature{};
            const std::streamsize got = stream.sgetn(reinterpret_cast<char*>(signature.data()), 8);
            // The count is tested first: an empty or short stream is refused without comparing
            // bytes that were not read.
            if (got != 8 || png_sig_cmp(signature.data(), 0, 8) != 0)
                throw Debug::Exception(TARVO_DEBUG_ERROR, "PNG signature check failed.\n");
        }

        [[nodiscard]] Format layoutOf(int colorType) noexcept
        {
            switch (colorType)
            {
            case PNG_COLOR_TYPE_GRAY:
                return Format::Y;
            case PNG_COLOR_TYPE_RGB:
                return Format::RGB;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                return Format::YA;
            case PNG_COLOR_TYPE_RGB_ALPHA:
                return Format::RGBA;
            default:
                // A palette type would also end here, but setTransformations has turned it into
                // RGB or RGBA by then.
                return Format::Unspecified;
            }
        }

        [[nodiscard]] const Colorimetry::Profile& defaultProfile(bool grey)
        {
            return grey ? Colorimetry::Profile::ExtendedGrey() : Colorimetry::Profile::ExtendedSRGB();
        }

        /// The profile of the file's colour chunks, by the first rule that
        /// applies: sRGB, a loadable iCCP, gAMA and cHRM, the default.
        [[nodiscard]] Colorimetry::Profile sourceProfile(const Detail::DecoderContext& context, bool grey)
        {
            png_structp png = context.png;
            png_infop info = context.info;
            if (png_get_valid(png, info, PNG_INFO_sRGB) != 0)
                return defaultProfile(grey);
            if (png_get_valid(png, info, PNG_INFO_iCCP) != 0)
            {
                png_charp name = nullptr;
                int compression = 0;
                png_bytep bytes = nullptr;
                png_uint_32 length = 0;
                if (png_get_iCCP(png, info, &name, &compression, &bytes, &length) != 0 && bytes != nullptr)
                {
                    auto loaded = Colorimetry::loadProfile(std::span<const std::uint8_t>(bytes, length));
                    if (loaded)
                        return std::move(*loaded);
                    // A profile that fails to load does not lead straight to the default: the gAMA
                    // and cHRM rules below still get their turn.
                    Debug::Error(std::move(loaded.error()));
                }
            }
            const bool hasGamma = png_get_valid(png, info, PNG_INFO_gAMA) != 0;
            const bool hasChromaticities = png_get_valid(png, info, PNG_INFO_cHRM) != 0;
            if (!hasGamma && !hasChromaticities)
                return defaultProfile(grey);

            Colorimetry::ProfileDescriptor descriptor;
            descriptor.space = grey ? Colorimetry::ProfileSpace::Grey : Colorimetry::ProfileSpace::RGB;
            descriptor.gamut = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.31271, 0.32902}};
            if (hasChromaticities)
            {
                double wx = 0, wy = 0, rx = 0, ry = 0, gx = 0, gy = 0, bx = 0, by = 0;
                // libpng hands out the white point first, while the gamut takes red, green, blue
                // and then white.
                if (png_get_cHRM(png, info, &wx, &wy, &rx, &ry, &gx, &gy, &bx, &by) != 0)
                    descriptor.gamut = {{rx, ry}, {gx, gy}, {bx, by}, {wx, wy}};
            }
            double exponent = 2.2;
            double gamma = 0;
            // The file stores the encoding exponent and the curve needs its inverse: 0.45455 gives
            // 2.2. A gamma near zero has no usable inverse and leaves 2.2 in place.
            if (hasGamma && png_get_gAMA(png, info, &gamma) != 0 && !Math::Scalar::nearZero(gamma))
                exponent = 1.0 / gamma;
            descriptor.curve.type = Colorimetry::Curve::Type1;
            descriptor.curve.parameters[0] = exponent;
            descriptor.intent = Colorimetry::Intent::RelativeColorimetric;
            descriptor.name = Colorimetry::Name::Unspecified;
            return Colorimetry::Profile(descriptor);
        }
    } // namespace

    std::function<Type(Type)> Detail::MakeChannelTypeValidator(const Container::StorageVariant& image)
    {
        return FileFormat::Detail::RequestedOr(image.type());
    }

    std::function<Format(Format)> Detail::MakeChannelFormatValidator(const Container::StorageVariant& image)
    {
        return FileFormat::Detail::RequestedOr(image.format());
    }

    Container::StorageVariant Detail::ProcessImage(std::streambuf& stream, const DecoderOptions& options)
    {
        // The pixel limit also serves as the limit on a side: the other side is at least 1, so a
        // longer side alone would exceed it.
        const std::uint64_t limit = FileFormat::Common::maximumImagePixels();
        const DecoderContextPtr context = MakeDecoderContext(stream, limit);
        GetSignature(stream);

        Header header;
        if (!readInfo(context.get(), &header))
            intercepted();
        // The side limits do not bound the product: with a limit of 100, an image of 20 by 20
        // passes them and still has 400 pixels.
        FileFormat::Common::Detail::checkImagePixels(header.width, header.height);
        if (!setTransformations(context.get(), &header))
            intercepted();

        const Format layout = layoutOf(header.colorType);
        const Type type = header.bitDepth == 8 ? Type::UInt8 : header.bitDepth == 16 ? Type::UInt16 : Type::Unspecified;
        if (layout == Format::Unspecified || type == Type::Unspecified)
            throw Debug::Exception(TARVO_DEBUG_ERROR, "An error was intercepted with libpng.\n");
        const bool grey = layout == Format::Y || layout == Format::YA;
        // Built before the reservation, which takes the profile into account, and while `context`
        // still holds the colour chunks.
        Colorimetry::Profile profile = sourceProfile(*context, grey);

        // The casts fit: MakeDecoderContext limits both sides to 2^31 - 1, the largest 32-bit int.
        const Container::Size size{static_cast<int>(header.width), static_cast<int>(header.height), 1};
        // Made before the storage, so that the memory is accounted for before it is taken. If a
        // later step throws, the reservation object goes with this frame.
        FileFormat::Common::DecodeBudget::Reservation reservation = FileFormat::Detail::ReserveDecodeMemory(
            type, layout, size, 0, profile, options.processing, options.colorimetry);
        Container::StorageVariant image =
            Container::MakeStorage(type, layout, Image::Channel::Encoding::Normalised, size);
        // libpng writes `rowBytes` bytes at each row address, for example 800 for 100 RGBA pixels
        // of 16 bits. With a smaller stride a row would run into the next one and the last past
        // the end; a larger stride is refused too.
        if (image.bytesPerRow() != header.rowBytes)
            intercepted();
        const Rows rows{static_cast<std::byte*>(image.pointer()), image.bytesPerRow(), header.height, header.passes};
        if (!readRows(context.get(), &rows))
            intercepted();

        image = FileFormat::Detail::RunDecodeProcessing(std::move(image), std::move(profile), options.processing,
                                                        options.colorimetry);
        // Comes last, so the reservation is handed on only after reading and processing have
        // succeeded.
        FileFormat::Common::Detail::keepDecodeMemory(std::move(reservation));
        return image;
    }
} // namespace TarvoCore::Foundation::FileFormat::PNG::Decoder
