#include "TarvoCore/foundation/Compression.hpp"

// GCC 12 reports a false -Wrestrict inside Boost's gzip header writer.
#pragma GCC diagnostic ignored "-Wrestrict"

#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/filter/bzip2.hpp>
#include <boost/iostreams/filter/gzip.hpp>
#include <boost/iostreams/filter/lzma.hpp>
#include <boost/iostreams/filter/zlib.hpp>
#include <boost/iostreams/filter/zstd.hpp>

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

namespace TarvoCore::Foundation::Stream {

namespace io = boost::iostreams;

namespace {

// Buffer sizes. Boost's defaults (a 128-byte link after each filter, 4 KiB
// work buffers) cost a round through the chain every few hundred bytes; with
// these the filters run within a few per cent of their libraries. A decoder
// reads its source itself, 64 KiB at a time, so a caller reading on in the
// source after the decoded bytes finds it there, past that one read. The
// links after the encoders and the decoders' own links hold 128 KiB, a zstd
// block, so zstd frames decode without splitting blocks.
constexpr std::streamsize kSourceBufferSize = 65536;
constexpr std::streamsize kLinkBufferSize = 131072;
// zlib's inflate copies a match that reaches back before the buffer it
// writes from its window instead, which is slower, and keeps the buffer's
// last 32 KiB as its window after each call: its decoders write 512 KiB at a
// time (run side by side with one call of the library, 128 KiB cost 5 to 7
// per cent, 512 KiB 4 to 5, 1 MiB no less).
constexpr std::streamsize kInflateBufferSize = 524288;

[[nodiscard]] std::streamsize decodedBufferSize(CompressionMethod method) noexcept
{
    return method == CompressionMethod::Zlib || method == CompressionMethod::Gzip ? kInflateBufferSize
                                                                                   : kLinkBufferSize;
}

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

// The decompressors, over the libraries themselves: Boost's filters let
// damage through (a zlib stream followed by garbage, a gzip member with a
// wrong length, a zstd frame cut inside its checksum). These check every
// integrity field and refuse any byte after the end of the stream; each
// failure is the method's own exception (Boost's error classes). gzip
// members, bzip2 and xz streams and zstd frames may follow one another, as
// their formats allow. A decoder stops at the end of each stream, so a
// caller that reads no further than the decoded bytes sees no error for
// what follows them.
class StreamCodec
{
public:
    enum class Step { More, End };
    virtual ~StreamCodec() = default;
    // Decodes from `input` into `output`, advancing both. End when the
    // stream (member, frame) ended; throws on damage.
    [[nodiscard]] virtual Step step(const char*& input, const char* inputEnd, char*& output, char* outputEnd) = 0;
    // Starts another member after an End; false when the method has none.
    [[nodiscard]] virtual bool restart() = 0;
    // The source ended inside the stream (or before it).
    [[noreturn]] virtual void truncated() = 0;
    // Bytes after the end of the stream.
    [[noreturn]] virtual void trailing() = 0;
};

class InflateCodec final : public StreamCodec
{
public:
    explicit InflateCodec(bool gzip) : gzip_(gzip)
    {
        if (inflateInit2(&stream_, gzip ? 15 + 16 : 15) != Z_OK)
            throw std::bad_alloc();
    }
    ~InflateCodec() override { inflateEnd(&stream_); }
    InflateCodec(const InflateCodec&) = delete;
    InflateCodec& operator=(const InflateCodec&) = delete;

