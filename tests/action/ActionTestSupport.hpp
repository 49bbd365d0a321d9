#pragma once
// Shared pieces of the build pipeline tests: a temporary folder, small
// document builders and documents read from text.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/file/Unserialiser.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace TarvoTest {

// A fresh folder under the system's temporary folder, removed with its
// contents when destroyed.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-action-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    [[nodiscard]] const std::string& path() const noexcept { return path_; }
    [[nodiscard]] std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Writes a file below the folder and returns its path.
    std::string write(const std::string& name, const std::string& contents) const {
        const std::string file = *this / name;
        std::ofstream(file, std::ios::binary) << contents;
        return file;
    }

private:
    std::string path_;
};

// Appends an image task writing to the folder "out" beside the document,
// one output per scale.
inline TarvoCore::Data::BuildTask& appendImageTask(TarvoCore::Data::BuildGroup& group, std::string name,
                                                   const std::vector<double>& scales) {
    TarvoCore::Data::BuildTask& task = group.taskList.append();
    task.name = std::move(name);
    task.path = TarvoCore::Foundation::Locator::URIFromFileSystemPath("out");
    TarvoCore::Data::BuildExportImage image;
    for (const double scale : scales) {
        image.outputList.append().scale = scale;
    }
    task.exportOptions = std::move(image);
    return task;
}

// Appends a sprite-sheet task writing to the folder "sheets".
inline TarvoCore::Data::BuildTask& appendSheetTask(TarvoCore::Data::BuildGroup& group, std::string name) {
    TarvoCore::Data::BuildTask& task = group.taskList.append();
    task.name = std::move(name);
    task.path = TarvoCore::Foundation::Locator::URIFromFileSystemPath("sheets");
    task.exportOptions = TarvoCore::Data::BuildExportSpriteSheet{};
    return task;
}

[[nodiscard]] inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The document of a file's text; throws the loader's error text.
[[nodiscard]] inline TarvoCore::Data::Document documentFromText(const std::string& text) {
    auto document = TarvoCore::Action::File::Tarvo::Unserialiser::Load<TarvoCore::Data::Document>(
        std::as_bytes(std::span(text.data(), text.size())));
    if (!document) {
        throw std::runtime_error(document.error());
    }
    return std::move(*document);
}

} // namespace TarvoTest
