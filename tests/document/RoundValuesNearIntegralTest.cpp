// Rounding values near whole numbers, and the rounding with a precision that
// flattening and snapping share.

#include "TarvoCore/document/RoundValuesNearIntegral.hpp"

#include "TarvoCore/document/Rounding.hpp"

#include "DocumentTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace Data = TarvoCore::Data;
namespace Detail = TarvoCore::Action::Detail;
namespace Hash = TarvoCore::Foundation::Hash;

TEST(RoundValuesNearIntegral, RoundsWithThePrecision) {
    struct Case {
        double value;
        std::size_t precision;
        double expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {2.9999999, 20, 3.0},   {2.999, 20, 2.999},  {-0.0000001, 20, -0.0},     {2.5, 0, 3.0},
        {-2.5, 1, -3.0},        {2.4, 1, 2.0},       {1.0000000000000002, 60, 1.0}, {1.000001, 53, 1.000001},
        {0.5 - 1e-17, 1, 1.0},  {inf, 20, inf},      {-7.0000004, 20, -7.0},      {4503599627370497.0, 20, 4503599627370497.0},
    };
    for (const Case& c : cases) {
        const double rounded = Detail::roundedWithPrecision(c.value, c.precision);
        EXPECT_EQ(rounded, c.expected) << c.value << " at " << c.precision;
        EXPECT_EQ(std::signbit(rounded), std::signbit(c.expected)) << c.value;
    }
    EXPECT_TRUE(std::isnan(Detail::roundedWithPrecision(std::nan(""), 20)));
}

TEST(RoundValuesNearIntegral, RoundsTheLiteralsOfPagesAndMaterialsOnly) {
    Data::Document document;
    document.size = {1919.9999999, 1080.0};
    document.constantList.append(Data::ConstantValue{.name = "c", .value = 2.9999999});
    Data::Page& page = document.pageList.append();
    page.clipping.padding.left = Data::makeExpression(4.0000001);
    Data::PageLayer& layer = page.layerList.append();
    layer.transform.translate.x = Data::makeExpression(9.9999999);
    layer.transform.translate.y = Data::makeEquation("2.9999999*w");
    layer.compositing.opacity = Data::makeExpression(0.999);
    Data::PageLayer& child = layer.layerList.append();
    child.content = Data::PagePointLight{.quadraticAttenuation = Data::makeExpression(-0.0000001)};
    Data::MaterialLayer& material = document.materialList.append().layerList.append();
    Data::MaterialGradientGenerator gradient;
    gradient.vertexList.append().radius = Data::makeExpression(0.9999999);
    material.content = gradient;
    const Hash::Key key = std::get<Data::ExpressionValue>(layer.transform.translate.x).key;

    Detail::roundValuesNearIntegral(document, 20);
    EXPECT_EQ(std::get<Data::ExpressionValue>(page.clipping.padding.left).value, 4.0);
    EXPECT_EQ(std::get<Data::ExpressionValue>(layer.transform.translate.x).value, 10.0);
    EXPECT_EQ(std::get<Data::ExpressionValue>(layer.transform.translate.x).key, key);
    EXPECT_EQ(std::get<Data::ExpressionEquation>(layer.transform.translate.y).equation, "2.9999999*w");
    EXPECT_EQ(std::get<Data::ExpressionValue>(layer.compositing.opacity).value, 0.999);
    const double attenuation =
        std::get<Data::ExpressionValue>(std::get<Data::PagePointLight>(child.content).quadraticAttenuation).value;
    EXPECT_TRUE(attenuation == 0.0 && std::signbit(attenuation));
    const auto& vertex = *std::get<Data::MaterialGradientGenerator>(material.content).vertexList[0];
    EXPECT_EQ(std::get<Data::ExpressionValue>(vertex.radius).value, 1.0);
    EXPECT_EQ(std::get<Data::ConstantValue>(*document.constantList[0]).value, 2.9999999);
    EXPECT_EQ(document.size[0], 1919.9999999);
}

TEST(RoundValuesNearIntegral, AValuelessExpressionChangesNothing) {
    Data::Document document;
    Data::PageLayer& layer = document.pageList.append().layerList.append();
    layer.transform.translate.x = Data::makeExpression(0.9999999);
    TarvoTest::Document::makeValueless(layer.compositing.opacity);
    ASSERT_TRUE(layer.compositing.opacity.valueless_by_exception());
    EXPECT_THROW(Detail::roundValuesNearIntegral(document, 20), std::bad_variant_access);
    EXPECT_EQ(std::get<Data::ExpressionValue>(layer.transform.translate.x).value, 0.9999999);
}

} // namespace
