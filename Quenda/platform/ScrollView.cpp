#include "Quenda/platform/ScrollView.hpp"

namespace Quenda::Platform {

void ScrollView::setDocumentView(const ViewRef& view) {
    if (const ViewRef old = documentView(); old && old != view)
        old->removeFromSuperview();
    documentView_ = view;
    if (view)
        addSubview(view);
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
