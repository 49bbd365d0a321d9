#pragma once
// Stream buffers for whatever a URI names: plain paths and `file` URIs (the
// file buffers), `bundle` URIs (resolved to the installed resource, then the
// file buffers) and `http` / `https` URIs (the HTTP buffers). Scheme names
// compare without regard to ASCII case. Everything that reads or writes by URI
// goes through these two operations.
//
//   auto in = Stream::MakeURIInStreambuf(uri);
//   if (!in) return std::unexpected(in.error());
//
//   auto out = Stream::MakeURIOutStreambuf(uri);
//   if (!out) return std::unexpected(out.error());
//   std::ostream(out->get()) << text;
//   if (auto done = (*out)->commit(); !done) return std::unexpected(done.error());
//
// Output is in place only after a successful commit(): a file is renamed over
// its target, an HTTP body is sent with PUT and its final status checked.
//
// Failure contract: never throws for the failures it knows; returns a complete
// Debug message text ("URI was null.", "The URI scheme was not supported.",
// "Failed to resolve bundle URI:", the file buffers' and the HTTP client's
// messages). URIs appear in error texts without their password. Only
// std::bad_alloc escapes. The open mode has no effect.

#include "TarvoCore/foundation/HTTPStream.hpp"
#include "TarvoCore/foundation/Streambuf.hpp"

#include <ios>

namespace TarvoCore::Foundation::Stream {

[[nodiscard]] ExpectedFilteringInStreambuf MakeURIInStreambuf(const Locator::URI &uri,
                                                              std::ios_base::openmode mode = std::ios_base::in);
/// The same with the settings of HTTP exchanges (time limit, trust anchors, sizes).
[[nodiscard]] ExpectedFilteringInStreambuf MakeURIInStreambuf(const Locator::URI &uri, std::ios_base::openmode mode,
                                                              const HTTPOptions &options);

[[nodiscard]] ExpectedFilteringOutStreambuf MakeURIOutStreambuf(const Locator::URI &uri,
                                                                std::ios_base::openmode mode = std::ios_base::out);
/// The same with the settings of HTTP exchanges.
[[nodiscard]] ExpectedFilteringOutStreambuf MakeURIOutStreambuf(const Locator::URI &uri, std::ios_base::openmode mode,
                                                                const HTTPOptions &options);

} // namespace TarvoCore::Foundation::Stream
