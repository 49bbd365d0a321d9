// Writes the renderer's bundle assets into a resource folder:
//
//   tarvo_assets <resource-dir>
//
// <resource-dir>/Tables/CoverageMaskTable.msaa128.xz   the coverage mask
//     table (362 x 256 entries of 16 bytes), xz-compressed;
// <resource-dir>/Tables/{Nasik,Bayer,BlueNoise}ThresholdMatrix.png
//     the dither ranks as 16-bit grey (rule in ThresholdImage.hpp);
// <resource-dir>/Images/*.png   the 27 heads-up display images, RGBA8.
//
// The renderer names them "bundle://Assets/Tables/..." and
// "bundle://Assets/Images/...": a bundle URI's path is looked up in the
// resource folder first, so the files sit directly beneath it.
//
// Each file is written beside its destination and renamed into place, so an
// interrupted run leaves no partial asset. Exit status 0 on success, 1 with a
// message on standard error otherwise.

#include "HudImages.hpp"
#include "ThresholdImage.hpp"

#include "TarvoCore/foundation/Compression.hpp"
#include "TarvoCore/image/CoverageMaskTable.hpp"
#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"
#include "TarvoCore/image/processing/ThresholdMatrix.hpp"

#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace Foundation = TarvoCore::Foundation;
namespace Container = Foundation::Image::Container;
namespace Channel = Foundation::Image::Channel;
namespace PNG = Foundation::FileFormat::PNG;
namespace Stream = Foundation::Stream;
namespace Renderer = TarvoCore::Graphics::Renderer::Detail;
namespace Dither = Foundation::Image::Processing::Detail;
using TarvoTools::Assets::HudImage;

// Writes a file through `write` into a temporary beside `path`, then renames.
void writeFile(const fs::path& path, const std::function<void(std::streambuf&)>& write)
{
    fs::create_directories(path.parent_path());
    const fs::path temporary = path.string() + ".partial";
    {
        std::filebuf file;
        if (!file.open(temporary, std::ios::out | std::ios::binary | std::ios::trunc))
            throw std::runtime_error("cannot create " + temporary.string());
        write(file);
        if (file.pubsync() != 0 || !file.close())
            throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, path);
}

void writePNG(const fs::path& path, const Container::StorageVariant& image)
{
    PNG::Encoder::EncoderOptions options;
    options.colorimetry.enable = false; // samples are data, written unchanged
    writeFile(path, [&](std::streambuf& file) { PNG::Encoder::Detail::ProcessImage(image, options, file); });
}

void writeCoverageTable(const fs::path& path)
{
    const auto table = Renderer::makeCoverageMaskTable<Renderer::CoverageGrid>();
    const auto bytes = Renderer::coverageMaskBytes<Renderer::CoverageGrid>(table);
    writeFile(path, [&](std::streambuf& file) {
        auto encoder = Stream::MakeEntropyEncoderStreambuf(Stream::CompressionMethod::Xz,
                                                           Stream::CompressionLevel::Strongest, file);
        const auto size = static_cast<std::streamsize>(bytes.size());
        if (encoder->sputn(reinterpret_cast<const char*>(bytes.data()), size) != size)
            throw std::runtime_error("short write to the xz encoder");
        if (auto committed = encoder->commit(); !committed)
            throw std::runtime_error(committed.error());
    });
}

template <typename Value, std::size_t S>
void writeThresholdImage(const fs::path& path, const Dither::ThresholdMatrix<Value, S>& matrix, std::uint32_t maximumRank)
{
    auto image = Container::MakeStorage(Channel::Type::UInt16, Channel::Format::Y, Channel::Encoding::Normalised,
                                        {static_cast<int>(S), static_cast<int>(S), 1});
    auto& storage = std::get<Container::Storage<std::uint16_t, 1>>(image.base());
    for (std::size_t y = 0; y < S; ++y)
        for (std::size_t x = 0; x < S; ++x) {
            const auto rank = TarvoTools::Assets::rankOfThreshold(static_cast<double>(matrix[y][x]), maximumRank);
            storage.data[storage.indexOf(static_cast<int>(x), static_cast<int>(y))].elements[0] =
                TarvoTools::Assets::thresholdSample(rank, maximumRank);
        }
    writePNG(path, image);
}

void writeHudImage(const fs::path& folder, const HudImage& hud)
{
    auto image = Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA, Channel::Encoding::Normalised,
                                        {hud.width, hud.height, 1});
    auto& storage = std::get<Container::Storage<std::uint8_t, 4>>(image.base());
    for (int y = 0; y < hud.height; ++y)
        for (int x = 0; x < hud.width; ++x)
            std::memcpy(storage.data[storage.indexOf(x, y)].elements,
                        hud.rgba.data() + (std::size_t(y) * hud.width + x) * 4, 4);
    writePNG(folder / hud.fileName, image);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: tarvo_assets <resource-dir>\n";
        return 1;
    }
    try {
        const fs::path assets = fs::path(argv[1]);
        const fs::path tables = assets / "Tables";
        writeCoverageTable(tables / "CoverageMaskTable.msaa128.xz");
        const auto& matrices = Dither::thresholdMatrices();
        writeThresholdImage(tables / "NasikThresholdMatrix.png", matrices.nasik, 15);
        writeThresholdImage(tables / "BayerThresholdMatrix.png", matrices.bayer, 16383);
        writeThresholdImage(tables / "BlueNoiseThresholdMatrix.png", matrices.blueNoise, 16383);
        for (const HudImage& image : TarvoTools::Assets::makeHudImages())
            writeHudImage(assets / "Images", image);
    } catch (const std::exception& error) {
        std::cerr << "tarvo_assets: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
