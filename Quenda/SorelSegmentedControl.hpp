#pragma once

// The kit's segmented control: a row of tab-like buttons, one per item, at
// most one of them selected, over an observable model that the owner makes
// with the items, drives from code and listens to through a callback.
// Clicking the selected segment again clears the selection.
//
//   auto model = std::make_shared<Quenda::SorelSegmentedControlModel>(items);
//   model->setOnSelectionChanged([](Quenda::SegmentItemPointer const& item) { ... });
//   Quenda::SorelSegmentedControl control(model);
//   for (auto const& segment : control.segments()) segment.click();  // model->select(item)
//   auto look = Quenda::SegmentedButtonStyle{true}.body(/*pressed*/ false);
//   look.imageName;                      // "qui-window-tab-selected"
//
// Observed fields of the model: "items" (notifies unless the new list has
// equal identifiers at every position), "hideSelection" (unless unchanged),
// "selectedItem" (unless both absent or both of one identifier; the stored
// item is replaced either way) and "onSelectionChanged" (always). Runs on
// the main thread.

#include "Quenda/ObservationRegistrar.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quenda {

// A segment's item: identified, and equal to another, by `id` alone.
class SorelSegmentItem {
public:
    SorelSegmentItem(std::int64_t id, std::string title) : id_(id), title_(std::move(title)) {}

    [[nodiscard]] std::int64_t id() const noexcept { return id_; }
    [[nodiscard]] std::string const& title() const noexcept { return title_; }
    // A flag the owner may set; the control shows every item whatever it is.
    bool isHidden = false;

    friend bool operator==(SorelSegmentItem const& a, SorelSegmentItem const& b) noexcept { return a.id_ == b.id_; }

private:
    std::int64_t id_;
    std::string title_;
};

using SegmentItemPointer = std::shared_ptr<SorelSegmentItem>;

class SorelSegmentedControlModel {
public:
    using SelectionChanged = std::function<void(SegmentItemPointer const&)>;

    explicit SorelSegmentedControlModel(std::vector<SegmentItemPointer> items);

    [[nodiscard]] std::vector<SegmentItemPointer> const& items() const;
    void setItems(std::vector<SegmentItemPointer> items);
    [[nodiscard]] bool hideSelection() const;
    void setHideSelection(bool hide);
    // Absent (null) when nothing is selected.
    [[nodiscard]] SegmentItemPointer const& selectedItem() const;
    void setSelectedItem(SegmentItemPointer item);
    [[nodiscard]] SelectionChanged const& onSelectionChanged() const;
    void setOnSelectionChanged(SelectionChanged callback);

    // Selects the first item with the identifier; nothing when none has it.
    // The callback is not called.
    void select(std::int64_t id);
    // A click on the item's segment, then the callback with the selection.
    void select(SegmentItemPointer const& item);

    [[nodiscard]] ObservationRegistrar& registrar() noexcept { return registrar_; }

private:
    std::vector<SegmentItemPointer> items_;
    bool hideSelection_ = false;
    SegmentItemPointer selectedItem_;
    SelectionChanged onSelectionChanged_;
    ObservationRegistrar registrar_;
};

// How a segment's button looks.
struct SegmentedButtonStyle {
    bool isSelected = false;

    struct Body {
        double fontSize = 12;
        std::string fontWeight = "medium";
        double horizontalPadding = 16; // leading and trailing
        double verticalPadding = 6;    // top and bottom
        std::string colorName;         // named colour of the kit
        std::string imageName;         // named image, centred behind the label
        friend bool operator==(Body const&, Body const&) = default;
    };

    // Pressed takes precedence over selected.
    [[nodiscard]] Body body(bool isPressed) const;
};

class SorelSegmentedControl {
public:
    explicit SorelSegmentedControl(std::shared_ptr<SorelSegmentedControlModel> model);

    struct Segment {
        SegmentItemPointer item;
        std::string title;
        SegmentedButtonStyle style;
        std::shared_ptr<SorelSegmentedControlModel> model;
        // The button's action.
        void click() const { model->select(item); }
    };

    // One segment per item, in order, hidden items included; a segment is
    // selected when the selection is not hidden and is of its identifier.
    [[nodiscard]] std::vector<Segment> segments() const;
    [[nodiscard]] SorelSegmentedControlModel& model() const noexcept { return *model_; }

private:
    std::shared_ptr<SorelSegmentedControlModel> model_;
};

} // namespace Quenda
