// The file form of materials and material layers: what is left out, the
// content kinds and their defaults on reading, names in any letter case.

#include "TarvoCore/file/MaterialFormat.hpp"

#include "FileTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoTest::File;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Enum = TarvoCore::Enum;

Data::MaterialLayer layerWithKey(std::uint64_t key) {
    Data::MaterialLayer layer;
    layer.key = Hash::Key{key};
    return layer;
}

TEST(MaterialFormat, APlainLayerWritesOnlyItsContent) {
    const Data::MaterialLayer layer = layerWithKey(0x2A);
    EXPECT_EQ(writeAs(layer, "layer"),
              R"(<layer id="2A"><content xsi:type="Data.MaterialColorGenerator"><noiseType>Uniform</noiseType>)"
              R"(</content></layer>)");
    const auto back = readAs<Data::MaterialLayer>(writeAs(layer, "layer"));
    EXPECT_EQ(back.key.value, 0x2Au);
    EXPECT_TRUE(Data::isPlain(back.compositing));
    EXPECT_EQ(back.masking.type, Enum::LayerMasking::Fill);
    EXPECT_EQ(back.content.index(), 0u);
}

TEST(MaterialFormat, WritesCompositingWithAlphaAndOpacityWhenAnythingDiffers) {
    struct Case {
        Data::LayerCompositing compositing;
        const char* expected;
    };
    const Case cases[] = {
        {Data::LayerCompositing{.sharpness = Data::makeExpression(0.5)},
         "<compositing><alpha>AboveOver</alpha><opacity>1</opacity><sharpness>0.5</sharpness></compositing>"},
        {Data::LayerCompositing{.color = Enum::ColorCompositing::Screen, .legacy = true},
         "<compositing><alpha>AboveOver</alpha><color>Screen</color><legacy>1</legacy><opacity>1</opacity>"
         "</compositing>"},
        {Data::LayerCompositing{.alpha = Enum::AlphaCompositing::Clear, .opacity = Data::makeEquation("fade")},
         "<compositing><alpha>Clear</alpha><opacity>fade</opacity></compositing>"},
        {Data::LayerCompositing{.opacity = Data::makeEquation("1")},
         "<compositing><alpha>AboveOver</alpha><opacity>1</opacity></compositing>"},
    };
    for (const Case& c : cases) {
        Data::MaterialLayer layer = layerWithKey(1);
        layer.compositing = c.compositing;
        const std::string text = writeAs(layer, "layer");
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
}

TEST(MaterialFormat, WritesOnlyTheMaskingMembersThatAreSet) {
    Data::MaterialLayer layer = layerWithKey(1);
    layer.masking.type = Enum::LayerMasking::Stroke;
    layer.masking.thickness = Data::makeExpression(2.0);
    layer.masking.cap = Enum::LayerStrokeCap::Butt;
    EXPECT_NE(writeAs(layer, "layer").find(
                  "<masking><type>Stroke</type><thickness>2</thickness><cap>Butt</cap></masking>"),
              std::string::npos);
    // Fill is left out inside a written record too.
    layer.masking = Data::LayerMasking{.overflow = true};
    EXPECT_NE(writeAs(layer, "layer").find("<masking><overflow>1</overflow></masking>"), std::string::npos);
    Data::SerialiserOptions all;
    all.saveAllNodes = true;
    EXPECT_NE(writeAs(Data::LayerMasking{}, "masking", all).find("<type>Fill</type>"), std::string::npos);
}

TEST(MaterialFormat, ReadsMaskingTypesInAnyCaseAndNoOthers) {
    struct Case {
        const char* text;
        Enum::LayerMasking expected;
    };
    const Case cases[] = {{"<masking><type>stroke</type></masking>", Enum::LayerMasking::Stroke},
                          {"<masking><type>INSET</type></masking>", Enum::LayerMasking::Inset},
                          {"<masking><type>Ridge</type></masking>", Enum::LayerMasking::Fill},
                          {"<masking><type> Outset</type></masking>", Enum::LayerMasking::Fill}};
    for (const Case& c : cases) {
        EXPECT_EQ(readAs<Data::LayerMasking>(c.text).type, c.expected) << c.text;
    }
}

TEST(MaterialFormat, WritesNoiseTypeAlwaysAndReadsItsDefault) {
    Data::MaterialColorGenerator generator;
    generator.noiseType = Enum::MaterialNoise::None;
    Data::MaterialLayer layer = layerWithKey(1);
    layer.content = generator;
    EXPECT_NE(writeAs(layer, "layer").find("<noiseType>None</noiseType>"), std::string::npos);
    const auto read = readAs<Data::MaterialLayer>(
        R"(<layer><content xsi:type="Data.MaterialColorGenerator"><monochromeNoise>1</monochromeNoise></content></layer>)");
    const auto& back = std::get<Data::MaterialColorGenerator>(read.content);
    EXPECT_EQ(back.noiseType, Enum::MaterialNoise::Uniform);
    EXPECT_TRUE(back.monochromeNoise);
}

TEST(MaterialFormat, ReadsEachKindFromItsTypeNameWithItsOwnDefaults) {
    struct Case {
        const char* type;
        std::size_t index;
    };
    const Case cases[] = {{"Data.MaterialColorGenerator", 0},   {"data.materialgradientgenerator", 1},
                          {"DATA.MATERIALIMAGEGENERATOR", 2},   {"Data.MaterialColorAdjustFilter", 3},
                          {"Data.MaterialColorMixerFilter", 4}, {"Data.materialBlurFilter", 5},
                          {"Data.MaterialGradientMapFilter", 6}, {"Data.MaterialLambertModel", 7},
                          {"Data.MaterialPhongModel", 8},       {"Data.MaterialBlur", 0},
                          {"", 0}};
    for (const Case& c : cases) {
        const std::string text = std::string("<layer><content xsi:type=\"") + c.type + "\" id=\"77\"/></layer>";
        const auto layer = readAs<Data::MaterialLayer>(c.type[0] != 0 ? text : "<layer><content id=\"77\"/></layer>");
        EXPECT_EQ(layer.content.index(), c.index) << c.type;
        if (c.index == 0 && std::string_view(c.type) != "Data.MaterialColorGenerator") {
            EXPECT_NE(Data::keyOf(layer.content).value, 0x77u) << c.type;
        } else {
            EXPECT_EQ(Data::keyOf(layer.content).value, 0x77u) << c.type;
        }
    }
    const auto gradient = readAs<Data::MaterialLayer>(
        R"(<layer><content xsi:type="Data.MaterialGradientGenerator"/></layer>)");
    EXPECT_EQ(std::get<Data::MaterialGradientGenerator>(gradient.content).interpolation,
              Enum::ColorInterpolation::Nearest);
    const auto map = readAs<Data::MaterialLayer>(R"(<layer><content xsi:type="Data.MaterialGradientMapFilter"/></layer>)");
    EXPECT_EQ(std::get<Data::MaterialGradientMapFilter>(map.content).interpolation, Enum::ColorInterpolation::Linear);
}

TEST(MaterialFormat, WritesKeyReferencesWithTheSaltAndLeavesOutZero) {
    Data::MaterialLambertModel model{.inputAmbient = Hash::Key{0xA1}, .inputGloss = Hash::Key{0xFF}};
    Data::MaterialLayer layer = layerWithKey(0x10);
    layer.content = model;
    Data::SerialiserOptions salted;
    salted.salt = Hash::Key{0xFF};
    EXPECT_EQ(writeAs(layer, "layer", salted),
              R"(<layer id="EF"><content xsi:type="Data.MaterialLambertModel"><inputAmbient>5E</inputAmbient>)"
              R"(<inputGloss/></content></layer>)");
    Data::UnserialiserOptions load;
    load.salt = Hash::Key{0xFF};
    const auto back = readAs<Data::MaterialLayer>(writeAs(layer, "layer", salted), Data::MaterialLayer{}, load);
    const auto& read = std::get<Data::MaterialLambertModel>(back.content);
    EXPECT_EQ(back.key.value, 0x10u);
    EXPECT_EQ(read.inputAmbient.value, 0xA1u);
    EXPECT_EQ(read.inputGloss.value, 0xFFu);
    EXPECT_EQ(read.inputDiffuse.value, 0u);
}

TEST(MaterialFormat, WritesAMaterialWithItsTargetsAndVertices) {
    Data::Material material;
    material.key = Hash::Key{0xB0};
    material.name = "Paint";
    material.shared = true;
    material.targetList.append(Data::LayerTarget{.key = Hash::Key{0xB1}, .name = "fill"});
    Data::MaterialGradientMapFilter map;
    Data::GeometryVertex& vertex = map.vertexList.append();
    vertex.position.x = Data::makeExpression(0.25);
    vertex.color = Data::Name("Accent");
    map.vertexList.append();
    Data::MaterialLayer& layer = material.layerList.append(layerWithKey(0xB2));
    layer.content = map;
    EXPECT_EQ(writeAs(material, "material"),
              R"(<material id="B0"><name>Paint</name><shared>1</shared><targetList><target id="B1"><name>fill</name>)"
              R"(</target></targetList><layerList><layer id="B2"><content xsi:type="Data.MaterialGradientMapFilter">)"
              R"(<interpolation>Linear</interpolation><vertexList><vertex><position><x>0.25</x><y>0</y></position>)"
              R"(<color xsi:type="Data.ColorName">Accent</color></vertex><vertex/></vertexList></content></layer>)"
              R"(</layerList></material>)");
    const auto back = readAs<Data::Material>(writeAs(material, "material"));
    ASSERT_EQ(back.layerList.size(), 1u);
    const auto& vertices = std::get<Data::MaterialGradientMapFilter>(back.layerList[0]->content).vertexList;
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_TRUE(Data::isValue(vertices[0]->position.x, 0.25));
    EXPECT_EQ(std::get<Data::Name>(vertices[0]->color), "Accent");
    EXPECT_EQ(back.targetList[0]->key.value, 0xB1u);
}

TEST(MaterialFormat, ReadsOnlyItemsOfTheirOwnName) {
    const auto list = readAs<Data::Array<Data::Memory::ClonePtr<Data::Material>>>(
        R"(<materialList id="5"><material id="6"/><Material id="7"/><layer id="8"/></materialList>)");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.key.value, 5u);
    EXPECT_EQ(list[1]->key.value, 7u);
    const auto layers = readAs<Data::Material>(R"(<material><layerList><LAYER id="3"/><vertex/></layerList></material>)");
    ASSERT_EQ(layers.layerList.size(), 1u);
    EXPECT_EQ(layers.layerList[0]->key.value, 3u);
}

