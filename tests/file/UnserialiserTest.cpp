// Loading whole files: compressed input, untrusted and malformed input,
// schema validation and the entry points.

#include "TarvoCore/file/Unserialiser.hpp"

#include "TarvoCore/file/Serialiser.hpp"

#include "FileTestSupport.hpp"

#include "TarvoCore/foundation/Compression.hpp"
#include "TarvoCore/foundation/MemoryStreambuf.hpp"
#include "TarvoCore/foundation/URI.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace TarvoTest::File;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Stream = TarvoCore::Foundation::Stream;
namespace fs = std::filesystem;

const char* const kSmall = R"(<?xml version="1.0" encoding="utf-8"?>
<tarvo xmlns="https://dravik.com/tarvo" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <document><size>100 50</size><buildGroupList><group id="1A"><name>g</name></group></buildGroupList></document>
</tarvo>
)";

std::string compressed(std::string_view text, Stream::CompressionMethod method) {
    std::string bytes;
    auto target = Stream::MakeContainerOutStreambuf(bytes);
    {
        auto encoder = Stream::MakeEntropyEncoderStreambuf(method, Stream::CompressionLevel::Default, *target);
        encoder->sputn(text.data(), static_cast<std::streamsize>(text.size()));
        EXPECT_TRUE(encoder->commit().has_value());
    }
    EXPECT_TRUE(target->commit().has_value());
    target.reset();
    return bytes;
}

void expectSmall(const Unserialiser::Result& result, const std::string& context) {
    ASSERT_TRUE(result) << context << ": " << result.error();
    const auto& document = std::get<Data::Document>(*result);
    EXPECT_EQ(document.size[0], 100.0) << context;
    ASSERT_EQ(document.buildGroupList.size(), 1u) << context;
    EXPECT_EQ(document.buildGroupList[0]->key, Hash::Key{0x1A}) << context;
    EXPECT_EQ(document.buildGroupList[0]->name, "g") << context;
}

TEST(Unserialiser, LoadsEveryCompressionMethod) {
    for (int method = 0; method <= 5; ++method) {
        expectSmall(loadText(compressed(kSmall, static_cast<Stream::CompressionMethod>(method))),
                    "method " + std::to_string(method));
    }
}

TEST(Unserialiser, LoadsTheDocumentOnlyForm) {
    const std::string text = kSmall;
    auto document = Unserialiser::Load<Data::Document>(std::as_bytes(std::span(text.data(), text.size())));
    ASSERT_TRUE(document) << document.error();
    EXPECT_EQ(document->size[1], 50.0);
    const std::string snippet = "<tarvo><snippet/></tarvo>";
    auto refused = Unserialiser::Load<Data::Document>(std::as_bytes(std::span(snippet.data(), snippet.size())));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "The unserialised document was not of the requested type.");
}

TEST(Unserialiser, FailsOnTextThatIsNotWellFormed) {
    const std::string small = kSmall;
    const std::string cases[] = {
        small.substr(0, small.size() / 2),            // truncated
        small.substr(0, small.find("</tarvo>")),      // no end tag
        "",                                           // nothing
        "not xml at all",
        "<tarvo><document></tarvo>",                  // mismatched tags
        "<tarvo><document a='1' a='2'/></tarvo>",     // repeated attribute
        "<tarvo>&undefined;</tarvo>",                 // an entity nobody declared
        "<tarvo><document>\x01</document></tarvo>",   // a character XML forbids
        "<tarvo>\xff\xfe</tarvo>",                    // not UTF-8
    };
    for (const std::string& text : cases) {
        auto result = loadText(text);
        ASSERT_FALSE(result) << text;
        EXPECT_NE(result.error().find("Failed to parse XML document.\n"), std::string::npos) << result.error();
    }
    // A truncated compressed stream fails as well, never as a partial document.
    const std::string xz = compressed(kSmall, Stream::CompressionMethod::Xz);
    EXPECT_FALSE(loadText(xz.substr(0, xz.size() - 20)));
}

