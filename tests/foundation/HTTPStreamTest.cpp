#include "TarvoCore/foundation/HTTPStream.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/HTTPClient.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "foundation/LoopbackHTTPServer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

namespace {

using namespace TarvoCore::Foundation;
using namespace TarvoCore::Foundation::Stream::Detail;
using TarvoCore::Foundation::Stream::HTTPOptions;
using TarvoTest::LoopbackHTTPServer;
using TarvoTest::makeResponse;
using TarvoTest::testCertificates;
using TarvoTest::TLSIdentity;
using ::testing::HasSubstr;

enum class Trust { TestAuthority, SystemStore, MissingFile };

TEST(HTTPStream, TLSVerifiesTheChainAndTheServerName)
{
    const TarvoTest::TemporaryFolder folder;
    const std::string authorityFile = folder.write("authority.pem", testCertificates().authorityPEM);
    struct Case {
        const char *label;
        TLSIdentity identity;
        const char *host;
        Trust trust;
        const char *failure; // null: the exchange succeeds
    } const cases[] = {
        {"trusted certificate for the name", testCertificates().server, "localhost", Trust::TestAuthority, nullptr},
        {"certificate for another name", testCertificates().otherName, "localhost", Trust::TestAuthority,
         "(hostname mismatch)"},
        {"name certificate reached by address", testCertificates().server, "127.0.0.1", Trust::TestAuthority,
         "(IP address mismatch)"},
        {"certificate of an unknown authority", testCertificates().stranger, "localhost", Trust::TestAuthority,
         "certificate verify failed (SSL routines) (self-signed certificate in certificate chain)"},
        {"test authority unknown to the system", testCertificates().server, "localhost", Trust::SystemStore,
         "certificate verify failed (SSL routines) (self-signed certificate in certificate chain)"},
        {"trust anchors that cannot be read", testCertificates().server, "localhost", Trust::MissingFile,
         "trust anchors could not be loaded"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        LoopbackHTTPServer server({{makeResponse("HTTP/1.1 200 OK", {}, "secure body")}}, c.identity);
        HTTPOptions options;
        if (c.trust == Trust::TestAuthority) {
            options.trustAnchorFile = authorityFile;
        } else if (c.trust == Trust::MissingFile) {
            options.trustAnchorFile = folder.path() + "/missing.pem";
        }
        const Locator::URI uri =
            Locator::URIFromEscapedString(std::string("https://") + c.host + ":" + std::to_string(server.port()) + "/doc");
        try {
            const HTTPResponse response = HTTPGet(uri, options);
            EXPECT_EQ(c.failure, nullptr) << "the exchange should have failed";
            EXPECT_EQ(std::string(response.body.begin(), response.body.end()), "secure body");
            ASSERT_EQ(server.requests().size(), 1u);
            EXPECT_THAT(server.requests()[0], HasSubstr("\r\nHost: localhost:" + std::to_string(server.port()) + "\r\n"));
        } catch (const Debug::Exception &error) {
            ASSERT_NE(c.failure, nullptr) << error.what();
            EXPECT_THAT(error.what(), HasSubstr("error: Unable to connect: "));
            EXPECT_THAT(error.what(), HasSubstr(c.failure));
            EXPECT_TRUE(server.requests().empty()) << "no request may cross a refused connection";
        }
    }
}

TEST(HTTPStream, DefaultStreamHoldsNoConnection)
{
    HTTPStream stream;
    EXPECT_TRUE(stream.failed());
    EXPECT_FALSE(stream.writeAll("x"));
    std::string line;
    EXPECT_FALSE(stream.readLine(line, 10));
    char byte = 0;
    EXPECT_EQ(stream.readSome(std::span<char>(&byte, 1)), 0u);
}

TEST(HTTPStream, ReadAheadBytesStayForTheBody)
{
    LoopbackHTTPServer server({{"first\r\nsecond\nrest of the bytes"}});
    HTTPStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", std::to_string(server.port()), false, HTTPOptions{}));
    ASSERT_TRUE(stream.writeAll("GET / HTTP/1.1\r\n\r\n"));
    std::string line;
    ASSERT_TRUE(stream.readLine(line, 64));
    EXPECT_EQ(line, "first\r");
    ASSERT_TRUE(stream.readLine(line, 7)) << "six characters and the line feed fit a cap of 7";
    EXPECT_EQ(line, "second");
    std::string rest;
    std::array<char, 5> chunk{};
    for (int reads = 0; reads < 100; ++reads) {
        const std::size_t count = stream.readSome(chunk);
        if (count == 0) {
            break;
        }
        rest.append(chunk.data(), count);
    }
    EXPECT_EQ(rest, "rest of the bytes");
    EXPECT_TRUE(stream.atEnd());
}

TEST(HTTPStream, LinesLongerThanTheCapAreRefused)
{
    LoopbackHTTPServer server({{"second\nrest"}});
    HTTPStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", std::to_string(server.port()), false, HTTPOptions{}));
    ASSERT_TRUE(stream.writeAll("GET / HTTP/1.1\r\n\r\n"));
    std::string line;
    EXPECT_FALSE(stream.readLine(line, 6));
    EXPECT_TRUE(stream.failed());
    EXPECT_FALSE(stream.atEnd());
}

} // namespace