TEST(MaterialFormat, LayersKeepTheirKeysWithoutSaveAllKeysButCategoriesDoNot) {
    Data::Snippet snippet;
    Data::Array<Data::Memory::ClonePtr<Data::MaterialCategory>> categories;
    Data::MaterialCategory& category = categories.append();
    category.name = "Metals";
    Data::Material& material = category.materialList.append();
    material.layerList.append(layerWithKey(0xC2));
    snippet.content = categories;
    auto loaded = loadText(saveText(snippet));
    ASSERT_TRUE(loaded) << loaded.error();
    const auto& content =
        std::get<Data::Array<Data::Memory::ClonePtr<Data::MaterialCategory>>>(std::get<Data::Snippet>(*loaded).content);
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content[0]->name, "Metals");
    EXPECT_NE(content[0]->key, category.key);
    EXPECT_EQ(content[0]->materialList[0]->key, material.key);
    EXPECT_EQ(content[0]->materialList[0]->layerList[0]->key.value, 0xC2u);
}

TEST(MaterialFormat, KeepsAnImageThatOnlyAnImageGeneratorUses) {
    Data::Document document;
    document.imageList.append(Data::ImageTexture{.key = Hash::Key{0x61}});
    document.imageList.append(Data::ImageTexture{.key = Hash::Key{0x62}});
    Data::MaterialLayer& layer = document.materialList.append().layerList.append();
    layer.content = Data::MaterialImageGenerator{.imageKey = Hash::Key{0x62}};
    Data::SerialiserOptions options;
    options.omitUnusedImages = true;
    const std::string text = saveText(document, options);
    EXPECT_EQ(text.find("<image id=\"61\""), std::string::npos) << text;
    EXPECT_NE(text.find("<image id=\"62\""), std::string::npos) << text;
}

} // namespace
