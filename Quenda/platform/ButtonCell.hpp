#pragma once

// The cell of a button: how it highlights and shows its state (cell masks),
// its bezel style, button type, image position and scaling with the raw
// values of the platform, its alternate image and key equivalent, and the
// platform's layout and drawing of its image and title.
//
//   auto cell = std::make_shared<ButtonCell>();
//   cell->setButtonType(ButtonCell::toggle);       // shows its state by its contents
//   cell->imagePosition = ButtonCell::imageLeft;
//   Rect r = cell->titleRect({{0, 0}, {80, 22}});
//
// Layout: the image keeps its size, placed by the position inside the
// rectangle (centred across); the title takes what the image leaves, 2
// points apart. The size a cell needs is its content's, 12 wider and 6
// higher when bordered or bezeled. Titles draw in the cell's font (the
// system font without one) and the control text colour, centred.

#include "Quenda/platform/AttributedString.hpp"
#include "Quenda/platform/Cell.hpp"

namespace Quenda::Platform {

class ButtonCell : public Cell {
public:
    // Cell masks of `highlightsBy` and `showsStateBy`.
    static constexpr int noCellMask = 0;
    static constexpr int contentsCellMask = 1;
    static constexpr int pushInCellMask = 2;
    static constexpr int changeGrayCellMask = 4;
    static constexpr int changeBackgroundCellMask = 8;
    // Bezel styles.
    static constexpr int rounded = 1;
    static constexpr int regularSquare = 2;
    static constexpr int shadowlessSquare = 6;
    static constexpr int smallSquare = 10;
    // Button types.
    static constexpr int momentaryLight = 0;
    static constexpr int pushOnPushOff = 1;
    static constexpr int toggle = 2;
    static constexpr int switchButton = 3;
    static constexpr int radio = 4;
    static constexpr int momentaryChange = 5;
    // Image positions.
    static constexpr int noImage = 0;
    static constexpr int imageOnly = 1;
    static constexpr int imageLeft = 2;
    static constexpr int imageRight = 3;
    static constexpr int imageBelow = 4;
    static constexpr int imageAbove = 5;
    static constexpr int imageOverlaps = 6;
    static constexpr int imageLeading = 7;
    static constexpr int imageTrailing = 8;
    // Image scalings.
    static constexpr int scaleProportionallyDown = 0;
    static constexpr int scaleAxesIndependently = 1;
    static constexpr int scaleNone = 2;
    static constexpr int scaleProportionallyUpOrDown = 3;

    int highlightsBy = pushInCellMask | changeGrayCellMask;
    int showsStateBy = noCellMask;
    int bezelStyle = rounded;
    int imagePosition = noImage;
    int imageScaling = scaleProportionallyDown;
    ImageRef alternateImage;
    std::string keyEquivalent;

    [[nodiscard]] int buttonType() const noexcept { return buttonType_; }
    // Sets the type with the masks it implies: toggles and push-on-push-off
    // buttons show their state, check boxes and radios by their contents.
    void setButtonType(int type);

    // The text the cell shows as its title: its own title here.
    [[nodiscard]] virtual std::string displayedTitle() const { return title; }
    // The displayed title with the cell's font, the control text colour,
    // centred and cut at the tail.
    [[nodiscard]] AttributedString attributedTitle() const;
    // The image shown for the state: the alternate image of a cell that is
    // on and shows its state by its contents, else the image.
    [[nodiscard]] virtual ImageRef shownImage() const;

    [[nodiscard]] Rect imageRect(const Rect& bounds) const override;
    [[nodiscard]] Rect titleRect(const Rect& bounds) const override;
    [[nodiscard]] Size cellSize() const override;

    // The bezel when bordered or bezeled, then the interior.
    void drawWithFrame(const Rect& frame, View& view) override;
    // The platform draws no bezel of its own.
    virtual void drawBezel(const Rect& frame, View& view);
    // The shown image in the image rectangle, the title in the title
    // rectangle, as the image position allows.
    void drawInterior(const Rect& frame, View& view) override;
    // The image at its opacity (half when disabled), upright.
    virtual void drawImage(const ImageRef& image, const Rect& frame, View& view);
    // The title centred vertically in the frame; the rectangle it took.
    virtual Rect drawTitle(const AttributedString& title, const Rect& frame, View& view);

private:
    [[nodiscard]] bool showsImage() const;
    [[nodiscard]] bool showsTitle() const;
    int buttonType_ = momentaryLight;
};

} // namespace Quenda::Platform
