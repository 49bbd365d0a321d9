/*
 * Moves encoded images between codecs, byte vectors, files and outside programs. An encoder fills
 * a vector through `written`, and `readFrom` hands such a vector to a decoder. The chunk and
 * marker walkers split a file into records without decoding it; they stop quietly at the first
 * record that does not fit, so a damaged file gives a shorter list and no error. For checks
 * against other programs, a TemporaryFolder holds the files while `run` collects exit status and
 * text.
 */
#pragma once

// Streams, chunk and marker walkers and peer-tool runs for the PNG, JPEG and
// WebP codec tests.

#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/image/Storage.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <streambuf>
#include <string>
#include <unistd.h>
#include <vector>

namespace ImageFileTest
{
    namespace Foundation = TarvoCore::Foundation;
    namespace Container = Foundation::Image::Container;
    namespace Channel = Foundation::Image::Channel;
    using Bytes = std::vector<std::uint8_t>;

    /// The bytes `write(stream)` puts into a memory stream.
    template <typename Write>
    Bytes written(Write&& write)
    {
        // The stream writes into this vector, so it is synced and destroyed in the inner block
        // before the vector is returned.
        Bytes bytes;
        {
            auto stream = Foundation::Stream::MakeContainerOutStreambuf(bytes);
            write(*stream);
            stream->pubsync();
        }
        return bytes;
    }

    /// `read(stream)` over the bytes.
    template <typename Read>
    auto readFrom(const Bytes& bytes, Read&& read)
    {
        // The stream reads from the caller's vector through a span, so the vector has to outlive
        // the call. The `auto` return type gives back a value even where `read` returns a
        // reference, as the stream ends here.
        const auto stream = Foundation::Stream::MakeContainerInStreambuf(std::span<const std::uint8_t>(bytes));
        return read(*stream);
    }

    /// A stream that takes the first `capacity` bytes and refuses the rest.
    class RefusingStreambuf : public std::streambuf
    {
    public:
        explicit RefusingStreambuf(std::size_t capacity) : m_capacity(capacity) {}

    protected:
        // A count below the one asked for is how a stream buffer reports refusal. With capacity
        // 100, two writes of 60 bytes take 60 and then 40, and a third takes 0. The bytes
        // themselves are dropped.
        std::streamsize xsputn(const char*, std::streamsize count) override
        {
            const auto taken = std::min<std::streamsize>(count, static_cast<std::streamsize>(m_capacity));
            m_capacity -= static_cast<std::size_t>(taken);
            return taken;
        }
        // No put area is ever set, so single characters arrive here one by one and draw on the
        // same capacity as block writes.
        int_type overflow(int_type ch) override
        {
            if (traits_type::eq_int_type(ch, traits_type::eof()) || m_capacity == 0)
                return traits_type::eof();
            --m_capacity;
            return ch;
        }

    private:
        // Bytes that will still be accepted; it only goes down.
        std::size_t m_capacity;
    };

    // Needs four readable bytes at `p`. Each byte is widened before its shift, so a top byte of
    // 0x80 or more does not land in the sign bit of an int. The bytes 0, 0, 1, 44 give 300.
    inline std::uint32_t bigEndian(const std::uint8_t* p)
    {
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    }

    // One PNG or WebP record: the four-character type and the payload, without length, CRC or
    // padding.
    struct Chunk
    {
        std::string type;
        Bytes data;
    };

    /// The chunks of a PNG file, in order (CRCs not checked).
    inline std::vector<Chunk> pngChunks(const Bytes& file)
    {
        std::vector<Chunk> chunks;
        // Steps over the 8-byte signature without checking it.
        std::size_t at = 8;
        // A chunk takes 12 bytes besides its data: length, type and CRC, four each.
        while (at + 12 <= file.size())
        {
            const std::uint32_t length = bigEndian(&file[at]);
            // The length comes from the file, so it is checked before any bytes are copied. A
            // chunk that runs past the end is left out, with all that follows it.
            if (at + 12 + length > file.size())
                break;
            chunks.push_back({std::string(file.begin() + at + 4, file.begin() + at + 8),
                              Bytes(file.begin() + at + 8, file.begin() + at + 8 + length)});
            // IHDR, with 13 data bytes at offset 8, puts the next chunk at 8 + 12 + 13 = 33.
            at += 12 + length;
        }
        return chunks;
    }

    /// The chunks inside a WebP file's RIFF container, in order.
    inline std::vector<Chunk> webpChunks(const Bytes& file)
    {
        std::vector<Chunk> chunks;
        // Steps over "RIFF", the 4-byte file size and "WEBP".
        std::size_t at = 12;
        while (at + 8 <= file.size())
        {
            // RIFF lengths are little-endian, so `bigEndian` does not serve here.
            const std::uint32_t length =
                file[at + 4] | std::uint32_t(file[at + 5]) << 8 | std::uint32_t(file[at + 6]) << 16 |
                std::uint32_t(file[at + 7]) << 24;
            if (at + 8 + length > file.size())
                break;
            chunks.push_back({std::string(file.begin() + at, file.begin() + at + 4),
                              Bytes(file.begin() + at + 8, file.begin() + at + 8 + length)});
            // RIFF pads an odd payload with one byte that the length does not count: 5 data bytes
            // move the position by 8 + 5 + 1 = 14.
            at += 8 + length + (length & 1);
        }
        return chunks;
    }

    // A JPEG segment: `code` is the byte after 0xFF, and `data` leaves out the two length bytes.
    struct Marker
    {
        std::uint8_t code = 0;
        Bytes data;
    };

