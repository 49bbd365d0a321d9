#include "TarvoCore/foundation/HTTPStreambuf.hpp"

#include "TarvoCore/foundation/URI.hpp"
#include "foundation/LoopbackHTTPServer.hpp"
#include "foundation/StreambufTestSupport.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <istream>
#include <iterator>
#include <ostream>

namespace {

using namespace TarvoCore::Foundation;
using TarvoCore::Foundation::Stream::HTTPOptions;
using TarvoTest::LoopbackHTTPServer;
using TarvoTest::makeResponse;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

Locator::URI localURI(const LoopbackHTTPServer &server, const std::string &userInformation, const std::string &path)
{
    return Locator::URIFromEscapedString("http://" + userInformation + "127.0.0.1:" + std::to_string(server.port()) +
                                         path);
}

using TarvoTest::readAll;

TEST(HTTPStreambuf, ReadsTheDecodedBodyAndCanSeekInIt)
{
    const std::string text = "<tarvo>" + std::string(5000, 'p') + "</tarvo>";
    LoopbackHTTPServer server(
        {{makeResponse("HTTP/1.1 200 OK", {"Content-Encoding: gzip"}, TarvoTest::gzipped(text))}});
    auto buffer = Stream::MakeHTTPInStreambuf(localURI(server, "", "/doc.tarvo"));
    ASSERT_TRUE(buffer.has_value()) << buffer.error();
    EXPECT_EQ(readAll(**buffer), text);
    EXPECT_EQ((*buffer)->pubseekoff(2, std::ios_base::beg, std::ios_base::in), std::streampos(2));
    char bytes[4] = {};
    EXPECT_EQ((*buffer)->sgetn(bytes, 4), 4);
    EXPECT_EQ(std::string(bytes, 4), "arvo");
}

TEST(HTTPStreambuf, ReadFailureNamesTheURIWithoutItsPassword)
{
    LoopbackHTTPServer server({{makeResponse("HTTP/1.1 404 Not Found", {}, "nothing here")}});
    const auto buffer = Stream::MakeHTTPInStreambuf(localURI(server, "alice:secret@", "/missing"));
    ASSERT_FALSE(buffer.has_value());
    EXPECT_THAT(buffer.error(), HasSubstr("error: Failed to access resource: 404 ( Not Found ).\n"));
    EXPECT_THAT(buffer.error(), EndsWith("\tURI: http://alice:***@127.0.0.1:" + std::to_string(server.port()) +
                                         "/missing"));
    EXPECT_THAT(buffer.error(), Not(HasSubstr("secret")));
}

TEST(HTTPStreambuf, CommitSendsTheWholeBody)
{
    LoopbackHTTPServer server({{"HTTP/1.1 204 No Content\r\n\r\n"}});
    auto buffer = Stream::MakeHTTPOutStreambuf(localURI(server, "", "/put/here"));
    ASSERT_TRUE(buffer.has_value()) << buffer.error();
    const std::string body(9000, 'w');
    {
        std::ostream out(buffer->get());
        out << body;
    }
    const auto result = (*buffer)->commit();
    EXPECT_TRUE(result.has_value()) << result.error();
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    EXPECT_THAT(request, HasSubstr("\r\nContent-Length: 9000\r\n"));
    EXPECT_TRUE(request.size() > body.size() && request.substr(request.size() - body.size()) == body);
}

TEST(HTTPStreambuf, CommitReportsTheFinalStatusWithoutThePassword)
{
    LoopbackHTTPServer server({{"HTTP/1.1 206 Partial Content\r\n\r\n"}});
    auto buffer = Stream::MakeHTTPOutStreambuf(localURI(server, "bob:hunter2@", "/x"));
    ASSERT_TRUE(buffer.has_value()) << buffer.error();
    std::ostream(buffer->get()) << "data";
    const auto result = (*buffer)->commit();
    ASSERT_FALSE(result.has_value());
    EXPECT_THAT(result.error(), HasSubstr("error: Failed to access resource: 206 (Partial Content).\n"));
    EXPECT_THAT(result.error(), Not(HasSubstr("hunter2")));
}

TEST(HTTPStreambuf, NothingIsSentWithoutCommit)
{
    LoopbackHTTPServer server({{"HTTP/1.1 201 Created\r\n\r\n"}});
    {
        auto buffer = Stream::MakeHTTPOutStreambuf(localURI(server, "", "/x"));
        ASSERT_TRUE(buffer.has_value()) << buffer.error();
        std::ostream(buffer->get()) << "never sent";
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(HTTPStreambuf, BodyOverTheLimitFailsTheCommit)
{
    LoopbackHTTPServer server({{"HTTP/1.1 201 Created\r\n\r\n"}});
    HTTPOptions options;
    options.maxBodySize = 10000;
    auto buffer = Stream::MakeHTTPOutStreambuf(localURI(server, "", "/x"), options);
    ASSERT_TRUE(buffer.has_value()) << buffer.error();
    std::ostream(buffer->get()) << std::string(20000, 'b');
    const auto result = (*buffer)->commit();
    ASSERT_FALSE(result.has_value());
    EXPECT_THAT(result.error(), HasSubstr("size limit"));
    EXPECT_TRUE(server.requests().empty());
}

TEST(HTTPStreambuf, OtherSchemesAreRefusedForWriting)
{
    const auto buffer = Stream::MakeHTTPOutStreambuf(Locator::URIFromEscapedString("ftp://127.0.0.1/x"));
    ASSERT_FALSE(buffer.has_value());
    EXPECT_THAT(buffer.error(), HasSubstr("error: URI scheme was not HTTP/HTTPS.\n"));
}

} // namespace
