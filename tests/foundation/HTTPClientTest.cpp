#include "TarvoCore/foundation/HTTPClient.hpp"

#include "TarvoCore/GeneratedVersion.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/URI.hpp"
#include "foundation/LoopbackHTTPServer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <netdb.h>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace {

using namespace TarvoCore::Foundation;
using namespace TarvoCore::Foundation::Stream::Detail;
using TarvoCore::Foundation::Stream::HTTPOptions;
using TarvoTest::LoopbackHTTPServer;
using TarvoTest::makeResponse;
using TarvoTest::ServerReply;
using ::testing::HasSubstr;

Locator::URI uriOf(const std::string &text)
{
    Locator::URI uri = Locator::URIFromEscapedString(text);
    EXPECT_FALSE(uri.empty()) << text;
    return uri;
}

std::string local(const LoopbackHTTPServer &server, const std::string &path)
{
    return "http://127.0.0.1:" + std::to_string(server.port()) + path;
}

/// The text of the Debug::Exception the call throws, or "no exception".
std::string failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Debug::Exception &error) {
        return error.what();
    }
    return "no exception";
}

// ---------------------------------------------------------------------------
// Heads and their parts

TEST(HTTPClient, UserAgentNamesTheCoreVersion)
{
    EXPECT_EQ(HTTPUserAgent(), std::string("Tarvo Core/") + TarvoCore::Build::kVersionString);
}

TEST(HTTPClient, GETHeadSendsPathQueryAndPortButNoFragmentOrUser)
{
    const Locator::URI uri = uriOf("http://alice:secret@example.test:8080/a%20b/c.tarvo?x=1&y=%41#part");
    EXPECT_EQ(HTTPGETRequestHead(uri), "GET /a%20b/c.tarvo?x=1&y=%41 HTTP/1.1\r\n"
                                       "Host: example.test:8080\r\n"
                                       "User-Agent: " +
                                           HTTPUserAgent() +
                                           "\r\n"
                                           "Accept: */*\r\n"
                                           "Accept-Encoding: gzip,deflate,bzip2,lzma\r\n"
                                           "Connection: close\r\n"
                                           "\r\n");
}

TEST(HTTPClient, RequestTargets)
{
    struct Case {
        const char *uri;
        const char *target;
        const char *host;
    } const cases[] = {
        {"http://example.test", "/", "example.test"},
        {"http://example.test/", "/", "example.test"},
        {"https://example.test/doc?q#f", "/doc?q", "example.test"},
        {"http://example.test:81/%25/%7Efile", "/%25/~file", "example.test:81"},
        {"http://[::1]:8080/x", "/x", "[::1]:8080"},
        {"http://u@h/p;a=b/@:", "/p;a=b/@:", "h"},
    };
    for (const Case &c : cases) {
        const Locator::URI uri = uriOf(c.uri);
        EXPECT_EQ(HTTPRequestTarget(uri), c.target) << c.uri;
        EXPECT_EQ(HTTPHostText(uri), c.host) << c.uri;
    }
}

TEST(HTTPClient, PUTHeadCarriesTheBodyLength)
{
    const Locator::URI uri = uriOf("http://host.test/out/file.png");
    EXPECT_EQ(HTTPPUTRequestHead(uri, 1234), "PUT /out/file.png HTTP/1.1\r\n"
                                             "Host: host.test\r\n"
                                             "User-Agent: " +
                                                 HTTPUserAgent() +
                                                 "\r\n"
                                                 "Content-Type: application/octet-stream\r\n"
                                                 "Content-Length: 1234\r\n"
                                                 "Connection: close\r\n"
                                                 "\r\n");
}

