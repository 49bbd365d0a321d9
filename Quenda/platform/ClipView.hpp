#pragma once

// The clip view of a scroll view: the view that holds the document view
// and whose bounds' origin is the scrolled-to point. Scrolling moves the
// bounds, so a clip view that posts bounds changes tells observers of
// every scroll.
//
//   scroll->contentView()->postsBoundsChangedNotifications = true;
//   scroll->contentView()->scrollToPoint({40, 0});   // posts the bounds change

#include "Quenda/platform/View.hpp"

namespace Quenda::Platform {

class ClipView : public View {
public:
    using View::View;
    // Document views lie from the top.
    [[nodiscard]] bool isFlipped() const override { return true; }
    // The bounds' origin becomes the point.
    void scrollToPoint(Point point) { setBoundsOrigin(point); }
};

} // namespace Quenda::Platform
