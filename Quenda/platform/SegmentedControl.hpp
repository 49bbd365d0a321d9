#pragma once

// A segmented control and its cell: segments with a label, an image, a
// width (0: sized to the label), an enabled flag and a tag; the selected
// segment, the key segment (the one the keyboard acts on) and, per segment,
// the highlight value that the platform's tracking sets: 0 none, 1 rolled
// over, 2 pressed, 3 pressed while selected, 4 selected and rolled over,
// 5 pressed with the menu open.
//
//   auto control = View::make<SegmentedControl>(Rect{{0, 0}, {200, 24}});
//   control->setSegmentCount(2);
//   control->setLabel("Fill", 0);
//   control->setSelectedSegment(1);
//
// The cell lays the segments out from the left of its frame, each its width
// wide (a label's measured width plus 16 when the width is 0) and the frame
// high, and draws each through `drawSegment`, which the platform leaves
// empty; the cell's size is the sum of the widths by 24.

#include "Quenda/platform/Control.hpp"

#include <string>
#include <vector>

namespace Quenda::Platform {

class SegmentedCell : public Cell {
public:
    struct Segment {
        std::string label;
        ImageRef image;
        double width = 0;
        bool isEnabled = true;
        int tag = 0;
        int highlight = 0;
    };

    SegmentedCell();

    [[nodiscard]] int segmentCount() const noexcept { return static_cast<int>(segments_.size()); }
    // Adds empty segments or drops the last ones.
    void setSegmentCount(int count);
    // The segment's label; empty for a segment outside the list.
    [[nodiscard]] std::string label(int segment) const;
    void setLabel(std::string label, int segment);
    [[nodiscard]] double width(int segment) const;
    // Stores the width of a segment in the list.
    virtual void setWidth(double width, int segment);
    [[nodiscard]] ImageRef image(int segment) const;
    void setImage(ImageRef image, int segment);
    [[nodiscard]] bool isSegmentEnabled(int segment) const;
    void setSegmentEnabled(bool enabled, int segment);

    // -1: none.
    [[nodiscard]] int selectedSegment() const noexcept { return selected_; }
    void setSelectedSegment(int segment);
    [[nodiscard]] int keySegment() const noexcept { return key_; }
    void setKeySegment(int segment);
    // The highlight value of the segment; 0 outside the list.
    [[nodiscard]] int highlightValue(int segment) const;
    void setHighlightValue(int value, int segment);

    // The frame of a segment within the cell's frame.
    [[nodiscard]] Rect segmentFrame(int segment, const Rect& cellFrame) const;
    // Calls `drawSegment` for every segment in its frame.
    void drawInterior(const Rect& frame, View& view) override;
    virtual void drawSegment(int segment, const Rect& frame, View& view);
    [[nodiscard]] virtual int interiorBackgroundStyle() const { return 0; }
    [[nodiscard]] virtual int interiorBackgroundStyleForSegment(int segment) const;
    [[nodiscard]] Size cellSize() const override;

private:
    [[nodiscard]] bool valid(int segment) const noexcept { return segment >= 0 && segment < segmentCount(); }
    [[nodiscard]] double layoutWidth(int segment) const;
    std::vector<Segment> segments_;
    int selected_ = -1;
    int key_ = 0;
};

class SegmentedControl : public Control {
public:
    explicit SegmentedControl(Rect frame = {}, std::shared_ptr<Cell> cell = std::make_shared<SegmentedCell>())
        : Control(frame, std::move(cell)) {}

    // The cell as a segmented cell; none when another cell was set.
    [[nodiscard]] std::shared_ptr<SegmentedCell> segmentedCell() const {
        return std::dynamic_pointer_cast<SegmentedCell>(cell());
    }
    [[nodiscard]] int segmentCount() const;
    void setSegmentCount(int count);
    void setLabel(std::string label, int segment);
    [[nodiscard]] std::string label(int segment) const;
    void setWidth(double width, int segment);
    [[nodiscard]] double width(int segment) const;
    [[nodiscard]] int selectedSegment() const;
    void setSelectedSegment(int segment);

    [[nodiscard]] bool acceptsFirstResponder() const override { return isEnabled(); }
    [[nodiscard]] Size intrinsicContentSize() const override { return cell()->cellSize(); }
};

} // namespace Quenda::Platform
