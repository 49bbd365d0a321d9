/*
 * Asks the responder for the answer, falling back to the first button.
 */
#include "Quenda/platform/Alert.hpp"

#include "Quenda/platform/MainThread.hpp"

namespace Quenda::Platform {

long Alert::runModal() {
    requireMainThread("NSAlert.runModal");
    return responder ? responder(*this) : firstButtonReturn;
}

} // namespace Quenda::Platform
