/*
 * Declares the kit's assets from tables: a row pairs a C++ identifier with the asset's name, and a
 * macro passed as X decides what the row becomes. The asset tables are expanded here into accessor
 * declarations and in NamedAssets.cpp into definitions and the arrays behind all(), so one new row
 * updates all three. The image members come from tables of their own that refer to those
 * accessors, whereas the colour members are written out by hand and paired with a list in
 * NamedAssets.cpp. Resources carry only names; the catalogue is consulted when a value is made.
 */
#pragma once

// The kit's named colours and images: one named resource per asset of the
// resource bundle's catalogue, each made once on first use, and the four
// namespaces of ready-made shared values.
//
//   const ColorResource& r = ColorResources::grey50();          // "Grey 50%"
//   Color c = makeColor(r);                                      // a value
//   const ColorRef& shared = QDColorsAK::grey50();               // one object
//   const Platform::ImageRef& knob = QDImagesAK::checkboxOn();   // one object
//
// QDColors and QDImages give values (copies of one kept value); QDColorsAK
// and QDImagesAK give shared objects, QDColorsAK's made from the QDColors
// value. "Error" and "Highlight/System" have named resources and no
// namespace member; QDImages lacks textFieldExpression and
// trackingSliderCursor, which QDImagesAK has.

#include "Quenda/Color.hpp"
#include "Quenda/platform/Image.hpp"

#include <span>
#include <string_view>

// The 22 colours: accessor, asset name.
#define QUENDA_COLOR_ASSETS(X)                 \
    X(backgroundNormal, "Background/Normal")   \
    X(backgroundDarker, "Background/Darker")   \
    X(backgroundDarkest, "Background/Darkest") \
    X(tarvoAqua, "Tarvo/Aqua")                 \
    X(tarvoBlue, "Tarvo/Blue")                 \
    X(tarvoDarkPurple, "Tarvo/DarkPurple")     \
    X(tarvoGreen, "Tarvo/Green")               \
    X(tarvoLightBlue, "Tarvo/LightBlue")       \
    X(tarvoOrange, "Tarvo/Orange")             \
    X(tarvoPurple, "Tarvo/Purple")             \
    X(tarvoRed, "Tarvo/Red")                   \
    X(tarvoYellow, "Tarvo/Yellow")             \
    X(highlightSystem, "Highlight/System")     \
    X(error, "Error")                          \
    X(grey20, "Grey 20%")                      \
    X(grey30, "Grey 30%")                      \
    X(grey40, "Grey 40%")                      \
    X(grey50, "Grey 50%")                      \
    X(grey60, "Grey 60%")                      \
    X(grey70, "Grey 70%")                      \
    X(grey85, "Grey 85%")                      \
    X(grey100, "Grey 100%")

// The 53 images: accessor, asset name.
#define QUENDA_IMAGE_ASSETS(X)                                                 \
    X(quiButton, "qui-button")                                                 \
    X(quiButtonDown, "qui-button-down")                                        \
    X(quiButtonSelected, "qui-button-selected")                                \
    X(quiCheckbox, "qui-checkbox")                                             \
    X(quiCheckboxDown, "qui-checkbox-down")                                    \
    X(quiCheckboxMixed, "qui-checkbox-mixed")                                  \
    X(quiCheckboxMixedDown, "qui-checkbox-mixed-down")                         \
    X(quiCheckboxOn, "qui-checkbox-on")                                        \
    X(quiCheckboxOnDown, "qui-checkbox-on-down")                               \
    X(quiCheckerboard, "qui-checkerboard")                                     \
    X(quiCheckerboardSmall, "qui-checkerboard-small")                          \
    X(quiCombobox, "qui-combobox")                                             \
    X(quiComboboxUp, "qui-combobox-up")                                        \
    X(quiCustomsliderHandle, "qui-customslider-handle")                        \
    X(quiCustomsliderHandleDown, "qui-customslider-handle-down")               \
    X(quiCustomsliderOn, "qui-customslider-on")                                \
    X(quiPopdown, "qui-popdown")                                               \
    X(quiPopdownDown, "qui-popdown-down")                                      \
    X(quiPopup, "qui-popup")                                                   \
    X(quiPopupDown, "qui-popup-down")                                          \
    X(quiPopupTool, "qui-popup-tool")                                          \
    X(quiPopupToolDown, "qui-popup-tool-down")                                 \
    X(quiSearchfield, "qui-searchfield")                                       \
    X(quiSearchfieldFocus, "qui-searchfield-focus")                            \
    X(quiSlider, "qui-slider")                                                 \
    X(quiSliderAlley, "qui-slider-alley")                                      \
    X(quiSliderHandle, "qui-slider-handle")                                    \
    X(quiSliderHandleDown, "qui-slider-handle-down")                           \
    X(quiSliderHandleMulti, "qui-slider-handle-multi")                         \
    X(quiTextfield, "qui-textfield")                                           \
    X(quiTextfieldError, "qui-textfield-error")                                \
    X(quiTextfieldExpression, "qui-textfield-expression")                      \
    X(quiTextfieldFocus, "qui-textfield-focus")                                \
    X(quiTextfieldTableheader, "qui-textfield-tableheader")                    \
    X(quiWindowTab, "qui-window-tab")                                          \
    X(quiWindowTabDown, "qui-window-tab-down")                                 \
    X(quiWindowTabSelected, "qui-window-tab-selected")                         \
    X(cornerToolBackground, "corner-tool-background")                          \
    X(cornerToolBackgroundDown, "corner-tool-background-down")                 \
    X(cornerToolBackgroundSelected, "corner-tool-background-selected")         \
    X(cornerToolMore, "corner-tool-more")                                      \
    X(cursorTrackingslider, "cursor-trackingslider")                           \
    X(organiserIconDisclose, "organiser-icon-disclose")                        \
    X(organiserIconDiscloseOpen, "organiser-icon-disclose-open")               \
    X(organiserIconStar, "organiser-icon-star")                                \
    X(organiserIconStarEmpty, "organiser-icon-star-empty")                     \
    X(organiserNavbarBack, "organiser-navbar-back")                            \
    X(organiserNavbarBackDown, "organiser-navbar-back-down")                   \
    X(propertiesTableAdd, "properties-table-add")                              \
    X(propertiesTableAddDown, "properties-table-add-down")                     \
    X(propertiesTableheaderOverflow, "properties-tableheader-overflow")        \
    X(propertiesTableheaderOverflowDown, "properties-tableheader-overflow-down") \
    X(windowDravik, "window-dravik")

