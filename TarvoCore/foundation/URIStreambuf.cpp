/*
 * Chooses a stream buffer for a URI by looking only at its form and scheme, then hands the opening
 * to the file or HTTP makers. The public functions for reading and writing differ only in the
 * result type, the error texts and the two openers they pass to one shared dispatch template. The
 * overloads without options forward with default HTTP options, so each direction has a single
 * path. Failures travel back as the error side of the returned value.
 */
#include "TarvoCore/foundation/URIStreambuf.hpp"

#include "TarvoCore/foundation/BundleStreambuf.hpp"
#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/FileStreambuf.hpp"
#include "TarvoCore/foundation/HTTPStreambuf.hpp"
#include "TarvoCore/foundation/URI.hpp"

namespace TarvoCore::Foundation::Stream {

namespace {

namespace Debug = TarvoCore::Foundation::Debug;

// These signatures go into error texts as the reporting function. Both overloads of a direction
// report the two-argument form, since the shorter one forwards to the longer.
constexpr const char *kMakeInFunction = "ExpectedFilteringInStreambuf TarvoCore::Foundation::Stream::MakeURIInStreambuf("
                                        "const Locator::URI &, const std::ios_base::openmode)";
constexpr const char *kMakeOutFunction = "ExpectedFilteringOutStreambuf TarvoCore::Foundation::Stream::MakeURIOutStreambuf("
                                         "const Locator::URI &, const std::ios_base::openmode)";
constexpr const char *kBundleInFunction = "ExpectedFilteringInStreambuf TarvoCore::Foundation::Stream::MakeBundleInStreambuf("
                                          "const Locator::URI &, const std::ios_base::openmode)";
constexpr const char *kBundleOutFunction = "ExpectedFilteringOutStreambuf TarvoCore::Foundation::Stream::"
                                           "MakeBundleOutStreambuf(const Locator::URI &, const std::ios_base::openmode)";

// Prints the URI through redactedString(), since string() would carry a password into the message.
[[nodiscard]] std::string failure(const char *function, std::string_view message, const Locator::URI &uri)
{
    return Debug::Message(Debug::makeInformation(Debug::Level::error, function), message, uri.redactedString());
}

/// The one dispatch of both directions; `Open` gives the file and HTTP openers.
template <typename Expected, typename FileOpener, typename HTTPOpener>
[[nodiscard]] Expected dispatch(const Locator::URI &uri, const char *function, const char *bundleFunction,
                                FileOpener &&openFile, HTTPOpener &&openHTTP)
{
    // Tested first because an empty URI has neither path nor scheme and would otherwise fall
    // through to the unsupported-scheme error.
    if (uri.empty()) {
        return std::unexpected(Detail::errorMessage(function, "URI was null."));
    }
    // A URI without a scheme gets here only if it is a bare path: "notes.txt" opens as a file,
    // while a parsed "notes.txt#a" has a fragment, matches no branch and ends as an unsupported
    // scheme.
    if (uri.isPlainPath() || uri.hasScheme("file")) {
        return openFile(uri);
    }
    if (uri.hasScheme("bundle")) {
        const Locator::URI resolved = ResolveBundleURI(uri);
        if (resolved.empty()) {
            // Reports the URI as it was requested, because the resolved one is empty here and
            // would name nothing.
            return std::unexpected(failure(bundleFunction, "Failed to resolve bundle URI:\n\t", uri));
        }
        // The resolved URI goes straight to the file opener and is not dispatched again, so its
        // scheme is not looked at here.
        return openFile(resolved);
    }
    if (uri.hasScheme("http") || uri.hasScheme("https")) {
        return openHTTP(uri);
    }
    return std::unexpected(failure(function, "The URI scheme was not supported.\n\tURI: ", uri));
}

} // namespace

ExpectedFilteringInStreambuf MakeURIInStreambuf(const Locator::URI &uri, std::ios_base::openmode mode)
{
    return MakeURIInStreambuf(uri, mode, HTTPOptions{});
}

ExpectedFilteringInStreambuf MakeURIInStreambuf(const Locator::URI &uri, std::ios_base::openmode mode,
                                                const HTTPOptions &options)
{
    // The lambdas may capture by reference because dispatch runs at most one of them, before it
    // returns. The mode reaches only the file opener and the options only the HTTP one.
    return dispatch<ExpectedFilteringInStreambuf>(
        uri, kMakeInFunction, kBundleInFunction, [&](const Locator::URI &file) { return MakeFileInStreambuf(file, mode); },
        [&](const Locator::URI &resource) { return MakeHTTPInStreambuf(resource, options); });
}

ExpectedFilteringOutStreambuf MakeURIOutStreambuf(const Locator::URI &uri, std::ios_base::openmode mode)
{
    return MakeURIOutStreambuf(uri, mode, HTTPOptions{});
}

ExpectedFilteringOutStreambuf MakeURIOutStreambuf(const Locator::URI &uri, std::ios_base::openmode mode,
                                                  const HTTPOptions &options)
{
    return dispatch<ExpectedFilteringOutStreambuf>(
        uri, kMakeOutFunction, kBundleOutFunction,
        [&](const Locator::URI &file) { return MakeFileOutStreambuf(file, mode); },
        [&](const Locator::URI &resource) { return MakeHTTPOutStreambuf(resource, options); });
}

} // namespace TarvoCore::Foundation::Stream
