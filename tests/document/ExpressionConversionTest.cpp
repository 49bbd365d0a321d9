// Converting equations and include overrides to values.

#include "TarvoCore/document/ExpressionConversion.hpp"

#include "TarvoCore/document/DocumentAction.hpp"

#include <gtest/gtest.h>

namespace {

namespace Data = TarvoCore::Data;
namespace Detail = TarvoCore::Action::Detail;
namespace Hash = TarvoCore::Foundation::Hash;
namespace Support = TarvoCore::Graphics::Interaction::Support;

// Runs the converter on single expressions. One that evaluates becomes a value under the same key;
// one that does not keeps its equation text exactly.
TEST(ExpressionConversion, ConvertsEquationsThatEvaluate) {
    Data::Document document;
    document.size = {1920.0, 1080.0};
    document.constantList.append(Data::ConstantValue{.name = "Gap", .value = 8.0});
    struct Case {
        const char* equation;
        bool converted;
        // Read only for the cases that convert; the 0.0 in the others is a filler.
        double value;
    };
    // One leading ":=" is accepted, also after blanks and control characters, but a second one is
    // an error. With a width of 1920 "w / 2" gives 960, and with Gap at 8 "gap*2" gives 16.
    // Division by zero, an unknown name and an empty text are left unconverted.
    const Case cases[] = {
        {"w / 2", true, 960.0},        {":= 1 + 2", true, 3.0},     {"  1 + 2", true, 3.0},
        {"\b\t:=gap*2 ", true, 16.0},  {"1 / 0", false, 0.0},       {"missing + 1", false, 0.0},
        {"   ", false, 0.0},           {"", false, 0.0},            {":= := 3", false, 0.0},
    };
    for (const Case& c : cases) {
        // A new converter for each case starts its count at zero, so the count is 1 or 0 for that
        // case alone.
        Detail::ExpressionValueConverter converter(document);
        Data::ExpressionVariant expression = Data::makeEquation(c.equation);
        const Hash::Key key = Data::keyOf(expression);
        converter(expression);
        EXPECT_EQ(converter.count(), c.converted ? 1u : 0u) << c.equation;
        EXPECT_EQ(Data::keyOf(expression), key) << c.equation;
        if (c.converted) {
            EXPECT_EQ(std::get<Data::ExpressionValue>(expression).value, c.value) << c.equation;
        } else {
            EXPECT_EQ(std::get<Data::ExpressionEquation>(expression).equation, c.equation);
        }
    }
}

// Three layers cover the possible outcomes: one with equations, a guide with nothing to convert
// and an include whose overrides are partly convertible.
TEST(ExpressionConversion, ChangesHoldConvertedCopies) {
    Data::Document document;
    document.size = {1920.0, 1080.0};
    document.constantList.append(Data::ConstantValue{.name = "gap", .value = 3.0});
    document.constantList.append(Data::ConstantColor{.name = "Accent"});
    Data::Page& page = document.pageList.append();
    Data::PageLayer& layer = page.layerList.append();
    layer.transform.scale.x = Data::makeEquation("w / 2");
    layer.compositing.opacity = Data::makeEquation("gap / 6");
    // The padding is an expression and gets converted, while the "{gap}" inside the text is
    // content and has to stay as typed.
    layer.content = Data::PageTextShape{.padding = {.top = Data::makeEquation("gap")},
                                        .mediaType = TarvoCore::Enum::MediaType::UTF8,
                                        .text = Data::CDATA("{gap}")};
    Data::PageLayer& guide = page.layerList.append();
    guide.content = Data::PageLineGuide{.color = Data::Name("Accent")};
    Data::PageLayer& includeLayer = page.layerList.append();
    Data::PageTarvoInclude include;
    include.path = TarvoCore::Foundation::Locator::URIFromEscapedString("file:///other.tarvo");
    // An override is converted through its source definition: "gap*2" gives 3 * 2 = 6. The next
    // one names an unknown constant, and the last has no source, so neither counts.
    include.constantList.append(Data::ConstantValue{.name = "a", .source = Data::ConstantSource{.definition = "gap*2"}});
    include.constantList.append(Data::ConstantValue{.name = "b", .value = 5.0, .source = Data::ConstantSource{.definition = "nope"}});
    include.constantList.append(Data::ConstantValue{.name = "c", .value = 1.0});
    // The layer gets a copy, so `include` stays available below as the reference for the
    // override's key.
    includeLayer.content = include;

    const auto result = TarvoCore::Action::Document{}.convertExpressionsToValues(document);
    // The four are the x scale, the opacity, the top padding and the override "a". They lie in two
    // layers, and a layer gets one change however many of its expressions were converted, hence
    // two changes.
    EXPECT_EQ(result.count, 4u);
    ASSERT_EQ(result.changes.size(), 2u);
    const auto& first = std::get<Support::PageLayerChange>(result.changes[0]);
    // The path reads page 0, layer 0. The guide in between yields no change, so the second entry
    // is already the include layer.
    EXPECT_EQ(first.index, (Data::IndexPath{0, 0}));
    EXPECT_EQ(std::get<Data::ExpressionValue>(first.layer->transform.scale.x).value, 960.0);
    const auto& text = std::get<Data::PageTextShape>(first.layer->content);
    EXPECT_EQ(std::get<Data::ExpressionValue>(text.padding.top).value, 3.0);
    EXPECT_EQ(text.text, "{gap}");
    const auto& second = std::get<Support::PageLayerChange>(result.changes[1]);
    EXPECT_EQ(second.key, includeLayer.key);
    const auto& overrides = std::get<Data::PageTarvoInclude>(second.layer->content).constantList;
    EXPECT_EQ(std::get<Data::ConstantValue>(*overrides[0]).value, 6.0);
    // The source has to go with the conversion, otherwise the override would still depend on its
    // definition. The key stays, so the override remains the same item.
    EXPECT_FALSE(std::get<Data::ConstantValue>(*overrides[0]).source.has_value());
    EXPECT_EQ(Data::keyOf(*overrides[0]), Data::keyOf(*include.constantList[0]));
    // An override that cannot be evaluated keeps its definition, just as a failing equation keeps
    // its text.
    EXPECT_EQ(std::get<Data::ConstantValue>(*overrides[1]).source->definition, "nope");
    // The document is untouched.
    EXPECT_TRUE(std::holds_alternative<Data::ExpressionEquation>(layer.transform.scale.x));
    // Counting alone must agree with converting. It also confirms that the conversion above did
    // not alter the document, since all four are still there to convert.
    EXPECT_EQ(TarvoCore::Action::Document{}.countConvertibleExpressions(document), 4u);
}

TEST(ExpressionConversion, ADocumentWithoutEquationsHasNothingToConvert) {
    Data::Document document;
    // Newly appended layers hold plain values by default, so neither the page nor the material
    // gives the conversion anything to do.
    document.pageList.append().layerList.append();
    document.materialList.append().layerList.append();
    const auto result = TarvoCore::Action::Document{}.convertExpressionsToValues(document);
    EXPECT_EQ(result.count, 0u);
    EXPECT_TRUE(result.changes.empty());
}

} // namespace