TEST(Unserialiser, RefusesDocumentTypesAndEntityDeclarations) {
    const std::string bomb = R"(<?xml version="1.0"?>
<!DOCTYPE tarvo [
  <!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
  <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
  <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
  <!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
  <!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
  <!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">
  <!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;">
  <!ENTITY h "&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;">
]>
<tarvo><document><buildGroupList><group><name>&h;</name></group></buildGroupList></document></tarvo>
)";
    const std::string external = R"(<?xml version="1.0"?>
<!DOCTYPE tarvo SYSTEM "file:///etc/passwd">
<tarvo><document/></tarvo>)";
    const std::string parameter = "<!-- note --><?pi x?>\n<!DOCTYPE tarvo [<!ENTITY % p SYSTEM \"http://127.0.0.1:9/x\"> %p;]><tarvo/>";
    const std::string bom = "\xEF\xBB\xBF<!DOCTYPE tarvo><tarvo/>";
    for (const std::string& text : {bomb, external, parameter, bom}) {
        auto result = loadText(text);
        ASSERT_FALSE(result) << text;
        EXPECT_NE(result.error().find("The document declares a document type, which is not accepted.\n"),
                  std::string::npos)
            << result.error();
        auto packed = loadText(compressed(text, Stream::CompressionMethod::Gzip));
        EXPECT_FALSE(packed);
    }
    // Comments and instructions before the root are fine, and text that only
    // looks like a declaration inside the document is just text.
    auto fine = loadText("\xEF\xBB\xBF<!-- a - b --><!-- c ->- --><?x <!DOCTYPE ?>\n<tarvo><document><buildGroupList><group>"
                         "<name><![CDATA[<!DOCTYPE x [<!ENTITY a 'b'>]>]]></name></group></buildGroupList>"
                         "</document></tarvo>");
    ASSERT_TRUE(fine) << fine.error();
    EXPECT_EQ(std::get<Data::Document>(*fine).buildGroupList[0]->name, "<!DOCTYPE x [<!ENTITY a 'b'>]>");
}

// The guard before the parser reads what the parser reads: an encoding
// declaration the parser would switch to is refused up front, UTF-16 is read
// by its code units, and the encodings a document may declare still load.
TEST(Unserialiser, RefusesEncodingsThatCouldHideADocumentType) {
    const std::string encodingRefused =
        "The document declares an encoding other than UTF-8, UTF-16 or ASCII, which is not accepted.\n";
    const std::string typeRefused = "The document declares a document type, which is not accepted.\n";
    const auto utf16 = [](std::string_view text, bool little) {
        std::string out = little ? std::string("\xFF\xFE") : std::string("\xFE\xFF");
        for (const char c : text) {
            out += little ? std::string{c, '\0'} : std::string{'\0', c};
        }
        return out;
    };
    struct Case {
        std::string text;
        std::string error; // empty: loads
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-7\"?>+ADw-!DOCTYPE tarvo +AFs-+ADw-!ENTITY a 'b'+AD4AXQA+-"
         "<tarvo><document/></tarvo>",
         encodingRefused},
        {"<?xml version='1.0' encoding='utf-7'?><tarvo><document/></tarvo>", encodingRefused},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><tarvo><document/></tarvo>", encodingRefused},
        {"<?xml version=\"1.0\" encoding = \"EBCDIC-US\" ?><tarvo/>", encodingRefused},
        {std::string("\x4C\x6F\xA7\x94\x93\x40", 6), encodingRefused},
        {std::string("\0\0\0<\0\0\0t", 8), encodingRefused},
        {utf16("<!DOCTYPE tarvo [<!ENTITY a 'b'>]><tarvo><document/></tarvo>", true), typeRefused},
        {utf16("<!DOCTYPE tarvo [<!ENTITY a 'b'>]><tarvo><document/></tarvo>", false), typeRefused},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><tarvo><document/></tarvo>", ""},
        {"<?xml version='1.0' encoding='us-ascii'?><tarvo><document/></tarvo>", ""},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?><?xml-stylesheet encoding=\"x\"?><tarvo><document/></tarvo>", ""},
    };
    for (const Case& c : cases) {
        auto result = loadText(c.text);
        if (c.error.empty()) {
            EXPECT_TRUE(result) << c.text << "\n" << (result ? "" : result.error());
        } else {
            ASSERT_FALSE(result) << c.text;
            EXPECT_NE(result.error().find(c.error), std::string::npos) << c.text << "\n" << result.error();
        }
    }
}

