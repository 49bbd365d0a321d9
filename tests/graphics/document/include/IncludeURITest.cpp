// Canonical include URIs and include chain keys.

#include "TarvoCore/graphics/document/include/IncludeURI.hpp"

#include "action/ActionTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace Document = TarvoCore::Graphics::Document;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;

// Parses each text, canonicalises it and compares the result as a string. Plain paths and file
// URIs must end as one spelling of the file, while the other schemes and a relative path keep
// their form apart from folded dot segments.
TEST(CanonicalIncludeURI, GivesOneURIPerFileAndLeavesOtherURIsAlone) {
    const TarvoTest::TemporaryFolder folder;
    std::filesystem::create_directory(folder / "sub");
    const std::string file = folder.write("a.tarvo", "x");
    // The expected result for the link is the target's URI, so folding dots in the text is not
    // enough: the file system has to be asked.
    std::filesystem::create_symlink(file, folder / "link.tarvo");
    // The folder itself may lie behind a link (a temporary folder often does).
    const std::string expected = "file://" + std::filesystem::canonical(file).string();

    struct Case {
        std::string text;
        std::string canonical;
    };
    // The http case folds "/a/../b.tarvo" to "/b.tarvo" by text alone. The relative path gains
    // neither a scheme nor a base folder.
    const std::vector<Case> cases{
        {file, expected},
        {"file://" + folder.path() + "/sub/../a.tarvo", expected},
        {"FILE://" + folder.path() + "/./a.tarvo", expected},
        {folder / "link.tarvo", expected},
        // Weakly: the part that does not exist is kept as it is.
        {folder / "sub/../missing.tarvo",
         "file://" + std::filesystem::canonical(folder.path()).string() + "/missing.tarvo"},
        {"http://example.com/a/../b.tarvo", "http://example.com/b.tarvo"},
        {"bundle:///examples/Poster.tarvo", "bundle:///examples/Poster.tarvo"},
        {"relative/a.tarvo", "relative/a.tarvo"},
        // A file URI names its path alone.
        {"file:///a.tarvo?page=1", "file:///a.tarvo"},
    };
    for (const Case& test : cases) {
        const Locator::URI uri = Locator::URIFromEscapedString(test.text);
        EXPECT_EQ(Document::canonicalIncludeURI(uri).string(), test.canonical) << test.text;
    }
    // Compares the URI values themselves, not their strings, so two spellings of one file must
    // also be equal as URIs.
    EXPECT_EQ(Document::canonicalIncludeURI(Locator::URIFromEscapedString(file)),
              Document::canonicalIncludeURI(Locator::URIFromEscapedString("file://" + folder.path() + "/sub/../a.tarvo")));
    // An empty URI stays empty and does not turn into the URI of some folder.
    EXPECT_TRUE(Document::canonicalIncludeURI(Locator::URI{}).empty());
}

TEST(CanonicalIncludeURI, KeepsEscapedCharactersOfFileNames) {
    const TarvoTest::TemporaryFolder folder;
    const std::string file = folder.write("a #1?.tarvo", "x");
    // Built from the path, not parsed as escaped text: in URI text the "#" of the name would start
    // a fragment and the "?" a query.
    const Locator::URI canonical = Document::canonicalIncludeURI(Locator::URIFromFileSystemPath(file));
    EXPECT_TRUE(canonical.hasScheme("file"));
    // The way back to a path must give the name with its space, "#" and "?" intact, which fails if
    // they are escaped twice or not at all.
    EXPECT_EQ(canonical.fileSystemPath(), std::filesystem::canonical(file).string());
    EXPECT_TRUE(canonical.fragment().empty());
    EXPECT_TRUE(canonical.query().empty());
}

TEST(ChainKey, KeysTheLinesOfTheChainAndIsNeverZero) {
    const Locator::URI a = Locator::URIFromEscapedString("file:///a.tarvo");
    const Locator::URI b = Locator::URIFromEscapedString("file:///b.tarvo");
    const Hash::Key empty = Hash::MakeKey(std::string_view(""));
    // The empty chain hashes the empty text. If that hash were zero, key 1 would take its place,
    // so the expectation holds in either case.
    EXPECT_EQ(Document::Detail::chainKey({}), empty == Hash::Key{} ? Hash::Key{1} : empty);
    EXPECT_NE(Document::Detail::chainKey({}), Hash::Key{});
    const std::vector<Locator::URI> ab{a, b};
    const std::vector<Locator::URI> ba{b, a};
    // Each URI is followed by a newline, the last one too. Changing the separator or dropping the
    // final newline changes the keys.
    EXPECT_EQ(Document::Detail::chainKey(ab), Hash::MakeKey(std::string_view("file:///a.tarvo\nfile:///b.tarvo\n")));
    // The order of the chain counts: a including b is another key than b including a.
    EXPECT_NE(Document::Detail::chainKey(ab), Document::Detail::chainKey(ba));
}

} // namespace
