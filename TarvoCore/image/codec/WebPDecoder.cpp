/*
 * Decodes the first frame of a WebP file into 8-bit RGB or RGBA storage, then runs the processing
 * steps on it. ProcessImage drives this: the stream is read into a DecoderContext, whose mux
 * yields format, profile, canvas size and frame, and memory is reserved before the pixels are
 * decoded. The mux points into the context's buffer, so that buffer must not change while the mux
 * lives. GetChannelFormat has to come first, as it turns a null mux into an exception.
 */
#include "TarvoCore/image/codec/WebPDecoder.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/image/codec/CodecSteps.hpp"
#include "TarvoCore/foundation/Logging.hpp"

#include <webp/decode.h>

#include <algorithm>
#include <span>

namespace TarvoCore::Foundation::FileFormat::WebP::Decoder
{
    using Image::Channel::Format;
    using Image::Channel::Type;
    namespace Container = Image::Container;

    namespace
    {
        constexpr std::size_t readStep = std::size_t{1} << 20;

        constexpr std::size_t firstStep = std::size_t{1} << 12;

        /// Appends up to `count` bytes of the stream to `buffer`, in steps
        /// that double up to a limit, so that a size that lies costs no more
        /// than twice the bytes there (and a small file no large buffer).
        void readUpTo(std::streambuf& stream, std::vector<std::uint8_t>& buffer, std::uint64_t count)
        {
            // `count` is the wanted total size, bytes already held included. From 12 bytes towards
            // 100,000 the steps are 4,096, 4,108, 8,216 and so on, until a step reaches the 1 MiB
            // limit.
            while (buffer.size() < count)
            {
                const std::size_t at = buffer.size();
                const std::size_t step = static_cast<std::size_t>(
                    std::min<std::uint64_t>(std::clamp(at, firstStep, readStep), count - at));
                buffer.resize(at + step);
                const std::streamsize got =
                    stream.sgetn(reinterpret_cast<char*>(buffer.data() + at), static_cast<std::streamsize>(step));
                // A short read is taken as the end of the data: the buffer shrinks to the bytes
                // that came, and a negative result counts as none.
                const std::size_t kept = got > 0 ? static_cast<std::size_t>(got) : 0;
                buffer.resize(at + kept);
                if (kept < step)
                    return;
            }
        }
    } // namespace

    Detail::DecoderContext::~DecoderContext()
    {
        // The mux is deleted in the destructor's body because it refers to the buffer, which as a
        // member is destroyed only after the body.
        if (mux != nullptr)
            WebPMuxDelete(mux);
    }

    Detail::DecoderContextPtr Detail::MakeDecoderContext(std::streambuf& stream)
    {
        auto context = std::make_unique<DecoderContext>();
        std::vector<std::uint8_t>& buffer = context->buffer;
        readUpTo(stream, buffer, 12);
        if (buffer.size() == 12)
        {
            // The RIFF size is little-endian and leaves out the first 8 bytes, hence the + 8
            // below: hex 24 10 00 00 is 4,132, so the target is 4,140 bytes in all. The 64-bit sum
            // cannot wrap.
            const std::uint64_t riffSize = std::uint64_t(buffer[4]) | std::uint64_t(buffer[5]) << 8 |
                                           std::uint64_t(buffer[6]) << 16 | std::uint64_t(buffer[7]) << 24;
            readUpTo(stream, buffer, std::min(riffSize + 8, Container::maximumStorageBytes()));
        }
        // Set only after the last read, since growing the vector can move its bytes. The 0 tells
        // WebPMuxCreate not to copy them; data it cannot parse gives a null mux, which is not
        // reported here.
        context->view = {buffer.data(), buffer.size()};
        context->mux = WebPMuxCreate(&context->view, 0);
        return context;
    }

    Format Detail::GetChannelFormat(const DecoderContext& context)
    {
        std::uint32_t flags = 0;
        if (context.mux == nullptr || WebPMuxGetFeatures(context.mux, &flags) != WEBP_MUX_OK)
            throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to get feature flags.\n");
        return (flags & ALPHA_FLAG) != 0 ? Format::RGBA : Format::RGB;
    }

    namespace
    {
        [[nodiscard]] Colorimetry::Profile fileProfile(const Detail::DecoderContext& context, Format format)
        {
            WebPData chunk{};
            if (WebPMuxGetChunk(context.mux, "ICCP", &chunk) == WEBP_MUX_OK && chunk.bytes != nullptr)
            {
                // A profile that does not load does not stop the decode: its error is logged and
                // the default below is used, as for a file without an ICCP chunk.
                auto loaded = Colorimetry::loadProfile(std::span<const std::uint8_t>(chunk.bytes, chunk.size));
                if (loaded)
                    return std::move(*loaded);
                Debug::Error(std::move(loaded.error()));
            }
            return format == Format::Y || format == Format::YA ? Colorimetry::Profile::ExtendedGrey()
                                                               : Colorimetry::Profile::ExtendedSRGB();
        }