TEST(Unserialiser, CapsDecompressedTextAt512MiBByDefault) {
    EXPECT_EQ(Data::UnserialiserOptions{}.maxDocumentBytes, std::uint64_t{512} << 20);
}

// Elements of names the format does not know are skipped with all they
// hold, however many there are; their text still joins the content around
// them, and the members after them are read.
TEST(Unserialiser, SkipsUnknownElementsAndKeepsTheirText) {
    std::string text = "<tarvo><document><buildGroupList><group><name>a<x>b<y/></x>c</name></group>"
                       "</buildGroupList>";
    for (int i = 0; i < 200000; ++i) {
        text += "<unknown/>";
    }
    text += "<pageList><page><name>last</name></page></pageList></document></tarvo>";
    auto result = loadText(text);
    ASSERT_TRUE(result) << result.error();
    const auto& document = std::get<Data::Document>(*result);
    ASSERT_EQ(document.buildGroupList.size(), 1u);
    EXPECT_EQ(document.buildGroupList[0]->name, "abc");
    ASSERT_EQ(document.pageList.size(), 1u);
    EXPECT_EQ(document.pageList[0]->name, "last");
}

// What the project itself writes loads back at every method, at the lowest,
// the default and the highest level (the levels only change how hard the
// encoder works).
TEST(Unserialiser, LoadsOwnSavesAtEveryCompressionMethodAndLevel) {
    Data::Document document;
    for (int i = 0; i < 20; ++i) {
        document.constantList.append(Data::ConstantValue{.name = "value" + std::to_string(i), .value = i * 0.25});
    }
    for (int method = 0; method <= 5; ++method) {
        for (const int level : {1, 0, 12}) {
            Data::SerialiserOptions options;
            options.compressionMethod = method;
            options.compressionLevel = level;
            auto result = loadText(saveText(document, options));
            ASSERT_TRUE(result) << "method " << method << " level " << level << ": " << result.error();
            EXPECT_EQ(std::get<Data::Document>(*result).constantList.size(), 20u) << method << " " << level;
        }
    }
}

TEST(Unserialiser, CapsTheSizeOfTheText) {
    Data::UnserialiserOptions options;
    options.maxDocumentBytes = 4096;
    const std::string big = "<tarvo><document><userNoteList><userNote><content>" + std::string(1 << 20, 'x') +
                            "</content></userNote></userNoteList></document></tarvo>";
    // A megabyte of text compresses to a few kilobytes but may not expand past the cap.
    const std::string packed = compressed(big, Stream::CompressionMethod::Zstd);
    ASSERT_LT(packed.size(), 4096u);
    auto result = loadText(packed, options);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("The document exceeds the size limit of 4096 bytes.\n"), std::string::npos)
        << result.error();
    EXPECT_TRUE(loadText(packed).has_value());
    expectSmall(loadText(kSmall, options), "small under the cap");
}

TEST(Unserialiser, ReadsHugeNumbersAndLongTextsWithoutFailing) {
    const std::string text = "<tarvo><document><size>1e400 -" + std::string(400, '9') +
                             "</size><version>99999999999999999999.1</version><imageList><image xsi:type=\"Data.ImageTexture\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><content><data>" +
                             std::string(100000, 'A') + "!</data></content></image></imageList></document></tarvo>";
    ErrorLogCapture log;
    auto result = loadText(text);
    ASSERT_TRUE(result) << result.error();
    const auto& document = std::get<Data::Document>(*result);
    EXPECT_EQ(document.size[0], std::numeric_limits<double>::infinity());
    EXPECT_EQ(document.size[1], -std::numeric_limits<double>::infinity());
    EXPECT_EQ(std::get<Data::ImageTexture>(*document.imageList[0]).content.data.size(), 75000u);
    EXPECT_NE(log.text().find("Failed to decode Base64 sequence."), std::string::npos);
}

