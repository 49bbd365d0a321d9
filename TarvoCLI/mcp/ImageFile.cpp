/*
 * Reads an image file into memory, proves that it decodes, and puts its bytes into a texture image
 * for a document. readImageFile goes from the cheap tests to the dear one: file kind and byte
 * count, then the pixel size, then the format, and last a full decode. makeImageVariant expects
 * its result, with a media type already settled.
 */
#include "TarvoCLI/mcp/ImageFile.hpp"

#include "TarvoCLI/mcp/ToolModel.hpp"
#include "TarvoCLI/mcp/ToolPaths.hpp"
#include "TarvoCore/api/TarvoCoreDataImage.hpp"
#include "TarvoCore/image/codec/BitmapLoad.hpp"
#include "TarvoCore/image/codec/ImageDimensions.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <spanstream>

namespace TarvoCLI::MCP {

namespace {

namespace Bitmap = TarvoCore::Foundation::FileFormat::Bitmap;

// Marked noreturn because callers go on to use the value they have just tested, with no else
// branch.
[[noreturn]] void failImage(std::string message)
{
    throw ToolError(ToolError::Code::imageFailed, std::move(message));
}

// Owns one open descriptor, so that the throws in readRegularFile still close it. Copying is
// deleted because two owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) noexcept : descriptor_(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    [[nodiscard]] int get() const noexcept { return descriptor_; }

private:
    int descriptor_;
};

// The whole regular file; opened without blocking, so a pipe put in its
// place after a check cannot hold the call either.
[[nodiscard]] std::vector<std::byte> readRegularFile(const std::filesystem::path& url)
{
    const std::string unreadable = "No file can be read at " + url.string();
    const FileDescriptor file(::open(url.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) failImage(unreadable);
    struct stat status {};
    // Asks about the open descriptor, not the path, so the answer holds for the very file that is
    // read below.
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) failImage(unreadable);
    if (static_cast<std::uint64_t>(status.st_size) > maximumImageFileBytes) {
        failImage("The file at " + url.string() + " is larger than " + std::to_string(maximumImageFileBytes) +
                  " bytes, the most an image may have");
    }
    std::vector<std::byte> bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::byte buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) failImage(unreadable);
        if (count == 0) break;
        // Counted again while reading, because the file can grow after fstat gave its size.
        if (bytes.size() + static_cast<std::size_t>(count) > maximumImageFileBytes) {
            failImage("The file at " + url.string() + " is larger than " + std::to_string(maximumImageFileBytes) +
                      " bytes, the most an image may have");
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    return bytes;
}

// Unknown maps to 0, which readImageFile takes as its sign to refuse the file. The return after
// the switch covers a value outside the enum.
[[nodiscard]] std::int64_t mediaTypeOf(Bitmap::Detail::ImageFormat format) noexcept
{
    switch (format) {
    case Bitmap::Detail::ImageFormat::PNG: return 2;
    case Bitmap::Detail::ImageFormat::JPEG: return 1;
    case Bitmap::Detail::ImageFormat::WebP: return 4;
    case Bitmap::Detail::ImageFormat::TGA: return 3;
    case Bitmap::Detail::ImageFormat::Unknown: return 0;
    }
    return 0;
}

} // namespace

ImportedImage readImageFile(std::string_view path)
{
    ImportedImage image;
    image.url = toolFileURL(path);
    image.data = readRegularFile(image.url);
    const std::string notAnImage = "The file at " + image.url.string() + " is not an image";
    const std::optional<Bitmap::PixelSize> size = Bitmap::readPixelSize(image.data);
    if (!size) failImage(notAnImage);
    // Each side is tested alone first, so the product is at most 2^56 and cannot overflow 64 bits.
    // An image of 20000 × 20000 passes both side tests but is refused for its 400,000,000 pixels,
    // above the limit of 268,435,456.
    if (size->width > maximumImagePixels || size->height > maximumImagePixels ||
        size->width * size->height > maximumImagePixels) {
        failImage("The image at " + image.url.string() + " is " + std::to_string(size->width) + " × " +
                  std::to_string(size->height) + " pixels, more than the " + std::to_string(maximumImagePixels) +
                  " an image may have");
    }
    // The stream reads image.data in place, so the vector must not change while the stream is in
    // use.
    std::spanbuf stream(std::span<char>(reinterpret_cast<char*>(image.data.data()), image.data.size()), std::ios::in);
    image.mediaType = mediaTypeOf(Bitmap::Detail::recogniseFormat(stream));
    // An unknown format is refused without a decode. The decoded picture serves only as proof and
    // is dropped; the document gets the file's own bytes.
    if (image.mediaType == 0 || !Bitmap::Load(stream, Bitmap::DecoderOptions{})) failImage(notAnImage);
    image.pixelWidth = static_cast<std::int64_t>(size->width);
    image.pixelHeight = static_cast<std::int64_t>(size->height);
    return image;
}

std::shared_ptr<TarvoCoreDataImageVariant> makeImageVariant(const ImportedImage& image)
{
    const auto variant = TarvoCoreDataImageVariant::imageWithTexture();
    // The cast relies on imageWithTexture giving a variant that holds a texture.
    const auto texture = std::dynamic_pointer_cast<TarvoCoreDataImageTexture>(variant->object());
    // Members read live: the picture is written in place.
    texture->content()->setMediaType(static_cast<NSUInteger>(image.mediaType));
    texture->content()->setData(image.data);
    return variant;
}

} // namespace TarvoCLI::MCP
