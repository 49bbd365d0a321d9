/*
 * Checks the text report that describes GPU devices, line by line and at fixed positions. The
 * first test reads the report of the running software device. The second alters a property set
 * built from a device, so that fallback words and list ordering can be seen without other
 * hardware. Both split the text into lines first, so an added or removed report line shifts the
 * indexes used here.
 */
#include "TarvoCore/gpu/software/DeviceReport.hpp"

#include "TarvoCore/gpu/software/Backend.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace
{
    namespace Software = TarvoCore::Foundation::GPU::Software;

    // getline drops each '\n' and yields no extra entry for a final one, so "a\nb\n" gives two
    // lines. The line counts below rely on this.
    [[nodiscard]] std::vector<std::string> linesOf(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    TEST(DeviceReportTest, TheSoftwareDeviceGivesOneBlockOfThirtySixLines)
    {
        const std::string report = Software::Backend::information();
        // Asserted first, because back() on an empty string is undefined.
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(report.back(), '\n');
        const std::vector<std::string> lines = linesOf(report);
        ASSERT_EQ(lines.size(), 36u);
        EXPECT_EQ(lines[0], "Tarvo Software GPU");
        EXPECT_EQ(lines[1], "\tSupports GPU Family: Apple3, Apple4, Apple5, Apple6, Apple7, Apple8, Mac2, Common1, "
                            "Common2, Common3, Metal3");
        EXPECT_TRUE(lines[2].starts_with("\tRecommended Max Working Set Size: "));
        // The amount depends on the machine, so only the prefix and a non-zero value are checked.
        EXPECT_NE(lines[2], "\tRecommended Max Working Set Size: 0");
        EXPECT_EQ(lines[3], "\tHas Unified Memory: true");
        EXPECT_EQ(lines[5], "\tHeadless: true");
        EXPECT_EQ(lines[9], "\tLocation: Built-in");
        EXPECT_EQ(lines[14], "\tArgument Buffers Support: Tier2");
        EXPECT_EQ(lines[20], "\tSupports Texture Sample Count: 1");
        EXPECT_EQ(lines[23], "\tMax Threads Per Threadgroup: 1024 1024 1024");
        EXPECT_EQ(lines[35], "\tSupports Render Dynamic Libraries: false");
    }

    TEST(DeviceReportTest, FamiliesSampleCountsAndWordsOfAnOtherDevice)
    {
        const Software::Device apple9 = Software::Device::withFamilies(std::vector{Software::GPUFamily::Apple9});
        Software::DeviceProperties properties = Software::softwareDeviceProperties(apple9);
        // Three values with no name to print: an empty list, a location with all bits set, and
        // tier 7. They must come out as "Unknown" or "Unspecified".
        properties.textureSampleCounts.clear();
        properties.location = ~std::uint64_t{0};
        properties.argumentBuffersTier = 7;
        Software::DeviceProperties second = properties;
        // Families and sample counts are given out of order on purpose; the report must list them
        // ascending, so {4, 1, 256} reads "1, 4, 256".
        second.families = {5001, 1001};
        second.textureSampleCounts = {4, 1, 256};
        second.location = 2;
        const std::vector<Software::DeviceProperties> devices = {properties, second};
        const std::vector<std::string> lines = linesOf(Software::deviceReport(devices));
        ASSERT_EQ(lines.size(), 72u);
        EXPECT_EQ(lines[1], "\tSupports GPU Family: Apple9");
        EXPECT_EQ(apple9.limits(), Software::TextureLimits{});
        EXPECT_EQ(lines[9], "\tLocation: Unspecified");
        EXPECT_EQ(lines[14], "\tArgument Buffers Support: Unknown");
        EXPECT_EQ(lines[20], "\tSupports Texture Sample Count: Unknown");
        EXPECT_EQ(lines[37], "\tSupports GPU Family: Apple1, Metal3");
        EXPECT_EQ(lines[45], "\tLocation: External");
        EXPECT_EQ(lines[56], "\tSupports Texture Sample Count: 1, 4, 256");

        const Software::Device none = Software::Device::withFamilies({});
        const Software::DeviceProperties empty = Software::softwareDeviceProperties(none);
        EXPECT_EQ(linesOf(Software::deviceReport(std::span(&empty, 1)))[1], "\tSupports GPU Family: Unknown");
        EXPECT_TRUE(Software::deviceReport({}).empty());
    }

    TEST(DeviceReportTest, TrimmingCutsOneTrailingSeparator)
    {
        // Only the full ", " pair is cut, so "a," stays whole. Empty input becomes "Unknown", yet
        // ", " trims to an empty string.
        const std::pair<const char*, const char*> cases[] = {
            {"", "Unknown"}, {", ", ""}, {"a, b, ", "a, b"}, {",", ","}, {"a,", "a,"}, {"a, ", "a"}, {"x", "x"}};
        for (const auto& [input, expected] : cases)
            EXPECT_EQ(Software::Detail::trimString(input), expected) << '"' << input << '"';
    }
} // namespace
