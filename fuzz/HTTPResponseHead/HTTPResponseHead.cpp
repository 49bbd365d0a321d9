// Response heads from HTTP servers: any bytes must parse without failing, and a
// head that parses must keep the invariants the client relies on (protocol
// "HTTP", a digit status, no more than 256 fields, nothing past the caps), and
// the checks of a GET answer must throw only the library's exception.
#include "../common/FuzzEntry.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/HTTPClient.hpp"

#include <cstdlib>
#include <string_view>

namespace Detail = TarvoCore::Foundation::Stream::Detail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TarvoCore::Foundation::Stream::HTTPOptions options;
    options.maxHeaderLineLength = 256;
    options.maxHeaderSize = 4096;
    const Detail::HTTPHeader header = Detail::HTTPParseResponseHead(text, options);
    if (header.protocol.empty()) {
        if (!header.statusCode.empty() || !header.fields.empty()) {
            std::abort();
        }
        return 0;
    }
    if (header.protocol != "HTTP" || header.statusCode.empty() || header.fields.size() > 256) {
        std::abort();
    }
    for (const char c : header.statusCode) {
        if (c < '0' || c > '9') {
            std::abort();
        }
    }
    if (header.reasonPhrase.find_first_of("\r\n") != std::string::npos) {
        std::abort();
    }
    try {
        Detail::HTTPCheckGETStatus(header);
        const auto length = header.contentLength();
        if (!length || *length > options.maxBodySize || header.contentEncoding() == 5) {
            std::abort();
        }
    } catch (const TarvoCore::Foundation::Debug::Exception&) {
    }
    return 0;
}
