#pragma once

// A table column that carries an image, shown in its header cell, and a
// free identifier text for callers. The header cell shows the image as of
// the last time the cell was read or replaced; the header reads it each
// time it draws.
//
//   auto column = std::make_shared<StyledTableColumn>("visible");
//   column->setImage(eye);
//   column->headerCell()->image;            // eye

#include "Quenda/platform/Image.hpp"
#include "Quenda/platform/TableColumn.hpp"

#include <optional>
#include <string>

namespace Quenda {

class StyledTableColumn : public Platform::TableColumn {
public:
    explicit StyledTableColumn(std::string identifier = {});

    [[nodiscard]] virtual Platform::ImageRef image() const { return image_; }
    virtual void setImage(Platform::ImageRef image) { image_ = std::move(image); }
    [[nodiscard]] virtual const std::optional<std::string>& idString() const { return idString_; }
    virtual void setIdString(std::optional<std::string> text) { idString_ = std::move(text); }

    // The platform's cell, showing the column's image (none clears it).
    [[nodiscard]] std::shared_ptr<Platform::TableHeaderCell> headerCell() const override;
    // The column's image on the cell, then stored by the platform.
    void setHeaderCell(std::shared_ptr<Platform::TableHeaderCell> cell) override;

private:
    Platform::ImageRef image_;
    std::optional<std::string> idString_;
};

} // namespace Quenda
