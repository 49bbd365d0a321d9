#pragma once

// The kit's slider: its cell draws the track image, the filled part from
// the track's left end to the knob's centre and the knob image of the
// shared slider style, tinted, at half opacity while disabled; it is
// always linear and horizontal, draws no tick marks and no focus ring, and
// lays the bar and knob out from the image sizes. The slider reports the
// start, progress and end of a slide with the mouse to its callbacks, and
// can fix its intrinsic width. `StyledScrollableSlider` also follows the
// scroll wheel and trackpad.
//
//   auto slider = std::make_shared<StyledSlider>(Rect{{0, 0}, {120, 20}});
//   slider->onSlideOngoing = [](double value) { ... };
//
// The slider is its own target (an absent target means itself) with the
// action "sliderValueChanged:"; another target or action takes the
// callbacks out of play.

#include "Quenda/SegmentedCellStyle.hpp"
#include "Quenda/Selectable.hpp"
#include "Quenda/platform/Control.hpp"

#include <functional>
#include <optional>

namespace Quenda {

class StyledSliderCell : public Platform::SliderCell, public StyledControl<SliderCellStyle> {
public:
    // The one slider style, made on first use.
    [[nodiscard]] static std::shared_ptr<SliderCellStyle> classStyle();
    [[nodiscard]] std::shared_ptr<SliderCellStyle> style() const override { return classStyle(); }
    // Default, plus disabled, plus highlighted while enabled.
    [[nodiscard]] StyledControlState controlState() const override;

    // Always linear and horizontal; the settings still reach the platform.
    [[nodiscard]] int sliderType() const override { return linear; }
    [[nodiscard]] bool isVertical() const override { return false; }

    // The bar image's width.
    [[nodiscard]] double knobThickness() const override;
    // As high as the bar image, centred on the control, 2 in at each end.
    [[nodiscard]] Rect barRect(bool flipped) const override;
    // The knob image's size centred on the platform's knob, its x within
    // [0, bar width - 12], centred on the bar.
    [[nodiscard]] Rect knobRect(bool flipped) const override;
    void drawBar(const Rect& rect, bool flipped) override;
    void drawKnob(const Rect& rect) override;
    void drawTickMarks() override {}
    void drawFocusRingMask(const Rect&, Platform::View&) override {}
    [[nodiscard]] Rect focusRingMaskBounds(const Rect& frame, Platform::View& view) const override;
    [[nodiscard]] int interiorBackgroundStyle() const { return static_cast<int>(classStyle()->interiorBackgroundStyle()); }
};

class StyledSlider : public Platform::Slider {
public:
    static constexpr const char* valueChangedAction = "sliderValueChanged:";

    explicit StyledSlider(Rect frame = {});

    [[nodiscard]] std::shared_ptr<StyledSliderCell> styledCell() const {
        return std::dynamic_pointer_cast<StyledSliderCell>(cell());
    }

    std::function<void(double)> onSlideStarted;
    std::function<void(double)> onSlideOngoing;
    std::function<void(double)> onSlideComplete;
    std::optional<double> fixedWidth;

    // The callback the current event chooses (left mouse-down, -dragged,
    // -up), with the value.
    void sliderValueChanged();
    // The fixed width (at least the bar image's) and the taller image's
    // height; without a fixed width the platform's size.
    [[nodiscard]] Size intrinsicContentSize() const override;

    // An absent target stands for the slider itself.
    bool sendAction(std::string_view action, const std::shared_ptr<Platform::Object>& target) override;
    bool perform(std::string_view action, Platform::Object* sender) override;
    [[nodiscard]] bool respondsTo(std::string_view action) const override;
    using Platform::Control::sendAction;
};

class StyledScrollableSlider : public StyledSlider {
public:
    using StyledSlider::StyledSlider;
    // A quarter of one percent of the range per unit of scroll; not passed
    // on, and ignored while disabled.
    void scrollWheel(const Platform::Event& event) override;
};

} // namespace Quenda
