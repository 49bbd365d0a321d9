/*
 * Checks the intrinsic size of the tool pop-up button, which depends on the platform's width, the
 * bezel image, the alignment insets and an optional fixed width. MeasuredCell and InsetTool
 * replace the first three with known numbers, so the arithmetic can be followed; the second test
 * uses the real style.
 */
#include "Quenda/ToolPopUpButton.hpp"

#include "StyleTesting.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;

namespace {

// A tool cell with a platform width and a bezel image of its own widths.
class MeasuredCell : public ToolPopUpButtonCell {
public:
    MeasuredCell(double platformWidth, double imageWidth) : platformWidth(platformWidth) {
        // The image is 20 high against the 18 of cellSize(), which is why both expected heights
        // are 20.
        bezels->setBezelImages({{StyledControlState::default_, Image::make({imageWidth, 20})}});
    }
    double platformWidth;
    std::shared_ptr<PopUpButtonCellStyle> bezels = std::make_shared<ToolPopUpButtonCellStyle>();
    std::shared_ptr<PopUpButtonCellStyle> style() const override { return bezels; }
    Size cellSize() const override { return {platformWidth, 18}; }
};

// A tool button with horizontal insets of 2 and 2.
class InsetTool : public ToolPopUpButton {
public:
    using ToolPopUpButton::ToolPopUpButton;
    EdgeInsets alignmentRectInsets() const override { return {0, 2, 0, 2}; }
};

} // namespace

TEST(ToolPopUpButton, TheInsetsComeOffTwiceWhenTheFirstWidthReachesTheImage) {
    struct Case {
        double platformWidth;
        double imageWidth;
        double styledWidth;
        double toolWidth;
    };
    // In the first case the larger width, 40, loses 2 + 2 and gives 36; that still reaches the
    // image's 30, so the tool button takes 4 off again and gets 32. In the second, 40 - 4 = 36
    // falls short of the image's 40 and stays.
    for (const Case c : {Case{40, 30, 36, 32}, Case{30, 40, 36, 36}}) {
        auto tool = std::make_shared<InsetTool>(Rect{{0, 0}, {40, 20}}, false, std::nullopt);
        tool->setCell(std::make_shared<MeasuredCell>(c.platformWidth, c.imageWidth));
        // The qualified call skips the tool button's override and gives the width before the
        // second deduction.
        EXPECT_EQ(tool->StyledPopUpButton::intrinsicContentSize(), (Size{c.styledWidth, 20}));
        EXPECT_EQ(tool->intrinsicContentSize(), (Size{c.toolWidth, 20}));
    }
}

TEST(ToolPopUpButton, TheToolStyleGovernsTheCell) {
    auto tool = std::make_shared<ToolPopUpButton>(Rect{{0, 0}, {40, 20}}, false, 50.0);
    ASSERT_NE(tool->toolCell(), nullptr);
    EXPECT_EQ(tool->cell()->font->pointSize(), 11);
    EXPECT_EQ(nameOf(tool->toolCell()->currentBezelImage()), "qui-popup-tool");
    EXPECT_EQ(tool->alignmentRectInsets(), EdgeInsets{});
    // "qui-popup-tool" is 20 x 20; no insets.
    EXPECT_EQ(tool->intrinsicContentSize(), (Size{50, 20}));
    // Borderless: the styled pop-up button's size.
    tool->setBordered(false);
    // The fixed width still holds without a border; only the height now comes from the platform's
    // button.
    EXPECT_EQ(tool->intrinsicContentSize(), (Size{50, tool->PopUpButton::intrinsicContentSize().height}));
    // A plain pop-up cell: the pop-up style's insets and sizes.
    tool->setBordered(true);
    tool->setCell(std::make_shared<StyledPopUpButtonCell>());
    EXPECT_EQ(tool->alignmentRectInsets(), (EdgeInsets{3, 2, 3, 2}));
    // The fixed width isn't exempt from the insets: 50 - 2 - 2 = 46.
    EXPECT_EQ(tool->intrinsicContentSize(), (Size{46, 16}));
}
