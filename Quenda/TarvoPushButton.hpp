#pragma once

// The kit's push button: its cell draws a stretched bezel image chosen by
// state (inset on a rounded bezel), a centred title in the fixed 10-point
// regular font, an optional image, and no platform focus ring; the button
// draws its own ring, can pin its width and height, and can be marked
// selected.
//
//   auto push = std::make_shared<TarvoPushButton>(Rect{{0, 0}, {100, 30}});
//   push->setTitle("Done");
//   push->fixedWidth = 120;       // intrinsic width 120

#include "Quenda/ButtonCellStyle.hpp"
#include "Quenda/Selectable.hpp"
#include "Quenda/platform/Control.hpp"

#include <optional>

namespace Quenda {

class TarvoPushButtonCell : public Platform::ButtonCell, public StyledControl<ButtonCellStyle>, public Selectable {
public:
    // No highlight mask.
    TarvoPushButtonCell();

    // One style shared by every push button cell.
    [[nodiscard]] static std::shared_ptr<ButtonCellStyle> classStyle();
    [[nodiscard]] std::shared_ptr<ButtonCellStyle> style() const override { return classStyle(); }
    [[nodiscard]] StyledControlState controlState() const override;
    [[nodiscard]] bool isSelected() const override { return selected_; }
    void setSelected(bool selected) override { selected_ = selected; }

    const EdgeInsets imageEdgeInsets{};
    const EdgeInsets titleEdgeInsets{4, 0, 6, 0};
    const EdgeInsets edgeInsets{3, 4, 5, 4};

    [[nodiscard]] Rect imageRect(const Rect& bounds) const override;
    [[nodiscard]] Rect titleRect(const Rect& bounds) const override;
    // The bezel's target rectangle: the frame, inset on a rounded bezel.
    [[nodiscard]] Rect bezelRect(const Rect& frame) const;
    void drawBezel(const Rect& frame, Platform::View& view) override;
    void drawImage(const Platform::ImageRef& image, const Rect& frame, Platform::View& view) override;
    Rect drawTitle(const Platform::AttributedString& title, const Rect& frame, Platform::View& view) override;
    void drawFocusRingMask(const Rect&, Platform::View&) override {}

private:
    bool selected_ = false;
};

class TarvoPushButton : public Platform::Button, public Selectable {
public:
    explicit TarvoPushButton(Rect frame = {}, std::optional<double> fixedHeight = std::nullopt,
                             std::optional<double> fixedWidth = std::nullopt);

    std::optional<double> fixedHeight;
    std::optional<double> fixedWidth;

    // The cell's flag (false for another cell); writing redraws.
    [[nodiscard]] bool isSelected() const override;
    void setSelected(bool selected) override;
    // The platform's size with the fixed width and height.
    [[nodiscard]] Size intrinsicContentSize() const override;
    [[nodiscard]] Rect focusRingMaskBounds() const override { return bounds(); }
    void drawFocusRingMask() override {}
    // The platform's drawing, then the kit's ring in the key window.
    void draw(const Rect& dirtyRect) override;

private:
    [[nodiscard]] std::shared_ptr<TarvoPushButtonCell> pushCell() const {
        return std::dynamic_pointer_cast<TarvoPushButtonCell>(cell());
    }
};

} // namespace Quenda
