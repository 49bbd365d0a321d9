/*
 * Paints a table header cell as flat layers: the tint at the bottom, then the title, then the
 * image. Drawing and highlighting both end in drawHeader, so an override of that one method
 * changes the two together. The tint and the image are each optional.
 */
#include "Quenda/StyledTableHeaderCell.hpp"

#include "Quenda/Selectable.hpp"
#include "Quenda/platform/GraphicsContext.hpp"
#include "Quenda/platform/MainThread.hpp"

#include <cmath>

namespace Quenda {

using namespace Platform;

StyledTableHeaderCell::StyledTableHeaderCell(std::string title, ImageRef image) : TableHeaderCell(std::move(title)) {
    requireMainThread("StyledTableHeaderCell.init");
    this->image = std::move(image);
}

std::shared_ptr<TableViewStyle> StyledTableHeaderCell::classStyle() {
    static const std::shared_ptr<TableViewStyle> style = std::make_shared<TableViewStyle>();
    return style;
}

StyledControlState StyledTableHeaderCell::controlState() const {
    return enabledHighlightedState(isEnabled, isHighlighted);
}

void StyledTableHeaderCell::drawHeader(const Rect& frame) {
    GraphicsContext* context = GraphicsContext::current();
    if (const ColorRef tint = tintColor(); tint && context) {
        context->setFillColor(tint);
        context->fill(frame, CompositingOperation::sourceOver);
    }
    // A frame starting left of x = 5 counts as the first column. With a frame 100 by 17 at x = 0
    // and a text height of 13, dx is 4 and dy is 2, so the title gets 92 by 13 points.
    const double dx = frame.minX() < 5 ? 4 : 1;
    const double textHeight = font ? font->ascender() - font->descender() : 0;
    const double dy = std::floor((frame.height() - textHeight) / 2);
    const Rect text{{frame.minX() + dx, frame.minY() + dy}, {frame.width() - 2 * dx, frame.height() - 2 * dy}};
    attributedStringValue().draw(text);
    if (image) {
        const Size size = image->size();
        image->draw({{frame.minX() + (frame.width() - size.width) / 2, frame.minY() + (frame.height() - size.height) / 2},
                     size});
    }
}

void StyledTableHeaderCell::drawWithFrame(const Rect& frame, View&) {
    drawHeader(frame);
}

// The flag is ignored, which keeps the pressed cell looking idle.
void StyledTableHeaderCell::highlight(bool, const Rect& frame, View&) {
    drawHeader(frame);
}

std::shared_ptr<TableHeaderCell> StyledTableHeaderCell::copy() const {
    return std::make_shared<StyledTableHeaderCell>(*this);
}

} // namespace Quenda
