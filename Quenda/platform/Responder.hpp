#pragma once

// An object of the responder chain: it may handle actions by name and hands
// the ones it does not handle to its next responder.
//
//   class Editor : public Responder {
//       bool perform(std::string_view action, Object* sender) override { ... }
//   };
//   editor->tryToPerform("copy:", sender);    // walks the chain

#include "Quenda/platform/Object.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Quenda::Platform {

class Responder : public Object {
public:
    // An action every responder performs by name unless its class answers
    // actions of its own.
    // `accepts` limits it to some responders (none: all of them).
    using ActionMethod = std::function<void(Responder&, Object* sender)>;
    static void addActionMethod(std::string name, ActionMethod method,
                                std::function<bool(const Responder&)> accepts = nullptr);

    // Handles the action when it is this responder's; the default handles
    // the added action methods.
    virtual bool perform(std::string_view action, Object* sender);
    // Whether the responder may become first responder; the default says no.
    [[nodiscard]] virtual bool acceptsFirstResponder() const { return false; }

    // This responder or the first of its chain that handles the action.
    [[nodiscard]] Responder* responderFor(std::string_view action);
    // Performs the action on the first responder of the chain that handles it.
    bool tryToPerform(std::string_view action, Object* sender);

    [[nodiscard]] virtual std::shared_ptr<Responder> nextResponder() const { return next_.lock(); }
    void setNextResponder(const std::shared_ptr<Responder>& next) { next_ = next; }

    // Whether `perform` handles the action (asked before it is sent); the
    // default answers the added action methods.
    [[nodiscard]] virtual bool respondsTo(std::string_view action) const;

private:
    std::weak_ptr<Responder> next_;
};

using ResponderRef = std::shared_ptr<Responder>;

} // namespace Quenda::Platform
