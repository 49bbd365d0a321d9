/*
 * Turns an image held in a storage variant into a block of labelled text lines. ImageInfo visits
 * the variant, so one generic lambda serves whichever storage it holds, taking type, channel count
 * and element size from the storage's type and the rest from the object. addressText renders the
 * pixel pointer for it; the pixels themselves are not read.
 */
#include "TarvoCore/image/ImageInfo.hpp"

#include "TarvoCore/image/Storage.hpp"

#include <cstdio>
#include <sstream>

namespace TarvoCore::Foundation::Image::Utility
{
    namespace
    {
        // "0x" and the address in lowercase hexadecimal; a null address is
        // "0x0" (the standard stream would write it without the prefix).
        std::string addressText(const void* address)
        {
            // Room for the prefix, two digits per address byte and the terminator: 2 + 16 + 1 = 19
            // characters with 8-byte pointers, so snprintf cannot truncate.
            char text[2 + 2 * sizeof(std::uintptr_t) + 1];
            std::snprintf(text, sizeof(text), "0x%jx",
                          static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(address)));
            return text;
        }
    } // namespace

    std::string ImageInfo(const Container::StorageVariant& image, std::uint64_t indent)
    {
        return std::visit(
            [&](const auto& storage)
            {
                using S = std::remove_cvref_t<decltype(storage)>;
                const std::string prefix(indent, '\t');
                // Needs pixels and three positive extents: a size of 4 0 1 prints false. The other
                // lines are written either way, and the length of data is not compared with size.
                const bool valid = !storage.data.empty() && storage.size[0] > 0 && storage.size[1] > 0 &&
                                   storage.size[2] > 0;
                std::ostringstream stream;
                stream << prefix << "Valid:    " << (valid ? "true" : "false") << '\n'
                       << prefix << "Type:     " << Channel::toString(S::type) << '\n'
                       << prefix << "Format:   " << Channel::toString(storage.format) << '\n'
                       << prefix << "Encoding: " << Channel::toString(storage.encoding) << '\n'
                       << prefix << "Size:     " << storage.size[0] << ' ' << storage.size[1] << ' '
                       << storage.size[2] << '\n'
                       << prefix << "Pointer:  " << addressText(storage.data.data()) << '\n'
                       << prefix << "Count Per Element: " << S::channels << '\n'
                       << prefix << "Count Per Row:     " << storage.countPerRow << '\n'
                       << prefix << "Count Per Plane:   " << storage.countPerPlane << '\n'
                       << prefix << "Count Per Volume:  " << storage.countPerVolume << '\n'
                       << prefix << "Bytes Per Element: " << S::bytesPerElement << '\n'
                       << prefix << "Bytes Per Row:     " << storage.bytesPerRow << '\n'
                       << prefix << "Bytes Per Plane:   " << storage.bytesPerPlane << '\n'
                       << prefix << "Bytes Per Volume:  " << storage.bytesPerVolume << '\n';
                // As an rvalue the stream can hand over its buffer instead of a copy; it is not
                // used afterwards.
                return std::move(stream).str();
            },
            image.base());
    }
} // namespace TarvoCore::Foundation::Image::Utility
