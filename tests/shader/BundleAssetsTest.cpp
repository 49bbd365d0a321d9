// The assets the build writes into the resource folder, read back through
// bundle URIs as the renderer reads them.

#include "TarvoCore/foundation/Compression.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "TarvoCore/foundation/URIStreambuf.hpp"
#include "TarvoCore/image/CoverageMaskTable.hpp"
#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/image/codec/PNGDecoder.hpp"
#include "TarvoCore/image/processing/ThresholdMatrix.hpp"
#include "tools/assets/ThresholdImage.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

namespace Foundation = TarvoCore::Foundation;
namespace Container = Foundation::Image::Container;
namespace Channel = Foundation::Image::Channel;
namespace PNG = Foundation::FileFormat::PNG;
namespace Stream = Foundation::Stream;
namespace Dither = Foundation::Image::Processing::Detail;
namespace Renderer = TarvoCore::Graphics::Renderer::Detail;

// Reads the build's resource assets back through bundle URIs and compares them with the tables and
// rules in the code. openAsset turns a URI into a stream, and decodeAsset runs the PNG decoder
// over it. The compressed coverage table skips the PNG step and goes through an entropy decoder
// instead. A failed open is recorded without stopping and gives a null stream, so callers test the
// pointer before they read.
[[nodiscard]] Stream::FilteringInStreambufPtr openAsset(const std::string& uri)
{
    auto stream = Stream::MakeURIInStreambuf(Foundation::Locator::URIFromEscapedString(uri));
    EXPECT_TRUE(stream.has_value()) << uri << ": " << (stream ? "" : stream.error());
    return stream ? std::move(*stream) : nullptr;
}

[[nodiscard]] Container::StorageVariant decodeAsset(const std::string& uri)
{
    auto stream = openAsset(uri);
    if (!stream)
        return {};
    PNG::Decoder::DecoderOptions options;
    // The tests read samples as plain numbers, ranks among them, so the decoder's colorimetry step
    // is switched off.
    options.colorimetry.enable = false;
    return PNG::Decoder::Detail::ProcessImage(*stream, options);
}

TEST(BundleAssets, CoverageTableDecompressesToTheGeneratedTable)
{
    auto file = openAsset("bundle://Assets/Tables/CoverageMaskTable.msaa128.xz");
    ASSERT_TRUE(file);
    // The decoder is built on the file's stream, so the file must stay in scope until the last
    // byte has been drawn.
    auto decoder = Stream::MakeEntropyDecoderStreambuf(*file);
    ASSERT_TRUE(decoder);
    std::vector<char> bytes{std::istreambuf_iterator<char>(decoder.get()), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), 1'482'752u);
    const auto expected =
        Renderer::coverageMaskBytes<Renderer::CoverageGrid>(Renderer::makeCoverageMaskTable<Renderer::CoverageGrid>());
    // std::equal below takes only the start of the expected bytes and would read past their end if
    // they were fewer, so this size check must come first.
    ASSERT_EQ(expected.size(), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin(),
                           [](char a, std::byte b) { return static_cast<std::byte>(a) == b; }));
}

// Checks the decoded ranks against the dither's thresholds, and against
// `ranks` (row-major) when given.
template <typename Value, std::size_t S, typename Rank = std::uint32_t>
void expectRanks(const std::string& uri, const Dither::ThresholdMatrix<Value, S>& matrix, std::uint32_t maximumRank,
                 const Rank* ranks = nullptr)
{
    // The storage pointer below points into this variant, so the image has to be a named local
    // that lives through the loops.
    const Container::StorageVariant image = decodeAsset(uri);
    const auto* storage = std::get_if<Container::Storage<std::uint16_t, 1>>(&image.base());
    ASSERT_NE(storage, nullptr) << uri << " is not 16-bit grey";
    // Both sides must equal S before the loops run, because x and y index the matrix as well as
    // the decoded pixels. An ASSERT here leaves only this helper, so the caller goes on to its
    // next image.
    ASSERT_EQ(storage->size[0], static_cast<int>(S));
    ASSERT_EQ(storage->size[1], static_cast<int>(S));
    for (std::size_t y = 0; y < S; ++y)
        for (std::size_t x = 0; x < S; ++x) {
            const std::uint16_t sample = storage->data[storage->indexOf(int(x), int(y))].elements[0];
            // The 1e-6 tolerance below is far finer than the gap between ranks. With a maximum of
            // 16383 that gap is about 6.1e-5, so a rank off by one fails.
            const std::uint32_t rank = TarvoTools::Assets::thresholdRank(sample, maximumRank);
            // The threshold the dither uses comes back from the stored rank
            // (ranks lie 1 / maximumRank apart).
            ASSERT_NEAR((rank + 0.5) / maximumRank, static_cast<double>(matrix[y][x]), 1e-6)
                << uri << " at " << x << ", " << y;
            if (ranks)
            {
                // This compares whole numbers without a tolerance. For S = 128, x = 3 and y = 2
                // the index is 2 * 128 + 3 = 259.
                ASSERT_EQ(rank, ranks[y * S + x]) << uri << " at " << x << ", " << y;
            }
        }
}

