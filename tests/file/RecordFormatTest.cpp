// The special rules of the page and material families apply in every source
// that instantiates the generic rules. This source includes the generic
// rules only (through FileTestSupport.hpp), never MaterialFormat.hpp or
// PageFormat.hpp: when a special rule is declared only in its family's
// header, a source like this one compiles its own generic copy, and which
// copy a program runs depends on inlining.

#include "FileTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TarvoTest::File;
namespace Enum = TarvoCore::Enum;

Data::PageLayer layerWith(Data::PageLayerContentVariant content) {
    Data::PageLayer layer;
    layer.key = TarvoCore::Foundation::Hash::Key{1};
    layer.content = std::move(content);
    return layer;
}

TEST(RecordFormat, SpecialWritersApplyWithoutTheirFamilyHeaders) {
    // Plain compositing and empty masking are left out; a star's points and
    // incircle radius are left out at their non-zero defaults.
    const std::string star = writeAs(layerWith(Data::PageStarShape{}), "layer");
    EXPECT_EQ(star.find("<compositing>"), std::string::npos) << star;
    EXPECT_EQ(star.find("<points>"), std::string::npos) << star;
    EXPECT_EQ(star.find("<incircleRadius>"), std::string::npos) << star;
    Data::MaterialLayer material;
    material.masking.type = Enum::LayerMasking::Stroke;
    const std::string masked = writeAs(material, "layer");
    EXPECT_NE(masked.find("<masking><type>Stroke</type></masking>"), std::string::npos) << masked;
    // A path shape writes its path text.
    Data::PagePathShape shape;
    shape.path.unserialise("M 0 0 L 10 0 10 10 Z");
    const std::string path = writeAs(layerWith(shape), "layer");
    EXPECT_NE(path.find("<path>M 0 0 L 10 0 10 10 Z</path>"), std::string::npos) << path;
}

TEST(RecordFormat, SpecialReadersApplyWithoutTheirFamilyHeaders) {
    const auto path = readAs<Data::PageLayer>(
        R"(<layer><content xsi:type="Data.PagePathShape"><path>M 1 2 L 3 4</path></content></layer>)");
    EXPECT_EQ(std::get<Data::PagePathShape>(path.content).path.serialise(), "M 1 2 L 3 4");
    const auto include = readAs<Data::PageLayer>(R"(<layer><content xsi:type="Data.PageTarvoInclude"/></layer>)");
    EXPECT_EQ(std::get<Data::PageTarvoInclude>(include.content).imageFit, Enum::ImageFit::Fill);
}

} // namespace
