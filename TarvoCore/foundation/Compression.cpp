#include "TarvoCore/foundation/Compression.hpp"

// GCC 12 reports a false -Wrestrict inside Boost's gzip header writer.
#pragma GCC diagnostic ignored "-Wrestrict"

#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/filter/bzip2.hpp>
#include <boost/iostreams/filter/gzip.hpp>
#include <boost/iostreams/filter/lzma.hpp>
#include <boost/iostreams/filter/zlib.hpp>
#include <boost/iostreams/filter/zstd.hpp>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

namespace TarvoCore::Foundation::Stream {

namespace io = boost::iostreams;

namespace {

constexpr std::streamsize kDeviceBufferSize = 4096;

[[nodiscard]] std::uint32_t levelValue(CompressionLevel level) noexcept
{
    const auto value = static_cast<std::uint32_t>(level);
    return value > 12 ? 11 : value;
}

[[nodiscard]] CompressionMethod known(CompressionMethod method) noexcept
{
    const auto value = static_cast<std::uint32_t>(method);
    return value >= 1 && value <= 5 ? method : CompressionMethod::None;
}

[[nodiscard]] io::zlib_params zlibParameters(CompressionLevel level)
{
    return io::zlib_params(Detail::zlibLevel(level), io::zlib::deflated, 15, 8, io::zlib::default_strategy,
                           false, false);
}

[[nodiscard]] bool isZlibHeader(std::byte first, std::byte second) noexcept
{
    const auto cmf = static_cast<unsigned>(first);
    const auto flg = static_cast<unsigned>(second);
    return (cmf & 0x0F) == 0x08 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
}

// Decodes the head with zlib: false on a zlib data error. When the head is
// the whole source, the zlib stream must also end inside it (a short plain
// text may start like a zlib header); otherwise the first decoded bytes
// decide. A stream that needs a preset dictionary throws the zlib error
// Boost would throw.
[[nodiscard]] bool zlibTrialSucceeds(std::span<const std::byte> head, bool complete)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15) != Z_OK)
        throw std::bad_alloc();
    std::array<unsigned char, 4096> output{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(head.data()));
    stream.avail_in = static_cast<uInt>(head.size());
    bool accepted = !complete;
    for (;;) {
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            accepted = true;
            break;
        }
        if (result == Z_DATA_ERROR) {
            accepted = false;
            break;
        }
        if (result == Z_NEED_DICT) {
            inflateEnd(&stream);
            throw io::zlib_error(Z_NEED_DICT);
        }
        if (result == Z_MEM_ERROR) {
            inflateEnd(&stream);
            throw std::bad_alloc();
        }
        if (!complete && stream.total_out >= 4)
            break;
        if (result == Z_BUF_ERROR || (stream.avail_in == 0 && stream.avail_out != 0))
            break; // needs more input than the head holds
    }
    inflateEnd(&stream);
    return accepted;
}

// Replays the bytes looked at, then reads the rest of the source.
class ReplaySource
{
public:
    using char_type = char;
    using category = io::source_tag;

    ReplaySource(std::shared_ptr<const std::vector<char>> head, std::streambuf& source)
        : head_(std::move(head)), source_(&source)
    {
    }

    std::streamsize read(char* data, std::streamsize size)
    {
        std::streamsize done = 0;
        if (offset_ < head_->size()) {
            const auto count = std::min<std::size_t>(head_->size() - offset_, static_cast<std::size_t>(size));
            std::copy_n(head_->data() + offset_, count, data);
            offset_ += count;
            done = static_cast<std::streamsize>(count);
        }
        if (done < size)
            done += source_->sgetn(data + done, size - done);
        return done == 0 ? -1 : done;
    }

private:
    std::shared_ptr<const std::vector<char>> head_;
    std::size_t offset_ = 0;
    std::streambuf* source_;
};

// Writes the encoder's output into the caller's buffer and remembers when it
// refuses bytes (a short write or an exception), so commit() can tell.
struct TargetRecord {
    bool failed = false;
    std::string reason;
};

class TargetSink
{
public:
    using char_type = char;
    using category = io::sink_tag;

