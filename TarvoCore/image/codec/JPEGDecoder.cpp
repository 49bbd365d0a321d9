/*
 * Decodes a JPEG stream into 8-bit grey or RGB storage and passes it on to the shared decode
 * processing. ProcessImage runs the library in three phases (header, start, rows), each in its own
 * noexcept function that arms the jump buffer and reports an Outcome, which check turns into an
 * exception. Between header and start it picks the colour profile and reserves memory, because the
 * start may already allocate and fill the coefficient buffer. The phases must run in this order on
 * one context, which carries the library's state between them.
 */
#include "TarvoCore/image/codec/JPEGDecoder.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/codec/CodecSteps.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/image/codec/JPEGCommon.hpp"

#include <algorithm>
#include <cstring>
#include <map>

namespace TarvoCore::Foundation::FileFormat::JPEG::Decoder
{
    using Image::Channel::Format;
    using Image::Channel::Type;
    namespace Container = Image::Container;

    namespace
    {
        // The final zero belongs to the identifier, so all 12 bytes are compared.
        constexpr unsigned char iccIdentifier[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};

        // The phase functions return this rather than throw, so that exceptions start in check,
        // outside the frames that arm the jump buffer.
        enum class Outcome
        {
            Done,
            Jumped,
            IncompleteRows,
        };

        [[nodiscard]] Outcome readHeader(Detail::DecoderContext* context) noexcept
        {
            j_decompress_ptr info = &context->library;
            if (setjmp(context->error->jump) != 0)
                return Outcome::Jumped;
            // JFIF and Adobe markers are recognised without being saved.
            jpeg_save_markers(info, JPEG_APP0 + 2, 0xFFFF);
            // The marker request has to come first, since this call reads past the profile
            // segments. TRUE makes a file that holds only tables an error.
            jpeg_read_header(info, TRUE);
            return Outcome::Done;
        }

        [[nodiscard]] Outcome StartDecoder(Detail::DecoderContext* context) noexcept
        {
            j_decompress_ptr info = &context->library;
            if (setjmp(context->error->jump) != 0)
                return Outcome::Jumped;
            // These settings belong between the two library calls: reading the header resets them
            // to defaults, and starting fixes them. For a file of several scans the start also
            // reads all of them.
            info->dct_method = JDCT_FLOAT;
            info->do_fancy_upsampling = TRUE;
            info->do_block_smoothing = TRUE;
            jpeg_start_decompress(info);
            return Outcome::Done;
        }

        // A view of the image storage that owns nothing; trivially destructible, so a jump past it
        // is harmless.
        struct Rows
        {
            unsigned char* base = nullptr;
            std::uint64_t stride = 0;
            JDIMENSION height = 0;
        };

        [[nodiscard]] Outcome DecodeImage(Detail::DecoderContext* context, const Rows* rows) noexcept
        {
            j_decompress_ptr info = &context->library;
            // The row counter changes after this point but is not read after a jump, so its lost
            // value does not matter.
            if (setjmp(context->error->jump) != 0)
                return Outcome::Jumped;
            for (JDIMENSION y = 0; y < rows->height; ++y)
            {
                // The stride is 64-bit, so the product is computed in 64 bits for large images
                // too.
                JSAMPROW row = rows->base + y * rows->stride;
                if (jpeg_read_scanlines(info, &row, 1) != 1)
                    return Outcome::IncompleteRows;
            }
            // The library treats finishing before the last row as an error, which is why a missing
            // row returns earlier.
            jpeg_finish_decompress(info);
            return Outcome::Done;
        }

        void check(Outcome outcome, const Detail::DecoderContext& context)
        {
            if (outcome == Outcome::Jumped)
                throw Debug::Exception(TARVO_DEBUG_ERROR, Common::Detail::failureText(*context.error));
            if (outcome == Outcome::IncompleteRows)
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Incomplete number of rows were read.\n");
        }

        [[nodiscard]] Colorimetry::Profile fileProfile(const jpeg_decompress_struct& info, bool grey)
        {
            // These are views into marker memory owned by the library; the profile is assembled
            // while the context is alive.
            std::vector<Detail::MarkerData> markers;
            for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next)
                if (marker->marker == JPEG_APP0 + 2 && marker->data != nullptr)
                    markers.emplace_back(marker->data, marker->data_length);
            const std::vector<std::uint8_t> bytes = Detail::AssembleProfile(markers);
            if (!bytes.empty())
            {
                auto loaded = Colorimetry::loadProfile(bytes);
                if (loaded)
                    return std::move(*loaded);
                // A profile that cannot be loaded is logged and does not fail the decode; the
                // default for grey or colour takes its place.
                Debug::Error(std::move(loaded.error()));
            }
            return grey ? Colorimetry::Profile::ExtendedGrey() : Colorimetry::Profile::ExtendedSRGB();
        }

        // Unspecified covers the other output spaces, CMYK for one; MakeImageStorage then expects
        // 0 channels and throws.
        [[nodiscard]] Format formatOf(J_COLOR_SPACE space) noexcept
        {
            return space == JCS_GRAYSCALE ? Format::Y : space == JCS_RGB ? Format::RGB : Format::Unspecified;
        }

