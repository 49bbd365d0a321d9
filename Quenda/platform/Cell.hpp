#pragma once

// The cell of a control: what the control shows (state, flags, title,
// image, font, values, tag), the view that draws it, and the platform's
// layout and drawing answers that styled cells refine.

#include "Quenda/Geometry.hpp"
#include "Quenda/platform/Font.hpp"
#include "Quenda/platform/Image.hpp"
#include "Quenda/platform/Object.hpp"

#include <memory>
#include <string>

namespace Quenda::Platform {

class View;
class FieldEditor;

class Cell : public Object {
public:
    // The rectangles of the title, the image and the drawing within a
    // cell's bounds (each the bounds), and the size the cell needs (-1 by
    // -1: none).
    [[nodiscard]] virtual Rect titleRect(const Rect& bounds) const { return bounds; }
    [[nodiscard]] virtual Rect imageRect(const Rect& bounds) const { return bounds; }
    [[nodiscard]] virtual Rect drawingRect(const Rect& bounds) const { return bounds; }
    [[nodiscard]] virtual Size cellSize() const { return {-1, -1}; }

    // Draws the cell in the frame of the view: the platform draws the
    // interior, which draws nothing of its own.
    virtual void drawWithFrame(const Rect& frame, View& view) { drawInterior(frame, view); }
    virtual void drawInterior(const Rect& frame, View& view);
    // The rectangle of the focus ring's mask, and its drawing.
    [[nodiscard]] virtual Rect focusRingMaskBounds(const Rect& frame, View& view) const;
    virtual void drawFocusRingMask(const Rect& frame, View& view);
    // Shows or hides the pressed look: the platform sets the flag.
    virtual void highlight(bool flag, const Rect& frame, View& view);
    // Places the field editor over the frame of the view for editing (or
    // for a selection of the text) and sets up its attributes.
    virtual void editWithFrame(const Rect& frame, View& view, FieldEditor& editor, const void* event);
    virtual void selectWithFrame(const Rect& frame, View& view, FieldEditor& editor, std::size_t start,
                                 std::size_t length);
    // The platform's set-up of the editor: nothing of its own.
    virtual FieldEditor& setUpFieldEditorAttributes(FieldEditor& editor) { return editor; }
    // The state a click leads to: on from anything but on, off from on.
    [[nodiscard]] virtual int nextState() const { return state == 1 ? 0 : 1; }

    bool isEnabled = true;
    // Off 0, on 1, mixed -1.
    int state = 0;
    bool isHighlighted = false;
    bool isBordered = false;
    bool isBezeled = false;
    bool isContinuous = false;
    std::string title;
    ImageRef image;
    // None: the platform's system font at its size.
    FontRef font;
    int tag = 0;
    double doubleValue = 0;
    std::string stringValue;
    // The view that draws the cell (its control).
    std::weak_ptr<View> controlView;
};

} // namespace Quenda::Platform
