/*
 * Places a document view in a clip view made on first use, and paints the background over the
 * bounds.
 */
#include "Quenda/platform/ScrollView.hpp"

namespace Quenda::Platform {

void ScrollView::setDocumentView(const ViewRef& view) {
    // Setting the same view again skips the removal.
    if (const ViewRef old = documentView(); old && old != view)
        old->removeFromSuperview();
    documentView_ = view;
    if (view)
        contentView()->addSubview(view);
}

std::shared_ptr<ClipView> ScrollView::contentView() {
    if (!contentView_) {
        // Takes the size the bounds have at this first request.
        contentView_ = View::make<ClipView>(Rect{{0, 0}, bounds().size});
        addSubview(contentView_);
    }
    return contentView_;
}

void ScrollView::draw(const Rect& dirtyRect) {
    View::draw(dirtyRect);
    GraphicsContext* context = GraphicsContext::current();
    if (!drawsBackground || !backgroundColor || !context)
        return;
    context->setFillColor(backgroundColor);
    context->fill(bounds(), CompositingOperation::sourceOver);
}

} // namespace Quenda::Platform
