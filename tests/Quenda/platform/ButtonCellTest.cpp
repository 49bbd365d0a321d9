/*
 * Checks the button cell's masks, layout, image choice, size and drawing. The button type sets
 * which bits highlight a cell and show its state, and those bits then decide whether the alternate
 * image appears. Layout is tested with a 10 by 8 image in bounds of 100 by 20, and drawing goes
 * through a real button into a recording context.
 */
#include "Quenda/platform/ButtonCell.hpp"

#include "Quenda/platform/Control.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quenda;
using namespace Quenda::Platform;

TEST(ButtonCell, ButtonTypesSetTheMasks) {
    struct Case {
        int type;
        int highlights;
        int shows;
    };
    const Case cases[] = {
        {ButtonCell::momentaryLight, 6, 0}, {ButtonCell::pushOnPushOff, 6, 8}, {ButtonCell::toggle, 3, 1},
        {ButtonCell::switchButton, 1, 1},   {ButtonCell::radio, 1, 1},         {ButtonCell::momentaryChange, 1, 0},
    };
    for (const Case& c : cases) {
        // A fresh cell for each case, so no mask carries over from the previous type.
        ButtonCell cell;
        cell.setButtonType(c.type);
        EXPECT_EQ(cell.buttonType(), c.type);
        EXPECT_EQ(cell.highlightsBy, c.highlights) << c.type;
        EXPECT_EQ(cell.showsStateBy, c.shows) << c.type;
    }
}

TEST(ButtonCell, ImageAndTitleLayout) {
    ButtonCell cell;
    cell.image = Image::make({10, 8});
    cell.title = "Go";
    const Rect bounds{{0, 0}, {100, 20}};
    struct Case {
        int position;
        Rect image;
        Rect title;
    };
    // A centred image sits at x = (100 - 10) / 2 = 45 and y = (20 - 8) / 2 = 6. Beside an image
    // the title loses its 10 points and a gap of 2, leaving 88. Above the title, the image touches
    // the top at 20 - 8 = 12.
    const Case cases[] = {
        {ButtonCell::noImage, {{50, 10}, {0, 0}}, bounds},
        {ButtonCell::imageOnly, {{45, 6}, {10, 8}}, bounds},
        {ButtonCell::imageLeft, {{0, 6}, {10, 8}}, {{12, 0}, {88, 20}}},
        {ButtonCell::imageTrailing, {{90, 6}, {10, 8}}, {{0, 0}, {88, 20}}},
        {ButtonCell::imageAbove, {{45, 12}, {10, 8}}, bounds},
    };
    for (const Case& c : cases) {
        cell.imagePosition = c.position;
        EXPECT_EQ(cell.imageRect(bounds), c.image) << c.position;
        EXPECT_EQ(cell.titleRect(bounds), c.title) << c.position;
    }
}

TEST(ButtonCell, TheAlternateImageShowsWhenOn) {
    ButtonCell cell;
    cell.image = Image::make({4, 4});
    cell.alternateImage = Image::make({6, 6});
    cell.state = 1;
    // The cell is on, but its default type does not show state by content, so the normal image
    // stays.
    EXPECT_EQ(cell.shownImage(), cell.image);
    cell.setButtonType(ButtonCell::toggle);
    EXPECT_EQ(cell.shownImage(), cell.alternateImage);
}

TEST(ButtonCell, SizesAndBorders) {
    ButtonCell cell;
    cell.title = "Save";
    const Size title = cell.attributedTitle().size();
    EXPECT_EQ(cell.cellSize(), (Size{std::ceil(title.width), std::ceil(title.height)}));
    cell.isBordered = true;
    // A border adds 12 to the width and 6 to the height.
    EXPECT_EQ(cell.cellSize(), (Size{std::ceil(title.width) + 12, std::ceil(title.height) + 6}));
    cell.image = Image::make({10, 30});
    cell.imagePosition = ButtonCell::imageOnly;
    // With only the image shown the title no longer counts: 10 + 12 = 22 by 30 + 6 = 36.
    EXPECT_EQ(cell.cellSize(), (Size{22, 36}));
}

TEST(ButtonCell, InteriorDrawsImageAndTitle) {
    auto button = std::make_shared<Button>(Rect{{0, 0}, {80, 20}});
    button->setTitle("Go");
    auto image = Image::make({10, 10});
    image->lockFocus([](GraphicsContext& c) { c.fill({{0, 0}, {10, 10}}, CompositingOperation::sourceOver); });
    button->setImage(image);
    button->setImagePosition(ButtonCell::imageLeft);
    // Disabling the button is what makes the image draw at half strength below.
    button->setEnabled(false);
    RecordingContext context;
    button->displayIgnoringOpacity(button->bounds(), context);
    // The image is recorded first and the title second, with no call for a border.
    ASSERT_EQ(context.calls().size(), 2u);
    EXPECT_EQ(context.calls()[0].kind, RecordingContext::Kind::drawBitmap);
    EXPECT_EQ(context.calls()[0].fraction, 0.5);
    EXPECT_EQ(context.calls()[1].kind, RecordingContext::Kind::drawText);
    EXPECT_EQ(context.calls()[1].text, "Go");
}
