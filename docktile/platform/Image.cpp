/*
 * Wraps a GdkPixbuf in a shared pointer whose deleter drops the adopted reference, so copies of an
 * image share one pixbuf until the last goes.
 */
#include "docktile/platform/Image.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace TarvoDockTile::Platform {

Image Image::adopt(GdkPixbuf* pixbuf)
{
    Image image;
    if (pixbuf != nullptr)
        image.pixbuf_.reset(pixbuf, [](GdkPixbuf* p) { g_object_unref(p); });
    return image;
}

int Image::width() const
{
    return pixbuf_ ? gdk_pixbuf_get_width(pixbuf_.get()) : 0;
}

int Image::height() const
{
    return pixbuf_ ? gdk_pixbuf_get_height(pixbuf_.get()) : 0;
}

} // namespace TarvoDockTile::Platform
