/*
 * Collects version numbers and machine facts into a plain struct, then turns that struct into log
 * lines. ofBuild does the gathering and coreInformation(source) only formats, so a caller can
 * alter single values in between and get predictable text. The overload taking a version chains
 * the two steps, and logCoreInformation sends its result to the log entry by entry.
 */
#include "TarvoCore/document/CoreInformation.hpp"

#include "TarvoCore/foundation/CoreVersion.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/foundation/StringConversion.hpp"

#include <boost/version.hpp>
#include <cstdio>
#include <jpeglib.h>
#include <lcms2.h>
#include <libxml/xmlversion.h>
#include <png.h>
#include <sodium/version.h>
#include <webp/decode.h>

#include <algorithm>
#include <chrono>
#include <ratio>
#include <sstream>
#include <thread>

namespace TarvoCore::Action {

namespace {

[[nodiscard]] std::string dotted(const std::array<int, 3>& version) {
    return Foundation::String::toString(version, ".");
}

template <typename... Parts>
[[nodiscard]] std::string entry(const Parts&... parts) {
    // A fresh stream has default formatting, so a double prints with at most six significant
    // digits.
    std::ostringstream stream;
    (stream << ... << parts);
    stream << "\n";
    return stream.str();
}

} // namespace

CoreInformationSource CoreInformationSource::ofBuild(const std::array<int, 3>& coreVersion) {
    CoreInformationSource source;
    source.coreVersion = coreVersion;
    // Taken from the library's own version constant and shown as the TGA codec's version; it can
    // differ from coreVersion, which the caller supplies.
    source.processVersion = TarvoCoreVersion.numbers();
    constexpr int jpeg = LIBJPEG_TURBO_VERSION_NUMBER;
    // The number packs three decimal digits each for minor and patch: 2001005 gives 2, then 2001 %
    // 1000 = 1, then 5.
    source.jpegVersion = {jpeg / 1000000, jpeg / 1000 % 1000, jpeg % 1000};
    source.pngVersion = {PNG_LIBPNG_VER_MAJOR, PNG_LIBPNG_VER_MINOR, PNG_LIBPNG_VER_RELEASE};
    source.webpVersion = static_cast<unsigned int>(WebPGetDecoderVersion());
    source.sodiumVersion = SODIUM_VERSION_STRING;
    source.libxmlVersion = LIBXML_DOTTED_VERSION;
    source.lcmsVersion = LCMS_VERSION;
    source.boostVersion = BOOST_LIB_VERSION;
    using Period = std::chrono::high_resolution_clock::period;
    // The period is a fraction of a second, num/den: 1/10'000'000 gives 100 ns. This is the
    // clock's tick unit, not a measured resolution.
    source.clockTickNanoseconds =
        static_cast<double>(Period::num) * 1'000'000'000.0 / static_cast<double>(Period::den);
    // The standard lets this return 0 when the number is unknown, and the entry then shows 0.
    source.hardwareConcurrency = std::thread::hardware_concurrency();
    return source;
}

std::vector<std::string> coreInformation(const CoreInformationSource& source) {
    std::string boost = source.boostVersion;
    // Boost writes its version with underscores, so "1_83" becomes "1.83" like the other entries.
    std::ranges::replace(boost, '_', '.');
    const unsigned int webp = source.webpVersion;
    const std::array<int, 3> webpVersion{static_cast<int>((webp >> 16) & 0xFF), static_cast<int>((webp >> 8) & 0xFF),
                                         static_cast<int>(webp & 0xFF)};
    // Callers may pick entries by position, so inserting one in the middle shifts those after it.
    return {
        entry("Tarvo Core Version: ", dotted(source.coreVersion)),
        entry("libjpeg-turbo Version: ", dotted(source.jpegVersion)),
        entry("libpng Version: ", dotted(source.pngVersion)),
        entry("TGA Codec Version: ", dotted(source.processVersion)),
        entry("libwebp Version: ", dotted(webpVersion)),
        entry("libsodium Version: ", source.sodiumVersion),
        entry("libxml Version: ", source.libxmlVersion),
        entry("Little-CMS Version: ", source.lcmsVersion),
        entry("boost Version: ", boost),
        entry("Machine Endianness: Little Endian"),
        entry("High Resolution Clock Precision: ", source.clockTickNanoseconds, " ns"),
        entry("Hardware Concurrency: ", source.hardwareConcurrency, " (Estimated)"),
    };
}

std::vector<std::string> coreInformation(const std::array<int, 3>& coreVersion) {
    return coreInformation(CoreInformationSource::ofBuild(coreVersion));
}

void logCoreInformation(const std::array<int, 3>& coreVersion) {
    // The loop keeps the returned vector alive, and the non-const reference lets each text be
    // moved out.
    for (std::string& text : coreInformation(coreVersion)) {
        Foundation::Debug::Log(std::move(text));
    }
}

} // namespace TarvoCore::Action