TEST(HTTPClient, StatusLines)
{
    struct Case {
        const char *line;
        bool matches;
        const char *version;
        const char *status;
        const char *reason;
    } const cases[] = {
        {"HTTP/1.1 200 OK\r", true, "1.1", "200", "OK"},
        {"HTTP/1.0 404 Not Found", true, "1.0", "404", "Not Found"},
        {"junk HTTP/12.34 201 Created here\r", true, "12.34", "201", "Created here"},
        {"HTTP/1.1 204 \r", true, "1.1", "204", ""},
        {"HTTP/x HTTP/1.1 500 Err", true, "1.1", "500", "Err"},
        {"HTTP/2 200 OK\r", false, "", "", ""},
        {"HTTP/1.1 200\r", false, "", "", ""},
        {"http/1.1 200 OK", false, "", "", ""},
        {"HTTP/1.1  200 OK", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Case &c : cases) {
        HTTPHeader header;
        EXPECT_EQ(HTTPParseStatusLine(c.line, header), c.matches) << c.line;
        EXPECT_EQ(header.protocol, c.matches ? "HTTP" : "") << c.line;
        EXPECT_EQ(header.version, c.version) << c.line;
        EXPECT_EQ(header.statusCode, c.status) << c.line;
        EXPECT_EQ(header.reasonPhrase, c.reason) << c.line;
    }
}

TEST(HTTPClient, FieldLines)
{
    struct Case {
        const char *line;
        bool matches;
        const char *name;
        const char *value;
    } const cases[] = {
        {"Content-Length: 12\r", true, "Content-Length", "12"},
        {"X:value  \r", true, "X", "value  "},
        {"X:   spaced", true, "X", "spaced"},
        {"Date: Mon, 01 Jan 2024 10:00:00 GMT\r", true, "Date", "Mon, 01 Jan 2024 10:00:00 GMT"},
        {"::name: v", true, "name", "v"},
        {"Empty:\r", true, "Empty", ""},
        {"no colon here\r", false, "", ""},
        {":::", false, "", ""},
        {"\r", false, "", ""},
    };
    for (const Case &c : cases) {
        const auto field = HTTPParseFieldLine(c.line);
        ASSERT_EQ(field.has_value(), c.matches) << c.line;
        if (field) {
            EXPECT_EQ(field->first, c.name) << c.line;
            EXPECT_EQ(field->second, c.value) << c.line;
        }
    }
}

TEST(HTTPClient, ContentEncodingCodes)
{
    struct Case {
        const char *value; // null: no field
        int code;
    } const cases[] = {
        {nullptr, 0}, {"bzip2", 1}, {"gzip", 2}, {"lzma", 3}, {"deflate", 4},
        {"gzip ", 5}, {"GZIP", 5},  {"br", 5},   {"", 5},
    };
    for (const Case &c : cases) {
        HTTPHeader header;
        if (c.value != nullptr) {
            header.fields["content-encoding"] = c.value;
        }
        EXPECT_EQ(header.contentEncoding(), c.code) << (c.value ? c.value : "(none)");
    }
}

HTTPHeader headerWith(const char *status, const char *reason, std::initializer_list<std::pair<const char *, const char *>> fields)
{
    HTTPHeader header;
    header.protocol = "HTTP";
    header.version = "1.1";
    header.statusCode = status;
    header.reasonPhrase = reason;
    for (const auto &[name, value] : fields) {
        header.fields[name] = value;
    }
    return header;
}

TEST(HTTPClient, GETAcceptance)
{
    struct Case {
        HTTPHeader header;
        const char *failure; // null: accepted
    } const cases[] = {
        {headerWith("200", "OK", {{"Content-Length", "0"}}), nullptr},
        {headerWith("200", "OK", {{"Content-Length", "134217728"}}), nullptr},
        {headerWith("200", "OK", {{"content-length", "12 "}, {"Content-Encoding", "gzip"}}), nullptr},
        {headerWith("200", "OK", {{"Content-Length", "5"}, {"Transfer-Encoding", "Identity"}}), nullptr},
        {HTTPHeader{}, "Invalid response."},
        {headerWith("404", "Not Found", {{"Content-Length", "0"}}), "Failed to access resource: 404 ( Not Found )."},
        {headerWith("201", "Created", {{"Content-Length", "0"}}), "Failed to access resource: 201 ( Created )."},
        {headerWith("200", "OK", {}), "Unsupported content length."},
        {headerWith("200", "OK", {{"Content-Length", "134217729"}}), "Unsupported content length."},
        {headerWith("200", "OK", {{"Content-Length", "-1"}}), "Unsupported content length."},
        {headerWith("200", "OK", {{"Content-Length", "abc"}}), "Unsupported content length."},
        {headerWith("200", "OK", {{"Content-Length", "12abc"}}), "Unsupported content length."},
        {headerWith("200", "OK", {{"Content-Length", "+5"}}), "Unsupported content length."},
        {headerWith("200", "OK", {{"Content-Length", ""}}), "Unsupported content length."},
        {headerWith("200", "OK", {{"Content-Length", "99999999999999999999999"}}), "Unsupported content length."},
        {headerWith("200", "OK", {{"Content-Length", "3"}, {"Content-Encoding", "GZIP"}}),
         "Unsupported content encoding."},
        {headerWith("200", "OK", {{"Content-Length", "3"}, {"Transfer-Encoding", "chunked"}}),
         "Unsupported transfer encoding."},
    };
    for (const Case &c : cases) {
        const std::string text = failureOf([&] { HTTPCheckGETStatus(c.header); });
        if (c.failure == nullptr) {
            EXPECT_EQ(text, "no exception") << c.header.statusCode;
            continue;
        }
        EXPECT_THAT(text, HasSubstr(std::string("error: ") + c.failure + "\n")) << c.failure;
        EXPECT_THAT(text, HasSubstr("\tFunction: void TarvoCore::Foundation::Stream::Detail::HTTPCheckGETStatus("
                                    "const HTTPHeader &)\n"));
    }
}

TEST(HTTPClient, PUTAcceptance)
{
    struct Case {
        HTTPHeader header;
        const char *failure;
    } const cases[] = {
        {headerWith("200", "OK", {}), nullptr},
        {headerWith("201", "Created", {}), nullptr},
        {headerWith("204", "No Content", {}), nullptr},
        {headerWith("205", "Reset Content", {}), nullptr},
        {headerWith("206", "Partial Content", {}), "Failed to access resource: 206 (Partial Content)."},
        {headerWith("404", "Not Found", {}), "Failed to access resource: 404 (Not Found)."},
        {HTTPHeader{}, "Invalid response."},
    };
    for (const Case &c : cases) {
        const std::string text = failureOf([&] { HTTPCheckPUTStatus(c.header); });
        if (c.failure == nullptr) {
            EXPECT_EQ(text, "no exception") << c.header.statusCode;
        } else {
            EXPECT_THAT(text, HasSubstr(std::string("error: ") + c.failure + "\n")) << c.failure;
        }
    }
}

TEST(HTTPClient, ResponseHeads)
{
    std::string fields256 = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 256; ++i) {
        fields256.append("F").append(std::to_string(i)).append(": v\r\n");
    }
    struct Case {
        std::string text;
        bool valid;
        std::size_t fields;
        const char *contentType; // value of Content-Type, or null
    } const cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Type: a\r\ncontent-type: b\r\n\r\nbody", true, 1, "b"},
        {"HTTP/1.1 200 OK\r\nnot a field\r\nContent-Type: x\r\n\r\n", true, 1, "x"},
        // A bare line feed does not end the head; neither does the end of the text.
        {"HTTP/1.1 200 OK\r\nContent-Type: x\n\nContent-Type: y\r\n\r\n", true, 1, "y"},
        {"HTTP/1.1 200 OK\r\nContent-Type: x\n\nbody\n", false, 0, nullptr},
        {"HTTP/1.1 200 OK\r\nContent-Type: x\r\n", false, 0, nullptr},
        {"HTTP/2 200 OK\r\n\r\n", false, 0, nullptr},
        {fields256 + "\r\n", true, 256, nullptr},
        {fields256 + "One-More: v\r\n\r\n", false, 0, nullptr},
        {fields256 + "no field\r\n\r\n", true, 256, nullptr},
        {std::string("HTTP/1.1 200 OK\r\nX: ").append(8200, 'x').append("\r\n\r\n"), false, 0, nullptr},
    };
    for (const Case &c : cases) {
        const HTTPHeader header = HTTPParseResponseHead(c.text);
        EXPECT_EQ(header.protocol, c.valid ? "HTTP" : "") << c.text.substr(0, 60);
        EXPECT_EQ(header.fields.size(), c.fields) << c.text.substr(0, 60);
        const std::string *type = header.field("CONTENT-TYPE");
        EXPECT_EQ(type != nullptr, c.contentType != nullptr) << c.text.substr(0, 60);
        if (type != nullptr && c.contentType != nullptr) {
            EXPECT_EQ(*type, c.contentType);
        }
    }
}

