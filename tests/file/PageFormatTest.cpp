// The file form of pages and page layers: ids, what is left out, content
// kinds, path and rich text, and the cap on nested layers.

#include "TarvoCore/file/PageFormat.hpp"

#include "FileTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoTest::File;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Enum = TarvoCore::Enum;
namespace Locator = TarvoCore::Foundation::Locator;
namespace Tarvo = TarvoCore::Action::File::Tarvo;

Data::PageLayer layerWith(std::uint64_t key, Data::PageLayerContentVariant content) {
    Data::PageLayer layer;
    layer.key = Hash::Key{key};
    layer.content = std::move(content);
    return layer;
}

TEST(PageFormat, ADefaultLayerWritesItsIdAndAGroup) {
    EXPECT_EQ(writeAs(layerWith(0x1F, Data::PageGroup{}), "layer"),
              R"(<layer id="1F"><content xsi:type="Data.PageGroup"/></layer>)");
    Data::Page page;
    page.key = Hash::Key{0x2};
    EXPECT_EQ(writeAs(page, "page"), R"(<page id="2"/>)");
}

TEST(PageFormat, WritesEachContentKindWithItsDefaultsLeftOut) {
    struct Case {
        Data::PageLayerContentVariant content;
        const char* expected;
    };
    Data::PageImageInclude image;
    image.path = Locator::URIFromEscapedString("file:///a%20b.png");
    image.imageFilter = Enum::ImageFilter::Nearest;
    Data::PageTextShape text;
    text.mediaType = Enum::MediaType::UTF8;
    text.text = Data::CDATA("Hello {name} & <you>");
    text.verticalAlignment = Enum::PageTextVerticalAlignment::Middle;
    const Case cases[] = {
        {Data::PageVectorGroup{.materialKey = Hash::Key{0xAB}},
         R"(<content xsi:type="Data.PageVectorGroup"><materialKey>AB</materialKey></content>)"},
        {Data::PageLineGuide{},
         R"(<content xsi:type="Data.PageLineGuide"><color xsi:type="Data.Color"><components>0.47 0.28 0.93 1)"
         R"(</components></color></content>)"},
        {Data::PageTarvoInclude{},
         R"(<content xsi:type="Data.PageTarvoInclude"><imageFit>Native</imageFit></content>)"},
        {image,
         R"(<content xsi:type="Data.PageImageInclude"><path>file:///a%20b.png</path><imageFilter>Nearest</imageFilter>)"
         R"(</content>)"},
        {Data::PageDistantLight{},
         R"(<content xsi:type="Data.PageDistantLight"><direction><x>0</x><y>0</y><z>-1</z></direction>)"
         R"(<intensity>1</intensity><specularColor xsi:type="Data.Color"><components>1 1 1 1</components>)"
         R"(</specularColor><diffuseColor xsi:type="Data.Color"><components>1 1 1 1</components></diffuseColor>)"
         R"(</content>)"},
        {Data::PageDistantLight{.direction = Data::makeExpressionVector(1.0, 0.0, 0.0)},
         R"(<direction><x>1</x><y>0</y><z>0</z></direction>)"},
        {Data::PageIrradianceLight{.imageKey = Hash::Key{0x5}},
         R"(<content xsi:type="Data.PageIrradianceLight"><intensity>1</intensity><imageKey>5</imageKey></content>)"},
        {Data::PageRectangleShape{}, R"(<content xsi:type="Data.PageRectangleShape"/>)"},
        {Data::PageRectangleShape{.cornerExponent = Data::makeEquation("k")},
         R"(<content xsi:type="Data.PageRectangleShape"><cornerExponent>k</cornerExponent></content>)"},
        {Data::PageSuperellipseShape{.endAngle = Data::makeExpression(180.0)},
         R"(<content xsi:type="Data.PageSuperellipseShape"><endAngle>180</endAngle></content>)"},
        {Data::PageStarShape{}, R"(<content xsi:type="Data.PageStarShape"/>)"},
        {Data::PageStarShape{.points = Data::makeExpression(0.0)},
         R"(<content xsi:type="Data.PageStarShape"><points>0</points></content>)"},
        {Data::PagePolygonShape{.points = Data::makeExpression(6.0), .cornerRadius = Data::makeExpression(4.0)},
         R"(<content xsi:type="Data.PagePolygonShape"><points>6</points><cornerRadius>4</cornerRadius></content>)"},
        {text,
         R"(<content xsi:type="Data.PageTextShape"><verticalAlignment>Middle</verticalAlignment>)"
         R"(<mediaType>text/plain;charset=UTF-8</mediaType><text><![CDATA[Hello {name} & <you>]]></text></content>)"},
        {Data::PagePathShape{}, R"(<content xsi:type="Data.PagePathShape"/>)"},
    };
    for (const Case& c : cases) {
        const std::string written = writeAs(layerWith(1, c.content), "layer");
        EXPECT_NE(written.find(c.expected), std::string::npos) << written;
    }
}