    Step step(const char*& input, const char* inputEnd, char*& output, char* outputEnd) override
    {
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
        stream_.avail_in = static_cast<uInt>(inputEnd - input);
        stream_.next_out = reinterpret_cast<Bytef*>(output);
        stream_.avail_out = static_cast<uInt>(outputEnd - output);
        const int result = inflate(&stream_, Z_NO_FLUSH);
        input = reinterpret_cast<const char*>(stream_.next_in);
        output = reinterpret_cast<char*>(stream_.next_out);
        switch (result) {
        case Z_STREAM_END:
            return Step::End;
        case Z_OK:
        case Z_BUF_ERROR:
            return Step::More;
        case Z_MEM_ERROR:
            throw std::bad_alloc();
        case Z_NEED_DICT:
            fail(Z_NEED_DICT);
        default:
            fail(Z_DATA_ERROR);
        }
    }
    bool restart() override
    {
        if (!gzip_ || inflateReset(&stream_) != Z_OK)
            return false;
        return true;
    }
    void truncated() override
    {
        if (gzip_)
            throw io::gzip_error(stream_.total_in == 0 ? io::gzip::bad_header : io::gzip::bad_footer);
        throw io::zlib_error(Z_DATA_ERROR);
    }
    void trailing() override
    {
        if (gzip_)
            throw io::gzip_error(io::gzip::bad_header);
        throw io::zlib_error(Z_DATA_ERROR);
    }

private:
    [[noreturn]] void fail(int code)
    {
        if (!gzip_)
            throw io::zlib_error(code);
        const std::string_view message = stream_.msg != nullptr ? stream_.msg : "";
        if (message == "incorrect length check")
            throw io::gzip_error(io::gzip::bad_length);
        if (message == "incorrect data check")
            throw io::gzip_error(io::gzip::bad_crc);
        if (message.find("header") != std::string_view::npos || message == "unknown compression method")
            throw io::gzip_error(io::gzip::bad_header);
        throw io::gzip_error(io::zlib_error(code));
    }

    z_stream stream_{};
    bool gzip_;
};

class ZstdCodec final : public StreamCodec
{
public:
    ZstdCodec() : stream_(ZSTD_createDStream())
    {
        if (stream_ == nullptr)
            throw std::bad_alloc();
    }
    ~ZstdCodec() override { ZSTD_freeDStream(stream_); }
    ZstdCodec(const ZstdCodec&) = delete;
    ZstdCodec& operator=(const ZstdCodec&) = delete;

    Step step(const char*& input, const char* inputEnd, char*& output, char* outputEnd) override
    {
        ZSTD_inBuffer in{input, static_cast<std::size_t>(inputEnd - input), 0};
        ZSTD_outBuffer out{output, static_cast<std::size_t>(outputEnd - output), 0};
        const std::size_t result = ZSTD_decompressStream(stream_, &out, &in);
        input += in.pos;
        output += out.pos;
        if (ZSTD_isError(result)) {
            if (ZSTD_getErrorCode(result) == ZSTD_error_memory_allocation)
                throw std::bad_alloc();
            throw io::zstd_error(result);
        }
        return result == 0 ? Step::End : Step::More;
    }
    bool restart() override { return true; } // frames may follow frames
    void truncated() override { throw io::zstd_error(static_cast<std::size_t>(-ZSTD_error_srcSize_wrong)); }
    void trailing() override { throw io::zstd_error(static_cast<std::size_t>(-ZSTD_error_prefix_unknown)); }

private:
    ZSTD_DStream* stream_;
};

class Bzip2Codec final : public StreamCodec
{
public:
    Bzip2Codec() { start(); }
    ~Bzip2Codec() override { BZ2_bzDecompressEnd(&stream_); }
    Bzip2Codec(const Bzip2Codec&) = delete;
    Bzip2Codec& operator=(const Bzip2Codec&) = delete;

    Step step(const char*& input, const char* inputEnd, char*& output, char* outputEnd) override
    {
        stream_.next_in = const_cast<char*>(input);
        stream_.avail_in = static_cast<unsigned>(inputEnd - input);
        stream_.next_out = output;
        stream_.avail_out = static_cast<unsigned>(outputEnd - output);
        const int result = BZ2_bzDecompress(&stream_);
        input = stream_.next_in;
        output = stream_.next_out;
        if (result == BZ_STREAM_END)
            return Step::End;
        if (result == BZ_OK)
            return Step::More;
        if (result == BZ_MEM_ERROR)
            throw std::bad_alloc();
        throw io::bzip2_error(result);
    }
    bool restart() override // streams may follow streams
    {
        BZ2_bzDecompressEnd(&stream_);
        start();
        return true;
    }
    void truncated() override { throw io::bzip2_error(BZ_UNEXPECTED_EOF); }
    void trailing() override { throw io::bzip2_error(BZ_DATA_ERROR_MAGIC); }

private:
    void start()
    {
        stream_ = bz_stream{};
        const int result = BZ2_bzDecompressInit(&stream_, 0, 0);
        if (result == BZ_MEM_ERROR)
            throw std::bad_alloc();
        if (result != BZ_OK)
            throw io::bzip2_error(result);
    }