// ---------------------------------------------------------------------------
// Exchanges with a loopback server

TEST(HTTPClient, GETReceivesTheBodyAndSendsTheHead)
{
    LoopbackHTTPServer server({{makeResponse("HTTP/1.1 200 OK", {"Server: test"}, "<tarvo/>")}});
    const HTTPResponse response = HTTPGet(uriOf(local(server, "/docs/a.tarvo?v=2#top")));
    EXPECT_EQ(std::string(response.body.begin(), response.body.end()), "<tarvo/>");
    EXPECT_EQ(response.header.statusCode, "200");
    ASSERT_NE(response.header.field("server"), nullptr);
    EXPECT_EQ(*response.header.field("server"), "test");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "GET /docs/a.tarvo?v=2 HTTP/1.1\r\n"
                                    "Host: 127.0.0.1:" +
                                        std::to_string(server.port()) +
                                        "\r\n"
                                        "User-Agent: " +
                                        HTTPUserAgent() +
                                        "\r\n"
                                        "Accept: */*\r\n"
                                        "Accept-Encoding: gzip,deflate,bzip2,lzma\r\n"
                                        "Connection: close\r\n"
                                        "\r\n");
}

TEST(HTTPClient, GETDecodesEveryContentEncoding)
{
    const std::string text(20000, 'q');
    struct Case {
        const char *encoding;
        std::string body;
    } const cases[] = {
        {"gzip", TarvoTest::gzipped(text)},
        {"deflate", TarvoTest::zlibbed(text)},
        {"bzip2", TarvoTest::bzipped(text)},
        {"lzma", TarvoTest::xzed(text)},
    };
    for (const Case &c : cases) {
        LoopbackHTTPServer server(
            {{makeResponse("HTTP/1.1 200 OK", {std::string("Content-Encoding: ") + c.encoding}, c.body)}});
        const HTTPResponse response = HTTPGet(uriOf(local(server, "/")));
        EXPECT_EQ(std::string(response.body.begin(), response.body.end()), text) << c.encoding;
    }
}

