// The controller's textures of document images and of image includes: made
// once, remembered when they fail, queued for upload, read only from
// regular files, and evicted largest first over their budget.

#include "TarvoCore/graphics/document/controller/DocumentController.hpp"

#include "graphics/document/controller/ControllerTestSupport.hpp"

#include "TarvoCore/foundation/Async.hpp"
#include "TarvoCore/graphics/document/include/IncludeURI.hpp"
#include "TarvoCore/image/codec/PNGEncoder.hpp"

#include "action/ActionTestSupport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Message = TarvoCore::Graphics::Message;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Channel = TarvoCore::Foundation::Image::Channel;
namespace Concurrency = TarvoCore::Foundation::Concurrency;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Controller = Document::DocumentController<Backend>;

// A w x h PNG of one opaque colour.
[[nodiscard]] std::string pngBytes(std::int32_t width, std::int32_t height) {
    Container::StorageVariant image =
        Container::MakeStorage(Channel::Type::UInt8, Channel::Format::RGBA, Channel::Encoding::Normalised, {width, height, 1});
    // std::get throws unless the variant holds the 8-bit, four-channel storage, so the type and
    // format given to MakeStorage must match this one.
    auto& rgba = std::get<Container::Storage<std::uint8_t, 4>>(image);
    for (auto& pixel : rgba.data) {
        pixel = {200, 10, 10, 255};
    }
    TarvoCore::Foundation::FileFormat::PNG::Encoder::EncoderOptions options;
    options.colorimetry.enable = false;
    std::stringbuf out;
    TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail::ProcessImage(image, options, out);
    // Calling str() on the moved buffer hands over its string instead of copying it.
    return std::move(out).str();
}

// The length comes from text.size(), so zero bytes inside a PNG do not cut the buffer short.
[[nodiscard]] Data::Buffer bufferOf(const std::string& text) {
    const auto* bytes = reinterpret_cast<const std::byte*>(text.data());
    return Data::Buffer(bytes, bytes + text.size());
}

class ImageTextureMaps : public TarvoTest::WiredController {
protected:
    TarvoTest::TemporaryFolder folder;

    // The keys of: an embedded PNG, a linked PNG next to the document, cube
    // faces, bytes that are no image.
    std::vector<Hash::Key> setImages() {
        folder.write("linked.png", pngBytes(3, 5));
        Data::Document document;
        // This reference is still read after three more appends, when the keys are collected, so
        // append must leave earlier elements where they are.
        auto& embedded = std::get<Data::ImageTexture>(document.imageList.append(Data::ImageTexture{}));
        embedded.content.data = bufferOf(pngBytes(4, 2));
        auto& linked = std::get<Data::ImageTexture>(document.imageList.append(Data::ImageTexture{}));
        linked.content.path = Locator::URIFromEscapedString("linked.png");
        auto& cube = std::get<Data::ImageCubeFaces>(document.imageList.append(Data::ImageCubeFaces{}));
        auto& broken = std::get<Data::ImageTexture>(document.imageList.append(Data::ImageTexture{}));
        broken.content.data = bufferOf("not an image");
        // The keys are copied out before the document is moved into the controller; the references
        // must not be used after that move.
        const std::vector<Hash::Key> keys{embedded.key, linked.key, cube.key, broken.key};
        // Only the folder part matters here: doc.tarvo itself is not written, but linked.png is
        // found beside it.
        controller.documentURI = Locator::URIFromFileSystemPath(folder / "doc.tarvo");
        controller.setDocument(std::move(document));
        return keys;
    }
};

TEST_F(ImageTextureMaps, MakesEachTextureOnceAndRemembersFailures) {
    const std::vector<Hash::Key> keys = setImages();
    // A null key gets no texture and, unlike an unknown key further down, leaves no cache entry
    // behind.
    EXPECT_FALSE(controller.imageTextureForKey(Hash::Key{}));
    EXPECT_TRUE(controller.imageTextures.empty());

    const Backend::Texture embedded = controller.imageTextureForKey(keys[0]);
    ASSERT_TRUE(embedded);
    EXPECT_EQ(embedded.size(), (std::array<std::int32_t, 3>{4, 2, 1}));
    // 4 x 2 halves to 2 x 1 and then 1 x 1, which makes three levels.
    EXPECT_EQ(embedded.mipmapLevelCount(), 3u);
    // The second request is answered with the same texture and queues no second upload.
    EXPECT_EQ(controller.imageTextureForKey(keys[0]), embedded);
    EXPECT_EQ(controller.pendingImageUploads.size(), 1u);

    const Backend::Texture linked = controller.imageTextureForKey(keys[1]);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked.size(), (std::array<std::int32_t, 3>{3, 5, 1}));
    // Three ways to fail: cube faces instead of a single image, bytes that do not decode, and a
    // key the document does not contain.
    EXPECT_FALSE(controller.imageTextureForKey(keys[2]));
    EXPECT_FALSE(controller.imageTextureForKey(keys[3]));
    EXPECT_FALSE(controller.imageTextureForKey(Hash::MakeKey()));
    // Two textures and three failures are remembered, the unknown key included, while only the two
    // successes queued an upload.
    EXPECT_EQ(controller.imageTextures.size(), 5u);
    EXPECT_EQ(controller.pendingImageUploads.size(), 2u);

    // A failure is answered from the cache until invalidated, even once the
    // data is mended.
    std::get<Data::ImageTexture>(*controller.document.imageList[3]).content.data = bufferOf(pngBytes(1, 1));
    EXPECT_FALSE(controller.imageTextureForKey(keys[3]));
    // Invalidation takes a list that may mix failed, successful and unknown keys; the unknown one
    // is simply tolerated.
    controller.invalidateImageTextures({keys[3], keys[0], Hash::MakeKey()});
    EXPECT_TRUE(controller.imageTextureForKey(keys[3]));
    // The invalidated pair stays queued; the new one joins it.
    const Backend::Texture again = controller.imageTextureForKey(keys[0]);
    EXPECT_TRUE(again);
    EXPECT_NE(again, embedded);
    // Two uploads from before the invalidation, plus one each for the mended image and the remade
    // embedded one.
    EXPECT_EQ(controller.pendingImageUploads.size(), 4u);
}

