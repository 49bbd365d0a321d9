#include "TarvoCore/file/Serialiser.hpp"

#include "TarvoCore/file/AttributeData.hpp"
#include "TarvoCore/file/ChildElementInserter.hpp"
#include "TarvoCore/file/SerialiserState.hpp"
#include "TarvoCore/foundation/Compression.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/foundation/URIStreambuf.hpp"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace TarvoCore::Action::File::Tarvo::Serialiser {

namespace Debug = TarvoCore::Foundation::Debug;
namespace Stream = TarvoCore::Foundation::Stream;
namespace Locator = TarvoCore::Foundation::Locator;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSaveContextFunction =
    "XMLSaveContextPtr TarvoCore::Action::File::Tarvo::SerialiserState::createSaveContext(std::streambuf &) const";
constexpr const char* kSaveDocumentFunction =
    "void TarvoCore::Action::File::Tarvo::SerialiserState::saveDocumentNode(const XMLSaveContextPtr &, "
    "XMLDocumentNodePtr &&) const";

struct SaveContext {
    std::streambuf* target = nullptr;
    bool failed = false;
};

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
        const std::streamsize written = save->target->sputn(bytes, length);
        if (written != length) {
            save->failed = true;
        }
        return static_cast<int>(written);
    } catch (...) {
        save->failed = true;
        return -1;
    }
}

int CloseCallback(void* context) {
    auto* save = static_cast<SaveContext*>(context);
    if (save == nullptr) {
        return -1;
    }
    try {
        return save->target->pubsync();
    } catch (...) {
        save->failed = true;
        return -1;
    }
}

void Save(const Data::TarvoDocumentReference& source, const Data::SerialiserOptions& options, std::streambuf& target) {
    const int method = options.compressionMethod >= 1 && options.compressionMethod <= 5 ? options.compressionMethod : 0;
    const int level = options.compressionLevel >= 1 && options.compressionLevel <= 12 ? options.compressionLevel : 0;
    Stream::FilteringOutStreambufPtr encoder = Stream::MakeEntropyEncoderStreambuf(
        static_cast<Stream::CompressionMethod>(method), static_cast<Stream::CompressionLevel>(level), target);

    XMLDocumentNodePtr document;
    {
        SerialiserState state(options);
        std::visit([&](const auto& root) { state.prepare(root.get()); }, source);
        XMLElementNodePtr root = state.makeRoot();
        Common::ChildElementInserter children(root.get());
        children += std::visit([&](const auto& value) { return state.save(value.get()); }, source);
        document = state.takeDocument();
        xmlDocSetRootElement(document.get(), root.release());
    }

    SaveContext context{encoder.get(), false};
    XMLSaveContextPtr save(xmlSaveToIO(SaveCallback, CloseCallback, &context,
                                       Common::AttributeData::XML::encoding,
                                       options.indentXML ? XML_SAVE_FORMAT : 0));
    if (!save) {
        throw Debug::Exception(Debug::makeInformation(Debug::Level::critical, kSaveContextFunction),
                               "xmlSaveToIO failed.\n");
    }
    if (xmlSaveDoc(save.get(), document.get()) < 0) {
        throw Debug::Exception(Debug::makeInformation(Debug::Level::error, kSaveDocumentFunction),
                               "xmlSaveDoc failed.\n");
    }
    if (xmlSaveFlush(save.get()) < 0 || context.failed) {
        throw Debug::Exception(Debug::makeInformation(Debug::Level::error, kSaveDocumentFunction),
                               "xmlSaveFlush failed.\n");
    }
    const int closed = xmlSaveClose(save.release());
    document.reset();
    if (closed < 0 || context.failed) {
        throw Debug::Exception(Debug::makeInformation(Debug::Level::error, kSaveDocumentFunction),
                               "xmlSaveFlush failed.\n");
    }
    if (auto done = encoder->commit(); !done) {
        throw Debug::Exception(Debug::makeInformation(Debug::Level::error, kSaveDocumentFunction),
                               "Failed to finish the document stream:\n", done.error());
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

} // namespace

void Save(const Data::TarvoDocumentReference& source, const Data::SerialiserOptions& options,
          const Locator::URI& uri) {
    const std::string path = uri.fileSystemPath();
    Locator::URI backup;
    std::error_code error;
    if (!path.empty() && fs::is_regular_file(path, error)) {
        backup = makeBackup(fs::path(path));
    }
    try {
        auto out = Stream::MakeURIOutStreambuf(uri);
        if (!out) {
            throw std::runtime_error(out.error());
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
}

} // namespace TarvoCore::Action::File::Tarvo::Serialiser
