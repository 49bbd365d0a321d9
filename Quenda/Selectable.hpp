#pragma once

// The two small interfaces that feed a styled control's state (a selected
// mark and a validity), and the rules by which a cell and a table-like view
// compute their `StyledControlState`.
//
//   StyledControlState s = cellControlState(cell);   // 0x21 for an enabled cell that is on
//   setSubviewsSelected(row, true, true);             // FocusRing.hpp

#include "Quenda/StyledControlState.hpp"
#include "Quenda/platform/Control.hpp"

namespace Quenda {

class Selectable {
public:
    virtual ~Selectable() = default;
    [[nodiscard]] virtual bool isSelected() const = 0;
    virtual void setSelected(bool selected) = 0;
};

class Validating {
public:
    virtual ~Validating() = default;
    [[nodiscard]] virtual bool isValid() const = 0;
};

// The state of a cell: default with on (state 1) or mixed (state -1), plus
// disabled when not enabled, highlighted only when enabled too, selected for
// a selected `Selectable`, invalid for a `Validating` that is not valid.
// Never focused.
[[nodiscard]] StyledControlState cellControlState(const Platform::Cell& cell);

// The state of a styled button cell: default, with on or mixed only when
// the cell shows its state; disabled; highlighted only when enabled;
// selected; invalid. Never focused.
[[nodiscard]] StyledControlState buttonCellControlState(const Platform::ButtonCell& cell);

// The rule of outline views, table views and table header cells: default,
// plus disabled when not enabled, plus highlighted whenever highlighted
// (disabled or not).
[[nodiscard]] StyledControlState enabledHighlightedState(bool isEnabled, bool isHighlighted) noexcept;

// The selected and invalid bits that a `Selectable` and a `Validating`
// object add to a state.
[[nodiscard]] StyledControlState selectionAndValidity(const Selectable* selectable,
                                                      const Validating* validating);

} // namespace Quenda