TEST_F(ImageTextureMaps, FlushesThePendingCopiesInOneJob) {
    const std::vector<Hash::Key> keys = setImages();
    const auto queue = context->device.makeCommandQueue({"Image Uploads", 4});
    Renderer::Dispatcher<Backend> dispatcher(queue.makeCommandBuffer());
    ASSERT_TRUE(controller.imageTextureForKey(keys[0]));
    ASSERT_EQ(controller.pendingImageUploads.size(), 1u);
    // The upload texture is held here because the lookup below empties the pending list, and its
    // pixels are needed for the comparison at the end.
    const Backend::Texture upload = controller.pendingImageUploads[0].upload;
    const auto lookup = controller.previewImageLookup(dispatcher);
    const Backend::Texture texture = lookup(keys[0]);
    EXPECT_TRUE(controller.pendingImageUploads.empty());
    controller.flushImageUploads(dispatcher);   // nothing pending: no second job
    // The command buffer is kept before the commit so that the test can wait for the copy; reading
    // the texture earlier could see unfinished work.
    const auto buffer = dispatcher.commandBuffer;
    dispatcher.commit();
    buffer.waitUntilCompleted();
    // Level 0 of the final texture holds the uploaded pixels.
    std::array<std::uint64_t, 8> uploaded{};
    std::array<std::uint64_t, 8> copied{};
    ASSERT_TRUE(upload.getBytes(uploaded.data(), 32, 0, {{0, 0, 0}, {4, 2, 1}}, 0, 0));
    ASSERT_TRUE(texture.getBytes(copied.data(), 32, 0, {{0, 0, 0}, {4, 2, 1}}, 0, 0));
    // Without this check, two textures that were both still zero would compare equal and pass.
    EXPECT_NE(uploaded, (std::array<std::uint64_t, 8>{}));
    EXPECT_EQ(copied, uploaded);
}

