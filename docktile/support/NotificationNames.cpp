/*
 * Keeps each name in a function-local static, made on first use, so callers do not depend on
 * initialisation order between source files.
 */
#include "docktile/support/NotificationNames.hpp"

namespace TarvoSupport {

const NotificationName& showCanvasApplicationIcon()
{
    static const NotificationName name = "com.dravik.tarvo.ShowCanvasApplicationIcon";
    return name;
}

const NotificationName& applicationIconChanged()
{
    static const NotificationName name = "com.dravik.tarvo.ApplicationIconChanged";
    return name;
}

} // namespace TarvoSupport
