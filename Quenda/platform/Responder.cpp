#include "Quenda/platform/Responder.hpp"

namespace Quenda::Platform {

bool Responder::perform(std::string_view, Object*) {
    return false;
}

bool Responder::respondsTo(std::string_view) const {
    return false;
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
