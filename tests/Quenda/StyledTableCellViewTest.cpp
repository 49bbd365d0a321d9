/*
 * Checks how a styled table cell view carries selection to its text field and subviews, resets
 * itself for a new object, reports its size and finds the disclosure button of its row. CellScene
 * supplies a cell with a row label, and CountingSelectable counts the calls that reach an ordinary
 * selectable subview. Several tests clear a colour or a layout flag just before the call under
 * test, so that what they find afterwards was set by that call.
 */
#include "Quenda/StyledTableCellView.hpp"

#include "ControlTesting.hpp"
#include "StyleTesting.hpp"

#include "Quenda/StyledTableRowLabel.hpp"
#include "Quenda/platform/TableRowView.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;
using namespace Quenda::Testing;

namespace {

// A cell view with a row label as its text field.
struct CellScene {
    std::shared_ptr<StyledTableCellView> cell = View::make<StyledTableCellView>(Rect{{0, 0}, {150, 20}});
    std::shared_ptr<StyledTableRowLabel> label = View::make<StyledTableRowLabel>();

    // The label needs both steps: as a subview it is in the view tree, and as the text field it is
    // what the cell recolours and empties.
    CellScene() {
        cell->addSubview(label);
        cell->setTextField(label);
    }
    [[nodiscard]] Color textColor() const { return valueOf(label->styledCell()->textColor); }
};

// A selectable view that counts what it is told.
class CountingSelectable : public View, public Selectable {
public:
    using View::View;
    [[nodiscard]] bool isSelected() const override { return selected; }
    void setSelected(bool s) override {
        selected = s;
        ++told;
    }
    bool selected = false;
    int told = 0;
};

} // namespace

TEST(StyledTableCellView, SelectionRecoloursTheTextFieldAndPassesDown) {
    CellScene scene;
    EXPECT_FALSE(scene.cell->isSelected());
    EXPECT_EQ(scene.cell->controlState().rawValue, 1);
    const auto style = StyledTableCellView::classStyle();
    EXPECT_EQ(style, StyledTableCellView::classStyle());
    scene.cell->setSelected(true);
    // Selection adds 4 to the idle state of 1.
    EXPECT_EQ(scene.cell->controlState().rawValue, 5);
    EXPECT_EQ(scene.textColor(), valueOf(style->selectedTextColor()));
    EXPECT_TRUE(scene.label->isSelected());
    scene.cell->setSelected(false);
    EXPECT_EQ(scene.textColor(), valueOf(style->textColor()));
    EXPECT_FALSE(scene.label->isSelected());
}

TEST(StyledTableCellView, TheSameFlagTwiceIsPassedOnTwice) {
    CellScene scene;
    // The counter is a mere subview and not the text field, so its count shows that the flag goes
    // to selectable subviews in general.
    auto counter = View::make<CountingSelectable>();
    scene.cell->addSubview(counter);
    scene.label->styledCell()->textColor = nullptr;
    scene.cell->setSelected(true);
    // With the colour gone again, the second call has to set it anew although the flag does not
    // change. An early return for an equal flag would leave the colour null and the count at 1.
    scene.label->styledCell()->textColor = nullptr;
    scene.cell->setSelected(true);
    EXPECT_EQ(counter->told, 2);
    EXPECT_EQ(scene.textColor(), valueOf(StyledTableCellView::classStyle()->selectedTextColor()));
}

TEST(StyledTableCellView, ANewObjectValueEmptiesAndRecoloursTheTextField) {
    CellScene scene;
    scene.cell->setSelected(true);
    scene.label->setStringValue("Layer 1");
    // Colour and layout flag are cleared so that their later values come from setObjectValue. The
    // cell is still selected, hence the selected text colour and not the normal one.
    scene.label->styledCell()->textColor = nullptr;
    scene.cell->needsLayout = false;
    const auto object = std::make_shared<Object>();
    scene.cell->setObjectValue(object);
    EXPECT_EQ(scene.cell->objectValue(), object);
    EXPECT_EQ(scene.label->stringValue(), "");
    EXPECT_EQ(scene.textColor(), valueOf(StyledTableCellView::classStyle()->selectedTextColor()));
    EXPECT_TRUE(scene.cell->needsLayout);
    // Reuse alone does the same.
    scene.label->setStringValue("Layer 2");
    scene.cell->prepareForReuse();
    EXPECT_EQ(scene.label->stringValue(), "");
}

TEST(StyledTableCellView, ReachesAsFarAsItsTextFieldWithNoHeight) {
    // A field whose intrinsic width is 100, placed at x 20.
    class FixedField : public TextField {
    public:
        using TextField::TextField;
        [[nodiscard]] Size intrinsicContentSize() const override { return {100, 17}; }
    };
    auto cell = View::make<StyledTableCellView>(Rect{{0, 0}, {300, 20}});
    // Without a text field there is nothing to measure, and -1 stands for no intrinsic size in
    // that direction.
    EXPECT_EQ(cell->intrinsicContentSize(), (Size{-1, -1}));
    auto field = View::make<FixedField>(Rect{{20, 0}, {40, 17}});
    cell->addSubview(field);
    cell->setTextField(field);
    // The width is the field's x plus its intrinsic width, 20 + 100 = 120. The 40 of its frame
    // plays no part.
    EXPECT_EQ(cell->intrinsicContentSize(), (Size{120, -1}));
}

TEST(StyledTableCellView, TheDisclosureButtonIsTheRowsButtonTagged1000) {
    auto row = View::make<TableRowView>(Rect{{0, 0}, {200, 20}});
    auto cell = View::make<StyledTableCellView>(Rect{{20, 0}, {180, 20}});
    // The button is looked up among the views of the row, so a cell that is in no row yet gets
    // null rather than an error.
    EXPECT_EQ(cell->disclosureButton(), nullptr);
    row->addSubview(cell);
    auto plain = View::make<Button>(Rect{{0, 0}, {16, 16}});
    row->addSubview(plain);
    EXPECT_EQ(cell->disclosureButton(), nullptr);
    auto disclosure = View::make<Button>(Rect{{0, 0}, {16, 16}});
    disclosure->setTag(1000);
    row->addSubview(disclosure);
    // A second button with the same tag shows that the first one in subview order is returned.
    auto second = View::make<Button>(Rect{{0, 0}, {16, 16}});
    second->setTag(1000);
    row->addSubview(second);
    EXPECT_EQ(cell->disclosureButton(), disclosure);
}
