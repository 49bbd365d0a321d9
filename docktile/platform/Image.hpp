#pragma once

#include <memory>

struct _GdkPixbuf;

namespace TarvoDockTile::Platform {

// A decoded bitmap image shared by reference (a gdk-pixbuf image).
class Image {
public:
    // Takes over one reference to the pixbuf; none gives an empty image.
    [[nodiscard]] static Image adopt(_GdkPixbuf* pixbuf);

    Image() = default;

    [[nodiscard]] bool empty() const { return !pixbuf_; }
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    // The pixbuf, still owned by the image; null when empty.
    [[nodiscard]] _GdkPixbuf* pixbuf() const { return pixbuf_.get(); }

    friend bool operator==(const Image& a, const Image& b) { return a.pixbuf_ == b.pixbuf_; }

private:
    std::shared_ptr<_GdkPixbuf> pixbuf_;
};

} // namespace TarvoDockTile::Platform