    TargetSink(std::streambuf& target, std::shared_ptr<TargetRecord> record)
        : target_(&target), record_(std::move(record))
    {
    }

    std::streamsize write(const char* data, std::streamsize size)
    {
        if (record_->failed)
            throw std::ios_base::failure("write to target failed");
        std::streamsize written = 0;
        try {
            written = target_->sputn(data, size);
        } catch (const std::exception& error) {
            record_->failed = true;
            record_->reason = error.what();
            throw;
        }
        if (written != size) {
            record_->failed = true;
            throw std::ios_base::failure("write to target failed");
        }
        return size;
    }

private:
    std::streambuf* target_;
    std::shared_ptr<TargetRecord> record_;
};

constexpr const char* kCommitFunction = "CommitResult TarvoCore::Foundation::Stream::FilteringOutStreambuf::commit()";

// Reads until `target` bytes are held or the source ends.
void fill(std::streambuf& source, std::vector<char>& head, std::size_t target)
{
    while (head.size() < target) {
        const std::size_t before = head.size();
        head.resize(target);
        const std::streamsize got =
            source.sgetn(head.data() + before, static_cast<std::streamsize>(target - before));
        head.resize(before + static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
        if (got <= 0)
            break;
    }
}

[[nodiscard]] std::streampos tell(std::streambuf& source) noexcept
{
    try {
        return source.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    } catch (...) {
        return std::streampos(std::streamoff(-1));
    }
}

[[nodiscard]] bool rewind(std::streambuf& source, std::streampos position) noexcept
{
    try {
        return source.pubseekpos(position, std::ios_base::in) == position;
    } catch (...) {
        return false;
    }
}

void pushDecoder(FilteringInStreambuf& buffer, CompressionMethod method)
{
    switch (known(method)) {
    case CompressionMethod::Zlib:
        buffer.push(io::zlib_decompressor(io::zlib_params(io::zlib::default_compression, io::zlib::deflated, 15)));
        break;
    case CompressionMethod::Gzip:
        buffer.push(io::gzip_decompressor());
        break;
    case CompressionMethod::Bzip2:
        buffer.push(io::bzip2_decompressor());
        break;
    case CompressionMethod::Xz:
        buffer.push(io::lzma_decompressor());
        break;
    case CompressionMethod::Zstd:
        buffer.push(io::zstd_decompressor());
        break;
    case CompressionMethod::None:
        break;
    }
}

} // namespace

namespace Detail {

int zlibLevel(CompressionLevel level) noexcept
{
    const std::uint32_t value = levelValue(level);
    switch (value) {
    case 0: return io::zlib::no_compression;
    case 10: return io::zlib::best_speed;
    case 11: return io::zlib::default_compression;
    case 12: return io::zlib::best_compression;
    default: return static_cast<int>(value);
    }
}

int bzip2BlockSize(CompressionLevel level) noexcept
{
    const std::uint32_t value = levelValue(level);
    if (value == 0 || value == 10)
        return 1;
    if (value >= 11)
        return 9;
    return static_cast<int>(value);
}

std::uint32_t xzPreset(CompressionLevel level) noexcept
{
    const std::uint32_t value = levelValue(level);
    switch (value) {
    case 0: return io::lzma::no_compression;
    case 10: return io::lzma::best_speed;
    case 11: return io::lzma::default_compression;
    case 12: return io::lzma::best_compression;
    default: return value;
    }
}

std::uint32_t zstdLevel(CompressionLevel level) noexcept
{
    static constexpr std::uint32_t graded[] = {1, 3, 5, 7, 9, 11, 13, 15, 19};
    const std::uint32_t value = levelValue(level);
    switch (value) {
    case 0:
    case 10: return io::zstd::best_speed;
    case 11: return io::zstd::default_compression;
    case 12: return io::zstd::best_compression;
    default: return graded[value - 1];
    }
}

} // namespace Detail

