/*
 * Builds a WebP container in memory and hands it to a stream in a single write. ProcessImage
 * settles the options against the image, converts the pixels, fills one libwebp mux with profile,
 * background, text and bitstream, then assembles it. That mux, held by EncoderContext, is the
 * state the steps share, and each step throws when libwebp refuses its part. Because the stream is
 * used last, a failure in an earlier step leaves it untouched.
 */
#include "TarvoCore/image/codec/WebPEncoder.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/codec/CodecSteps.hpp"

#include <webp/encode.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::FileFormat::WebP::Encoder
{
    using Image::Channel::Format;
    using Image::Channel::Type;
    namespace Container = Image::Container;

    namespace
    {
        // Buffers that libwebp allocates have to be released with WebPFree, not with delete, so
        // this deleter is what makes unique_ptr usable for them.
        struct LibraryBytes
        {
            void operator()(std::uint8_t* bytes) const noexcept { WebPFree(bytes); }
        };
        using LibraryBuffer = std::unique_ptr<std::uint8_t, LibraryBytes>;

        [[nodiscard]] std::uint32_t channelByte(double value) noexcept
        {
            // Written as a negation so that NaN, which fails every comparison, gives 0 together
            // with zero and the negative values.
            if (!(value > 0))
                return 0;
            // Capping at 1 before scaling turns infinity into 255. Adding 0.5 before the floor
            // rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
            return static_cast<std::uint32_t>(std::min(std::floor(std::min(value, 1.0) * 255.0 + 0.5), 255.0));
        }

        void SetColorimetryChunks(const Detail::EncoderContext& context,
                                  const FileFormat::Common::Validated<FileFormat::Common::ColorimetryOptions>& colorimetry)
        {
            if (!colorimetry.enable)
                return;
            const Colorimetry::Name name = Colorimetry::deduceProfileName(colorimetry.targetProfile);
            if (name == Colorimetry::Name::sRGB || name == Colorimetry::Name::ExtendedSRGB)
                return;
            // The chunk below only points into these bytes, so they must stay alive until the mux
            // has taken them.
            auto bytes = colorimetry.targetProfile.iccData();
            if (!bytes)
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to set the ICC profile chunk.\n");
            const WebPData chunk{bytes->data(), bytes->size()};
            // The last argument, 1, makes the mux copy the payload; with 0 it would keep a pointer
            // to bytes that die when this function returns.
            if (WebPMuxSetChunk(context.mux, "ICCP", &chunk, 1) != WEBP_MUX_OK)
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to set the ICC profile chunk.\n");
        }

        void SetAnimationParameters(const Detail::EncoderContext& context,
                                    const FileFormat::Common::MetadataOptions& metadata)
        {
            if (!metadata.hasBackground)
                return;
            // The second member is the loop count, where 0 means endless repetition.
            const WebPMuxAnimParams parameters{Detail::PackBackground(metadata.background), 0};
            if (WebPMuxSetAnimationParams(context.mux, &parameters) != WEBP_MUX_OK)
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to set animation parameters.\n");
        }

        void SetTextChunk(const Detail::EncoderContext& context, const std::string& text)
        {
            if (text.empty())
                return;
            std::vector<std::uint8_t> payload(text.begin(), text.end());
            // The stored text ends with a zero byte that counts towards the chunk size: "abc"
            // gives a payload of 4 bytes.
            payload.push_back(0);
            const WebPData chunk{payload.data(), payload.size()};
            if (WebPMuxSetChunk(context.mux, "TEXT", &chunk, 1) != WEBP_MUX_OK)
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to set the text chunk.\n");
        }

        // Reads the pixels as bytes and checks only the channel format, so the image must already
        // be UInt8, which the conversion in ProcessImage provides. The lossless calls take no
        // quality, so that value matters for lossy output only.
        void EncodeImage(const Detail::EncoderContext& context, const Container::StorageVariant& image, bool lossless,
                         std::int32_t quality)
        {
            const auto* pixels = static_cast<const std::uint8_t*>(image.pointer());
            const int width = image.size()[0], height = image.size()[1];
            // The distance between row starts in bytes, not the width in pixels; any padding at
            // the end of a row is thereby skipped.
            const int stride = static_cast<int>(image.bytesPerRow());
            const auto factor = static_cast<float>(quality);
            std::uint8_t* output = nullptr;
            std::size_t size = 0;
            if (image.format() == Format::RGBA)
                size = lossless ? WebPEncodeLosslessRGBA(pixels, width, height, stride, &output)
                                : WebPEncodeRGBA(pixels, width, height, stride, factor, &output);
            else if (image.format() == Format::RGB)
                size = lossless ? WebPEncodeLosslessRGB(pixels, width, height, stride, &output)
                                : WebPEncodeRGB(pixels, width, height, stride, factor, &output);
            else
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Unsupported channel format.\n");
            // Takes ownership before the checks, so the buffer is freed on the throwing paths as
            // well. A null output is fine, since unique_ptr does not call its deleter for null.
            const LibraryBuffer owned(output);
            if (size == 0 || output == nullptr)
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to encode the image.\n");
            const WebPData bitstream{output, size};
            // Copies the bitstream into the mux, because the encoder's buffer is freed at the end
            // of this function while assembly comes later.
            if (WebPMuxSetImage(context.mux, &bitstream, 1) != WEBP_MUX_OK)
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to set the image chunk.\n");
        }

        void WriteStream(const Detail::EncoderContext& context, std::streambuf& stream)
        {
            WebPData assembled{};
            if (WebPMuxAssemble(context.mux, &assembled) != WEBP_MUX_OK)
            {
                WebPDataClear(&assembled);
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to assemble chunks.\n");
            }
            // WebPData exposes its bytes as const although the caller owns an assembled container,
            // hence the cast. The owner also frees them when the write below throws.
            const LibraryBuffer owned(const_cast<std::uint8_t*>(assembled.bytes));
            const auto size = static_cast<std::streamsize>(assembled.size);
            // A short write skips the synchronisation, and either failure ends in the same
            // exception; by then some bytes may already have reached the stream.
            if (stream.sputn(reinterpret_cast<const char*>(assembled.bytes), size) != size || stream.pubsync() < 0)
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Stream I/O error.\n");
        }
    } // namespace

    Detail::EncoderContext::~EncoderContext()
    {
        if (mux != nullptr)
            WebPMuxDelete(mux);
    }

    std::uint32_t Detail::PackBackground(const std::array<double, 4>& background) noexcept
    {
        // channelByte returns an unsigned 32-bit value, so shifting alpha into the top byte cannot
        // overflow a signed int. Red 1, green 0.5, blue 0, alpha 1 pack to 0xFFFF8000.
        return channelByte(background[2]) | channelByte(background[1]) << 8 | channelByte(background[0]) << 16 |
               channelByte(background[3]) << 24;
    }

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
        // Covers the processing, colorimetry and metadata groups. The WebP settings are copied by
        // hand below, so a new one needs its own line here or the validated record keeps its
        // default.
        FileFormat::Detail::ValidateGroups(options, validator, validated);
        validated.lossless = options.lossless;
        validated.quality = options.quality;
        return validated;
    }

    void Detail::ProcessImage(const Container::StorageVariant& image, const EncoderOptions& options,
                              std::streambuf& stream)
    {
        const ValidatedOptions validated = validateOptions(image, options);
        const auto& processing = validated.processing;
        const Container::StorageVariant converted =
            FileFormat::Detail::ConvertForWriting(image, processing, validated.colorimetry);

        // From here on the context owns the mux, so it is deleted whichever of the following steps
        // throws.
        const auto context = std::make_unique<EncoderContext>();
        context->mux = WebPMuxNew();
        if (context->mux == nullptr)
            throw Debug::Exception(TARVO_DEBUG_CRITICAL, "Failed to assemble chunks.\n");
        SetColorimetryChunks(*context, validated.colorimetry);
        SetAnimationParameters(*context, validated.metadata);
        SetTextChunk(*context, validated.metadata.text);
        // Takes the converted image, not the caller's, and must come before WriteStream, which
        // assembles only what the mux holds at that moment.
        EncodeImage(*context, converted, validated.lossless, validated.quality);
        WriteStream(*context, stream);
    }
} // namespace TarvoCore::Foundation::FileFormat::WebP::Encoder