        /// The library's coefficient buffer: a file of several scans keeps
        /// every block of every component, padded to whole MCUs, until its
        /// last scan has been read.
        [[nodiscard]] std::uint64_t coefficientBytes(const jpeg_decompress_struct& info) noexcept
        {
            if (!info.progressive_mode && info.comps_in_scan >= info.num_components)
                return 0;
            std::uint64_t bytes = 0;
            for (int c = 0; c < info.num_components; ++c)
            {
                const jpeg_component_info& component = info.comp_info[c];
                const auto roundUp = [](std::uint64_t blocks, int factor) {
                    const std::uint64_t by = static_cast<std::uint64_t>(std::max(factor, 1));
                    return (blocks + by - 1) / by * by;
                };
                // Take a 100 by 100 progressive file with chroma halved both ways. Luma is 13 by
                // 13 blocks with factor 2, rounded up to 14 by 14; at 128 bytes a block that is
                // 25,088. Each chroma component is 7 by 7 with factor 1, or 6,272 bytes. The total
                // is 37,632.
                bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
                         roundUp(component.height_in_blocks, component.v_samp_factor) * sizeof(JBLOCK);
            }
            return bytes;
        }

        // Needs a started decoder, because the output sizes and component counts are set by the
        // start.
        [[nodiscard]] Container::StorageVariant MakeImageStorage(const jpeg_decompress_struct& info)
        {
            const Format format = formatOf(info.out_color_space);
            const int channels = format == Format::Y ? 1 : format == Format::RGB ? 3 : 0;
            if (info.out_color_components != channels)
                throw Debug::Exception(TARVO_DEBUG_ERROR,
                                       "Color component count is inconsistent with the channel format.\n");
            if (info.out_color_components != info.output_components)
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Color mapped output is not supported.\n");
            return Container::MakeStorage(Type::UInt8, format, Image::Channel::Encoding::Normalised,
                                          {static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                                           1});
        }
    } // namespace

    std::vector<std::uint8_t> Detail::AssembleProfile(std::span<const MarkerData> markers)
    {
        // Chunks are keyed by sequence number, so they join in the right order whatever their
        // order in the file.
        std::map<unsigned, MarkerData> chunks;
        for (const MarkerData& data : markers)
        {
            // Other APP2 segments are passed over. A chunk is the identifier (12 bytes), its
            // sequence number, the chunk count, and then the data from offset 14.
            if (data.size() < 14 || std::memcmp(data.data(), iccIdentifier, sizeof iccIdentifier) != 0)
                continue;
            const unsigned sequence = data[12], count = data[13];
            if (sequence < 1 || sequence > count)
                continue;
            // Unlike a foreign segment, a chunk with fewer than two data bytes discards the whole
            // profile.
            if (data.size() < 16)
                return {};
            // When a sequence number repeats, the later chunk wins.
            chunks.insert_or_assign(sequence, data);
        }
        std::vector<std::uint8_t> bytes;
        unsigned expected = 1;
        for (const auto& [sequence, data] : chunks)
        {
            // Sequence numbers must run 1, 2, 3 without gaps and each chunk must name the number
            // found. With chunks 1 and 3 of 3, the first already fails, as it says 3 and the map
            // holds 2; no partial profile is returned.
            if (sequence != expected++ || data[13] != chunks.size())
                return {};
            bytes.insert(bytes.end(), data.begin() + 14, data.end());
        }
        return bytes;
    }

    std::function<Type(Type)> Detail::MakeChannelTypeValidator(const Container::StorageVariant& image)
    {
        return FileFormat::Detail::RequestedOr(image.type());
    }

    std::function<Format(Format)> Detail::MakeChannelFormatValidator(const Container::StorageVariant& image)
    {
        return FileFormat::Detail::RequestedOr(image.format());
    }

    // Returns the processed image or throws; the context frees the library's memory either way.
    Container::StorageVariant Detail::ProcessImage(std::streambuf& stream, const DecoderOptions& options)
    {
        const DecoderContextPtr context = MakeDecoderContext(stream);
        jpeg_decompress_struct& info = context->library;
        check(readHeader(context.get()), *context);
        // Both flags are set while the header is read; a file with neither marker is refused here.
        if (!info.saw_JFIF_marker && !info.saw_Adobe_marker)
            throw Debug::Exception(TARVO_DEBUG_ERROR, "Unsupported JPEG image format.\n");
        // Comes before the sides are narrowed to int and before any image storage is made.
        FileFormat::Common::Detail::checkImagePixels(info.image_width, info.image_height);
        Colorimetry::Profile profile = fileProfile(info, info.out_color_space == JCS_GRAYSCALE);
        // Declared outside the condition so that it lasts through the whole decode; if a later
        // step throws, its destructor gives the bytes back.
        FileFormat::Common::DecodeBudget::Reservation reservation;
        if (const Format format = formatOf(info.out_color_space); format != Format::Unspecified)
            reservation = FileFormat::Detail::ReserveDecodeMemory(
                Type::UInt8, format, {static_cast<int>(info.image_width), static_cast<int>(info.image_height), 1},
                coefficientBytes(info), profile, options.processing, options.colorimetry);
        check(StartDecoder(context.get()), *context);

        Container::StorageVariant image = MakeImageStorage(info);
        // Points into the image, which therefore must not be moved or replaced until all rows are
        // decoded.
        const Rows rows{static_cast<unsigned char*>(image.pointer()), image.bytesPerRow(), info.output_height};
        check(DecodeImage(context.get(), &rows), *context);

        image = FileFormat::Detail::RunDecodeProcessing(std::move(image), std::move(profile), options.processing,
                                                        options.colorimetry);
        FileFormat::Common::Detail::keepDecodeMemory(std::move(reservation));
        return image;
    }
} // namespace TarvoCore::Foundation::FileFormat::JPEG::Decoder