TEST(PageFormat, KeepsRichTextThatHoldsTheEndOfACDATASection) {
    Data::PageTextShape text;
    text.text = Data::CDATA("{\\rtf1 x]]>y}");
    const std::string written = writeAs(layerWith(1, text), "layer");
    EXPECT_NE(written.find("<text><![CDATA[{\\rtf1 x]]]]><![CDATA[>y}]]></text>"), std::string::npos) << written;
    const auto back = readAs<Data::PageLayer>(written);
    EXPECT_EQ(std::get<Data::PageTextShape>(back.content).text, "{\\rtf1 x]]>y}");
    // Plain text is read as well as CDATA.
    const auto plain = readAs<Data::PageLayer>(
        R"(<layer><content xsi:type="Data.PageTextShape"><text>a &amp; b</text></content></layer>)");
    EXPECT_EQ(std::get<Data::PageTextShape>(plain.content).text, "a & b");
}

TEST(PageFormat, WritesAndReadsPathText) {
    Data::PagePathShape shape;
    shape.path.unserialise("M 0 0 L 10 0 10 10 Z");
    const std::string written = writeAs(layerWith(1, shape), "layer");
    EXPECT_NE(written.find("<path>M 0 0 L 10 0 10 10 Z</path>"), std::string::npos) << written;
    const auto back = readAs<Data::PageLayer>(written);
    EXPECT_EQ(std::get<Data::PagePathShape>(back.content).path.subpaths, shape.path.subpaths);
    // Malformed text keeps what could be read and never fails: text before
    // the first move is skipped, a coordinate that cannot be read is 0.
    const auto broken = readAs<Data::PageLayer>(
        R"(<layer><content xsi:type="Data.PagePathShape"><path>junk M 1 2 L 3 4 L x</path></content></layer>)");
    EXPECT_EQ(std::get<Data::PagePathShape>(broken.content).path.serialise(), "M 1 2 L 3 4 0 0");
}

TEST(PageFormat, ReadsKindsInAnyCaseAndUnknownKindsAsAFreshGroup) {
    const auto lower = readAs<Data::PageLayer>(R"(<layer><content xsi:type="data.pagegroup" id="9"/></layer>)");
    ASSERT_EQ(lower.content.index(), 0u);
    EXPECT_EQ(Data::keyOf(lower.content).value, 9u);
    const auto unknown = readAs<Data::PageLayer>(R"(<layer><content xsi:type="Data.PageCircle" id="9"/></layer>)");
    ASSERT_EQ(unknown.content.index(), 0u);
    EXPECT_NE(Data::keyOf(unknown.content).value, 9u);
    const auto star = readAs<Data::PageLayer>(R"(<layer><content xsi:type="Data.PageStarShape"><points>0</points>)"
                                              R"(</content></layer>)");
    EXPECT_TRUE(Data::isValue(std::get<Data::PageStarShape>(star.content).points, 0.0));
    EXPECT_TRUE(Data::isValue(std::get<Data::PageStarShape>(star.content).incircleRadius, 0.618034));
}

TEST(PageFormat, ADocumentIncludeWithoutFitReadsAsFill) {
    const auto bare = readAs<Data::PageLayer>(R"(<layer><content xsi:type="Data.PageTarvoInclude"/></layer>)");
    EXPECT_EQ(std::get<Data::PageTarvoInclude>(bare.content).imageFit, Enum::ImageFit::Fill);
    const auto native = readAs<Data::PageLayer>(
        R"(<layer><content xsi:type="Data.PageTarvoInclude"><imageFit>native</imageFit></content></layer>)");
    EXPECT_EQ(std::get<Data::PageTarvoInclude>(native.content).imageFit, Enum::ImageFit::Native);
    const auto image = readAs<Data::PageLayer>(R"(<layer><content xsi:type="Data.PageImageInclude"/></layer>)");
    EXPECT_EQ(std::get<Data::PageImageInclude>(image.content).imageFit, Enum::ImageFit::Fill);
}