    bz_stream stream_{};
};

class XzCodec final : public StreamCodec
{
public:
    XzCodec() { start(); }
    ~XzCodec() override { lzma_end(&stream_); }
    XzCodec(const XzCodec&) = delete;
    XzCodec& operator=(const XzCodec&) = delete;

    Step step(const char*& input, const char* inputEnd, char*& output, char* outputEnd) override
    {
        stream_.next_in = reinterpret_cast<const std::uint8_t*>(input);
        stream_.avail_in = static_cast<std::size_t>(inputEnd - input);
        stream_.next_out = reinterpret_cast<std::uint8_t*>(output);
        stream_.avail_out = static_cast<std::size_t>(outputEnd - output);
        const lzma_ret result = lzma_code(&stream_, LZMA_RUN);
        input = reinterpret_cast<const char*>(stream_.next_in);
        output = reinterpret_cast<char*>(stream_.next_out);
        switch (result) {
        case LZMA_STREAM_END: return Step::End;
        case LZMA_OK:
        case LZMA_BUF_ERROR: return Step::More;
        case LZMA_MEM_ERROR: throw std::bad_alloc();
        default: throw io::lzma_error(result);
        }
    }
    bool restart() override // streams may follow streams
    {
        lzma_end(&stream_);
        start();
        return true;
    }
    void truncated() override { throw io::lzma_error(LZMA_BUF_ERROR); }
    void trailing() override { throw io::lzma_error(LZMA_FORMAT_ERROR); }

private:
    // The memory limit of the stream decoder Boost's filter used.
    static constexpr std::uint64_t kMemoryLimit = std::uint64_t{100} << 20;

    void start()
    {
        stream_ = LZMA_STREAM_INIT;
        const lzma_ret result = lzma_stream_decoder(&stream_, kMemoryLimit, 0);
        if (result == LZMA_MEM_ERROR)
            throw std::bad_alloc();
        if (result != LZMA_OK)
            throw io::lzma_error(result);
    }

    lzma_stream stream_ = LZMA_STREAM_INIT;
};

// The decoded bytes of a source, as a Boost source over one codec: the
// decoder reads its source itself, kSourceBufferSize bytes at a time, and
// decodes straight into the chain's buffer. Copies share the state (Boost
// copies devices as it pushes them; only the pushed copy is used).
class DecodingSource
{
public:
    using char_type = char;
    using category = io::source_tag;

    // `head`, when given, holds the first bytes of the source, already read
    // from it; they are decoded before the rest.
    DecodingSource(std::shared_ptr<StreamCodec> codec, std::streambuf& source,
                   std::shared_ptr<const std::vector<char>> head = {})
        : state_(std::make_shared<State>())
    {
        state_->codec = std::move(codec);
        state_->source = &source;
        state_->head = std::move(head);
        state_->input.resize(static_cast<std::size_t>(kSourceBufferSize));
    }

    std::streamsize read(char* data, std::streamsize size)
    {
        State& state = *state_;
        char* output = data;
        char* const outputEnd = data + size;
        while (output < outputEnd && !state.finished) {
            if (state.begin == state.end && !state.sourceEnded) {
                const std::streamsize got = readSource(state);
                if (got <= 0) {
                    state.sourceEnded = true;
                } else {
                    state.begin = 0;
                    state.end = static_cast<std::size_t>(got);
                }
            }
            if (state.streamEnded) {
                // Only another member may follow the end of one.
                if (state.begin == state.end) {
                    state.finished = state.sourceEnded;
                    continue;
                }
                if (!state.codec->restart())
                    state.codec->trailing();
                state.streamEnded = false;
            }
            const char* const first = state.input.data() + state.begin;
            const char* input = first;
            char* const before = output;
            const StreamCodec::Step step =
                state.codec->step(input, state.input.data() + state.end, output, outputEnd);
            state.begin = static_cast<std::size_t>(input - state.input.data());
            if (step == StreamCodec::Step::End) {
                // What follows is checked on the next read only: a caller
                // that stops at the end of the stream reads no further.
                state.streamEnded = true;
                if (output != data)
                    break;
            } else if (input == first && output == before && (state.sourceEnded || state.begin < state.end)) {
                // No progress: the source ended inside the stream.
                state.codec->truncated();
            }
        }
        const std::streamsize produced = output - data;
        return produced == 0 && state.finished ? -1 : produced;
    }

private:
    struct State {
        std::shared_ptr<StreamCodec> codec;
        std::streambuf* source = nullptr;
        std::shared_ptr<const std::vector<char>> head;
        std::size_t headOffset = 0;
        std::vector<char> input;
        std::size_t begin = 0;
        std::size_t end = 0;
        bool sourceEnded = false;
        bool streamEnded = false;
        bool finished = false;
    };

    // One read of the source into the input buffer (the head's bytes first):
    // what it got, 0 at the end.
    [[nodiscard]] static std::streamsize readSource(State& state)
    {
        std::streamsize done = 0;
        if (state.head && state.headOffset < state.head->size()) {
            const auto count = std::min<std::size_t>(state.head->size() - state.headOffset, state.input.size());
            std::copy_n(state.head->data() + state.headOffset, count, state.input.data());
            state.headOffset += count;
            done = static_cast<std::streamsize>(count);
        }
        if (done < kSourceBufferSize) {
            const std::streamsize got = state.source->sgetn(state.input.data() + done, kSourceBufferSize - done);
            done += std::max<std::streamsize>(got, 0);
        }
        return done;
    }

    std::shared_ptr<State> state_;
};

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

[[nodiscard]] std::shared_ptr<StreamCodec> codecFor(CompressionMethod method)
{
    switch (known(method)) {
    case CompressionMethod::Zlib: return std::make_shared<InflateCodec>(false);
    case CompressionMethod::Gzip: return std::make_shared<InflateCodec>(true);
    case CompressionMethod::Bzip2: return std::make_shared<Bzip2Codec>();
    case CompressionMethod::Xz: return std::make_shared<XzCodec>();
    case CompressionMethod::Zstd: return std::make_shared<ZstdCodec>();
    case CompressionMethod::None: break;
    }
    return {};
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
        buffer->push(io::zlib_compressor(zlibParameters(level), kLinkBufferSize), kLinkBufferSize);
        break;
    case CompressionMethod::Gzip: {
        io::gzip_params parameters(Detail::zlibLevel(level), io::zlib::deflated, 15, 8, io::zlib::default_strategy,
                                   "", "", 0);
        buffer->push(io::gzip_compressor(parameters, kLinkBufferSize), kLinkBufferSize);
        break;
    }
    case CompressionMethod::Bzip2:
        buffer->push(io::bzip2_compressor(io::bzip2_params(Detail::bzip2BlockSize(level), 30), kLinkBufferSize),
                     kLinkBufferSize);
        break;
    case CompressionMethod::Xz:
        buffer->push(io::lzma_compressor(io::lzma_params(Detail::xzPreset(level), 1), kLinkBufferSize),
                     kLinkBufferSize);
        break;
    case CompressionMethod::Zstd:
        buffer->push(io::zstd_compressor(io::zstd_params(Detail::zstdLevel(level)), kLinkBufferSize),
                     kLinkBufferSize);
        break;
    case CompressionMethod::None:
        break;
    }
    auto record = std::make_shared<TargetRecord>();
    buffer->push(TargetSink(target, record), kLinkBufferSize);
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
    if (std::shared_ptr<StreamCodec> codec = codecFor(method))
        buffer->push(DecodingSource(std::move(codec), source), decodedBufferSize(method));
    else
        buffer->push(source, kSourceBufferSize);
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
    const bool rewound = start != std::streampos(std::streamoff(-1)) && rewind(source, start);
    if (std::shared_ptr<StreamCodec> codec = codecFor(method)) {
        if (rewound)
            head.reset();
        buffer->push(DecodingSource(std::move(codec), source, std::move(head)), decodedBufferSize(method));
    } else if (rewound) {
        buffer->push(source, kSourceBufferSize);
    } else {
        buffer->push(ReplaySource(std::move(head), source), kSourceBufferSize);
    }
    return buffer;
}

} // namespace TarvoCore::Foundation::Stream
