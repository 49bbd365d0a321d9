#include "TarvoCore/file/Serialiser.hpp"

#include "TarvoCore/file/AttributeData.hpp"
#include "TarvoCore/file/AttributeName.hpp"
#include "TarvoCore/file/ElementName.hpp"
#include "TarvoCore/file/SerialiserState.hpp"
#include "TarvoCore/file/XMLTextOutput.hpp"
#include "TarvoCore/foundation/Compression.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/foundation/URIStreambuf.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include <sys/stat.h>

namespace TarvoCore::Action::File::Tarvo::Serialiser {

namespace Debug = TarvoCore::Foundation::Debug;
namespace Stream = TarvoCore::Foundation::Stream;
namespace Locator = TarvoCore::Foundation::Locator;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSaveDocumentFunction =
    "void TarvoCore::Action::File::Tarvo::SerialiserState::saveDocumentNode(const XMLSaveContextPtr &, "
    "XMLDocumentNodePtr &&) const";

struct SaveContext {
    std::streambuf* target = nullptr;
    bool failed = false;
    // Why the first failed write failed: the system's text for errno, or the
    // stream's own message.
    std::string reason{};
};

void noteFailure(SaveContext& save, const char* message) {
    if (!save.reason.empty()) {
        return;
    }
    const int error = errno;
    if (error != 0) {
        save.reason = std::strerror(error);
    } else if (message != nullptr) {
        save.reason = message;
    }
}

// Stands between the encoder and the caller's buffer: a write the target
// takes only in part is a failure (the stream chain above would otherwise
// keep the rest and drop it without a word), kept with the system's reason.
class CheckedTarget : public std::streambuf {
public:
    explicit CheckedTarget(std::streambuf& target) noexcept : target_(target) {}

    [[nodiscard]] bool failed() const noexcept { return failed_; }
    [[nodiscard]] const std::string& reason() const noexcept { return reason_; }

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        if (failed_) {
            throw std::ios_base::failure(reason_);
        }
        std::streamsize written = 0;
        try {
            errno = 0;
            written = target_.sputn(data, count);
        } catch (const std::exception& caught) {
            fail(caught.what());
            throw;
        } catch (...) {
            fail(nullptr);
            throw;
        }
        if (written != count) {
            fail(nullptr);
            throw std::ios_base::failure(reason_);
        }
        return written;
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    int sync() override {
        if (failed_) {
            return -1;
        }
        errno = 0;
        if (target_.pubsync() < 0) {
            fail(nullptr);
            return -1;
        }
        return 0;
    }

private:
    void fail(const char* message) {
        failed_ = true;
        reason_ = Tarvo::Detail::writeFailureReason(message);
    }

    std::streambuf& target_;
    bool failed_ = false;
    std::string reason_{};
};

// The line a failed write adds to its message: the reason.
[[nodiscard]] std::string failureDetail(const XMLTextOutput& output, const CheckedTarget& checked) {
    const std::string& reason = checked.failed() ? checked.reason() : output.failure();
    return reason.empty() ? std::string() : "\tReason: " + reason + "\n";
}

} // namespace

int SaveCallback(void* context, const char* bytes, int length) {
    auto* save = static_cast<SaveContext*>(context);
    if (save == nullptr || bytes == nullptr) {
        return -1;
    }
    if (length < 1) {
        return length;
    }
    try {
        errno = 0;
        const std::streamsize written = save->target->sputn(bytes, length);
        if (written != length) {
            save->failed = true;
            noteFailure(*save, nullptr);
        }
        return static_cast<int>(written);
    } catch (const std::exception& caught) {
        save->failed = true;
        noteFailure(*save, caught.what());
        return -1;
    } catch (...) {
        save->failed = true;
        noteFailure(*save, nullptr);
        return -1;
    }
}

int CloseCallback(void* context) {
    auto* save = static_cast<SaveContext*>(context);
    if (save == nullptr) {
        return -1;
    }
    try {
        errno = 0;
        const int synced = save->target->pubsync();
        if (synced < 0) {
            save->failed = true;
            noteFailure(*save, nullptr);
        }
        return synced;
    } catch (const std::exception& caught) {
        save->failed = true;
        noteFailure(*save, caught.what());
        return -1;
    } catch (...) {
        save->failed = true;
        noteFailure(*save, nullptr);
        return -1;
    }
}

