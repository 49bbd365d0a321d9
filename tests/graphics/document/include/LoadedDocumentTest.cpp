// Included documents read from files, and the embedded image data taken out
// of them.

#include "TarvoCore/graphics/document/include/LoadedDocument.hpp"

#include "TarvoCore/file/Serialiser.hpp"

#include "action/ActionTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace {

namespace Data = TarvoCore::Data;
namespace Document = TarvoCore::Graphics::Document;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Serialiser = TarvoCore::Action::File::Tarvo::Serialiser;
using Document::IncludeStatus;

// The serialiser returns a vector of bytes. The size is passed along, so the text does not depend
// on a terminator.
[[nodiscard]] std::string textOf(const std::vector<std::byte>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Serialises a document of one page in memory. The page name is the only thing that varies, so two
// names give two different file contents and one name can be written out several times.
[[nodiscard]] std::string documentText(const char* pageName) {
    Data::Document document;
    document.size = {300.0, 200.0};
    document.pageList.append().name = pageName;
    return textOf(Serialiser::SaveData(std::cref(document), {}));
}

// Loads one content under two names and another content under a third, then compares the keys.
// Equal bytes must give equal keys whatever the path.
TEST(LoadTarvoDocument, ReadsTheDocumentAndKeysItByTheFilesBytes) {
    const TarvoTest::TemporaryFolder folder;
    const std::string text = documentText("Cover");
    const std::string first = folder.write("a.tarvo", text);
    const std::string copy = folder.write("copy of a.tarvo", text);
    const std::string other = folder.write("b.tarvo", documentText("Back"));

    const auto loaded = Document::Detail::loadTarvoDocument(Locator::URIFromFileSystemPath(first));
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message;
    // The key is the hash of the file's text as written, not of the parsed document, so it can be
    // worked out here without loading anything.
    EXPECT_EQ(loaded->key, Hash::MakeKey(std::string_view(text)));
    ASSERT_EQ(loaded->document.pageList.size(), 1u);
    EXPECT_EQ(loaded->document.pageList[0]->name, "Cover");
    EXPECT_EQ(loaded->document.size[0], 300.0);
    // No images in the document, so both tables come back empty.
    EXPECT_TRUE(loaded->imageData.empty());
    EXPECT_TRUE(loaded->imageDataKeys.empty());

    // Byte-identical files under two names are one content; a file URI and
    // a plain path read alike.
    const auto same = Document::Detail::loadTarvoDocument(Locator::URIFromEscapedString("file://" + copy.substr(0, copy.rfind('/')) + "/copy%20of%20a.tarvo"));
    // The escaped spaces must be decoded before the file is opened, or "copy of a.tarvo" would not
    // be found.
    ASSERT_TRUE(same.has_value()) << same.error().message;
    EXPECT_EQ(same->key, loaded->key);
    const auto different = Document::Detail::loadTarvoDocument(Locator::URIFromFileSystemPath(other));
    ASSERT_TRUE(different.has_value());
    EXPECT_NE(different->key, loaded->key);
}

// Writes each content to a file and loads it. The files can all be read, so the status has to be
// invalid and not unreadable: the fault lies in the contents.
TEST(LoadTarvoDocument, AnswersFilesThatAreNoDocumentAsInvalid) {
    const TarvoTest::TemporaryFolder folder;
    Data::Snippet snippet;
    // Gives the snippet a content of pages, so that it serialises as a proper file of another type
    // than a document.
    snippet.content = Data::Array<Data::Memory::ClonePtr<Data::Page>>{};
    struct Case {
        std::string name;
        std::string contents;
        std::string message;
    };
    // The snippet parses and is refused for its type. The other three, the first 60 characters of
    // a real document and the empty file among them, already fail as XML.
    const std::vector<Case> cases{
        {"snippet.tarvo", textOf(Serialiser::SaveData(std::cref(snippet), {})),
         "The unserialised document was not of the requested type."},
        {"garbage.tarvo", "not a document", "Failed to parse XML document."},
        {"truncated.tarvo", documentText("Cover").substr(0, 60), "Failed to parse XML document."},
        {"empty.tarvo", "", "Failed to parse XML document."},
    };
    for (const Case& test : cases) {
        const auto loaded = Document::Detail::loadTarvoDocument(Locator::URIFromFileSystemPath(folder.write(test.name, test.contents)));
        ASSERT_FALSE(loaded.has_value()) << test.name;
        EXPECT_EQ(loaded.error().status, IncludeStatus::invalid) << test.name;
        // The reader's message, which may carry where it was found.
        EXPECT_NE(loaded.error().message.find(test.message), std::string::npos) << loaded.error().message;
    }
}

// Checks that failures of the file read come through with status and text unchanged, and that URIs
// of other schemes are refused.
TEST(LoadTarvoDocument, ReadsOnlyFiles) {
    const TarvoTest::TemporaryFolder folder;
    std::filesystem::create_directory(folder / "folder.tarvo");
    struct Case {
        Locator::URI uri;
        IncludeStatus status;
        std::string message;
    };
    // An empty URI answers like a file that is not there. The http case expects the message for
    // URIs that are no files, not a connection error, so the scheme decides and not the outcome of
    // a request.
    const std::vector<Case> cases{
        {Locator::URIFromFileSystemPath(folder / "missing.tarvo"), IncludeStatus::missing, "No file at the path"},
        {Locator::URI{}, IncludeStatus::missing, "No file at the path"},
        {Locator::URIFromFileSystemPath(folder / "folder.tarvo"), IncludeStatus::unreadable, "Is a directory"},
        {Locator::URIFromEscapedString("http://127.0.0.1:9/a.tarvo"), IncludeStatus::unreadable,
         std::string(Document::nonFileURIMessage)},
        {Locator::URIFromEscapedString("bundle:///examples/Poster.tarvo"), IncludeStatus::unreadable,
         std::string(Document::nonFileURIMessage)},
        {Locator::URIFromFileSystemPath("/dev/zero"), IncludeStatus::unreadable,
         std::string(Document::nonRegularFileMessage)},
    };
    for (const Case& test : cases) {
        const auto loaded = Document::Detail::loadTarvoDocument(test.uri);
        ASSERT_FALSE(loaded.has_value()) << test.uri.string();
        EXPECT_EQ(loaded.error().status, test.status) << test.uri.string();
        EXPECT_EQ(loaded.error().message, test.message) << test.uri.string();
    }
    const std::string small = folder.write("a.tarvo", documentText("Cover"));
    // The options reach the file read: a document longer than 16 bytes is refused for its size,
    // before its contents are looked at as a document.
    const auto capped = Document::Detail::loadTarvoDocument(Locator::URIFromFileSystemPath(small), {16});
    ASSERT_FALSE(capped.has_value());
    EXPECT_EQ(capped.error().status, IncludeStatus::unreadable);
    EXPECT_EQ(capped.error().message, "The file exceeds the include size limit of 16 bytes.");
}

// Fills the image list with one entry of each kind, takes the images and checks which entries gave
// up their data. Only the texture with embedded bytes may do so.
TEST(TakeImages, MovesEmbeddedTextureDataIntoTheTables) {
    Document::LoadedDocument loaded;
    const Data::Buffer bytes{std::byte{1}, std::byte{2}, std::byte{3}};
    // The reference is used again after more entries have joined the list, so the test relies on
    // entries staying in place while the list grows.
    auto& embedded = std::get<Data::ImageTexture>(loaded.document.imageList.append(Data::ImageTexture{}));
    embedded.content.data = bytes;
    // Has a path but no bytes, so it must not get an entry in either table.
    auto& linked = std::get<Data::ImageTexture>(loaded.document.imageList.append(Data::ImageTexture{}));
    linked.content.path = Locator::URIFromEscapedString("file:///Logo.png");
    // Cube faces hold their data in the same way but are not textures; their bytes have to stay in
    // the document.
    auto& cube = std::get<Data::ImageCubeFaces>(loaded.document.imageList.append(Data::ImageCubeFaces{}));
    cube.positiveX.data = bytes;
    // The walk over the list has to step over a slot without an image and not reach into it.
    loaded.document.imageList.items.emplace_back();  // an empty slot
    loaded.imageData[Hash::Key{7}] = bytes;           // stale entries go

    Document::Detail::takeImages(loaded);
    EXPECT_EQ(loaded.imageDataKeys.size(), 1u);
    // Both tables use the image's own key: one leads to the hash of the bytes, the other to the
    // bytes themselves.
    EXPECT_EQ(loaded.imageDataKeys.at(embedded.key), Hash::MakeKey(std::span<const std::byte>(bytes)));
    EXPECT_EQ(loaded.imageData.size(), 1u);
    EXPECT_EQ(loaded.imageData.at(embedded.key), bytes);
    // The bytes are moved, not copied, so after the call the table alone holds them for this
    // image.
    EXPECT_TRUE(embedded.content.data.empty());
    EXPECT_EQ(cube.positiveX.data, bytes);

    // Taking again finds nothing left to take.
    Document::Detail::takeImages(loaded);
    // Each call starts the tables afresh, so a second one also drops what the first had collected.
    // Whoever needs the data must use it or move it away before taking images again.
    EXPECT_TRUE(loaded.imageData.empty());
    EXPECT_TRUE(loaded.imageDataKeys.empty());
}

} // namespace
