// The instance pool's documents, load records, linked image keys and image
// textures.

#include "TarvoCore/graphics/document/include/IncludeResources.hpp"

#include "TarvoCore/file/Serialiser.hpp"
#include "TarvoCore/graphics/document/include/IncludeURI.hpp"
#include "TarvoCore/image/codec/TextureCompatibleImage.hpp"

#include "action/ActionTestSupport.hpp"
#include "graphics/document/include/IncludeTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <sys/stat.h>
#include "TestPaths.hpp"

namespace {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
namespace Renderer = TarvoCore::Graphics::Renderer;
namespace Container = TarvoCore::Foundation::Image::Container;
namespace Software = TarvoCore::Foundation::GPU::Software;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Serialiser = TarvoCore::Action::File::Tarvo::Serialiser;
using Backend = TarvoCore::Foundation::GPU::DefaultBackend;
using Pool = Document::IncludeResources<Backend>;
using Document::IncludeStatus;
using Type = TarvoCore::Foundation::Image::Channel::Type;
using Format = TarvoCore::Foundation::Image::Channel::Format;
using Encoding = TarvoCore::Foundation::Image::Channel::Encoding;

[[nodiscard]] const Renderer::Context<Backend>& context() { return TarvoTest::includeContext(); }

// Takes the length from the span, so zero bytes inside the data are kept and do not end the text.
[[nodiscard]] std::string textOf(std::span<const std::byte> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

[[nodiscard]] std::string readBytes(const std::string& path) { return TarvoTest::readFile(path); }

// The pool's records are looked up by URI, so the tests have to ask with the same canonical form
// under which they later read loadRecords and linkedImages.
[[nodiscard]] Locator::URI canonical(const std::string& path) {
    return Document::canonicalIncludeURI(Locator::URIFromFileSystemPath(path));
}

// A document with one page and, when given, one embedded image.
[[nodiscard]] std::string documentText(const std::string& imageBytes = {}) {
    Data::Document document;
    document.pageList.append().name = "Cover";
    if (!imageBytes.empty()) {
        // The list holds a variant, so the new entry has to be taken out as an ImageTexture before
        // its content can be filled.
        auto& image = std::get<Data::ImageTexture>(document.imageList.append(Data::ImageTexture{}));
        image.content.mediaType = TarvoCore::Enum::MediaType::PNG;
        const auto* bytes = reinterpret_cast<const std::byte*>(imageBytes.data());
        image.content.data.assign(bytes, bytes + imageBytes.size());
    }
    // The document is passed by reference and not copied. The text is copied out of the saved
    // bytes within this statement, while the buffer returned by SaveData still exists.
    return textOf(Serialiser::SaveData(std::cref(document), {}));
}

// Counts the loader's reads.
struct CountingLoader {
    // The count sits behind a shared pointer, so the copy given to the pool and the one kept by
    // the test count together, and the const call operator can still raise it.
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    Document::LoadResult operator()(const Locator::URI& uri, const Document::IncludeLoadOptions& options) const {
        ++*calls;
        // Hands over to the real loader, so a counted load gives the same result and the same
        // errors as an uncounted one.
        return Document::Detail::loadTarvoDocument(uri, options);
    }
};

// Commits the dispatcher on a traced command buffer of its own, waits for
// it and returns the trace.
std::string commitTraced(Renderer::Dispatcher<Backend>& dispatcher, const Software::CommandQueue& queue) {
    const Software::CaptureManager manager = Software::CaptureManager::shared();
    // The capture has to run before the command buffer is made and committed, or its work would be
    // missing from the trace. EXPECT is used because the ASSERT macros cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(manager.startCapture({queue, 1, std::nullopt}));
    // The jobs were collected in the dispatcher without a command buffer; it gets one just before
    // the commit that turns them into commands.
    dispatcher.commandBuffer = queue.makeCommandBuffer({"Frame", false, 1});
    dispatcher.commit();
    // Waiting makes the status final, and lets the callers read the textures as soon as this
    // function returns.
    dispatcher.commandBuffer.waitUntilCompleted();
    EXPECT_EQ(dispatcher.commandBuffer.status(), Software::CommandBufferStatus::Completed)
        << dispatcher.commandBuffer.error();
    return manager.stopCapture();
}

// One opaque colour throughout: averaging for the mipmaps and multiplying by alpha both leave it
// unchanged, so every level can be checked against the same red.
[[nodiscard]] Container::StorageVariant redImage(int width, int height) {
    Container::StorageVariant image =
        Container::MakeStorage(Type::UInt8, Format::RGBA, Encoding::Normalised, {width, height, 1});
    auto& storage = std::get<Container::Storage<std::uint8_t, 4>>(image);
    for (std::uint64_t index = 0; index < storage.countPerVolume; ++index) {
        storage.data[index] = {255, 0, 0, 255};
    }
    return image;
}

TEST(IncludeResources, HoldsOneDocumentPerFileContent) {
    const TarvoTest::TemporaryFolder folder;
    // The text is made once and written twice, so the first two files are equal byte for byte and
    // differ in their path alone.
    const std::string text = documentText(readBytes(TARVO_SOURCE_DIR "/examples/Logo.png"));
    const Locator::URI first = canonical(folder.write("a.tarvo", text));
    const Locator::URI copy = canonical(folder.write("b.tarvo", text));
    const Locator::URI other = canonical(folder.write("c.tarvo", documentText()));
    Pool pool;
    const auto a = pool.obtainDocument(first);
    const auto b = pool.obtainDocument(copy);
    const auto c = pool.obtainDocument(other);
    ASSERT_TRUE(a && b && c);
    // Compares the addresses: equal content must give the very same object, not just an equal one.
    EXPECT_EQ(a->get(), b->get());
    EXPECT_NE(a->get(), c->get());
    // Three files, but two documents, as documents are held by content. The records are held by
    // URI, so each file has its own, and the first two point to the same key.
    EXPECT_EQ(pool.documents.size(), 2u);
    EXPECT_EQ(pool.loadRecords.at(first).key, (*a)->key);
    EXPECT_EQ(pool.loadRecords.at(copy).key, (*a)->key);
    EXPECT_FALSE(pool.loadRecords.at(copy).error);
    // The embedded image was taken out into the shared tables.
    ASSERT_EQ((*a)->imageData.size(), 1u);
    // The bytes no longer sit in the document's image list. They are in imageData under the
    // image's key, so code that needs the pixels has to look there.
    const auto& image = std::get<Data::ImageTexture>(*(*a)->document.imageList[0]);
    EXPECT_TRUE(image.content.data.empty());
    EXPECT_EQ(textOf((*a)->imageData.at(image.key)), readBytes(TARVO_SOURCE_DIR "/examples/Logo.png"));
    // Asking again for a known URI goes through its record to the document already held.
    EXPECT_EQ(pool.obtainDocument(first)->get(), a->get());
}

TEST(IncludeResources, AnswersAFailedLoadFromItsRecordUntilTheRecordGoes) {
    const TarvoTest::TemporaryFolder folder;
    const std::string path = folder / "later.tarvo";
    const Locator::URI uri = canonical(path);
    Pool pool;
    const CountingLoader loader;
    // Replaced before the first request, so that every load of this pool is counted.
    pool.loader = loader;

    const auto missing = pool.obtainDocument(uri);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().status, IncludeStatus::missing);
    EXPECT_EQ(missing.error().message, "No file at the path");
    // A failed load has a record too, with the zero key in place of a content key and the error
    // beside it.
    EXPECT_EQ(pool.loadRecords.at(uri).key, Hash::Key{});

    // The file appears; the record answers without reading.
    static_cast<void>(folder.write("later.tarvo", documentText()));
    // The answer is still missing although the file now exists: a remembered error is not checked
    // against the disk, and the count stays at 1.
    const auto again = pool.obtainDocument(uri);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().status, IncludeStatus::missing);
    EXPECT_EQ(*loader.calls, 1);

