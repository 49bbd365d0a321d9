/*
 * Feeds a regular file in pieces to a gdk-pixbuf loader and returns the decoded image, checking
 * the limits on the file's size, on the bytes read, on the announced dimensions and on the
 * finished image. The size callback runs while the loader is being fed and reports a refusal
 * through a LoaderState on the reader's stack, which the read loop checks.
 */
#include "docktile/ImageFile.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace TarvoDockTile {

namespace {

struct Descriptor {
    int value = -1;
    ~Descriptor()
    {
        if (value >= 0)
            ::close(value);
    }
};

struct LoaderState {
    bool refused = false;
};

void onSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data)
{
    if (imageSizeAllowed(width, height))
        return;
    static_cast<LoaderState*>(data)->refused = true;
    // A size of zero makes the loaders stop before they allocate pixels.
    gdk_pixbuf_loader_set_size(loader, 0, 0);
}

} // namespace

bool imageSizeAllowed(std::int64_t width, std::int64_t height)
{
    // The sides are tested first, so the product stays at or below 2^28. 16384 x 4096 is exactly
    // the pixel limit and passes; 16384 x 4097 does not.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

std::optional<Platform::Image> loadImageFile(const std::string& path)
{
    // open would stop at an embedded null and use a shorter path than the one given.
    if (path.empty() || path.find('\0') != std::string::npos)
        return std::nullopt;
    // Non-blocking, so that a FIFO cannot stall the main thread; cleared
    // once the file is known to be a regular one.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.value < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(file.value, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 ||
        status.st_size > kMaxImageFileBytes)
        return std::nullopt;
    const int flags = ::fcntl(file.value, F_GETFL);
    if (flags < 0 || ::fcntl(file.value, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return std::nullopt;

    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    LoaderState state;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &state);
    bool failed = false;
    std::int64_t total = 0;
    guchar buffer[65536];
    while (!failed && !state.refused) {
        const ssize_t count = ::read(file.value, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            failed = true;
            break;
        }
        if (count == 0)
            break;
        total += count;
        // Counted again because the file can grow after fstat.
        if (total > kMaxImageFileBytes) {
            failed = true;
            break;
        }
        if (!gdk_pixbuf_loader_write(loader, buffer, static_cast<gsize>(count), nullptr))
            failed = true;
    }
    // The loader must be closed before its last reference goes, even after a failure. Closing also
    // reports data that ended too early.
    const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    std::optional<Platform::Image> result;
    if (!failed && !state.refused && closed) {
        // The loader owns this pixbuf, so the image needs its own reference to outlive the unref
        // below.
        GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
        if (pixbuf != nullptr && imageSizeAllowed(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)))
            result = Platform::Image::adopt(GDK_PIXBUF(g_object_ref(pixbuf)));
    }
    g_object_unref(loader);
    return result;
}

} // namespace TarvoDockTile
