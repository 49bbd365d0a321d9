#pragma once

// The kit's segmented control, used as a tab bar: its cell draws each
// segment itself (the state image of the shared segmented style stretched
// to the segment's width, the label centred on it, the kit's ring around
// the key segment), sizes segments to their labels plus the style's
// padding, and by default does not show the selected segment as selected.
//
//   auto tabs = std::make_shared<StyledSegmentedControl>(Rect{{0, 0}, {200, 24}});
//   tabs->setSegmentCount(2);
//   tabs->setLabel("Fill", 0);
//   tabs->setWidth(0, 0);                  // the label's width + 42
//   tabs->setHideSelection(false);         // the selected tab drawn selected

#include "Quenda/SegmentedCellStyle.hpp"
#include "Quenda/platform/SegmentedControl.hpp"

#include <map>

namespace Quenda {

class StyledSegmentedCell : public Platform::SegmentedCell, public StyledControl<SegmentedCellStyle> {
public:
    // One segmented style shared by every cell, made on first use.
    [[nodiscard]] static std::shared_ptr<SegmentedCellStyle> classStyle();
    [[nodiscard]] std::shared_ptr<SegmentedCellStyle> style() const override { return classStyle(); }
    // The cell rule of its state, enabled and highlighted flags.
    [[nodiscard]] StyledControlState controlState() const override;

    bool hideSelection = true;
    // The frame each segment was last drawn in.
    std::map<int, Rect> cachedSegmentFrames;

    // Default (plus disabled), highlighted for the highlight values 2, 3
    // and 5, selected for the selected segment unless the selection is
    // hidden.
    [[nodiscard]] StyledControlState controlStateForSegment(int segment) const;
    // The segment's width less the side margins, as high as its state image
    // less the vertical margins, centred on the frame.
    [[nodiscard]] Rect imageRectForSegment(int segment, const Rect& frame) const;

    // A labelled segment takes its label's width plus the style's padding.
    void setWidth(double width, int segment) override;
    // Only the interior.
    void drawWithFrame(const Rect& frame, Platform::View& view) override { drawInterior(frame, view); }
    void drawSegment(int segment, const Rect& frame, Platform::View& view) override;
    [[nodiscard]] int interiorBackgroundStyle() const override;
    [[nodiscard]] int interiorBackgroundStyleForSegment(int) const override { return interiorBackgroundStyle(); }
    // The key segment's image rectangle in its cached frame; zero before
    // it is drawn.
    [[nodiscard]] Rect focusRingMaskBounds(const Rect& frame, Platform::View& view) const override;
    void drawFocusRingMask(const Rect&, Platform::View&) override {}
};

class StyledSegmentedControl : public Platform::SegmentedControl {
public:
    explicit StyledSegmentedControl(Rect frame = {})
        : SegmentedControl(frame, std::make_shared<StyledSegmentedCell>()) {}

    // The cell's flag (false for another cell); writing redraws.
    [[nodiscard]] bool hideSelection() const;
    void setHideSelection(bool hide);
    // The platform's size, at least the cell state's image.
    [[nodiscard]] Size intrinsicContentSize() const override;

private:
    [[nodiscard]] std::shared_ptr<StyledSegmentedCell> styledCell() const {
        return std::dynamic_pointer_cast<StyledSegmentedCell>(cell());
    }
};

} // namespace Quenda
