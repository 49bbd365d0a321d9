#pragma once
// Stream buffers over resources on HTTP servers (`http` and `https` URIs).
//
// Reading runs the whole GET exchange at once (HTTPGet): the body, bounded by
// its Content-Length and decoded from its content encoding, is held in memory,
// so the returned buffer is seekable and the detecting decoder of compressed
// documents can look ahead in it.
//
// Writing keeps what is written in memory; commit() runs the PUT exchange
// (HTTPPut) with the whole body and its Content-Length and returns the failure
// when the server's final answer is not 200 to 205. A buffer destroyed without
// commit() sends nothing.
//
// Failure contract: the openers never throw for failures they know; an error
// text is the HTTP client's complete message followed by "\tURI: " and the
// URI's text without its password. Only std::bad_alloc escapes.

#include "TarvoCore/foundation/HTTPStream.hpp"
#include "TarvoCore/foundation/Streambuf.hpp"

namespace TarvoCore::Foundation::Stream {

[[nodiscard]] ExpectedFilteringInStreambuf MakeHTTPInStreambuf(const Locator::URI &uri,
                                                               const HTTPOptions &options = {});

[[nodiscard]] ExpectedFilteringOutStreambuf MakeHTTPOutStreambuf(const Locator::URI &uri,
                                                                 const HTTPOptions &options = {});

} // namespace TarvoCore::Foundation::Stream
