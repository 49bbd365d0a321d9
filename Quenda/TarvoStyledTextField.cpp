/*
 * Moves text both ways between a binding and a native styled text field. Edits arrive at the
 * coordinator, which writes them through the binding and then reports editing; outside changes
 * arrive through the update method, which writes to the field where it differs. Creation and
 * update share one helper for environment settings. The entry points require the main thread.
 */
#include "Quenda/TarvoStyledTextField.hpp"

#include "Quenda/platform/MainThread.hpp"

namespace Quenda {

using namespace Platform;

namespace {

// The environment's layout and enabling into the field, each where it
// differs.
void applyEnvironment(StyledTextField& field, const EnvironmentValues& environment) {
    const auto cell = field.styledCell();
    const NSTextAlignment alignment = textAlignment(environment.multilineTextAlignment);
    const NSLineBreakMode breaking = lineBreakMode(environment.truncationMode);
    // No line limit becomes 0, which the platform's text fields take as unlimited.
    const int lines = environment.lineLimit.value_or(0);
    // Without a styled cell the three cell settings are skipped, but the line count and enabling
    // below still apply.
    if (cell) {
        if (cell->alignment != alignment)
            cell->alignment = alignment;
        if (cell->lineBreakMode != breaking)
            cell->lineBreakMode = breaking;
        if (cell->allowsDefaultTighteningForTruncation != environment.allowsTightening)
            cell->allowsDefaultTighteningForTruncation = environment.allowsTightening;
    }
    if (field.maximumNumberOfLines != lines)
        field.maximumNumberOfLines = lines;
    if (field.isEnabled() != environment.isEnabled)
        field.setEnabled(environment.isEnabled);
}

} // namespace

void TarvoStyledTextField::Coordinator::controlTextDidChange(Object* object) {
    requireMainThread("TarvoStyledTextField.Coordinator.controlTextDidChange");
    const auto* field = dynamic_cast<const TextField*>(object);
    // A sender that is not a text field reaches neither the binding nor the callback.
    if (!field)
        return;
    // The binding is written before the callback runs, so a callback that reads the bound value
    // can see the new text.
    if (parent.text.set)
        parent.text.set(field->stringValue());
    if (parent.onEditingChanged)
        parent.onEditingChanged(true);
}

void TarvoStyledTextField::Coordinator::controlTextDidEndEditing(Object*) {
    requireMainThread("TarvoStyledTextField.Coordinator.controlTextDidEndEditing");
    if (parent.onEditingChanged)
        parent.onEditingChanged(false);
}

std::shared_ptr<TarvoStyledTextField::Coordinator> TarvoStyledTextField::makeCoordinator() const {
    requireMainThread("TarvoStyledTextField.makeCoordinator");
    // The coordinator gets a copy of this description, so later changes to this object's binding
    // or callback do not reach it.
    return std::make_shared<Coordinator>(*this);
}

// Sets the placeholder and environment but not the bound text, which first appears when the update
// method runs.
std::shared_ptr<StyledTextField> TarvoStyledTextField::makeNSView(const Context& context) const {
    requireMainThread("TarvoStyledTextField.makeNSView");
    auto field = std::make_shared<StyledTextField>(Rect{});
    if (const auto cell = field->styledCell())
        cell->setPlaceholderString(placeholder);
    field->translatesAutoresizingMaskIntoConstraints = false;
    field->allowsExpansionToolTips = true;
    field->delegate = context.coordinator;
    applyEnvironment(*field, context.environment);
    return field;
}

void TarvoStyledTextField::updateNSView(StyledTextField& field, const Context& context) const {
    requireMainThread("TarvoStyledTextField.updateNSView");
    // A binding without a getter counts as empty text, so an update clears the field.
    const std::string current = text.get ? text.get() : std::string();
    // After the user types, the binding usually holds the same text already; the comparison avoids
    // writing it back into the field being edited.
    if (field.stringValue() != current)
        field.setStringValue(current);
    if (const auto cell = field.styledCell()) {
        // Shown "Name" with no placeholder wanted is removed; "Name" with "Title" wanted is
        // replaced; equal values are left alone.
        const auto shown = cell->placeholderString();
        if (shown && !placeholder)
            cell->setPlaceholderString(std::nullopt);
        else if (placeholder && shown != placeholder)
            cell->setPlaceholderString(placeholder);
    }
    applyEnvironment(field, context.environment);
}

} // namespace Quenda
