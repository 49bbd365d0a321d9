/*
 * Checks which colour types and colour formats PNG, JPEG, TGA and WebP can store, and what is used
 * when a build task asks for something else. The tables come first: formatSupportFor turns a
 * format variant into a BuildFormatSupport, whose lists and nearest-form lookups are compared with
 * expected values. The message tests then put the same substitutions into words. The last tests
 * pass BuildReported and BuildResult from call to call, since the first remembers what was already
 * reported and the second collects the issues.
 */
#include "TarvoCore/action/FormatSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore;
using namespace TarvoCore::Action;
using Type = Enum::ColorType;
using Format = Enum::ColorFormat;
namespace Channel = Foundation::Image::Channel;

// Unspecified counts as storable wherever a list has entries, so leaving an option unset is no
// substitution. JPEG and WebP have no colour type option at all: hasColorType is false and the
// type list is empty, without even Unspecified.
TEST(FormatSupport, StorableListsPerFormat) {
    struct Case {
        Data::BuildFormatVariant format;
        std::string name;
        bool hasColorType;
        bool hasAlphaFilter;
        std::vector<Type> types;
        std::vector<Format> formats;
    };
    const Case cases[] = {
        {Data::BuildFormatPNG{}, "PNG", true, true, {Type::Unspecified, Type::UInt8, Type::UInt16},
         {Format::Unspecified, Format::Y, Format::YA, Format::RGB, Format::RGBA}},
        {Data::BuildFormatJPEG{}, "JPEG", false, false, {}, {Format::Unspecified, Format::Y, Format::RGB}},
        {Data::BuildFormatTGA{}, "TGA", true, true, {Type::Unspecified, Type::UInt8, Type::UInt16},
         {Format::Unspecified, Format::Y, Format::RGB, Format::RGBA}},
        {Data::BuildFormatWebP{}, "WebP", false, true, {}, {Format::Unspecified, Format::RGB, Format::RGBA}},
    };
    for (const Case& c : cases) {
        const BuildFormatSupport support = formatSupportFor(c.format);
        // The name is compared first because the checks below print c.name, not
        // support.formatName, when they fail.
        EXPECT_EQ(support.formatName, c.name);
        EXPECT_EQ(support.hasColorType, c.hasColorType) << c.name;
        EXPECT_EQ(support.hasAlphaFilter, c.hasAlphaFilter) << c.name;
        EXPECT_EQ(support.colorTypes, c.types) << c.name;
        EXPECT_EQ(support.colorFormats, c.formats) << c.name;
    }
}