namespace Quenda {

// A named colour or image of the kit's resource bundle.
struct ColorResource {
    // A view, not a copy: whoever builds a resource must keep the text alive for as long as the
    // resource is used. The accessors below meet this with string literals. The text has to match
    // the catalogue's spelling, including slashes, spaces and percent signs, as in "Grey 50%".
    std::string_view name;
};
// Has the same layout as ColorResource but is a type of its own, so passing an image resource to
// makeColor, or a colour resource to makeImage, is a compile error instead of a failed lookup.
struct ImageResource {
    // Follows the same lifetime rule as the colour name: the characters are borrowed from the
    // creator.
    std::string_view name;
};

namespace ColorResources {
// Only the identifier is used for a declaration; the text is ignored here and is needed again when
// NamedAssets.cpp expands the same table. The first row becomes the declaration of
// backgroundNormal().
#define QUENDA_DECLARE_RESOURCE(id, text) [[nodiscard]] const ColorResource& id();
// Row order matters beyond this line, because all() lists the resources in the order of the table.
// Inserting a row in the middle shifts the index of those after it.
QUENDA_COLOR_ASSETS(QUENDA_DECLARE_RESOURCE)
#undef QUENDA_DECLARE_RESOURCE
// Every colour resource, in catalogue order.
[[nodiscard]] std::span<const ColorResource* const> all();
} // namespace ColorResources

namespace ImageResources {
// Reusing the macro name is possible because the colour version was undefined above. A row such as
// quiButton becomes a function returning const ImageResource&.
#define QUENDA_DECLARE_RESOURCE(id, text) [[nodiscard]] const ImageResource& id();
// The identifiers become functions in this namespace, so they must be unique within the image
// table, but they may repeat a colour identifier, which lives in ColorResources.
QUENDA_IMAGE_ASSETS(QUENDA_DECLARE_RESOURCE)
#undef QUENDA_DECLARE_RESOURCE
[[nodiscard]] std::span<const ImageResource* const> all();
} // namespace ImageResources

// Values straight from a resource, through the kit's catalogue.
[[nodiscard]] Color makeColor(const ColorResource& resource);
// Makes the Color first and then wraps it, so it goes through the catalogue on each call. Use the
// QDColorsAK members where one kept object is wanted, for instance when references are compared by
// identity.
[[nodiscard]] ColorRef makeColorRef(const ColorResource& resource);
// Asks the catalogue on each call and hands back what it returns; the QDImages and QDImagesAK
// members call this once and keep the result.
[[nodiscard]] Platform::ImageRef makeImage(const ImageResource& resource);

// Used as a scope for static functions, with no state of its own. A member needs a matching
// QUENDA_COLOR_VALUE line in NamedAssets.cpp, and that line defines the QDColorsAK function of the
// same name too. Declaring a colour in only one of the two structs therefore does not compile once
// the line is added, and a declaration without the line fails to link when it is used.
struct QDColors {
    // A nested struct rather than a namespace, since a class cannot contain a namespace. It lets
    // callers write QDColors::Background::normal(), while the resource behind it has the flat name
    // backgroundNormal.
    struct Background {
        [[nodiscard]] static const Color& normal();
        [[nodiscard]] static const Color& darker();
        [[nodiscard]] static const Color& darkest();
    };
    // The order here differs from the asset table, where blue precedes green. That has no effect,
    // because members are tied to resources by name and not by position.
    struct Tarvo {
        [[nodiscard]] static const Color& aqua();
        [[nodiscard]] static const Color& green();
        [[nodiscard]] static const Color& blue();
        [[nodiscard]] static const Color& darkPurple();
        [[nodiscard]] static const Color& lightBlue();
        [[nodiscard]] static const Color& orange();
        [[nodiscard]] static const Color& purple();
        [[nodiscard]] static const Color& red();
        [[nodiscard]] static const Color& yellow();
    };
    // The first call runs makeColor(ColorResources::grey20()), which looks up "Grey 20%"; later
    // calls return a reference to the same stored Color without a lookup. The reference may be
    // held, as the value is a static.
    [[nodiscard]] static const Color& grey20();
    [[nodiscard]] static const Color& grey30();
    [[nodiscard]] static const Color& grey40();
    [[nodiscard]] static const Color& grey50();
    [[nodiscard]] static const Color& grey60();
    [[nodiscard]] static const Color& grey70();
    [[nodiscard]] static const Color& grey85();
    [[nodiscard]] static const Color& grey100();
};

// Mirrors QDColors member for member, which the paired definitions rely on. The first call to a
// member also triggers the QDColors member of that name, so both forms come from a single
// catalogue lookup.
struct QDColorsAK {
    struct Background {
        // Returns a reference to the kept ColorRef, so successive calls yield the same object
        // rather than equal ones.
        [[nodiscard]] static const ColorRef& normal();
        [[nodiscard]] static const ColorRef& darker();
        [[nodiscard]] static const ColorRef& darkest();
    };
    struct Tarvo {
        [[nodiscard]] static const ColorRef& aqua();
        [[nodiscard]] static const ColorRef& green();
        [[nodiscard]] static const ColorRef& blue();
        [[nodiscard]] static const ColorRef& darkPurple();
        [[nodiscard]] static const ColorRef& lightBlue();
        [[nodiscard]] static const ColorRef& orange();
        [[nodiscard]] static const ColorRef& purple();
        [[nodiscard]] static const ColorRef& red();
        [[nodiscard]] static const ColorRef& yellow();
    };
    // A first call here fills two statics in turn: QDColors::grey20() stores the Color, then this
    // function stores the ColorRef made from it.
    [[nodiscard]] static const ColorRef& grey20();
    [[nodiscard]] static const ColorRef& grey30();
    [[nodiscard]] static const ColorRef& grey40();
    [[nodiscard]] static const ColorRef& grey50();
    [[nodiscard]] static const ColorRef& grey60();
    [[nodiscard]] static const ColorRef& grey70();
    [[nodiscard]] static const ColorRef& grey85();
    [[nodiscard]] static const ColorRef& grey100();
};

// The image members, in the catalogue's member order.
#define QUENDA_QDIMAGES_MEMBERS(X)          \
    X(button, quiButton)                    \
    X(buttonDown, quiButtonDown)            \
    X(windowDravik, windowDravik)           \
    X(checkerboard, quiCheckerboard)        \
    X(checkerboardSmall, quiCheckerboardSmall) \
    X(textField, quiTextfield)              \
    X(textFieldError, quiTextfieldError)    \
    X(textFieldFocus, quiTextfieldFocus)    \
    X(checkbox, quiCheckbox)                \
    X(checkboxOn, quiCheckboxOn)            \
    X(checkboxDown, quiCheckboxDown)        \
    X(checkboxOnDown, quiCheckboxOnDown)
// Rows listed here are declared and defined for QDImagesAK alone; moving one to the table above
// would give it to QDImages as well. The second column must be an identifier from
// QUENDA_IMAGE_ASSETS, because the definitions call ImageResources with it.
#define QUENDA_QDIMAGESAK_EXTRA_MEMBERS(X)             \
    X(textFieldExpression, quiTextfieldExpression)     \
    X(trackingSliderCursor, cursorTrackingslider)

// Members return a reference to the image inside a kept ImageRef, which holds the image for the
// life of the static. A caller that needs shared ownership takes the QDImagesAK member instead.
struct QDImages {
#define QUENDA_DECLARE_MEMBER(member, resource) [[nodiscard]] static const Platform::Image& member();
    // Generates the declarations from the same table that generates the definitions, so the image
    // members need no second list to be kept in step, unlike the colours.
    QUENDA_QDIMAGES_MEMBERS(QUENDA_DECLARE_MEMBER)
#undef QUENDA_DECLARE_MEMBER
};

// Each member keeps its own ImageRef. Unlike the colours, it is not derived from the QDImages
// static: button() here and QDImages::button() each call makeImage once for the same resource.
struct QDImagesAK {
#define QUENDA_DECLARE_MEMBER(member, resource) [[nodiscard]] static const Platform::ImageRef& member();
    // Both tables are expanded with one macro, so a name may appear in only one of them; a repeat
    // would declare the same member twice.
    QUENDA_QDIMAGES_MEMBERS(QUENDA_DECLARE_MEMBER)
    QUENDA_QDIMAGESAK_EXTRA_MEMBERS(QUENDA_DECLARE_MEMBER)
#undef QUENDA_DECLARE_MEMBER
};

} // namespace Quenda