TEST(HTTPClient, GETReadsNoMoreThanTheContentLength)
{
    LoopbackHTTPServer server({{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello world"}});
    const HTTPResponse response = HTTPGet(uriOf(local(server, "/")));
    EXPECT_EQ(std::string(response.body.begin(), response.body.end()), "hello");
}

TEST(HTTPClient, GETFailures)
{
    std::string manyFields = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 257; ++i) {
        manyFields.append("X-").append(std::to_string(i)).append(": v\r\n");
    }
    manyFields += "Content-Length: 0\r\n\r\n";
    struct Case {
        std::string response;
        const char *failure;
        std::uint64_t maxBodySize = 134217728;
    } const cases[] = {
        {makeResponse("HTTP/1.1 404 Not Found", {}, "missing"), "Failed to access resource: 404 ( Not Found )."},
        {"HTTP/1.1 200 OK\r\nContent-Length: 134217729\r\n\r\nabc", "Unsupported content length."},
        {"HTTP/1.1 200 OK\r\nContent-Length: lots\r\n\r\nabc", "Unsupported content length."},
        {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + TarvoTest::gzipped("abc"),
         "Unsupported content length."},
        {makeResponse("HTTP/1.1 200 OK", {"Content-Encoding: br"}, "abc"), "Unsupported content encoding."},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcd", "Incomplete response body: End of file"},
        {"HTTP/2 200 OK\r\nContent-Length: 0\r\n\r\n", "Invalid response."},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\n\nbody\n", "Invalid response."},
        {manyFields, "Invalid response."},
        {std::string("HTTP/1.1 200 OK\r\nX-Long: ").append(9000, 'x').append("\r\nContent-Length: 0\r\n\r\n"),
         "Invalid response."},
        {makeResponse("HTTP/1.1 200 OK", {"Content-Encoding: gzip"}, TarvoTest::gzipped(std::string(5000, 'a'))),
         "Decoded content is too large.", 1000},
        {makeResponse("HTTP/1.1 200 OK", {"Content-Encoding: gzip"}, "not gzip data"), "Failed to decode content: "},
    };
    for (const Case &c : cases) {
        LoopbackHTTPServer server({{c.response}});
        HTTPOptions options;
        options.maxBodySize = c.maxBodySize;
        const std::string text = failureOf([&] { (void)HTTPGet(uriOf(local(server, "/")), options); });
        EXPECT_THAT(text, HasSubstr(std::string("error: ") + c.failure)) << c.response.substr(0, 80);
    }
}

TEST(HTTPClient, TwoHundredAndFiftySixFieldsAreAccepted)
{
    std::string response = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 255; ++i) {
        response.append("X-").append(std::to_string(i)).append(": v\r\n");
    }
    response += "Content-Length: 2\r\n\r\nok";
    LoopbackHTTPServer server({{response}});
    const HTTPResponse result = HTTPGet(uriOf(local(server, "/")));
    EXPECT_EQ(result.header.fields.size(), 256u);
    EXPECT_EQ(std::string(result.body.begin(), result.body.end()), "ok");
}

TEST(HTTPClient, TimeLimitCutsOffASlowServer)
{
    struct Case {
        ServerReply reply;
        const char *failure;
    } const cases[] = {
        {{"", true}, "Failed to receive response: Connection timed out"},
        {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial", true},
         "Incomplete response body: Connection timed out"},
    };
    for (const Case &c : cases) {
        LoopbackHTTPServer server({c.reply});
        HTTPOptions options;
        options.timeLimit = std::chrono::milliseconds(200);
        const std::string text = failureOf([&] { (void)HTTPGet(uriOf(local(server, "/")), options); });
        EXPECT_THAT(text, HasSubstr(std::string("error: ") + c.failure));
    }
}

/// Installs a name lookup for one test and puts the system's back after it.
class ResolverStub {
public:
    explicit ResolverStub(NameResolver resolver) : previous_(setNameResolver(std::move(resolver))) {}
    ~ResolverStub() { (void)setNameResolver(std::move(previous_)); }
    ResolverStub(const ResolverStub &) = delete;
    ResolverStub &operator=(const ResolverStub &) = delete;

private:
    NameResolver previous_;
};

TEST(HTTPClient, NameLookupThroughTheResolver)
{
    LoopbackHTTPServer server({{makeResponse("HTTP/1.1 200 OK", {}, "found")}});
    const std::uint16_t port = server.port();
    const ResolverStub stub([port](const std::string &host, const std::string &, int &error) {
        if (host != "tarvo.test") {
            error = EAI_NONAME;
            return std::vector<ResolvedAddress>{};
        }
        return std::vector<ResolvedAddress>{{"not an address", port}, {"127.0.0.1", port}};
    });
    const HTTPResponse result = HTTPGet(uriOf("http://tarvo.test/"));
    EXPECT_EQ(std::string(result.body.begin(), result.body.end()), "found");
    EXPECT_THAT(failureOf([&] { (void)HTTPGet(uriOf("http://other.test/")); }),
                HasSubstr("Unable to connect: Host not found (authoritative)"));
}

TEST(HTTPClient, TimeLimitCoversAHangingNameLookup)
{
    // The lookup hangs until the test lets it go: the request must fail at
    // its deadline while the lookup is still inside the resolver.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool released = false;
    };
    auto gate = std::make_shared<Gate>();
    {
        const ResolverStub stub([gate](const std::string &, const std::string &, int &error) {
            std::unique_lock lock(gate->mutex);
            gate->entered = true;
            gate->changed.notify_all();
            gate->changed.wait(lock, [&] { return gate->released; });
            error = EAI_AGAIN;
            return std::vector<ResolvedAddress>{};
        });
        HTTPOptions options;
        options.timeLimit = std::chrono::milliseconds(100);
        const std::string text = failureOf([&] { (void)HTTPGet(uriOf("http://hanging.test/"), options); });
        EXPECT_THAT(text, HasSubstr("Unable to connect: Connection timed out"));
        std::unique_lock lock(gate->mutex);
        gate->changed.wait(lock, [&] { return gate->entered; });
        EXPECT_FALSE(gate->released);
        gate->released = true;
        gate->changed.notify_all();
    }
}