CompressionMethod DetectCompressionMethod(std::span<const std::byte> head, bool wholeSource)
{
    std::array<std::byte, 6> first{};
    std::copy_n(head.begin(), std::min(head.size(), first.size()), first.begin());
    auto starts = [&first](std::initializer_list<unsigned> magic) {
        std::size_t i = 0;
        for (unsigned byte : magic) {
            if (first[i++] != std::byte(byte))
                return false;
        }
        return true;
    };
    if (isZlibHeader(first[0], first[1]) && zlibTrialSucceeds(head, wholeSource))
        return CompressionMethod::Zlib;
    if (starts({0x1F, 0x8B}))
        return CompressionMethod::Gzip;
    if (starts({0x42, 0x5A, 0x68}))
        return CompressionMethod::Bzip2;
    if (starts({0xFD, 0x37, 0x7A, 0x58, 0x5A, 0x00}))
        return CompressionMethod::Xz;
    if (starts({0x28, 0xB5, 0x2F, 0xFD}))
        return CompressionMethod::Zstd;
    return CompressionMethod::None;
}

FilteringOutStreambufPtr MakeEntropyEncoderStreambuf(CompressionMethod method, CompressionLevel level,
                                                     std::streambuf& target)
{
    auto buffer = std::make_unique<FilteringOutStreambuf>();
    switch (known(method)) {
    case CompressionMethod::Zlib:
        buffer->push(io::zlib_compressor(zlibParameters(level)));
        break;
    case CompressionMethod::Gzip: {
        io::gzip_params parameters(Detail::zlibLevel(level), io::zlib::deflated, 15, 8, io::zlib::default_strategy,
                                   "", "", 0);
        buffer->push(io::gzip_compressor(parameters));
        break;
    }
    case CompressionMethod::Bzip2:
        buffer->push(io::bzip2_compressor(io::bzip2_params(Detail::bzip2BlockSize(level), 30)));
        break;
    case CompressionMethod::Xz:
        buffer->push(io::lzma_compressor(io::lzma_params(Detail::xzPreset(level), 1)));
        break;
    case CompressionMethod::Zstd:
        buffer->push(io::zstd_compressor(io::zstd_params(Detail::zstdLevel(level))));
        break;
    case CompressionMethod::None:
        break;
    }
    auto record = std::make_shared<TargetRecord>();
    buffer->push(TargetSink(target, record), kDeviceBufferSize);
    buffer->setCommitSteps({
        .commit = [record]() -> CommitResult {
            if (!record->failed)
                return {};
            std::string message = "Failed to write compressed stream.";
            if (!record->reason.empty()) {
                message.append(" (");
                message.append(record->reason);
                message.append(")");
            }
            return std::unexpected(Stream::Detail::errorMessage(kCommitFunction, message));
        },
        .discard = {},
        .failure = {},
    });
    return buffer;
}

FilteringInStreambufPtr MakeEntropyDecoderStreambuf(CompressionMethod method, std::streambuf& source)
{
    auto buffer = std::make_unique<FilteringInStreambuf>();
    pushDecoder(*buffer, method);
    buffer->push(source, kDeviceBufferSize);
    return buffer;
}

FilteringInStreambufPtr MakeEntropyDecoderStreambuf(std::streambuf& source)
{
    const std::streampos start = tell(source);
    auto head = std::make_shared<std::vector<char>>();
    head->reserve(kCompressionLookAhead);
    fill(source, *head, 6);
    if (head->size() >= 2
        && isZlibHeader(static_cast<std::byte>((*head)[0]), static_cast<std::byte>((*head)[1])))
        fill(source, *head, kCompressionLookAhead);

    const CompressionMethod method =
        DetectCompressionMethod(std::as_bytes(std::span<const char>(head->data(), head->size())),
                                head->size() < kCompressionLookAhead);

    auto buffer = std::make_unique<FilteringInStreambuf>();
    pushDecoder(*buffer, method);
    if (start != std::streampos(std::streamoff(-1)) && rewind(source, start))
        buffer->push(source, kDeviceBufferSize);
    else
        buffer->push(ReplaySource(std::move(head), source), kDeviceBufferSize);
    return buffer;
}

} // namespace TarvoCore::Foundation::Stream
