/*
 * Keeps a list of segments and works out where each one stands, with the control as a thin front
 * for its cell. Accessors check the index first: reads outside the list give a neutral value and
 * writes there do nothing. Layout is not cached; drawing, frames and the cell size all sum the
 * same per-segment layout width, so a new label or width takes effect at the next call. The
 * control's setters pass the value to the cell and then ask for a redraw.
 */
#include "Quenda/platform/SegmentedControl.hpp"

#include <algorithm>
#include <cmath>

namespace Quenda::Platform {

namespace {
constexpr double labelPadding = 16;
constexpr double cellHeight = 24;
} // namespace

SegmentedCell::SegmentedCell() {
    font = Font::systemFont(13);
}

// A negative count empties the list. Segments that remain keep their contents, and a selection
// that falls off the end is cleared: going from 5 segments to 3 with segment 4 selected leaves -1.
void SegmentedCell::setSegmentCount(int count) {
    segments_.resize(static_cast<std::size_t>(std::max(count, 0)));
    if (selected_ >= segmentCount())
        selected_ = -1;
}

std::string SegmentedCell::label(int segment) const {
    return valid(segment) ? segments_[std::size_t(segment)].label : std::string{};
}

void SegmentedCell::setLabel(std::string label, int segment) {
    if (valid(segment))
        segments_[std::size_t(segment)].label = std::move(label);
}

double SegmentedCell::width(int segment) const {
    return valid(segment) ? segments_[std::size_t(segment)].width : 0;
}

void SegmentedCell::setWidth(double width, int segment) {
    if (valid(segment))
        segments_[std::size_t(segment)].width = width;
}

ImageRef SegmentedCell::image(int segment) const {
    return valid(segment) ? segments_[std::size_t(segment)].image : nullptr;
}

void SegmentedCell::setImage(ImageRef image, int segment) {
    if (valid(segment))
        segments_[std::size_t(segment)].image = std::move(image);
}

bool SegmentedCell::isSegmentEnabled(int segment) const {
    return valid(segment) && segments_[std::size_t(segment)].isEnabled;
}

void SegmentedCell::setSegmentEnabled(bool enabled, int segment) {
    if (valid(segment))
        segments_[std::size_t(segment)].isEnabled = enabled;
}

// An index outside the list clears the selection instead of leaving the old one, so the stored
// value is either -1 or a segment that exists.
void SegmentedCell::setSelectedSegment(int segment) {
    selected_ = valid(segment) ? segment : -1;
}

void SegmentedCell::setKeySegment(int segment) {
    key_ = valid(segment) ? segment : -1;
}

int SegmentedCell::highlightValue(int segment) const {
    return valid(segment) ? segments_[std::size_t(segment)].highlight : 0;
}

void SegmentedCell::setHighlightValue(int value, int segment) {
    if (valid(segment))
        segments_[std::size_t(segment)].highlight = value;
}

double SegmentedCell::layoutWidth(int segment) const {
    const double stored = width(segment);
    if (stored > 0)
        return stored;
    // Rounding up before the padding keeps the label from being cut: a measured 31.2 gives 32 + 16
    // = 48. An empty label, or no font, leaves the padding alone.
    const std::string text = label(segment);
    const double measured = font && !text.empty() ? std::ceil(font->measure(text).width) : 0;
    return measured + labelPadding;
}

Rect SegmentedCell::segmentFrame(int segment, const Rect& cellFrame) const {
    const Rect f = cellFrame.standardized();
    double x = f.minX();
    // The bound on the count lets an index past the end stop at the right edge of the last
    // segment, where the result has zero width. With widths 50 and 60, segment 1 starts 50 from
    // the left.
    for (int s = 0; s < segment && s < segmentCount(); ++s)
        x += layoutWidth(s);
    return {{x, f.minY()}, {valid(segment) ? layoutWidth(segment) : 0, f.height()}};
}

void SegmentedCell::drawInterior(const Rect& frame, View& view) {
    for (int s = 0; s < segmentCount(); ++s)
        drawSegment(s, segmentFrame(s, frame), view);
}

void SegmentedCell::drawSegment(int, const Rect&, View&) {}

int SegmentedCell::interiorBackgroundStyleForSegment(int) const {
    return interiorBackgroundStyle();
}

Size SegmentedCell::cellSize() const {
    double total = 0;
    for (int s = 0; s < segmentCount(); ++s)
        total += layoutWidth(s);
    return {total, cellHeight};
}

// Defines a setter that hands its value to the cell's setter of the same name. The move spares a
// string copy, and the redraw is requested even when there is no segmented cell.
#define QUENDA_FORWARD_SET(name, Type)                  \
    void SegmentedControl::name(Type value, int segment) { \
        if (const auto c = segmentedCell())             \
            c->name(std::move(value), segment);         \
        needsDisplay = true;                            \
    }
QUENDA_FORWARD_SET(setLabel, std::string)
QUENDA_FORWARD_SET(setWidth, double)
#undef QUENDA_FORWARD_SET

int SegmentedControl::segmentCount() const {
    const auto c = segmentedCell();
    return c ? c->segmentCount() : 0;
}

void SegmentedControl::setSegmentCount(int count) {
    if (const auto c = segmentedCell())
        c->setSegmentCount(count);
    needsDisplay = true;
}

std::string SegmentedControl::label(int segment) const {
    const auto c = segmentedCell();
    return c ? c->label(segment) : std::string{};
}

double SegmentedControl::width(int segment) const {
    const auto c = segmentedCell();
    return c ? c->width(segment) : 0;
}

int SegmentedControl::selectedSegment() const {
    const auto c = segmentedCell();
    return c ? c->selectedSegment() : -1;
}

void SegmentedControl::setSelectedSegment(int segment) {
    if (const auto c = segmentedCell())
        c->setSelectedSegment(segment);
    needsDisplay = true;
}

} // namespace Quenda::Platform
