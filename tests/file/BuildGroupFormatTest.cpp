// The file form of build groups, tasks, outputs and export and format options.

#include "FileTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoTest::File;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Enum = TarvoCore::Enum;
namespace Locator = TarvoCore::Foundation::Locator;

TEST(BuildGroupFormat, WritesADefaultTask) {
    EXPECT_EQ(writeAs(Data::BuildTask{}, "task"),
              R"(<task><exportOptions xsi:type="Data.BuildExportImage"/>)"
              R"(<formatOptions xsi:type="Data.BuildFormatPNG"><ditherFilter>BlueNoise</ditherFilter>)"
              R"(<compression>Default</compression></formatOptions></task>)");
}

TEST(BuildGroupFormat, WritesGroupsWithTheirIdAlways) {
    Data::Document document;
    document.buildGroupList.append().key = Hash::Key{0xB0};
    const std::string text = saveText(document);
    EXPECT_NE(text.find(R"(<buildGroupList><group id="B0"/></buildGroupList>)"), std::string::npos) << text;
    auto back = loadText(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(std::get<Data::Document>(*back).buildGroupList[0]->key, Hash::Key{0xB0});
}

TEST(BuildGroupFormat, WritesExportKindsByTheirDefaults) {
    Data::BuildTask sheet;
    sheet.exportOptions = Data::BuildExportSpriteSheet{};
    sheet.formatOptions = Data::BuildFormatTGA{};
    EXPECT_EQ(writeAs(sheet, "task"),
              R"(<task><exportOptions xsi:type="Data.BuildExportSpriteSheet"><output><scale>1</scale></output>)"
              R"(<size>512 512</size></exportOptions><formatOptions xsi:type="Data.BuildFormatTGA">)"
              R"(<ditherFilter>BlueNoise</ditherFilter><compression>RLE</compression></formatOptions></task>)");
    Data::BuildTask mipmap;
    mipmap.name = "m";
    mipmap.nameTransform = Enum::BuildNameTransform::KebabCase;
    mipmap.path = Locator::URIFromFileSystemPath("out/icons");
    mipmap.exportOptions = Data::BuildExportMipmap{};
    mipmap.formatOptions = Data::BuildFormatJPEG{.progressive = true};
    EXPECT_EQ(writeAs(mipmap, "task"),
              R"(<task><name>m</name><path>out/icons</path><nameTransform>KebabCase</nameTransform>)"
              R"(<exportOptions xsi:type="Data.BuildExportMipmap"><output><scale>1</scale></output>)"
              R"(<composition>TileSeparateChannels</composition></exportOptions>)"
              R"(<formatOptions xsi:type="Data.BuildFormatJPEG"><colorSampling>YCbCr420</colorSampling>)"
              R"(<ditherFilter>BlueNoise</ditherFilter><progressive>1</progressive><quality>85</quality></formatOptions></task>)");
}

TEST(BuildGroupFormat, KeepsUnsafeOutputPrefixesAsWritten) {
    Data::BuildExportImage image;
    image.outputList.append(Data::BuildOutput{.scale = 2, .prefix = "../../etc/", .suffix = "@2x"});
    image.outputList.append(Data::BuildOutput{.prefix = "/abs/"});
    Data::BuildTask task;
    task.exportOptions = image;
    const std::string text = writeAs(task, "task");
    EXPECT_NE(text.find("<outputList><output><scale>2</scale><prefix>../../etc/</prefix><suffix>@2x</suffix></output>"
                        "<output><scale>1</scale><prefix>/abs/</prefix></output></outputList>"),
              std::string::npos)
        << text;
    const Data::BuildTask back = readAs<Data::BuildTask>(text);
    const auto& outputs = std::get<Data::BuildExportImage>(back.exportOptions).outputList;
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0]->prefix, "../../etc/");
    EXPECT_EQ(outputs[1]->prefix, "/abs/");
}

