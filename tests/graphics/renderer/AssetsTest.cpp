/*
 * Tests the loading of the renderer's coverage-mask table, threshold matrices, images and sampler
 * descriptors. Most tests use a fixture that copies the shipped files into a temporary folder;
 * some damage files there, then load from it and check the textures, their texels and the log. The
 * order matters: files are changed first, the log capture is made next, and the load comes last.
 * Texels are read back after a command buffer has been committed and waited for, and are compared
 * with bytes decoded from the files without a texture in between.
 */
#include "TarvoCore/graphics/renderer/Assets.hpp"

#include "gpu/ErrorLogCapture.hpp"
#include "TarvoCore/foundation/BundleStreambuf.hpp"
#include "TarvoCore/foundation/Compression.hpp"
#include "TarvoCore/foundation/URIStreambuf.hpp"
#include "TarvoCore/gpu/software/Allocation.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    using namespace TarvoCore::Graphics::Renderer;
    using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Stream = TarvoCore::Foundation::Stream;
    namespace Container = TarvoCore::Foundation::Image::Container;
    namespace Locator = TarvoCore::Foundation::Locator;
    using Type = TarvoCore::Foundation::Image::Channel::Type;
    using Format = TarvoCore::Foundation::Image::Channel::Format;
    using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;
    namespace fs = std::filesystem;

    [[nodiscard]] fs::path bundleFolder(const std::string& uri)
    {
        return fs::path(Stream::ResolveBundleURI(Locator::URIFromEscapedString(uri)).fileSystemPath()).parent_path();
    }

    [[nodiscard]] std::string readFile(const fs::path& path)
    {
        // Binary mode keeps line-ending translation out of compressed data. For a file that cannot
        // be opened nothing is inserted and the result is an empty string, with no failure raised.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return std::move(bytes).str();
    }

    void writeFile(const fs::path& path, std::string_view bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    [[nodiscard]] std::string xz(std::string_view bytes)
    {
        std::stringbuf target;
        {
            // The encoder writes into target, so target is declared first to outlive it, and the
            // inner block destroys the encoder before the string is moved out.
            auto encoder = Stream::MakeEntropyEncoderStreambuf(Stream::CompressionMethod::Xz,
                                                               Stream::CompressionLevel::Fastest, target);
            encoder->sputn(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            EXPECT_TRUE(encoder->commit());
        }
        return std::move(target).str();
    }

    void writePNG(const fs::path& path, const Container::StorageVariant& image)
    {
        TarvoCore::Foundation::FileFormat::PNG::Encoder::EncoderOptions options;
        options.colorimetry.enable = false;
        std::filebuf file;
        // ASSERT leaves this helper alone, not the test that called it: the test goes on without
        // the file.
        ASSERT_TRUE(file.open(path, std::ios::out | std::ios::binary | std::ios::trunc));
        TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail::ProcessImage(image, options, file);
    }

    /// The decompressed table of the resource folder (at most one byte more than a table).
    [[nodiscard]] std::vector<std::byte> shippedTable()
    {
        auto file = Stream::MakeURIInStreambuf(
            Locator::URIFromEscapedString("bundle://Assets/Tables/CoverageMaskTable.msaa128.xz"));
        // A function that returns a value cannot use ASSERT, so a failed open is recorded here,
        // and the empty vector makes a caller's comparison with real texels fail as well.
        EXPECT_TRUE(file);
        if (!file)
            return {};
        const auto decoder = Stream::MakeEntropyDecoderStreambuf(**file);
        // Room for one byte more than a table lets a longer file show: with an exact buffer the
        // surplus would be cut off unseen. The buffer then shrinks to the number of bytes read, so
        // a short file shows too.
        std::vector<std::byte> bytes(Detail::coverageMaskTableBytes + 1);
        bytes.resize(static_cast<std::size_t>(
            decoder->sgetn(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))));
        return bytes;
    }

    [[nodiscard]] PixelFormat formatOf(const Backend::Texture& texture)
    {
        return Software::toEnum(texture.pixelFormat());
    }

    /// The texels of level 0, slice 0 of any texture, read once every buffer committed so far has run.
    [[nodiscard]] std::vector<std::byte> texelBytes(const Backend::Device& device, const Backend::Texture& texture)
    {
        // The buffer holds no work of its own. It is committed to be waited for, which puts the
        // read below after the copies made by a load.
        const Backend::CommandBuffer frame = device.makeCommandQueue({"Frame", 4}).makeCommandBuffer({"Frame", true, 0});
        frame.commit();
        frame.waitUntilCompleted();
        const auto size = texture.size();
        // Rows are taken as packed, with no padding: a 4 x 4 matrix with one 16-bit channel gives
        // 2 * 4 * 4 = 32 bytes.
        const std::size_t bytes = Software::bytesPerTexel(texture.pixelFormat()) * static_cast<std::size_t>(size[0]) *
                                  static_cast<std::size_t>(size[1]);
        std::vector<std::byte> texels(bytes);
        EXPECT_TRUE(texture.getBytes(texels.data(), 0, 0,
                                     {{0, 0, 0}, {static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1]), 1}},
                                     0, 0));
        return texels;
    }

    /// A copy of the resource folder's asset files that each test may change.
    class AssetsTest : public ::testing::Test
    {
    protected:
        AssetsTest()
        {
            // A parameterised test's name holds a '/': one folder per case,
            // not a case folder inside a shared one left behind.
            std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            std::replace(name.begin(), name.end(), '/', '-');
            // The process id keeps apart runs that go on side by side, and the test's name keeps
            // apart tests in one process.
            folder = fs::temp_directory_path() / ("tarvo-assets-" + std::to_string(::getpid()) + "-" + name);
            // Process ids are reused, so the folder of an earlier run that did not reach its
            // destructor may still be here, with files already damaged.
            fs::remove_all(folder);
            fs::create_directories(folder);
            // fs::copy creates the target folder itself when the source is a folder, and by
            // default does not go down into subfolders.
            fs::copy(bundleFolder("bundle://Assets/Tables/CoverageMaskTable.msaa128.xz"), folder / "Tables");
            fs::copy(bundleFolder("bundle://Assets/Images/snap.png"), folder / "Images");
            // File names are appended to these strings as they are, as in locations.images +
            // "snap.png", so the closing slash is needed.
            locations.tables = Locator::URIFromFileSystemPath((folder / "Tables").string()).string() + "/";
            locations.images = Locator::URIFromFileSystemPath((folder / "Images").string()).string() + "/";
        }
        ~AssetsTest() override
        {
            // The overload with an error code does not throw; an exception leaving a destructor
            // would end the whole test process.
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }

        // Reads the copied folder afresh at the time of the call, so changes to files have to come
        // before it.
        [[nodiscard]] Assets<Backend> load() const { return Assets<Backend>(device, formats, locations); }

        Backend::Device device = Backend::makeDevice();
        PixelFormats formats{PixelFormatOptions{}};
        fs::path folder;
        Detail::AssetLocations locations;
    };

    TEST_F(AssetsTest, TheBundleLoadsEverythingSilentlyIntoPrivateTextures)
    {
        // Made before the load, or the messages of the load would be missed.
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        const Assets<Backend> assets(device, formats); // from the resource folder itself
        EXPECT_TRUE(log.entries().empty()) << log.text();

        ASSERT_TRUE(assets.coverageMask);
        EXPECT_EQ(assets.coverageMask.label(), "Coverage Mask");
        // 256 * 362 texels of four 32-bit channels, 16 bytes each, make 1,482,752 bytes, the size
        // of the decompressed table.
        EXPECT_EQ(assets.coverageMask.size(), (std::array<std::int32_t, 3>{256, 362, 1}));
        EXPECT_EQ(formatOf(assets.coverageMask), (PixelFormat{Type::UInt32, Format::RGBA, Encoding::Literal}));
        for (const Backend::Texture* matrix :
             {&assets.nasikThresholdMatrix, &assets.bayerThresholdMatrix, &assets.blueNoiseThresholdMatrix})
        {
            ASSERT_TRUE(*matrix);
            EXPECT_EQ(matrix->mipmapLevelCount(), 1u);
            EXPECT_EQ(formatOf(*matrix), (PixelFormat{Type::UInt16, Format::R, Encoding::Normalised}));
        }
        EXPECT_EQ(assets.nasikThresholdMatrix.label(), "NasikThresholdMatrix");
        EXPECT_EQ(assets.blueNoiseThresholdMatrix.label(), "BlueNoiseThresholdMatrix");

        // Path Hover has one slice and is still an array texture, so the kind is listed apart from
        // the slice count.
        struct Case
        {
            const AssetImage<Backend>* image;
            std::string label;
            Software::TextureKind kind;
            std::uint64_t slices;
            bool mipmapped;
        };
        const Case cases[] = {
            {&assets.images.layerStatus, "Layer Status", Software::TextureKind::TwoDimensionalArray, 3, false},
            {&assets.images.commandHover, "command-hover", Software::TextureKind::TwoDimensional, 1, true},
            {&assets.images.creationPoint, "creation-point", Software::TextureKind::TwoDimensional, 1, false},
            {&assets.images.boundingBoxRotate, "boundingbox-rotate", Software::TextureKind::TwoDimensional, 1, true},
            {&assets.images.pathNode, "Path Node", Software::TextureKind::TwoDimensionalArray, 6, true},
            {&assets.images.pathContinuity, "Path Continuity", Software::TextureKind::TwoDimensionalArray, 5, true},
            {&assets.images.pathHover, "Path Hover", Software::TextureKind::TwoDimensionalArray, 1, true},
            {&assets.images.pathEndpoint, "Path Endpoint", Software::TextureKind::TwoDimensionalArray, 2, true},
            {&assets.images.gradientEnd, "gradient-end", Software::TextureKind::TwoDimensional, 1, true},
        };
        for (const Case& c : cases)
        {
            ASSERT_TRUE(c.image->texture) << c.label;
            EXPECT_EQ(c.image->texture.label(), c.label);
            EXPECT_EQ(c.image->texture.textureType(), c.kind) << c.label;
            EXPECT_EQ(c.image->texture.arrayLength(), c.slices) << c.label;
            const auto size = c.image->texture.size();
            // A full chain halves the longer side down to 1, which takes as many levels as that
            // side has binary digits: a side of 64 gives 7 (64, 32, 16, 8, 4, 2, 1).
            const std::uint64_t chain = static_cast<std::uint64_t>(std::bit_width(static_cast<unsigned>(std::max(size[0], size[1]))));
            EXPECT_EQ(c.image->texture.mipmapLevelCount(), c.mipmapped ? chain : 1u) << c.label;
        }
        // Goes through the images by index, so that those without a row in the table above are
        // checked as well.
        for (std::size_t index = 0; index < AssetImages<Backend>::count; ++index)
        {
            EXPECT_TRUE(assets.images[index].texture) << index;
            EXPECT_EQ(assets.images[index].scale, 2.0) << index;
            EXPECT_EQ(assets.images[index].texture.resourceOptions(),
                      Software::toResourceOptions(TarvoCore::Foundation::GPU::Common::ResourceOptions::PrivateStorage));
        }
        // 6 * 2 * 3 * 3 combinations; imageSamplerIndex(5, 1, 2, 2) gives the last index, 107.
        EXPECT_EQ(assets.imageSamplers.size(), 108u);
    }

    TEST_F(AssetsTest, AFrameCommittedRightAfterSeesTheCopiedTextures)
    {
        const Assets<Backend> assets = load();
        const auto decoded = Detail::loadImage(formats.profile, Locator::URIFromEscapedString(locations.images + "snap.png"));
        ASSERT_TRUE(decoded);
        const std::span<const std::byte> file = decoded->volumeSpan();
        const std::vector<std::byte> copied = texelBytes(device, assets.images.snap.texture);
        // The texture of snap.png is mipmapped; level 0 alone is read and must equal the file's
        // pixels. With both end iterators given, a difference in length fails as well.
        EXPECT_TRUE(std::equal(copied.begin(), copied.end(), file.begin(), file.end()));

        EXPECT_EQ(texelBytes(device, assets.coverageMask), shippedTable());
    }

    // The shipped table is decoded straight into its private texture; the
    // texture must be the one the general path makes: the managed table
    // texture blitted into its private copy.
    TEST_F(AssetsTest, TheTableDecodedInPlaceIsItsPrivateCopy)
    {
        const Assets<Backend> assets = load();
        const std::vector<std::byte> table = shippedTable();
        ASSERT_EQ(table.size(), Detail::coverageMaskTableBytes);
        const Backend::Texture managed = Detail::makeCoverageMaskTexture<Backend>(
            device, formats.format(PixelFormatSlot::CoverageMask), table);
        ASSERT_TRUE(managed);
        const Backend::CommandBuffer buffer = device.makeCommandQueue({"Copy", 4}).makeCommandBuffer({"Copy", true, 0});
        const Backend::BlitCommandEncoder blit = buffer.makeBlitCommandEncoder();
        const Backend::Texture copy = Detail::copyToPrivateStorage<Backend>(device, managed, false, blit);
        blit.endEncoding();
        buffer.commit();
        buffer.waitUntilCompleted();
        ASSERT_TRUE(copy);
        // Shows that the copy is a texture of its own and not the managed one handed back; the
        // comparisons below would otherwise not test the blit.
        ASSERT_NE(copy.object(), managed.object());

        const Backend::Texture& direct = assets.coverageMask;
        ASSERT_TRUE(direct);
        EXPECT_EQ(direct.label(), copy.label());
        EXPECT_EQ(direct.textureType(), copy.textureType());
        EXPECT_EQ(direct.pixelFormat(), copy.pixelFormat());
        EXPECT_EQ(direct.size(), copy.size());
        EXPECT_EQ(direct.arrayLength(), copy.arrayLength());
        EXPECT_EQ(direct.mipmapLevelCount(), copy.mipmapLevelCount());
        EXPECT_EQ(direct.resourceOptions(), copy.resourceOptions());
        EXPECT_EQ(direct.resourceOptions(),
                  Software::toResourceOptions(TarvoCore::Foundation::GPU::Common::ResourceOptions::PrivateStorage));
        EXPECT_EQ(direct.memoryless(), copy.memoryless());
        const std::vector<std::byte> texels = texelBytes(device, direct);
        EXPECT_TRUE(texels == texelBytes(device, copy));
        // Both paths could agree and still be wrong together, so the texels are also held against
        // the decoded file.
        EXPECT_TRUE(texels == table);
    }

    // Textures written whole (the table's, and private copies of one level
    // and slice) skip their zero fill. Loaded on blocks left dirty in every
    // kept size class the textures take, each still holds exactly its file's
    // bytes, as do those that keep the fill (the 4 x 4 matrix, whose level
    // is padded; mipmapped and layered copies).
    TEST_F(AssetsTest, TexturesMadeOnDirtyMemoryHoldTheirFilesBytes)
    {
        using Allocation = Software::Detail::Allocation;
        // Decodes a file without going through a texture. The bytes are copied out because the
        // span points into decoded, which ends with the call; a failed decode returns an empty
        // vector, which then differs from the texels.
        const auto decodedBytes = [this](const std::string& uri)
        {
            const auto decoded = Detail::loadImage(formats.profile, Locator::URIFromEscapedString(uri));
            EXPECT_TRUE(decoded) << uri;
            if (!decoded)
                return std::vector<std::byte>();
            const std::span<const std::byte> bytes = decoded->volumeSpan();
            return std::vector<std::byte>(bytes.begin(), bytes.end());
        };
        // Pointers to members, because the same rows are applied to two Assets objects, the clean
        // load and the one on dirty memory. A row sets either texture, or entry and image
        // together; an empty file means the shipped table.
        struct Case
        {
            const char* name;
            Backend::Texture Assets<Backend>::* texture; // null: the image's
            Backend::Texture AssetImage<Backend>::* image;
            AssetImage<Backend> AssetImages<Backend>::* entry;
            std::string file;
        };
        const Case cases[] = {
            {"coverage mask", &Assets<Backend>::coverageMask, nullptr, nullptr, ""},
            {"Bayer matrix", &Assets<Backend>::bayerThresholdMatrix, nullptr, nullptr,
             locations.tables + "BayerThresholdMatrix.png"},
            {"blue-noise matrix", &Assets<Backend>::blueNoiseThresholdMatrix, nullptr, nullptr,
             locations.tables + "BlueNoiseThresholdMatrix.png"},
            {"Nasik matrix (padded)", &Assets<Backend>::nasikThresholdMatrix, nullptr, nullptr,
             locations.tables + "NasikThresholdMatrix.png"},
            {"creation point", nullptr, &AssetImage<Backend>::texture, &AssetImages<Backend>::creationPoint,
             locations.images + "creation-point.png"},
            {"snap (mipmapped)", nullptr, &AssetImage<Backend>::texture, &AssetImages<Backend>::snap,
             locations.images + "snap.png"},
        };
        const auto textureOf = [](const Assets<Backend>& assets, const Case& c) -> const Backend::Texture&
        { return c.texture != nullptr ? assets.*c.texture : (assets.images.*c.entry).*c.image; };

        std::vector<std::uint64_t> sizes;
        {
            // This first load is there for the sizes. Its block ends before the dirty memory is
            // made, so that its textures are gone by then.
            const Assets<Backend> clean = load();
            for (const Case& c : cases)
            {
                const Backend::Texture& texture = textureOf(clean, c);
                ASSERT_TRUE(texture) << c.name;
                const auto size = texture.size();
                // Counts level 0 as packed texels, without the padding of the 4 x 4 matrix or the
                // further levels of snap.
                sizes.push_back(std::uint64_t{Software::bytesPerTexel(texture.pixelFormat())} *
                                static_cast<std::uint64_t>(size[0]) * static_cast<std::uint64_t>(size[1]));
            }
        }
        {
            std::vector<std::shared_ptr<Allocation>> dirty;
            for (const std::uint64_t size : sizes)
                for (int i = 0; i < 4; ++i)
                {
                    // The four blocks of a size are held together, so they are four different
                    // ones. They are released when the enclosing block ends, still filled with
                    // 0xA5, before the next load.
                    dirty.push_back(Allocation::make(size));
                    ASSERT_NE(dirty.back(), nullptr);
                    std::memset(dirty.back()->data(), 0xA5, static_cast<std::size_t>(size));
                }
        }
        const Assets<Backend> assets = load();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const Backend::Texture& texture = textureOf(assets, c);
            ASSERT_TRUE(texture);
            const std::vector<std::byte> expected = c.file.empty() ? shippedTable() : decodedBytes(c.file);
            // A texture that skipped its zero fill without being written whole could show 0xA5
            // bytes here.
            EXPECT_EQ(texelBytes(device, texture), expected);
        }
    }

    // Each case generates a table: one test each keeps them short.
    struct BadTable
    {
        const char* name;
        // Takes the shipped file's compressed bytes and returns those to write in their place. A
        // plain function pointer is enough, as the lambdas below capture nothing.
        std::string (*bytes)(const std::string& shipped); // null: no file
        // Chooses the first message expected: the wrong size, or the file that could not be
        // opened.
        bool sizeError;
    };

    class AssetsBadTableTest : public AssetsTest, public ::testing::WithParamInterface<BadTable>
    {
    };

    TEST_P(AssetsBadTableTest, IsLoggedAndGenerated)
    {
        const BadTable& c = GetParam();
        const fs::path path = folder / "Tables" / "CoverageMaskTable.msaa128.xz";
        if (c.bytes == nullptr)
            fs::remove(path);
        else
            writeFile(path, c.bytes(readFile(path)));
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        const Assets<Backend> assets = load();
        const std::vector<std::string> entries = log.entries();
        // ASSERT, since the entries are indexed next. Two entries in a fixed order: the reason
        // first, then the warning that the table is generated.
        ASSERT_EQ(entries.size(), 2u) << log.text();
        if (c.sizeError)
            EXPECT_EQ(entries[0], "error: The coverage mask table loaded from file has an incorrect size.");
        else
            EXPECT_EQ(entries[0], "error: Failed to open file.");
        EXPECT_EQ(entries[1], "warning: Generating missing coverage mask texture.");
        ASSERT_TRUE(assets.coverageMask);
        EXPECT_EQ(assets.coverageMask.size(), (std::array<std::int32_t, 3>{256, 362, 1}));
        // The generated table takes the place of the bad one with the same bytes, so a bad file
        // costs time but changes no texel.
        EXPECT_EQ(texelBytes(device, assets.coverageMask), shippedTable());
    }

    // 1'482'751 and 1'482'753 are one byte under and over the size of a table, 1'482'752.
    // Truncated and NotATable can be opened but do not decode to that size, so they give the size
    // message too; the missing file alone gives the other one. The names become part of the tests'
    // names, and with them of the temporary folders' names.
    INSTANTIATE_TEST_SUITE_P(
        Cases, AssetsBadTableTest,
        ::testing::Values(
            BadTable{"OneByteShort", [](const std::string&) { return xz(std::string(1'482'751, '\0')); }, true},
            BadTable{"OneByteLong", [](const std::string&) { return xz(std::string(1'482'753, '\0')); }, true},
            BadTable{"Truncated", [](const std::string& shipped) { return shipped.substr(0, shipped.size() / 2); },
                     true},
            BadTable{"NotATable", [](const std::string&) { return std::string("not a table"); }, true},
            BadTable{"Missing", nullptr, false}),
        [](const ::testing::TestParamInfo<BadTable>& info) { return std::string(info.param.name); });

    // The generator gives the same table for any thread count (its own
    // tests); here it must give the table the resource folder ships.
    TEST(AssetsGenerationTest, TheGeneratedTableIsTheShippedOne)
    {
        const std::vector<std::byte> generated = Detail::generateCoverageMaskTable(16);
        EXPECT_EQ(generated.size(), 1'482'752u);
        EXPECT_EQ(generated, shippedTable());
    }

    TEST_F(AssetsTest, AMissingOrUndecodableImageLeavesOnlyItsTextureNull)
    {
        fs::remove(folder / "Images" / "path-continuity-1.png");
        writeFile(folder / "Images" / "snap.png", "not an image");
        fs::remove(folder / "Tables" / "BayerThresholdMatrix.png");
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        const Assets<Backend> assets = load();
        // One of the five slices is missing, and that leaves the whole array without a texture.
        EXPECT_FALSE(assets.images.pathContinuity.texture);
        EXPECT_FALSE(assets.images.snap.texture);
        EXPECT_FALSE(assets.bayerThresholdMatrix);
        EXPECT_TRUE(assets.nasikThresholdMatrix);
        EXPECT_TRUE(assets.coverageMask);
        for (std::size_t index = 0; index < AssetImages<Backend>::count; ++index)
        {
            EXPECT_EQ(assets.images[index].scale, 2.0) << index;
            // images[index] refers to the named members themselves, so comparing addresses tells
            // which entry the index means.
            const bool broken =
                &assets.images[index] == &assets.images.pathContinuity || &assets.images[index] == &assets.images.snap;
            EXPECT_EQ(static_cast<bool>(assets.images[index].texture), !broken) << index;
        }
        const std::vector<std::string> entries = log.entries();
        // One entry for each damaged file, the tables before the images and Path Continuity before
        // snap.png.
        ASSERT_EQ(entries.size(), 3u) << log.text();
        EXPECT_EQ(entries[0], "error: Failed to open file."); // the threshold matrix
        EXPECT_EQ(entries[1], "error: Failed to open file."); // the slice of an array
        EXPECT_EQ(entries[2], "error: Unknown image format.");
    }

    // The files are decoded side by side; the log still names only the first
    // broken slice of an array, after the table's and the matrices' errors.
    TEST_F(AssetsTest, ErrorsAreLoggedInLoadOrderWhateverFinishesFirst)
    {
        // Slice 2 is broken as a missing file and slice 0 as an unknown format, so the message
        // logged tells which of the two was reported.
        fs::remove(folder / "Images" / "path-anchor-curve.png");        // Path Node, slice 2
        writeFile(folder / "Images" / "path-anchor-straight.png", "x"); // Path Node, slice 0
        writeFile(folder / "Images" / "gradient-end.png", "not an image");
        fs::remove(folder / "Tables" / "BlueNoiseThresholdMatrix.png");
        fs::remove(folder / "Tables" / "CoverageMaskTable.msaa128.xz");
        TarvoCore::Tests::GPU::ErrorLogCapture log;
        const Assets<Backend> assets = load();
        EXPECT_FALSE(assets.images.pathNode.texture);
        EXPECT_FALSE(assets.images.gradientEnd.texture);
        EXPECT_FALSE(assets.blueNoiseThresholdMatrix);
        EXPECT_TRUE(assets.images.pathContinuity.texture);
        EXPECT_TRUE(assets.coverageMask);
        const std::vector<std::string> entries = log.entries();
        // The missing table gives two entries, Path Node's two broken slices give one, and the
        // matrix and gradient-end.png give one each.
        ASSERT_EQ(entries.size(), 5u) << log.text();
        EXPECT_EQ(entries[0], "error: Failed to open file."); // the table
        EXPECT_EQ(entries[1], "warning: Generating missing coverage mask texture.");
        EXPECT_EQ(entries[2], "error: Failed to open file."); // the blue-noise matrix
        EXPECT_EQ(entries[3], "error: Unknown image format."); // the first slice of Path Node only
        EXPECT_EQ(entries[4], "error: Unknown image format."); // gradient-end.png
    }

    TEST_F(AssetsTest, ImagesBecomeTextureFormatsAndArraysNeedOneShape)
    {
        const auto image = [](Type type, Format format, Container::Size size, std::uint8_t fill)
        {
            Container::StorageVariant made = Container::MakeStorage(type, format, Encoding::Normalised, size);
            for (std::byte& b : made.volumeSpan())
                b = std::byte{fill};
            return made;
        };
        // YA and RGB are here because their textures come out with other formats: grey with alpha
        // becomes two channels, RG, and RGB gains a fourth.
        writePNG(folder / "ya.png", image(Type::UInt8, Format::YA, {2, 2, 1}, 7));
        writePNG(folder / "rgb.png", image(Type::UInt8, Format::RGB, {2, 2, 1}, 9));
        writePNG(folder / "row-a.png", image(Type::UInt8, Format::RGBA, {4, 1, 1}, 1));
        writePNG(folder / "row-b.png", image(Type::UInt8, Format::RGBA, {4, 1, 1}, 2));
        writePNG(folder / "wide.png", image(Type::UInt8, Format::RGBA, {5, 1, 1}, 3));
        const auto uri = [this](const char* name) { return Locator::URIFromFileSystemPath((folder / name).string()); };
        const auto& profile = formats.profile;

        const Backend::Texture ya = Detail::loadTexture<Backend>(device, profile, uri("ya.png"));
        ASSERT_TRUE(ya);
        // Without a label given, the file name less its extension is used.
        EXPECT_EQ(ya.label(), "ya");
        EXPECT_EQ(formatOf(ya), (PixelFormat{Type::UInt8, Format::RG, Encoding::Normalised}));
        const Backend::Texture rgb = Detail::loadTexture<Backend>(device, profile, uri("rgb.png"));
        ASSERT_TRUE(rgb);
        EXPECT_EQ(formatOf(rgb), (PixelFormat{Type::UInt8, Format::RGBA, Encoding::Normalised}));

        const Locator::URI rows[] = {uri("row-a.png"), uri("row-b.png")};
        const Backend::Texture array = Detail::loadTexture<Backend>(device, profile, "Rows", rows);
        ASSERT_TRUE(array);
        EXPECT_EQ(array.label(), "Rows");
        // Images one texel high become a one-dimensional texture, here with two slices of width 4.
        EXPECT_EQ(array.textureType(), Software::TextureKind::OneDimensionalArray);
        EXPECT_EQ(array.arrayLength(), 2u);

        const Locator::URI mixed[] = {uri("row-a.png"), uri("wide.png")};
        // Widths 4 and 5 cannot share one array, and the result is a null texture.
        EXPECT_FALSE(Detail::loadTexture<Backend>(device, profile, "Mixed", mixed));
        // Both files are 2 x 2 but turn into RG and RGBA, so the sizes agree and the formats do
        // not.
        const Locator::URI shapes[] = {uri("ya.png"), uri("rgb.png")};
        EXPECT_FALSE(Detail::loadTexture<Backend>(device, profile, "Shapes", shapes));
    }

    TEST(AssetsSamplerTest, SamplersFollowTheirIndex)
    {
        struct Case
        {
            // In these rows minification is i % 2, mip is i / 2, magnification is m, and s and t
            // give the address modes 0, 4 and 1 for 0, 1 and 2. So i = 5 means minification 1 and
            // mip 2.
            std::size_t i, m, s, t;
            std::uint32_t minification, magnification, mip, sMode, tMode;
        };
        // Address modes: 0 repeat, 4 mirror repeat, 1 clamp to edge.
        const Case cases[] = {
            {0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 1, 0, 0, 0, 4}, {2, 1, 1, 0, 0, 1, 1, 4, 0},
            {3, 0, 2, 2, 1, 0, 1, 1, 1}, {4, 1, 0, 2, 0, 1, 2, 0, 1}, {5, 1, 2, 2, 1, 1, 2, 1, 1},
        };
        for (const Case& c : cases)
        {
            // The descriptor is made from the index alone, so it has to undo the packing of the
            // four numbers.
            const std::size_t index = imageSamplerIndex(c.i, c.m, c.s, c.t);
            const auto d = Detail::imageSamplerDescriptor(index);
            EXPECT_EQ(d.minificationFilter, c.minification) << index;
            EXPECT_EQ(d.magnificationFilter, c.magnification) << index;
            EXPECT_EQ(d.mipmapFilter, c.mip) << index;
            EXPECT_EQ(d.sAddressMode, c.sMode) << index;
            EXPECT_EQ(d.tAddressMode, c.tMode) << index;
            EXPECT_EQ(d.rAddressMode, 1u);
            EXPECT_TRUE(d.normalisedCoordinates);
            EXPECT_EQ(d.borderColor, 0u);
            EXPECT_EQ(d.minimumLevelOfDetailClamp, 0.0f);
            // The largest finite float, so the level of detail has no upper limit in practice.
            EXPECT_EQ(d.maximumLevelOfDetailClamp, 3.4028235e38f);
            EXPECT_EQ(d.maximumAnisotropy, 1u);
        }
        EXPECT_EQ(imageSamplerIndex(5, 1, 2, 2), 107u);
    }
} // namespace