    pool.loadRecords.clear();  // what reloading the included resources does
    EXPECT_TRUE(pool.obtainDocument(uri));
    EXPECT_EQ(*loader.calls, 2);
    // A record whose document was released reads the file again.
    pool.documents.clear();
    EXPECT_TRUE(pool.obtainDocument(uri));
    EXPECT_EQ(*loader.calls, 3);
    EXPECT_TRUE(pool.obtainDocument(uri));
    EXPECT_EQ(*loader.calls, 3);
}

TEST(IncludeResources, ReportsEveryKindOfBadIncludeAsAStatus) {
    const TarvoTest::TemporaryFolder folder;
    // A properly saved file of another type. It can be read and parsed, so it counts as invalid,
    // in contrast to the unreadable files around it.
    Data::Snippet snippet;
    const std::string snippetPath = folder.write("snippet.tarvo", textOf(Serialiser::SaveData(std::cref(snippet), {})));
    const std::string large = folder.write("large.tarvo", std::string(5000, 'x'));
    std::filesystem::create_directory(folder / "folder.tarvo");
    // Opening a pipe for reading normally blocks until somebody writes to it, so the loader has to
    // recognise it without waiting for data or the test would hang. The device in the table is a
    // similar trap, since reading it never reaches an end.
    ASSERT_EQ(::mkfifo((folder / "pipe.tarvo").c_str(), 0600), 0);
    struct Case {
        Locator::URI uri;
        IncludeStatus status;
        std::string message;
    };
    // The statuses separate three situations: nothing at the path, something that cannot or may
    // not be read, and a file that was read but holds no document. A URI that is not a file URI
    // belongs to the second.
    const std::vector<Case> cases{
        {canonical(folder / "none.tarvo"), IncludeStatus::missing, "No file at the path"},
        {canonical(folder / "folder.tarvo"), IncludeStatus::unreadable, "Is a directory"},
        {canonical(folder / "pipe.tarvo"), IncludeStatus::unreadable, std::string(Document::nonRegularFileMessage)},
        {canonical("/dev/zero"), IncludeStatus::unreadable, std::string(Document::nonRegularFileMessage)},
        {canonical(snippetPath), IncludeStatus::invalid, "The unserialised document was not of the requested type."},
        {canonical(large), IncludeStatus::unreadable, "The file exceeds the include size limit of 4096 bytes."},
        {Locator::URIFromEscapedString("https://127.0.0.1:9/a.tarvo"), IncludeStatus::unreadable,
         std::string(Document::nonFileURIMessage)},
    };
    Pool pool;
    // A small limit keeps the test file small: 5000 bytes are over 4096, while the snippet must
    // stay below it to get as far as the type check.
    pool.loadOptions.maxFileBytes = 4096;
    for (const Case& test : cases) {
        const auto loaded = pool.obtainDocument(test.uri);
        ASSERT_FALSE(loaded) << test.uri.string();
        EXPECT_EQ(loaded.error().status, test.status) << test.uri.string();
        EXPECT_EQ(loaded.error().message, test.message) << test.uri.string();
        // The assertion stands before the next line because that one dereferences the error. The
        // failure has to be in the record as well as in the returned result.
        ASSERT_TRUE(pool.loadRecords.at(test.uri).error);
        EXPECT_EQ(pool.loadRecords.at(test.uri).error->status, test.status);
    }
    // None of the failures may leave a document behind, not even the snippet, which was read
    // successfully.
    EXPECT_TRUE(pool.documents.empty());
}

