/*
 * Counts a display request before the handler, if set, runs.
 */
#include "docktile/platform/DockTile.hpp"

namespace TarvoDockTile::Platform {

void DockTile::display()
{
    ++displayCount_;
    if (displayHandler_)
        displayHandler_(*this);
}

} // namespace TarvoDockTile::Platform