TEST(HTTPClient, ConnectFailures)
{
    unsigned short closedPort = 0;
    {
        boost::asio::io_context context;
        boost::asio::ip::tcp::acceptor acceptor(
            context, boost::asio::ip::tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
        closedPort = acceptor.local_endpoint().port();
    }
    struct Case {
        std::string uri;
        const char *failure;
    } const cases[] = {
        {"ftp://127.0.0.1/file", "URI scheme was not HTTP/HTTPS."},
        {"file:///tmp/file", "URI scheme was not HTTP/HTTPS."},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "Unable to connect: Connection refused"},
    };
    for (const Case &c : cases) {
        HTTPStream stream;
        const std::string text = failureOf([&] { HTTPConnect(uriOf(c.uri), stream); });
        EXPECT_THAT(text, HasSubstr(std::string("error: ") + c.failure + "\n")) << c.uri;
        EXPECT_THAT(text, HasSubstr("\tFunction: void TarvoCore::Foundation::Stream::Detail::HTTPConnect("
                                    "const Locator::URI &, HTTPStream &)\n"));
    }
}

TEST(HTTPClient, SchemesCompareWithoutCase)
{
    LoopbackHTTPServer server({{makeResponse("HTTP/1.1 200 OK", {}, "x")}});
    const HTTPResponse response = HTTPGet(uriOf("HTTP://127.0.0.1:" + std::to_string(server.port()) + "/"));
    EXPECT_EQ(std::string(response.body.begin(), response.body.end()), "x");
}