TEST(Unserialiser, SurvivesDeepNesting) {
    auto nested = [](std::size_t depth) {
        std::string text = "<tarvo><document><buildGroupList><group><name>";
        for (std::size_t i = 0; i < depth; ++i) {
            text += "<a>";
        }
        text += "x";
        for (std::size_t i = 0; i < depth; ++i) {
            text += "</a>";
        }
        return text + "</name></group></buildGroupList></document></tarvo>";
    };
    // The name element lies at depth 4, its text one below the innermost a.
    auto shallow = loadText(nested(1019));
    ASSERT_TRUE(shallow) << shallow.error();
    EXPECT_EQ(std::get<Data::Document>(*shallow).buildGroupList[0]->name, "x");
    for (std::size_t depth : {std::size_t{1020}, std::size_t{200000}}) {
        auto deep = loadText(nested(depth));
        ASSERT_FALSE(deep) << depth;
        EXPECT_NE(deep.error().find("The document nests elements deeper than 1024 levels.\n"), std::string::npos)
            << deep.error();
    }
    Data::UnserialiserOptions options;
    options.maxElementDepth = 8;
    EXPECT_FALSE(loadText(nested(4), options));
    EXPECT_TRUE(loadText(nested(3), options));
}

TEST(Unserialiser, ValidatesAgainstANamedSchema) {
    Data::UnserialiserOptions options;
    options.schemaURI = Locator::URIFromEscapedString(Unserialiser::schemaResourceURI);
    {
        ErrorLogCapture log;
        expectSmall(loadText(kSmall, options), "valid");
        EXPECT_EQ(log.text(), "");
    }
    {
        ErrorLogCapture log;
        auto result = loadText("<tarvo xmlns=\"https://dravik.com/tarvo\"><document><bogus/></document></tarvo>",
                               options);
        ASSERT_TRUE(result) << result.error();
        const std::string text = log.text();
        EXPECT_NE(text.find("error: "), std::string::npos) << text;
        EXPECT_NE(text.find("\tFunction: void TarvoCore::Action::File::Tarvo::ErrorCallback(void *, const char *, "
                            "const xmlParserSeverities, const xmlTextReaderLocatorPtr)\n"),
                  std::string::npos)
            << text;
    }
    {
        ErrorLogCapture log;
        Data::UnserialiserOptions missing;
        missing.schemaURI = Locator::URIFromFileSystemPath("/nonexistent/tarvo.xsd");
        expectSmall(loadText(kSmall, missing), "missing schema");
        EXPECT_NE(log.text().find("warning: xmlTextReaderSchemaValidate failed.\n"), std::string::npos) << log.text();
    }
}

TEST(Unserialiser, ReportsStreamsThatCannotBeOpened) {
    auto result = Unserialiser::Load(Locator::URIFromFileSystemPath("/nonexistent/Poster.tarvo"), {});
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("Failed to open file."), std::string::npos) << result.error();
}

// Nothing that is not a regular file is opened: a named pipe without a
// writer would hold the load for ever, a device would never end.
TEST(Unserialiser, RefusesPathsThatAreNoRegularFile) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tarvo-unserialiser-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Folder.tarvo");
    const std::string pipe = (folder / "Pipe.tarvo").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::ofstream(folder / "Small.tarvo") << kSmall;
    std::filesystem::create_symlink(pipe, folder / "Link.tarvo");

    struct Case {
        Locator::URI uri;
        std::string error;
    };
    const std::string folderPath = (folder / "Folder.tarvo").string();
    const std::vector<Case> cases{
        {Locator::URIFromFileSystemPath(pipe), "No Tarvo document at " + pipe},
        {Locator::URIFromEscapedString("file://" + pipe), "No Tarvo document at " + pipe},
        {Locator::URIFromFileSystemPath((folder / "Link.tarvo").string()),
         "No Tarvo document at " + (folder / "Link.tarvo").string()},
        {Locator::URIFromFileSystemPath(folderPath), "No Tarvo document at " + folderPath},
        {Locator::URIFromFileSystemPath("/dev/zero"), "No Tarvo document at /dev/zero"},
        {Locator::URIFromFileSystemPath("/dev/null"), "No Tarvo document at /dev/null"},
    };
    for (const Case& test : cases) {
        auto result = Unserialiser::Load(test.uri, {});
        ASSERT_FALSE(result) << test.uri.string();
        EXPECT_EQ(result.error(), test.error);
    }
    expectSmall(Unserialiser::Load(Locator::URIFromFileSystemPath((folder / "Small.tarvo").string()), {}), "file");
    std::filesystem::remove_all(folder);
}

