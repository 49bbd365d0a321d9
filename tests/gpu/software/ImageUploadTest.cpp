/*
 * Checks that images become textures of the software backend and come back bit for bit. The tests
 * hand an image to makeTexture on the fixture's device and compare the texture's properties, the
 * memory behind its views or the result of makeImageStorage with what went in. An upload that
 * cannot be done is expected to give an empty texture, so results are tested as booleans
 * throughout. The last test takes the longest path: a generated TGA file is decoded, uploaded,
 * copied by a kernel, synchronised by a blit and read back. That path depends on its order: both
 * encoders end, the buffer is committed and waited for, and then the copy is read.
 */
#include "TarvoCore/gpu/software/ImageUpload.hpp"

#include "TarvoCore/gpu/software/Backend.hpp"
#include "TarvoCore/image/codec/TextureCompatibleImage.hpp"

#include "gpu/TextureDescriptors.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;
    namespace Common = TarvoCore::Foundation::GPU::Common;
    namespace Container = TarvoCore::Foundation::Image::Container;
    namespace Channel = TarvoCore::Foundation::Image::Channel;
    using Type = Channel::Type;
    using Format = Channel::Format;
    using Encoding = Channel::Encoding;
    using Kind = Software::TextureKind;

    /// What every caller in the library passes.
    [[nodiscard]] Common::TextureStorageDescriptor storageDescriptor(std::string label = "Image")
    {
        // The usage lists shader reads alone, which is enough for copyOnTheGPU, where the uploaded
        // texture is the kernel's source. Tests that need other options change fields of the
        // returned value.
        return {std::move(label), false, true, Common::ResourceOptions::ManagedStorage, {Common::TextureUsage::ShaderRead}};
    }

    /// An image whose bytes all differ from their neighbours' (any bit
    /// pattern: NaNs and denormals included, since uploads copy bits).
    [[nodiscard]] Container::StorageVariant makeFilled(Type type, Format format, Encoding encoding,
                                                       Container::Size size, std::uint32_t seed = 1)
    {
        Container::StorageVariant image = Container::MakeStorage(type, format, encoding, size);
        // The arithmetic is unsigned and wraps modulo 2^32, so any seed is valid and the same seed
        // gives the same bytes in every run.
        std::uint32_t state = seed * 2654435761u + 12345u;
        for (std::byte& value : image.volumeSpan())
        {
            state = state * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of a generator modulo a power of two
            // repeat quickly: the lowest eight would cycle after at most 256 bytes and could hide
            // rows that were swapped.
            value = static_cast<std::byte>(state >> 24);
        }
        return image;
    }

    // Searches the table for the row with exactly this type, format and encoding. The result
    // points into the table itself, so the table has to outlive the call. Null means that no
    // texture format matches the description, and callers have to test for it before reading the
    // row.
    [[nodiscard]] const Software::FormatRow* rowOf(const Common::PixelFormat& format)
    {
        for (const Software::FormatRow& row : Software::formatTable())
            if (row.pixelFormat == format)
                return &row;
        return nullptr;
    }

    // Copies the texels of texture 0 into texture 1, one thread a texel.
    void copyTexels(const Software::ThreadgroupCall& call)
    {
        // Both textures must have the same texel width, since the source's bytesPerTexel sizes the
        // copy on both sides. Copying bytes instead of reading and writing colours keeps bit
        // patterns, such as NaNs, that a conversion through floats might change.
        const Software::TextureView from = call.textureView(0);
        const Software::TextureView to = call.textureView(1);
        // Each call covers a run of count neighbouring texels from x0, which lie side by side in
        // memory, so one memcpy moves the run. The length has to come from count: an image 37
        // texels wide leaves 37 - 2 * 16 = 5 for the last group of a row.
        call.forEachRow(
            [&](std::uint32_t y, std::uint32_t z, std::uint32_t x0, std::uint32_t count)
            { std::memcpy(to.texel(x0, y, z), from.texel(x0, y, z), std::size_t{count} * from.format->bytesPerTexel); });
    }

    // GoogleTest builds a new fixture for every test, so each test gets a device of its own and no
    // texture is carried over from one to the next.
    class ImageUploadTest : public ::testing::Test
    {
    protected:
        Software::Device device = Software::makeDevice();
    };

    /// Uploads the image, has a kernel copy it into a second texture that a
    /// blit then synchronises, and reads that texture back once completed.
    [[nodiscard]] Container::StorageVariant copyOnTheGPU(const Software::Device& device,
                                                         const Container::StorageVariant& image)
    {
        Software::ShaderRegistry registry;
        // The name registered here is the key that makeFunction looks up below, so the two strings
        // have to stay equal. The factory ignores its request because the kernel has no variants.
        registry.add({"Test::copyTexels", Software::FunctionStage::Kernel,
                      [](const Software::FunctionRequest&) -> std::expected<Software::FunctionEntry, std::string>
                      { return Software::computeEntry(&copyTexels); },
                      {}});
        const Software::Library library = Software::Library::withRegistry(registry);
        Software::Backend::ComputePipelineDescriptor pipeline;
        pipeline.label = "Copy";
        pipeline.computeFunction = library.makeFunction({"Test::copyTexels", "", {}, 0});

        const Software::Texture source = device.makeTexture(image, storageDescriptor("Decoded"));
        // Without a source there is nothing to bind, so a default image goes back and the caller's
        // comparison with the decoded image fails, rather than the passes being encoded around an
        // empty texture.
        if (!source)
            return {};
        const Container::Size& size = image.size();
        // The pixel format is taken from the image's own type, format and encoding, which gives
        // both textures the equal texel width that copyTexels relies on. Depth is fixed at 1, so
        // the helper serves planar images only.
        Common::TextureDescriptor target = TarvoCore::Tests::GPU::describeTexture(
            Common::TextureType::TwoDimensional, {size[0], size[1], 1},
            {image.type(), image.format(), image.encoding()}, 1, 1, "Copy");
        target.resourceOptions = Common::ResourceOptions::ManagedStorage;
        // The kernel writes this texture, so it needs ShaderWrite, which the descriptor of the
        // uploaded source does not grant.
        target.usage = {Common::TextureUsage::ShaderRead, Common::TextureUsage::ShaderWrite};
        const Software::Texture copy = device.makeTexture(target);

        const Software::CommandQueue queue = device.makeCommandQueue({"Upload", 4});
        const Software::CommandBuffer buffer = queue.makeCommandBuffer();
        const Software::ComputeCommandEncoder compute = buffer.makeComputeCommandEncoder();
        compute.setComputePipeline(device.makeComputePipeline(pipeline));
        // The indices are the contract with copyTexels: 0 is read and 1 is written.
        compute.setTexture(source, 0);
        compute.setTexture(copy, 1);
        // The grid is given in threads, one for each texel, so the size need not be a multiple of
        // the group. For 37 by 23 texels, groups of 16 by 16 leave 5 columns and 7 rows at the far
        // edges.
        compute.dispatchThreads({static_cast<std::uint32_t>(size[0]), static_cast<std::uint32_t>(size[1]), 1},
                                {16, 16, 1});
        // The compute encoder has to end before the blit encoder begins, since a command buffer
        // takes one open encoder at a time. The order also places the synchronisation after the
        // kernel's writes.
        compute.endEncoding();
        const Software::BlitCommandEncoder blit = buffer.makeBlitCommandEncoder();
        blit.synchronizeResource(copy);
        blit.endEncoding();
        buffer.commit();
        // Committing only hands the work over. Reading the status or the texels before this wait
        // could see a copy still in progress.
        buffer.waitUntilCompleted();
        // EXPECT is used because GoogleTest's ASSERT macros return without a value and so do not
        // compile in a function that returns an image. The read-back therefore runs even after a
        // failure.
        EXPECT_EQ(buffer.status(), Software::CommandBufferStatus::Completed) << buffer.error();
        return copy.makeImageStorage();
    }

    // Tries every combination of element type, channel count, format of that count and encoding in
    // three shapes. The format table decides which ones must upload; those have to survive the
    // round trip, and the others have to give an empty texture.
    TEST_F(ImageUploadTest, EveryStorageKindUploadsAndReadsBackOrGivesAnEmptyTexture)
    {
        // Indexed by channel count. Entry 0 is empty and is never visited, because the counts
        // below start at 1.
        const std::vector<Format> formatsOfCount[5] = {
            {}, {Format::A, Format::Y, Format::R, Format::D, Format::S}, {Format::YA, Format::RG, Format::DS},
            {Format::RGB}, {Format::RGBA}};
        struct Shape
        {
            Container::Size size;
            Kind kind;
        };
        // The shapes have odd widths, so code that assumed rows of a power of two or of some
        // rounded length would misplace texels from the second row on.
        const Shape shapes[] = {{{7, 1, 1}, Kind::OneDimensional},
                                {{5, 3, 1}, Kind::TwoDimensional},
                                {{3, 2, 4}, Kind::ThreeDimensional}};

        // The loop takes its expectations from the table under test, so a table that had lost rows
        // would still pass inside it. These sets are therefore compared with fixed numbers at the
        // end. Being sets, they count a format once although three shapes upload it.
        std::set<std::size_t> uploadingKinds;
        std::set<Software::FormatCode> roundTripped;
        for (std::uint32_t t = 1; t <= 12; ++t)
            for (std::uint64_t count = 1; count <= 4; ++count)
                for (const Format format : formatsOfCount[count])
                    for (const Encoding encoding : {Encoding::Literal, Encoding::Normalised, Encoding::Packed})
                    {
                        const auto type = static_cast<Type>(t);
                        const Software::FormatRow* row = rowOf({type, format, encoding});
                        // A row alone is not enough: the image's element must also be as wide as
                        // the texel, or the bytes could not be copied unchanged. UInt32 DS Packed
                        // has a row, but its element takes 2 * 4 = 8 bytes against a texel of 4,
                        // so it must not upload.
                        const bool uploads = row != nullptr && row->bytesPerTexel == Channel::bytesOf(type) * count;
                        for (const Shape& shape : shapes)
                        {
                            SCOPED_TRACE(std::string(Channel::toString(type)) + " " +
                                         std::string(Channel::toString(format)) + " " +
                                         std::string(Channel::toString(encoding)) + " " +
                                         std::to_string(static_cast<int>(shape.kind)));
                            // The count stays below 16, so each pair of type and count has its own
                            // seed: type 7 with 2 channels gives 7 * 16 + 2 = 114.
                            const Container::StorageVariant image =
                                makeFilled(type, format, encoding, shape.size, t * 16 + static_cast<std::uint32_t>(count));
                            // The variant holds four channel counts for each type in turn, so type
                            // 7 with 2 channels is alternative 4 * 6 + 1 = 25. The seeds and the
                            // count of uploading kinds lean on this order, hence the fatal check.
                            ASSERT_EQ(image.index(), 4 * (t - 1) + count - 1);
                            const Software::Texture texture = device.makeTexture(image, storageDescriptor());
                            if (!uploads)
                            {
                                // The refusal must hold for each shape, so the loop goes on to the
                                // next shape instead of leaving the combination.
                                EXPECT_FALSE(texture);
                                continue;
                            }
                            ASSERT_TRUE(texture);
                            EXPECT_EQ(texture.pixelFormat(), row->code);
                            EXPECT_EQ(texture.textureType(), shape.kind);
                            EXPECT_EQ(texture.size(), (std::array<std::int32_t, 3>{shape.size[0], shape.size[1],
                                                                                    shape.size[2]}));
                            EXPECT_EQ(texture.arrayLength(), 1u);
                            EXPECT_EQ(texture.mipmapLevelCount(), 1u);
                            EXPECT_EQ(texture.label(), "Image");
                            // The comparison has to be one of bits. The filled bytes may form
                            // NaNs, which are unequal even to themselves when compared as
                            // floating-point values.
                            EXPECT_TRUE(Container::isIdentical(texture.makeImageStorage(), image));
                            uploadingKinds.insert(image.index());
                            roundTripped.insert(row->code);
                        }
                    }
        // Every row but the two packed depth-stencil ones, whose storage
        // elements are twice as wide as their texels.
        EXPECT_EQ(roundTripped.size(), 39u);
        // These two formats can still be read back from a texture, which
        // ReadingBackGivesTheTexturesFormatAndSize checks for one of them. Only the upload is
        // refused.
        EXPECT_FALSE(roundTripped.contains(Software::FormatCode::Depth24UnormStencil8));
        EXPECT_FALSE(roundTripped.contains(Software::FormatCode::Depth32FloatStencil8));
        // One, two and four channels of the eight element types up to 32 bits.
        EXPECT_EQ(uploadingKinds.size(), 24u);
    }

    // The rule under test: a depth above 1 gives a three-dimensional texture; otherwise a height
    // of 1 with a width above 1 gives a one-dimensional one; everything else is two-dimensional.
    TEST_F(ImageUploadTest, TheShapeOfTheImageChoosesTheTextureType)
    {
        struct Case
        {
            Type type;
            Format format;
            Container::Size size;
            Kind kind;
            Software::FormatCode code;
        };
        // The cases sit on the borders of the rule. A single pixel is two-dimensional although its
        // height is 1, a column of 1 by 9 is two-dimensional while a row of 2 by 1 is not, and 1
        // by 1 by 2 is three-dimensional through its depth alone.
        const Case cases[] = {
            {Type::UInt8, Format::RGBA, {1, 1, 1}, Kind::TwoDimensional, Software::FormatCode::RGBA8Unorm},
            {Type::Float, Format::R, {256, 1, 1}, Kind::OneDimensional, Software::FormatCode::R32Float},
            {Type::UInt8, Format::R, {4, 4, 4}, Kind::ThreeDimensional, Software::FormatCode::R8Unorm},
            {Type::UInt16, Format::RG, {1, 9, 1}, Kind::TwoDimensional, Software::FormatCode::RG16Unorm},
            {Type::Half, Format::RGBA, {2, 1, 1}, Kind::OneDimensional, Software::FormatCode::RGBA16Float},
            {Type::UInt8, Format::R, {1, 1, 2}, Kind::ThreeDimensional, Software::FormatCode::R8Unorm},
        };
        for (const Case& c : cases)
        {
            const Container::StorageVariant image = makeFilled(c.type, c.format, Encoding::Normalised, c.size);
            const Software::Texture texture = device.makeTexture(image, storageDescriptor());
            ASSERT_TRUE(texture) << c.size[0] << 'x' << c.size[1] << 'x' << c.size[2];
            EXPECT_EQ(texture.textureType(), c.kind);
            EXPECT_EQ(texture.pixelFormat(), c.code);
            EXPECT_EQ(texture.size(), (std::array<std::int32_t, 3>{c.size[0], c.size[1], c.size[2]}));
        }

        // Each depth slice of a three-dimensional texture comes from its own plane.
        Container::StorageVariant volume =
            Container::MakeStorage(Type::UInt8, Format::R, Encoding::Normalised, {4, 4, 4});
        // Typed access to the pixels; std::get throws if the variant holds another alternative, so
        // the type and count must match the MakeStorage call above.
        auto& r8 = std::get<Container::Storage<std::uint8_t, 1>>(volume);
        // The 64 pixels get the values 0 to 63, each once, so a wrong value names the place it
        // came from: (3, 2, 1) holds 3 + 8 + 16 = 27.
        for (int z = 0; z < 4; ++z)
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    r8.data[r8.indexOf(x, y, z)] = {static_cast<std::uint8_t>(x + 4 * y + 16 * z)};
        const Software::Texture texture = device.makeTexture(volume, storageDescriptor());
        const Software::TextureView view = texture.view();
        ASSERT_TRUE(view);
        // The texels are read from the texture's memory rather than through makeImageStorage, so
        // an upload and a read-back that mixed up planes in the same way could not cancel out.
        for (std::uint32_t z = 0; z < 4; ++z)
            for (std::uint32_t y = 0; y < 4; ++y)
                for (std::uint32_t x = 0; x < 4; ++x)
                    EXPECT_EQ(std::to_integer<std::uint32_t>(*view.texel(x, y, z)), x + 4 * y + 16 * z);
    }

    TEST_F(ImageUploadTest, TheStorageDescriptorGivesLabelSharingOptionsAndUsage)
    {
        const Container::StorageVariant image = makeFilled(Type::UInt8, Format::RGBA, Encoding::Normalised, {8, 8, 1});
        // Sharing and storage are then set to values other than those of the common descriptor, so
        // the checks below show that the fields are really passed on.
        Common::TextureStorageDescriptor descriptor = storageDescriptor("Include 3");
        descriptor.shared = true;
        descriptor.resourceOptions = Common::ResourceOptions::PrivateStorage;
        const Software::Texture texture = device.makeTexture(image, descriptor);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture.label(), "Include 3");
        EXPECT_TRUE(texture.object()->shared);
        EXPECT_EQ(texture.resourceOptions(), Software::toResourceOptions(Common::ResourceOptions::PrivateStorage));
        // Equality, not a test for one flag: an upload may not add a usage that the descriptor did
        // not ask for.
        EXPECT_EQ(texture.object()->layout.description.usage, Software::Usage::shaderRead);

        EXPECT_EQ(device.makeTexture(image, storageDescriptor("")).label(), "");
        // A texture without memory could not hold the pixels: none is made.
        descriptor.resourceOptions = Common::ResourceOptions::MemorylessStorage;
        EXPECT_FALSE(device.makeTexture(image, descriptor));
        EXPECT_FALSE(Software::Device().makeTexture(image, descriptor));
    }

    // Covers three reasons for refusal: a description no texture format can take unchanged, a size
    // beyond the limits, and a storage whose fields contradict each other.
    TEST_F(ImageUploadTest, ImagesThatCannotUploadGiveEmptyTextures)
    {
        // Incompatible descriptions; callers convert such images first.
        const Container::StorageVariant incompatible[] = {
            makeFilled(Type::UInt8, Format::RGB, Encoding::Normalised, {4, 4, 1}),
            makeFilled(Type::UInt8, Format::Y, Encoding::Normalised, {4, 4, 1}),
            makeFilled(Type::UInt8, Format::A, Encoding::Normalised, {4, 4, 1}),
            makeFilled(Type::Int64, Format::R, Encoding::Literal, {4, 4, 1}),
            makeFilled(Type::Double, Format::RGBA, Encoding::Normalised, {4, 4, 1}),
            makeFilled(Type::Float, Format::RGBA, Encoding::Literal, {4, 4, 1}),
            Container::StorageVariant(),
        };
        for (const Container::StorageVariant& image : incompatible)
            EXPECT_FALSE(device.makeTexture(image, storageDescriptor())) << image.index();

        // Too large for the device's limits.
        EXPECT_FALSE(device.makeTexture(makeFilled(Type::UInt8, Format::R, Encoding::Normalised, {16385, 1, 1}),
                                        storageDescriptor()));

        // A hand-made storage whose size claims more pixels than it holds
        // must not be read past its end.
        Container::StorageVariant lying = makeFilled(Type::UInt8, Format::RGBA, Encoding::Normalised, {4, 4, 1});
        // A reference into the variant, so the edits below change the image that is uploaded. Each
        // one is undone before the next, which leaves a single cause for every refusal.
        auto& rgba = std::get<Container::Storage<std::uint8_t, 4>>(lying);
        // The size now claims 64 * 64 * 4 = 16384 bytes while the storage still holds the 4 * 4 *
        // 4 = 64 it was made with.
        rgba.size = {64, 64, 1};
        EXPECT_FALSE(device.makeTexture(lying, storageDescriptor()));
        rgba.size = {4, 4, 1};
        // A plane of this image takes 64 bytes. With 4096 the size is right again but the stride
        // contradicts it.
        rgba.bytesPerPlane = 4096;
        EXPECT_FALSE(device.makeTexture(lying, storageDescriptor()));
        rgba.bytesPerPlane = 64;
        rgba.format = Format::R; // four bytes a pixel, one a texel
        EXPECT_FALSE(device.makeTexture(lying, storageDescriptor()));
        rgba.format = Format::RGBA;
        // With every field restored the same storage uploads, which shows that the refusals came
        // from the edited fields and not from the image.
        EXPECT_TRUE(device.makeTexture(lying, storageDescriptor()));
    }

    // A list becomes one array texture with a slice for each image, in the order of the list. The
    // array type is kept even when the list has one image.
    TEST_F(ImageUploadTest, ListsOfLikeImagesGiveArrayTextures)
    {
        // Different seeds give the two images different bytes, so slices that were swapped or
        // filled from the same image would be noticed.
        const std::vector<Container::StorageVariant> pair = {
            makeFilled(Type::UInt8, Format::RGBA, Encoding::Normalised, {64, 64, 1}, 1),
            makeFilled(Type::UInt8, Format::RGBA, Encoding::Normalised, {64, 64, 1}, 2)};
        const Software::Texture array = device.makeTexture(pair, storageDescriptor("Array"));
        ASSERT_TRUE(array);
        EXPECT_EQ(array.textureType(), Kind::TwoDimensionalArray);
        EXPECT_EQ(array.arrayLength(), 2u);
        EXPECT_EQ(array.pixelFormat(), Software::FormatCode::RGBA8Unorm);
        EXPECT_EQ(array.size(), (std::array<std::int32_t, 3>{64, 64, 1}));
        EXPECT_EQ(array.label(), "Array");
        for (std::uint32_t slice = 0; slice < 2; ++slice)
        {
            const Software::TextureView view = array.view(slice);
            // One memcmp covers the whole slice because image and texture pack their rows alike:
            // 64 * 4 = 256 bytes a row and 16384 in all.
            EXPECT_EQ(std::memcmp(view.data, pair[slice].pointer(), pair[slice].bytesPerVolume()), 0) << slice;
        }

        // Rows of images give one-dimensional arrays; one image still an array.
        const std::vector<Container::StorageVariant> rows = {
            makeFilled(Type::Half, Format::RG, Encoding::Normalised, {16, 1, 1}, 3),
            makeFilled(Type::Half, Format::RG, Encoding::Normalised, {16, 1, 1}, 4),
            makeFilled(Type::Half, Format::RG, Encoding::Normalised, {16, 1, 1}, 5)};
        const Software::Texture lines = device.makeTexture(rows, storageDescriptor());
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines.textureType(), Kind::OneDimensionalArray);
        EXPECT_EQ(lines.arrayLength(), 3u);
        // The last slice is compared, as it is the one that a wrong slice stride moves furthest.
        EXPECT_EQ(std::memcmp(lines.view(2).data, rows[2].pointer(), rows[2].bytesPerVolume()), 0);
        // A span over the first image, without copying it. The same image passed by itself would
        // give a plain two-dimensional texture; passed as a list it must stay an array of length
        // 1.
        const Software::Texture single = device.makeTexture(std::span(pair).first(1), storageDescriptor());
        ASSERT_TRUE(single);
        EXPECT_EQ(single.textureType(), Kind::TwoDimensionalArray);
        EXPECT_EQ(single.arrayLength(), 1u);
        // A single pixel follows the same exception as outside lists: it counts as
        // two-dimensional, not as a row.
        const Software::Texture dot = device.makeTexture(
            std::vector{makeFilled(Type::UInt8, Format::R, Encoding::Normalised, {1, 1, 1})}, storageDescriptor());
        EXPECT_EQ(dot.textureType(), Kind::TwoDimensionalArray);
    }

    TEST_F(ImageUploadTest, EmptyOrMixedListsGiveEmptyTextures)
    {
        // The defaults describe an image that uploads, so each list below spells out only the
        // property that makes it fail.
        const auto rgba8 = [](Container::Size size, Type type = Type::UInt8, Encoding encoding = Encoding::Normalised)
        { return makeFilled(type, Format::RGBA, encoding, size); };
        // Size, type, encoding and format each differ in one list. In the list of three the odd
        // image comes last, so comparing only the first two would let it through. The final list
        // is uniform but its format cannot upload at all.
        const std::vector<std::vector<Container::StorageVariant>> lists = {
            {},
            {rgba8({64, 64, 1}), rgba8({32, 32, 1})},
            {rgba8({64, 64, 1}), rgba8({64, 64, 1}, Type::UInt16)},
            {rgba8({64, 64, 1}), rgba8({64, 64, 1}, Type::UInt8, Encoding::Literal)},
            {rgba8({64, 64, 1}), rgba8({64, 64, 1}), makeFilled(Type::UInt8, Format::RG, Encoding::Normalised, {64, 64, 1})},
            {rgba8({4, 4, 2}), rgba8({4, 4, 2})}, // slices of arrays are planar
            {makeFilled(Type::UInt8, Format::RGB, Encoding::Normalised, {4, 4, 1})},
        };
        for (std::size_t i = 0; i < lists.size(); ++i)
            EXPECT_FALSE(device.makeTexture(lists[i], storageDescriptor())) << i;
    }

    TEST_F(ImageUploadTest, CopyingIntoASliceOrLevelStaysInRange)
    {
        // Two slices with two levels each: level 0 is 8 by 8 texels, or 256 bytes, and level 1 is
        // 4 by 4, or 64 bytes.
        const Software::Texture texture = device.makeTexture(TarvoCore::Tests::GPU::describeTexture(
            Common::TextureType::TwoDimensionalArray, {8, 8, 1},
            {Type::UInt8, Format::RGBA, Encoding::Normalised}, 2, 2));
        ASSERT_TRUE(texture);
        const Container::StorageVariant full = makeFilled(Type::UInt8, Format::RGBA, Encoding::Normalised, {8, 8, 1});
        const Container::StorageVariant half = makeFilled(Type::UInt8, Format::RGBA, Encoding::Normalised, {4, 4, 1});
        // Its 4 by 4 pixels fit level 1 exactly, so the only thing wrong with it is the 8 bytes a
        // pixel against the texture's 4.
        const Container::StorageVariant wide = makeFilled(Type::UInt16, Format::RGBA, Encoding::Normalised, {4, 4, 1});

        // The arguments after the image are the slice and then the level, the order that view()
        // takes too. Using slice 1 with level 0 and then slice 0 with level 1 would expose the two
        // being exchanged.
        EXPECT_TRUE(Software::Detail::copyImageToTexture(full, 1, 0, texture));
        EXPECT_EQ(std::memcmp(texture.view(1, 0).data, full.pointer(), 256), 0);
        EXPECT_TRUE(Software::Detail::copyImageToTexture(half, 0, 1, texture));
        EXPECT_EQ(std::memcmp(texture.view(0, 1).data, half.pointer(), 64), 0);

        // Out of range, too large for the level, or of another texel width:
        // nothing is copied.
        EXPECT_FALSE(Software::Detail::copyImageToTexture(full, 2, 0, texture));
        EXPECT_FALSE(Software::Detail::copyImageToTexture(full, 0, 2, texture));
        EXPECT_FALSE(Software::Detail::copyImageToTexture(full, 0, 1, texture));
        EXPECT_FALSE(Software::Detail::copyImageToTexture(wide, 0, 1, texture));
        EXPECT_FALSE(Software::Detail::copyImageToTexture(full, 0, 0, Software::Texture()));
        // Neither successful copy went to slice 0, level 0, so its 256 bytes must still be the
        // zeros the texture began with. Anything else means that a refused copy wrote before it
        // gave up, or that a good one spilled over.
        const Software::TextureView untouched = texture.view(0, 0);
        for (std::size_t i = 0; i < 256; ++i)
            ASSERT_EQ(untouched.data[i], std::byte{0}) << i;
    }

    TEST_F(ImageUploadTest, ReadingBackGivesTheTexturesFormatAndSize)
    {
        // An empty texture gives an image of no size and no memory instead of failing, so callers
        // can tell the cases apart with isValid().
        const Container::StorageVariant none = Software::Texture().makeImageStorage();
        EXPECT_EQ(none.index(), 0u);
        EXPECT_EQ(none.size(), (Container::Size{0, 0, 0}));
        EXPECT_EQ(none.pointer(), nullptr);
        EXPECT_FALSE(none.isValid());

        const Software::Texture half = device.makeTexture(TarvoCore::Tests::GPU::describeTexture(
            Common::TextureType::TwoDimensional, {5, 3, 1}, {Type::Half, Format::RGBA, Encoding::Normalised}));
        ASSERT_TRUE(half);
        const Software::TextureView view = half.view();
        // All the values written are exact in half precision, so the checks can ask for equality.
        // Pixel (4, 2) gets 0.25 * 4 = 1 and -0.5 * 2 = -1.
        for (std::uint32_t y = 0; y < 3; ++y)
            for (std::uint32_t x = 0; x < 5; ++x)
                view.write(x, y, {0.25f * static_cast<float>(x), -0.5f * static_cast<float>(y), 1.0f, 0.125f});
        const Container::StorageVariant image = half.makeImageStorage();
        EXPECT_EQ(image.type(), Type::Half);
        EXPECT_EQ(image.format(), Format::RGBA);
        EXPECT_EQ(image.encoding(), Encoding::Normalised);
        EXPECT_EQ(image.size(), (Container::Size{5, 3, 1}));
        const auto& storage = std::get<Container::Storage<TarvoCore::Foundation::Math::Half, 4>>(image);
        EXPECT_EQ(static_cast<float>(storage.data[storage.indexOf(4, 2)][0]), 1.0f);
        EXPECT_EQ(static_cast<float>(storage.data[storage.indexOf(4, 2)][1]), -1.0f);
        EXPECT_EQ(static_cast<float>(storage.data[storage.indexOf(4, 2)][3]), 0.125f);

        // Level 0 of slice 0 of larger textures: a cube's first face.
        const Software::Texture cube = device.makeTexture(TarvoCore::Tests::GPU::describeTexture(
            Common::TextureType::Cube, {4, 4, 1}, {Type::UInt8, Format::R, Encoding::Literal}, 3));
        // The same texel of the second face gets another value, so reading the wrong slice would
        // return 9 instead of 7.
        cube.view(0, 0).texel(3, 3)[0] = std::byte{7};
        cube.view(1, 0).texel(3, 3)[0] = std::byte{9};
        const Container::StorageVariant face = cube.makeImageStorage();
        EXPECT_EQ(face.size(), (Container::Size{4, 4, 1}));
        const auto& r8 = std::get<Container::Storage<std::uint8_t, 1>>(face);
        // Pixel (3, 3) of a row length of 4 is element 3 + 4 * 3 = 15.
        EXPECT_EQ(r8.data[15][0], 7);

        // Packed depth-stencil texels are half as wide as their storage's
        // elements: they come back packed at the start of each row.
        const Software::Texture depth = device.makeTexture(TarvoCore::Tests::GPU::describeTexture(
            Common::TextureType::TwoDimensional, {3, 2, 1}, {Type::UInt32, Format::DS, Encoding::Packed}));
        ASSERT_TRUE(depth);
        // The 3 by 2 texels of 4 bytes take 24 bytes, numbered from 1 so that none of them equals
        // the zeros expected as filling.
        for (std::size_t i = 0; i < 24; ++i)
            depth.view().data[i] = static_cast<std::byte>(i + 1);
        const Container::StorageVariant packed = depth.makeImageStorage();
        EXPECT_EQ(packed.index(), 25u);
        EXPECT_EQ(packed.encoding(), Encoding::Packed);
        for (int y = 0; y < 2; ++y)
        {
            // A row of the storage has 3 elements of 8 bytes, 24 in all. The first 12 must be the
            // row's texels, one after the other and not spread over the elements, and the other 12
            // must be zero.
            const std::span<const std::byte> row = packed.rowSpan(y, 0);
            EXPECT_EQ(std::memcmp(row.data(), depth.view().texel(0, static_cast<std::uint32_t>(y)), 12), 0) << y;
            for (std::size_t i = 12; i < row.size(); ++i)
                EXPECT_EQ(row[i], std::byte{0}) << y << ' ' << i;
        }

        // A texture without memory reads back as zeros of its size.
        Common::TextureDescriptor memoryless = TarvoCore::Tests::GPU::describeTexture(
            Common::TextureType::TwoDimensional, {4, 4, 1}, {Type::UInt8, Format::RGBA, Encoding::Normalised});
        memoryless.resourceOptions = Common::ResourceOptions::MemorylessStorage;
        const Container::StorageVariant zeros = device.makeTexture(memoryless).makeImageStorage();
        // Checked first because the loop below would pass without a single comparison if the image
        // came back empty.
        EXPECT_TRUE(zeros.isValid());
        for (const std::byte value : zeros.volumeSpan())
            ASSERT_EQ(value, std::byte{0});
    }

    /// An uncompressed 32-bit true-colour TGA file, top-left origin, of
    /// pixels that differ from their neighbours.
    [[nodiscard]] std::vector<std::byte> makeTGA(std::uint16_t width, std::uint16_t height)
    {
        // The header is 18 bytes: twelve fixed ones, the width and height with their low bytes
        // first, and two more. A width of 300 would be written as 44, 1.
        std::vector<std::uint8_t> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                                          static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8),
                                          32, 0x28};
        // Widening the width keeps the product unsigned; two 16-bit operands would be promoted to
        // int, which can overflow. The channel values wrap at 256: pixel 30 gets 210, 440 - 256 =
        // 184, 190 and 255.
        for (std::uint32_t i = 0; i < std::uint32_t{width} * height; ++i)
            for (const std::uint32_t channel : {i * 7u, i * 13u + 50u, i * 3u + 100u, 255u})
                file.push_back(static_cast<std::uint8_t>(channel));
        const auto* bytes = reinterpret_cast<const std::byte*>(file.data());
        // The vector is built by copying the range, so it does not refer to the local buffer after
        // the return. A file of 37 by 23 pixels has 18 + 3404 = 3422 bytes.
        return {bytes, bytes + file.size()};
    }

    TEST_F(ImageUploadTest, ADecodedFileCopiedByAKernelReadsBackUnchanged)
    {
        // Neither 37 nor 23 is a multiple of the group size of 16, so the kernel also has to cover
        // the partial groups at the right and bottom edges.
        const std::vector<std::byte> file = makeTGA(37, 23);
        const std::optional<Container::StorageVariant> decoded =
            TarvoCore::Graphics::Utility::decodeTextureCompatibleImage(
                TarvoCore::Foundation::Colorimetry::Profile::ExtendedSRGB(), file);
        // Fatal, because the lines below dereference the optional.
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->format(), Format::RGBA);
        EXPECT_EQ(decoded->size(), (Container::Size{37, 23, 1}));
        const Container::StorageVariant result = copyOnTheGPU(device, *decoded);
        EXPECT_TRUE(result.isValid());
        EXPECT_TRUE(Container::isIdentical(result, *decoded));
    }
} // namespace
