/*
 * Returns at once on the main thread; on any other it stops the program, naming the caller.
 */
#include "Quenda/platform/MainThread.hpp"

#include "Quenda/FatalError.hpp"

#include <string>

namespace Quenda::Platform {

void requireMainThread(std::string_view name) noexcept {
    if (isMainThread())
        return;
    std::string text(name);
    text += " must run on the main thread";
    fatalError(text);
}

} // namespace Quenda::Platform
