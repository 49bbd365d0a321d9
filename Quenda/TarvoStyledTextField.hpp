#pragma once

// A declarative view's text field: the kit's styled text field with a
// placeholder, bound to a string. The field is made once and kept in step
// with the view's description and the host's environment (alignment,
// truncation, tightening, line limit, enabled); its `Coordinator`, the
// field's delegate, writes every change of the text into the binding and
// tells the optional callback of editing (true at each change, false when
// editing ends).
//
//   TarvoStyledTextField wrapper{"Name", binding};
//   TarvoStyledTextField::Context context{wrapper.makeCoordinator()};
//   auto field = wrapper.makeNSView(context);
//   wrapper.updateNSView(*field, context);     // the bound text shown
//
// The given style is kept with the description; the field draws with its
// own cell's style.

#include "Quenda/Binding.hpp"
#include "Quenda/StyledTextField.hpp"
#include "Quenda/TextFieldCellStyle.hpp"
#include "Quenda/ViewRepresentable.hpp"
#include "Quenda/platform/Control.hpp"
#include "Quenda/platform/Object.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Quenda {

struct TarvoStyledTextField {
    class Coordinator;
    using Context = RepresentableContext<Coordinator>;

    // No style: a new text field style.
    TarvoStyledTextField(std::optional<std::string> placeholder, Binding<std::string> text,
                         std::shared_ptr<TextFieldCellStyle> style = nullptr,
                         std::function<void(bool)> onEditingChanged = nullptr)
        : placeholder(std::move(placeholder)), text(std::move(text)),
          style(style ? std::move(style) : std::make_shared<TextFieldCellStyle>()),
          onEditingChanged(std::move(onEditingChanged)) {}

    std::optional<std::string> placeholder;
    Binding<std::string> text;
    std::shared_ptr<TextFieldCellStyle> style;
    std::function<void(bool)> onEditingChanged;

    [[nodiscard]] std::shared_ptr<Coordinator> makeCoordinator() const;
    [[nodiscard]] std::shared_ptr<StyledTextField> makeNSView(const Context& context) const;
    void updateNSView(StyledTextField& field, const Context& context) const;
};

// Made only with the description it writes for, which it keeps as made.
class TarvoStyledTextField::Coordinator : public Platform::Object, public Platform::TextFieldDelegate {
public:
    explicit Coordinator(TarvoStyledTextField parent) : parent(std::move(parent)) {}

    const TarvoStyledTextField parent;

    // A text field's text into the binding, then the callback with true.
    void controlTextDidChange(Platform::Object* object) override;
    // The callback with false.
    void controlTextDidEndEditing(Platform::Object* object) override;
};

} // namespace Quenda
