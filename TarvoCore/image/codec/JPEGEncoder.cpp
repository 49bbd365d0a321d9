/*
 * Turns an image into one JPEG stream in two phases. ProcessImage first settles the options
 * through the validators, runs the conversion steps and gathers the profile chunks and comment,
 * all of which may throw. It then puts plain values and borrowed pointers into a WriteSetup and
 * passes that to EncodeImage, which makes the libjpeg calls under one setjmp and reports back by
 * Outcome. Exceptions are raised only outside that frame, so the converted image, chunks and
 * comment must stay alive in ProcessImage until EncodeImage returns.
 */
#include "TarvoCore/image/codec/JPEGEncoder.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/codec/CodecSteps.hpp"
#include "TarvoCore/image/CallSequence.hpp"
#include "TarvoCore/image/ImageInfo.hpp"
#include "TarvoCore/image/codec/JPEGCommon.hpp"
#include "TarvoCore/image/processing/ChannelFormatTransform.hpp"
#include "TarvoCore/image/processing/ChannelTypeTransform.hpp"

#include <algorithm>
#include <string>

namespace TarvoCore::Foundation::FileFormat::JPEG::Encoder
{
    using Image::Channel::Format;
    using Image::Channel::Type;
    using Image::Processing::AlphaMode;
    namespace Container = Image::Container;

    namespace
    {
        // A marker's 16-bit length counts its own two bytes, which leaves 65,533 for data; the
        // 14-byte header written by MakeProfileChunks takes that down to 65,519.
        constexpr std::size_t chunkProfileBytes = 65519;

        // Everything the writing phase hands to the library. Plain data
        // only: this record is read in a frame the library may leave by
        // longjmp.
        struct WriteSetup
        {
            JDIMENSION width = 0;
            JDIMENSION height = 0;
            int components = 1;
            J_COLOR_SPACE space = JCS_GRAYSCALE;
            bool optimiseCoding = true;
            int quality = 85;
            bool progressive = false;
            std::uint32_t arithmeticCoding = 0;
            SamplingFactors luma{};
            // Borrowed, like comment and base: the record owns nothing, so leaving the frame by
            // longjmp skips no destructor.
            const std::vector<std::uint8_t>* chunks = nullptr;
            std::size_t chunkCount = 0;
            const std::string* comment = nullptr;
            const unsigned char* base = nullptr;
            std::uint64_t stride = 0;
        };

        // How EncodeImage ended. It is noexcept and cannot throw past the library's frames, so
        // ProcessImage turns the two failures into exceptions.
        enum class Outcome
        {
            Done,
            Jumped,
            IncompleteRows,
        };

