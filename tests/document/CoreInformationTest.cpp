// The twelve entries of the core information.

#include "TarvoCore/document/CoreInformation.hpp"

#include "TarvoCore/foundation/CoreVersion.hpp"
#include "TarvoCore/foundation/Logging.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace Action = TarvoCore::Action;

TEST(CoreInformation, WritesTheTwelveEntries) {
    Action::CoreInformationSource source;
    source.coreVersion = {2, 1, 3};
    source.processVersion = {2, 1, 3};
    source.jpegVersion = {3, 2, 0};
    source.pngVersion = {1, 6, 58};
    // One byte per part: 0x01, 0x06 and 0x05 are written as 1.6.5.
    source.webpVersion = 0x010605;
    source.sodiumVersion = "1.0.22";
    source.libxmlVersion = "2.15.4";
    source.lcmsVersion = 2190;
    // The underscore becomes a dot in the entry: 1_91 is written as 1.91.
    source.boostVersion = "1_91";
    source.clockTickNanoseconds = 1.0;
    // std::thread::hardware_concurrency gives 0 when the number is unknown; the entry shows such a
    // 0 as it stands.
    source.hardwareConcurrency = 0;
    const std::vector<std::string> expected{
        "Tarvo Core Version: 2.1.3\n",
        "libjpeg-turbo Version: 3.2.0\n",
        "libpng Version: 1.6.58\n",
        "TGA Codec Version: 2.1.3\n",
        "libwebp Version: 1.6.5\n",
        "libsodium Version: 1.0.22\n",
        "libxml Version: 2.15.4\n",
        "Little-CMS Version: 2190\n",
        "boost Version: 1.91\n",
        "Machine Endianness: Little Endian\n",
        "High Resolution Clock Precision: 1 ns\n",
        "Hardware Concurrency: 0 (Estimated)\n",
    };
    EXPECT_EQ(Action::coreInformation(source), expected);
}

TEST(CoreInformation, TakesItsValuesFromTheBuild) {
    // This overload takes just three version numbers and finds the other values itself.
    const auto entries = Action::coreInformation(std::array<int, 3>{7, 8, 9});
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries[0], "Tarvo Core Version: 7.8.9\n");
    // The given 7.8.9 appears in the first entry, but the TGA entry carries the core's own
    // version, so the two can differ.
    const auto core = TarvoCore::TarvoCoreVersion.numbers();
    EXPECT_EQ(entries[3], "TGA Codec Version: " + std::to_string(core[0]) + "." + std::to_string(core[1]) + "." +
                              std::to_string(core[2]) + "\n");
    EXPECT_TRUE(entries[4].starts_with("libwebp Version: 1.")) << entries[4];
    EXPECT_EQ(entries[8].find('_'), std::string::npos) << entries[8];
    for (const std::string& entry : entries) {
        EXPECT_TRUE(entry.ends_with("\n")) << entry;
    }
}

TEST(CoreInformation, GoesToTheInterfaceLogInOrder) {
    namespace Debug = TarvoCore::Foundation::Debug;
    std::ostringstream log;
    // The log handles its requests apart from the caller, so the order of waits matters. The
    // redirect must be done before the entries are logged, and the barrier must pass before the
    // stream is read, or entries could be missing. The redirect back is awaited too, because log
    // is a local stream that ends with the test.
    Debug::Log.redirect(&log).wait();
    Action::logCoreInformation({4, 5, 6});
    Debug::Log.barrier().wait();
    Debug::Log.redirect(nullptr).wait();
    std::string expected;
    for (const std::string& entry : Action::coreInformation(std::array<int, 3>{4, 5, 6})) {
        expected += entry;
    }
    EXPECT_EQ(log.str(), expected);
}

} // namespace
