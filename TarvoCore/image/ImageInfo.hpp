#pragma once

// A fixed fourteen-line description of an image (validity, element type,
// format, encoding, size, pixel address, counts and byte sizes), for error
// messages and logs. Each line is `indent` tabs, a label, a value and a line
// feed:
//
//   Valid:    true
//   Type:     Type::UInt8
//   Format:   Format::RGBA
//   Encoding: Encoding::Normalised
//   Size:     4 2 1
//   Pointer:  0x55d0c2a4e2b0
//   Count Per Element: 4
//   ...
//   Bytes Per Volume:  32
//
// The pointer is written in lowercase hexadecimal after "0x"; no pixels give
// "0x0". Failure contract: a variant without a value throws
// std::bad_variant_access; otherwise only std::bad_alloc.

#include <cstdint>
#include <string>

namespace TarvoCore::Foundation::Image::Container
{
    class StorageVariant;
}

namespace TarvoCore::Foundation::Image::Utility
{
    [[nodiscard]] std::string ImageInfo(const Container::StorageVariant& image, std::uint64_t indent = 0);
} // namespace TarvoCore::Foundation::Image::Utility