void Save(const Data::TarvoDocumentReference& source, const Data::SerialiserOptions& options, std::streambuf& target) {
    const int method = options.compressionMethod >= 1 && options.compressionMethod <= 5 ? options.compressionMethod : 0;
    const int level = options.compressionLevel >= 1 && options.compressionLevel <= 12 ? options.compressionLevel : 0;
    CheckedTarget checked(target);
    Stream::FilteringOutStreambufPtr encoder = Stream::MakeEntropyEncoderStreambuf(
        static_cast<Stream::CompressionMethod>(method), static_cast<Stream::CompressionLevel>(level), checked);

    SerialiserState state(options);
    std::visit([&](const auto& root) { state.prepare(root.get()); }, source);
    XMLTextOutput output(*encoder, options.indentXML);
    try {
        output.declaration(Common::AttributeData::XML::version, Common::AttributeData::XML::encoding);
        output.open(Common::ElementName::XML::tarvo);
        output.declareNamespace({}, Common::AttributeData::Tarvo::nameSpaceURI);
        output.declareNamespace(Common::AttributeName::XSI::xsiPrefix, Common::AttributeData::XSI::nameSpaceURI);
        output.attribute(std::string(Common::AttributeName::XSI::xsiPrefix) + ":" +
                             Common::AttributeName::XSI::schemaLocation,
                         Common::AttributeData::XSI::schemaLocationURI);
        std::visit([&](const auto& root) { state.write(root.get(), output); }, source);
        output.close();
    } catch (const XMLTextOutputFailure&) {
        throw Debug::Exception(Debug::makeInformation(Debug::Level::error, kSaveDocumentFunction),
                               "xmlSaveDoc failed.\n", failureDetail(output, checked));
    }
    try {
        output.finish();
    } catch (const XMLTextOutputFailure&) {
        throw Debug::Exception(Debug::makeInformation(Debug::Level::error, kSaveDocumentFunction),
                               "xmlSaveFlush failed.\n", failureDetail(output, checked));
    }
    if (auto done = encoder->commit(); !done) {
        throw Debug::Exception(Debug::makeInformation(Debug::Level::error, kSaveDocumentFunction),
                               "Failed to finish the document stream:\n", done.error());
    }
    if (checked.failed()) {
        throw Debug::Exception(Debug::makeInformation(Debug::Level::error, kSaveDocumentFunction),
                               "xmlSaveFlush failed.\n", failureDetail(output, checked));
    }
}

std::vector<std::byte> SaveData(const Data::TarvoDocumentReference& source, const Data::SerialiserOptions& options) {
    std::vector<std::byte> bytes;
    Stream::FilteringOutStreambufPtr out = Stream::MakeContainerOutStreambuf(bytes);
    Save(source, options, *out);
    if (auto done = out->commit(); !done) {
        throw std::runtime_error(done.error());
    }
    out.reset();
    return bytes;
}

namespace Detail {

void RestoreTarvoFile(const Locator::URI& backup, const Locator::URI& target) noexcept {
    try {
        const std::string targetPath = target.fileSystemPath();
        if (targetPath.empty()) {
            return;
        }
        std::error_code error;
        if (!backup.empty()) {
            const std::string backupPath = backup.fileSystemPath();
            if (backupPath.empty()) {
                return;
            }
            // A backup that is a second link to the file still at the target
            // (the failed save never replaced it) is just removed: renaming
            // one link of a file onto another does nothing.
            if (fs::equivalent(backupPath, targetPath, error)) {
                fs::remove(backupPath, error);
            } else {
                error.clear();
                fs::rename(backupPath, targetPath, error);
            }
            return;
        }
        if (fs::is_regular_file(targetPath, error)) {
            fs::remove(targetPath, error);
        }
    } catch (...) {
    }
}

} // namespace Detail

namespace {

// The backup name for n: the file name without its extension, "~", n and
// the extension (a dot at the start or the end is no extension).
[[nodiscard]] std::string backupName(const std::string& fileName, int n) {
    const std::size_t dot = fileName.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot != 0 && dot + 1 != fileName.size();
    const std::string root = hasExtension ? fileName.substr(0, dot) : fileName;
    const std::string extension = hasExtension ? fileName.substr(dot) : std::string();
    return root + "~" + std::to_string(n) + extension;
}

// Keeps a copy of the file at `path` under the first free backup name, as a
// second link to the same file (or a copy where links are refused), so the
// file itself stays in place during the save. The empty URI when no backup
// could be made.
[[nodiscard]] Locator::URI makeBackup(const fs::path& path) {
    std::error_code error;
    const std::string fileName = path.filename().string();
    for (int n = 0; n <= 99; ++n) {
        const fs::path candidate = path.parent_path() / backupName(fileName, n);
        if (fs::exists(fs::symlink_status(candidate, error))) {
            continue;
        }
        error.clear();
        fs::create_hard_link(path, candidate, error);
        if (error) {
            error.clear();
            if (!fs::copy_file(path, candidate, fs::copy_options::none, error) || error) {
                fs::remove(candidate, error);
                return {};
            }
        }
        return Locator::URIFromFileSystemPath(candidate.string());
    }
    return {};
}

// The file a path names before a save, to know the links an interrupted
// earlier save left to it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool valid = false;
};

