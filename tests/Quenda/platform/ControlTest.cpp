#include "Quenda/platform/Control.hpp"

#include "Quenda/platform/Application.hpp"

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

namespace {

struct Counter : Responder {
    std::vector<bool> highlighted;
    Control* control = nullptr;
    bool perform(std::string_view action, Object*) override {
        if (action != "hit:")
            return false;
        highlighted.push_back(control->isHighlighted());
        return true;
    }
    [[nodiscard]] bool respondsTo(std::string_view action) const override { return action == "hit:"; }
};

[[nodiscard]] Event mouse(std::uint32_t type, Point p) {
    Event e;
    e.type = type;
    e.locationInWindow = p;
    return e;
}

} // namespace

TEST(Control, TrackingAPressActsOnAReleaseInside) {
    Application& app = Application::shared();
    app.setClock([] { return 100.0; });
    auto button = std::make_shared<Button>(Rect{{0, 0}, {40, 20}});
    auto counter = std::make_shared<Counter>();
    counter->control = button.get();
    button->setTarget(counter);
    button->action = "hit:";
    // Without a queued release the press ends where it began.
    button->mouseDown(mouse(Event::leftMouseDown, {5, 5}));
    EXPECT_EQ(counter->highlighted, (std::vector<bool>{false}));
    EXPECT_EQ(button->state(), 1);
    app.postEvent(mouse(Event::leftMouseDragged, {60, 5}));
    app.postEvent(mouse(Event::leftMouseUp, {60, 5}));
    button->mouseDown(mouse(Event::leftMouseDown, {5, 5}));
    EXPECT_EQ(counter->highlighted.size(), 1u);
    EXPECT_EQ(button->state(), 1);
    EXPECT_EQ(app.queuedEventCount(), 0u);
    button->setEnabled(false);
    button->mouseDown(mouse(Event::leftMouseDown, {5, 5}));
    EXPECT_EQ(counter->highlighted.size(), 1u);
    app.setCurrentEvent(std::nullopt);
}

TEST(Control, ButtonSettingsLiveInItsCell) {
    Button button;
    button.setBezelStyle(ButtonCell::regularSquare);
    button.setImagePosition(ButtonCell::imageOnly);
    button.setButtonType(ButtonCell::toggle);
    EXPECT_EQ(button.buttonCell()->bezelStyle, ButtonCell::regularSquare);
    EXPECT_EQ(button.imagePosition(), ButtonCell::imageOnly);
    EXPECT_EQ(button.buttonCell()->showsStateBy, ButtonCell::contentsCellMask);
    button.setCell(std::make_shared<Cell>());
    EXPECT_EQ(button.bezelStyle(), ButtonCell::rounded);
    button.setBezelStyle(ButtonCell::smallSquare);
    EXPECT_EQ(button.bezelStyle(), ButtonCell::rounded);
}