TEST(BuildGroupFormat, ReadsFormatsStartingWithoutDithering) {
    const Data::BuildTask webp = readAs<Data::BuildTask>(
        R"(<task><formatOptions xsi:type="data.buildformatwebp"><quality>90</quality></formatOptions></task>)");
    const auto& format = std::get<Data::BuildFormatWebP>(webp.formatOptions);
    EXPECT_EQ(format.quality, 90);
    EXPECT_EQ(format.ditherFilter, Enum::ColorDither::Unspecified);
    EXPECT_EQ(format.alphaFilter, Enum::ColorAlpha::Unspecified);
    EXPECT_FALSE(format.lossless);

    const Data::BuildTask none = readAs<Data::BuildTask>("<task><name>n</name></task>");
    EXPECT_EQ(std::get<Data::BuildFormatPNG>(none.formatOptions).ditherFilter, Enum::ColorDither::BlueNoise);
    const Data::BuildTask unknown = readAs<Data::BuildTask>(
        R"(<task><exportOptions xsi:type="Data.BuildExportMovie"/><formatOptions xsi:type="Data.BuildFormatGIF"/></task>)");
    EXPECT_TRUE(std::holds_alternative<Data::BuildExportImage>(unknown.exportOptions));
    EXPECT_EQ(std::get<Data::BuildFormatPNG>(unknown.formatOptions).ditherFilter, Enum::ColorDither::BlueNoise);
}

TEST(BuildGroupFormat, ReadsMembersByName) {
    struct Case {
        const char* formatOptions;
        std::int32_t quality;
    };
    const Case cases[] = {{"<quality>high</quality>", 0}, {"<quality>85%</quality>", 85}, {"<quality>-7</quality>", -7}};
    for (const Case& c : cases) {
        const Data::BuildTask task = readAs<Data::BuildTask>(
            std::string(R"(<task><formatOptions xsi:type="Data.BuildFormatJPEG">)") + c.formatOptions +
            "</formatOptions></task>");
        EXPECT_EQ(std::get<Data::BuildFormatJPEG>(task.formatOptions).quality, c.quality) << c.formatOptions;
    }
    EXPECT_EQ(readAs<Data::BuildTask>("<task><nameTransform>snakecase</nameTransform></task>").nameTransform,
              Enum::BuildNameTransform::SnakeCase);
    EXPECT_EQ(readAs<Data::BuildTask>("<task><nameTransform>Snake</nameTransform></task>").nameTransform,
              Enum::BuildNameTransform::None);

    const Data::BuildTask png = readAs<Data::BuildTask>(
        R"(<task><formatOptions xsi:type="Data.BuildFormatPNG"><compression>level7</compression>)"
        R"(<clampNegatives> true</clampNegatives><colorProfile>file:///p.icc</colorProfile></formatOptions></task>)");
    const auto& format = std::get<Data::BuildFormatPNG>(png.formatOptions);
    EXPECT_EQ(format.compression, Enum::BuildFormatPNGCompression::Level7);
    EXPECT_TRUE(format.clampNegatives);
    EXPECT_EQ(format.colorProfile.string(), "file:///p.icc");
    const Data::BuildTask rle = readAs<Data::BuildTask>(
        R"(<task><formatOptions xsi:type="Data.BuildFormatPNG"><compression>RLE</compression></formatOptions></task>)");
    EXPECT_EQ(std::get<Data::BuildFormatPNG>(rle.formatOptions).compression, Enum::BuildFormatPNGCompression::Default);

    const Data::BuildTask outputs = readAs<Data::BuildTask>(
        R"(<task><exportOptions xsi:type="Data.BuildExportImage"><outputList><output><prefix>p</prefix></output>)"
        R"(<image/></outputList></exportOptions></task>)");
    const auto& list = std::get<Data::BuildExportImage>(outputs.exportOptions).outputList;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->prefix, "p");
    EXPECT_EQ(list[0]->scale, 1.0);
}

} // namespace
