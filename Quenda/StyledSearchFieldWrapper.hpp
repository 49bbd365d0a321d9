#pragma once

// A declarative view's search field bound to a string: a small, dark
// search field of the kit in an 11-point system font, without vertical
// centring, whose `Coordinator` writes the field's whole text into the
// binding at each of its actions.
//
//   StyledSearchFieldWrapper wrapper{binding, "Search"};
//   RepresentableContext<StyledSearchFieldWrapper::Coordinator> context{wrapper.makeCoordinator()};
//   auto field = wrapper.makeNSView(context);
//   wrapper.updateNSView(*field, context);      // the bound text shown, the coordinator its target

#include "Quenda/Binding.hpp"
#include "Quenda/StyledSearchField.hpp"
#include "Quenda/ViewRepresentable.hpp"
#include "Quenda/platform/Responder.hpp"

#include <memory>
#include <string>

namespace Quenda {

struct StyledSearchFieldWrapper {
    static constexpr const char* filterContentsAction = "filterContents:";

    class Coordinator;
    using Context = RepresentableContext<Coordinator>;

    Binding<std::string> searchText;
    std::string placeholderString;

    [[nodiscard]] std::shared_ptr<Coordinator> makeCoordinator() const;
    [[nodiscard]] std::shared_ptr<StyledSearchField> makeNSView(const Context& context) const;
    void updateNSView(StyledSearchField& field, const Context& context) const;
};

// Made only with the wrapper it writes for.
class StyledSearchFieldWrapper::Coordinator : public Platform::Responder {
public:
    explicit Coordinator(StyledSearchFieldWrapper parent) : parent(std::move(parent)) {}

    StyledSearchFieldWrapper parent;

    // The sender's whole text into the parent's binding.
    void filterContents(const Platform::Control& sender);
    [[nodiscard]] bool respondsTo(std::string_view action) const override;
    bool perform(std::string_view action, Platform::Object* sender) override;
};

} // namespace Quenda
