#pragma once

// Table and outline cell views built in code: `XiblessTableCellView` for
// plain cells, `XiblessStyledTableCellView` for cells in the kit's style.
// Subclasses put their subviews and constraints into `setupView()`, which
// runs once for each cell, after the cell is made and before anyone else
// sees it. Make them through `make`, which runs the hook (a constructor
// cannot call a subclass's override):
//
//   class NameCell : public Quenda::XiblessStyledTableCellView {
//   public:
//       using XiblessStyledTableCellView::XiblessStyledTableCellView;
//       void setupView() override { addSubview(label); setTextField(label); }
//   };
//   auto cell = Quenda::XiblessStyledTableCellView::make<NameCell>(Rect{{0, 0}, {120, 17}});
//
// Neither is loaded from an archive or an interface file.

#include "Quenda/StyledTableCellView.hpp"
#include "Quenda/platform/MainThread.hpp"
#include "Quenda/platform/TableCellView.hpp"

#include <concepts>
#include <memory>

namespace Quenda {

class XiblessTableCellView : public Platform::TableCellView {
public:
    explicit XiblessTableCellView(Rect frame = {}) : TableCellView(frame) {
        Platform::requireMainThread("XiblessTableCellView.init");
    }

    // A new cell of the class with the frame, its setupView() run.
    template <std::derived_from<XiblessTableCellView> V = XiblessTableCellView>
    [[nodiscard]] static std::shared_ptr<V> make(Rect frame = {}) {
        auto cell = std::make_shared<V>(frame);
        cell->setupView();
        return cell;
    }

    virtual void setupView() {}
};

class XiblessStyledTableCellView : public StyledTableCellView {
public:
    explicit XiblessStyledTableCellView(Rect frame = {}) : StyledTableCellView(frame) {
        Platform::requireMainThread("XiblessStyledTableCellView.init");
    }

    template <std::derived_from<XiblessStyledTableCellView> V = XiblessStyledTableCellView>
    [[nodiscard]] static std::shared_ptr<V> make(Rect frame = {}) {
        auto cell = std::make_shared<V>(frame);
        cell->setupView();
        return cell;
    }

    virtual void setupView() {}
};

} // namespace Quenda
