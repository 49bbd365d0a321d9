#pragma once
// The core information: twelve entries on the versions of the library and
// of the libraries it is built with, and a few facts about the machine,
// written to the interface log on request.
//
//   auto entries = Action::coreInformation(core.version);    // 12 texts, each ending in "\n"
//   // "Tarvo Core Version: 1.0.1\n", "libjpeg-turbo Version: 2.1.5\n", ...
//   Action::logCoreInformation(core.version);                // the same, to Debug::Log
//
//   Action::CoreInformationSource source = Action::CoreInformationSource::ofBuild(version);
//   source.webpVersion = 0x010605;                           // packed as libwebp reports it
//   Action::coreInformation(source)[4];                      // "libwebp Version: 1.6.5\n"
//
// The library versions are those the build was compiled against, except
// libwebp's, which the loaded library reports.
//
// Failure contract: only allocation failures; logging reports nothing.

#include <array>
#include <string>
#include <vector>

namespace TarvoCore::Action {

struct CoreInformationSource {
    std::array<int, 3> coreVersion{};
    std::array<int, 3> processVersion{};
    std::array<int, 3> jpegVersion{};
    std::array<int, 3> pngVersion{};
    unsigned int webpVersion = 0;
    std::string sodiumVersion{};
    std::string libxmlVersion{};
    int lcmsVersion = 0;
    std::string boostVersion{};
    double clockTickNanoseconds = 0.0;
    unsigned int hardwareConcurrency = 0;

    // The values of this build and machine, with the given core version.
    [[nodiscard]] static CoreInformationSource ofBuild(const std::array<int, 3>& coreVersion);
};

[[nodiscard]] std::vector<std::string> coreInformation(const CoreInformationSource& source);
[[nodiscard]] std::vector<std::string> coreInformation(const std::array<int, 3>& coreVersion);

// Writes the twelve entries to the interface log, in order, on the caller's
// thread; the log prints them later.
void logCoreInformation(const std::array<int, 3>& coreVersion);

} // namespace TarvoCore::Action