        [[nodiscard]] Outcome EncodeImage(Detail::EncoderContext* context, const WriteSetup* setup) noexcept
        {
            j_compress_ptr info = &context->library;
            // Must precede the first library call, because a jump needs this frame to be live. A
            // library error raised further down comes back here with a nonzero value.
            if (setjmp(context->error->jump) != 0)
                return Outcome::Jumped;
            // SetImageAttributes
            info->image_width = setup->width;
            info->image_height = setup->height;
            info->input_components = setup->components;
            info->in_color_space = setup->space;
            // Reads in_color_space, so that is set first, and resets the coding parameters, so
            // every choice below has to follow it. RGB input is stored as YCbCr by default.
            jpeg_set_defaults(info);
            info->dct_method = JDCT_FLOAT;
            info->optimize_coding = setup->optimiseCoding ? TRUE : FALSE;
            // TRUE keeps the quantisation table entries within the 255 that baseline decoders
            // accept, which matters at low qualities.
            jpeg_set_quality(info, setup->quality, TRUE);
            if (setup->progressive)
                jpeg_simple_progression(info);
            // Any value above 1 leaves the setting that jpeg_set_defaults made.
            if (setup->arithmeticCoding <= 1)
                info->arith_code = setup->arithmeticCoding == 1 ? TRUE : FALSE;
            // Arithmetic coding adapts by itself; the library refuses it
            // together with optimised Huffman tables.
            if (info->arith_code)
                info->optimize_coding = FALSE;
            // Grey has a single component and nothing to subsample. With a JFIF or Adobe header
            // the ids 1, 2 and 3 are Y, Cb and Cr; luma takes the larger factors and chroma stays
            // at 1, so {2, 2} stores one chroma sample for each 2 by 2 pixels.
            if (setup->components >= 2 && (info->write_JFIF_header || info->write_Adobe_marker))
                for (int c = 0; c < info->num_components; ++c)
                {
                    jpeg_component_info& component = info->comp_info[c];
                    if (component.component_id == 1)
                    {
                        component.h_samp_factor = setup->luma.horizontal;
                        component.v_samp_factor = setup->luma.vertical;
                    }
                    else if (component.component_id == 2 || component.component_id == 3)
                    {
                        component.h_samp_factor = 1;
                        component.v_samp_factor = 1;
                    }
                }

            // Extra markers are accepted only between this call and the first scanline, hence
            // profile, then comment, then rows.
            jpeg_start_compress(info, TRUE);
            for (std::size_t k = 0; k < setup->chunkCount; ++k)
                jpeg_write_marker(info, JPEG_APP0 + 2, setup->chunks[k].data(),
                                  static_cast<unsigned>(setup->chunks[k].size()));
            if (setup->comment != nullptr)
                jpeg_write_marker(info, JPEG_COM, reinterpret_cast<const JOCTET*>(setup->comment->data()),
                                  static_cast<unsigned>(setup->comment->size()));
            for (JDIMENSION y = 0; y < setup->height; ++y)
            {
                // The library only reads the rows it is given.
                JSAMPROW row = const_cast<unsigned char*>(setup->base + y * setup->stride);
                // One row is offered at a time, so any result but 1 means the row was not taken.
                if (jpeg_write_scanlines(info, &row, 1) != 1)
                    return Outcome::IncompleteRows;
            }
            // Completes the file. With optimised Huffman tables or progressive scans the library
            // holds the coefficients back and writes the image data here, so stream errors can
            // still jump from this call.
            jpeg_finish_compress(info);
            return Outcome::Done;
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

    std::function<AlphaMode(AlphaMode)> Detail::MakeAlphaValidator(const Container::StorageVariant& image)
    {
        // Captured as a plain bool, so the returned function does not depend on the image's
        // lifetime.
        const bool alpha = image.format() == Format::YA || image.format() == Format::RGBA;
        return [alpha](AlphaMode) { return alpha ? AlphaMode::Premultiply : AlphaMode{}; };
    }

    Detail::ValidatedOptions Detail::validateOptions(const Container::StorageVariant& image,
                                                     const EncoderOptions& options)
    {
        namespace Common = FileFormat::Common;
        const Common::Validator validator{MakeChannelTypeValidator(image), MakeChannelFormatValidator(image),
                                          MakeAlphaValidator(image)};
        ValidatedOptions validated;
        FileFormat::Detail::ValidateGroups(options, validator, validated);
        // The JPEG settings are copied as given; out-of-range values are dealt with where they are
        // used, by LumaSampling, jpeg_set_quality and the arithmeticCoding test in EncodeImage.
        validated.sampling = options.sampling;
        validated.progressive = options.progressive;
        validated.quality = options.quality;
        validated.arithmeticCoding = options.arithmeticCoding;
        validated.optimiseCoding = options.optimiseCoding;
        return validated;
    }

    std::vector<std::vector<std::uint8_t>> Detail::MakeProfileChunks(std::span<const std::uint8_t> profile)
    {
        std::vector<std::vector<std::uint8_t>> chunks;
        // Rounds up: 100,000 bytes give 165,518 / 65,519 = 2 chunks, of 65,519 and 34,481 bytes.
        // An empty profile gives none.
        const std::size_t count = (profile.size() + chunkProfileBytes - 1) / chunkProfileBytes;
        for (std::size_t k = 0; k < count; ++k)
        {
            const auto part = profile.subspan(k * chunkProfileBytes,
                                              std::min(chunkProfileBytes, profile.size() - k * chunkProfileBytes));
            // Chunk numbers start at 1 and each chunk repeats the count, so the two chunks of the
            // example carry 1, 2 and 2, 2.
            std::vector<std::uint8_t> data = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0,
                                              static_cast<std::uint8_t>(k + 1), static_cast<std::uint8_t>(count)};
            data.insert(data.end(), part.begin(), part.end());
            chunks.push_back(std::move(data));
        }
        return chunks;
    }

