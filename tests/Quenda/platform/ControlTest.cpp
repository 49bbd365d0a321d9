#include "Quenda/platform/Control.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

namespace {

class InsetCell : public Cell {
public:
    [[nodiscard]] Rect titleRect(const Rect& bounds) const override { return bounds.inset({1, 2, 3, 4}, false); }
};

} // namespace

TEST(Control, ForwardsToItsCellAndKeepsTheLayoutAnswers) {
    auto slider = std::make_shared<Slider>(Rect{{0, 0}, {100, 20}});
    slider->setDoubleValue(0.25);
    slider->setState(1);
    slider->setTag(7);
    slider->setTitle("Opacity");
    slider->setEnabled(false);
    EXPECT_EQ(slider->cell()->doubleValue, 0.25);
    EXPECT_EQ(slider->cell()->state, 1);
    EXPECT_EQ(slider->cell()->tag, 7);
    EXPECT_EQ(slider->cell()->title, "Opacity");
    EXPECT_FALSE(slider->cell()->isEnabled);
    EXPECT_EQ(slider->minValue, 0);
    EXPECT_EQ(slider->maxValue, 1);

    const Rect bounds{{0, 0}, {50, 20}};
    const Cell plain;
    EXPECT_EQ(plain.titleRect(bounds), bounds);
    EXPECT_EQ(plain.imageRect(bounds), bounds);
    EXPECT_EQ(plain.drawingRect(bounds), bounds);
    EXPECT_EQ(plain.cellSize(), (Size{-1, -1}));
    auto button = std::make_shared<Button>(Rect{}, std::make_shared<InsetCell>());
    EXPECT_EQ(button->cell()->titleRect(bounds), (Rect{{2, 3}, {44, 16}}));
    button->setCell(nullptr);  // a control always has a cell
    EXPECT_TRUE(button->cell());
}

TEST(Control, ImageViewsDrawTheirImageInTheirBounds) {
    auto view = std::make_shared<ImageView>(Rect{{0, 0}, {4, 4}});
    ImageRef image = Image::make({2, 2});
    image->addRepresentation(std::make_shared<BitmapRepresentation>(BitmapImage::fromRGBA8(
        2, 2, std::vector<std::uint8_t>(16, 255), TarvoCore::Foundation::Colorimetry::Profile::sRGB())));
    view->setImage(image);
    RecordingContext context;
    view->displayIgnoringOpacity(view->bounds(), context);
    ASSERT_EQ(context.calls().size(), 1u);
    EXPECT_EQ(context.calls()[0].kind, RecordingContext::Kind::drawBitmap);
    EXPECT_EQ(context.calls()[0].rect, (Rect{{0, 0}, {4, 4}}));
}
