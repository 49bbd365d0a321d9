#pragma once

// The check boxes of the button family: `StyledCheckBox` draws its style's
// check image for the state at the left edge (2 points outside it) and its
// title right after; `FavouriteCheckBox` shows an empty or a filled star
// and dims while held. The focus ring surrounds only the check image.
//
//   auto box = std::make_shared<StyledCheckBox>(Rect{{0, 0}, {120, 20}});
//   box->setTitle("Snap");
//   box->mouseDown(click);       // off -> on -> off; mixed -> on

#include "Quenda/StyledButton.hpp"

namespace Quenda {

class StyledCheckBoxCell : public StyledButtonCell {
public:
    // Highlights and shows its state by its contents, so the state carries
    // on and mixed.
    StyledCheckBoxCell();

    static constexpr double xOffset = -2;
    // One shared check-box style, with its class defaults.
    [[nodiscard]] static std::shared_ptr<ButtonCellStyle> classStyle();
    [[nodiscard]] std::shared_ptr<ButtonCellStyle> style() const override { return classStyle(); }
    [[nodiscard]] virtual Size checkImageSize() const { return {16, 16}; }

    // The check image's size, centred on the drawing rectangle, at x = -2.
    [[nodiscard]] Rect imageRect(const Rect& bounds) const override;
    // The measured title from x = the check image's width.
    [[nodiscard]] Rect titleRect(const Rect& bounds) const override;
    // The check image and then the title, whatever the image position.
    void drawInterior(const Rect& frame, Platform::View& view) override;
    // The style's check image for the state, tinted, in the image
    // rectangle; the image handed in is not used.
    void drawImage(const Platform::ImageRef& image, const Rect& frame, Platform::View& view) override;
    [[nodiscard]] Rect focusRingMaskBounds(const Rect& frame, Platform::View& view) const override;
};

class StyledCheckBox : public StyledButton {
public:
    explicit StyledCheckBox(Rect frame = {}, std::optional<double> fixedWidth = std::nullopt,
                            std::shared_ptr<Platform::Cell> cell = std::make_shared<StyledCheckBoxCell>())
        : StyledButton(frame, fixedWidth, std::move(cell)) {}
};

class FavouriteCheckBoxCell : public StyledCheckBoxCell {
public:
    // One shared favourite style with the star images.
    [[nodiscard]] static std::shared_ptr<ButtonCellStyle> classStyle();
    [[nodiscard]] std::shared_ptr<ButtonCellStyle> style() const override { return classStyle(); }
    // The star of exactly default and of exactly on; the stored images
    // are not used.
    [[nodiscard]] Platform::ImageRef starImage() const;
    [[nodiscard]] Platform::ImageRef alternateStarImage() const;
    [[nodiscard]] Platform::ImageRef shownImage() const override;
    // The size of the state's star, else 16 by 16.
    [[nodiscard]] Size checkImageSize() const override;
};

class FavouriteCheckBox : public StyledCheckBox {
public:
    explicit FavouriteCheckBox(Rect frame = {}, std::optional<double> fixedWidth = std::nullopt)
        : StyledCheckBox(frame, fixedWidth, std::make_shared<FavouriteCheckBoxCell>()) {}
    // Half transparent while the press is tracked, opaque after.
    void mouseDown(const Platform::Event& event) override;
};

} // namespace Quenda
