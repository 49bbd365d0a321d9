/*
 * Each function starts from a state and inserts one flag per condition that holds. The two cell
 * functions finish by joining in the selected and invalid bits, found by casting the cell to the
 * two interfaces at run time.
 */
#include "Quenda/Selectable.hpp"

namespace Quenda {

// A null pointer adds no bit, so callers can pass the result of a failed dynamic_cast unchecked.
StyledControlState selectionAndValidity(const Selectable* selectable, const Validating* validating) {
    StyledControlState state;
    if (selectable && selectable->isSelected())
        state.insert(StyledControlState::selected);
    if (validating && !validating->isValid())
        state.insert(StyledControlState::invalid);
    return state;
}

StyledControlState cellControlState(const Platform::Cell& cell) {
    StyledControlState state = StyledControlState::default_;
    if (cell.state == -1)
        state.insert(StyledControlState::mixed);
    else if (cell.state == 1)
        state.insert(StyledControlState::on);
    if (!cell.isEnabled)
        state.insert(StyledControlState::disabled);
    if (cell.isHighlighted && cell.isEnabled)
        state.insert(StyledControlState::highlighted);
    // A cell that implements neither interface gives two null pointers here and keeps the state
    // built so far.
    return state | selectionAndValidity(dynamic_cast<const Selectable*>(&cell),
                                        dynamic_cast<const Validating*>(&cell));
}

StyledControlState buttonCellControlState(const Platform::ButtonCell& cell) {
    StyledControlState state = StyledControlState::default_;
    // With noCellMask the cell's state is ignored: an enabled, unhighlighted cell with state 1
    // yields plain default, where cellControlState would add on.
    if (cell.showsStateBy != Platform::ButtonCell::noCellMask) {
        if (cell.state == 1)
            state.insert(StyledControlState::on);
        else if (cell.state == -1)
            state.insert(StyledControlState::mixed);
    }
    if (!cell.isEnabled)
        state.insert(StyledControlState::disabled);
    if (cell.isHighlighted && cell.isEnabled)
        state.insert(StyledControlState::highlighted);
    return state | selectionAndValidity(dynamic_cast<const Selectable*>(&cell), dynamic_cast<const Validating*>(&cell));
}

StyledControlState enabledHighlightedState(bool isEnabled, bool isHighlighted) noexcept {
    StyledControlState state = StyledControlState::default_;
    if (!isEnabled)
        state.insert(StyledControlState::disabled);
    // Unlike in the cell functions, isEnabled is not consulted here, so disabled and highlighted
    // can be set together.
    if (isHighlighted)
        state.insert(StyledControlState::highlighted);
    return state;
}

} // namespace Quenda
