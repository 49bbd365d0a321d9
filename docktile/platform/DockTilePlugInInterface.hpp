#pragma once

#include "docktile/platform/DockTile.hpp"

#include <memory>

namespace TarvoDockTile::Platform {

// What a dock-tile plug-in offers its host. The host makes the plug-in and
// hands it the tile (or none when the tile goes away) on the main thread.
class DockTilePlugInInterface {
public:
    virtual ~DockTilePlugInInterface() = default;
    virtual void setDockTile(std::shared_ptr<DockTile> tile) = 0;
};

// The C function a plug-in module exports to make its plug-in; the host
// owns what it returns.
using DockTilePlugInFactory = DockTilePlugInInterface* (*)();
inline constexpr char kDockTilePlugInFactoryName[] = "TarvoDockTileCreatePlugIn";

} // namespace TarvoDockTile::Platform