// Every requested channel format must map to one the codec can store, so the table has one row per
// codec and one column per request. Opacity is kept where the codec has it: YA stays YA in PNG,
// becomes RGBA in TGA, which has no YA, and drops to Y in JPEG.
TEST(FormatSupport, NearestFormsOfEachCodec) {
    using F = Channel::Format;
    // Requested A, Y, YA, R, RG, RGB, RGBA, D, DS, S.
    const std::vector<std::pair<std::string, std::vector<F>>> tables{
        {"PNG", {F::Y, F::Y, F::YA, F::RGB, F::RGB, F::RGB, F::RGBA, F::Y, F::YA, F::Y}},
        {"JPEG", {F::Y, F::Y, F::Y, F::RGB, F::RGB, F::RGB, F::RGB, F::Y, F::RGB, F::Y}},
        {"TGA", {F::Y, F::Y, F::RGBA, F::RGB, F::RGB, F::RGB, F::RGBA, F::Y, F::RGB, F::Y}},
        {"WebP", {F::RGBA, F::RGB, F::RGBA, F::RGB, F::RGB, F::RGB, F::RGBA, F::RGB, F::RGB, F::RGB}},
    };
    // The order must match the rows of the table above, as both are read with the same index.
    const Data::BuildFormatVariant formats[] = {Data::BuildFormatPNG{}, Data::BuildFormatJPEG{}, Data::BuildFormatTGA{},
                                                Data::BuildFormatWebP{}};
    for (std::size_t i = 0; i < 4; ++i) {
        const BuildFormatSupport support = formatSupportFor(formats[i]);
        // Stops the test if the two lists have drifted apart, since later comparisons would use
        // the wrong row.
        ASSERT_EQ(support.formatName, tables[i].first);
        // Channel formats are walked by enumerator value, 1 for A up to 10 for S, so column v - 1
        // belongs to value v. For PNG, v = 9 is DS and reads column 8, which is YA.
        for (std::uint32_t v = 1; v <= 10; ++v) {
            EXPECT_EQ(support.nearestFormat(static_cast<F>(v)), tables[i].second[v - 1]) << support.formatName << v;
        }
        // Unspecified stays Unspecified, and a value just past the last format gives Unspecified
        // too instead of some storable form.
        EXPECT_EQ(support.nearestFormat(F::Unspecified), F::Unspecified);
        EXPECT_EQ(support.nearestFormat(static_cast<F>(11)), F::Unspecified);
        EXPECT_EQ(support.nearestType(Channel::Type::Unspecified), Channel::Type::Unspecified);
        EXPECT_EQ(support.nearestType(static_cast<Channel::Type>(13)), Channel::Type::Unspecified);
        // Indices 0 and 2 are PNG and TGA, the two codecs here that store 16 bits per channel.
        const bool deep = i == 0 || i == 2;
        EXPECT_EQ(support.nearestType(Channel::Type::Int8), Channel::Type::UInt8);
        EXPECT_EQ(support.nearestType(Channel::Type::UInt8), Channel::Type::UInt8);
        // Anything wider than 8 bits goes to the widest type the codec has, floating point
        // included: Half becomes UInt16 in PNG but UInt8 in JPEG.
        for (const auto type : {Channel::Type::Int16, Channel::Type::UInt32, Channel::Type::Half, Channel::Type::LDouble}) {
            EXPECT_EQ(support.nearestType(type), deep ? Channel::Type::UInt16 : Channel::Type::UInt8);
        }
    }
}

// Builds a task with only the two fields these tests depend on; the rest keep their defaults.
Data::BuildTask taskNamed(std::string name, Data::BuildFormatVariant format) {
    Data::BuildTask task;
    task.name = std::move(name);
    task.formatOptions = std::move(format);
    return task;
}

// An empty message means nothing was substituted. When both options are replaced, the type comes
// first and the format follows as a second pair of sentences starting with "It also asks for". An
// option that could be stored is left out of the text.
TEST(FormatSupport, SubstitutionMessages) {
    struct Case {
        Data::BuildFormatVariant format;
        std::string expected;
    };
    // The last case holds values outside both enumerations, 40 and 11. They have no name to print,
    // and the expected result is silence, not a message.
    const Case cases[] = {
        {Data::BuildFormatPNG{.colorType = Type::Float, .colorFormat = Format::DS},
         "The task \"Icons\" asks for Float color type, which PNG cannot store. UInt16 was used. It also asks for DS "
         "color format, which PNG cannot store. YA was used."},
        {Data::BuildFormatPNG{.colorType = Type::UInt8, .colorFormat = Format::RGBA}, ""},
        {Data::BuildFormatPNG{.colorType = Type::Float},
         "The task \"Icons\" asks for Float color type, which PNG cannot store. UInt16 was used."},
        {Data::BuildFormatJPEG{.colorFormat = Format::RGBA},
         "The task \"Icons\" asks for RGBA color format, which JPEG cannot store. RGB was used."},
        {Data::BuildFormatWebP{.colorFormat = Format::Y},
         "The task \"Icons\" asks for Y color format, which WebP cannot store. RGB was used."},
        {Data::BuildFormatWebP{.colorFormat = Format::A},
         "The task \"Icons\" asks for A color format, which WebP cannot store. RGBA was used."},
        {Data::BuildFormatTGA{.colorType = Type::Int8, .colorFormat = Format::YA},
         "The task \"Icons\" asks for Int8 color type, which TGA cannot store. UInt8 was used. It also asks for YA "
         "color format, which TGA cannot store. RGBA was used."},
        {Data::BuildFormatPNG{.colorType = static_cast<Type>(40), .colorFormat = static_cast<Format>(11)}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatSubstitutionMessage(taskNamed("Icons", c.format)), c.expected);
    }
}

