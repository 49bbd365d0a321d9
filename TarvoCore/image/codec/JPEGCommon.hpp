#pragma once
// The libjpeg layer the JPEG reader and writer share: the error manager with
// its jump buffer, the stream source and destination managers with their
// 1 MiB buffers, and the decompression and compression contexts.
//
//   namespace JPEG = TarvoCore::Foundation::FileFormat::JPEG;
//   auto context = JPEG::Decoder::Detail::MakeDecoderContext(stream);
//   if (setjmp(context->error->jump) == 0) { jpeg_read_header(&context->library, TRUE); ... }
//   else throw JPEG::Common::Detail::failureOf(*context->error);
//
// libjpeg reports fatal errors through the error exit, which logs the
// library's message and longjmps to the jump buffer. Every function that
// arms it keeps only trivially destructible objects in its frame; no C++
// exception passes through a library frame: the stream callbacks catch what
// the stream throws, record their own message in the error manager and
// leave through the error exit.
//
// Failure contracts: the context makers throw Debug::Exception at level
// "critical" when the library record cannot be made. failureOf gives the
// message a jump stands for: the callback's own ("File was empty.\n",
// "Stream I/O error.\n") or "An error was intercepted with libjpeg-turbo.\n".

#include <cstddef>
#include <cstdio>
#include <csetjmp>
#include <memory>
#include <streambuf>
#include <string>

#include <jpeglib.h>

namespace TarvoCore::Foundation::FileFormat::JPEG::Common
{
    inline constexpr std::size_t bufferBytes = std::size_t{1} << 20;

    struct ErrorManager
    {
        jpeg_error_mgr library{};
        std::jmp_buf jump{};
        /// Set by a stream callback before it leaves through the error exit.
        const char* failure = nullptr;
    };

    namespace Detail
    {
        /// The error exit: logs the library's message (unless a callback set
        /// its own), then jumps to the armed point.
        [[noreturn]] void ErrorExitCallback(j_common_ptr info);
        /// Formats the library's current message and logs it.
        void ErrorMessageCallback(j_common_ptr info);
        /// A standard error manager with the two callbacks above.
        [[nodiscard]] std::unique_ptr<ErrorManager> MakeErrorManager();
        /// The message of the failure the last jump stands for.
        [[nodiscard]] std::string failureText(const ErrorManager& manager);
    } // namespace Detail
} // namespace TarvoCore::Foundation::FileFormat::JPEG::Common

namespace TarvoCore::Foundation::FileFormat::JPEG::Decoder::Detail
{
    struct SourceManager
    {
        jpeg_source_mgr library{};
        std::unique_ptr<JOCTET[]> buffer;
        std::streambuf* stream = nullptr;
    };

    struct DecoderContext
    {
        jpeg_decompress_struct library{};
        std::unique_ptr<Common::ErrorManager> error;
        std::unique_ptr<SourceManager> source;
        bool created = false;
        ~DecoderContext();
    };
    using DecoderContextPtr = std::unique_ptr<DecoderContext>;

    /// A decompression record reading from the stream; its working memory is
    /// bounded by the storage byte limit.
    [[nodiscard]] DecoderContextPtr MakeDecoderContext(std::streambuf& stream);

    void SourceManagerInitialiseCallback(j_decompress_ptr info);
    /// Refills the buffer; at the end of the stream offers an end-of-image
    /// marker so that a truncated file ends as if complete (with a warning).
    boolean SourceManagerLoadCallback(j_decompress_ptr info);
    void SourceManagerSkipCallback(j_decompress_ptr info, long count);
    void SourceManagerTerminateCallback(j_decompress_ptr info);
} // namespace TarvoCore::Foundation::FileFormat::JPEG::Decoder::Detail

namespace TarvoCore::Foundation::FileFormat::JPEG::Encoder::Detail
{
    struct DestinationManager
    {
        jpeg_destination_mgr library{};
        std::unique_ptr<JOCTET[]> buffer;
        std::streambuf* stream = nullptr;
    };

    struct EncoderContext
    {
        jpeg_compress_struct library{};
        std::unique_ptr<Common::ErrorManager> error;
        std::unique_ptr<DestinationManager> destination;
        bool created = false;
        ~EncoderContext();
    };
    using EncoderContextPtr = std::unique_ptr<EncoderContext>;

    [[nodiscard]] EncoderContextPtr MakeEncoderContext(std::streambuf& stream);

    void DestinationManagerInitialiseCallback(j_compress_ptr info);
    boolean DestinationManagerSaveCallback(j_compress_ptr info);
    void DestinationManagerTerminateCallback(j_compress_ptr info);
} // namespace TarvoCore::Foundation::FileFormat::JPEG::Encoder::Detail