TEST_F(ImageTextureMaps, SharesIncludeImagesByCanonicalURIAndReadsOnlyRegularFiles) {
    // The folder has to exist so that sub/../logo.png names a real path to the same file as
    // logo.png.
    std::filesystem::create_directory(folder / "sub");
    folder.write("logo.png", pngBytes(8, 4));
    ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    controller.documentURI = Locator::URIFromFileSystemPath(folder / "doc.tarvo");

    const auto first = controller.includeImageTexture(Locator::URIFromEscapedString("logo.png"));
    const auto second = controller.includeImageTexture(Locator::URIFromEscapedString("sub/../logo.png"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(controller.includeImageRecords.size(), 1u);
    const auto& record = controller.includeImageRecords.begin()->second;
    EXPECT_FALSE(record.failed);
    // Decoded to half floats: 8 x 4 pixels of 8 bytes, and a third for the mipmaps.
    EXPECT_EQ(record.bytes, 341u);

    // Neither a FIFO nor a device is opened for reading, and no other scheme
    // is read through its path: each fails at once.
    auto reads = Concurrency::Async([this] {
        std::vector<bool> made;
        for (const char* uri : {"pipe.png", "/dev/zero", "https://127.0.0.1:9/logo.png", "missing.png"}) {
            made.push_back(controller.includeImageTexture(Locator::URIFromEscapedString(uri)) != nullptr);
        }
        return made;
    });
    ASSERT_EQ(reads.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "a read blocked";
    EXPECT_EQ(reads.get(), (std::vector<bool>{false, false, false, false}));
    // A settled record has either a texture or the failed mark, not both and not neither.
    for (const auto& [uri, each] : controller.includeImageRecords) {
        EXPECT_EQ(each.failed, each.texture == nullptr) << uri.string();
    }
    // One shared record for the logo and one for each of the four failed URIs, so failures are
    // remembered here as well.
    EXPECT_EQ(controller.includeImageRecords.size(), 5u);
}

TEST_F(ImageTextureMaps, SettlesArrivalsOfKnownRecordsOnly) {
    // With an empty mailbox, settling reports that nothing arrived.
    EXPECT_FALSE(controller.settleIncludeImageLoads());
    const Locator::URI known = Locator::URIFromEscapedString("file:///images/known.png");
    // Indexing creates the record; the loading mark stands in for a background load that has been
    // started.
    controller.includeImageRecords[known].loading = true;
    {
        // Background loads append to the same mailbox, so arrivals are touched only under its
        // mutex. The scope ends before settling, which would otherwise be called with the lock
        // held.
        const std::lock_guard lock(controller.includeImageMailbox->mutex);
        controller.includeImageMailbox->arrivals.push_back(
            {known, Container::MakeStorage(Channel::Type::Float, Channel::Format::RGBA, Channel::Encoding::Normalised,
                                           {2, 2, 1})});
        // No record exists for this URI, as when a record was dropped while its load ran; settling
        // must discard it rather than create one.
        controller.includeImageMailbox->arrivals.push_back({Locator::URIFromEscapedString("file:///gone.png"), {}});
    }
    EXPECT_TRUE(controller.settleIncludeImageLoads());
    EXPECT_EQ(controller.includeImageRecords.size(), 1u);
    const auto& record = controller.includeImageRecords.at(known);
    EXPECT_FALSE(record.loading);
    EXPECT_TRUE(record.texture);
    // Four pixels of four 32-bit floats are 64 bytes; with the mipmap third, 256 / 3 rounds down
    // to 85.
    EXPECT_EQ(record.bytes, 2u * 2u * 16u * 4u / 3u);
    EXPECT_EQ(controller.pendingImageUploads.size(), 1u);
    // The first call emptied the mailbox, so an arrival is not settled twice.
    EXPECT_FALSE(controller.settleIncludeImageLoads());
}

TEST_F(ImageTextureMaps, EvictsTheLargestIdleTexturesOverTheBudget) {
    // The budget depends on the device, so the record sizes below are fractions of it rather than
    // fixed byte counts.
    const std::uint64_t budget = Document::Detail::includeMemoryBudget(context->device.recommendedMaxWorkingSetSize());
    const auto uri = [](const char* name) { return Locator::URIFromEscapedString(std::string("file:///") + name); };
    // Adds a record with a declared size and an empty texture, since eviction weighs the bytes
    // field. The returned pointer is a second owner: a caller that drops it leaves the record as
    // the only one, which makes the texture idle.
    const auto add = [&](const char* name, std::uint64_t bytes) {
        auto& record = controller.includeImageRecords[uri(name)];
        record.texture = std::make_shared<const Backend::Texture>();
        record.bytes = bytes;
        return record.texture;
    };
    // The largest of all, yet it must survive because this variable shares ownership; the large
    // one is then the biggest idle candidate.
    const auto held = add("held.png", budget / 2);   // still shown by a layer
    add("large.png", budget / 3);
    add("medium.png", budget / 4);
    add("small.png", budget / 8);
    // A record without a texture that is still loading must stay, or its arrival would find no
    // record to settle into.
    controller.includeImageRecords[uri("loading.png")].loading = true;
    controller.evictIncludeImageTextures();
    // 1/2 + 1/3 + 1/4 + 1/8 is over; without the large one it is 7/8.
    EXPECT_TRUE(controller.includeImageRecords.contains(uri("held.png")));
    // In 24ths of the budget the sum is 12 + 8 + 6 + 3 = 29; dropping the 8 leaves 21, which fits,
    // so eviction stops after one.
    EXPECT_FALSE(controller.includeImageRecords.contains(uri("large.png")));
    EXPECT_TRUE(controller.includeImageRecords.contains(uri("medium.png")));
    EXPECT_TRUE(controller.includeImageRecords.contains(uri("small.png")));
    EXPECT_TRUE(controller.includeImageRecords.contains(uri("loading.png")));
}

TEST_F(ImageTextureMaps, LoadsThroughTheIncludeImageLoaderOfASceneController) {
    std::vector<std::string> asked;
    controller.documentURI = Locator::URIFromEscapedString("file:///library/scene.tarvo");
    // The loader replaces reading from disk, so the file under /library need not exist; it records
    // each URI it is asked for.
    controller.includeImageLoader = [&asked](const Locator::URI& uri) -> std::optional<Container::StorageVariant> {
        asked.push_back(uri.string());
        return Container::MakeStorage(Channel::Type::Float, Channel::Format::RGBA, Channel::Encoding::Normalised,
                                      {1, 1, 1});
    };
    EXPECT_TRUE(controller.loadIncludedImage(Locator::URIFromEscapedString("art/a.png")));
    EXPECT_FALSE(controller.loadIncludedImage(Locator::URI{}));
    // The relative path reaches the loader already resolved against the document's folder, and the
    // single entry shows that the empty URI was turned away before the loader was called.
    EXPECT_EQ(asked, (std::vector<std::string>{"file:///library/art/a.png"}));
}

} // namespace
