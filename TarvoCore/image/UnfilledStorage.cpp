/*
 * Makes image storage without the zero fill by running the ordinary makers while an
 * UnfilledPixelsScope is alive on the calling thread.
 */
#include "TarvoCore/image/UnfilledStorage.hpp"

namespace TarvoCore::Foundation::Image::Container
{
    StorageVariant MakeStorage(Channel::Type type, Channel::Format format, Channel::Encoding encoding,
                               const Size& size, Unfilled)
    {
        // The call below has no tag, so it picks the ordinary overload instead of recursing, and
        // the scope outlives it.
        const Detail::UnfilledPixelsScope scope;
        return MakeStorage(type, format, encoding, size);
    }

    void Detail::MakeStorage(Channel::Type type, Channel::Count count, Channel::Format format,
                             Channel::Encoding encoding, const Size& size, StorageVariant& into, Unfilled)
    {
        const UnfilledPixelsScope scope;
        MakeStorage(type, count, format, encoding, size, into);
    }
} // namespace TarvoCore::Foundation::Image::Container