TEST(IncludeResources, KeysLinkedImagesByURIAndContentReadOnce) {
    const TarvoTest::TemporaryFolder folder;
    // Equal content under two names, to tell apart which part of the key comes from the path and
    // which from the bytes.
    const Locator::URI a = canonical(folder.write("a.png", "pixels"));
    const Locator::URI b = canonical(folder.write("b.png", "pixels"));
    Pool pool;
    const Hash::Key key = pool.linkedImageKey(a);
    std::string expected = a.string();
    const std::uint64_t content = Hash::MakeKey(std::string_view("pixels")).value;
    // Rebuilds the hashed text by hand: the URI followed by the eight bytes of the content hash,
    // lowest first. A content hash of 0x0102 would append 02, 01 and six zero bytes.
    for (int index = 0; index < 8; ++index) {
        expected.push_back(static_cast<char>((content >> (8 * index)) & 0xFF));
    }
    EXPECT_EQ(key, Hash::MakeKey(std::string_view(expected)));
    // The URI is part of the key, so the same pixels in two files give two keys.
    EXPECT_NE(pool.linkedImageKey(b), key);
    // The table keeps the hash of the content, not the finished key, which is made from it and the
    // URI.
    EXPECT_EQ(pool.linkedImages.at(a), Hash::Key{content});

    // The content is read once per URI.
    static_cast<void>(folder.write("a.png", "other pixels"));
    // The file has changed on disk, but the stored content hash answers, so the key stays the same
    // for as long as the entry exists.
    EXPECT_EQ(pool.linkedImageKey(a), key);

    // Unreadable files give 0 and are not remembered.
    ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    const Locator::URI missing = canonical(folder / "missing.png");
    EXPECT_EQ(pool.linkedImageKey(missing), Hash::Key{});
    EXPECT_EQ(pool.linkedImageKey(canonical(folder / "pipe.png")), Hash::Key{});
    // Unlike failed document loads, which are remembered, a failed image read leaves no entry.
    // That is why the file written next is found without clearing anything.
    EXPECT_EQ(pool.linkedImages.count(missing), 0u);
    static_cast<void>(folder.write("missing.png", "pixels"));
    EXPECT_NE(pool.linkedImageKey(missing), Hash::Key{});
}

