// The entry point the host looks up after loading the module.

#include "docktile/DockTilePlugIn.hpp"

extern "C" __attribute__((visibility("default"))) TarvoDockTile::Platform::DockTilePlugInInterface*
TarvoDockTileCreatePlugIn()
{
    return new TarvoDockTile::DockTilePlugIn();
}
