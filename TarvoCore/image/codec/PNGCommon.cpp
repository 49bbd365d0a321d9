/*
 * Creates and frees the libpng structs behind a context and moves bytes between libpng and a
 * std::streambuf. The stream's address is kept in the libpng struct as its I/O pointer, and the
 * three stream callbacks fetch it back through streamOf, so the stream must outlive the context.
 * In these callbacks a failure first becomes a flag inside the try block, and png_error is called
 * after that block is left. The jump point it needs is the caller's to arm before libpng reads or
 * writes.
 */
#include "TarvoCore/image/codec/PNGCommon.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"

#include <algorithm>
#include <string_view>

namespace TarvoCore::Foundation::FileFormat::PNG
{
    namespace
    {
        constexpr const char* streamError = "Stream I/O error.";

        // A null message is posted as empty text, because a string_view must not be built from a
        // null char pointer.
        void post(const Debug::Information& information, png_const_charp message) noexcept
        {
            try
            {
                Debug::Error(Debug::Message(information, std::string_view(message != nullptr ? message : "")));
            }
            catch (...)
            {
            }
        }

        [[nodiscard]] std::streambuf* streamOf(png_structp png) noexcept
        {
            return static_cast<std::streambuf*>(png_get_io_ptr(png));
        }
    } // namespace

    void Common::ErrorMessageCallback(png_structp, png_const_charp message)
    {
        // Returning is enough here: libpng itself then jumps to the armed jump point.
        post(TARVO_DEBUG_ERROR, message);
    }

    void Common::WarningMessageCallback(png_structp, png_const_charp message)
    {
        post(TARVO_DEBUG_WARNING, message);
    }

    Decoder::Detail::DecoderContext::~DecoderContext()
    {
        // A null `info` means its creation failed or was not reached; libpng then takes a null
        // pointer in place of its address and frees the read struct alone.
        if (png != nullptr)
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }

    Decoder::Detail::DecoderContextPtr Decoder::Detail::MakeDecoderContext(std::streambuf& stream,
                                                                          std::uint64_t maximumSide)
    {
        // The context owns whatever is made from here on, so the throws below free it through the
        // destructor.
        auto context = std::make_unique<DecoderContext>();
        context->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Common::ErrorMessageCallback,
                                              Common::WarningMessageCallback);
        if (context->png == nullptr)
            throw Debug::Exception(TARVO_DEBUG_CRITICAL, "Failed to create the PNG read struct.\n");
        context->info = png_create_info_struct(context->png);
        if (context->info == nullptr)
            throw Debug::Exception(TARVO_DEBUG_CRITICAL, "Failed to create the PNG info struct.\n");
        png_set_read_fn(context->png, &stream, LoadDataCallback);
        // A limit of 0 becomes 1 and one of 5,000,000,000 becomes 2,147,483,647, so the narrowing
        // to 32 bits loses nothing.
        const auto side = static_cast<png_uint_32>(std::clamp<std::uint64_t>(maximumSide, 1, PNG_UINT_31_MAX));
        png_set_user_limits(context->png, side, side);
        png_set_chunk_malloc_max(context->png, Common::maximumChunkBytes);
        // Chunks the reader never uses are skipped as they are read: libpng
        // would first make (and clear) a buffer of the length a chunk claims,
        // half a gigabyte for a file of a few hundred bytes.
        static constexpr png_byte unused[] = "tEXt\0zTXt\0iTXt\0sPLT\0eXIf\0pCAL\0sCAL\0hIST\0tIME\0pHYs\0oFFs\0sBIT";
        // Each name takes five bytes, four letters and a zero, and the literal's own terminator
        // closes the last one: 60 bytes give a count of 12. A name added at the end needs a `\0`
        // before it.
        png_set_keep_unknown_chunks(context->png, PNG_HANDLE_CHUNK_NEVER, unused, static_cast<int>(sizeof unused / 5));
        return context;
    }

    void Decoder::Detail::LoadDataCallback(png_structp png, png_bytep data, std::size_t length)
    {
        std::streamsize got = 0;
        bool failed = false;
        try
        {
            std::streambuf* stream = streamOf(png);
            // A negative count has to be caught before the cast below: -1 as a std::size_t is the
            // largest value there is and would pass for a full read.
            failed = stream == nullptr ||
                     (got = stream->sgetn(reinterpret_cast<char*>(data), static_cast<std::streamsize>(length))) < 0;
        }
        catch (...)
        {
            failed = true;
        }
        // Called outside the catch handler on purpose: a longjmp out of the handler would skip the
        // end of the exception's handling.
        if (failed || static_cast<std::size_t>(got) < length)
            png_error(png, streamError);
    }

    Encoder::Detail::EncoderContext::~EncoderContext()
    {
        if (png != nullptr)
            png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    }

    Encoder::Detail::EncoderContextPtr Encoder::Detail::MakeEncoderContext(std::streambuf& stream)
    {
        auto context = std::make_unique<EncoderContext>();
        context->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Common::ErrorMessageCallback,
                                               Common::WarningMessageCallback);
        if (context->png == nullptr)
            throw Debug::Exception(TARVO_DEBUG_CRITICAL, "Failed to create the PNG write struct.\n");
        context->info = png_create_info_struct(context->png);
        if (context->info == nullptr)
            throw Debug::Exception(TARVO_DEBUG_CRITICAL, "Failed to create the PNG info struct.\n");
        // The flush callback is passed as well, because libpng's default one would treat the
        // stream pointer as a C FILE.
        png_set_write_fn(context->png, &stream, SaveDataCallback, SaveFlushDataCallback);
        return context;
    }

    void Encoder::Detail::SaveDataCallback(png_structp png, png_bytep data, std::size_t length)
    {
        bool failed = false;
        try
        {
            std::streambuf* stream = streamOf(png);
            // Taking 4,000 of 8,192 bytes is a failure; the rest is not tried again.
            failed = stream == nullptr ||
                     stream->sputn(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length)) !=
                         static_cast<std::streamsize>(length);
        }
        catch (...)
        {
            failed = true;
        }
        if (failed)
            png_error(png, streamError);
    }

    void Encoder::Detail::SaveFlushDataCallback(png_structp png)
    {
        bool failed = false;
        try
        {
            std::streambuf* stream = streamOf(png);
            // pubsync reports a failure as -1.
            failed = stream == nullptr || stream->pubsync() < 0;
        }
        catch (...)
        {
            failed = true;
        }
        if (failed)
            png_error(png, streamError);
    }
} // namespace TarvoCore::Foundation::FileFormat::PNG
