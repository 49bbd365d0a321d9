// Builds documents with a given number of software-backend workers and
// prints, for every image a build writes, the MD5 of its decoded pixels
// (with the pixel format and size), and for every other file the MD5 of its
// bytes. Two runs that print the same lines drew the same pixels, whatever
// the encoders did with the file bytes.
//
//   tarvo_output_digest <workers> <output folder> <document>...
//
// Lines: "<document name>/<path in its output folder> <size or bytes> <md5>",
// sorted by path within each document. Exit status 1 when a build fails.

#include "TarvoCLI/cli/DocumentBuilder.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "TarvoCore/image/codec/BitmapLoad.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace Bitmap = TarvoCore::Foundation::FileFormat::Bitmap;

std::string md5Text(std::span<const std::byte> bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1) {
        return "md5-failed";
    }
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        std::array<char, 3> hex{};
        std::snprintf(hex.data(), hex.size(), "%02x", digest[i]);
        text += hex.data();
    }
    return text;
}

bool isImage(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".tga" ||
           extension == ".webp";
}

std::string describe(const fs::path& file) {
    if (isImage(file)) {
        auto image = Bitmap::Load(TarvoCore::Foundation::Locator::URIFromFileSystemPath(file.string()),
                                  Bitmap::DecoderOptions{});
        if (!image.has_value()) {
            return "undecodable " + image.error();
        }
        const auto size = image->size();
        return std::to_string(image->index()) + ":" + std::to_string(size[0]) + "x" + std::to_string(size[1]) + " " +
               md5Text(image->volumeSpan());
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return std::to_string(bytes.size()) + " " + md5Text(std::as_bytes(std::span(bytes)));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: tarvo_output_digest <workers> <output folder> <document>...\n");
        return 2;
    }
    TarvoCore::Foundation::GPU::Software::setWorkerCount(std::stoul(argv[1]));
    const fs::path outputRoot = argv[2];
    int status = 0;
    for (int i = 3; i < argc; ++i) {
        const fs::path document = fs::absolute(argv[i]);
        const fs::path output = outputRoot / document.stem();
        fs::remove_all(output);
        const TarvoCLI::BuildSummary summary = TarvoCLI::DocumentBuilder::build(
            TarvoCoreURL::fileURLWithPath(document.string()),
            TarvoCoreURL::fileURLWithPath(output.string() + "/", true));
        if (!summary.succeeded) {
            std::fprintf(stderr, "%s: the build failed\n", document.c_str());
            status = 1;
        }
        std::vector<fs::path> files;
        if (fs::is_directory(output)) {
            for (const auto& entry : fs::recursive_directory_iterator(output)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::printf("%s/%s %s\n", document.stem().c_str(), fs::relative(file, output).c_str(),
                        describe(file).c_str());
        }
    }
    return status;
}
