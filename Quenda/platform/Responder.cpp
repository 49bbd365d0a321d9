#include "Quenda/platform/Responder.hpp"

#include <map>

namespace Quenda::Platform {

namespace {

std::map<std::string, Responder::ActionMethod, std::less<>>& actionMethods() {
    static std::map<std::string, Responder::ActionMethod, std::less<>> methods;
    return methods;
}

} // namespace

void Responder::addActionMethod(std::string name, ActionMethod method) {
    actionMethods()[std::move(name)] = std::move(method);
}

bool Responder::perform(std::string_view action, Object* sender) {
    const auto found = actionMethods().find(action);
    if (found == actionMethods().end() || !found->second)
        return false;
    found->second(*this, sender);
    return true;
}

bool Responder::respondsTo(std::string_view action) const {
    return actionMethods().contains(action);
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
        keep = r->nextResponder();
        r = keep.get();
    }
    return false;
}

} // namespace Quenda::Platform