TEST(IncludeResources, CachesImageTexturesAndTheirFailures) {
    Pool pool;
    int calls = 0;
    // The source is a callback, so that an image is decoded only when the pool has no entry for
    // its key. The counter shows how often that happens.
    const Pool::ImageSource red = [&] {
        ++calls;
        return std::optional<Container::StorageVariant>(redImage(4, 4));
    };
    const Document::ImageTextureKey key{Hash::Key{41}, 0};
    const auto texture = pool.imageTexture(key, red, context());
    ASSERT_TRUE(texture);
    // Two separate checks: the first that there is an entry to point to, this one that the texture
    // in it is real. A failed image passes the first and fails this.
    ASSERT_TRUE(*texture);
    EXPECT_EQ(texture->label(), "Image");
    EXPECT_EQ(texture->mipmapLevelCount(), 3u);
    // The second request returns the same pointer, does not call the source and, as the check
    // below shows, does not queue a second upload.
    EXPECT_EQ(pool.imageTexture(key, red, context()), texture);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(pool.pendingUploads.size(), 1u);
    // The same key linked is another entry.
    EXPECT_NE(pool.imageTexture({Hash::Key{41}, 1}, red, context()), texture);
    EXPECT_EQ(calls, 2);

    // No image, and an image no texture takes, are remembered as no texture.
    int failures = 0;
    const Pool::ImageSource nothing = [&] {
        ++failures;
        return std::optional<Container::StorageVariant>();
    };
    // Here an image does exist, but with three channels, which no texture takes. The failure comes
    // later than with the empty result and must end in the same kind of entry.
    const Pool::ImageSource rgb = [&] {
        ++failures;
        return std::optional<Container::StorageVariant>(
            Container::MakeStorage(Type::UInt8, Format::RGB, Encoding::Normalised, {2, 2, 1}));
    };
    // Both callbacks are declared as ImageSource and not as plain lambdas, which gives the two
    // pairs one type, as the braced list requires.
    for (const auto& [entry, source] : {std::pair{Hash::Key{42}, nothing}, std::pair{Hash::Key{43}, rgb}}) {
        const auto empty = pool.imageTexture({entry, 0}, source, context());
        ASSERT_TRUE(empty);
        EXPECT_FALSE(*empty);
        // The same pointer comes back and the source is not asked again, so four requests lead to
        // two failed attempts.
        EXPECT_EQ(pool.imageTexture({entry, 0}, source, context()), empty);
    }
    EXPECT_EQ(failures, 2);
    // An ImageSource without a function must not be called; it counts as having no image.
    EXPECT_EQ(pool.imageTexture({Hash::Key{44}, 0}, Pool::ImageSource{}, context())->operator bool(), false);
    // The two uploads are those of key 41, once with 0 and once with 1. The failed entries have
    // nothing to copy and add none.
    EXPECT_EQ(pool.pendingUploads.size(), 2u);
}

