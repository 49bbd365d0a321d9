/*
 * Supplies the plain cell's defaults, which draw nothing and, for a selection, place the editor
 * exactly as for editing.
 */
#include "Quenda/platform/Cell.hpp"

#include "Quenda/platform/Window.hpp"

namespace Quenda::Platform {

void Cell::drawInterior(const Rect&, View&) {}

Rect Cell::focusRingMaskBounds(const Rect& frame, View&) const {
    return frame;
}

void Cell::drawFocusRingMask(const Rect&, View&) {}

void Cell::editWithFrame(const Rect& frame, View& view, FieldEditor& editor, const void*) {
    // The frame is in the view's own coordinates, but the editor's is set in those of the view's
    // superview.
    editor.setFrame(view.convertTo(frame, view.superview().get()));
    (void)setUpFieldEditorAttributes(editor);
}

void Cell::selectWithFrame(const Rect& frame, View& view, FieldEditor& editor, std::size_t, std::size_t) {
    editWithFrame(frame, view, editor, nullptr);
}

void Cell::highlight(bool flag, const Rect&, View&) {
    isHighlighted = flag;
}

} // namespace Quenda::Platform