        [[nodiscard]] Container::Size canvasSize(const Detail::DecoderContext& context)
        {
            int width = 1, height = 1;
            if (WebPMuxGetCanvasSize(context.mux, &width, &height) != WEBP_MUX_OK)
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to get canvas size.\n");
            FileFormat::Common::Detail::checkImagePixels(static_cast<std::uint64_t>(std::max(width, 1)),
                                                         static_cast<std::uint64_t>(std::max(height, 1)));
            return {width, height, 1};
        }

        /// The first frame; its bitstream is a copy that the caller frees.
        struct Frame
        {
            WebPMuxFrameInfo info{};
            // Points at this object's own info.bitstream and frees its bytes, not the struct. A
            // Frame must therefore stay where it is, and takeFirstFrame fills one in place.
            // Declared last, it is destroyed while info still exists.
            std::unique_ptr<WebPData, void (*)(WebPData*)> owned{nullptr, WebPDataClear};
        };

        void takeFirstFrame(const Detail::DecoderContext& context, Frame& frame)
        {
            if (WebPMuxGetFrame(context.mux, 1, &frame.info) != WEBP_MUX_OK)
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to access the first image frame.\n");
            frame.owned.reset(&frame.info.bitstream);
        }

        /// What the library allocates beside the output: a lossless frame
        /// decodes into a whole image of 32-bit pixels first; a lossy one
        /// keeps its alpha plane.
        /// (A frame larger than the canvas is refused before the library
        /// allocates.)
        [[nodiscard]] std::uint64_t workingBytes(const WebPData& bitstream, const Container::Size& canvas)
        {
            WebPBitstreamFeatures features{};
            if (WebPGetFeatures(bitstream.bytes, bitstream.size, &features) != VP8_STATUS_OK)
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to decode the image.\n");
            // The inner max keeps the upper bound of the clamp from falling below 1. For a 640 by
            // 480 frame that fills its canvas, lossless needs 307,200 times 4, or 1,228,800 bytes,
            // lossy with alpha 307,200 and lossy without alpha 0.
            const std::uint64_t pixels =
                static_cast<std::uint64_t>(std::clamp(features.width, 1, std::max(canvas[0], 1))) *
                static_cast<std::uint64_t>(std::clamp(features.height, 1, std::max(canvas[1], 1)));
            if (features.format == 2)
                return pixels * 4;
            return features.has_alpha != 0 ? pixels : 0;
        }

        void DecodeImage(const WebPMuxFrameInfo& frame, Container::StorageVariant& image)
        {
            // The library writes straight into the image's storage, so size and stride must
            // describe that storage; a null result means the decode failed.
            const auto size = static_cast<std::size_t>(image.bytesPerPlane());
            const int stride = static_cast<int>(image.bytesPerRow());
            auto* pixels = static_cast<std::uint8_t*>(image.pointer());
            const std::uint8_t* decoded = nullptr;
            if (image.format() == Format::RGBA)
                decoded = WebPDecodeRGBAInto(frame.bitstream.bytes, frame.bitstream.size, pixels, size, stride);
            else if (image.format() == Format::RGB)
                decoded = WebPDecodeRGBInto(frame.bitstream.bytes, frame.bitstream.size, pixels, size, stride);
            else
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Unsupported channel format.\n");
            if (decoded == nullptr)
                throw Debug::Exception(TARVO_DEBUG_ERROR, "Failed to decode the image.\n");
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
        const DecoderContextPtr context = MakeDecoderContext(stream);
        const Format format = GetChannelFormat(*context);
        Colorimetry::Profile profile = fileProfile(*context, format);
        const Container::Size size = canvasSize(*context);
        Frame frame;
        takeFirstFrame(*context, frame);
        // Comes before MakeStorage, so a refusal costs no pixel memory. It reads the profile,
        // which must not be moved away until the processing below.
        FileFormat::Common::DecodeBudget::Reservation reservation = FileFormat::Detail::ReserveDecodeMemory(
            Type::UInt8, format, size, workingBytes(frame.info.bitstream, size), profile, options.processing,
            options.colorimetry);
        Container::StorageVariant image =
            Container::MakeStorage(Type::UInt8, format, Image::Channel::Encoding::Normalised, size);
        DecodeImage(frame.info, image);
        // The compressed copy has served its purpose; freeing it here lowers the memory held
        // during processing.
        frame.owned.reset();

        image = FileFormat::Detail::RunDecodeProcessing(std::move(image), std::move(profile), options.processing,
                                                        options.colorimetry);
        // Reached only when processing has succeeded; on an exception the local reservation is
        // destroyed instead.
        FileFormat::Common::Detail::keepDecodeMemory(std::move(reservation));
        return image;
    }
} // namespace TarvoCore::Foundation::FileFormat::WebP::Decoder
