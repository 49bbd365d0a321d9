#pragma once

// The header cell of the kit's tables: a flat strip in its tint colour with
// its title and image, and none of the platform's chrome (no separators, no
// sort indicator, no pressed look: pressed, it draws as when idle).
//
//   auto cell = std::make_shared<StyledTableHeaderCell>("Name", nullptr);
//   cell->setTintColor(colour);
//   cell->drawWithFrame(header->headerRect(0), *header);

#include "Quenda/BaseStyle.hpp"
#include "Quenda/TableViewStyle.hpp"
#include "Quenda/platform/Image.hpp"
#include "Quenda/platform/TableHeaderCell.hpp"

#include <memory>
#include <string>

namespace Quenda {

class StyledTableHeaderCell : public Platform::TableHeaderCell, public StyledControl<TableViewStyle> {
public:
    // The platform's control background as the tint, the title, the image.
    StyledTableHeaderCell(std::string title, Platform::ImageRef image);

    // The one table style of all header cells, made on first use.
    [[nodiscard]] static std::shared_ptr<TableViewStyle> classStyle();
    [[nodiscard]] std::shared_ptr<TableViewStyle> style() const override { return classStyle(); }
    // Default, disabled, highlighted (also while disabled).
    [[nodiscard]] StyledControlState controlState() const override;

    // The fill under everything else; none: no fill.
    [[nodiscard]] virtual ColorRef tintColor() const { return tintColor_; }
    virtual void setTintColor(ColorRef color) { tintColor_ = std::move(color); }

    // The tint over the frame, the title inset (4 points in the first
    // column, 1 elsewhere, centred on the font's height) and the image at
    // its size in the frame's centre.
    virtual void drawHeader(const Rect& frame);
    void drawWithFrame(const Rect& frame, Platform::View& view) override;
    void highlight(bool flag, const Rect& frame, Platform::View& view) override;

    // A copy with a tint of its own.
    [[nodiscard]] std::shared_ptr<Platform::TableHeaderCell> copy() const override;

private:
    ColorRef tintColor_ = SystemColors::controlBackground();
};

} // namespace Quenda
