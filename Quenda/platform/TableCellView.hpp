#pragma once

// The view of one cell of a table: the object it shows and the text field
// and image view that show it (outlets: never kept alive by the cell).
//
//   auto cell = View::make<TableCellView>(Rect{{0, 0}, {100, 17}});
//   cell->addSubview(label);
//   cell->setTextField(label);
//   cell->setObjectValue(item);

#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/View.hpp"

#include <memory>

namespace Quenda::Platform {

class TableCellView : public View {
public:
    using View::View;

    [[nodiscard]] std::shared_ptr<TextField> textField() const { return textField_.lock(); }
    void setTextField(const std::shared_ptr<TextField>& field) { textField_ = field; }
    [[nodiscard]] std::shared_ptr<ImageView> imageView() const { return imageView_.lock(); }
    void setImageView(const std::shared_ptr<ImageView>& view) { imageView_ = view; }

    [[nodiscard]] virtual ObjectRef objectValue() const { return objectValue_; }
    virtual void setObjectValue(ObjectRef value) { objectValue_ = std::move(value); }
    // Before the view shows another row; the platform's does nothing.
    virtual void prepareForReuse() {}

    // The raw background style (normal 0).
    int backgroundStyle = 0;

private:
    std::weak_ptr<TextField> textField_;
    std::weak_ptr<ImageView> imageView_;
    ObjectRef objectValue_;
};

} // namespace Quenda::Platform