TEST(HTTPClient, PUTSendsTheWholeBodyWithItsLength)
{
    LoopbackHTTPServer server({{"HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n"}});
    const std::string body = std::string("first line\nsecond line\n").append(10000, 'z');
    const HTTPHeader header = HTTPPut(uriOf(local(server, "/upload/doc.tarvo")), body);
    EXPECT_EQ(header.statusCode, "201");
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string head = "PUT /upload/doc.tarvo HTTP/1.1\r\n"
                             "Host: 127.0.0.1:" +
                             std::to_string(server.port()) +
                             "\r\n"
                             "User-Agent: " +
                             HTTPUserAgent() +
                             "\r\n"
                             "Content-Type: application/octet-stream\r\n"
                             "Content-Length: 10023\r\n"
                             "Connection: close\r\n"
                             "\r\n";
    const std::string request = server.requests()[0];
    EXPECT_EQ(request.substr(0, head.size()), head);
    EXPECT_TRUE(request.substr(head.size()) == body) << "body of " << request.size() - head.size() << " bytes";
}

TEST(HTTPClient, InterimAnswersAreSkipped)
{
    LoopbackHTTPServer putServer({{"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n"
                                   "HTTP/1.1 201 Created\r\n\r\n"}});
    EXPECT_EQ(HTTPPut(uriOf(local(putServer, "/")), std::string("data")).statusCode, "201");
    LoopbackHTTPServer getServer({{"HTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" +
                                   makeResponse("HTTP/1.1 200 OK", {}, "final")}});
    const HTTPResponse response = HTTPGet(uriOf(local(getServer, "/")));
    EXPECT_EQ(std::string(response.body.begin(), response.body.end()), "final");
    EXPECT_EQ(response.header.field("Link"), nullptr);
    LoopbackHTTPServer switching({{"HTTP/1.1 101 Switching Protocols\r\n\r\n"}});
    EXPECT_THAT(failureOf([&] { (void)HTTPGet(uriOf(local(switching, "/"))); }),
                HasSubstr("error: Failed to access resource: 101 ( Switching Protocols ).\n"));
}

TEST(HTTPClient, PUTFailures)
{
    struct Case {
        std::string response;
        const char *failure;
        std::uint64_t maxBodySize = 134217728;
    } const cases[] = {
        {"HTTP/1.1 206 Partial Content\r\n\r\n", "Failed to access resource: 206 (Partial Content)."},
        {"HTTP/1.1 404 Not Found\r\n\r\n", "Failed to access resource: 404 (Not Found)."},
        {"garbage\r\n\r\n", "Invalid response."},
        {"HTTP/1.1 201 Created\r\n\r\n", "Unsupported content length.", 3},
    };
    for (const Case &c : cases) {
        LoopbackHTTPServer server({{c.response}});
        HTTPOptions options;
        options.maxBodySize = c.maxBodySize;
        const std::string text = failureOf([&] { (void)HTTPPut(uriOf(local(server, "/")), std::string("data"), options); });
        EXPECT_THAT(text, HasSubstr(std::string("error: ") + c.failure + "\n")) << c.response;
    }
}

} // namespace
