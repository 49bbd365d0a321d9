/*
 * Keeps one table of added actions for the whole process and sends actions along the responder
 * chain. The default perform() and respondsTo() share one lookup, so they agree on what a
 * responder handles.
 */
#include "Quenda/platform/Responder.hpp"

#include <map>

namespace Quenda::Platform {

namespace {

struct AddedMethod {
    Responder::ActionMethod method;
    std::function<bool(const Responder&)> accepts;
};

std::map<std::string, AddedMethod, std::less<>>& actionMethods() {
    static std::map<std::string, AddedMethod, std::less<>> methods;
    return methods;
}

// The pointer stays valid while other actions are added, since a std::map does not move its
// entries.
const AddedMethod* methodFor(std::string_view action, const Responder& responder) {
    const auto found = actionMethods().find(action);
    // An entry with an empty method counts as absent, so adding null under a name turns that
    // action off.
    if (found == actionMethods().end() || !found->second.method)
        return nullptr;
    if (found->second.accepts && !found->second.accepts(responder))
        return nullptr;
    return &found->second;
}

} // namespace

void Responder::addActionMethod(std::string name, ActionMethod method, std::function<bool(const Responder&)> accepts) {
    // Adding a name again replaces both its method and its test.
    actionMethods()[std::move(name)] = {std::move(method), std::move(accepts)};
}

bool Responder::perform(std::string_view action, Object* sender) {
    const AddedMethod* added = methodFor(action, *this);
    if (!added)
        return false;
    added->method(*this, sender);
    return true;
}

bool Responder::respondsTo(std::string_view action) const {
    return methodFor(action, *this) != nullptr;
}

Responder* Responder::responderFor(std::string_view action) {
    // The chain is walked with strong references, so no link goes while used.
    std::shared_ptr<Responder> keep;
    for (Responder* r = this; r != nullptr;) {
        if (r->respondsTo(action))
            return r;
        keep = r->nextResponder();
        r = keep.get();
    }
    return nullptr;
}

bool Responder::tryToPerform(std::string_view action, Object* sender) {
    std::shared_ptr<Responder> keep;
    for (Responder* r = this; r != nullptr;) {
        if (r->perform(action, sender))
            return true;
        // nextResponder() returns before the assignment lets go of the current responder, so `r`
        // is alive during the call.
        keep = r->nextResponder();
        r = keep.get();
    }
    return false;
}

} // namespace Quenda::Platform
