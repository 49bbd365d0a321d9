/*
 * Recognises the process's initial thread by the Linux rule that its thread id equals the process
 * id, and logs calls made elsewhere.
 */
#include "docktile/MainThread.hpp"

#include "docktile/LogDomain.hpp"

#include <glib.h>

#include <sys/types.h>
#include <unistd.h>

namespace TarvoDockTile {

bool isMainThread()
{
    return ::gettid() == ::getpid();
}

bool checkMainThread(const char* call)
{
    if (isMainThread())
        return true;
    g_log(kLogDomain, G_LOG_LEVEL_CRITICAL, "%s must be called on the main thread", call);
    return false;
}

} // namespace TarvoDockTile
