#pragma once

// A scroll view: a view that shows a document view inside its clip view
// and paints its background colour behind it when it draws its background.
//
//   auto scroll = View::make<ScrollView>(Rect{{0, 0}, {200, 100}});
//   scroll->setDocumentView(outline);       // the outline goes into the clip view

#include "Quenda/platform/ClipView.hpp"
#include "Quenda/platform/View.hpp"

namespace Quenda::Platform {

class ScrollView : public View {
public:
    using View::View;

    ColorRef backgroundColor;
    bool drawsBackground = true;

    [[nodiscard]] ViewRef documentView() const { return documentView_.lock(); }
    // Replaces the document view; the new one becomes the clip view's
    // subview.
    void setDocumentView(const ViewRef& view);
    // The clip view, filling the bounds; made and added on first request.
    [[nodiscard]] std::shared_ptr<ClipView> contentView();

    // The background colour over the bounds when it draws its background.
    void draw(const Rect& dirtyRect) override;

private:
    std::weak_ptr<View> documentView_;
    std::shared_ptr<ClipView> contentView_;
};

} // namespace Quenda::Platform