TEST(BundleAssets, ThresholdImagesHoldTheDitherRanks)
{
    const auto& matrices = Dither::thresholdMatrices();
    // With no rank table given, this image is checked through its thresholds alone, and Rank takes
    // its default type.
    expectRanks("bundle://Assets/Tables/NasikThresholdMatrix.png", matrices.nasik, 15);
    // The ranks are held in a local because expectRanks receives only a raw pointer to them.
    const auto bayerRanks = Dither::MakeBayerRanks<128>();
    expectRanks("bundle://Assets/Tables/BayerThresholdMatrix.png", matrices.bayer, 16383, bayerRanks.data());
    expectRanks("bundle://Assets/Tables/BlueNoiseThresholdMatrix.png", matrices.blueNoise, 16383,
                Dither::BlueNoiseThresholdMatrix.data());
    // The rank rule is exact over the whole range.
    for (std::uint32_t maximum : {15u, 16383u})
        for (std::uint32_t rank = 0; rank <= maximum; ++rank)
            ASSERT_EQ(TarvoTools::Assets::thresholdRank(TarvoTools::Assets::thresholdSample(rank, maximum), maximum), rank);
}

TEST(BundleAssets, EveryHeadsUpImageIsRGBA8AndArraysShareOneSize)
{
    // Images in one inner list must share a size, while separate lists may differ. The names
    // become file names, so their spelling has to match the files exactly.
    const std::vector<std::vector<std::string>> entries = {
        {"status-error", "status-placeholder", "status-unimplemented"},
        {"command-hover"},
        {"creation-point"},
        {"boundingbox-resize-corner"},
        {"boundingbox-resize-side"},
        {"boundingbox-shear"},
        {"boundingbox-rotate"},
        {"path-anchor-straight", "path-anchor-straight-selected", "path-anchor-curve", "path-anchor-curve-selected",
         "path-bezier-handle", "path-creation-point"},
        {"path-continuity", "path-continuity-0", "path-continuity-1", "path-continuity-2", "path-continuity-conincedent"},
        {"path-intersect"},
        {"path-direction", "path-open-end"},
        {"snap"},
        {"gradient-point"},
        {"gradient-point-selected"},
        {"gradient-end"},
    };
    std::size_t count = 0;
    for (const auto& entry : entries) {
        // Zero means that no size has been taken yet. The first image of each entry sets both
        // values and the others are held to them.
        int width = 0, height = 0;
        for (const std::string& name : entry) {
            ++count;
            const Container::StorageVariant image = decodeAsset("bundle://Assets/Images/" + name + ".png");
            const auto* storage = std::get_if<Container::Storage<std::uint8_t, 4>>(&image.base());
            // A wrong format ends the whole test here, before the pointer is used, so later images
            // and the final count go unchecked.
            ASSERT_NE(storage, nullptr) << name << " is not RGBA8";
            if (width == 0) {
                width = storage->size[0];
                height = storage->size[1];
                EXPECT_GT(width, 1) << name;
                EXPECT_GT(height, 1) << name;
            }
            EXPECT_EQ(storage->size[0], width) << name;
            EXPECT_EQ(storage->size[1], height) << name;
            // One pixel with a non-zero alpha is enough, so a fully transparent image fails even
            // when its colour channels hold values.
            bool drawn = false;
            for (const auto& pixel : storage->data)
                drawn = drawn || pixel.elements[3] != 0;
            EXPECT_TRUE(drawn) << name << " is empty";
        }
    }
    // The total is written out by hand, so adding or dropping a name in the list above means
    // changing it too.
    EXPECT_EQ(count, 27u);
}

} // namespace
