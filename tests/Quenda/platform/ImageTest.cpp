/*
 * Checks how an image picks among its representations and places the chosen one in the current
 * context, which ContextScope sets for the draw calls. lockFocus() goes the other way: it hands
 * out a context to draw in and turns the result into the image's representation.
 */
#include "Quenda/platform/Image.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
namespace Colorimetry = TarvoCore::Foundation::Colorimetry;

TEST(Image, DrawsTheBestRepresentationIntoTheCurrentContext) {
    ImageRef image = Image::make({2, 2});
    auto onePoint = std::make_shared<BitmapRepresentation>(
        BitmapImage::fromRGBA8(2, 2, std::vector<std::uint8_t>(16, 255), Colorimetry::Profile::sRGB()), Size{2, 2});
    auto twoPoints = std::make_shared<BitmapRepresentation>(
        BitmapImage::fromRGBA8(4, 4, std::vector<std::uint8_t>(64, 255), Colorimetry::Profile::sRGB()), Size{2, 2});
    image->addRepresentation(onePoint);
    image->addRepresentation(twoPoints);
    RecordingContext doubled(2);
    doubled.concat(AffineTransform::scale(2, 2));
    // At a scale of 2, two points cover four pixels, which the 4-pixel bitmap matches; without a
    // context the 2-pixel one is chosen.
    EXPECT_EQ(image->bestRepresentation({{0, 0}, {2, 2}}, &doubled, {}), twoPoints);
    EXPECT_EQ(image->bestRepresentation({{0, 0}, {2, 2}}, nullptr, {}), onePoint);

    RecordingContext flat;
    flat.setFlipped(true);
    {
        ContextScope scope(flat);
        // The empty source rectangle stands for the whole image, recorded as 2 by 2. The
        // destination spans y 10 to 12, so mirroring maps y to 22 - y and 10 lands on 12; the
        // short overload below leaves the transform alone.
        image->draw({{0, 10}, {2, 2}}, {}, CompositingOperation::sourceOver, 0.5, true, {});
        image->draw({{0, 0}, {2, 2}});
    }
    ASSERT_EQ(flat.calls().size(), 2u);
    // Drawn upright in the flipped context: y mirrored around the destination.
    EXPECT_EQ(flat.calls()[0].transform.apply(Point{0, 10}), (Point{0, 12}));
    EXPECT_EQ(flat.calls()[0].fraction, 0.5);
    EXPECT_EQ(flat.calls()[0].source, (Rect{{0, 0}, {2, 2}}));
    EXPECT_TRUE(flat.calls()[1].transform.isIdentity());
}

TEST(Image, LockFocusStartsWithTheContentAndReplacesTheRepresentations) {
    ImageRef image = Image::make({2, 1});
    image->addRepresentation(std::make_shared<BitmapRepresentation>(
        BitmapImage::fromRGBA8(2, 1, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 0, 0}, Colorimetry::Profile::sRGB())));
    image->lockFocus([](GraphicsContext& context) {
        EXPECT_EQ(GraphicsContext::current(), &context);
        context.setFillColor(makeColorRef(Color::sRGB(0, 1, 0)));
        // Paints the right pixel, transparent until now; the red left one must survive from the
        // old representation.
        context.fill({{1, 0}, {1, 1}}, CompositingOperation::sourceOver);
    });
    ASSERT_EQ(image->representations().size(), 1u);
    auto rep = std::dynamic_pointer_cast<const BitmapRepresentation>(image->representations().front());
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->bitmap()->pixel(0, 0), (BitmapImage::RGBA{1, 0, 0, 1}));
    EXPECT_EQ(rep->bitmap()->pixel(1, 0), (BitmapImage::RGBA{0, 1, 0, 1}));

    ImageRef empty = Image::make();
    // With no size the callback must not run, and no representation is added.
    empty->lockFocus([](GraphicsContext&) { ADD_FAILURE() << "a zero-size image draws nothing"; });
    EXPECT_TRUE(empty->representations().empty());
}

TEST(Image, VectorRepresentationsDrawIntoTheDestination) {
    ImageRef image = Image::make({10, 10});
    image->addRepresentation(std::make_shared<VectorRepresentation>(Size{10, 10}, [](GraphicsContext& c) {
        c.fill({{0, 0}, {5, 10}}, CompositingOperation::sourceOver);
    }));
    RecordingContext context;
    {
        ContextScope scope(context);
        image->draw({{100, 0}, {20, 20}});
    }
    ASSERT_EQ(context.calls().size(), 1u);
    // The 10 by 10 drawing is scaled by 2 and shifted by 100, so its left half lands at x 100 to
    // 110 over the full height.
    EXPECT_EQ(context.calls()[0].transform.apply(Rect{{0, 0}, {5, 10}}), (Rect{{100, 0}, {10, 20}}));
}