[[nodiscard]] FileIdentity identityOf(const std::string& path, bool followLinks) noexcept {
    struct stat info {};
    const int status = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (status != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    return FileIdentity{info.st_dev, info.st_ino, true};
}

// A temporary name the file stream gives: ".", the base name, ".tmp-" and
// six letters or digits.
[[nodiscard]] bool isTemporaryName(std::string_view name, std::string_view base) noexcept {
    constexpr std::string_view infix = ".tmp-";
    if (name.size() != 1 + base.size() + infix.size() + 6 || name[0] != '.' || name.substr(1, base.size()) != base ||
        name.substr(1 + base.size(), infix.size()) != infix) {
        return false;
    }
    for (const char c : name.substr(name.size() - 6)) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// After a successful save: removes what interrupted saves of the same file
// left behind. Temporary files beside the written file that were last
// changed before this save began (a save running at the same time in another
// process keeps writing to its own), and backup names that are links to the
// file the path held when this save began (a user's own copy under such a
// name is another file and stays). Errors are ignored.
void removeLeftovers(const std::string& path, const FileIdentity& previous, const struct timespec& started) noexcept {
    try {
        std::error_code error;
        fs::path written(path);
        if (fs::is_symlink(fs::symlink_status(written, error))) {
            written = fs::canonical(written, error);
            if (error) {
                return;
            }
        }
        const fs::path folder = written.has_parent_path() ? written.parent_path() : fs::path(".");
        const std::string base = written.filename().string();
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (!isTemporaryName(name, base)) {
                continue;
            }
            struct stat info {};
            if (::lstat(entry->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
                continue;
            }
            const bool older = info.st_mtim.tv_sec < started.tv_sec ||
                               (info.st_mtim.tv_sec == started.tv_sec && info.st_mtim.tv_nsec < started.tv_nsec);
            if (older) {
                std::error_code ignored;
                fs::remove(entry->path(), ignored);
            }
        }
        if (!previous.valid) {
            return;
        }
        const fs::path given(path);
        const std::string fileName = given.filename().string();
        for (int n = 0; n <= 99; ++n) {
            const fs::path candidate = given.parent_path() / backupName(fileName, n);
            const FileIdentity identity = identityOf(candidate.string(), false);
            if (identity.valid && identity.device == previous.device && identity.inode == previous.inode) {
                std::error_code ignored;
                fs::remove(candidate, ignored);
            }
        }
    } catch (...) {
    }
}

// The open failure with the system's reason for it, when there is one.
[[nodiscard]] std::string withReason(std::string message, int error) {
    if (error != 0) {
        if (!message.empty() && message.back() != '\n') {
            message += '\n';
        }
        message += "\tReason: ";
        message += std::strerror(error);
        message += '\n';
    }
    return message;
}

} // namespace

void Save(const Data::TarvoDocumentReference& source, const Data::SerialiserOptions& options,
          const Locator::URI& uri) {
    const std::string path = uri.fileSystemPath();
    struct timespec started {};
    static_cast<void>(::clock_gettime(CLOCK_REALTIME, &started));
    const FileIdentity previous = path.empty() ? FileIdentity{} : identityOf(path, true);
    Locator::URI backup;
    std::error_code error;
    if (!path.empty() && fs::is_regular_file(path, error)) {
        backup = makeBackup(fs::path(path));
    }
    try {
        errno = 0;
        auto out = Stream::MakeURIOutStreambuf(uri);
        if (!out) {
            const int reason = errno;
            throw std::runtime_error(withReason(out.error(), reason));
        }
        Save(source, options, **out);
        if (auto done = (*out)->commit(); !done) {
            throw std::runtime_error(done.error());
        }
    } catch (...) {
        if (!backup.empty()) {
            Detail::RestoreTarvoFile(backup, uri);
        }
        throw;
    }
    if (!backup.empty()) {
        const std::string backupPath = backup.fileSystemPath();
        if (fs::is_regular_file(backupPath, error)) {
            fs::remove(backupPath, error);
        }
    }
    if (!path.empty()) {
        removeLeftovers(path, previous, started);
    }
}

} // namespace TarvoCore::Action::File::Tarvo::Serialiser
