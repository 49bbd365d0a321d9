#include "TarvoCore/graphics/document/include/IncludedFile.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TarvoCore::Graphics::Document {

namespace {

[[nodiscard]] LoadError unreadable(std::string message) {
    return LoadError{IncludeStatus::unreadable, std::move(message)};
}

[[nodiscard]] LoadError systemError(int number) {
    return unreadable(std::strerror(number));
}

// Closes the descriptor when the read is done, whatever its outcome.
class Descriptor {
public:
    explicit Descriptor(int descriptor) noexcept : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    [[nodiscard]] int get() const noexcept { return descriptor_; }

private:
    int descriptor_ = -1;
};

// Why a file of this type is not read; empty for regular files.
[[nodiscard]] std::expected<void, LoadError> checkType(bool regular, bool directory) {
    if (directory) {
        return std::unexpected(systemError(EISDIR));
    }
    if (!regular) {
        return std::unexpected(unreadable(std::string(nonRegularFileMessage)));
    }
    return {};
}

} // namespace

std::string sizeLimitMessage(std::uint64_t maxFileBytes) {
    return "The file exceeds the include size limit of " + std::to_string(maxFileBytes) + " bytes.";
}

namespace Detail {

std::expected<Data::Buffer, LoadError> readIncludedFile(const std::string& path, const IncludeLoadOptions& options) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        return std::unexpected(LoadError{IncludeStatus::missing, std::string(missingFileMessage)});
    }
    if (status.type() == fs::file_type::none) {
        return std::unexpected(
            LoadError{IncludeStatus::missing, error ? error.message() : std::string(missingFileMessage)});
    }
    if (auto checked = checkType(status.type() == fs::file_type::regular, status.type() == fs::file_type::directory);
        !checked) {
        return std::unexpected(std::move(checked.error()));
    }

    // Non-blocking, so that a file replaced by a pipe after the look-up
    // cannot hold the open; the type is checked again on the descriptor.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        return std::unexpected(systemError(errno));
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return std::unexpected(systemError(errno));
    }
    if (auto checked = checkType(S_ISREG(info.st_mode), S_ISDIR(info.st_mode)); !checked) {
        return std::unexpected(std::move(checked.error()));
    }
    const std::uint64_t size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    if (size > options.maxFileBytes) {
        return std::unexpected(unreadable(sizeLimitMessage(options.maxFileBytes)));
    }

    // Read to the end, not to the size looked up: the file may change while
    // it is read, and never past the cap.
    Data::Buffer bytes(static_cast<std::size_t>(size));
    std::uint64_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled >= options.maxFileBytes) {
                // One byte more tells a file at the cap from one beyond it.
                std::byte probe{};
                const ::ssize_t extra = ::read(file.get(), &probe, 1);
                if (extra < 0 && errno == EINTR) {
                    continue;
                }
                if (extra < 0) {
                    return std::unexpected(systemError(errno));
                }
                if (extra > 0) {
                    return std::unexpected(unreadable(sizeLimitMessage(options.maxFileBytes)));
                }
                break;
            }
            const std::uint64_t grown = std::min<std::uint64_t>(
                options.maxFileBytes, std::max<std::uint64_t>(filled * 2, filled + 65536));
            bytes.resize(static_cast<std::size_t>(grown));
        }
        const std::size_t wanted = bytes.size() - static_cast<std::size_t>(filled);
        const ::ssize_t got = ::read(file.get(), bytes.data() + filled, wanted);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::unexpected(systemError(errno));
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::uint64_t>(got);
    }
    bytes.resize(static_cast<std::size_t>(filled));
    return bytes;
}

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
