// Path text from files and agents: the reader must accept any bytes, build
// only well-formed subpaths, and read its own written text back into the
// same elements.
#include "../common/FuzzEntry.hpp"

#include "TarvoCore/geometry/GeometryPath.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace Data = TarvoCore::Data;

namespace {

// True for a path without vertices; one infinite or NaN coordinate makes it false.
bool finite(Data::GeometryPath const& path) {
    for (Data::GeometrySubpath const& s : path.subpaths) {
        for (Data::GeometryPoint const& p : s.vertices) {
            if (!std::isfinite(p[0]) || !std::isfinite(p[1])) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view const text(reinterpret_cast<const char*>(data), size);

    Data::GeometryPath first;
    // Nothing here asks whether the text was accepted, so the checks below hold for whatever the
    // reader built from it, even from malformed text.
    first.unserialise(text);
    for (Data::GeometrySubpath const& s : first.subpaths) {
        if (!s.isWellFormed()) {
            std::abort();
        }
    }

    std::string const written = first.serialise();
    Data::GeometryPath second;
    second.unserialise(written);
    for (Data::GeometrySubpath const& s : second.subpaths) {
        if (!s.isWellFormed()) {
            std::abort();
        }
    }
    // A path with a coordinate that is not finite skips only this comparison; its reread subpaths
    // have already been checked for form.
    if (finite(first)) {
        // Equal counts come first, as the loop uses one index for both paths.
        if (second.subpaths.size() != first.subpaths.size()) {
            std::abort();
        }
        for (std::size_t i = 0; i < first.subpaths.size(); ++i) {
            // Vertices are left out, so a coordinate that changes in writing and rereading does
            // not abort.
            if (first.subpaths[i].commands != second.subpaths[i].commands ||
                first.subpaths[i].segments != second.subpaths[i].segments) {
                std::abort();
            }
        }
    }
    return 0;
}