TEST(PageFormat, WritesIdsOfListsAndRecordsOnlyWithSaveAllKeys) {
    Data::Page page;
    page.key = Hash::Key{0x10};
    page.building.disabled = true;
    Data::PageLayer& layer = page.layerList.append(layerWith(0x11, Data::PageMaskGroup{}));
    layer.clipping.type = Enum::LayerClipping::NinePart;
    layer.clipping.slicing.left = Data::makeExpression(4.0);
    const std::string plain = writeAs(page, "page");
    EXPECT_EQ(plain, R"(<page id="10"><building><disabled>1</disabled></building><layerList><layer id="11">)"
                     R"(<clipping><type>NinePart</type><slicing><left>4</left></slicing></clipping>)"
                     R"(<content xsi:type="Data.PageMaskGroup"/></layer></layerList></page>)");
    Data::SerialiserOptions keys;
    keys.saveAllKeys = true;
    const std::string all = writeAs(page, "page", keys);
    for (const char* element : {"<building id=", "<layerList id=", "<clipping id=", "<slicing id=", "<left id=",
                                "<content id="}) {
        EXPECT_NE(all.find(element), std::string::npos) << element << "\n" << all;
    }
}

TEST(PageFormat, ReadsLayersInAnyCaseAndSkipsOtherItems) {
    const auto page = readAs<Data::Page>(
        R"(<page id="1"><LayerList><Layer id="2"><name>a</name></Layer><group id="3"/><layer id="4"/></LayerList></page>)");
    ASSERT_EQ(page.layerList.size(), 2u);
    EXPECT_EQ(page.layerList[0]->name, "a");
    EXPECT_EQ(page.layerList[1]->key.value, 4u);
}

TEST(PageFormat, CapsTheNestingOfLayersWithAWarning) {
    auto nested = [](std::size_t depth) {
        std::string text = "<tarvo><document><pageList><page>";
        for (std::size_t i = 0; i < depth; ++i) {
            text += "<layerList><layer>";
        }
        for (std::size_t i = 0; i < depth; ++i) {
            text += "</layer></layerList>";
        }
        return text + "</page></pageList></document></tarvo>";
    };
    auto depthOf = [](const Data::Document& document) {
        std::size_t depth = 0;
        const Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>* list = &document.pageList[0]->layerList;
        while (!list->empty()) {
            ++depth;
            list = &(*list)[0]->layerList;
        }
        return depth;
    };
    struct Case {
        std::size_t written;
        std::size_t read;
        bool warned;
    };
    const Case cases[] = {{1, 1, false}, {256, 256, false}, {257, 256, true}, {400, 256, true}};
    for (const Case& c : cases) {
        ErrorLogCapture log;
        auto loaded = loadText(nested(c.written));
        ASSERT_TRUE(loaded) << loaded.error();
        EXPECT_EQ(depthOf(std::get<Data::Document>(*loaded)), c.read) << c.written;
        EXPECT_EQ(countOf(log.text(), "warning: Page layers nested more than 256 levels deep were left out.\n"),
                  c.warned ? 1u : 0u)
            << c.written;
    }
}

TEST(PageFormat, SnippetsCarryPagesAndPageLayers) {
    Data::Snippet snippet;
    Data::Array<Data::Memory::ClonePtr<Data::PageLayer>> layers;
    layers.append(layerWith(0x31, Data::PageStarShape{.points = Data::makeExpression(7.0)}));
    snippet.content = layers;
    const std::string text = saveText(snippet);
    EXPECT_NE(text.find(R"(<content xsi:type="Data.SnippetContentPageLayerList"><layer id="31">)"), std::string::npos)
        << text;
    auto loaded = loadText(text);
    ASSERT_TRUE(loaded) << loaded.error();
    const auto& content =
        std::get<Data::Array<Data::Memory::ClonePtr<Data::PageLayer>>>(std::get<Data::Snippet>(*loaded).content);
    ASSERT_EQ(content.size(), 1u);
    EXPECT_TRUE(Data::isValue(std::get<Data::PageStarShape>(content[0]->content).points, 7.0));
}

} // namespace
