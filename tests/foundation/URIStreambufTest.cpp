#include "TarvoCore/foundation/URIStreambuf.hpp"

#include "TarvoCore/foundation/Compression.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "foundation/LoopbackHTTPServer.hpp"
#include "foundation/StreambufTestSupport.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <istream>
#include <iterator>
#include <ostream>

namespace {

using namespace TarvoCore::Foundation;
using TarvoCore::Foundation::Stream::HTTPOptions;
using TarvoTest::LoopbackHTTPServer;
using TarvoTest::makeResponse;
using ::testing::HasSubstr;

constexpr const char *kInFunction = "\tFunction: ExpectedFilteringInStreambuf "
                                    "TarvoCore::Foundation::Stream::MakeURIInStreambuf(const Locator::URI &, const "
                                    "std::ios_base::openmode)\n";
constexpr const char *kOutFunction = "\tFunction: ExpectedFilteringOutStreambuf "
                                     "TarvoCore::Foundation::Stream::MakeURIOutStreambuf(const Locator::URI &, const "
                                     "std::ios_base::openmode)\n";

/// A message without its 29-character time-stamp prefix ("YYYY-MM-DD HH:MM:SS.uuuuuu - ").
std::string unstamped(const std::string &message)
{
    EXPECT_GE(message.size(), 29u);
    EXPECT_EQ(message.substr(26, 3), " - ") << message;
    return message.size() >= 29 ? message.substr(29) : message;
}

using TarvoTest::readAll;

TEST(URIStreambuf, RefusesEmptyURIsAndUnknownSchemes)
{
    struct Case {
        Locator::URI uri;
        std::string in;
        std::string out;
    } const cases[] = {
        {Locator::URI(), std::string("error: URI was null.\n") + kInFunction,
         std::string("error: URI was null.\n") + kOutFunction},
        {Locator::URIFromEscapedString("ftp://host.test/x"),
         std::string("error: The URI scheme was not supported.\n\tURI: ftp://host.test/x\n") + kInFunction,
         std::string("error: The URI scheme was not supported.\n\tURI: ftp://host.test/x\n") + kOutFunction},
        {Locator::URIFromEscapedString("mailto:someone@host.test"),
         std::string("error: The URI scheme was not supported.\n\tURI: mailto:someone@host.test\n") + kInFunction,
         std::string("error: The URI scheme was not supported.\n\tURI: mailto:someone@host.test\n") + kOutFunction},
    };
    for (const Case &c : cases) {
        const auto in = Stream::MakeURIInStreambuf(c.uri);
        ASSERT_FALSE(in.has_value());
        EXPECT_EQ(unstamped(in.error()), c.in);
        const auto out = Stream::MakeURIOutStreambuf(c.uri);
        ASSERT_FALSE(out.has_value());
        EXPECT_EQ(unstamped(out.error()), c.out);
    }
}

TEST(URIStreambuf, FilesRoundTripThroughEveryFileForm)
{
    const TarvoTest::TemporaryFolder folder;
    const std::string path = folder.path() + "/round trip.tarvo";
    const Locator::URI forms[] = {
        Locator::URIFromFileSystemPath(path),
        Locator::URIFromEscapedString("file://" + std::string(Locator::URIFromFileSystemPath(path))),
        Locator::URIFromEscapedString("FILE://" + std::string(Locator::URIFromFileSystemPath(path))),
    };
    for (const Locator::URI &uri : forms) {
        SCOPED_TRACE(uri.string());
        const std::string text = "<tarvo>" + uri.string() + "</tarvo>";
        {
            auto out = Stream::MakeURIOutStreambuf(uri);
            ASSERT_TRUE(out.has_value()) << out.error();
            std::ostream(out->get()) << text;
            const auto done = (*out)->commit();
            ASSERT_TRUE(done.has_value()) << done.error();
        }
        auto in = Stream::MakeURIInStreambuf(uri);
        ASSERT_TRUE(in.has_value()) << in.error();
        EXPECT_EQ(readAll(**in), text);
    }
}

TEST(URIStreambuf, MissingFilesGiveTheFileError)
{
    const TarvoTest::TemporaryFolder folder;
    const auto in = Stream::MakeURIInStreambuf(Locator::URIFromFileSystemPath(folder.path() + "/missing.tarvo"));
    ASSERT_FALSE(in.has_value());
    EXPECT_THAT(in.error(), HasSubstr("error: Failed to open file.\n\tURI: "));
}

TEST(URIStreambuf, BundleURIsReadInstalledFiles)
{
    // The folder lookup finds files below the running program's prefix: the
    // test program itself lies at bin/<name> there.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    ASSERT_EQ(program.parent_path().filename(), "bin");
    for (const char *scheme : {"bundle", "BUNDLE"}) {
        const Locator::URI uri =
            Locator::URIFromEscapedString(std::string(scheme) + ":///bin/" + program.filename().string());
        auto in = Stream::MakeURIInStreambuf(uri);
        ASSERT_TRUE(in.has_value()) << in.error();
        char magic[4] = {};
        EXPECT_EQ((*in)->sgetn(magic, 4), 4);
        EXPECT_EQ(std::string(magic, 4), "\x7f" "ELF");
    }
}

TEST(URIStreambuf, UnresolvedBundleURIsFailInBothDirections)
{
    const Locator::URI uri = Locator::URIFromEscapedString("bundle://Nothing/Here/none.xz");
    const auto in = Stream::MakeURIInStreambuf(uri);
    ASSERT_FALSE(in.has_value());
    EXPECT_EQ(unstamped(in.error()),
              "error: Failed to resolve bundle URI:\n\tbundle://Nothing/Here/none.xz\n"
              "\tFunction: ExpectedFilteringInStreambuf TarvoCore::Foundation::Stream::MakeBundleInStreambuf("
              "const Locator::URI &, const std::ios_base::openmode)\n");
    const auto out = Stream::MakeURIOutStreambuf(uri);
    ASSERT_FALSE(out.has_value());
    EXPECT_EQ(unstamped(out.error()),
              "error: Failed to resolve bundle URI:\n\tbundle://Nothing/Here/none.xz\n"
              "\tFunction: ExpectedFilteringOutStreambuf TarvoCore::Foundation::Stream::MakeBundleOutStreambuf("
              "const Locator::URI &, const std::ios_base::openmode)\n");
}

TEST(URIStreambuf, HTTPReadGivesTheDecodedDocumentSeekably)
{
    // A compressed document (xz) sent with a gzip content encoding on top.
    const std::string document = TarvoTest::xzed("<tarvo><document/></tarvo>");
    LoopbackHTTPServer server(
        {{makeResponse("HTTP/1.1 200 OK", {"content-encoding: gzip"}, TarvoTest::gzipped(document))}});
    auto in = Stream::MakeURIInStreambuf(
        Locator::URIFromEscapedString("HTTP://127.0.0.1:" + std::to_string(server.port()) + "/doc.tarvoxz"));
    ASSERT_TRUE(in.has_value()) << in.error();
    char head[6] = {};
    ASSERT_EQ((*in)->sgetn(head, 6), 6);
    EXPECT_EQ(std::string(head, 6), "\xFD" "7zXZ" + std::string(1, '\0'));
    ASSERT_EQ((*in)->pubseekoff(0, std::ios_base::beg, std::ios_base::in), std::streampos(0));
    EXPECT_TRUE(readAll(**in) == document);
}

TEST(URIStreambuf, DocumentsFetchedOverHTTPDecodeThroughTheDetector)
{
    const std::string xml = "<tarvo><document name=\"remote\"/></tarvo>";
    struct Case {
        const char *label;
        std::string response;
    } const cases[] = {
        {"plain document", makeResponse("HTTP/1.1 200 OK", {}, xml)},
        {"xz document", makeResponse("HTTP/1.1 200 OK", {}, TarvoTest::xzed(xml))},
        {"gzip document", makeResponse("HTTP/1.1 200 OK", {}, TarvoTest::gzipped(xml))},
        {"xz document in a deflate body",
         makeResponse("HTTP/1.1 200 OK", {"Content-Encoding: deflate"}, TarvoTest::zlibbed(TarvoTest::xzed(xml)))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        LoopbackHTTPServer server({{c.response}});
        auto in = Stream::MakeURIInStreambuf(
            Locator::URIFromEscapedString("http://127.0.0.1:" + std::to_string(server.port()) + "/d.tarvoxz"));
        ASSERT_TRUE(in.has_value()) << in.error();
        const auto decoder = Stream::MakeEntropyDecoderStreambuf(**in);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(readAll(*decoder), xml);
    }
}

TEST(URIStreambuf, HTTPFailuresBecomeErrorTexts)
{
    const TarvoTest::ServerReply replies[] = {
        {makeResponse("HTTP/1.1 404 Not Found", {}, "")},
        {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + TarvoTest::gzipped("x")},
        {makeResponse("HTTP/1.1 200 OK", {"Content-Encoding: compress"}, "x")},
        {"", true},
    };
    const char *failures[] = {
        "error: Failed to access resource: 404 ( Not Found ).\n",
        "error: Unsupported content length.\n",
        "error: Unsupported content encoding.\n",
        "error: Failed to receive response: Connection timed out\n",
    };
    for (std::size_t i = 0; i < std::size(replies); ++i) {
        LoopbackHTTPServer server({replies[i]});
        HTTPOptions options;
        options.timeLimit = std::chrono::milliseconds(200);
        const std::string text = "http://user:pass@127.0.0.1:" + std::to_string(server.port()) + "/r";
        const auto in = Stream::MakeURIInStreambuf(Locator::URIFromEscapedString(text), std::ios_base::in, options);
        ASSERT_FALSE(in.has_value());
        EXPECT_THAT(in.error(), HasSubstr(failures[i]));
        EXPECT_THAT(in.error(), ::testing::EndsWith("\tURI: http://user:***@127.0.0.1:" +
                                                    std::to_string(server.port()) + "/r"));
    }
}

TEST(URIStreambuf, HTTPWriteIsSentOnCommit)
{
    LoopbackHTTPServer server({{"HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n"}});
    auto out = Stream::MakeURIOutStreambuf(
        Locator::URIFromEscapedString("http://127.0.0.1:" + std::to_string(server.port()) + "/new.tarvo"));
    ASSERT_TRUE(out.has_value()) << out.error();
    std::ostream(out->get()) << "<tarvo/>";
    const auto done = (*out)->commit();
    ASSERT_TRUE(done.has_value()) << done.error();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_THAT(server.requests()[0], HasSubstr("PUT /new.tarvo HTTP/1.1\r\n"));
    EXPECT_THAT(server.requests()[0], ::testing::EndsWith("\r\nContent-Length: 8\r\nConnection: close\r\n\r\n<tarvo/>"));
}

} // namespace
