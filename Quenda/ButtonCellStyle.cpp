/*
 * Sets up the button, check-box and pop-up styles in layers: a base constructor runs first, and
 * each subclass then overwrites only what differs. Whatever a subclass does not set, such as the
 * font or the clear background, stays as its base left it. Setting an image table replaces the
 * whole table rather than merging keys. States without a key of their own are resolved by
 * imageFor, which is why most tables can stay short.
 */
#include "Quenda/ButtonCellStyle.hpp"

#include "Quenda/NamedAssets.hpp"
#include "Quenda/Styles.hpp"

namespace Quenda {

namespace {

using State = StyledControlState;
namespace Images = ImageResources;

[[nodiscard]] Platform::ImageRef image(const ImageResource& resource) {
    return makeImage(resource);
}

// The rows that the pop-up family stores after the button defaults.
void storeInsets(ButtonCellStyle& style, EdgeInsets alignment, EdgeInsets edge, EdgeInsets title) {
    style.setAlignmentRectInsets(alignment);
    style.setEdgeInsets(edge);
    // Copies the text colour as it is now; a later setTextColor does not change the selected one.
    style.setSelectedTextColor(style.textColor());
    style.setTitleEdgeInsets(title);
}

// The order is top, left, bottom, right, so popUpEdges keeps 12 free on the right and nothing on
// the left.
constexpr EdgeInsets popUpAlignment{3, 2, 3, 2};
constexpr EdgeInsets popUpEdges{3, 0, 2, 12};

} // namespace

ImageTable ButtonCellStyle::buttonBezelTable() {
    return {{State::default_, image(Images::quiButton())},
            {State::on, image(Images::quiButtonSelected())},
            {State::highlighted, image(Images::quiButtonDown())}};
}

ButtonCellStyle::ButtonCellStyle() {
    setBackgroundColor(SystemColors::clear());
    setFont(Styles::BaseStyles::mediumFont10());
    setBezelImages(buttonBezelTable());
}

BackButtonCellStyle::BackButtonCellStyle() {
    setBezelImages({{State::default_, image(Images::organiserNavbarBack())},
                    {State::on, image(Images::organiserNavbarBackDown())},
                    {State::highlighted, image(Images::organiserNavbarBackDown())}});
}

CornerButtonCellStyle::CornerButtonCellStyle() {
    setBezelImages(buttonBezelTable());
}

ToolButtonCellStyle::ToolButtonCellStyle() {
    // The top of -1 and the bottom of 1 cancel out, so the image area keeps its height and only
    // shifts by one.
    setImageEdgeInsets({-1, 0, 1, 0});
    setBezelImages({{State::default_, image(Images::cornerToolBackground())},
                    {State::on, image(Images::cornerToolBackgroundSelected())},
                    {State::highlighted, image(Images::cornerToolBackgroundDown())}});
}

CheckBoxCellStyle::CheckBoxCellStyle() {
    // Highlighting then leaves the text colour unchanged, and the highlighted and selected
    // backgrounds both become the text background colour.
    setHighlightedTextColor(textColor());
    setHighlightedBackgroundColor(textBackgroundColor());
    setSelectedBackgroundColor(textBackgroundColor());
    // The combined keys are needed because imageFor would otherwise settle for a subset:
    // highlighted | on would show the image of one flag and lose the other.
    setButtonImages({
        {State::default_, image(Images::quiCheckbox())},
        {State::on, image(Images::quiCheckboxOn())},
        {State::mixed, image(Images::quiCheckboxMixed())},
        {State::highlighted, image(Images::quiCheckboxDown())},
        {State::highlighted | State::on, image(Images::quiCheckboxOnDown())},
        {State::highlighted | State::mixed, image(Images::quiCheckboxMixedDown())},
        {State::selected, image(Images::quiCheckboxDown())},
        {State::selected | State::on, image(Images::quiCheckboxOnDown())},
        {State::selected | State::mixed, image(Images::quiCheckboxMixedDown())},
    });
}

void CheckBoxCellStyle::changeButtonImages(const std::function<void(ImageTable&)>& change) {
    ImageTable table = buttonImages();
    change(table);
    setButtonImages(std::move(table));
}

Platform::ImageRef CheckBoxCellStyle::buttonImageFor(StyledControlState state) const {
    return imageFor(state, buttonImages());
}

// Two keys are enough: on | highlighted finds on as a subset, and highlighted alone ends at the
// default image.
ImageTable FavouriteCheckBoxCellStyle::starTable() {
    return {{State::default_, image(Images::organiserIconStarEmpty())}, {State::on, image(Images::organiserIconStar())}};
}

FavouriteCheckBoxCellStyle::FavouriteCheckBoxCellStyle() {
    setButtonImages(starTable());
}

ComboBoxStyle::ComboBoxStyle() {
    // No bezel table is set here, so the one from ButtonCellStyle remains.
    storeInsets(*this, popUpAlignment, popUpEdges, {3, 7, 2, 0});
}

PopUpButtonCellStyle::PopUpButtonCellStyle() {
    storeInsets(*this, popUpAlignment, popUpEdges, {});
    setBezelImages({{State::default_, image(Images::quiPopup())}, {State::highlighted, image(Images::quiPopupDown())}});
}

StyledPopDownButtonCellStyle::StyledPopDownButtonCellStyle() {
    // The negative left inset widens the title area by 6 on that side.
    storeInsets(*this, popUpAlignment, popUpEdges, {0, -6, 0, 0});
    setBezelImages(
        {{State::default_, image(Images::quiPopdown())}, {State::highlighted, image(Images::quiPopdownDown())}});
}

ToolPopUpButtonCellStyle::ToolPopUpButtonCellStyle() {
    // The base constructor has already stored the pop-up insets; this call replaces all three, for
    // example the edges {3, 0, 2, 12} with {1, 1, 1, 1}.
    storeInsets(*this, {}, {1, 1, 1, 1}, {0, 4, 0, 14});
    setBezelImages(
        {{State::default_, image(Images::quiPopupTool())}, {State::highlighted, image(Images::quiPopupToolDown())}});
}

} // namespace Quenda