TEST(Unserialiser, LoadsFromAnyStreamBuffer) {
    const std::string text = kSmall;
    auto source = Stream::MakeContainerInStreambuf(std::string_view(text));
    expectSmall(Unserialiser::Load(*source, {}), "stream buffer");
}

// A character data section hands on its line ends as they stand, whether
// the carriage return comes in the first block of the text, far after it,
// or in a text with line ends of two characters throughout.
TEST(Unserialiser, CharacterDataKeepsItsCarriageReturnsWhereverTheyFall) {
    for (const std::size_t padding : {std::size_t{0}, std::size_t{300'000}}) {
        Data::Document document;
        document.userNoteList.append(Data::UserNote{.content = std::string(padding, 'p')});
        document.userNoteList.append(Data::UserNote{.content = "one\r\ntwo\rthree\n"});
        std::string text = saveText(document);
        for (const bool crlf : {false, true}) {
            if (crlf) {
                text = std::regex_replace(text, std::regex(">\n"), ">\r\n");
            }
            auto result = loadText(text);
            ASSERT_TRUE(result) << result.error();
            const auto& read = std::get<Data::Document>(*result);
            EXPECT_EQ(read.userNoteList[0]->content.size(), padding) << padding << crlf;
            EXPECT_EQ(read.userNoteList[1]->content, "one\r\ntwo\rthree\n") << padding << crlf;
        }
    }
}

TEST(Unserialiser, CallbacksRefuseMissingArguments) {
    char buffer[4];
    EXPECT_EQ(Unserialiser::LoadCallback(nullptr, buffer, 4), -1);
    EXPECT_EQ(Unserialiser::CloseCallback(nullptr), -1);
    EXPECT_EQ(Serialiser::SaveCallback(nullptr, "x", 1), -1);
    EXPECT_EQ(Serialiser::CloseCallback(nullptr), -1);
}

} // namespace

namespace {

using namespace TarvoTest::File;

// A failed load answers the message alone; the error log keeps the whole
// record (level and function) beside it.
TEST(Unserialiser, FailuresAnswerTheBareMessageAndLogTheRecord) {
    Data::UnserialiserOptions small;
    small.maxDocumentBytes = 64;
    Data::UnserialiserOptions shallow;
    shallow.maxElementDepth = 2;
    struct Case {
        std::string text;
        Data::UnserialiserOptions options;
        std::string message;
    };
    const Case cases[] = {
        {"not xml", {}, "Failed to parse XML document.\n"},
        {"", {}, "Failed to parse XML document.\n"},
        {"<document/>", {}, "XML root element does not correspond to a Tarvo document.\n"},
        {"<!DOCTYPE tarvo><tarvo/>", {}, "The document declares a document type, which is not accepted.\n"},
        {"<?xml version='1.0' encoding='utf-7'?><tarvo/>", {},
         "The document declares an encoding other than UTF-8, UTF-16 or ASCII, which is not accepted.\n"},
        {"<tarvo><document>" + std::string(100, ' ') + "</document></tarvo>", small,
         "The document exceeds the size limit of 64 bytes.\n"},
        {"<tarvo><document><size><a/></size></document></tarvo>", shallow,
         "The document nests elements deeper than 2 levels.\n"},
    };
    for (const Case& c : cases) {
        ErrorLogCapture log;
        const auto result = loadText(c.text, c.options);
        ASSERT_FALSE(result) << c.text;
        EXPECT_EQ(result.error(), c.message) << c.text;
        const std::string logged = log.text();
        EXPECT_NE(logged.find("error: " + c.message), std::string::npos) << logged;
        EXPECT_NE(logged.find("\tFunction: "), std::string::npos) << logged;
    }
}

} // namespace

namespace {

using namespace TarvoTest::File;

// A stream buffer over a text that cannot seek.
class OneWayBuffer : public std::streambuf {
public:
    explicit OneWayBuffer(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

private:
    std::string text_;
};

// Pages are read as they stream in; the format's reading order still holds
// where the file puts a member read before the pages after them: the build
// group keeps the repeated id and the page is renamed, with one warning,
// through every entry point.
TEST(Unserialiser, StreamedPagesKeepTheReadingOrderOfTheFormat) {
    const std::string ordered = "<tarvo><document><buildGroupList><group id=\"7\"/></buildGroupList>"
                                "<pageList><page id=\"7\"/><page id=\"8\"/></pageList></document></tarvo>";
    const std::string late = "<tarvo><document><pageList id=\"9\"><page id=\"7\"/><page id=\"8\"/></pageList>"
                             "<buildGroupList><group id=\"7\"/><group id=\"9\"/></buildGroupList>"
                             "<pageList><page id=\"1\"/></pageList></document></tarvo>";
    const auto check = [](const Unserialiser::Result& result, std::size_t groups, const std::string& logged) {
        ASSERT_TRUE(result) << result.error();
        const auto& document = std::get<Data::Document>(*result);
        ASSERT_EQ(document.buildGroupList.size(), groups);
        ASSERT_EQ(document.pageList.size(), 2u);
        EXPECT_EQ(document.buildGroupList[0]->key, Hash::Key{7});
        EXPECT_NE(document.pageList[0]->key, Hash::Key{7});
        EXPECT_EQ(document.pageList[1]->key, Hash::Key{8});
        EXPECT_EQ(countOf(logged, "Duplicate id attribute was found [7].\n"), 1u) << logged;
    };
    for (const std::string* text : {&ordered, &late}) {
        {
            ErrorLogCapture log;
            const auto result = loadText(*text);
            check(result, text == &late ? 2u : 1u, log.text());
        }
        {
            ErrorLogCapture log;
            std::stringbuf seekable(*text);
            const auto result = Unserialiser::Load(seekable, {});
            check(result, text == &late ? 2u : 1u, log.text());
        }
        {
            ErrorLogCapture log;
            OneWayBuffer oneWay(*text);
            const auto result = Unserialiser::Load(oneWay, {});
            check(result, text == &late ? 2u : 1u, log.text());
        }
    }
    // Read before the pages, the later group takes the page list's id: the
    // list is renamed, and the repeated id is reported in reading order.
    ErrorLogCapture log;
    const auto result = loadText(late);
    ASSERT_TRUE(result);
    const auto& document = std::get<Data::Document>(*result);
    EXPECT_EQ(document.buildGroupList[1]->key, Hash::Key{9});
    EXPECT_NE(document.pageList.key, Hash::Key{9});
    const std::string logged = log.text();
    EXPECT_LT(logged.find("[9]"), logged.find("[7]")) << logged;
}

// A text that fails to parse after pages were read logs no data warnings,
// only the parser's own messages.
TEST(Unserialiser, StreamedPagesOfATextThatThenFailsLogNoWarnings) {
    const std::string text = "<tarvo><document><pageList><page id=\"7\"/><page id=\"7\"/><page><name>x</name>"
                             "</pageList></document></tarvo>";
    ErrorLogCapture log;
    const auto result = loadText(text);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Failed to parse XML document.\n");
    const std::string logged = log.text();
    EXPECT_EQ(logged.find("Duplicate id"), std::string::npos) << logged;
    EXPECT_NE(logged.find("error: "), std::string::npos) << logged;
}

} // namespace

namespace {

using namespace TarvoTest::File;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Serialiser = TarvoCore::Action::File::Tarvo::Serialiser;

// The ids of the repeated-id warnings of a log, in the order logged.
std::vector<std::string> repeatedIDs(const std::string& logged) {
    static constexpr std::string_view kWarning = "Duplicate id attribute was found [";
    std::vector<std::string> ids;
    for (std::size_t at = logged.find(kWarning); at != std::string::npos; at = logged.find(kWarning, at + 1)) {
        const std::size_t begin = at + kWarning.size();
        ids.push_back(logged.substr(begin, logged.find(']', begin) - begin));
    }
    return ids;
}

// A saved text with the fresh ids of renamed or unnamed nodes (the hand
// ids of the tests have one digit) written as "fresh".
std::string withFreshIDs(const std::vector<std::byte>& saved) {
    const std::string text(reinterpret_cast<const char*>(saved.data()), saved.size());
    static const std::regex fresh("id=\"[0-9A-F]{9,16}\"");
    return std::regex_replace(text, fresh, "id=\"fresh\"");
}

// The layers of a page are read as they stream in, and dropped once read.
// The result and the repeated ids (in the format's reading order) are those
// of a reading of the whole text, which a source that cannot seek gets:
// children of the layer list that are not layers are passed over, a second
// layer list is not read, and a page member read before the layers that
// comes after them makes the text be read again whole.
TEST(Unserialiser, StreamedLayersKeepTheReadingOrderOfTheFormat) {
    struct Case {
        const char* text;
        std::vector<std::string> repeated;
    };
    const Case cases[] = {
        {"<tarvo><document><pageList><page id=\"5\"><name>P</name><layerList id=\"6\"><layer id=\"5\"><name>a</name>"
         "</layer><name>not a layer</name><layer id=\"7\"><layerList><layer id=\"7\"/><layer id=\"9\"/></layerList>"
         "</layer></layerList><layerList><layer id=\"8\"/></layerList></page><page id=\"6\"><layerList>"
         "<layer id=\"9\"/><layer id=\"8\"/></layerList></page></pageList></document></tarvo>",
         {"5", "7", "6", "9"}},
        {"<tarvo><document><pageList><page id=\"3\"><layerList><layer id=\"3\"><name>x</name></layer></layerList>"
         "<name>late</name></page></pageList></document></tarvo>",
         {"3"}},
        {"<tarvo><document><pageList><page><clipping/><layerList id=\"4\"><layer id=\"4\"/></layerList>"
         "<building/><name>n</name><name>second</name></page><page><layerList/></page></pageList></document></tarvo>",
         {"4"}},
        {"<tarvo><document><pageList><page><layerList><layer><name>deep</name><layerList><layer><name>x</name>"
         "</layer></layerList></layer>text<bogus><layer id=\"1\"/></bogus></layerList></page></pageList></document>"
         "</tarvo>",
         {}},
    };
    for (const Case& c : cases) {
        ErrorLogCapture streamedLog;
        const auto streamed = loadText(c.text);
        const std::string streamedText = streamedLog.text();
        ASSERT_TRUE(streamed) << streamed.error();
        const std::string streamedSave =
            withFreshIDs(Serialiser::SaveData(std::cref(std::get<Data::Document>(*streamed)), {}));

        ErrorLogCapture wholeLog;
        OneWayBuffer oneWay(c.text);
        const auto whole = Unserialiser::Load(oneWay, {});
        const std::string wholeText = wholeLog.text();
        ASSERT_TRUE(whole) << whole.error();
        const std::string wholeSave =
            withFreshIDs(Serialiser::SaveData(std::cref(std::get<Data::Document>(*whole)), {}));

        EXPECT_EQ(repeatedIDs(streamedText), c.repeated) << c.text << streamedText;
        EXPECT_EQ(repeatedIDs(wholeText), c.repeated) << c.text << wholeText;
        EXPECT_EQ(streamedSave, wholeSave) << c.text;
    }
    // The first case by key: what kept its id and what was renamed.
    ErrorLogCapture log;
    const auto result = loadText(cases[0].text);
    ASSERT_TRUE(result);
    const auto& pages = std::get<Data::Document>(*result).pageList;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->key, Hash::Key{5});
    EXPECT_EQ(pages[0]->name, "P");
    EXPECT_EQ(pages[0]->layerList.key, Hash::Key{6});
    ASSERT_EQ(pages[0]->layerList.size(), 2u);
    EXPECT_NE(pages[0]->layerList[0]->key, Hash::Key{5});
    EXPECT_EQ(pages[0]->layerList[0]->name, "a");
    EXPECT_EQ(pages[0]->layerList[1]->key, Hash::Key{7});
    ASSERT_EQ(pages[0]->layerList[1]->layerList.size(), 2u);
    EXPECT_NE(pages[0]->layerList[1]->layerList[0]->key, Hash::Key{7});
    EXPECT_EQ(pages[0]->layerList[1]->layerList[1]->key, Hash::Key{9});
    EXPECT_NE(pages[1]->key, Hash::Key{6});
    ASSERT_EQ(pages[1]->layerList.size(), 2u);
    EXPECT_NE(pages[1]->layerList[0]->key, Hash::Key{9});
    EXPECT_EQ(pages[1]->layerList[1]->key, Hash::Key{8});
}

} // namespace
