#pragma once

// Stream buffers over bytes in memory.
//
// MakeContainerInStreambuf reads the caller's bytes in place (no copy); the
// bytes must stay alive and unchanged while the buffer is used. The buffer
// is seekable in both directions.
//
// MakeContainerOutStreambuf appends to the caller's container through a
// 4096-byte put area: bytes reach the container when the area fills, on
// synchronisation, on commit() and when the buffer is destroyed. Reading
// from it fails with Boost's "no read access" failure.
//
// Failure contract: nothing throws except std::bad_alloc.

#include "TarvoCore/foundation/Streambuf.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoCore::Foundation::Stream {

[[nodiscard]] FilteringInStreambufPtr MakeContainerInStreambuf(std::span<const std::byte> bytes);
[[nodiscard]] FilteringInStreambufPtr MakeContainerInStreambuf(std::span<const std::uint8_t> bytes);
[[nodiscard]] FilteringInStreambufPtr MakeContainerInStreambuf(std::string_view bytes);

[[nodiscard]] FilteringOutStreambufPtr MakeContainerOutStreambuf(std::vector<std::byte>& bytes);
[[nodiscard]] FilteringOutStreambufPtr MakeContainerOutStreambuf(std::vector<std::uint8_t>& bytes);
[[nodiscard]] FilteringOutStreambufPtr MakeContainerOutStreambuf(std::string& bytes);

} // namespace TarvoCore::Foundation::Stream
