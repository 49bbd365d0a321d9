#include "TarvoCore/foundation/CoreVersion.hpp"

#include "TarvoCore/GeneratedVersion.hpp"

namespace TarvoCore {

// The build sets the version in one place; the dotted text is what the library
// reads, and its numbers must agree with the separate constants.
constexpr std::array<std::int32_t, 3> kParsedVersion =
    Foundation::Version::parseVersionText(Build::kVersionString);
static_assert(kParsedVersion[0] == Build::kVersionMajor && kParsedVersion[1] == Build::kVersionMinor &&
              kParsedVersion[2] == Build::kVersionPatch);

constinit const TarvoCoreSemanticVersion TarvoCoreVersion{
    .major = kParsedVersion[0], .minor = kParsedVersion[1], .patch = kParsedVersion[2], .build = Build::kBuildText};

} // namespace TarvoCore
