/*
 * Checks the named colours and images against their catalogue: the names and their number, that
 * every asset loads, known values and sizes, and which accessors exist. Loading problems are
 * caught by sending the error log into a string for a while. Shared accessors are compared by
 * pointer for identity and through the pointer for equal value.
 */
#include "Quenda/NamedAssets.hpp"

#include "Quenda/AssetCatalog.hpp"

#include "TarvoCore/foundation/Logging.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Quenda;
namespace Debug = TarvoCore::Foundation::Debug;

namespace {

// Each concept is true when the call in it compiles for T, which lets a test assert that a member
// does not exist.
template <typename T>
concept HasError = requires { T::error(); };
template <typename T>
concept HasHighlight = requires { T::Highlight::system(); };
template <typename T>
concept HasTextFieldExpression = requires { T::textFieldExpression(); };
template <typename T>
concept HasTrackingSliderCursor = requires { T::trackingSliderCursor(); };

} // namespace

TEST(NamedAssets, TheCatalogueNamesAreTheTwentyTwoColoursAndFiftyThreeImages) {
    std::set<std::string> colours;
    // A set drops repeated names, so the sizes checked below count distinct names and not list
    // entries.
    for (const ColorResource* r : ColorResources::all())
        colours.emplace(r->name);
    EXPECT_EQ(colours.size(), 22u);
    EXPECT_TRUE(colours.contains("Grey 100%"));
    EXPECT_FALSE(colours.contains("Grey 80%"));
    std::set<std::string> images;
    for (const ImageResource* r : ImageResources::all())
        images.emplace(r->name);
    EXPECT_EQ(images.size(), 53u);
    EXPECT_EQ(&ColorResources::grey50(), &ColorResources::grey50());
    EXPECT_EQ(ColorResources::highlightSystem().name, "Highlight/System");
}

TEST(NamedAssets, EveryAssetOfTheBuildBundleLoadsWithoutAWarning) {
    // Waiting here first keeps messages logged earlier out of the captured text.
    Debug::Error.barrier().get();
    std::ostringstream stream;
    Debug::Error.redirect(&stream).get();
    // The colours are not examined; they are made only so that a failed load would reach the log.
    for (const ColorResource* r : ColorResources::all())
        (void)makeColor(*r);
    for (const ImageResource* r : ImageResources::all()) {
        const auto image = makeImage(*r);
        EXPECT_FALSE(image->isEmpty()) << r->name;
        EXPECT_FALSE(image->isTemplate()) << r->name;
        EXPECT_EQ(image->representations().size(), 2u) << r->name;
    }
    // Wait for pending messages before reading the text, and undo the redirect before the local
    // stream goes away.
    Debug::Error.barrier().get();
    Debug::Error.redirect(nullptr).get();
    EXPECT_EQ(stream.str(), "");
}

TEST(NamedAssets, TheGreysAreTheSRGBGreysOfTheirPercentagesAndTheSizesHold) {
    struct Case {
        const Color& color;
        double value;
    };
    // Each value is the percentage of 255 rounded to a whole number: 30% is 76.5 and becomes 0x4D,
    // or 77, and 85% is 216.75 and becomes 0xD9, or 217.
    const Case cases[] = {{QDColors::grey20(), 0x33}, {QDColors::grey30(), 0x4D}, {QDColors::grey40(), 0x66},
                          {QDColors::grey50(), 0x80}, {QDColors::grey60(), 0x99}, {QDColors::grey70(), 0xB3},
                          {QDColors::grey85(), 0xD9}, {QDColors::grey100(), 0xFF}};
    for (const Case& c : cases)
        EXPECT_EQ(c.color, Color::sRGB(c.value / 255, c.value / 255, c.value / 255, 1)) << c.value;
    EXPECT_EQ(QDImagesAK::checkbox()->size(), (Size{16, 16}));
    EXPECT_EQ(QDImagesAK::checkboxOnDown()->size(), (Size{16, 16}));
    EXPECT_EQ(makeImage(ImageResources::quiCombobox())->size().height, 20);
    EXPECT_EQ(makeImage(ImageResources::quiComboboxUp())->size().width, 15);
}

TEST(NamedAssets, AppKitMembersAreOneSharedObjectMadeThroughTheValue) {
    EXPECT_EQ(QDColorsAK::grey50(), QDColorsAK::grey50());
    // Comparing through the pointer checks the colour itself; the line above checks that both
    // calls return one object.
    EXPECT_EQ(*QDColorsAK::grey50(), QDColors::grey50());
    EXPECT_EQ(QDColorsAK::Background::darker(), QDColorsAK::Background::darker());
    EXPECT_EQ(*QDColorsAK::Tarvo::darkPurple(), makeColor(ColorResources::tarvoDarkPurple()));
    EXPECT_EQ(QDImagesAK::button(), QDImagesAK::button());
    EXPECT_EQ(QDImagesAK::trackingSliderCursor(), QDImagesAK::trackingSliderCursor());
    EXPECT_EQ(QDImages::textField().size(), QDImagesAK::textField()->size());
    // Making a reference from the resource gives a new object, separate from the shared one.
    EXPECT_NE(makeColorRef(ColorResources::grey50()), QDColorsAK::grey50());
}

TEST(NamedAssets, ErrorAndHighlightAreNoMembersAndQDImagesLacksTwo) {
    // Checked while compiling, so adding such a member later breaks the build of this test.
    static_assert(!HasError<QDColors> && !HasError<QDColorsAK>);
    static_assert(!HasHighlight<QDColors> && !HasHighlight<QDColorsAK>);
    static_assert(!HasTextFieldExpression<QDImages> && !HasTrackingSliderCursor<QDImages>);
    static_assert(HasTextFieldExpression<QDImagesAK> && HasTrackingSliderCursor<QDImagesAK>);
    // The resource still exists in the catalogue although the colour classes offer no accessor for
    // it.
    EXPECT_EQ(ColorResources::error().name, "Error");
}
