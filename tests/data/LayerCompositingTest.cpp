/*
 * Settles what a default compositing record holds and when a record counts as plain. Plain means
 * the default operators, no legacy flag, and literal 1 and 0 for opacity and sharpness, so one
 * deviating field is enough to lose it. The operators that alter the lower operand under a
 * transparent upper one are found by trying every enum number.
 */
#include "TarvoCore/data/LayerCompositing.hpp"

#include "TarvoCore/data/Material.hpp"
#include "TarvoCore/data/Page.hpp"

#include "ModelText.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCore;
using namespace TarvoCore::Data;

TEST(LayerCompositingTest, DefaultIsThePlainRecord) {
    const LayerCompositing compositing;
    EXPECT_EQ(Enum::toNumber(compositing.alpha), 3u);
    EXPECT_EQ(TarvoTest::modelText(compositing), "{alpha=AboveOver color=Default legacy=false opacity=1 sharpness=0}");
    EXPECT_TRUE(isPlain(compositing));
    // One key for the record and one each for the opacity and sharpness expressions; the operators
    // and the flag have none.
    EXPECT_EQ(keysOf(compositing).size(), 3u);
}

TEST(LayerCompositingTest, PlainMeansExactlyTheDefaultValuesAsLiterals) {
    struct Case {
        const char* what;
        void (*change)(LayerCompositing&);
        bool plain;
    };
    const Case cases[] = {
        {"opacity as an equation of 1", [](LayerCompositing& c) { c.opacity = makeEquation("1"); }, false},
        {"opacity 1 within tolerance", [](LayerCompositing& c) { c.opacity = makeExpression(1.0 - 1e-17); }, true},
        {"opacity 0.5", [](LayerCompositing& c) { c.opacity = makeExpression(0.5); }, false},
        {"sharpness 1", [](LayerCompositing& c) { c.sharpness = makeExpression(1.0); }, false},
        {"legacy", [](LayerCompositing& c) { c.legacy = true; }, false},
        {"alpha Clear", [](LayerCompositing& c) { c.alpha = Enum::AlphaCompositing::Clear; }, false},
        {"colour Screen", [](LayerCompositing& c) { c.color = Enum::ColorCompositing::Screen; }, false},
    };
    for (const Case& c : cases) {
        // A fresh record per case keeps the changes from adding up.
        LayerCompositing compositing;
        c.change(compositing);
        EXPECT_EQ(isPlain(compositing), c.plain) << c.what;
    }
}

TEST(LayerCompositingTest, SixOperatorsChangeTheBelowOperandWhereTransparent) {
    std::string names;
    for (std::uint32_t n = 0; n < Enum::caseCount<Enum::AlphaCompositing>; ++n) {
        const auto alpha = *Enum::fromNumber<Enum::AlphaCompositing>(n);
        if (changesBelowWhereTransparent(alpha)) {
            names += names.empty() ? "" : " ";
            names += Enum::toName(alpha);
        }
    }
    // The names follow the numeric order of the enum, so renumbering the operators can break this
    // text even if the rule is unchanged.
    EXPECT_EQ(names, "Clear AboveOnly AboveInside BelowInside AboveOutside BelowAtop");
}

TEST(LayerCompositingTest, PageAndMaterialLayersStartWithEqualRecordsApartFromKeys) {
    const PageLayer page;
    const MaterialLayer material;
    EXPECT_EQ(TarvoTest::modelText(page.compositing), TarvoTest::modelText(material.compositing));
    // The texts above can be equal only because modelText leaves the keys out.
    EXPECT_NE(page.compositing.key, material.compositing.key);
}

} // namespace