// Four calls for three tasks give two issues: the repeated call for A adds nothing, C needs no
// substitution, and B adds the second.
TEST(FormatSupport, SubstitutionReportedOncePerTask) {
    const Data::BuildTask floatTask = taskNamed("A", Data::BuildFormatPNG{.colorType = Type::Float});
    const Data::BuildTask rgbaJPEG = taskNamed("B", Data::BuildFormatJPEG{.colorFormat = Format::RGBA});
    const Data::BuildTask fine = taskNamed("C", Data::BuildFormatPNG{});
    BuildReported reported;
    BuildResult result;
    // Layer, group, task and output fields are all filled in, so the checks below can tell which
    // ones the report clears and which it keeps.
    BuildIssue issue{.layerName = "layer",
                     .taskName = "A",
                     .groupName = "G",
                     .layerKey = Foundation::Hash::Key{5},
                     .groupKey = Foundation::Hash::Key{6},
                     .taskIndex = 0,
                     .relatedLayerKeys = {Foundation::Hash::Key{9}},
                     .outputURL = Foundation::Locator::URIFromFileSystemPath("/x.png")};
    reportFormatSubstitution(floatTask, issue, reported, result);
    reportFormatSubstitution(floatTask, issue, reported, result);
    reportFormatSubstitution(fine, issue, reported, result);
    reportFormatSubstitution(rgbaJPEG, issue, reported, result);
    ASSERT_EQ(result.issues.size(), 2u);
    const BuildIssue& first = result.issues[0];
    EXPECT_EQ(first.code, BuildIssueCode::formatOptionSubstituted);
    EXPECT_EQ(first.severity, BuildIssueSeverity::warning);
    // The substitution concerns the task and not one layer, so the layer name, layer key and
    // output URL are blanked while task, group and related layers stay.
    EXPECT_EQ(first.layerName, "");
    EXPECT_EQ(first.layerKey, Foundation::Hash::Key{});
    EXPECT_TRUE(first.outputURL.empty());
    EXPECT_EQ(first.taskName, "A");
    EXPECT_EQ(first.groupKey, Foundation::Hash::Key{6});
    EXPECT_EQ(first.taskIndex, 0u);
    EXPECT_EQ(first.relatedLayerKeys.size(), 1u);
    EXPECT_TRUE(first.message.starts_with("The task \"A\" asks for Float"));
    // Task C is recorded although it produced no issue, so a task is checked once whatever the
    // outcome. The three entries also show that tasks aren't told apart by the issue, which is the
    // same variable in every call.
    EXPECT_EQ(reported.reportedTasks.size(), 3u);
}

// The first argument tells the layers apart, as the issue never changes: {0, 1} is reported once
// in two calls and {0, 2} adds a second issue.
TEST(FormatSupport, EmptyImageReportedOncePerLayer) {
    BuildReported reported;
    BuildResult result;
    const BuildIssue issue{.layerName = "Dot",
                           .taskName = "png",
                           .groupName = "G",
                           .layerKey = Foundation::Hash::Key{5},
                           .taskIndex = 1,
                           .outputURL = Foundation::Locator::URIFromFileSystemPath("/x.png")};
    reportEmptyImage({0, 1}, issue, reported, result);
    reportEmptyImage({0, 1}, issue, reported, result);
    reportEmptyImage({0, 2}, issue, reported, result);
    ASSERT_EQ(result.issues.size(), 2u);
    const BuildIssue& first = result.issues[0];
    EXPECT_EQ(first.code, BuildIssueCode::emptyImage);
    EXPECT_EQ(first.severity, BuildIssueSeverity::warning);
    EXPECT_EQ(first.message, "\"Dot\" has nothing visible, so no file was written for it.");
    // Here the reverse of the format report holds: the layer and group names stay, and the task
    // name, task index and output URL are cleared. The index went in as 1, so a false value shows
    // it was reset.
    EXPECT_EQ(first.taskName, "");
    EXPECT_FALSE(first.taskIndex);
    EXPECT_TRUE(first.outputURL.empty());
    EXPECT_EQ(first.layerName, "Dot");
    EXPECT_EQ(first.groupName, "G");
}

} // namespace