    /// The markers of a JPEG file up to the first start of scan.
    inline std::vector<Marker> jpegMarkers(const Bytes& file)
    {
        std::vector<Marker> markers;
        // The start-of-image marker is two bytes with no length, so it is passed over and not
        // listed.
        std::size_t at = 2;
        while (at + 4 <= file.size() && file[at] == 0xFF)
        {
            const std::uint8_t code = file[at + 1];
            const std::size_t length = std::size_t(file[at + 2]) << 8 | file[at + 3];
            // A JPEG length counts its own two bytes, so anything below 2 is invalid. A length of
            // 16 gives 14 data bytes.
            if (length < 2 || at + 2 + length > file.size())
                break;
            markers.push_back({code, Bytes(file.begin() + at + 4, file.begin() + at + 2 + length)});
            // Coded image data follows the scan header and has no length to step by, so the scan
            // marker is the last one listed.
            if (code == 0xDA)
                break;
            at += 2 + length;
        }
        return markers;
    }

    // The key's type picks the field: text is compared with a Chunk's `type`, anything else with a
    // Marker's `code`. The choice is made at compile time because neither record has the other's
    // field.
    template <typename Record, typename Key>
    std::size_t countOf(const std::vector<Record>& records, const Key& key)
    {
        std::size_t n = 0;
        for (const Record& record : records)
            if constexpr (std::is_same_v<Key, std::string> || std::is_convertible_v<Key, std::string>)
                n += record.type == key;
            else
                n += record.code == key;
        return n;
    }

    /// A temporary folder removed with the object.
    class TemporaryFolder
    {
    public:
        TemporaryFolder()
        {
            // The process id keeps test programs that run side by side apart, and the counter
            // separates folders made within one process.
            m_path = std::filesystem::temp_directory_path() /
                     ("tarvo-image-codec-" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++));
            std::filesystem::create_directories(m_path);
        }
        ~TemporaryFolder() { std::filesystem::remove_all(m_path); }
        // With a copy, two objects would remove the same folder, the first while the other still
        // uses it.
        TemporaryFolder(const TemporaryFolder&) = delete;
        TemporaryFolder& operator=(const TemporaryFolder&) = delete;

        [[nodiscard]] std::filesystem::path write(const std::string& name, const Bytes& bytes) const
        {
            const auto path = m_path / name;
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete before its path reaches another program.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
            return path;
        }
        [[nodiscard]] const std::filesystem::path& path() const noexcept { return m_path; }

    private:
        static inline int s_counter = 0;
        std::filesystem::path m_path;
    };

    /// Whether a program is on the path.
    inline bool haveTool(const std::string& name)
    {
        return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
    }

    /// Runs a shell command; its exit status and its standard output.
    inline std::pair<int, std::string> run(const std::string& command)
    {
        std::string output;
        // Error output is merged in, since `compare` prints its count there.
        FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
        if (pipe == nullptr)
            return {-1, output};
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        // A program ended by a signal has no exit status and gives -1, the same as a pipe that
        // could not be opened.
        const int status = ::pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

    /// A deterministic test picture: smooth gradients with an edge.
    template <typename T, std::size_t N>
    Container::StorageVariant gradient(Channel::Format format, int width, int height, std::uint32_t maximum)
    {
        auto image = Container::MakeStorage(Channel::typeOf<T>, format, Channel::Encoding::Normalised,
                                            {width, height, 1});
        // `T` and `N` must match the format, such as 2 for YA; otherwise `std::get` throws.
        auto& storage = std::get<Container::Storage<T, N>>(image.base());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (std::size_t c = 0; c < N; ++c)
                {
                    // The remainder keeps each value within 0 to `maximum`, and 64-bit sums keep
                    // `maximum + 1` from wrapping. For width 16, maximum 255, channel 0 at x 15, y
                    // 0: 239 plus the edge's 40 is 279, which wraps to 23.
                    const std::uint64_t v = (std::uint64_t(x) * (c + 1) * maximum / std::max(width, 1) +
                                             std::uint64_t(y) * maximum / std::max(height, 1) + (x > width / 2) * 40) %
                                            (std::uint64_t(maximum) + 1);
                    // The fourth channel, alpha, stays in the upper half of the range, 128 to 255
                    // for 8 bits, so no pixel is fully transparent.
                    storage.data[storage.indexOf(x, y)].elements[c] = static_cast<T>(c == 3 ? maximum - v / 2 : v);
                }
        return image;
    }
    /// An 8-bit RGBA image as a PAM file, the plain reference for peers.
    inline Bytes pam(const Container::StorageVariant& image)
    {
        // Throws for any storage but 8-bit with four channels, which is what the fixed header text
        // describes.
        const auto& storage = std::get<Container::Storage<std::uint8_t, 4>>(image.base());
        const std::string header = "P7\nWIDTH " + std::to_string(storage.width()) + "\nHEIGHT " +
                                   std::to_string(storage.height()) +
                                   "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        Bytes bytes(header.begin(), header.end());
        const auto scalars = storage.scalars();
        bytes.insert(bytes.end(), scalars.begin(), scalars.end());
        return bytes;
    }

    /// ImageMagick's count of differing pixels between two files ("0" when
    /// identical), or an empty text when it is not installed.
    inline std::string differingPixels(const std::filesystem::path& a, const std::filesystem::path& b)
    {
        if (!haveTool("compare"))
            return {};
        // The status is not used, since `compare` also exits with a nonzero status when the images
        // merely differ. The trailing newline and spaces are cut so that the text can be compared
        // with "0".
        auto [status, output] = run("compare -metric AE " + a.string() + " " + b.string() + " null:");
        while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
            output.pop_back();
        return output;
    }

} // namespace ImageFileTest
