#pragma once

// A scroll view: a view that shows a document view and paints its
// background colour behind it when it draws its background.
//
//   auto scroll = View::make<ScrollView>(Rect{{0, 0}, {200, 100}});
//   scroll->setDocumentView(outline);       // the outline becomes its subview

#include "Quenda/platform/View.hpp"

namespace Quenda::Platform {

class ScrollView : public View {
public:
    using View::View;

    ColorRef backgroundColor;
    bool drawsBackground = true;

    [[nodiscard]] ViewRef documentView() const { return documentView_.lock(); }
    // Replaces the document view; the new one becomes a subview.
    void setDocumentView(const ViewRef& view);

    // The background colour over the bounds when it draws its background.
    void draw(const Rect& dirtyRect) override;

private:
    std::weak_ptr<View> documentView_;
};

} // namespace Quenda::Platform
