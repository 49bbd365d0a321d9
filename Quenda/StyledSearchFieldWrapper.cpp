/*
 * Connects a search field to a string binding in both directions. The update step copies the bound
 * text into the field and makes the coordinator its target; when the field then sends its action,
 * the coordinator writes the field's text back through the binding. A field that is made but not
 * yet updated has been given neither the bound text nor the action.
 */
#include "Quenda/StyledSearchFieldWrapper.hpp"

#include "Quenda/BaseStyle.hpp"
#include "Quenda/platform/MainThread.hpp"

namespace Quenda {

using namespace Platform;

void StyledSearchFieldWrapper::Coordinator::filterContents(const Control& sender) {
    requireMainThread("StyledSearchFieldWrapper.Coordinator.filterContents");
    if (parent.searchText.set)
        parent.searchText.set(sender.stringValue());
}

bool StyledSearchFieldWrapper::Coordinator::respondsTo(std::string_view action) const {
    return action == filterContentsAction || Responder::respondsTo(action);
}

// Reports the action as handled even when the sender is null or not a control; the binding is then
// left untouched.
bool StyledSearchFieldWrapper::Coordinator::perform(std::string_view action, Object* sender) {
    if (action != filterContentsAction)
        return Responder::perform(action, sender);
    if (const auto* field = dynamic_cast<const Control*>(sender))
        filterContents(*field);
    return true;
}

std::shared_ptr<StyledSearchFieldWrapper::Coordinator> StyledSearchFieldWrapper::makeCoordinator() const {
    requireMainThread("StyledSearchFieldWrapper.makeCoordinator");
    // The coordinator keeps its own copy of the wrapper, so it does not depend on this one staying
    // alive.
    return std::make_shared<Coordinator>(*this);
}

std::shared_ptr<StyledSearchField> StyledSearchFieldWrapper::makeNSView(const Context&) const {
    requireMainThread("StyledSearchFieldWrapper.makeNSView");
    auto field = std::make_shared<StyledSearchField>(Rect{});
    const auto c = field->styledCell();
    c->controlSize = TextFieldCell::smallSize;
    c->font = Font::systemFont(11);
    c->setPlaceholderString(placeholderString);
    c->bezelStyle = TextFieldCell::roundedBezel;
    field->appearance = darkAquaAppearanceName;
    field->setVerticallyCenter(false);
    return field;
}

void StyledSearchFieldWrapper::updateNSView(StyledSearchField& field, const Context& context) const {
    requireMainThread("StyledSearchFieldWrapper.updateNSView");
    // A binding without a getter shows as empty text.
    field.setStringValue(searchText.get ? searchText.get() : std::string());
    field.setTarget(context.coordinator);
    field.action = filterContentsAction;
}

} // namespace Quenda