    void Detail::ProcessImage(const Container::StorageVariant& image, const EncoderOptions& options,
                              std::streambuf& stream)
    {
        const ValidatedOptions validated = validateOptions(image, options);
        const auto& processing = validated.processing;
        const auto& colorimetry = validated.colorimetry;
        // The order matters: alpha has to be multiplied in before the format step drops it, and
        // dithering has to come before the reduction to 8 bits.
        const Container::StorageVariant converted = Functional::CallSequence(
            Image::Processing::MakeAlphaTransform(processing.alphaMode),
            Image::Processing::MakeChannelFormatTransform(processing.channelFormat),
            Image::Processing::MakeColorimetryTransform(FileFormat::Common::Detail::transformOptions(colorimetry)),
            Image::Processing::MakeDitherTransform(processing.ditherMode, processing.channelType),
            Image::Processing::MakeChannelTypeTransform(processing.channelType))(Container::StorageVariant(image));

        WriteSetup setup;
        const Format format = converted.format();
        // EncodeImage reads the pixels as 1 or 3 interleaved bytes, so any other layout would be
        // misread. A format that NearestFormat cannot place is one way to get here.
        if ((format != Format::Y && format != Format::RGB) || converted.type() != Type::UInt8)
            throw Debug::Exception(TARVO_DEBUG_ERROR, "Unknown or unsupported format.\n",
                                   Image::Utility::ImageInfo(converted, 0));
        setup.space = format == Format::Y ? JCS_GRAYSCALE : JCS_RGB;
        setup.components = format == Format::Y ? 1 : 3;
        setup.width = static_cast<JDIMENSION>(converted.size()[0]);
        setup.height = static_cast<JDIMENSION>(converted.size()[1]);
        setup.optimiseCoding = validated.optimiseCoding;
        setup.quality = validated.quality;
        setup.progressive = validated.progressive;
        setup.arithmeticCoding = validated.arithmeticCoding;
        setup.luma = LumaSampling(validated.sampling);
        setup.base = static_cast<const unsigned char*>(converted.pointer());
        setup.stride = converted.bytesPerRow();

        std::vector<std::vector<std::uint8_t>> chunks;
        // Without a profile the decoder falls back to Extended sRGB or its grey counterpart, so
        // sRGB targets need no chunks.
        if (colorimetry.enable)
        {
            const Colorimetry::Name name = Colorimetry::deduceProfileName(colorimetry.targetProfile);
            if (name != Colorimetry::Name::sRGB && name != Colorimetry::Name::ExtendedSRGB)
            {
                auto bytes = colorimetry.targetProfile.iccData();
                if (!bytes)
                    throw Debug::Exception(TARVO_DEBUG_ERROR, bytes.error());
                chunks = MakeProfileChunks(*bytes);
            }
        }
        // Taken once the vector is final, since later growth would move the chunks. With no
        // profile the count is 0 and the pointer is never followed.
        setup.chunks = chunks.data();
        setup.chunkCount = chunks.size();
        std::string comment;
        if (!validated.metadata.text.empty())
        {
            comment = validated.metadata.text;
            // Becomes part of size(), so "abc" is written as 4 bytes. Empty text leaves
            // setup.comment null and no COM marker is written.
            comment.push_back('\0');
            setup.comment = &comment;
        }

        // Created after the checks and conversions that can throw; being an owning pointer, it
        // also releases the library state when the throws below unwind.
        const EncoderContextPtr context = MakeEncoderContext(stream);
        const Outcome outcome = EncodeImage(context.get(), &setup);
        if (outcome == Outcome::Jumped)
            throw Debug::Exception(TARVO_DEBUG_ERROR, Common::Detail::failureText(*context->error));
        if (outcome == Outcome::IncompleteRows)
            throw Debug::Exception(TARVO_DEBUG_ERROR, "Incomplete number of rows were written.\n");
    }
} // namespace TarvoCore::Foundation::FileFormat::JPEG::Encoder
