/*
 * Fills in the defaults of the base styles and chooses images and colours for a control state.
 * Images are found by key: an exact match, then the most specific subset, then the default entry.
 * Colours are found by testing flags in a fixed order where the first match wins, so the order of
 * the tests is the priority. The selectors read through the virtual getters, so they follow values
 * changed after construction.
 */
#include "Quenda/BaseStyle.hpp"

#include "Quenda/NamedAssets.hpp"
#include "Quenda/Styles.hpp"
#include "Quenda/platform/MainThread.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"

namespace Quenda {

using Platform::ImageRef;

// Virtual setters called from a constructor run the version of the class under construction, so a
// subclass override takes no part in storing these defaults.
BaseStyle::BaseStyle() {
    setAppearanceName(std::string(darkAquaAppearanceName));
    setBackgroundStyle(BackgroundStyle::emphasized);
    setInteriorBackgroundStyle(BackgroundStyle::emphasized);
    setOpaque(false);
    setBackgroundColor(makeColorRef(ColorResources::backgroundNormal()));
}

namespace {

// Style objects belong to the main thread: a lookup elsewhere is reported,
// not stopped.
void reportOffMainThread() {
    if (Platform::isMainThread())
        return;
    namespace Debug = TarvoCore::Foundation::Debug;
    Debug::Error(TARVO_DEBUG_WARNING, "A style's image lookup ran off the main thread.\n");
}

} // namespace

ImageRef BaseStyle::imageFor(StyledControlState state, const ImageTable& table) const {
    // An exact key ends the search even if its image is null; the fallbacks apply only when the
    // key is absent.
    if (const auto exact = table.find(state); exact != table.end())
        return exact->second;
    if (table.empty())
        return nullptr;
    if (!state.isEmpty()) {
        const ImageTable::value_type* kept = nullptr;
        for (const auto& entry : table) {
            reportOffMainThread();
            // A key qualifies only if the state has all its flags. With keys on and highlighted,
            // the state on | selected rejects highlighted and takes the image of on.
            if (!entry.first.isSubset(state))
                continue;
            // Strictly greater keeps the earlier entry on a tie; with >= the last one in map order
            // would win.
            if (!kept || entry.first.specificity() > kept->first.specificity())
                kept = &entry;
        }
        if (kept)
            return kept->second;
    }
    const auto fallback = table.find(StyledControlState::default_);
    return fallback == table.end() ? nullptr : fallback->second;
}

ControlStyle::ControlStyle() {
    setFont(Styles::Control::font());
    setTextColor(Styles::Control::textColor());
    setTextBackgroundColor(Styles::Control::textBackgroundColor());
    // Reads back the font stored above, so it must come after setFont.
    setSelectedFont(font());
    setSelectedTextColor(Styles::Control::selectedTextColor());
    setSelectedBackgroundColor(makeColorRef(ColorResources::highlightSystem()));
    setDisabledTextColor(Styles::Control::disabledTextColor());
    setDisabledBackgroundColor(Styles::Control::disabledBackgroundColor());
    setHighlightedTextColor(Styles::Control::highlightedTextColor());
    setHighlightedBackgroundColor(Styles::Control::highlightedBackgroundColor());
    setInvalidTextColor(Styles::Control::invalidTextColor());
    setInvalidBackgroundColor(Styles::Control::invalidBackgroundColor());
    setBezelImageCapInsets({});
    setBezelImageResizingMode(Platform::ImageResizingMode::tile);
    setSwiftUIBezelImageCapInsets({});
    setSwiftUIBezelImageResizingMode(SwiftUIResizingMode::stretch);
    setAlignmentRectInsets({});
    setEdgeInsets({});
    setFocusRingColor(makeColorRef(ColorResources::highlightSystem()));
    setInvalidFocusRingColor(Styles::Control::invalidFocusRingColor());
}

void ControlStyle::changeBezelImages(const std::function<void(ImageTable&)>& change) {
    // The getter returns a copy, so the edited table has to be stored again to take effect. If the
    // change throws, the style keeps its old table.
    ImageTable table = bezelImages();
    change(table);
    setBezelImages(std::move(table));
}

ColorRef ControlStyle::focusRingColorFor(StyledControlState state) const {
    return state.contains(StyledControlState::invalid) ? invalidFocusRingColor() : focusRingColor();
}

namespace {
constexpr StyledControlState pressedLike{0x68};
}

ColorRef ControlStyle::textColorFor(StyledControlState state) const {
    if (state.contains(StyledControlState::disabled))
        return disabledTextColor();
    if (state.contains(StyledControlState::invalid))
        return invalidTextColor();
    if (state.contains(StyledControlState::selected))
        return selectedTextColor();
    // One shared flag is enough here, whereas contains asks for all the flags of its argument.
    if (state.intersects(pressedLike))
        return highlightedTextColor();
    return textColor();
}

// The priority differs from textColorFor: disabled comes first there and last here. A state that
// is both disabled and invalid therefore gets the disabled text colour on the invalid background.
ColorRef ControlStyle::backgroundColorFor(StyledControlState state) const {
    if (state.contains(StyledControlState::invalid))
        return invalidBackgroundColor();
    if (state.intersects(pressedLike))
        return highlightedBackgroundColor();
    if (state.contains(StyledControlState::selected))
        return selectedBackgroundColor();
    if (state.contains(StyledControlState::disabled))
        return disabledBackgroundColor();
    return backgroundColor();
}

ImageRef ControlStyle::bezelImageFor(StyledControlState state) const {
    return imageFor(state, bezelImages());
}

} // namespace Quenda
