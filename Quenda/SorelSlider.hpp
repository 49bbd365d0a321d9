#pragma once

// The kit's slider as geometry and input handling: a box 24 points high
// with an end button on each side and a track between them that shows a
// filled bar and a knob, or one translucent knob per value when the edited
// items differ. Pointer input on the track changes the shared
// `SorelSliderModel` and drives its slide callbacks.
//
//   auto model = std::make_shared<Quenda::SorelSliderModel>(...);
//   Quenda::SorelSlider slider(model, "qui-minus", "qui-plus");
//   slider.setSliderWidth(100);                       // the measured track width
//   slider.dragChanged({30, 12}, {0, 0}, false);      // press: the value jumps to x = 30
//   slider.dragEnded();                               // onSlideComplete
//   for (auto const& layer : slider.layers()) { ... } // bar, knob, extra knobs
//
// Positions are in points in the track's own coordinates, x to the right,
// y down. Until the width is measured it is 1, which keeps every position at
// 0 and hides the extra knobs. Runs on the main thread.

#include "Quenda/Geometry.hpp"
#include "Quenda/SorelSliderModel.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quenda {

class SorelSlider {
public:
    static constexpr double knobYPosition = 12;
    static constexpr int maxKnobs = 5;
    static constexpr double knobWidth = 16;
    static constexpr double height = 24;
    static constexpr double deadZone = 20;

    // One drawn image: the asset name, its frame and its opacity.
    struct Layer {
        std::string imageName;
        Rect frame;
        double opacity = 1;
        friend bool operator==(Layer const&, Layer const&) = default;
    };

    // The control's parts for a given overall width: the background image
    // (reaching 2 points beyond the padded content), the two end buttons
    // (14 × 24, drawn in white) and the track between them.
    struct Layout {
        Rect background;
        Rect leftButton;
        Rect track;
        Rect rightButton;
    };

    SorelSlider(std::shared_ptr<SorelSliderModel> model, std::string leftImage, std::string rightImage);

    [[nodiscard]] SorelSliderModel& model() const noexcept { return *model_; }
    [[nodiscard]] std::string const& leftImage() const noexcept { return leftImage_; }
    [[nodiscard]] std::string const& rightImage() const noexcept { return rightImage_; }
    [[nodiscard]] double sliderWidth() const noexcept { return sliderWidth_; }
    [[nodiscard]] bool isDragging() const noexcept { return isDragging_; }
    [[nodiscard]] double xDragOffset() const noexcept { return xDragOffset_; }
    [[nodiscard]] double xDistanceDragged() const noexcept { return xDistanceDragged_; }

    // The width reader: on first appearance and on every width change.
    void setSliderWidth(double width) noexcept { sliderWidth_ = width; }

    [[nodiscard]] double knobPosition() const;
    [[nodiscard]] double barWidth() const;
    [[nodiscard]] double knobOpacity() const;
    [[nodiscard]] std::optional<double> extraKnobPosition(int index) const;
    [[nodiscard]] double normalizedPosition(double x) const;

    [[nodiscard]] static Layout layout(double width) noexcept;
    // The track's images in drawing order: the bar, the main knob (its
    // pressed image while dragging), then the extra knobs that exist.
    [[nodiscard]] std::vector<Layer> layers() const;

    // A change of the drag on the track: the pointer's location and its
    // translation since the press; `shiftHeld` is the current Shift state.
    void dragChanged(Point location, Point translation, bool shiftHeld);
    void dragEnded();
    // A click with the Option key on the track: the model's reset.
    void optionClick();
    void leftButtonClicked();
    void rightButtonClicked();

private:
    [[nodiscard]] double halfKnob() const noexcept { return knobWidth / 2; }
    [[nodiscard]] double rightmost() const noexcept;
    [[nodiscard]] double positionOf(double fraction) const noexcept;
    [[nodiscard]] double snappedValueAt(double fraction) const;

    std::shared_ptr<SorelSliderModel> model_;
    std::string leftImage_;
    std::string rightImage_;
    double sliderWidth_ = 1;
    bool isDragging_ = false;
    double xDragOffset_ = 0;
    double xDistanceDragged_ = 0;
};

} // namespace Quenda
