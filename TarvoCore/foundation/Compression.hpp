#pragma once

// Compression filters between a stream buffer and its user.
//
// An encoder wraps a target buffer: what is written to the encoder reaches
// the target compressed. commit() (or destruction) flushes it and closes the
// chain, which writes the method's end of stream into the target; only
// commit() reports a failure. The target is neither closed nor destroyed:
// its owner commits it afterwards (commit the encoder first: an encoder
// that ends its stream into a target already committed loses the end).
//
// A decoder wraps a source buffer: reading it yields the source
// decompressed. Corrupt or truncated data surfaces while reading, as the
// exception of the filter concerned (all derive from std::ios_base::failure).
//
// The detecting decoder decides the method from the first bytes of the
// source. It looks ahead by reading at most kCompressionLookAhead bytes; a
// seekable source is then put back at the position it had, any other source
// (an HTTP body, a decoder) is read through a buffer that replays the bytes
// it looked at. Either way decoding starts at the first byte.
//
// The compressed document form (.tarvoxz) is the document's bytes passed as
// one stream through one encoder, with no framing of its own: readers
// detect the method from the stream's own header.
//
// Wrapped buffers are held by reference and must outlive the wrapper.

#include "TarvoCore/foundation/Streambuf.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <streambuf>

namespace TarvoCore::Foundation::Stream {

// Any value outside 1 to 5 behaves as None.
enum class CompressionMethod : std::uint32_t {
    None = 0,
    Zlib = 1,  // RFC 1950 stream
    Gzip = 2,  // one RFC 1952 member
    Bzip2 = 3,
    Xz = 4,
    Zstd = 5,
};

// 0 is each method's weakest setting, 1 to 9 graded levels, 10 the fastest,
// 11 the default, 12 the strongest; values above 12 behave as 11.
enum class CompressionLevel : std::uint32_t {
    Weakest = 0,
    Fastest = 10,
    Default = 11,
    Strongest = 12,
};

inline constexpr std::size_t kCompressionLookAhead = 4096;

[[nodiscard]] FilteringOutStreambufPtr MakeEntropyEncoderStreambuf(CompressionMethod method, CompressionLevel level,
                                                                   std::streambuf& target);

[[nodiscard]] FilteringInStreambufPtr MakeEntropyDecoderStreambuf(CompressionMethod method, std::streambuf& source);

// Detects the method first (see DetectCompressionMethod). Exceptions of the
// source while looking ahead, and of the zlib trial other than a data error
// (such as a stream that needs a preset dictionary), propagate.
[[nodiscard]] FilteringInStreambufPtr MakeEntropyDecoderStreambuf(std::streambuf& source);

// The method of a stream that starts with `head` (bytes beyond its end count
// as zero): zlib when the first two bytes are a zlib header with the deflate
// method and decoding the head gives no data error (and, when the head is
// the whole source, reaches the end of the zlib stream); then the gzip
// (1F 8B), bzip2 ("BZh"), xz (FD 37 7A 58 5A 00) and zstd (28 B5 2F FD) magic
// numbers; otherwise None.
[[nodiscard]] CompressionMethod DetectCompressionMethod(std::span<const std::byte> head, bool wholeSource = false);

namespace Detail {
// The library parameters each level maps to.
[[nodiscard]] int zlibLevel(CompressionLevel level) noexcept;
[[nodiscard]] int bzip2BlockSize(CompressionLevel level) noexcept;
[[nodiscard]] std::uint32_t xzPreset(CompressionLevel level) noexcept;
[[nodiscard]] std::uint32_t zstdLevel(CompressionLevel level) noexcept;
} // namespace Detail

} // namespace TarvoCore::Foundation::Stream
