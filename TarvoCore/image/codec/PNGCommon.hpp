#pragma once
// The libpng layer the PNG reader and writer share: the message callbacks,
// the read and write contexts with their sole-owner handles, the stream
// callbacks, and the limits a read context sets against hostile files.
//
//   namespace PNG = TarvoCore::Foundation::FileFormat::PNG;
//   PNG::Decoder::Detail::DecoderContextPtr context = PNG::Decoder::Detail::MakeDecoderContext(stream);
//   if (setjmp(png_jmpbuf(context->png)) == 0) { png_read_info(context->png, context->info); ... }
//
// libpng reports errors by longjmp. Every function that arms a jump point
// keeps only trivially destructible objects in its frame, and no C++
// exception ever passes through a libpng frame: the stream callbacks catch
// what the stream throws and fail through png_error, the message callbacks
// swallow what logging throws.
//
// Failure contracts: MakeDecoderContext and MakeEncoderContext throw
// Debug::Exception at level "critical" ("Failed to create the PNG read
// struct.\n", "... write struct.\n", "Failed to create the PNG info
// struct.\n"). The callbacks never return to libpng on a failed transfer:
// a short read, a short write or a failed flush calls png_error with
// "Stream I/O error.".

#include <png.h>

#include <cstdint>
#include <memory>
#include <streambuf>

namespace TarvoCore::Foundation::FileFormat::PNG::Common
{
    /// Both post libpng's text unchanged as one entry of the error log.
    void ErrorMessageCallback(png_structp png, png_const_charp message);
    void WarningMessageCallback(png_structp png, png_const_charp message);

    /// The largest iCCP or compressed text chunk a reader inflates.
    inline constexpr png_alloc_size_t maximumChunkBytes = png_alloc_size_t{16} << 20;
} // namespace TarvoCore::Foundation::FileFormat::PNG::Common

namespace TarvoCore::Foundation::FileFormat::PNG::Decoder::Detail
{
    struct DecoderContext
    {
        png_structp png = nullptr;
        png_infop info = nullptr;
        ~DecoderContext();
    };
    using DecoderContextPtr = std::unique_ptr<DecoderContext>;

    /// A read context over the stream, with its message callbacks, read
    /// callback, chunk size limit and a limit on each side of the image
    /// (`maximumSide`, at most libpng's 2^31 - 1).
    [[nodiscard]] DecoderContextPtr MakeDecoderContext(std::streambuf& stream, std::uint64_t maximumSide);

    /// libpng's read function: one bulk read of `length` bytes; fewer bytes
    /// (or a throwing stream) fail through png_error.
    void LoadDataCallback(png_structp png, png_bytep data, std::size_t length);
} // namespace TarvoCore::Foundation::FileFormat::PNG::Decoder::Detail

namespace TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail
{
    struct EncoderContext
    {
        png_structp png = nullptr;
        png_infop info = nullptr;
        ~EncoderContext();
    };
    using EncoderContextPtr = std::unique_ptr<EncoderContext>;

    /// A write context over the stream with its message, write and flush
    /// callbacks.
    [[nodiscard]] EncoderContextPtr MakeEncoderContext(std::streambuf& stream);

    /// libpng's write function: one bulk write; fewer bytes taken fail.
    void SaveDataCallback(png_structp png, png_bytep data, std::size_t length);
    /// libpng's flush function: synchronises the stream; a failure fails.
    void SaveFlushDataCallback(png_structp png);
} // namespace TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail
