/*
 * Wraps memory the caller owns in Boost.Iostreams chains that hold one device and no filter. The
 * input overloads reduce their argument to a char pointer and a length for makeIn; the output
 * overloads go through makeOut, which pushes an AppendSink bound to the container. The container
 * has to outlive its output buffer, whose destruction still flushes into it.
 */
#include "TarvoCore/foundation/MemoryStreambuf.hpp"

#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/device/array.hpp>

#include <ios>
#include <type_traits>

namespace TarvoCore::Foundation::Stream {

namespace {

constexpr std::streamsize kBufferSize = 4096;

// Appends each flushed run of bytes after the container's contents.
template <typename Container>
class AppendSink
{
public:
    using char_type = char;
    using category = boost::iostreams::sink_tag;

    explicit AppendSink(Container& container) noexcept : container_(&container) {}

    std::streamsize write(const char* data, std::streamsize size)
    {
        using Value = typename Container::value_type;
        if constexpr (std::is_same_v<Container, std::string>) {
            container_->append(data, static_cast<std::size_t>(size));
        } else {
            const auto* first = reinterpret_cast<const Value*>(data);
            // The vectors used here have one-byte elements, so `size` counts elements as well as
            // bytes.
            container_->insert(container_->end(), first, first + size);
        }
        return size;
    }

private:
    // A pointer, because Boost keeps its own copy of the sink and that copy must still append to
    // the caller's container.
    Container* container_;
};

FilteringInStreambufPtr makeIn(const char* data, std::size_t size)
{
    auto buffer = std::make_unique<FilteringInStreambuf>();
    // A null pointer with no bytes still makes a valid, empty source.
    static const char none = 0;
    buffer->push(boost::iostreams::array_source(size == 0 ? &none : data, size));
    return buffer;
}

template <typename Container>
FilteringOutStreambufPtr makeOut(Container& container)
{
    auto buffer = std::make_unique<FilteringOutStreambuf>();
    // Written one character at a time, 10000 bytes arrive as two runs of 4096, and the last 1808
    // wait for a flush or close.
    buffer->push(AppendSink<Container>(container), kBufferSize);
    return buffer;
}

} // namespace

FilteringInStreambufPtr MakeContainerInStreambuf(std::span<const std::byte> bytes)
{
    return makeIn(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

FilteringInStreambufPtr MakeContainerInStreambuf(std::span<const std::uint8_t> bytes)
{
    return makeIn(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

FilteringInStreambufPtr MakeContainerInStreambuf(std::string_view bytes) { return makeIn(bytes.data(), bytes.size()); }

FilteringOutStreambufPtr MakeContainerOutStreambuf(std::vector<std::byte>& bytes) { return makeOut(bytes); }
FilteringOutStreambufPtr MakeContainerOutStreambuf(std::vector<std::uint8_t>& bytes) { return makeOut(bytes); }
FilteringOutStreambufPtr MakeContainerOutStreambuf(std::string& bytes) { return makeOut(bytes); }

} // namespace TarvoCore::Foundation::Stream