TEST(IncludeResources, FlushesPendingUploadsAsOneBlitJobOfTheLeafNodes) {
    Pool pool;
    Renderer::Dispatcher<Backend> dispatcher;
    // With nothing pending no job may be added, so a flush on every frame costs no empty blit
    // work.
    pool.flushImageUploads(dispatcher);
    EXPECT_TRUE(dispatcher.leafNodes.jobs.empty());

    const auto square = pool.imageTexture({Hash::Key{1}, 0}, [] { return std::optional(redImage(4, 4)); }, context());
    const auto dot = pool.imageTexture({Hash::Key{2}, 0}, [] { return std::optional(redImage(1, 1)); }, context());
    // Both textures go into a single job. The pool then forgets them, which is why the second
    // flush below adds nothing.
    pool.flushImageUploads(dispatcher);
    EXPECT_EQ(dispatcher.leafNodes.jobs.size(), 1u);
    EXPECT_TRUE(dispatcher.parentNodes.jobs.empty());
    EXPECT_TRUE(pool.pendingUploads.empty());
    pool.flushImageUploads(dispatcher);
    EXPECT_EQ(dispatcher.leafNodes.jobs.size(), 1u);

    const Software::CommandQueue queue = Software::makeDevice().makeCommandQueue({"Pool", 4});
    // The textures existed before this point, but they get their content here, so the texel checks
    // have to come after it.
    const std::string trace = commitTraced(dispatcher, queue);
    EXPECT_NE(trace.find("Label 'Blit Leaf Nodes 0'"), std::string::npos) << trace;
    // The second label would mean that the two uploads had been split over separate blit jobs.
    EXPECT_EQ(trace.find("Blit Leaf Nodes 1"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Copy Texture 4x4x1 'Image Upload'"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Copy Texture 1x1x1 'Image Upload'"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Generate Mipmaps 4x4x1 'Image'"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Generate Mipmaps 1x1x1"), std::string::npos) << trace;
    // A side of 4 gives three levels, of 4, 2 and 1. Averages of equal reds stay red, so 255 at
    // level 2 shows that the whole chain was generated.
    for (std::uint32_t level = 0; level < 3; ++level) {
        const std::byte* texel = square->view(0, level).texel(0, 0);
        EXPECT_EQ(static_cast<int>(texel[0]), 255) << level;
        EXPECT_EQ(static_cast<int>(texel[3]), 255) << level;
    }
    EXPECT_EQ(static_cast<int>(dot->view(0, 0).texel(0, 0)[0]), 255);
}

TEST(IncludeResources, MakesTexturesOfTheImagesOfLoadedDocuments) {
    const TarvoTest::TemporaryFolder folder;
    const std::string logo = readBytes(TARVO_SOURCE_DIR "/examples/Logo.png");
    Pool pool;
    const auto loaded = pool.obtainDocument(canonical(folder.write("a.tarvo", documentText(logo))));
    ASSERT_TRUE(loaded);
    // This copy of the shared pointer keeps the document alive on its own, as the decode callback
    // reads from its image data.
    const std::shared_ptr<const Document::LoadedDocument> document = *loaded;
    const Hash::Key image = Data::keyOf(*document->document.imageList[0]);
    // The texture is cached under the key of the image's bytes and not under the key of the image
    // in its document, so images with equal bytes can share one texture.
    const Hash::Key content = document->imageDataKeys.at(image);
    // Captures by reference, which is fine because the pool calls it within imageTexture, while
    // the document and the key are still in scope.
    const auto decode = [&] {
        return TarvoCore::Graphics::Utility::decodeTextureCompatibleImage(context().pixelFormats.profile,
                                                                          document->imageData.at(image));
    };
    const auto texture = pool.imageTexture({content, 0}, decode, context());
    ASSERT_TRUE(*texture);
    EXPECT_EQ(texture->size(), (std::array<std::int32_t, 3>{4, 4, 1}));
    // The logo is 4 x 4, which halves to 2 and to 1, so three levels.
    EXPECT_EQ(texture->mipmapLevelCount(), 3u);
    Renderer::Dispatcher<Backend> dispatcher;
    pool.flushImageUploads(dispatcher);
    // The queue is a temporary that lives until the end of this statement, and commitTraced waits
    // for the work before it returns.
    static_cast<void>(commitTraced(dispatcher, Software::makeDevice().makeCommandQueue({"Pool", 4})));
    // Reads the texture back into an image after the upload has run, and so shows that the content
    // of a document's embedded image can be taken from it again at full size.
    EXPECT_EQ(texture->makeImageStorage().size(), (Container::Size{4, 4, 1}));
}

} // namespace
