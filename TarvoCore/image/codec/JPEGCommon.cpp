/*
 * Connects libjpeg to C++ streams and turns its fatal errors into jumps that callers can convert
 * to exceptions. A context maker builds the error manager first, creates the library record under
 * an armed jump, and then installs the stream callbacks. From there libjpeg drives the callbacks,
 * which find their state by casting the library's manager pointers back to the wrapping structs;
 * this relies on the library part being the first member. Callbacks leave on failure by a jump, so
 * each later library call that can fail needs its caller to arm the jump buffer again. The stream
 * is held by plain pointer and must outlive the context.
 */
#include "TarvoCore/image/codec/JPEGCommon.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <jerror.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace TarvoCore::Foundation::FileFormat::JPEG
{
    namespace
    {
        // ErrorManager::failure stores only the pointer, so messages given to fail need static
        // storage to be readable after the jump.
        constexpr const char* streamError = "Stream I/O error.\n";

        /// Leaves a library callback with the callback's own message.
        [[noreturn]] void fail(j_common_ptr info, const char* message)
        {
            reinterpret_cast<Common::ErrorManager*>(info->err)->failure = message;
            Common::Detail::ErrorExitCallback(info);
        }

        // The jump point is valid only while this frame is active, so it is armed again for each
        // later phase. Keeping it in a small function with only pointers means that a jump skips
        // no destructors.
        [[nodiscard]] bool createDecompress(j_decompress_ptr info, Common::ErrorManager* error) noexcept
        {
            if (setjmp(error->jump) != 0)
                return false;
            jpeg_create_decompress(info);
            return true;
        }

        [[nodiscard]] bool createCompress(j_compress_ptr info, Common::ErrorManager* error) noexcept
        {
            if (setjmp(error->jump) != 0)
                return false;
            jpeg_create_compress(info);
            return true;
        }
    } // namespace

    void Common::Detail::ErrorExitCallback(j_common_ptr info)
    {
        auto* manager = reinterpret_cast<ErrorManager*>(info->err);
        // With a callback's own message set, the library's message record does not describe this
        // failure, so it is not logged.
        if (manager->failure == nullptr)
            info->err->output_message(info);
        std::longjmp(manager->jump, 1);
    }

    // Besides fatal errors, libjpeg's standard warning handler reports through this callback, so
    // it has to return normally and let decoding go on.
    void Common::Detail::ErrorMessageCallback(j_common_ptr info)
    {
        char text[JMSG_LENGTH_MAX]{};
        if (info->err->format_message == nullptr)
            return;
        info->err->format_message(info, text);
        text[JMSG_LENGTH_MAX - 1] = '\0';
        // An exception from logging would unwind through libjpeg's C frames; the message is
        // dropped instead.
        try
        {
            Debug::Error(Debug::Message(TARVO_DEBUG_ERROR, std::string_view(text)));
        }
        catch (...)
        {
        }
    }

    std::unique_ptr<Common::ErrorManager> Common::Detail::MakeErrorManager()
    {
        auto manager = std::make_unique<ErrorManager>();
        // Fills in the whole library record with defaults, so the two overrides have to come after
        // it.
        jpeg_std_error(&manager->library);
        manager->library.error_exit = ErrorExitCallback;
        manager->library.output_message = ErrorMessageCallback;
        return manager;
    }

    // A null failure means that libjpeg raised the error itself; its detailed text has then
    // already gone to the log.
    std::string Common::Detail::failureText(const ErrorManager& manager)
    {
        return manager.failure != nullptr ? manager.failure : "An error was intercepted with libjpeg-turbo.\n";
    }

    Decoder::Detail::DecoderContext::~DecoderContext()
    {
        // Runs before the members are destroyed, so the error manager and the source still exist
        // while the library releases its memory.
        if (created)
            jpeg_destroy_decompress(&library);
    }

    Decoder::Detail::DecoderContextPtr Decoder::Detail::MakeDecoderContext(std::streambuf& stream)
    {
        auto context = std::make_unique<DecoderContext>();
        context->error = Common::Detail::MakeErrorManager();
        context->source = std::make_unique<SourceManager>();
        context->source->buffer = std::make_unique_for_overwrite<JOCTET[]>(Common::bufferBytes);
        context->source->stream = &stream;
        // Must be set before creation, which can already report errors through it.
        context->library.err = &context->error->library;
        // Creation clears the record except for a few fields such as the error pointer, so the
        // source and the memory limit can only be set afterwards.
        if (!createDecompress(&context->library, context->error.get()))
            throw Debug::Exception(TARVO_DEBUG_CRITICAL, "An error was intercepted with libjpeg-turbo.\n");
        context->created = true;

        jpeg_source_mgr& source = context->source->library;
        source.next_input_byte = nullptr;
        // An empty buffer makes the library's first read call the load callback.
        source.bytes_in_buffer = 0;
        source.init_source = SourceManagerInitialiseCallback;
        source.fill_input_buffer = SourceManagerLoadCallback;
        source.skip_input_data = SourceManagerSkipCallback;
        source.resync_to_restart = jpeg_resync_to_restart;
        source.term_source = SourceManagerTerminateCallback;
        context->library.src = &source;
        // Progressive files keep every coefficient of the image: bound the
        // library's working memory like any image storage.
        context->library.mem->max_memory_to_use = static_cast<long>(
            std::min<std::uint64_t>(Image::Container::maximumStorageBytes(), std::numeric_limits<long>::max()));
        return context;
    }

    void Decoder::Detail::SourceManagerInitialiseCallback(j_decompress_ptr info)
    {
        auto* source = reinterpret_cast<SourceManager*>(info->src);
        bool empty = false;
        try
        {
            // Only a negative answer means that nothing can be read; 0 means unknown and passes,
            // leaving the decision to the first load.
            empty = source->stream->in_avail() < 0;
        }
        catch (...)
        {
            empty = true;
        }
        // The jump is taken after the try block has ended, since jumping out of a handler would
        // leave the caught exception unfinished. The other stream callbacks use a flag for the
        // same reason.
        if (empty)
            fail(reinterpret_cast<j_common_ptr>(info), "File was empty.\n");
    }

    boolean Decoder::Detail::SourceManagerLoadCallback(j_decompress_ptr info)
    {
        auto* source = reinterpret_cast<SourceManager*>(info->src);
        std::streamsize got = 0;
        bool failed = false;
        try
        {
            got = source->stream->sgetn(reinterpret_cast<char*>(source->buffer.get()),
                                        static_cast<std::streamsize>(Common::bufferBytes));
        }
        catch (...)
        {
            failed = true;
        }
        if (failed)
            fail(reinterpret_cast<j_common_ptr>(info), streamError);
        if (got <= 0)
        {
            // This warning does not jump, so the marker bytes are still put in place and decoding
            // continues.
            WARNMS(info, JWRN_JPEG_EOF);
            source->buffer[0] = 0xFF;
            source->buffer[1] = JPEG_EOI;
            got = 2;
        }
        // A short read is fine: the count tells the library how much of the buffer is valid.
        source->library.next_input_byte = source->buffer.get();
        source->library.bytes_in_buffer = static_cast<std::size_t>(got);
        return TRUE;
    }

    void Decoder::Detail::SourceManagerSkipCallback(j_decompress_ptr info, long count)
    {
        if (count <= 0)
            return;
        jpeg_source_mgr* source = info->src;
        auto remaining = static_cast<std::size_t>(count);
        // To skip 5000 bytes with 2000 buffered, the loop drops those 2000, refills, and the last
        // step moves 3000 into the new data. When the count equals what is buffered, the buffer is
        // just left empty and the next read refills it. Each refill supplies at least two bytes,
        // even at the end of the stream, so the loop ends.
        while (remaining > source->bytes_in_buffer)
        {
            remaining -= source->bytes_in_buffer;
            SourceManagerLoadCallback(info);
        }
        source->next_input_byte += remaining;
        source->bytes_in_buffer -= remaining;
    }

    // Data read ahead is not given back, so after a decode the stream may stand beyond the end of
    // the image.
    void Decoder::Detail::SourceManagerTerminateCallback(j_decompress_ptr) {}

    Encoder::Detail::EncoderContext::~EncoderContext()
    {
        if (created)
            jpeg_destroy_compress(&library);
    }

    Encoder::Detail::EncoderContextPtr Encoder::Detail::MakeEncoderContext(std::streambuf& stream)
    {
        auto context = std::make_unique<EncoderContext>();
        context->error = Common::Detail::MakeErrorManager();
        context->destination = std::make_unique<DestinationManager>();
        context->destination->buffer = std::make_unique_for_overwrite<JOCTET[]>(Common::bufferBytes);
        context->destination->stream = &stream;
        context->library.err = &context->error->library;
        if (!createCompress(&context->library, context->error.get()))
            throw Debug::Exception(TARVO_DEBUG_CRITICAL, "An error was intercepted with libjpeg-turbo.\n");
        context->created = true;

        // The output pointers are not set here; the library calls the initialise callback when
        // compression starts.
        jpeg_destination_mgr& destination = context->destination->library;
        destination.init_destination = DestinationManagerInitialiseCallback;
        destination.empty_output_buffer = DestinationManagerSaveCallback;
        destination.term_destination = DestinationManagerTerminateCallback;
        context->library.dest = &destination;
        return context;
    }

    // Also serves the save callback, which calls it to rewind the buffer after writing it out.
    void Encoder::Detail::DestinationManagerInitialiseCallback(j_compress_ptr info)
    {
        auto* destination = reinterpret_cast<DestinationManager*>(info->dest);
        destination->library.next_output_byte = destination->buffer.get();
        destination->library.free_in_buffer = Common::bufferBytes;
    }

    namespace
    {
        /// Writes `count` bytes of the buffer; false when the stream takes
        /// fewer or throws.
        [[nodiscard]] bool writeOut(Encoder::Detail::DestinationManager* destination, std::size_t count) noexcept
        {
            try
            {
                return destination->stream->sputn(reinterpret_cast<const char*>(destination->buffer.get()),
                                                  static_cast<std::streamsize>(count)) ==
                       static_cast<std::streamsize>(count);
            }
            catch (...)
            {
                return false;
            }
        }
    } // namespace

    boolean Encoder::Detail::DestinationManagerSaveCallback(j_compress_ptr info)
    {
        auto* destination = reinterpret_cast<DestinationManager*>(info->dest);
        // libjpeg calls this when the buffer is full, and its output pointer and free count need
        // not be up to date then, so the whole buffer is written whatever they say.
        if (!writeOut(destination, Common::bufferBytes))
            fail(reinterpret_cast<j_common_ptr>(info), streamError);
        DestinationManagerInitialiseCallback(info);
        return TRUE;
    }

    void Encoder::Detail::DestinationManagerTerminateCallback(j_compress_ptr info)
    {
        auto* destination = reinterpret_cast<DestinationManager*>(info->dest);
        // Here the free count is accurate: with 1,000,000 of 1,048,576 bytes free, the last 48,576
        // are written.
        const std::size_t used = Common::bufferBytes - destination->library.free_in_buffer;
        if (used > 0 && !writeOut(destination, used))
            fail(reinterpret_cast<j_common_ptr>(info), streamError);
        bool synced = false;
        try
        {
            // A stream may put off its real writes until it is flushed, so a failure can first
            // show here; it counts as a stream error like a short write.
            synced = destination->stream->pubsync() >= 0;
        }
        catch (...)
        {
        }
        if (!synced)
            fail(reinterpret_cast<j_common_ptr>(info), streamError);
    }
} // namespace TarvoCore::Foundation::FileFormat::JPEG
